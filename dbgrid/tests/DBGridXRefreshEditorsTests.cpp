// A change of a column while its cell is edited refreshes both editors: the data editor is
// placed over its record's row again and loaded, an open list of it staying open and usable;
// the filter editor loads its column's condition and values again. Each runs over every way
// the grid shows rows.
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXFilterEdit.h"

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::PressKey;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;
using dbgridtest::TypeText;

// Copies the list's strings so they can still be compared after the drop-down is closed.
std::vector<String> Items(TStrings* List) {
  std::vector<String> items;
  for (Integer i = 0; i < List->Count(); ++i) items.push_back(List->Strings(i));
  return items;
}

bool Contains(const std::vector<String>& Items, const String& Item) {
  return std::find(Items.begin(), Items.end(), Item) != Items.end();
}

// The test runs for each row mode. The name column gets a pick list of three names, the grid goes
// to record 30, F2 opens the data editor, and Alt+Down opens its list. Changing the column's
// colour then forces the editor to refresh while the list is open.
TEST(RefreshEditors, TheDataEditorFollowsItsRecordsRowAndKeepsItsOpenListUsable) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TColumnX* name = g.NameColumn();
    for (Integer id : {1, 2, 3}) name->PickList()->Add(TRowModeGrid::NameOf(id));
    g.GoTo(30);
    g.Grid->SetSelectedIndex(name->Index());
    g.Grid->SetFocus();
    PressKey(g.Grid, Qt::Key_F2);
    TDBGridInplaceEdit* editor = g.Grid->DBInplaceEditor();
    ASSERT_TRUE(editor && editor->Visible()) << RowModeName(mode);
    PressKey(editor, Qt::Key_Down, QString(), Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible()) << RowModeName(mode);

    name->SetColor(clYellow);
    // Lets the grid handle the column change before the editor is checked.
    QApplication::processEvents();
    EXPECT_TRUE(editor->ListVisible()) << RowModeName(mode) << ": the list stays open";
    EXPECT_TRUE(editor->Visible()) << RowModeName(mode);
    EXPECT_EQ(editor->Text(), TRowModeGrid::NameOf(30)) << RowModeName(mode);
    EXPECT_EQ(editor->Color(), clYellow) << RowModeName(mode) << ": loaded again";
    // The editor must sit over the painted cell of the row that now shows record 30, whichever way
    // the mode lays rows out.
    const Integer row = g.RowShowing(30);
    ASSERT_GE(row, 0) << RowModeName(mode);
    EXPECT_TRUE(editor->BoundsRect().Contains(TRowModeGrid::Middle(g.Painted().at(row).Cell)))
        << RowModeName(mode) << ": over the row of its record";

    // Down goes to the pick list's first entry and Return takes it. Text equal to NameOf(1) proves
    // the keys went to the kept list.
    PressKey(editor, Qt::Key_Down);
    PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(editor->ListVisible()) << RowModeName(mode);
    EXPECT_EQ(editor->Text(), TRowModeGrid::NameOf(1)) << RowModeName(mode) << ": the keys chose in the kept list";
  }
}

// Each column's values are filled with text naming its field, so the list shows which field it was
// filled for. The editor opens on the name column with "D1" typed in it. The column then gets the
// condition "D2" and is rebuilt on the dept field.
TEST(RefreshEditors, TheFilterEditorReloadsTheConditionAndTheValuesOfItsRebuiltColumn) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX* Column, TStrings* Items, bool& Processed) {
      Items->Add(QStringLiteral("values of ") + Column->FieldName());
      Processed = true;
    };
    QApplication::processEvents();
    TColumnX* name = g.NameColumn();
    g.Grid->ShowFilterEditor(name->Index());
    TInplaceFilterEditX* editor = g.Grid->FilterEditor();
    ASSERT_TRUE(editor && editor->Visible()) << RowModeName(mode);
    ASSERT_EQ(g.Grid->FilterCol(), name->Index()) << RowModeName(mode);
    TypeText(editor, QStringLiteral("D1"));
    // Opens the list, copies its items, and closes it with Escape, so the editor is left as it was
    // for the next check.
    const auto dropDown = [&] {
      PressKey(editor, Qt::Key_Down, QString(), Qt::AltModifier);
      EXPECT_TRUE(editor->ListVisible()) << RowModeName(mode);
      const std::vector<String> values = Items(editor->Items());
      PressKey(editor, Qt::Key_Escape);
      return values;
    };
    ASSERT_TRUE(Contains(dropDown(), QStringLiteral("values of name"))) << RowModeName(mode);

    // The condition is set before the field changes, so the rebuilt column already carries "D2"
    // when the editor reloads.
    name->STFilter()->SetExpressionText(QStringLiteral("D2"));
    name->SetFieldName(QStringLiteral("dept"));
    QApplication::processEvents();
    ASSERT_TRUE(editor->Visible()) << RowModeName(mode);
    EXPECT_EQ(editor->Text(), QStringLiteral("D2")) << RowModeName(mode) << ": the column's own condition";
    // A selection of 2 covers all of "D2", so the reloaded text is entirely selected.
    EXPECT_EQ(editor->SelLength(), 2) << RowModeName(mode);
    const std::vector<String> values = dropDown();
    EXPECT_TRUE(Contains(values, QStringLiteral("values of dept"))) << RowModeName(mode) << ": filled again";
    EXPECT_FALSE(Contains(values, QStringLiteral("values of name"))) << RowModeName(mode);
  }
}

}  // namespace
