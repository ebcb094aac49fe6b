// A data-aware edit follows its field's alignment as soon as the field's alignment changes:
// an unfocused edit paints its text anew where the new alignment puts it, and a wrapping
// edit's window aligns its text anew. Each edit that loads its value its own way does too.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include <QPlainTextEdit>
#include <QTextDocument>

using dbedits::TPayTableForm;

namespace {

// Counts the paints Widget receives.
class TPaintCounter : public QObject {
public:
  // Installs itself as an event filter on Widget and removes itself in the destructor, so the
  // widget must outlive the counter.
  explicit TPaintCounter(QWidget* Widget) : FWidget(Widget) { Widget->installEventFilter(this); }
  ~TPaintCounter() override { FWidget->removeEventFilter(this); }
  int Count() const { return FCount; }
  void Reset() { FCount = 0; }

protected:
  // Counts paint events of the watched widget only, and returns false so that every paint still
  // reaches it.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FWidget && Event->type() == QEvent::Paint) ++FCount;
    return false;
  }

private:
  QWidget* FWidget;
  int FCount = 0;
};

// One kind of data-aware edit: a trace name, the field it binds to, and a factory that places it
// on a form.
struct TEditKind {
  const char* name;
  const char* field;
  std::function<TCustomDBEditX*(TPayTableForm&, const char*)> place;
};

std::vector<TEditKind> EditKinds() {
  return {
      {"edit", "name", [](TPayTableForm& F, const char* Field) -> TCustomDBEditX* { return F.Place<TDBEditX>(Field); }},
      {"date-time edit", "day",
       [](TPayTableForm& F, const char* Field) -> TCustomDBEditX* { return F.Place<TDBDateTimeEditX>(Field); }},
      {"combo box", "name",
       [](TPayTableForm& F, const char* Field) -> TCustomDBEditX* {
         auto* combo = F.Place<TDBComboBoxX>(Field);
         // The combo box gets its items before it is returned, so it is complete when the test
         // binds and paints it.
         combo->Items()->SetText(QString::fromUtf8("张三\nLi"));
         return combo;
       }},
  };
}

}  // namespace

TEST(DBEditXFieldAlignment, AnUnfocusedEditPaintsAnewWhenItsFieldsAlignmentChanges) {
  for (const TEditKind& kind : EditKinds()) {
    SCOPED_TRACE(kind.name);
    TPayTableForm f;
    TCustomDBEditX* edit = kind.place(f, kind.field);
    // Pending events are settled first, so a focus change caused by placing the edit would show
    // before the check.
    QApplication::processEvents();
    ASSERT_FALSE(edit->Focused());
    // The filter goes on the window, events are flushed again and the count is reset, so only
    // paints caused by the alignment change are counted.
    TPaintCounter paints(edit->Handle());
    QApplication::processEvents();
    paints.Reset();
    f.Field(kind.field)->SetAlignment(taRightJustify);
    QApplication::processEvents();
    EXPECT_GT(paints.Count(), 0) << "the text moves to the right";
  }
}

TEST(DBEditXFieldAlignment, AWrappingEditsWindowTakesItsFieldsNewAlignment) {
  for (const TEditKind& kind : EditKinds()) {
    SCOPED_TRACE(kind.name);
    TPayTableForm f;
    TCustomDBEditX* edit = kind.place(f, kind.field);
    edit->SetWordWrap(true);
    // With word wrap on, the window is a QPlainTextEdit, whose document's default text option
    // holds the alignment.
    auto* window = qobject_cast<QPlainTextEdit*>(edit->Handle());
    ASSERT_NE(window, nullptr) << "a wrapping edit has a multi-line window";
    // Only the horizontal bits are compared, so vertical flags cannot disturb the checks.
    const auto alignment = [window] { return window->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask; };
    ASSERT_EQ(alignment(), Qt::AlignLeft);
    // No events are processed between setting and reading: the window must take the new alignment
    // at once.
    f.Field(kind.field)->SetAlignment(taRightJustify);
    EXPECT_EQ(alignment(), Qt::AlignRight);
    f.Field(kind.field)->SetAlignment(taCenter);
    EXPECT_EQ(alignment(), Qt::AlignHCenter);
  }
}
