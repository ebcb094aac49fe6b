/*
 * Tests TDBNumberEditX and the text helpers behind it: fitting values to limits and decimal
 * places, grouping thousands, turning a display format into an edit format and normalizing typed
 * text. The edit tests cover which typed characters are refused, stepping by the increment, key
 * and wheel handling by the calculator drop-down, alignment and the caret. UnboundNumberEdit gives
 * a focused edit with no data source. Bound cases use the form's amount field, which starts at
 * 1234.5.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/CalculatorX.h"
#include "grid/MRUListX.h"
#include "grid/NumberEditTextX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Caret.h"
#include <QLineEdit>
#include <QStyle>
#include <optional>

using dbedits::TPayTableForm;

namespace {

// Placed on the form and focused, with no data source, so its value lives in the edit alone.
TDBNumberEditX* UnboundNumberEdit(TPayTableForm& f) {
  auto* edit = new TDBNumberEditX(f.Form);
  edit->SetBounds(0, 30, 150, 21);
  edit->SetParent(f.Form);
  edit->SetFocus();
  return edit;
}

}  // namespace

TEST(NumberEditText, ValuesFitLimitsAndDecimalPlaces) {
  struct Case { Extended value, min, max; Cardinal decimals; Extended expected; };
  // Halves round to the even digit: 2.5 gives 2, 3.5 gives 4, 0.25 gives 0.2. Both limits 0 means
  // no limit. With the minimum above the maximum, a 0 maximum keeps only the minimum (5 in 10..0
  // gives 10), a 0 minimum keeps only the maximum (3 in 0..-5 gives -5), and otherwise neither
  // applies (50 in 20..10 stays 50).
  for (const Case& c : std::initializer_list<Case>{
         {0.25, 0, 0, 1, 0.2}, {0.75, 0, 0, 1, 0.8}, {2.5, 0, 0, 0, 2}, {3.5, 0, 0, 0, 4},
         {150, 0, 100, 2, 100}, {-5, 0, 100, 2, 0},
         {5, 10, 0, 2, 10}, {1e6, 10, 0, 2, 1e6},    // only a lower bound
         {-7, 0, -5, 2, -7}, {3, 0, -5, 2, -5},      // only an upper bound
         {50, 20, 10, 2, 50},                        // both set the wrong way round: none
         {1.23456, 0, 0, 40, 1.23456},
       })
    EXPECT_DOUBLE_EQ(double(FitToRange(c.value, c.min, c.max, c.decimals)), double(c.expected))
        << c.value << " in " << c.min << ".." << c.max << " to " << c.decimals;
}

TEST(NumberEditText, GroupingAndEditFormats) {
  // Only the integer digits are grouped; sign, fraction and exponent stay as they are, and false
  // removes the separators.
  EXPECT_EQ(GroupThousands("1234567.891", true), "1,234,567.891");
  EXPECT_EQ(GroupThousands("-1234", true), "-1,234");
  EXPECT_EQ(GroupThousands("12345E3", true), "12,345E3");
  EXPECT_EQ(GroupThousands("1,234", false), "1234");
  // Only the positive section's digit pattern is kept; quoted text and the negative section are
  // dropped.
  EXPECT_EQ(EditFormatFromDisplayFormat("#,##0.00'元';-#,##0.00"), "#,##0.00");
  EXPECT_EQ(EditFormatFromDisplayFormat("\"￥\"0.0"), "0.0");
  EXPECT_EQ(NormalizeNumberText(" 1,234.5 "), "1234.5");
}

TEST(DBNumberEditX, AnUnboundValueFollowsNewLimitsAtOnceAndANullStaysNull) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  // A minimum alone does not turn a Null into a number.
  edit->SetMinValue(10);
  EXPECT_TRUE(edit->CurrentValue().IsNull());
  dbedits::Type(edit, "50");
  f.Leave();
  // A maximum of 20 under the stored 50 refits the value at once.
  edit->SetMaxValue(20);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 20);
  EXPECT_TRUE(edit->Text().startsWith("20")) << edit->Text().toStdString() << ": the shown text follows the value";
  // A 0 maximum with a minimum of 30 leaves only the lower bound, so 20 becomes 30.
  edit->SetMaxValue(0);
  edit->SetMinValue(30);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 30);
}

TEST(DBNumberEditX, TypingRefusesWhatCannotBecomeAnAllowedNumber) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  // The third decimal of 1.234 is refused, which leaves two places.
  dbedits::Type(edit, "1.234");
  EXPECT_EQ(edit->EditText(), "1.23") << "a third decimal is refused";
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 1.23);

  edit->SetMinValue(0);
  edit->SetMaxValue(100);
  edit->SelectAll();
  // A lone minus reads as zero and fits 0..100; -5 would fall below 0, so the 5 is refused.
  dbedits::Type(edit, "-");
  EXPECT_EQ(edit->EditText(), "-") << "a lone sign is still zero";
  dbedits::Type(edit, "5");
  EXPECT_EQ(edit->EditText(), "-");
  edit->SelectAll();
  // The text keeps 150 while the value is fitted to 100; leaving stores the value and reloads 100.
  dbedits::Type(edit, "150");
  EXPECT_EQ(edit->EditText(), "150") << "the text keeps what was typed";
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 100);
  f.Leave();
  EXPECT_EQ(edit->EditText(), "100") << "storing reloads the fitted value";
}

TEST(DBNumberEditX, OnKeyPressSeesTheCharacterAsTypedBeforeItIsConvertedAndChecked) {
  struct Case {
    const char* name;
    QChar typed;
    std::optional<QChar> replacement;  // what OnKeyPress makes of the typed character (null drops it)
    QString text;       // after "1" and the character
  };
  // Both a comma and a full stop become the locale's decimal separator after 1.
  const QString decimal = QString("1") + DecimalSeparator;
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "bound" : "unbound");
    TPayTableForm f;
    TDBNumberEditX* edit = bound ? f.Place<TDBNumberEditX>("amount") : UnboundNumberEdit(f);
    edit->SetFocus();
    for (const Case& c : std::initializer_list<Case>{
           {"comma", u',', std::nullopt, decimal},
           {"full stop", u'.', std::nullopt, decimal},
           {"refused", u'x', std::nullopt, "1"},
           {"made a digit", u'a', u'5', "15"},
           {"made a comma", u'a', u',', decimal},
           {"made a letter", u'5', u'x', "1"},
           {"dropped", u'5', QChar(), "1"},
         }) {
      SCOPED_TRACE(c.name);
      // The handler is cleared before retyping 1, so the setup character is not recorded.
      edit->OnKeyPress = nullptr;
      edit->SelectAll();
      dbedits::Type(edit, "1");
      QString seen;
      edit->OnKeyPress = [&](TObject*, QChar& Key) {
        seen += Key;
        // The replacement is made before the character is converted and checked: a made comma
        // becomes the separator, a made letter is refused and a null character drops the key.
        if (c.replacement) Key = *c.replacement;
      };
      dbedits::Type(edit, QString(c.typed));
      EXPECT_EQ(seen, QString(c.typed));
      EXPECT_EQ(edit->EditText(), c.text);
    }
  }
}

TEST(DBNumberEditX, ASecondDecimalSeparatorTypedAsEitherMarkLeavesTheRecordBrowsing) {
  // Whichever mark the locale groups with, a typed ',' or '.' is judged as the decimal
  // separator it becomes: refused, it must not start editing the record first.
  const TScopeGuard restoreSeparators([] {
    DecimalSeparator = u'.';
    ThousandSeparator = u',';
  });
  struct Case { QChar decimal, thousand, typed; };
  for (const Case& c : std::initializer_list<Case>{
         {u'.', u',', u','}, {u'.', u',', u'.'}, {u',', u'.', u'.'}, {u',', u'.', u','}}) {
    SCOPED_TRACE(QString("decimal %1, grouping %2, typed %3").arg(c.decimal, c.thousand, c.typed).toStdString());
    DecimalSeparator = c.decimal;
    ThousandSeparator = c.thousand;
    TPayTableForm f;
    auto* edit = f.Place<TDBNumberEditX>("amount");
    edit->SetFocus();
    // The bound amount shows as 1234, the decimal separator and 5; with the caret at its end, the
    // typed mark would be a second decimal separator.
    const QString shown = QString("1234") + c.decimal + "5";
    ASSERT_EQ(edit->EditText(), shown);
    edit->SetSelStart(Integer(shown.size()));
    dbedits::Type(edit, QString(c.typed));
    EXPECT_EQ(edit->EditText(), shown);
    EXPECT_EQ(f.Query.State(), dsBrowse);
    EXPECT_FALSE(edit->Modified());
  }
}

TEST(DBNumberEditX, ACharacterRefusedAfterOnKeyPressLeavesNoEditThatOpensTheRecentList) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  edit->MRUList()->SetActive(true);
  edit->MRUList()->Items()->Add("2");
  // After 1, the x is refused; a refused character must not count as typing that opens the recent
  // list.
  dbedits::Type(edit, "1x");
  ASSERT_FALSE(edit->RecentListOpen());
  // Up steps 1 to 2, which matches the recent entry, yet a step opens no list.
  dbedits::PressKey(edit, Qt::Key_Up);
  EXPECT_EQ(edit->EditText(), "2");
  EXPECT_FALSE(edit->RecentListOpen()) << "a step is no typing";
}

TEST(DBNumberEditX, TextThatDoesNotParseMakesTheValueNullWithoutAnError) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  // 1E5 parses as 100000.
  Clipboard()->SetAsText("1E5");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->EditText(), "1E5");
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 100000);
  // Backspace leaves 1E, which does not parse, so the value goes Null without raising.
  dbedits::Type(edit, "\b");
  EXPECT_EQ(edit->EditText(), "1E");
  EXPECT_TRUE(edit->CurrentValue().IsNull());

  // 12abc gives no number, so the whole paste is dropped.
  Clipboard()->SetAsText("12abc");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->EditText(), "1E") << "a paste that gives no number changes nothing";
  EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(", ").toStdString();
}

TEST(DBNumberEditX, GroupsThousandsWhileTypingAndShowsTheDisplayFormatWhenLeft) {
  TPayTableForm f;
  auto* edit = f.Place<TDBNumberEditX>("amount");
  edit->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(edit->EditText(), "1,234.50");
  edit->SetFocus();
  edit->SelectAll();
  // While typing, thousands are grouped but no decimals are added.
  dbedits::Type(edit, "1234567");
  EXPECT_EQ(edit->EditText(), "1,234,567");
  // At 2 the caret is just after the first separator; Backspace moves over it to 1 and deletes
  // nothing.
  edit->SetSelStart(2);
  dbedits::Type(edit, "\b");
  EXPECT_EQ(edit->EditText(), "1,234,567") << "Backspace steps over the separator";
  EXPECT_EQ(edit->SelStart(), 1);
  f.Leave();
  EXPECT_EQ(edit->EditText(), "1,234,567.00");
  EXPECT_DOUBLE_EQ(f.Field("amount")->AsFloat(), 1234567);
}

TEST(DBNumberEditX, StepsByIncrementFromNullAndWithinLimits) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  edit->SetIncrement(0.5);
  dbedits::PressKey(edit, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 0.5);
  edit->Clear();
  // After Clear the value is Null, so Down also gives +0.5.
  dbedits::PressKey(edit, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 0.5) << "from Null both directions give the increment";

  // Minimum 10 with maximum 0 is a lower bound only, so Down from 0.5 to 0 is fitted to 10.
  edit->SetMinValue(10);
  edit->SetMaxValue(0);
  dbedits::PressKey(edit, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 10);
  // A wheel delta of 120 is one step up.
  edit->Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(SmallInt(120))), 0);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 10.5) << "the wheel steps too";
  edit->EditButton()->SetVisible(true);
  edit->EditButton()->SetStyle(ebsUpDownX);
  bool autoRepeat = true;
  // Passing false presses the lower half of the spin button.
  edit->ButtonControl(0)->DoButtonDown(false, autoRepeat);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 10) << "the lower half of a spin button steps down";

  // Up on the bound amount puts the query in editing; leaving stores 1234.5 plus the default step.
  auto* bound = f.Place<TDBNumberEditX>("amount");
  bound->SetFocus();
  dbedits::PressKey(bound, Qt::Key_Up);
  EXPECT_EQ(f.Query.State(), dsEdit);
  f.Leave();
  EXPECT_DOUBLE_EQ(f.Field("amount")->AsFloat(), 1235.5);
}

TEST(DBNumberEditX, TheCalculatorTakesTheKeysAndHandsBackItsResult) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(edit->CalculatorOpen());
  // Keys typed while the calculator is open go to it; FinishDropDown(true) takes its result.
  EXPECT_EQ(edit->CalculatorPopup()->DisplayText(), "0") << "a Null value opens as 0";
  dbedits::Type(edit, "6*7=");
  EXPECT_EQ(edit->CalculatorPopup()->DisplayText(), "42");
  EXPECT_EQ(edit->EditText(), "") << "the keys went to the calculator";
  edit->FinishDropDown(true);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 42);

  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  // Division by zero leaves the calculator in its error status, and accepting that takes nothing.
  dbedits::Type(edit, "1/0=");
  EXPECT_EQ(edit->CalculatorPopup()->Status(), TCalculatorX::csErrorX);
  edit->FinishDropDown(true);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 42) << "an error takes nothing";

  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  dbedits::Type(edit, "5");
  // Escape closes the calculator without taking the 5.
  dbedits::PressKey(edit, Qt::Key_Escape, "\x1b");
  EXPECT_FALSE(edit->CalculatorOpen());
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 42);
}

TEST(DBNumberEditX, ANumberKeepsItsAlignmentWhileTheUserTypesIt) {
  TPayTableForm f;
  auto* edit = f.Place<TDBNumberEditX>("amount");
  auto* window = qobject_cast<QLineEdit*>(edit->Handle());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->alignment() & Qt::AlignRight);
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  EXPECT_TRUE(window->alignment() & Qt::AlignRight) << "focused";
  dbedits::Type(edit, "7");
  EXPECT_TRUE(window->alignment() & Qt::AlignRight);
}

TEST(DBNumberEditX, WhileTheCalculatorIsOpenTheWheelTurnsItAndTheEditShowsNoCaret) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  dbedits::Type(edit, "5");
  QWidget* window = edit->Handle();
  // The caret width is read from the window's style; 0 while the calculator is open means the
  // caret is hidden.
  auto caretWidth = [window] { return window->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, window); };
  const int shownWidth = caretWidth();
  ASSERT_GT(shownWidth, 0);
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(edit->CalculatorOpen());
  EXPECT_FALSE(CaretShown(edit));
  EXPECT_EQ(caretWidth(), 0);
  EXPECT_EQ(edit->CalculatorPopup()->DisplayText(), "5");
  // The wheel goes to the open calculator and not to the value under it.
  dbedits::Wheel(edit, 120);
  EXPECT_EQ(edit->CalculatorPopup()->DisplayText(), "6") << "the wheel turns the calculator";
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 5) << "not the value under it";
  dbedits::PressKey(edit, Qt::Key_Escape, "\x1b");
  ASSERT_FALSE(edit->CalculatorOpen());
  EXPECT_TRUE(CaretShown(edit));
  EXPECT_EQ(caretWidth(), shownWidth);
  dbedits::Wheel(edit, 120);
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 6) << "closed, the wheel steps the value again";
  // A calculator closed by accepting shows the caret again too.
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  // Accepting with Return also brings the caret back.
  dbedits::PressKey(edit, Qt::Key_Return, "\r");
  EXPECT_TRUE(CaretShown(edit));
  EXPECT_EQ(f.Exceptions, QStringList());
}

TEST(DBNumberEditX, ABoundEditRefusesANegativeNumberTheFieldsLimitsDoNotAllow) {
  TPayTableForm f;
  auto* field = dynamic_cast<TFloatField*>(f.Field("amount"));
  ASSERT_NE(field, nullptr);
  // Limits on the bound field apply to typing just as the edit's own limits do.
  field->SetMinValue(0);
  field->SetMaxValue(100);
  auto* edit = f.Place<TDBNumberEditX>("amount");
  edit->SetFocus();
  edit->SelectAll();
  dbedits::Type(edit, "-5");
  EXPECT_EQ(edit->EditText(), "-") << "a lone sign is still zero; the digit after it is refused";
}

// A calculator showing an error leaves the wheel to the edit, which steps its own value.
TEST(DBNumberEditX, AnOpenCalculatorShowingAnErrorLeavesTheWheelToTheEdit) {
  TPayTableForm f;
  TDBNumberEditX* edit = UnboundNumberEdit(f);
  dbedits::Type(edit, "5");
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(edit->CalculatorOpen());
  dbedits::Type(edit, "/0=");
  ASSERT_EQ(edit->CalculatorPopup()->DisplayText(), "Error");
  dbedits::Wheel(edit, 120);
  EXPECT_EQ(edit->CalculatorPopup()->DisplayText(), "Error");
  // The wheel steps the edit's own 5 to 6 while the calculator keeps showing its error.
  EXPECT_DOUBLE_EQ(edit->CurrentValue().AsDouble(), 6);
  EXPECT_EQ(f.Exceptions, QStringList());
}
