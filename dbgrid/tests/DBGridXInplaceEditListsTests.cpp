// The editor's drop-downs: their sizes, the keys that open, steer and close them, the values
// they give the cell, and the recent values.
#include "DBGridXEditTestSupport.h"
#include "grid/CalculatorX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "grid/PopupMonthCalendarX.h"
#include "platform/ui/PendingMessages.h"
#include "platform/ui/StdCtrls.h"
#include <map>

using dbgridtest::PressKey;
using dbgridtest::TEditGridForm;
using dbgridtest::TypeText;

TEST(DBGridInplaceEditLists, TheLookupListIsAsHighAsItsRecordsUpToDropDownRows) {
  // With 3 records the list shows all 3 rows; with 20 records it stops at 7.
  for (const auto& [records, rows] : std::initializer_list<std::pair<Integer, Integer>>{{3, 3}, {20, 7}}) {
    TEditGridForm f(records);
    TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
    editor->OpenList();
    ASSERT_TRUE(editor->ListVisible()) << records;
    EXPECT_EQ(editor->DataList()->RowCount(), rows) << records;
    // The base grid's row count also includes the list's header rows, while the list's own row
    // count gives data rows only.
    EXPECT_EQ(editor->DataList()->TCustomGridX::RowCount(), editor->DataList()->HeaderRowCount() + rows) << records;
    EXPECT_TRUE(editor->DataList()->Visible());
    EXPECT_GE(editor->DataList()->Width(), editor->Width());
    // Closing with false takes no value.
    editor->CloseList(false);
    EXPECT_FALSE(editor->DataList()->Visible());
  }
}

TEST(DBGridInplaceEditLists, APickListKeepsTheSizeTheUserGaveIt) {
  TEditGridForm f;
  TColumnX* column = f.Column(TEditGridForm::colFlag);
  // Twelve items are more than the 7 rows the list shows on first opening.
  for (Integer i = 0; i < 12; ++i) column->PickList()->Add(QStringLiteral("item %1").arg(i));
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colFlag);
  editor->OpenList();
  TPopupListboxX* list = editor->PickList();
  const Integer itemHeight = list->ItemHeight();
  EXPECT_EQ(list->ClientHeight() / itemHeight, 7);
  list->SetHeight(list->Height() + 3 * itemHeight);
  // Growing the list by three item heights and marking it user-sized makes its closing store 7 + 3
  // = 10 as the column's drop-down rows.
  list->SetUserSized(true);
  editor->CloseList(false);
  EXPECT_EQ(column->DropDownRows(), 10u);
  editor->OpenList();
  EXPECT_EQ(list->ClientHeight() / itemHeight, 10);
}

TEST(DBGridInplaceEditLists, KeysOpenSteerAndCloseAPickList) {
  TEditGridForm f;
  TColumnX* column = f.Column(TEditGridForm::colFlag);
  // The list order is Y, n, x; Alt+Down opens it on item 0.
  column->PickList()->SetText(QStringLiteral("Y\nn\nx"));
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colFlag);
  PressKey(editor, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->PickList()->ItemIndex(), 0);
  // Moving in the open list puts the item into the editor's text at once.
  PressKey(editor, Qt::Key_Down);
  EXPECT_EQ(editor->Text(), QStringLiteral("n"));
  PressKey(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  // Escape closes the list and restores the text it had when the list opened.
  EXPECT_EQ(editor->Text(), QStringLiteral("Y"));

  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"), Qt::ControlModifier);
  ASSERT_TRUE(editor->ListVisible());
  PressKey(editor, Qt::Key_Down);
  PressKey(editor, Qt::Key_Down);
  // After two Down presses from Y, x is selected, and Alt+Up closes the list taking it.
  PressKey(editor, Qt::Key_Up, QString(), Qt::AltModifier);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("x"));
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f.Field("flag")->AsString(), QStringLiteral("x"));
}

TEST(DBGridInplaceEditLists, EnterOnATextNotInTheLookupListClosesWithoutTakingIt) {
  TEditGridForm f;
  // The handler leaves the not-in-list flag unchanged.
  f.Column(TEditGridForm::colTitle)->OnNotInList = [](TObject*, const String&, bool&) {};
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
  editor->OpenList();
  PressKey(editor, Qt::Key_Down);
  // Down moves from the current key D1 to D2 in the list.
  EXPECT_EQ(editor->DataList()->KeyValue().AsString(), QStringLiteral("D2"));
  editor->SetText(QStringLiteral("Zzz"));
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(editor->ListVisible());
  // A typed text found in no record closes the list on Enter, leaving both the key and the field
  // at D1.
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D1"));
  EXPECT_EQ(f.Field("dept")->AsString(), QStringLiteral("D1"));

  editor->SetText(QStringLiteral("Lin"));
  editor->OpenList();
  PressKey(editor, Qt::Key_Down);
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(editor->ListVisible());
  // Choosing from the list replaces the typed "Lin" with D2's looked-up text "Li".
  EXPECT_EQ(editor->Text(), QStringLiteral("Li"));
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D2"));
}

TEST(DBGridInplaceEditLists, OnlyKeyDownMessagesSteerAnOpenList) {
  TEditGridForm f;
  f.Query.Edit();
  // 2.0 / 24 adds two hours as a fraction of a day.
  f.Field("hired")->SetAsDateTime(EncodeDate(2024, 3, 5) + 2.0 / 24);
  f.Query.Post();
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colHired);
  editor->OpenList();
  ASSERT_TRUE(editor->ListVisible());
  const TDateTime shown = editor->MonthCalendar()->Date();
  // These characters share their codes with the arrow and page keys' virtual-key codes, for
  // example '(' is 0x28, the same as VK_DOWN. Arriving as character messages, they must not move
  // the calendar.
  for (const char ch : {'\'', '(', '!', '"', '&'}) editor->Perform(WM_CHAR, WPARAM(ch), 0);
  EXPECT_EQ(editor->MonthCalendar()->Date(), shown);
  EXPECT_TRUE(editor->ListVisible());
}

TEST(DBGridInplaceEditLists, TheCalendarKeepsTheTimeOfDayAndTheCalculatorGivesItsValue) {
  TEditGridForm f;
  f.Query.Edit();
  f.Field("hired")->SetAsDateTime(EncodeDate(2024, 3, 5) + 2.0 / 24);
  f.Query.Post();
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colHired);
  editor->OpenList();
  editor->MonthCalendar()->SetDate(EncodeDate(2024, 3, 20));
  // Closing with true takes only the calendar's date, and the field keeps its 2:00 time of day.
  editor->CloseList(true);
  EXPECT_DOUBLE_EQ(f.Field("hired")->AsDateTime(), EncodeDate(2024, 3, 20) + 2.0 / 24);

  // The drop-down button style gives the numeric column its calculator.
  f.Column(TEditGridForm::colBase)->SetButtonStyle(cbsDropDown);
  editor = f.Edit(TEditGridForm::colBase);
  editor->OpenList();
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_DOUBLE_EQ(editor->Calculator()->GetValue().AsDouble(), 1000);
  editor->Calculator()->SetValue(Variant(1234.5));
  editor->CloseList(true);
  // Accepting puts the calculator's value into the editor's text; only the Enter key after it
  // posts the value to the field.
  EXPECT_EQ(editor->Text(), QStringLiteral("1234.5"));
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_DOUBLE_EQ(f.Field("base")->AsFloat(), 1234.5);
}

namespace {

// The name column's editor, its text selected, over the recent values "Zhou", "Zheng" and "Sun".
TDBGridInplaceEdit* EditNameWithRecentValues(TEditGridForm& F) {
  TMRUListX* recent = F.Column(TEditGridForm::colName)->MRUList();
  recent->SetActive(true);
  recent->Items()->SetText(QStringLiteral("Zhou\nZheng\nSun"));
  TDBGridInplaceEdit* editor = F.Edit(TEditGridForm::colName);
  // With the whole text selected, typed text replaces the current name.
  editor->SelectAll();
  return editor;
}

}  // namespace

TEST(DBGridInplaceEditLists, TheRecentValuesOpenOnTypingAndCloseWhenTheTextIsCleared) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = EditNameWithRecentValues(f);
  // "Zh" matches Zhou and Zheng, but not Sun.
  TypeText(editor, QStringLiteral("Zh"));
  ASSERT_TRUE(editor->MRUBoxDroppedDown());
  EXPECT_EQ(editor->MRUBox()->Items()->Count(), 2);
  editor->SelectAll();
  PressKey(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->Text(), QString());
  EXPECT_FALSE(editor->MRUBoxDroppedDown());
}

TEST(DBGridInplaceEditLists, TheRecentValuesAreNotFilledWhileTheUserTypesAhead) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = EditNameWithRecentValues(f);
  TypeText(editor, QStringLiteral("Z"));
  ASSERT_TRUE(editor->MRUBoxDroppedDown());
  // The probe reports a waiting key, which interrupts the list's refill.
  SetWindowSystemKeyProbe([] { return true; });
  TypeText(editor, QStringLiteral("h"));
  EXPECT_FALSE(editor->MRUBoxDroppedDown()) << "a refill that a waiting key interrupts closes the list";
  SetWindowSystemKeyProbe(nullptr);
  TypeText(editor, QStringLiteral("o"));
  ASSERT_TRUE(editor->MRUBoxDroppedDown());
  // With the probe gone, "Zho" refills the list with Zhou alone.
  EXPECT_EQ(editor->MRUBox()->Items()->CommaText(), QStringLiteral("Zhou"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Zho")) << "nothing was accepted from the closed list";
}

// The editor's own matching of a recent value asks the list's filter on behalf of the column
// the list belongs to; the list filling itself asks as itself.
TEST(DBGridInplaceEditLists, TheRecentValuesFilterHearsWhoAsks) {
  // The derived class takes the address of the protected matching method; the pointer is typed on
  // the editor class, so it can be applied to the editor.
  struct TMatchingAccess : TDBGridInplaceEdit {
    static auto Matching() { return &TMatchingAccess::AcceptMRUItem; }
  };
  TEditGridForm f;
  TDBGridInplaceEdit* editor = EditNameWithRecentValues(f);
  TMRUListX* recent = f.Column(TEditGridForm::colName)->MRUList();
  QSet<TObject*> senders;
  recent->OnFilterHook = [&senders](TObject* Sender, const String&, bool&) { senders << Sender; };
  TypeText(editor, QStringLiteral("Zh"));
  ASSERT_TRUE(editor->MRUBoxDroppedDown());
  // Filling the list calls the filter with the recent-values list itself as sender.
  EXPECT_EQ(senders, QSet<TObject*>{recent});
  senders.clear();
  bool accept = false;
  (editor->*TMatchingAccess::Matching())(QStringLiteral("Zhou"), accept);
  EXPECT_TRUE(accept);
  // The editor's own match calls the same filter with the column as sender.
  EXPECT_EQ(senders, QSet<TObject*>{f.Column(TEditGridForm::colName)});
}

TEST(DBGridInplaceEditLists, AReleaseOutsideTheLookupListClosesItWithoutTakingItsRecord) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
  editor->OpenList();
  TPopupDataGridX* list = editor->DataList();
  ASSERT_TRUE(editor->ListVisible());
  // One title area plus one row plus 2 pixels falls inside the list's second row.
  const Integer y = list->TitleAreaHeight() + list->ListRowHeight() + 2;
  list->MouseDown(mbLeft, TShiftState{ssLeft}, 5, y);
  // A release outside the list, at (-20, -20), closes the list and leaves the key at D1.
  list->MouseUp(mbLeft, TShiftState{}, -20, -20);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D1"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Lin"));

  editor->OpenList();
  list->MouseDown(mbLeft, TShiftState{ssLeft}, 5, y);
  // Pressing and releasing on the same row chooses it: D2, whose text is "Li".
  list->MouseUp(mbLeft, TShiftState{}, 5, y);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D2"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Li"));
}

// The column's drop-down box events live in its lookup list and fire where that list paints
// its cells and where its title buttons are pressed.
TEST(DBGridInplaceEditLists, TheColumnsDropDownBoxEventsFireInItsLookupList) {
  TEditGridForm f;
  TColumnX* column = f.Column(TEditGridForm::colTitle);
  std::map<std::string, Integer> fired;
  column->SetOnDropDownBoxCheckButton([&](TObject*, Integer, TColumnX*, bool&) { ++fired["CheckButton"]; });
  column->SetOnDropDownBoxDrawColumnCell(
      [&](TObject*, const TRect&, Integer, TColumnX*, TGridDrawState) { ++fired["DrawColumnCell"]; });
  column->SetOnDropDownBoxGetCellParams(
      [&](TObject*, TColumnX*, TFont*, TColor&, TGridDrawState) { ++fired["GetCellParams"]; });
  column->SetOnDropDownBoxSortMarkingChanged([&](TObject*) { ++fired["SortMarkingChanged"]; });
  column->SetOnDropDownBoxTitleBtnClick([&](TObject*, Integer, TColumnX*) { ++fired["TitleBtnClick"]; });
  // The column's drop-down box options turn on column lines and automatic sort marking in its
  // list.
  column->DropDownBox()->SetOptions(TDBLookupGridXOptions{dlgColLinesX, dlgAutoSortMarkingX});
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
  editor->OpenList();
  TPopupDataGridX* list = editor->DataList();
  ASSERT_EQ(list, column->LookupGrid());
  list->SetShowTitles(true);
  list->Columns()->Items(0)->Title()->SetTitleButton(true);
  // Grabbing the list paints it, which is where the draw and cell-parameter events fire.
  list->Handle()->grab();
  const TRect title = list->CellRect(list->IndicatorColCount(), 0);
  const TPoint middle{(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2};
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(middle));
  list->Perform(WM_LBUTTONUP, 0, PointToLParam(middle));
  // The events are only required to fire at least once here, since painting can fire them
  // repeatedly.
  for (const char* event : {"CheckButton", "DrawColumnCell", "GetCellParams", "SortMarkingChanged", "TitleBtnClick"})
    EXPECT_GE(fired[event], 1) << "OnDropDownBox" << event;
  EXPECT_EQ(fired["TitleBtnClick"], 1);
  // The title press sorts the list and marks its first column down.
  EXPECT_EQ(list->Columns()->Items(0)->Title()->SortMarker(), smDownX);
  EXPECT_TRUE(editor->ListVisible()) << "a title press chooses nothing";
}

TEST(DBGridInplaceEditLists, ACopiedColumnTakesItsDropDownBoxesLocalSorting) {
  TEditGridForm f;
  TColumnX* column = f.Column(TEditGridForm::colTitle);
  column->DropDownBox()->SetSortLocal(true);
  // The box's setting reaches the column's lookup grid.
  EXPECT_TRUE(column->LookupGrid()->SortLocal());
  TColumnX* copy = f.Column(TEditGridForm::colName);
  // Assign copies the local sorting setting in both states, true and false.
  copy->Assign(column);
  EXPECT_TRUE(copy->DropDownBox()->SortLocal());
  column->DropDownBox()->SetSortLocal(false);
  copy->Assign(column);
  EXPECT_FALSE(copy->DropDownBox()->SortLocal());
  TColumnDropDownBoxX ownerless(nullptr);
  ownerless.SetSortLocal(true);
  // A box created with no column ignores the setting.
  EXPECT_FALSE(ownerless.SortLocal()) << "a box without a column keeps nothing";
}

TEST(DBGridInplaceEditLists, AClickElsewhereOnTheFormClosesTheOpenDropDown) {
  TEditGridForm f;
  f.Column(TEditGridForm::colFlag)->PickList()->SetText(QStringLiteral("Y\nn\nx"));
  auto* label = new TLabel(f.Form);
  label->SetParent(f.Form);
  label->SetBounds(10, 240, 60, 16);
  // Covers the three kinds of drop-down: the flag's pick list, the hire date's calendar, and the
  // title's lookup list.
  for (Integer index : {Integer(TEditGridForm::colFlag), Integer(TEditGridForm::colHired), Integer(TEditGridForm::colTitle)}) {
    TDBGridInplaceEdit* editor = f.Edit(index);
    editor->SetFocus();
    PressKey(editor, Qt::Key_Down, QString(), Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible()) << index;
    const String before = editor->Text();
    // The label sits at y 240 on the same form.
    label->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(3, 3)));
    label->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(3, 3)));
    EXPECT_FALSE(editor->ListVisible()) << index;
    // Both the editor's list state and the active drop-down control itself must close.
    EXPECT_FALSE(editor->ActiveList()->Visible()) << index;
    EXPECT_EQ(editor->Text(), before) << "closed without taking a value";
  }
}

// New display fields reach a lookup list that is already open, not only the next one.
TEST(DBGridInplaceEditLists, AnOpenLookupListShowsTheDisplayFieldsSetWhileItIsOpen) {
  TEditGridForm f;
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colTitle);
  PressKey(editor, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  TPopupDataGridX* list = editor->DataList();
  const auto shownFields = [&] {
    QStringList names;
    for (Integer i = 0; i < list->Columns()->Count(); ++i) names << list->Columns()->Items(i)->FieldName();
    return names;
  };
  ASSERT_EQ(shownFields(), QStringList{QStringLiteral("title")});
  // Setting the display fields while the list is open rebuilds the open list's columns as code and
  // title.
  f.Column(TEditGridForm::colTitle)->SetLookupDisplayFields(QStringLiteral("code;title"));
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(shownFields(), (QStringList{QStringLiteral("code"), QStringLiteral("title")}));
  PressKey(editor, Qt::Key_Down);
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(f.Grid->EditKeyValue().AsString(), QStringLiteral("D2"));
  // Choosing D2 still puts its title text "Li" in the editor, not its code.
  EXPECT_EQ(editor->Text(), QStringLiteral("Li")) << "the looked-up text is still the one chosen";
}
