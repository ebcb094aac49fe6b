/*
 * Exercises the mask engine and the masked edit built on it. A mask has three fields separated by
 * semicolons: the pattern, 1 or 0 for whether literals stay in Text, and the character shown in
 * blank positions. The engine tests apply keys, deletions and pastes to TEditState values (edit
 * text, caret, selection length) with no widget. MaskedEditOnForm then checks that real key
 * presses, clipboard pastes and SetText on a TMaskEdit follow the same rules and that its
 * QLineEdit shows the edit text.
 */
#include "platform/ui/MaskEngine.h"
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

namespace {

// Keystrokes: '\b' is Backspace, '\x7f' Delete; everything else is typed.
struct TypingCase {
  // editText is what the edit shows, blanks included. text is what TextFromEditText returns, with
  // blanks read as spaces and literals kept or dropped as the mask says. caret is the expected
  // SelStart.
  const char* mask;
  const char* keys;
  const char* editText;
  const char* text;
  Integer caret;
};

TMaskEngine::TEditState PressKeys(const TMaskEngine& engine, const QString& keys) {
  // Starts from the mask's empty edit text with the caret at 0 and nothing selected, then applies
  // the keys in order.
  TMaskEngine::TEditState s{engine.EmptyEditText(), 0, 0};
  for (const QChar key : keys) {
    if (key == u'\b') engine.DeleteBackward(s);
    else if (key == QChar(0x7f)) engine.DeleteForward(s);
    else engine.TypeChar(s, key);
  }
  return s;
}

}  // namespace

TEST(MaskEngine, TypingFillsPositionsSkipsLiteralsAndRefusesMisfits) {
  // The date cases expect '-' where the mask writes '/', so they hold only while the separator is
  // '-'.
  ASSERT_EQ(DateSeparator, u'-');
  // Typing '-' early skips to the next literal and leaves the skipped position blank, as in '1 -5
  // -2024'. For '0105\b\b7', the caret is at 6; the first Backspace steps over '-' and blanks 4,
  // the second blanks 3, and the 7 fills 3, leaving the caret at 4.
  for (const TypingCase& c : std::initializer_list<TypingCase>{
         {"!99/99/9999;1; ", "", "  -  -    ", "  -  -    ", 0},
         {"!99/99/9999;1; ", "01052024", "01-05-2024", "01-05-2024", 10},
         {"!99/99/9999;1; ", "1-5-2024", "1 -5 -2024", "1 -5 -2024", 10},
         {"!99/99/9999;1; ", "01-05-2024", "01-05-2024", "01-05-2024", 10},
         {"!99/99/9999;1; ", "0x1a05", "01-05-    ", "01-05-    ", 6},
         {"!99/99/9999;1; ", "0105\b\b7", "01-7 -    ", "01-7 -    ", 4},
         {"999.99;1;_", "12.5", "12_.5_", "12 .5 ", 5},
         {"999.99;1;_", "1234567", "123.45", "123.45", 6},
         {"999.99;0;_", "12.5", "12_.5_", "12 5 ", 5},
         {"999.99;1;_", ".", "___.__", "   .  ", 4},
         {"9999999.99;1;_", "5.5", "5______.5_", "5      .5 ", 9},
         {"9999999.99;1;_", "1234567.89", "1234567.89", "1234567.89", 10},
         {"9999999.99;1;_", "12\b3", "13_____.__", "13     .  ", 2},
         {">LL<ll;0;*", "aBcD", "ABcd", "ABcd", 4},
         {"000;1;_", "1-2", "12_", "12 ", 2},
       }) {
    const TMaskEngine engine{QString::fromUtf8(c.mask)};
    const TMaskEngine::TEditState s = PressKeys(engine, QString::fromUtf8(c.keys));
    EXPECT_EQ(s.EditText, QString::fromUtf8(c.editText)) << c.mask << " typing " << c.keys;
    EXPECT_EQ(engine.TextFromEditText(s.EditText), QString::fromUtf8(c.text)) << c.mask << " typing " << c.keys;
    EXPECT_EQ(s.SelStart, c.caret) << c.mask << " typing " << c.keys;
  }
}

TEST(MaskEngine, DeletingBlanksSelectionOrOnePositionAndKeepsLiterals) {
  const TMaskEngine engine{"999.99;1;_"};
  // Positions 1 to 4 are selected. Delete blanks only the input positions, keeps the '.', and
  // leaves the caret at the selection start.
  TMaskEngine::TEditState s{"123.45", 1, 4};  // "23.4" selected
  engine.DeleteForward(s);
  EXPECT_EQ(s.EditText, "1__._5");
  EXPECT_EQ(s.SelStart, 1);

  s = {"123.45", 4, 0};
  engine.DeleteBackward(s);  // the literal before the caret is stepped over
  EXPECT_EQ(s.EditText, "12_.45");
  EXPECT_EQ(s.SelStart, 2);

  s = {"123.45", 3, 0};
  engine.DeleteForward(s);  // Delete on the literal blanks the next input position
  EXPECT_EQ(s.EditText, "123._5");
  EXPECT_EQ(s.SelStart, 3);

  s = {"123.45", 0, 0};
  engine.DeleteBackward(s);  // nothing before the caret
  EXPECT_EQ(s.EditText, "123.45");
}

TEST(MaskEngine, PasteIsAllOrNothingAndReplacesTheSelection) {
  const TMaskEngine money{"9999999.99;1;_"};
  TMaskEngine::TEditState s{money.EmptyEditText(), 0, 0};
  // A '.' in the pasted text jumps to the mask's literal, just as typing does, so 12 fills
  // positions 0..1 and 50 the decimals.
  ASSERT_TRUE(money.Paste(s, "12.50"));
  EXPECT_EQ(s.EditText, "12_____.50");

  TMaskEngine::TEditState before = s;
  // The 'a' fits no position, so the whole paste is refused and the state stays exactly as it was.
  EXPECT_FALSE(money.Paste(s, "7a"));
  EXPECT_EQ(s.EditText, before.EditText);
  EXPECT_EQ(s.SelStart, before.SelStart);

  // With everything selected, the selection is blanked first and 3 goes into position 0.
  s = {"12_____.50", 0, 10};
  ASSERT_TRUE(money.Paste(s, "3"));
  EXPECT_EQ(s.EditText, "3______.__");

  // Text read back from one edit pastes into another unchanged.
  const TMaskEngine date{"!99/99/9999;1; "};
  s = {date.EmptyEditText(), 0, 0};
  // Text read back with its literals pastes into an empty edit of the same mask unchanged. The
  // caret then ends at position 10, so a further digit has no position left.
  ASSERT_TRUE(date.Paste(s, date.TextFromEditText("01-05-2024")));
  EXPECT_EQ(s.EditText, "01-05-2024");
  EXPECT_FALSE(date.Paste(s, "1"));  // no room left
}

TEST(MaskEngine, ValuesLaidIntoTheMask) {
  struct Case {
    const char* mask;
    const char* text;
    const char* editText;
  };
  // Characters fill positions left to right, and a literal in the text jumps to the mask's
  // literal. A refused character leaves its position blank, as 'x' does in 'x5.5'. With literals
  // not saved, '21045' supplies only the input positions. With '!', short input is pushed to the
  // right, so '7' lands last.
  for (const Case& c : std::initializer_list<Case>{
         {"999.99;1;_", "296.78", "296.78"},
         {"999.99;1;_", "0.00", "0__.00"},
         {"999.99;1;_", "210", "210.__"},
         {"999.99;1;_", "", "___.__"},
         {"999.99;0;_", "21045", "210.45"},
         {"!99/99/9999;1; ", "1-05-2024", " 1-05-2024"},
         {"!99/99/9999;1; ", "01-05-2024", "01-05-2024"},
         {"9999999.99;1;_", "x5.5", "_5_____.5_"},
         {"!999;0;_", "7", "__7"},
         {"999;0;_", "7", "7__"},
       }) {
    const TMaskEngine engine{QString::fromUtf8(c.mask)};
    EXPECT_EQ(engine.EditTextFromText(QString::fromUtf8(c.text)), QString::fromUtf8(c.editText))
        << c.mask << " <- " << c.text;
  }
}

TEST(MaskEngine, ParsesFieldsEscapesAndRequiredPositions) {
  const TMaskEngine plain{"999.99"};
  EXPECT_TRUE(plain.SaveLiterals());
  EXPECT_EQ(plain.BlankChar(), u'_');

  // A backslash makes the following ';' a literal, and '#' is the blank. FirstMissing gives the
  // index of the first required position still blank, or -1 when all are filled.
  const TMaskEngine escaped{"\\;0:00;0;#"};
  EXPECT_EQ(escaped.EmptyEditText(), ";#:##");
  EXPECT_FALSE(escaped.SaveLiterals());
  EXPECT_EQ(escaped.FirstMissing(";1:2#"), 4);
  EXPECT_EQ(escaped.FirstMissing(";1:23"), -1);

  EXPECT_FALSE(TMaskEngine{""}.IsMasked());
  // Accept returns the character a position takes, or nullopt: an optional '9' takes a blank, a
  // required '0' does not.
  EXPECT_TRUE(TMaskEngine{"999"}.Accept(0, u' ').has_value());  // optional takes a blank
  EXPECT_EQ(TMaskEngine{"000"}.Accept(0, u' '), std::nullopt);        // required does not
}

// ---- the masked edit control

#include "UiTestSupport.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Mask.h"
#include <QLineEdit>

namespace {

struct MaskedEditOnForm {
  uitest::TShownForm f;
  // Owned by the form. The constructor sets the mask, then the parent, then reads the QLineEdit
  // behind Handle. line stays null if Handle is some other widget, which the tests assert against.
  TMaskEdit* edit = new TMaskEdit(f.Form);
  QLineEdit* line = nullptr;
  explicit MaskedEditOnForm(const QString& mask) {
    edit->SetEditMask(mask);
    edit->SetParent(f.Form);
    line = qobject_cast<QLineEdit*>(edit->Handle());
  }
  // '\b' goes as Backspace with its text and '\x7f' as Delete; any other character is sent as a
  // typed key carrying it.
  void Type(const QString& keys) {
    for (const QChar ch : keys) {
      if (ch == u'\b') uitest::PressKey(line, Qt::Key_Backspace, "\b");
      else if (ch == QChar(0x7f)) uitest::PressKey(line, Qt::Key_Delete);
      else uitest::PressKey(line, 0, QString(ch));
    }
  }
};

}  // namespace

TEST(MaskEdit, KeysGoThroughTheMaskAndTheWidgetShowsEditText) {
  MaskedEditOnForm m("999.99;1;_");
  ASSERT_NE(m.line, nullptr);
  EXPECT_EQ(m.line->text(), "___.__");
  QStringList changes;
  // Records the edit text on each change, so the list gets one entry per accepted key.
  m.edit->OnChange = [&](TObject*) { changes << m.edit->EditText(); };
  m.edit->SetSelStart(0);
  m.Type("12x.5");
  EXPECT_EQ(m.line->text(), "12_.5_");
  EXPECT_EQ(m.edit->Text(), "12 .5 ");
  EXPECT_EQ(m.edit->SelStart(), 5);
  EXPECT_EQ(changes, (QStringList{"1__.__", "12_.__", "12_.5_"}));  // the refused "x" changed nothing
  // From caret 5, the first Backspace blanks 4. The second steps over '.' to position 2, already
  // blank, and the third blanks 1.
  m.Type("\b\b\b");  // the second one lands on a position that was already blank
  EXPECT_EQ(m.line->text(), "1__.__");

  Clipboard()->SetAsText("296.78");
  // With everything selected, the paste replaces the whole text.
  m.edit->SelectAll();
  m.edit->PasteFromClipboard();
  EXPECT_EQ(m.edit->EditText(), "296.78");
  Clipboard()->SetAsText("abc");
  m.edit->PasteFromClipboard();  // refused whole
  EXPECT_EQ(m.edit->EditText(), "296.78");

  m.edit->SetSelStart(0);
  m.Type(QString(QChar(0x7f)));
  EXPECT_EQ(m.edit->EditText(), "_96.78");
}

TEST(MaskEdit, TextValueAndValidation) {
  MaskedEditOnForm m("!99/99/9999;1; ");
  m.edit->SetText("1-05-2024");
  EXPECT_EQ(m.line->text(), " 1-05-2024");
  EXPECT_EQ(m.edit->Text(), " 1-05-2024");
  // Must not throw, since the leading blank sits in an optional '9' position.
  m.edit->ValidateEdit();  // optional positions may stay blank

  MaskedEditOnForm required("00:00;0;_");
  required.edit->SetText("12");
  // With literals not saved, Text drops ':' and reads the two blanks as spaces.
  EXPECT_EQ(required.edit->EditText(), "12:__");
  EXPECT_EQ(required.edit->Text(), "12  ");
  EXPECT_THROW(required.edit->ValidateEdit(), EDBEditError);
  // Position 3 is the first required '0' still blank.
  EXPECT_EQ(required.edit->SelStart(), 3);  // the caret goes to the first missing digit

  // Dropping the mask keeps the value.
  required.edit->SetEditMask("");
  EXPECT_EQ(required.edit->Text(), "12  ");
  required.Type("ab");
  // Unmasked, typing inserts: the four characters of '12  ' plus 'ab' make six.
  EXPECT_EQ(required.line->text().size(), 6);
}

TEST(MaskEdit, SetCursorMarksTheMaskedPositionTheNextKeyOverwrites) {
  // pos is clamped to the text: -3 gives 0, and 99 gives 6 with the six-position mask or 3 with
  // 'abc'. Masked, a position with room is selected one character wide so the next key overwrites
  // it. At the end there is nothing to select and the 7 is refused. Unmasked, the caret is placed
  // and the 7 is inserted.
  struct Case { const char* mask; Integer pos, selStart, selLength; const char* afterTyping7; };
  for (const Case& c : std::initializer_list<Case>{
         {"999.99;1;_", 1, 1, 1, "_7_.__"},
         {"999.99;1;_", -3, 0, 1, "7__.__"},
         {"999.99;1;_", 6, 6, 0, "___.__"},   // past the last position: nothing to type into
         {"999.99;1;_", 99, 6, 0, "___.__"},
         {"", 2, 2, 0, "ab7c"},
         {"", 9, 3, 0, "abc7"},
       }) {
    SCOPED_TRACE(QString("mask '%1' at %2").arg(c.mask).arg(c.pos).toStdString());
    MaskedEditOnForm m(c.mask);
    // Unmasked edits get text so the caret has somewhere to go.
    if (!m.edit->IsMasked()) m.edit->SetText("abc");
    m.edit->SetCursor(c.pos);
    EXPECT_EQ(m.edit->SelStart(), c.selStart);
    EXPECT_EQ(m.edit->SelLength(), c.selLength);
    EXPECT_EQ(m.line->cursorPosition(), c.selStart) << "the caret stands before the mark";
    m.Type("7");
    EXPECT_EQ(m.edit->EditText(), c.afterTyping7);
  }
}
