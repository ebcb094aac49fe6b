// Cell values of a column: kinds, texts through key and pick lists, check boxes, stepping
// and writing back.
#include "DBGridXTestSupport.h"
#include "platform/ui/ImgList.h"
#include <QMouseEvent>

using dbgridtest::TGridForm;

namespace {
// Each call adds a further column, even for a field that already has one, so later tests can set
// up a second "flag" column with other lists. A name with no field, such as "nosuch", still gives
// a column.
TColumnX* ColumnOf(TGridForm& F, const char* FieldName) {
  TColumnX* column = F.Grid->Columns()->Add();
  column->SetFieldName(FieldName);
  return column;
}
// Clearing first makes a call replace the list rather than add to it. Items go through UTF-8 so
// the Chinese pick texts arrive intact.
void SetList(TStrings* List, std::initializer_list<const char*> Items) {
  List->Clear();
  for (const char* item : Items) List->Add(QString::fromUtf8(item));
}
}  // namespace

TEST(DBGridXCellValues, CellKindFollowsTheFirstRuleThatHolds) {
  TGridForm f;
  f.Bind();
  TColumnX* c = ColumnOf(f, "flag");
  TCustomImageList images(nullptr);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    TColumnX::TCellKindX kind;
  };
  // All cases work on the same column in order, each set-up building on what the last one left.
  // For example, "image list before key list" keeps the key and pick lists and only adds images,
  // and the kind goes back to ckImageList. This shows that an image list outranks a key list
  // unless ShowImageAndText is set, and check boxes outrank everything.
  for (const Case& k : std::initializer_list<Case>{
           {"plain", [] {}, TColumnX::ckText},
           {"pick list", [&] { SetList(c->PickList(), {"a"}); }, TColumnX::ckPickList},
           {"image list", [&] { c->PickList()->Clear(); c->SetImageList(&images); }, TColumnX::ckImageList},
           {"key list", [&] { c->SetImageList(nullptr); SetList(c->KeyList(), {"Y"}); SetList(c->PickList(), {"是"}); },
            TColumnX::ckKeyList},
           {"image list before key list", [&] { c->SetImageList(&images); }, TColumnX::ckImageList},
           {"image and text", [&] { c->SetShowImageAndText(true); }, TColumnX::ckKeyList},
           {"check boxes first", [&] { c->SetCheckboxes(true); }, TColumnX::ckCheckbox},
       }) {
    k.setUp();
    EXPECT_EQ(c->CellKind(), k.kind) << k.what;
  }
}

TEST(DBGridXCellValues, KeyAndPickListsMapTheShownText) {
  TGridForm f;
  f.Bind();
  TColumnX* c = ColumnOf(f, "flag");
  SetList(c->KeyList(), {"Y", "N", "x"});
  SetList(c->PickList(), {"是", "否"});
  struct Case {
    Integer record;
    Integer notInKeyList;
    const char* display;
  };
  // Record 3's value gets no pick text of its own. NotInKeyListIndex 0 and 1 pick the first and
  // second pick texts, while -1 and 2 (past the two pick items) leave the text empty.
  for (const Case& k : std::initializer_list<Case>{{1, -1, "是"}, {2, -1, "否"}, {3, -1, ""}, {3, 0, "是"},
                                                   {3, 1, "否"}, {3, 2, ""}}) {
    f.Query.SetRecNo(k.record);
    c->SetNotInKeyListIndex(k.notInKeyList);
    EXPECT_EQ(c->DisplayText(), QString::fromUtf8(k.display)) << k.record << " " << k.notInKeyList;
    EXPECT_EQ(c->EditText(), c->DisplayText());
  }
  TColumnX* amount = ColumnOf(f, "base");
  // The display format reaches only DisplayText: record 2's 2000.5 shows as "2,000.50", and
  // EditText stays the field's own text.
  amount->SetDisplayFormat("#,##0.00");
  f.Query.SetRecNo(2);
  EXPECT_EQ(amount->DisplayText(), "2,000.50");
  EXPECT_EQ(amount->EditText(), f.Field("base")->Text());
  EXPECT_EQ(ColumnOf(f, "nosuch")->DisplayText(), "");
}

TEST(DBGridXCellValues, CheckboxStatesComeFromSemicolonLists) {
  // Items are split at semicolons, trimmed and compared without case, so "Y; yes " matches "YES".
  // "N;" has an empty trailing item, so it matches "", but "Y;yes" has none and does not.
  EXPECT_TRUE(MatchesValueList("", ""));
  EXPECT_TRUE(MatchesValueList("Y; yes ", "YES"));
  EXPECT_FALSE(MatchesValueList("Y;yes", ""));
  EXPECT_TRUE(MatchesValueList("N;", ""));
  TGridForm f;
  f.Bind();
  TColumnX* c = ColumnOf(f, "flag");
  c->SetCheckboxes(true);
  // A value in the first item gives state 1 and one in the second gives 0. Anything else, like
  // "x", gives 2.
  SetList(c->KeyList(), {" y ; Yes", "n;"});
  struct Case {
    const char* text;
    Integer state;
  };
  f.Query.First();
  for (const Case& k : std::initializer_list<Case>{{"Y", 1}, {"yes", 1}, {"N", 0}, {"", 0}, {"x", 2}}) {
    // Each case edits and then cancels, so no value is posted and every case starts from the first
    // record unchanged.
    f.Query.Edit();
    f.Field("flag")->SetAsString(k.text);
    EXPECT_EQ(c->CheckboxState(), k.state) << k.text;
    f.Query.Cancel();
  }
  TColumnX* bonus = ColumnOf(f, "bonus");
  f.Query.SetRecNo(2);
  // The bonus column has no key list: a null number gives 2, and record 1's value gives 0.
  EXPECT_EQ(bonus->CheckboxState(), 2) << "null number";
  f.Query.SetRecNo(1);
  EXPECT_EQ(bonus->CheckboxState(), 0);
  // Setting a text column's state writes the first value of the key-list item.
  f.Query.Edit();
  // The data set is still in edit mode from the line above. " y ; Yes" is written as "y" and "n;"
  // as "n", so the value is trimmed and taken before the first semicolon.
  c->SetCheckboxState(0);
  EXPECT_EQ(f.Field("flag")->AsString(), "n");
  c->SetCheckboxState(1);
  EXPECT_EQ(f.Field("flag")->AsString(), "y");
}

TEST(DBGridXCellValues, StepValueWrapsAndStepsNumbers) {
  TGridForm f;
  f.Bind();
  TColumnX* keys = ColumnOf(f, "flag");
  SetList(keys->KeyList(), {"Y", "n", "x"});
  SetList(keys->PickList(), {"是", "否", "?"});
  f.Query.SetRecNo(3);  // "x", the last key
  // A step past the last key wraps to the first, and -1 from the first wraps back to the last. The
  // field gets the key, never the pick text.
  keys->StepValue(1);
  EXPECT_EQ(f.Field("flag")->AsString(), "Y");
  keys->StepValue(-1);
  EXPECT_EQ(f.Field("flag")->AsString(), "x");
  // Cancel drops the stepped value, so the next column reads the stored record again.
  f.Query.Cancel();

  TColumnX* picks = ColumnOf(f, "name");
  SetList(picks->PickList(), {"Li", "Wang"});
  Integer updates = 0;
  // Counts OnUpdateData calls to tell a direct write from one made through ApplyValue.
  picks->OnUpdateData = [&](TObject*, String&, Variant&, bool&, bool&) { ++updates; };
  f.Query.SetRecNo(3);  // "Wang", the last item
  picks->StepValue(1);
  EXPECT_EQ(f.Field("name")->AsString(), "Li");
  EXPECT_EQ(updates, 0) << "the wrap sets the text directly";
  picks->StepValue(1);
  EXPECT_EQ(f.Field("name")->AsString(), "Wang");
  EXPECT_EQ(updates, 1) << "a neighbour goes through ApplyValue";
  f.Query.Cancel();

  TColumnX* qty = ColumnOf(f, "qty");
  f.Query.SetRecNo(2);
  ASSERT_TRUE(f.Field("qty")->IsNull());
  // The first step turns the null into 0. The step by 2.5 then stores 2 in the integer field.
  qty->StepValue(1);
  EXPECT_EQ(f.Field("qty")->AsInteger(), 0) << "a null integer stepped by 1 gives 0";
  qty->StepValue(2.5);
  EXPECT_EQ(f.Field("qty")->AsInteger(), 2);
  f.Query.Cancel();

  // An image-list column with no keys steps nothing.
  TCustomImageList images(nullptr);
  // This is a second column on "flag", whose key list is empty. With no keys to step through, "Y"
  // stays.
  TColumnX* image = ColumnOf(f, "flag");
  image->SetImageList(&images);
  f.Query.SetRecNo(1);
  image->StepValue(1);
  EXPECT_EQ(f.Field("flag")->AsString(), "Y");
  f.Query.Cancel();
}

TEST(DBGridXCellValues, AHandledUpdateLeavesTheField) {
  TGridForm f;
  f.Bind();
  TColumnX* c = ColumnOf(f, "name");
  String seen;
  // Handled = true keeps the column from writing the field, although the handler still sees the
  // text. Once the handler is removed, the same call writes "Other".
  c->OnUpdateData = [&](TObject*, String& Text, Variant&, bool&, bool& Handled) {
    seen = Text;
    Handled = true;
  };
  f.Query.First();
  f.Query.Edit();
  c->ApplyValue("Other", Variant("Other"), true);
  EXPECT_EQ(seen, "Other");
  EXPECT_EQ(f.Field("name")->AsString(), "Zhang");
  c->OnUpdateData = nullptr;
  c->ApplyValue("Other", Variant("Other"), true);
  EXPECT_EQ(f.Field("name")->AsString(), "Other");
  f.Query.Cancel();
  EXPECT_TRUE(c->CanEditValue(false));
  c->SetReadOnly(true);
  EXPECT_FALSE(c->CanEditValue(false));
}

// A double click in the editor of a column with DblClickNextVal steps the value; a step past
// the end of the integer range is refused instead of wrapping round.
TEST(DBGridXCellValues, ADoubleClickStepsAnIntegerButNotPastItsRange) {
  TGridForm f;
  // One below 2147483647, the top of the integer range. The query is reopened before binding so
  // the grid sees the new value.
  f.Connection.ExecuteSql("UPDATE pay SET qty = 2147483646 WHERE id = 1");
  f.Query.Close();
  f.Query.Open();
  f.Bind();
  // The grid's columns follow the table's fields, and the sixth one is qty; the ASSERT guards that
  // order.
  TColumnX* qty = f.Grid->Columns()->Items(5);
  ASSERT_EQ(qty->FieldName(), "qty");
  qty->SetDblClickNextVal(true);
  f.Grid->SetFocus();
  f.Grid->SetSelectedIndex(5);
  f.Grid->SetEditorMode(true);
  // Lets the editor show before its visibility is checked.
  QApplication::processEvents();
  TInplaceEdit* editor = f.Grid->InplaceEditor();
  ASSERT_TRUE(editor && editor->Visible());
  const auto doubleClick = [editor] {
    // A point 4 pixels in from the editor's left edge at its vertical middle, mapped to global
    // coordinates for the event.
    const QPointF at(4, editor->ClientHeight() / 2);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, editor->Handle()->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->Handle(), &e);
  };
  // The first step reaches 2147483647. The second would overflow, so the value must stay.
  doubleClick();
  EXPECT_EQ(f.Field("qty")->AsInteger(), 2147483647);
  doubleClick();
  EXPECT_EQ(f.Field("qty")->AsInteger(), 2147483647) << "no wrap to -2147483648";
}

// A click on a check-box cell steps it once, on the release over the pressed cell; with
// DblClickNextVal only the double click steps it, and a double click's own release never adds
// a step.
TEST(DBGridXCellValues, AClickStepsACheckBoxOnceAndADoubleClickOnlyWithDblClickNextVal) {
  struct Case {
    bool dblClickNextVal, doubleClick;
    bool steps;
  };
  // The cases are (DblClickNextVal, double click, steps). Without the option both gestures step
  // once; with it, only the double click steps.
  for (const Case& k :
       std::initializer_list<Case>{{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}}) {
    const std::string what = std::string(k.dblClickNextVal ? "DblClickNextVal" : "plain") +
                             (k.doubleClick ? ", double click" : ", click");
    TGridForm f;
    TColumnX* name = f.AddColumn("name", 80);
    TColumnX* flag = f.AddColumn("flag", 60);
    flag->SetCheckboxes(true);
    SetList(flag->KeyList(), {"Y", "n", "x"});
    flag->SetDblClickNextVal(k.dblClickNextVal);
    f.Bind();
    f.Grid->SetFocus();
    // Makes name the current column, so the check-box cell is not the current cell when it is
    // clicked.
    f.Grid->SetCol(f.Grid->ColumnToGridCol(name->Index()));
    QApplication::processEvents();
    ASSERT_EQ(f.Field("flag")->AsString(), "Y") << what;
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(flag->Index()), f.Grid->Row());
    const TRect client = f.Grid->ClientRectInWindow();
    // CellRect is in client coordinates, and adding the client area's origin gives the window
    // point ClickWindow expects.
    dbgridtest::ClickWindow(f.Grid->Handle(),
                            QPointF(client.Left + (cell.Left + cell.Right) / 2, client.Top + (cell.Top + cell.Bottom) / 2),
                            k.doubleClick);
    QApplication::processEvents();
    // "n" follows "Y" in the key list, so it means exactly one step; two steps would give "x".
    EXPECT_EQ(f.Field("flag")->AsString(), k.steps ? "n" : "Y") << what;
  }
}
