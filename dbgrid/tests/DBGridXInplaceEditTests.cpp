// The grid's in-place editor: the editor style per column, committing and reverting, the
// commit of key-list, pick-list and lookup texts, completion of typed and pasted text, and
// copying the previous record's value.
#include "DBGridXEditTestSupport.h"
#include "RedSquares.h"
#include "dbgrid/DBGridXCenter.h"
#include "grid/CalculatorX.h"
#include "grid/PopupMonthCalendarX.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/PendingMessages.h"
#include "platform/ui/StdCtrls.h"
#include <QMouseEvent>
#include <QPaintEvent>

using dbgridtest::FillRedSquares;
using dbgridtest::PressKey;
using dbgridtest::TEditGridForm;
using dbgridtest::TypeText;

namespace {
const TShiftState None{};

// Index 0 is the button the column's button style makes; edit buttons added to the column follow
// it from index 1, as the buttons test below reads them.
TEditButtonControlX* DefaultButton(TDBGridInplaceEdit* Editor) { return Editor->ButtonControl(0); }
}  // namespace

// Each case builds a new form, so a button style, read-only flag or key setting from one case
// never carries into the next. The fourth case puts colTitle over a read-only dept key: the
// running editor turns plain, with no button and no list, while the same column still reports
// iesDataListX when the grid is designing.
TEST(DBGridInplaceEdit, EachColumnGetsTheEditorStyleOfItsButtonStyleAndField) {
  struct Case {
    Integer column;
    TColumnButtonStyleX buttonStyle;
    bool readOnly;
    TInplaceEditStyleX style;
    bool button;
    const char* list;  // class of the active list, "" for none
    // The lookup's key field cannot be written; a designer still sees the column's list.
    bool keyReadOnly = false;
    // Read only for cases with keyReadOnly set, because the loop skips the designing check for the
    // others.
    TInplaceEditStyleX designed = iesPlainX;
  };
  for (const Case& c : std::initializer_list<Case>{
           {TEditGridForm::colName, cbsAuto, false, iesPlainX, false, ""},
           {TEditGridForm::colFlag, cbsAuto, false, iesPickListX, true, "TPopupListboxX"},
           {TEditGridForm::colTitle, cbsAuto, false, iesDataListX, true, "TPopupDataGridX"},
           {TEditGridForm::colTitle, cbsAuto, false, iesPlainX, false, "", true, iesDataListX},
           {TEditGridForm::colHired, cbsAuto, false, iesDateX, true, "TPopupMonthCalendarX"},
           {TEditGridForm::colHired, cbsAuto, true, iesPlainX, false, ""},
           {TEditGridForm::colBase, cbsDropDown, false, iesDropDownX, true, "TPopupCalculatorX"},
           {TEditGridForm::colBase, cbsAltDropDown, false, iesAltDropDownX, true, "TPopupCalculatorX"},
           {TEditGridForm::colName, cbsAltDropDown, false, iesAltDropDownX, true, ""},
           {TEditGridForm::colHired, cbsAltDropDown, false, iesAltDateX, true, "TPopupMonthCalendarX"},
           {TEditGridForm::colQty, cbsUpDown, false, iesUpDownX, true, ""},
           {TEditGridForm::colName, cbsEllipsis, false, iesEllipsisX, true, ""},
       }) {
    TEditGridForm f;
    // colFlag is given a pick list in every case, which is what makes its auto style a pick list
    // with a TPopupListboxX; the pick lists of the other columns are left untouched.
    f.Column(TEditGridForm::colFlag)->PickList()->SetText(QStringLiteral("Y\nn\nx"));
    f.Column(c.column)->SetButtonStyle(c.buttonStyle);
    if (c.readOnly) f.Column(c.column)->SetReadOnly(true);
    // Written in every case, false included, so the only case that reads the dept key as read-only
    // is the one that asks for it.
    f.Query.FieldByName(QStringLiteral("dept"))->SetReadOnly(c.keyReadOnly);
    TDBGridInplaceEdit* editor = f.Edit(c.column);
    ASSERT_NE(editor, nullptr);
    // Names the case in each failure message, since several cases share a column.
    const String where = QStringLiteral("column %1 style %2").arg(c.column).arg(Integer(c.buttonStyle));
    EXPECT_EQ(editor->EditStyle(), c.style) << where.toStdString();
    // The column reports the same style as the shown editor, so its EditorStyle can be asked
    // without opening an editor.
    EXPECT_EQ(f.Column(c.column)->EditorStyle(), c.style) << where.toStdString();
    EXPECT_EQ(DefaultButton(editor)->Visible(), c.button) << where.toStdString();
    // No active list is compared as an empty String, matching the "" that the table uses for none.
    EXPECT_EQ(editor->ActiveList() ? editor->ActiveList()->ClassName() : String(), QString::fromUtf8(c.list))
        << where.toStdString();
    // A visible default button must also give the editor a nonzero button width, and a hidden one
    // no width at all.
    EXPECT_EQ(editor->ButtonsWidth() > 0, c.button) << where.toStdString();
    // Only the read-only key case goes on to check the designing style.
    if (!c.keyReadOnly) continue;
    // Designing is switched off again right after the check, so the flag stays on for that one
    // call alone.
    f.Grid->SetDesigning(true);
    EXPECT_EQ(f.Column(c.column)->EditorStyle(), c.designed) << where.toStdString() << ", designing";
    f.Grid->SetDesigning(false);
  }
}

// Editor mode is asked for on a checkbox column; the grid either makes no editor or leaves the one
// it has hidden.
TEST(DBGridInplaceEdit, CheckBoxColumnsNeverShowTheEditor) {
  TEditGridForm f;
  f.Column(TEditGridForm::colFlag)->SetCheckboxes(true);
  f.Grid->SetSelectedIndex(TEditGridForm::colFlag);
  f.Grid->SetEditorMode(true);
  EXPECT_TRUE(!f.Grid->InplaceEditor() || !f.Grid->InplaceEditor()->IsWindowShown());
}

TEST(DBGridInplaceEdit, EnterCommitsThroughTheFieldAndEscapeReverts) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor->IsWindowShown());
  // The first record's name is "Zhang", which the editor shows as it opens.
  EXPECT_EQ(editor->Text(), QStringLiteral("Zhang"));
  editor->SelectAll();
  TypeText(editor, QStringLiteral("Zhao"));
  // Before any commit the grid's EditorText already follows what was typed into the editor.
  EXPECT_EQ(f.Grid->EditorText(), QStringLiteral("Zhao"));
  // The key press carries its character too, here a carriage return, the same as the other Return
  // presses in this file.
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  // Enter wrote the typed text through to the name field.
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Zhao"));

  // The editor is asked for again from f.Edit rather than kept from the first half.
  editor = f.Edit(TEditGridForm::colName);
  editor->SelectAll();
  TypeText(editor, QStringLiteral("Qian"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Qian"));
  // Escape leaves the field at the committed "Zhao" and puts the editor's text back to it,
  // dropping "Qian".
  PressKey(editor, Qt::Key_Escape);
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Zhao"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Zhao"));
}

// The column tells the grid of a new mask, so the editor shown over it takes the mask at once.
TEST(DBGridInplaceEdit, AShownEditorTakesItsColumnsNewEditMaskAtOnce) {
  TEditGridForm f;
  // The editor is already shown when the mask changes, which is the case this test is about.
  ASSERT_TRUE(f.Edit(TEditGridForm::colName)->IsWindowShown());
  f.Column(TEditGridForm::colName)->SetEditMask(QStringLiteral("999"));
  // Pending events are run so that any queued notice of the new mask reaches the editor before it
  // is read.
  QApplication::processEvents();
  // The editor is fetched again from the grid, so the check reads whatever editor the grid holds
  // now.
  TDBGridInplaceEdit* editor = f.Grid->DBInplaceEditor();
  EXPECT_EQ(editor->EditMask(), QStringLiteral("999"));
  editor->SelectAll();
  // With mask "999" the 7 is taken as a digit, and the q is refused.
  TypeText(editor, QStringLiteral("7q"));
  EXPECT_TRUE(editor->Text().startsWith(u'7')) << editor->Text().toStdString();
  EXPECT_FALSE(editor->Text().contains(u'q')) << "the mask takes digits only";
}

TEST(DBGridInplaceEdit, CommittingKeyListTextsWritesOnlyKeysTheTextStandsFor) {
  // text is what the editor commits, handler says whether OnNotInList is installed, accept says
  // whether that handler adds the text, and stored is the expected field value, with nullptr
  // meaning Null.
  struct Case {
    const char* text;
    bool handler;
    bool accept;
    const char* stored;
  };
  // The two lists pair by index: "Yes" stands for key "Y" and "No" for key "n". So "No" stores
  // "n", while "Maybe" has no entry; without a handler the field keeps "Y", the key the editor
  // opened with.
  for (const Case& c : std::initializer_list<Case>{
           {"No", false, false, "n"},        // found: its key
           {"", false, false, nullptr},      // empty: Null
           {"Maybe", false, false, "Y"},     // unknown without a handler: the key held
           {"Maybe", true, false, nullptr},  // refused by the handler: Null
           {"Maybe", true, true, "m"},       // the handler added it
       }) {
    TEditGridForm f;
    TColumnX* column = f.Column(TEditGridForm::colFlag);
    column->KeyList()->SetText(QStringLiteral("Y\nn"));
    column->PickList()->SetText(QStringLiteral("Yes\nNo"));
    String asked;
    if (c.handler)
      column->OnNotInList = [&](TObject*, const String& Text, bool& Accept) {
        asked = Text;
        if (!c.accept) return;
        // The new text and its key are appended together, so both sit at the same index and
        // "Maybe" then looks up key "m".
        column->PickList()->Add(Text);
        column->KeyList()->Add(QStringLiteral("m"));
        Accept = true;
      };
    // The column is selected and the dataset put into edit state, so UpdateData can write the
    // field without the editor being shown.
    f.Grid->SetSelectedIndex(TEditGridForm::colFlag);
    f.Query.Edit();
    f.Grid->SetEditorText(QString::fromUtf8(c.text));
    // The key the editor took from the record when it opened.
    f.Grid->SetEditKeyValue(Variant(QStringLiteral("Y")));
    // UpdateData commits the editor text and edit key that were set just above.
    f.Grid->UpdateData();
    if (c.stored) {
      EXPECT_EQ(f.Field("flag")->AsString(), QString::fromUtf8(c.stored)) << c.text;
    } else {
      EXPECT_TRUE(f.Field("flag")->IsNull()) << c.text;
    }
    // The handler, when installed, is asked with the exact committed text.
    if (c.handler) {
      EXPECT_EQ(asked, QString::fromUtf8(c.text));
    }
  }
}

// flag has a pick list but no key list. "free" is not in the list, so the handler is told of it;
// the handler leaves Accept alone, yet the field still takes "free" as it was typed.
TEST(DBGridInplaceEdit, CommittingPickListAndLookupTexts) {
  TEditGridForm f;
  TColumnX* flag = f.Column(TEditGridForm::colFlag);
  flag->PickList()->SetText(QStringLiteral("Y\nn"));
  String notInList;
  flag->OnNotInList = [&](TObject*, const String& Text, bool&) { notInList = Text; };
  f.Grid->SetSelectedIndex(TEditGridForm::colFlag);
  f.Query.Edit();
  f.Grid->SetEditorText(QStringLiteral("free"));
  f.Grid->UpdateData();
  EXPECT_EQ(notInList, QStringLiteral("free"));
  EXPECT_EQ(f.Field("flag")->AsString(), QStringLiteral("free"));

  // For the lookup column the edit key is what gets written: dept takes "D3", and title reads
  // "Wang" through the lookup.
  f.Grid->SetSelectedIndex(TEditGridForm::colTitle);
  f.Grid->SetEditKeyValue(Variant(QStringLiteral("D3")));
  f.Grid->SetEditorText(QStringLiteral("Wang"));
  f.Grid->UpdateData();
  EXPECT_EQ(f.Field("dept")->AsString(), QStringLiteral("D3"));
  EXPECT_EQ(f.Field("title")->AsString(), QStringLiteral("Wang"));
  // After Post the lookup text still reads "Wang", so the key that was written holds past posting.
  f.Query.Post();
  EXPECT_EQ(f.Field("title")->AsString(), QStringLiteral("Wang"));
}

TEST(DBGridInplaceEdit, AStringFieldLimitsTheEditorUnlessTheColumnHasKeys) {
  TEditGridForm f;
  f.Field("name")->SetSize(10);
  // With no keys, the editor's MaxLength is the field's size, 10.
  EXPECT_EQ(f.Edit(TEditGridForm::colName)->MaxLength(), 10);
  // The editor is closed so that the next f.Edit reads the column's new lists.
  f.Grid->SetEditorMode(false);
  f.Column(TEditGridForm::colName)->KeyList()->SetText(QStringLiteral("Zhang"));
  f.Column(TEditGridForm::colName)->PickList()->SetText(QStringLiteral("A very long shown text"));
  // Shown texts in a key-list column can be longer than the keys stored, so the limit is lifted to
  // 0.
  EXPECT_EQ(f.Edit(TEditGridForm::colName)->MaxLength(), 0);
}

TEST(DBGridInplaceEdit, TypingIntoAKeyListColumnAcceptsOnlyContinuationsOfItsPickList) {
  TEditGridForm f;
  TColumnX* column = f.Column(TEditGridForm::colFlag);
  column->KeyList()->SetText(QStringLiteral("Y\nn"));
  column->PickList()->SetText(QStringLiteral("Yes\nNo"));
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colFlag);
  editor->SelectAll();
  // A lowercase "n" is matched against the pick list regardless of case and completed to "No". The
  // completed tail "o" is left selected, at SelStart 1 with SelLength 1, so the next character
  // replaces it.
  TypeText(editor, QStringLiteral("n"));
  EXPECT_EQ(editor->Text(), QStringLiteral("No"));
  EXPECT_EQ(editor->SelStart(), 1);
  EXPECT_EQ(editor->SelLength(), 1);
  // "nx" starts no pick-list entry, so the x is refused and the text stays "No".
  TypeText(editor, QStringLiteral("x"));
  EXPECT_EQ(editor->Text(), QStringLiteral("No"));
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  // Enter stores the key that stands for "No", which is "n".
  EXPECT_EQ(f.Field("flag")->AsString(), QStringLiteral("n"));
}

TEST(DBGridInplaceEdit, LookupColumnsCompleteTypedTextAndGuardTheirKeys) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
  // The first record's lookup shows "Lin" for key "D1".
  EXPECT_EQ(editor->Text(), QStringLiteral("Lin"));
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D1"));
  editor->SelectAll();
  // A typed "w" completes to "Wang" and moves the edit key to "D3" at the same moment.
  TypeText(editor, QStringLiteral("w"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Wang"));
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D3"));
  // Without a not-in-list handler Backspace only moves the caret.
  editor->SetSelStart(2);
  editor->SetSelLength(0);
  PressKey(editor, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Wang"));
  EXPECT_EQ(editor->SelStart(), 1);
  // Delete with everything selected clears the key.
  editor->SelectAll();
  // Delete over the whole text empties the editor, and the edit key becomes Null along with it.
  PressKey(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->Text(), QString());
  EXPECT_TRUE(f.Grid->EditKeyValue().IsNull());
  // Committing that empty text writes Null to dept.
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(f.Field("dept")->IsNull());
}

// With a not-in-list handler a lookup column's Delete takes the selection or else the
// character after the caret, never both; Backspace takes the selection and the character
// before it, and the edit key follows the text left.
TEST(DBGridInplaceEdit, DeleteAndBackspaceInALookupColumnThatTakesTextsNotInItsList) {
  struct Case {
    int key;
    const char* typed;
    Integer selStart, selLength;
    const char* text;
    Integer caret;
    // The expected edit key after the key press; an empty text stands for Null.
    const char* keyValue;  // "" for Null
  };
  // From "Lin": Delete at 2 takes "n", leaving "Li", which matches key D2. Delete over "i" at 1+1
  // takes only the selection, leaving "Ln", which matches nothing, so the key is Null. Backspace
  // at 3 takes "n", leaving "Li". Backspace over "n" at 2+1 also takes the "i" before it, leaving
  // "L" with a Null key.
  for (const Case& c : std::initializer_list<Case>{
           {Qt::Key_Delete, "", 2, 0, "Li", 2, "D2"},
           {Qt::Key_Delete, "", 1, 1, "Ln", 1, ""},
           {Qt::Key_Backspace, "\b", 3, 0, "Li", 2, "D2"},
           {Qt::Key_Backspace, "\b", 2, 1, "L", 1, ""},
       }) {
    const std::string what = std::string(c.key == Qt::Key_Delete ? "Delete" : "Backspace") + " at " +
                             std::to_string(c.selStart) + "+" + std::to_string(c.selLength);
    TEditGridForm f;
    // An empty handler is enough; having any handler at all is what changes how these keys edit a
    // lookup column.
    f.Column(TEditGridForm::colTitle)->OnNotInList = [](TObject*, const String&, bool&) {};
    TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
    ASSERT_EQ(editor->Text(), QStringLiteral("Lin")) << what;
    editor->SetSelStart(c.selStart);
    editor->SetSelLength(c.selLength);
    PressKey(editor, c.key, QString::fromUtf8(c.typed));
    EXPECT_EQ(editor->Text(), QString::fromUtf8(c.text)) << what;
    EXPECT_EQ(editor->SelStart(), c.caret) << what;
    // Every case ends with no selection, only a caret.
    EXPECT_EQ(editor->SelLength(), 0) << what;
    // A Null key is turned into an empty String so it can be compared with the "" in the table.
    EXPECT_EQ(f.Grid->EditKeyValue().IsNull() ? String() : f.Grid->EditKeyValue().AsString(),
              QString::fromUtf8(c.keyValue))
        << what;
  }
}

TEST(DBGridInplaceEdit, PastingDropsRefusedCharactersAndTakesAnExactLookupMatch) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colQty);
  editor->SelectAll();
  // Pasting "1a2b3" into the quantity column keeps only the digits, giving "123".
  Clipboard()->SetAsText(QStringLiteral("1a2b3"));
  editor->Perform(WM_PASTE);
  EXPECT_EQ(editor->Text(), QStringLiteral("123"));

  editor = f.Edit(TEditGridForm::colTitle);
  editor->SelectAll();
  // "li" matches "Li" regardless of case; the editor shows the list's casing and takes that
  // entry's key, D2.
  Clipboard()->SetAsText(QStringLiteral("li"));
  editor->Perform(WM_PASTE);
  EXPECT_EQ(editor->Text(), QStringLiteral("Li"));
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D2"));
  editor->SelectAll();
  // "wa" is only the start of "Wang"; the paste completes it the same way typing does, and takes
  // key D3.
  Clipboard()->SetAsText(QStringLiteral("wa"));
  editor->Perform(WM_PASTE);
  EXPECT_EQ(editor->Text(), QStringLiteral("Wang"));
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D3"));
}

// A plain column whose record does not go into edit state (a data source that does not edit
// by itself) takes no paste, by Ctrl+V or by a program's paste message: the editor shows no
// text the record could never keep.
TEST(DBGridInplaceEdit, PastingIntoARecordThatDoesNotEditPastesNothing) {
  // The same check runs once for Ctrl+V and once for the paste message.
  for (const bool byKeys : {true, false}) {
    const char* what = byKeys ? "Ctrl+V" : "WM_PASTE";
    TEditGridForm f;
    TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
    ASSERT_NE(editor, nullptr) << what;
    const String shown = editor->Text();
    ASSERT_FALSE(shown.isEmpty()) << what;
    // AutoEdit is switched off only after the editor is open, so the shown text comes from the
    // record as it was browsed.
    f.Source.SetAutoEdit(false);
    editor->SelectAll();
    Clipboard()->SetAsText(QStringLiteral("pasted"));
    // The Ctrl+V press carries the control character that the combination types.
    if (byKeys) PressKey(editor, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    else editor->Perform(WM_PASTE);
    EXPECT_EQ(editor->Text(), shown) << what;
    // The dataset stays in browse, so the paste left no change waiting to be posted.
    EXPECT_EQ(f.Query.State(), dsBrowse) << what;
  }
}

TEST(DBGridInplaceEdit, TheAlternativeDropDownOfATextColumnFiresTheEditButtonEvent) {
  TEditGridForm f;
  Integer clicks = 0;
  f.Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
  // On the text column name, an alternative drop-down opens no list when its button is pressed.
  f.Column(TEditGridForm::colName)->SetButtonStyle(cbsAltDropDown);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  bool autoRepeat = false;
  DefaultButton(editor)->DoButtonDown(true, autoRepeat);
  EXPECT_FALSE(editor->ListVisible());
  // The column then gets an ellipsis button, and Ctrl+Return is pressed in the new editor.
  f.Column(TEditGridForm::colName)->SetButtonStyle(cbsEllipsis);
  editor = f.Edit(TEditGridForm::colName);
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"), Qt::ControlModifier);
  // The count is read only after both steps, and together they fire OnEditButtonClick exactly
  // once.
  EXPECT_EQ(clicks, 1);
  // Firing the event does not change the editor's text.
  EXPECT_EQ(editor->Text(), QStringLiteral("Zhang"));
}

TEST(DBGridInplaceEdit, UpDownButtonsStepTheValue) {
  TEditGridForm f;
  f.Column(TEditGridForm::colQty)->SetButtonStyle(cbsUpDown);
  // The step is 2, and the quantity starts at 4, the value that the image test below shows as
  // image index 4.
  f.Column(TEditGridForm::colQty)->SetIncrement(2);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colQty);
  // StepByButton(false) takes 4 to 6, and StepByButton(true) brings it back to 4; each step is
  // written straight into the field.
  editor->StepByButton(false);
  EXPECT_EQ(f.Field("qty")->AsInteger(), 6);
  editor->StepByButton(true);
  EXPECT_EQ(f.Field("qty")->AsInteger(), 4);
}

TEST(DBGridInplaceEdit, CtrlQuoteCopiesThePreviousRecordsValueWhenEditingIsAllowed) {
  TEditGridForm f;
  f.Grid->SetSelectedIndex(TEditGridForm::colTitle);
  // The key is set again before every KeyDown call, because KeyDown is given the variable itself.
  Word key = VK_OEM_7;
  f.Grid->KeyDown(key, TShiftState{ssCtrl});  // the first buffered row has no previous record
  // With no previous record the key changes nothing, and dept keeps "D1".
  EXPECT_EQ(f.Field("dept")->AsString(), QStringLiteral("D1"));
  f.Query.Next();
  key = VK_OEM_7;
  // On the second record, Ctrl+' on the lookup column copies the previous record's key into dept:
  // "D1", which the title reads as "Lin".
  f.Grid->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(f.Field("dept")->AsString(), QStringLiteral("D1"));
  EXPECT_EQ(f.Field("title")->AsString(), QStringLiteral("Lin"));
  f.Query.Post();

  f.Grid->SetSelectedIndex(TEditGridForm::colName);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  // In an open editor Ctrl+' copies the first record's name, "Zhang", into both the field and the
  // editor's text.
  PressKey(editor, Qt::Key_Apostrophe, QStringLiteral("'"), Qt::ControlModifier);
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Zhang"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Zhang"));
  // Cancel drops the copied name before editing is switched off.
  f.Query.Cancel();

  // With dgEditing removed, Ctrl+' on the third record copies nothing, and the record keeps its
  // own name.
  f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgEditing});
  f.Query.Next();
  key = VK_OEM_7;
  f.Grid->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Wang"));
}


TEST(DBGridInplaceEdit, TheColumnImageIsPaintedBeforeTheTextWithTheArrowCursorOverIt) {
  TEditGridForm f;
  TImageList images(nullptr);
  // The column image is chosen by the cell's value: ImageIndex 4 for a quantity of 4.
  FillRedSquares(images);
  TColumnX* qty = f.Column(TEditGridForm::colQty);
  qty->SetImageList(&images);
  qty->SetShowImageAndText(true);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colQty);
  ASSERT_TRUE(editor->Visible());
  ASSERT_EQ(editor->ImageIndex(), 4) << "the value of qty";
  const QImage shown = editor->Handle()->grab().toImage();
  const Integer middle = editor->ClientHeight() / 2;
  // x = 6 lies inside the drawn image, and x = 13 lies in the gap between the image and the text.
  EXPECT_EQ(QColorToColor(shown.pixelColor(2 + 4, middle)), clRed) << "the image";
  EXPECT_NE(QColorToColor(shown.pixelColor(2 + 8 + 3, middle)), clRed) << "the gap before the text";

  TRect text;
  editor->TextRect(text);
  // The text rectangle starts at 15, after the image and the gap, so typing never overlaps the
  // image.
  EXPECT_EQ(text.Left, 2 + 8 + 5);
  auto cursorAt = [&](Integer X) {
    SetCursorPos(editor->ClientToScreen(TPoint(X, middle)));
    // WM_SETCURSOR is sent with the cursor placed at X, and the shape the editor then chooses is
    // read back.
    editor->Perform(WM_SETCURSOR, 0, HTCLIENT);
    return CursorShape();
  };
  EXPECT_EQ(cursorAt(4), crArrow) << "over the image";
  EXPECT_EQ(cursorAt(text.Left + 2), crIBeam) << "over the text";
  // The cursor shape is reset so the test leaves no changed shape behind it.
  SetCursorShape(crDefault);

  f.Query.Edit();
  f.Field("qty")->Clear();
  // RefreshEditors makes the open editor read the cleared field, whose Null value gives image
  // index -1 and no image drawn.
  f.Grid->RefreshEditors();
  EXPECT_EQ(editor->ImageIndex(), -1);
  EXPECT_NE(QColorToColor(editor->Handle()->grab().toImage().pixelColor(2 + 4, middle)), clRed) << "no image for Null";
  f.Query.Cancel();
}

TEST(DBGridInplaceEdit, AWrappingColumnWrapsInTheRowPanelOnlyOnMoreThanOneLine) {
  TEditGridForm f;
  TColumnX* name = f.Column(TEditGridForm::colName);
  name->SetWordWrap(true);
  f.Grid->RowPanel()->SetActive(true);
  // Pending events are run so the row panel lays out before the editor opens.
  QApplication::processEvents();
  // A panel cell of one line does not wrap, even though the column does.
  EXPECT_FALSE(f.Edit(TEditGridForm::colName)->WordWrap()) << "a one-line panel cell";
  // The editor is closed so that the next f.Edit reads the new in-row line height of 2, and then
  // wraps.
  f.Grid->SetEditorMode(false);
  name->SetInRowLineHeight(2);
  QApplication::processEvents();
  EXPECT_TRUE(f.Edit(TEditGridForm::colName)->WordWrap());
}

// An open detail panel makes the row tall, but the record above it keeps one line.
TEST(DBGridInplaceEdit, AWrappingColumnKeepsOneLineBesideAnOpenDetailPanel) {
  TEditGridForm f;
  TColumnX* name = f.Column(TEditGridForm::colName);
  name->SetWordWrap(true);
  f.Grid->RowDetailPanel()->SetActive(true);
  f.Grid->RowDetailPanel()->SetShown(true);
  QApplication::processEvents();
  // The row as a whole is tall enough for the column to wrap, yet the editor over the record's own
  // line stays on one line.
  ASSERT_TRUE(name->WrapsInRow(f.Grid->RowHeights(f.Grid->Row()))) << "the whole row holds more than one line";
  EXPECT_FALSE(f.Edit(TEditGridForm::colName)->WordWrap());
}

// The button has no window: its presses wait on the editor's queue, at its place there.
TEST(DBGridInplaceEdit, OnlyAPressWaitingNextOnAButtonIsTakenOffTheEditorsQueue) {
  TEditGridForm f;
  f.Column(TEditGridForm::colQty)->SetButtonStyle(cbsUpDown);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colQty);
  TEditButtonControlX* button = DefaultButton(editor);
  ASSERT_EQ(button->Parent(), editor);
  // One point just inside the button's top-left corner, and one a pixel to its left, outside the
  // button.
  const LPARAM on = PointToLParam(TPoint(button->Left() + 1, button->Top() + 1));
  const LPARAM beside = PointToLParam(TPoint(button->Left() - 1, button->Top() + 1));
  PostMessage(editor, WM_LBUTTONDOWN, MK_LBUTTON, beside);
  // A press that misses the button is not taken and stays on the queue.
  EXPECT_FALSE(TakePendingClickOnControl(button)) << "a press beside the button";
  EXPECT_TRUE(HasPendingMessage(editor, WM_LBUTTONDOWN));
  // The missed press is removed so that the next check sees only the press on the button.
  KillPendingMessages(editor, WM_LBUTTONDOWN);
  PostMessage(editor, WM_LBUTTONDOWN, MK_LBUTTON, on);
  // A press on the button is taken off the queue, so a second attempt finds nothing.
  EXPECT_TRUE(TakePendingClickOnControl(button));
  EXPECT_FALSE(HasPendingMessage(editor, WM_LBUTTONDOWN));
  EXPECT_FALSE(TakePendingClickOnControl(button)) << "nothing waits any more";
  PostMessage(editor, WM_LBUTTONUP, 0, on);
  PostMessage(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, on);
  // A release queued before the double click blocks the take, and the double click stays queued.
  EXPECT_FALSE(TakePendingClickOnControl(button)) << "a release comes first";
  EXPECT_TRUE(HasPendingMessage(editor, WM_LBUTTONDBLCLK));
  // Both messages are cleared so neither reaches the editor after the test ends.
  KillPendingMessages(editor, WM_LBUTTONUP);
  KillPendingMessages(editor, WM_LBUTTONDBLCLK);
}

TEST(DBGridInplaceEdit, CtrlFInTheEditorOpensTheFindDialogWithTheSelectedText) {
  TEditGridForm f;
  // Dialog find is switched on and incremental search off, so Ctrl+F goes to the find hook.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghDialogFind} - TDBGridXOptions{dghIncSearch});
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  editor->SetFocus();
  editor->SetText(QStringLiteral("Zhang San"));
  // "San" is selected, the three characters starting at offset 6 of "Zhang San".
  editor->SetSelStart(6);
  editor->SetSelLength(3);
  std::vector<String> texts;
  // The hook records the text that the find opens with; it is cleared right after the key press,
  // because it captures this test's local vector.
  GridFindHook() = [&](TCustomDBGridX*, const String& Text, const String&, TColumnsXList*, bool) {
    texts.push_back(Text);
  };
  PressKey(editor, Qt::Key_F, QString(), Qt::ControlModifier);
  GridFindHook() = nullptr;
  EXPECT_EQ(texts, std::vector<String>{QStringLiteral("San")});
}

TEST(DBGridInplaceEdit, APressOverTheColumnImageLeavesTheTextAndItsSelection) {
  TEditGridForm f;
  TImageList images(nullptr);
  FillRedSquares(images);
  TColumnX* qty = f.Column(TEditGridForm::colQty);
  qty->SetImageList(&images);
  qty->SetShowImageAndText(true);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colQty);
  editor->SetFocus();
  editor->SelectAll();
  const Integer length = Integer(editor->Text().length());
  ASSERT_GT(length, 0);
  // A press and a release are sent straight to the editor's widget at X, halfway down its height.
  const auto press = [editor](Integer X) {
    const QPointF local(X, editor->ClientHeight() / 2);
    const QPointF global = editor->Handle()->mapToGlobal(local);
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->Handle(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor->Handle(), &up);
  };
  // A press over the image at x = 4 leaves the whole-text selection as it was.
  press(4);
  EXPECT_EQ(editor->SelLength(), length) << "over the image";
  TRect text;
  editor->TextRect(text);
  // A press just inside the text's right edge reaches the edit control, which collapses the
  // selection.
  press(text.Right - 1);
  EXPECT_EQ(editor->SelLength(), 0) << "over the text the edit control takes the press";
}

// The lines are the editor window's own: wrapped at spaces, at a hard line break, and inside
// a word too long for a line.
TEST(DBGridInplaceEdit, UpAndDownMoveTheCaretBetweenTheWindowsLines) {
  // The three SQL texts give the second record a name that wraps at spaces, one with a line break,
  // and one long word with no spaces at all.
  const char* texts[] = {"'aaaa aaaa aaaa aaaa'", "'ab' || char(13) || char(10) || 'cd'", "'WWWWWWWWWWWWWWWWWWWW'"};
  for (const char* sqlText : texts) {
    for (bool alwaysShown : {false, true}) {
      const std::string what = std::string(sqlText) + (alwaysShown ? ", always shown" : "");
      TEditGridForm f;
      // The row is changed in the database and the query reopened, so the grid reads the new name.
      f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET name = %1 WHERE id = 2").arg(QString::fromUtf8(sqlText)));
      f.Query.Close();
      f.Query.Open();
      TColumnX* name = f.Column(TEditGridForm::colName);
      name->SetWordWrap(true);
      // A width of 50 with five row lines forces each of these names onto more than one line.
      name->SetWidth(50);
      f.Grid->SetRowLines(5);
      if (alwaysShown) f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
      // First then Next lands on record 2, the record that was changed.
      f.Query.First();
      f.Query.Next();
      TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
      ASSERT_TRUE(editor->WordWrap()) << what;
      editor->SetFocus();
      const Integer length = Integer(editor->Text().length());
      editor->SetSelStart(length);
      editor->SetSelLength(0);
      // From the caret at the end, Up moves within the text and the record stays at 2.
      PressKey(editor, Qt::Key_Up);
      EXPECT_LT(editor->SelStart(), length) << what;
      EXPECT_EQ(f.Query.RecNo(), 2) << what;
      PressKey(editor, Qt::Key_Down);
      EXPECT_EQ(editor->SelStart(), length) << what << ": back on the last line";
      EXPECT_EQ(f.Query.RecNo(), 2) << what;
      // Down on the last line leaves record 2 unless dgAlwaysShowEditor is set, in which case the
      // grid moves to record 3.
      PressKey(editor, Qt::Key_Down);
      EXPECT_EQ(f.Query.RecNo(), alwaysShown ? 3 : 2)
          << what << ": from the last line only an always shown editor lets the grid move";
    }
  }
}

namespace {
// Collects the regions the grid's window is asked to paint.
struct TPaintRegions : QObject {
  QRegion Painted;
  bool eventFilter(QObject*, QEvent* Event) override {
    // Each paint region is added to the union, and false is returned so the grid still paints as
    // usual.
    if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
    return false;
  }
};
}  // namespace

TEST(DBGridInplaceEdit, TheFocusEnteringOrLeavingTheEditorRepaintsTheHighlightedRow) {
  TEditGridForm f;
  // A second edit control takes the focus away from the grid's editor.
  auto* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  other->SetBounds(0, 0, 5, 5);
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor->IsWindowShown());
  // The indicator cell of the current row lies away from the editor's own rectangle.
  const TRect cell = f.Grid->CellRect(0, f.Grid->Row());
  const QPoint indicator((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  TPaintRegions paints;
  f.Grid->Handle()->installEventFilter(&paints);
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(paints.Painted.contains(indicator)) << "leaving shows the row in unfocused colours";
  // The collected region is cleared so that only the paints from the focus coming back are
  // checked.
  paints.Painted = QRegion();
  f.Edit(TEditGridForm::colName);
  EXPECT_TRUE(paints.Painted.contains(indicator)) << "coming back shows the focused colours";
  // The filter is removed before paints goes out of scope.
  f.Grid->Handle()->removeEventFilter(&paints);
}

// A column's buttons look and act in the editor as the cell shows them: a button of two
// glyphs shows its first, and a disabled button is drawn active yet does nothing when pressed,
// by the mouse or by its shortcut.
TEST(DBGridInplaceEdit, TheColumnsButtonsLookAndActInTheEditorAsInTheCell) {
  TEditGridForm f;
  TColumnX* name = f.Column(TEditGridForm::colName);
  auto* glyphButton = static_cast<TEditButtonX*>(name->EditButtons()->Add());
  glyphButton->SetStyle(ebsGlyphX);
  // A 16 by 8 bitmap holding two 8 by 8 glyphs side by side: red on the left, blue on the right.
  TBitmap glyph(16, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect(8, 0, 16, 8));
  glyphButton->SetGlyph(&glyph);
  // NumGlyphs 2 splits the bitmap, so only the red first glyph should appear in the button.
  glyphButton->SetNumGlyphs(2);
  auto* disabled = static_cast<TEditButtonX*>(name->EditButtons()->Add());
  disabled->SetStyle(ebsEllipsisX);
  disabled->SetEnabled(false);
  disabled->SetShortCut(ShortCut(Word('E'), TShiftState{ssCtrl}));
  Integer clicks = 0;
  disabled->OnClick = [&clicks](TObject*, bool&) { ++clicks; };
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor->Visible());

  TEditButtonControlX* glyphControl = editor->ButtonControl(1);
  ASSERT_TRUE(glyphControl && glyphControl->Visible());
  const QImage shown = editor->Handle()->grab().toImage();
  // Button coordinates are client-relative, so the client rectangle's offset within the window is
  // added before reading the grabbed pixels.
  const TRect inWindow = editor->ClientRectInWindow();
  Integer red = 0, blue = 0;
  for (Integer y = glyphControl->Top(); y < glyphControl->Top() + glyphControl->Height(); ++y)
    for (Integer x = glyphControl->Left(); x < glyphControl->Left() + glyphControl->Width(); ++x) {
      const TColor c = QColorToColor(shown.pixelColor(inWindow.Left + x, inWindow.Top + y));
      red += c == clRed;
      blue += c == clBlue;
    }
  EXPECT_GT(red, 0) << "the first glyph";
  EXPECT_EQ(blue, 0) << "the second glyph stays hidden";

  TEditButtonControlX* disabledControl = editor->ButtonControl(2);
  ASSERT_TRUE(disabledControl && disabledControl->Visible());
  // The disabled button reports itself as active, which is how it is drawn, while Enabled stays
  // false.
  EXPECT_TRUE(disabledControl->Active());
  EXPECT_FALSE(disabledControl->Enabled());
  dbgridtest::ClickChild(editor, disabledControl);
  EXPECT_EQ(clicks, 0) << "the mouse";
  editor->SetFocus();
  // Ctrl+E, the disabled button's shortcut, does not fire OnClick either.
  PressKey(editor, Qt::Key_E, QString(), Qt::ControlModifier);
  EXPECT_EQ(clicks, 0) << "the shortcut";
}

// Delete with the whole text selected in a lookup or key-list column the editor shows plain
// reaches the edit control, which deletes the text.
TEST(DBGridInplaceEdit, DeleteOverTheWholeTextOfAPlainListColumnDeletesIt) {
  // colFlag gets key and pick lists here; colTitle is a lookup column on the form as it stands.
  for (Integer index : {Integer(TEditGridForm::colFlag), Integer(TEditGridForm::colTitle)}) {
    TEditGridForm f;
    TColumnX* column = f.Column(index);
    if (index == TEditGridForm::colFlag) {
      column->KeyList()->SetText(QStringLiteral("Y\nn"));
      column->PickList()->SetText(QStringLiteral("Yes\nNo"));
    }
    // cbsNone makes the editor show each of these columns plain, with no button.
    column->SetButtonStyle(cbsNone);
    TDBGridInplaceEdit* editor = f.Edit(index);
    ASSERT_FALSE(editor->Text().isEmpty()) << index;
    editor->SelectAll();
    PressKey(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), String()) << index;
  }
}

// Repainting the editor repaints the grid's area under it too, except in a row panel, where
// the area belongs to the record's whole cell and only the editor repaints.
TEST(DBGridInplaceEdit, RepaintingTheEditorRepaintsTheGridUnderItOutsideARowPanel) {
  for (const bool rowPanel : {false, true}) {
    TEditGridForm f;
    f.Grid->RowPanel()->SetActive(rowPanel);
    TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
    ASSERT_TRUE(editor->IsWindowShown()) << rowPanel;
    // Pending events are run and the grid updated, so no earlier paint is still waiting before the
    // check.
    QApplication::processEvents();
    f.Grid->Update();
    ASSERT_TRUE(f.Grid->PendingPaintRegion().isEmpty()) << rowPanel;
    // Outside a row panel, invalidating the editor queues the grid's area under the editor's
    // bounds; inside one, the grid queues nothing, and only the editor waits to repaint.
    editor->Invalidate();
    const TRect r = editor->BoundsRect();
    const QRegion pending = f.Grid->PendingPaintRegion();
    EXPECT_EQ(pending.contains(QRect(r.Left, r.Top, r.Width(), r.Height())), !rowPanel) << rowPanel;
    EXPECT_EQ(pending.isEmpty(), rowPanel) << rowPanel;
    EXPECT_FALSE(editor->PendingPaintRegion().isEmpty()) << rowPanel;
  }
}
