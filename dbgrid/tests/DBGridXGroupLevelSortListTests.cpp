// The sort entries of a filter list order what the list was dropped from: a grouping level's
// box list orders that level's groups and leaves the column's sort marker alone; a title's
// list marks the column. In a grid of group rows and in one that shows a memory table's rows
// until it is grouped.
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include "grid/PopupListboxX.h"

namespace {

using dbgridtest::PressKey;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

const String SortDescending = QStringLiteral("(降序排列)");

// The key of the first group in the group tree's order.
std::string FirstGroupKey(TRowModeGrid& G) {
  auto* first = static_cast<TGroupDataTreeNodeX*>(G.Grid->DataGrouping()->Tree()->GetFirst());
  return first ? VarToStr(first->KeyValue).toStdString() : std::string();
}

// A click on the list's entry Index.
void ClickEntry(TPopupListboxX* List, Integer Index) {
  const TRect entry = List->ItemRect(Index);
  const TPoint at(entry.Left + 3, entry.Top + 2);
  List->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
  List->Perform(WM_LBUTTONUP, 0, PointToLParam(at));
}

TEST(GroupLevelSortList, TheDescendingEntryOrdersTheLevelFromItsBoxAndMarksTheColumnFromItsTitle) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows}) {
    SCOPED_TRACE(RowModeName(mode));
    TRowModeGrid g(mode);
    g.GroupByDepartment();
    TColumnX* dept = g.Grid->Columns()->Items(2);
    dept->Title()->SetTitleButton(true);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
    Integer sortMarkings = 0;
    g.Grid->OnSortMarkingChanged = [&](TObject*) { ++sortMarkings; };
    g.Grid->DataGrouping()->SetGroupPanelVisible(true);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->STFilter()->SetLocation(stflInTitleFilterX);
    QApplication::processEvents();
    TGridDataGroupLevelX* level = g.Grid->DataGrouping()->ActiveLevels(0);
    ASSERT_EQ(level->SortOrder(), soAscX);
    ASSERT_EQ(FirstGroupKey(g), "D0");

    // The box's filter button stands at its far end.
    const TRect box = g.Grid->LayoutGroupPanelBoxes().at(0);
    g.Click(TPoint(box.Right - 5, (box.Top + box.Bottom) / 2));
    ASSERT_TRUE(g.Grid->FilterListDropped());
    EXPECT_EQ(g.Grid->FilterDropDownColumn(), dept);
    EXPECT_EQ(g.Grid->FilterDropDownLevel(), level);
    ASSERT_EQ(g.Grid->FilterList()->Items()->Strings(0), SortDescending);
    sortMarkings = 0;
    PressKey(g.Grid, Qt::Key_Down);
    PressKey(g.Grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(g.Grid->FilterListDropped());
    EXPECT_EQ(g.Grid->FilterDropDownLevel(), nullptr) << "forgotten once the list closes";
    EXPECT_EQ(level->SortOrder(), soDescX);
    EXPECT_EQ(FirstGroupKey(g), "D2") << "the groups follow the level's order";
    EXPECT_EQ(dept->Title()->SortMarker(), smNoneX) << "the column is not marked";
    EXPECT_EQ(sortMarkings, 0);

    // The column's title button drops the column's own list.
    const TRect title = g.Grid->CellRect(g.Grid->ColumnToGridCol(dept->Index()), 0);
    g.Click(TPoint(title.Right - 4, (title.Top + title.Bottom) / 2));
    ASSERT_TRUE(g.Grid->FilterListDropped());
    EXPECT_EQ(g.Grid->FilterDropDownColumn(), dept);
    EXPECT_EQ(g.Grid->FilterDropDownLevel(), nullptr);
    ASSERT_EQ(g.Grid->FilterList()->Items()->Strings(0), SortDescending);
    ClickEntry(g.Grid->FilterList(), 0);
    QApplication::processEvents();
    EXPECT_FALSE(g.Grid->FilterListDropped());
    EXPECT_EQ(dept->Title()->SortMarker(), smUpX);
    EXPECT_GT(sortMarkings, 0);
  }
}

}  // namespace
