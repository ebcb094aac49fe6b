// A press on another control of the form closes what an edit has open: the calendar, the
// combo box's list, the calculator and the list of recent values.
#include "DBCtrlsXTestSupport.h"
#include "grid/CalculatorX.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "platform/ui/Panels.h"
#include <functional>

namespace {

// One way of opening an edit's drop-down, shared by every test in this file; the name appears in
// each SCOPED_TRACE, and the third test compares it with "calculator".
struct TOpenCase {
  const char* name;
  // Places the edit on the form and opens its drop-down with the mouse or keys; the edit.
  std::function<TCustomDBEditX*(dbedits::TPayTableForm&)> open;
  // The cast here must match the class that the paired open lambda places, so keep each open and
  // isOpen together in one entry.
  std::function<bool(TCustomDBEditX*)> isOpen;
};

// Builds a fresh list on each call, and each lambda places its edit on whatever form the test
// passes, so no edit is ever shared between two forms.
std::vector<TOpenCase> OpenCases() {
  // Gives the edit the focus and then clicks its button 0; the calendar, combo and calculator
  // cases all open this way.
  auto openByButton = [](TCustomDBEditX* Edit) {
    Edit->SetFocus();
    dbedits::ClickChild(Edit, Edit->ButtonControl(0));
  };
  return {
      {"calendar",
       [=](dbedits::TPayTableForm& F) {
         auto* edit = F.Place<TDBDateTimeEditX>("day");
         openByButton(edit);
         return edit;
       },
       [](TCustomDBEditX* E) { return static_cast<TDBDateTimeEditX*>(E)->CalendarOpen(); }},
      {"combo list",
       [=](dbedits::TPayTableForm& F) {
         auto* edit = F.Place<TDBComboBoxX>("name");
         // Two items give the list something to show when it drops down.
         edit->Items()->Add(QStringLiteral("张三"));
         edit->Items()->Add(QStringLiteral("Li"));
         openByButton(edit);
         return edit;
       },
       [](TCustomDBEditX* E) { return static_cast<TDBComboBoxX*>(E)->ListVisible(); }},
      {"calculator",
       [=](dbedits::TPayTableForm& F) {
         auto* edit = F.Place<TDBNumberEditX>("amount");
         // The number edit's button is made visible before openByButton clicks ButtonControl(0).
         edit->EditButton()->SetVisible(true);
         openByButton(edit);
         return edit;
       },
       [](TCustomDBEditX* E) { return static_cast<TDBNumberEditX*>(E)->CalculatorOpen(); }},
      {"recent values",
       [](dbedits::TPayTableForm& F) {
         // This edit is created directly on the form, with no field; its list opens by typing, not
         // by a button.
         auto* edit = new TDBEditX(F.Form);
         edit->SetParent(F.Form);
         edit->MRUList()->SetActive(true);
         for (const char* value : {"abc", "Abd"}) edit->MRUList()->Items()->Add(value);
         edit->SetFocus();
         // Typing "ab" matches both recent values, "abc" and "Abd", so the list has entries to
         // show.
         dbedits::Type(edit, "ab");
         return edit;
       },
       [](TCustomDBEditX* E) { return E->RecentListOpen(); }},
  };
}

}  // namespace

// Each open case is crossed with each target: 4 × 3 = 12 runs, each on a new form.
TEST(DBEditCancelMode, APressOnALabelAPanelOrTheFormClosesWhatTheEditHasOpen) {
  enum TTarget { tgLabel, tgPanel, tgForm };
  for (const TOpenCase& c : OpenCases())
    for (TTarget target : {tgLabel, tgPanel, tgForm}) {
      // The target prints as its enum value, 0 to 2.
      SCOPED_TRACE(testing::Message() << c.name << " " << target);
      dbedits::TPayTableForm f;
      auto* label = new TLabel(f.Form);
      label->SetParent(f.Form);
      // The label covers x 200–280 and y 10–30 of the form, so the form point (220, 15) lands on
      // it; the panel covers y 40–80, and the form point (350, 120) misses both.
      label->SetBounds(200, 10, 80, 20);
      label->SetCaption(QStringLiteral("姓名"));
      auto* panel = new TPanel(f.Form);
      panel->SetParent(f.Form);
      panel->SetBounds(200, 40, 80, 40);
      TCustomDBEditX* edit = c.open(f);
      // An ASSERT failure inside these loops ends the whole test, not just this run.
      ASSERT_TRUE(c.isOpen(edit));
      switch (target) {
        case tgLabel: dbedits::Click(f.Form, TPoint(220, 15)); break;
        case tgPanel: dbedits::Click(panel, TPoint(10, 10)); break;
        // The panel's click point is in the panel's own coordinates.
        case tgForm: dbedits::Click(f.Form, TPoint(350, 120)); break;
      }
      EXPECT_FALSE(c.isOpen(edit));
      // Anything the form collected in Exceptions while closing fails the run.
      EXPECT_EQ(f.Exceptions, QStringList());
    }
}

TEST(DBEditCancelMode, APressOnTheFormsCaptionClosesWhatTheEditHasOpen) {
  for (const TOpenCase& c : OpenCases()) {
    SCOPED_TRACE(c.name);
    dbedits::TPayTableForm f;
    // The frame is chosen while the window is hidden.
    f.Form->Hide();
    // The form is shown again only after its frame is chosen.
    f.Form->SetSelfDrawnFrame(true);
    f.Form->Show();
    QApplication::setActiveWindow(f.Form->Handle());
    // Without its own frame, the form's window would hold no caption to press.
    ASSERT_TRUE(f.Form->FrameIsOurs());
    TCustomDBEditX* edit = c.open(f);
    ASSERT_TRUE(c.isOpen(edit));
    QWidget* w = f.Form->Handle();
    // Half the client area's top offset within the window falls in the caption band above the
    // client area.
    const QPointF onCaption(60, f.Form->ClientRectInWindow().Top / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The press carries the left button as held; the release carries none.
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent e(type, onCaption, w->mapToGlobal(onCaption), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
    EXPECT_FALSE(c.isOpen(edit));
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}

// Only the calculator closes on a press inside the edit's own text.
TEST(DBEditCancelMode, APressOnTheEditsOwnTextClosesOnlyTheCalculator) {
  for (const TOpenCase& c : OpenCases()) {
    SCOPED_TRACE(c.name);
    dbedits::TPayTableForm f;
    TCustomDBEditX* edit = c.open(f);
    ASSERT_TRUE(c.isOpen(edit));
    // Four pixels into the text area, at half the client height.
    const TPoint inText(edit->TextAreaRect().Left + 4, edit->ClientHeight() / 2);
    dbedits::MouseEvent(edit, QEvent::MouseButtonPress, inText);
    // The state is checked after the press and before the release, so it reflects the press alone.
    EXPECT_EQ(c.isOpen(edit), std::string(c.name) != "calculator");
    dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, inText, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}
