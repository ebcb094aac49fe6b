// Records of a memory-table query shown as a tree: the indent per node level and the button
// that expands and collapses a node.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "DBGridXTestSupport.h"
#include "RedSquares.h"
#include "RowModeGrid.h"
#include "TreeGridForm.h"
#include "dbgrid/DBGridXGrouping.h"
#include "platform/ui/StdCtrls.h"

namespace {

class TreeView : public ::testing::Test, public dbgridtest::TTreeGridForm {
protected:
  // The first visible column's cell of the record at RecordIndex (the window starts at the first record).
  TRect CellOf(Integer RecordIndex) {
    return Grid->CellRect(Grid->ColumnToGridCol(0), Grid->HeaderRowCount() + RecordIndex);
  }
};

TEST_F(TreeView, RecordsAreIndented18PixelsPerLevel) {
  ASSERT_TRUE(Grid->TreeViewShown());
  const std::vector<Integer> expected = {18, 36, 36, 54, 18};
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(Grid->TreeNodeIndentOf(i), expected[size_t(i)]) << i;
  Query.SetRecNo(4);
  EXPECT_EQ(Grid->TreeNodeIndent(), 54);

  Grid->Handle()->grab();  // paints the tree lines
  Query.TreeView = false;
  EXPECT_EQ(Grid->TreeNodeIndent(), 0);
  EXPECT_FALSE(Grid->HandleTreeButtonClick(CellOf(0).Left + 5, CellOf(0).Top + 5, true));
}

TEST_F(TreeView, TheButtonTogglesTheNodeAndTheRestOfTheIndentRefreshes) {
  Query.First();
  const TRect a2 = CellOf(2);
  const Integer y = (a2.Top + a2.Bottom) / 2;
  const Integer button = a2.Left + 36 - 9;

  EXPECT_TRUE(Grid->HandleTreeButtonClick(button, y, true));
  EXPECT_FALSE(Query.RecordNodeInfo(2).Expanded) << "a check changes nothing";

  EXPECT_TRUE(Grid->HandleTreeButtonClick(button, y, false));
  EXPECT_TRUE(Query.RecordNodeInfo(2).Expanded);
  EXPECT_EQ(Query.RecNo(), 3) << "the data set moves to the record the node answers";
  EXPECT_TRUE(Grid->HandleTreeButtonClick(button, y, false));
  EXPECT_FALSE(Query.RecordNodeInfo(2).Expanded);

  const Integer refreshes = Query.TreeRefreshes;
  EXPECT_TRUE(Grid->HandleTreeButtonClick(a2.Left + 4, y, false));
  EXPECT_FALSE(Query.RecordNodeInfo(2).Expanded) << "the indent left of the button only refreshes";
  EXPECT_EQ(Query.TreeRefreshes, refreshes + 1);

  EXPECT_FALSE(Grid->HandleTreeButtonClick(a2.Left + 40, y, false)) << "past the indent";
}

TEST_F(TreeView, AClickOnTheButtonTogglesTheNode) {
  const TRect a = CellOf(0);
  const TPoint button(a.Left + 9, (a.Top + a.Bottom) / 2);
  ASSERT_FALSE(Query.RecordNodeInfo(0).Expanded);
  Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(button));
  Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(button));
  EXPECT_TRUE(Query.RecordNodeInfo(0).Expanded);
  Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(button));
  Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(button));
  EXPECT_FALSE(Query.RecordNodeInfo(0).Expanded);
}

TEST_F(TreeView, ARightToLeftGridShowsTheMirrorOfTheIndentAndTakesClicksOnTheMirroredButton) {
  // Records A1 (a leaf with a sibling below) and A2 (a collapsed last child): every indent
  // pixel of the right-to-left grid is the left-to-right one reflected within the cell.
  Query.First();
  const auto indentPixels = [&](Integer RecordIndex) {
    const TRect client = Grid->ClientRectInWindow();
    const QImage image = Grid->Handle()->grab().toImage().copy(client.Left, client.Top, client.Width(), client.Height());
    const TRect r = CellOf(RecordIndex);
    const bool mirrored = Grid->UseRightToLeftAlignment();
    std::vector<QRgb> pixels;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer i = 0; i < Grid->TreeNodeIndentOf(RecordIndex); ++i)
        pixels.push_back(image.pixel(mirrored ? r.Right - 1 - i : r.Left + i, y));
    return pixels;
  };
  const auto ltr1 = indentPixels(1), ltr2 = indentPixels(2);
  Grid->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(Grid->UseRightToLeftAlignment());
  EXPECT_EQ(indentPixels(1), ltr1);
  EXPECT_EQ(indentPixels(2), ltr2);

  const TRect a2 = CellOf(2);
  const Integer y = (a2.Top + a2.Bottom) / 2;
  EXPECT_FALSE(Grid->HandleTreeButtonClick(a2.Left + 4, y, true)) << "the indent lies at the cell's right";
  EXPECT_TRUE(Grid->HandleTreeButtonClick(a2.Right - 1 - 27, y, false));
  EXPECT_TRUE(Query.RecordNodeInfo(2).Expanded);
  const Integer refreshes = Query.TreeRefreshes;
  EXPECT_TRUE(Grid->HandleTreeButtonClick(a2.Right - 5, y, false));
  EXPECT_TRUE(Query.RecordNodeInfo(2).Expanded) << "the outer level only refreshes";
  EXPECT_EQ(Query.TreeRefreshes, refreshes + 1);
}

// The tree opens the first visible column in plain rows and in a row panel's first column
// alike: its lines are painted there, its button toggles the node, and the text, painted or
// edited, starts past the indent. Record 3 has the child 4 and the top-level sibling 5.
TEST(TreeViewRows, TheIndentHoldsTheLinesAndTheButtonInARowPanelToo) {
  using dbgridtest::PixelAt;
  const TColor shadow = dbgridtest::Rgb(clBtnShadow), text = dbgridtest::Rgb(clWindowText);
  for (const bool rowPanel : {false, true}) {
    const char* what = rowPanel ? "row panel" : "plain rows";
    dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
    if (rowPanel) g.Grid->RowPanel()->SetActive(true);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
    g.NameColumn()->SetIndex(0);
    g.NameColumn()->SetWidth(160);
    g.GoTo(5);
    const auto painted = g.Painted();
    const QImage image = dbgridtest::GrabClient(g.Grid);
    const Integer parentRow = g.RowShowing(3), childRow = g.RowShowing(4);
    ASSERT_GE(parentRow, 0) << what;
    ASSERT_GE(childRow, 0) << what;
    // Where the first column's own rectangle starts on a grid row.
    const auto columnLeft = [&](Integer Row) {
      const Integer gridCol = g.Grid->ColumnToGridCol(0);
      return rowPanel ? g.Grid->PanelColumnRect(gridCol, Row, 0).Left : g.Grid->CellRect(gridCol, Row).Left;
    };
    const TRect parent = painted.at(parentRow).Cell, child = painted.at(childRow).Cell;
    EXPECT_EQ(parent.Left - columnLeft(parentRow), 18) << what << ": one level";
    EXPECT_EQ(child.Left - columnLeft(childRow), 36) << what << ": two levels";

    // The parent's collapsed box in its level's band; the child's band of the first level
    // carries the line on to the sibling, its own band the line from above.
    const Integer cx = columnLeft(parentRow) + 9, cy = (parent.Top + parent.Bottom) / 2;
    EXPECT_EQ(PixelAt(image, cx - 4, cy), shadow) << what;
    EXPECT_EQ(PixelAt(image, cx + 4, cy), shadow) << what;
    EXPECT_EQ(PixelAt(image, cx, cy - 4), shadow) << what;
    EXPECT_EQ(PixelAt(image, cx, cy + 4), shadow) << what;
    EXPECT_EQ(PixelAt(image, cx, cy - 2), text) << what << ": plus";
    const auto dotsIn = [&](Integer X, Integer Top, Integer Bottom) {
      Integer dots = 0;
      for (Integer y = Top; y < Bottom; ++y) dots += PixelAt(image, X, y) == shadow ? 1 : 0;
      return dots;
    };
    const Integer childLeft = columnLeft(childRow), childMiddle = (child.Top + child.Bottom) / 2;
    EXPECT_GE(dotsIn(childLeft + 9, child.Top, child.Bottom), 3) << what << ": the first level's line";
    EXPECT_GE(dotsIn(childLeft + 18 + 9, child.Top, childMiddle), 2) << what << ": the child's own connector";

    // The button toggles the node; the indent before it only refreshes the view.
    const Integer parentIndex = 2, childIndex = 3;
    g.Click({cx, cy});
    EXPECT_TRUE(g.MemQuery.RecordNodeInfo(parentIndex).Expanded) << what;
    g.Click({cx, cy});
    EXPECT_FALSE(g.MemQuery.RecordNodeInfo(parentIndex).Expanded) << what;
    const Integer refreshes = g.MemQuery.TreeRefreshes;
    g.Click({childLeft + 4, childMiddle});
    EXPECT_EQ(g.MemQuery.TreeRefreshes, refreshes + 1) << what;
    EXPECT_FALSE(g.MemQuery.RecordNodeInfo(childIndex).Expanded) << what;
    g.Click({child.Left + 10, childMiddle});
    EXPECT_EQ(g.MemQuery.TreeRefreshes, refreshes + 1) << what << ": the text is no part of the indent";
    EXPECT_EQ(g.CurrentId(), 4) << what;

    // The editor's text starts where the painted text does, past the child's two levels.
    g.Grid->SetFocus();
    dbgridtest::PressKey(g.Grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(g.Grid->EditorMode()) << what;
    auto* editor = static_cast<TDBGridInplaceEdit*>(g.Grid->InplaceEditor());
    TRect textRoom;
    editor->TextRect(textRoom);
    const Integer editedLeft = editor->Left() + textRoom.Left;
    EXPECT_GT(editedLeft, childLeft + 36) << what;
    EXPECT_LE(editedLeft - child.Left, 3) << what;

    // A right-to-left grid shows the indent at the column's right edge and takes its button there.
    g.Grid->SetEditorMode(false);
    g.Grid->SetBiDiMode(bdRightToLeft);
    const QImage mirrored = dbgridtest::GrabClient(g.Grid);
    const TRect mirroredCell = g.Grid->CellRect(g.Grid->ColumnToGridCol(0), parentRow);
    const Integer mx = mirroredCell.Right - 1 - 9;
    EXPECT_EQ(PixelAt(mirrored, mx - 4, cy), shadow) << what;
    EXPECT_EQ(PixelAt(mirrored, mx + 4, cy), shadow) << what;
    g.Click({mx, cy});
    EXPECT_TRUE(g.MemQuery.RecordNodeInfo(parentIndex).Expanded) << what << ": right to left";
  }
}

// The button's band ends on the pixel its painting does, in plain rows and a row panel, read
// either way, with the columns scrolled sideways by a few pixels too: a click on the band's last
// pixel toggles the node, one on the pixel past it not.
TEST(TreeViewRows, TheButtonTakesTheLastPixelOfItsBandButNoMoreEitherWayScrolledOrNot) {
  for (const bool rowPanel : {false, true})
    for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft})
      for (const Integer scrolled : {0, 5}) {
        const std::string what = std::string(rowPanel ? "row panel" : "plain rows") +
                                 (direction == bdRightToLeft ? ", right to left" : ", left to right") +
                                 ", scrolled by " + std::to_string(scrolled);
        dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
        if (rowPanel) g.Grid->RowPanel()->SetActive(true);
        g.NameColumn()->SetIndex(0);
        g.NameColumn()->SetWidth(160);
        // A wide last column leaves the columns room to scroll.
        g.Grid->Columns()->Items(2)->SetWidth(400);
        g.Grid->SetBiDiMode(direction);
        g.GoTo(5);
        ASSERT_TRUE(dbgridtest::ScrollColumnsSideways(g.Grid, scrolled)) << what;
        // Record 3 stands on the first level: its whole indent is its button's band, painted
        // before the name's text.
        const Integer parentRow = g.RowShowing(3), parentIndex = 2;
        ASSERT_GE(parentRow, 0) << what;
        const TRect text = g.Painted().at(parentRow).Cell;
        const Integer y = (text.Top + text.Bottom) / 2;
        ASSERT_EQ(g.Grid->TreeNodeIndentOf(parentIndex), 18) << what;
        // The grid paints in its own left-to-right coordinates, which a right-to-left grid mirrors.
        const auto pixel = [&](Integer PaintedX) {
          return g.Grid->UseRightToLeftAlignment() ? g.Grid->ClientWidth() - 1 - PaintedX : PaintedX;
        };
        g.Click({pixel(text.Left), y});
        EXPECT_FALSE(g.MemQuery.RecordNodeInfo(parentIndex).Expanded) << what << ": past the band";
        ASSERT_TRUE(dbgridtest::ScrollColumnsSideways(g.Grid, scrolled)) << what;
        g.Click({pixel(text.Left - 1), y});
        EXPECT_TRUE(g.MemQuery.RecordNodeInfo(parentIndex).Expanded) << what << ": the band's last pixel";
      }
}

// A record dragged by its indicator lands at the tree level the pointer stands at, counted in
// whole indents from where the first column's cell is painted, also where the columns are scrolled
// sideways so that the cell starts under the indicator, in either reading order. Dropped below
// a second-level record (whose parent is on the first level), one indent past the cell's start
// lands on the first level, two indents on the second.
TEST(TreeViewRows, ADraggedRecordLandsAtTheLevelOfTheIndentUnderThePointer) {
  for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft})
    for (const Integer scrolled : {0, 5})
      for (const Integer level : {1, 2}) {
        const std::string what = QStringLiteral("%1, scrolled by %2, level %3")
                                     .arg(direction == bdRightToLeft ? "right to left" : "left to right")
                                     .arg(scrolled)
                                     .arg(level)
                                     .toStdString();
        dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
        g.NameColumn()->SetIndex(0);
        g.NameColumn()->SetWidth(160);
        // A wide last column leaves the columns room to scroll.
        g.Grid->Columns()->Items(2)->SetWidth(400);
        g.Grid->SetBiDiMode(direction);
        g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
        std::vector<Integer> droppedLevels;
        g.Grid->OnMoveRecords = [&](TObject*, TBMListX*, Integer, Integer TreeLevel, bool CheckOnly) {
          if (!CheckOnly) droppedLevels.push_back(TreeLevel);
          return true;
        };
        g.GoTo(5);
        g.Grid->ScrollByPixels(scrolled - g.Grid->LeftColOffset(), 0);
        QApplication::processEvents();
        ASSERT_EQ(g.Grid->LeftColOffset(), scrolled) << what;
        // Record 6 is the second-level child of record 5.
        const Integer sourceRow = g.RowShowing(3), targetRow = g.RowShowing(6), targetIndex = 5;
        ASSERT_GE(sourceRow, 0) << what;
        ASSERT_GE(targetRow, 0) << what;
        // The grid paints in its own left-to-right coordinates, which a right-to-left grid mirrors;
        // the name's text starts past the record's indent.
        const TRect text = g.Painted().at(targetRow).Cell;
        const Integer cellStart = text.Left - g.Grid->TreeNodeIndentOf(targetIndex);
        const Integer layoutX = cellStart + 18 * level + 2;
        const TPoint to(g.Grid->UseRightToLeftAlignment() ? g.Grid->ClientWidth() - 1 - layoutX : layoutX,
                        (text.Top + text.Bottom) / 2);
        QWidget* w = g.Grid->Handle();
        const TRect client = g.Grid->ClientRectInWindow();
        const auto send = [&](QEvent::Type Type, TPoint P, Qt::MouseButtons Buttons) {
          const QPointF at(client.Left + P.X, client.Top + P.Y);
          QMouseEvent e(Type, at, w->mapToGlobal(at), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        Buttons, Qt::NoModifier);
          QApplication::sendEvent(w, &e);
        };
        const QImage before = dbgridtest::GrabClient(g.Grid);
        send(QEvent::MouseButtonPress, g.IndicatorOf(sourceRow), Qt::LeftButton);
        ASSERT_TRUE(g.Grid->RecordDragging()) << what;
        send(QEvent::MouseMove, to, Qt::LeftButton);
        EXPECT_EQ(g.Grid->RecordDragTargetRow(), targetRow) << what;
        EXPECT_EQ(g.Grid->RecordDragTargetLevel(), level) << what;
        // The line under the target row shows from the level's indent on, and goes when the
        // pointer leaves for another row.
        const Integer lineY = g.Grid->CellRect(0, targetRow).Bottom;
        const auto lineDots = [&](const QImage& Image) {
          Integer dots = 0;
          for (Integer x = 0; x < Image.width(); ++x) dots += Image.pixel(x, lineY) != before.pixel(x, lineY) ? 1 : 0;
          return dots;
        };
        EXPECT_GT(lineDots(dbgridtest::GrabClient(g.Grid)), 50) << what;
        send(QEvent::MouseMove, g.IndicatorOf(sourceRow), Qt::LeftButton);
        EXPECT_EQ(lineDots(dbgridtest::GrabClient(g.Grid)), 0) << what << ": the line left no trace";
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        EXPECT_EQ(droppedLevels, std::vector<Integer>{level}) << what;
      }
}

// Grouped records reach down to the line under their row, which their group indent draws;
// shown as a tree, the tree's row line stands on the record's last line, above that one.
TEST(TreeViewRows, GroupedTreeRowLinesStandOnTheRecordsLastLine) {
  using dbgridtest::PixelAt;
  using dbgridtest::Rgb;
  for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft}) {
    const char* what = direction == bdRightToLeft ? "right to left" : "left to right";
    dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
    TGridDataGroupLevelX* level = g.Grid->DataGrouping()->GroupLevels()->Add();
    level->SetColumn(g.Grid->Columns()->Items(2));
    g.Grid->DataGrouping()->SetActive(true);
    level->ExpandAll();
    g.Grid->SetBiDiMode(direction);
    QApplication::processEvents();
    ASSERT_TRUE(g.Grid->TreeViewShown()) << what;
    const std::map<Integer, dbgridtest::TRowModeGrid::TPaintedRow> painted = g.Painted();
    ASSERT_FALSE(painted.empty()) << what;
    const QImage image = dbgridtest::GrabClient(g.Grid);
    const TColor line = Rgb(g.Grid->LineColors()->BrightLineColor()), color = Rgb(g.Grid->Color());
    for (const auto& [row, name] : painted) {
      const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(0), row);
      if (cell.Bottom >= image.height()) continue;
      // Left of the first level's dotted connector.
      const Integer offset = g.Grid->GroupIndentWidth() + 3;
      const Integer x = g.Grid->UseRightToLeftAlignment() ? cell.Right - 1 - offset : cell.Left + offset;
      EXPECT_EQ(PixelAt(image, x, cell.Bottom - 2), color) << what << ", row " << row;
      EXPECT_EQ(PixelAt(image, x, cell.Bottom - 1), line) << what << ", row " << row;
    }
  }
}

// A and B agree over R; else how many pixels differ, and where the first lies in Cell.
::testing::AssertionResult SamePixelsIn(const QImage& A, const QImage& B, const TRect& R, const TRect& Cell) {
  Integer differing = 0, firstX = -1, firstY = -1;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (A.pixel(x, y) != B.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << firstX - Cell.Left << ", "
                                       << firstY - Cell.Top << " in the cell";
}

// A click at client point P of Grid, through the window that lies there: the open editor's
// where it covers the point, else the grid's.
void ClickWhereShown(TCustomDBGridX* Grid, TPoint P) {
  const TRect client = Grid->ClientRectInWindow();
  const QPoint at(client.Left + P.X, client.Top + P.Y);
  QWidget* target = Grid->Handle()->childAt(at);
  if (!target) target = Grid->Handle();
  dbgridtest::ClickWindow(target, target->mapFrom(Grid->Handle(), at));
  QApplication::processEvents();
}

// While the editor is open in the first visible column, the edited record's indent shows its
// tree lines and button pixel for pixel as the cell shows them with the editor closed, mirrored
// in a right-to-left grid; a column whose reading order differs from the grid's keeps its
// buttons and image clear of the indent. Beside the detail panel's expand buttons the editor
// starts past the indent and the button, which the grid keeps showing. Either way a press on
// the tree button opens or closes the record's node while the editor stays open, and so does
// the second press of a double click on the editor's own button. A row panel's first column
// holds the indent, the button and the editor alike. Columns scrolled sideways by pixels move
// the indent partly out of view in the editor as in the cell; a column too narrow for the
// indent and the expand button leaves both to the grid, in a row panel and past the group
// indent of grouped records too; the indent shows the grid's colour whatever the column's. Past
// the group indent the editor's tree starts where the cell's does, also over the last row in view,
// whose next row the client's bottom cuts short.
TEST(TreeViewRows, TheEditorShowsTheEditedRecordsTreeAsTheCellDoesAndItsButtonTogglesTheNode) {
  struct Case {
    TBiDiMode grid;
    bool detailPanel;
    // The column reads the other way and has an edit button and an image.
    bool otherOrder;
    bool rowPanel;
    Integer scrolled = 0;
    bool narrow = false;
    bool colored = false;
    bool grouped = false;
  };
  const std::initializer_list<Case> cases{
      {bdLeftToRight, false, false, false}, {bdRightToLeft, false, false, false}, {bdLeftToRight, true, false, false},
      {bdRightToLeft, true, false, false},  {bdRightToLeft, false, true, false},  {bdLeftToRight, false, true, false},
      {bdLeftToRight, false, false, true},  {bdRightToLeft, false, false, true},  {bdLeftToRight, true, false, true},
      {bdRightToLeft, true, false, true},   {bdLeftToRight, false, false, false, 5},
      {bdRightToLeft, false, false, false, 5}, {bdLeftToRight, true, false, false, 0, true},
      {bdRightToLeft, true, false, false, 0, true}, {bdLeftToRight, false, false, false, 0, false, true},
      {bdLeftToRight, false, false, true, 5},       {bdRightToLeft, false, false, true, 5},
      {bdLeftToRight, true, false, true, 0, true},  {bdRightToLeft, true, false, true, 0, true},
      {bdLeftToRight, true, false, false, 0, true, false, true},
      {bdRightToLeft, true, false, false, 0, true, false, true},
      {bdLeftToRight, false, false, false, 0, false, false, true},
      {bdRightToLeft, false, false, false, 0, false, false, true},
      {bdLeftToRight, false, false, true, 0, false, false, true},
      {bdRightToLeft, false, false, true, 0, false, false, true},
      {bdLeftToRight, true, false, true, 0, false, false, true},
      {bdRightToLeft, true, false, true, 0, false, false, true},
      {bdLeftToRight, false, false, false, 5, false, false, true},
      {bdRightToLeft, false, false, false, 5, false, false, true},
      {bdLeftToRight, false, false, true, 5, false, false, true},
      {bdRightToLeft, true, false, false, 5, false, false, true}};
  for (const Case& c : cases) {
    for (const Integer id : {4, 3}) {
      const std::string what = std::string(c.grid == bdRightToLeft ? "right to left" : "left to right") +
                               (c.detailPanel ? ", detail panel" : "") + (c.otherOrder ? ", other order" : "") +
                               (c.rowPanel ? ", row panel" : "") + (c.scrolled ? ", scrolled" : "") +
                               (c.narrow ? ", narrow" : "") + (c.colored ? ", coloured" : "") + (c.grouped ? ", grouped" : "") + ", record " +
                               std::to_string(id);
      dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
      g.Grid->RowPanel()->SetActive(c.rowPanel);
      TImageList images(nullptr);
      dbgridtest::FillRedSquares(images);
      g.NameColumn()->SetIndex(0);
      // Narrower than the indent and the expand button of either record.
      g.NameColumn()->SetWidth(c.narrow ? 30 : 160);
      // A wide last column leaves the columns room to scroll.
      if (c.scrolled) g.Grid->Columns()->Items(2)->SetWidth(400);
      if (c.colored) g.NameColumn()->SetColor(clYellow);
      if (c.otherOrder) {
        TColumnX* name = g.NameColumn();
        name->SetBiDiMode(c.grid == bdRightToLeft ? bdLeftToRight : bdRightToLeft);
        name->SetButtonStyle(cbsEllipsis);
        name->SetImageList(&images);
        name->SetShowImageAndText(true);
        name->SetNotInKeyListIndex(1);
      }
      g.Grid->RowDetailPanel()->SetActive(c.detailPanel);
      if (c.grouped) g.GroupByDepartment();
      g.Grid->SetBiDiMode(c.grid);
      g.GoTo(id);
      g.Grid->SetFocus();
      g.Grid->SetCol(g.Grid->ColumnToGridCol(0));
      ASSERT_TRUE(dbgridtest::ScrollColumnsSideways(g.Grid, c.scrolled)) << what;
      dbgridtest::PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      TDBGridInplaceEdit* editor = g.Grid->DBInplaceEditor();
      // A narrow column leaves the editor no room past the indent and the button: it stays hidden.
      ASSERT_TRUE(editor && editor->Visible() != c.narrow) << what;
      ASSERT_TRUE(g.Grid->EditorMode()) << what;
      if (c.otherOrder) {
        ASSERT_NE(editor->Column()->RightToLeftLayout(), g.Grid->UseRightToLeftAlignment()) << what;
        ASSERT_TRUE(editor->ButtonControl(0)->Visible()) << what;
        ASSERT_EQ(editor->ImageIndex(), 1) << what;
      }
      const Integer indent = g.Grid->TreeNodeIndent();
      ASSERT_EQ(indent, id == 3 ? 18 : 36) << what;
      // The indent, and the expand button past it, at the side the grid's columns start at.
      const bool mirrored = g.Grid->UseRightToLeftAlignment();
      // The first column's own place: its cell as painted, partly out of view when scrolled, or
      // its rectangle in the row panel; the tree starts past a grouped record's group indent.
      const Integer gridCol = g.Grid->ColumnToGridCol(0);
      TRect cell = c.rowPanel ? g.Grid->PanelColumnRect(gridCol, g.Grid->Row(), 0)
                              : g.Grid->PaintedCellRect(gridCol, g.Grid->Row());
      if (c.grouped) {
        ASSERT_TRUE(g.Grid->DataGrouping()->IsGroupingWorking()) << what;
        // A row panel's column rectangle stands past the group indent already.
        if (!c.rowPanel)
          (mirrored ? cell.Right : cell.Left) += mirrored ? -g.Grid->GroupIndentWidth() : g.Grid->GroupIndentWidth();
        // Record 4 stands in the last whole row, above one the client cuts short.
        if (id == 4 && !c.rowPanel) {
          const Integer nextRow = g.Grid->Row() + 1;
          ASSERT_LT(g.Grid->CellRect(gridCol, nextRow).Height(), g.Grid->RowHeights(nextRow)) << what;
        }
      }
      const Integer band = indent + (c.detailPanel ? TCustomDBGridX::DetailButtonWidth : 0);
      const TRect shown = mirrored ? TRect(cell.Right - band, cell.Top, cell.Right, cell.Bottom)
                                   : TRect(cell.Left, cell.Top, cell.Left + band, cell.Bottom);
      const TRect e = editor->Visible() ? editor->BoundsRect() : TRect();
      // The text starts past the indent and the expand button, where the cell paints it.
      TRect textRoom;
      editor->TextRect(textRoom);
      const Integer textGap = mirrored ? shown.Left - (e.Left + textRoom.Right) : e.Left + textRoom.Left - shown.Right;
      if (!c.otherOrder && !c.narrow) {
        EXPECT_GE(textGap, 0) << what;
        EXPECT_LE(textGap, 3) << what;
      }
      // Compared where the editor covers the indent, or where it leaves the indent and the button.
      TRect under;
      if (c.detailPanel) {
        EXPECT_FALSE(IntersectRect(under, shown, e)) << what << ": the editor starts past the button";
        IntersectRect(under, shown, cell);
      } else {
        ASSERT_TRUE(IntersectRect(under, shown, e)) << what << ": the editor covers the indent";
      }
      const QImage open = dbgridtest::GrabClient(g.Grid);
      g.Grid->SetEditorMode(false);
      QApplication::processEvents();
      ASSERT_FALSE(editor->Visible()) << what;
      const QImage closedFocused = dbgridtest::GrabClient(g.Grid);
      // A cell the editor covers is compared unfocused, where its colours are the editor's; the
      // focus stays with the grid where the grid shows the indent itself.
      TEdit elsewhere(g.Form);
      elsewhere.SetParent(g.Form);
      elsewhere.SetFocus();
      const QImage closed = c.detailPanel ? closedFocused : dbgridtest::GrabClient(g.Grid);
      g.Grid->SetFocus();
      EXPECT_TRUE(SamePixelsIn(open, closed, under, cell)) << what;
      // The content starts right past the indent, where the tree leaves nothing of its own.
      if (!c.detailPanel && !c.narrow && !c.otherOrder) {
        const Integer x = mirrored ? shown.Left - 1 : shown.Right;
        EXPECT_TRUE(SamePixelsIn(open, closed, TRect(x, e.Top, x + 1, e.Bottom), cell)) << what << ": past the indent";
      }
      // A next record that stands deeper closes its indent with a line reaching up over the edited
      // record's last two pixel rows, past the edited record's indent: over the text in the editor.
      const Integer nextIndent =
          g.Grid->TreeNodeIndentOf(g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(g.Grid->Row()) + 1));
      if (!c.detailPanel && !c.narrow && !c.otherOrder && nextIndent > indent) {
        const Integer x = mirrored ? cell.Right - nextIndent : cell.Left + nextIndent - 1;
        ASSERT_EQ(closed.pixel(x, e.Bottom - 1) & 0xFFFFFF, 0xC0C0C0u) << what;
        for (Integer y = e.Bottom - 2; y < e.Bottom; ++y)
          EXPECT_EQ(open.pixel(x, y), closed.pixel(x, y)) << what << ": the next record's line, " << e.Bottom - y;
      }
      if (id != 3) continue;

      g.Grid->SetEditorMode(true);
      QApplication::processEvents();
      ASSERT_TRUE(editor->Visible() != c.narrow) << what;
      // Text typed before the press stays in the editor as the node opens or closes.
      if (!c.narrow) {
        dbgridtest::PressKey(editor, Qt::Key_End);
        dbgridtest::PressKey(editor, Qt::Key_X, QStringLiteral("X"));
      }
      const String typed = editor->Text();
      const bool expanded = g.MemQuery.RecordNodeInfo(2).Expanded;
      const Integer y = c.narrow ? (cell.Top + cell.Bottom) / 2 : (e.Top + e.Bottom) / 2;
      ClickWhereShown(g.Grid, TPoint(mirrored ? cell.Right - 1 - 9 : cell.Left + 9, y));
      EXPECT_NE(g.MemQuery.RecordNodeInfo(2).Expanded, expanded) << what << ": the button toggles the node";
      EXPECT_EQ(editor->Text(), typed) << what << ": the typed text stays";
      EXPECT_TRUE(g.Grid->EditorMode() && editor->Visible() != c.narrow) << what;
      EXPECT_EQ(g.CurrentId(), 3) << what;
      EXPECT_EQ(g.Grid->LeftColOffset(), c.scrolled) << what;
      if (c.narrow) continue;
      TRect text;
      editor->TextRect(text);
      ClickWhereShown(g.Grid, TPoint(editor->Left() + (text.Left + text.Right) / 2, y));
      EXPECT_NE(g.MemQuery.RecordNodeInfo(2).Expanded, expanded) << what << ": a press on the text leaves the node";
      if (c.detailPanel) continue;

      // Each press of a double click on the button in the editor's window toggles the node; the
      // second press comes as the window system reports it, a double click.
      QWidget* window = editor->Handle();
      const TRect client = editor->ClientRectInWindow();
      const Integer buttonX = (mirrored ? cell.Right - 1 - 9 : cell.Left + 9) - editor->Left();
      const QPointF at(client.Left + buttonX, client.Top + editor->ClientHeight() / 2);
      const auto send = [&](QEvent::Type Type) {
        const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(Type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        QApplication::processEvents();
      };
      send(QEvent::MouseButtonPress);
      send(QEvent::MouseButtonRelease);
      EXPECT_EQ(g.MemQuery.RecordNodeInfo(2).Expanded, expanded) << what << ": the first press";
      send(QEvent::MouseButtonDblClick);
      send(QEvent::MouseButtonRelease);
      EXPECT_NE(g.MemQuery.RecordNodeInfo(2).Expanded, expanded) << what << ": the second press";
      EXPECT_TRUE(g.Grid->EditorMode() && editor->Visible()) << what;
    }
  }
}

// The grid's client with the editor open, then with it closed and the focus elsewhere, where the
// edited cell shows the colours the editor had.
std::pair<QImage, QImage> GrabEditorOpenThenClosed(dbgridtest::TRowModeGrid& G) {
  const QImage open = dbgridtest::GrabClient(G.Grid);
  G.Grid->SetEditorMode(false);
  TEdit elsewhere(G.Form);
  elsewhere.SetParent(G.Form);
  elsewhere.SetFocus();
  QApplication::processEvents();
  return {open, dbgridtest::GrabClient(G.Grid)};
}

// An edited row the client cuts short, at its bottom or scrolled by pixels under the titles,
// shows the part of its tree the editor covers where the cell has it: the tree is laid out on
// the whole row, not on the part in view.
TEST(TreeViewRows, TheEditorShowsACutRowsTreeWhereTheCellHasIt) {
  enum TLayout { Plain, Grouped, RowPanel };
  for (const TLayout layout : {Plain, Grouped, RowPanel})
    for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft})
      for (const bool underTitles : {false, true})
        for (const Integer id : {3, 4}) {
          const std::string what = std::string(layout == Plain ? "plain" : layout == Grouped ? "grouped" : "row panel") +
                                   (direction == bdRightToLeft ? ", right to left" : ", left to right") +
                                   (underTitles ? ", under the titles" : ", at the bottom") + ", record " +
                                   std::to_string(id);
          dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
          g.Grid->RowPanel()->SetActive(layout == RowPanel);
          g.NameColumn()->SetIndex(0);
          g.NameColumn()->SetWidth(160);
          if (layout == Grouped) g.GroupByDepartment();
          g.Grid->SetBiDiMode(direction);
          g.Grid->VertScrollBar()->SetSmoothStep(underTitles);
          g.GoTo(id);
          g.Grid->SetFocus();
          const Integer gridCol = g.Grid->ColumnToGridCol(0);
          g.Grid->SetCol(gridCol);
          QApplication::processEvents();
          if (underTitles) {
            g.Grid->SetTopRow(g.Grid->Row());
            QApplication::processEvents();
            g.Grid->ScrollByPixels(0, 7);
          } else {
            // The client ends half way down the row.
            const TRect row = g.Grid->PaintedCellRect(gridCol, g.Grid->Row());
            g.Grid->SetHeight(g.Grid->Height() - g.Grid->ClientHeight() + row.Top + row.Height() / 2);
          }
          QApplication::processEvents();
          const TRect shownRow = g.Grid->CellRect(gridCol, g.Grid->Row());
          ASSERT_LT(shownRow.Height(), g.Grid->RowHeights(g.Grid->Row())) << what;
          TRect cell = layout == RowPanel ? g.Grid->PanelColumnRect(gridCol, g.Grid->Row(), 0)
                                          : g.Grid->PaintedCellRect(gridCol, g.Grid->Row());
          const bool mirrored = g.Grid->UseRightToLeftAlignment();
          if (layout == Grouped) (mirrored ? cell.Right : cell.Left) += mirrored ? -g.Grid->GroupIndentWidth() : g.Grid->GroupIndentWidth();
          dbgridtest::PressKey(g.Grid, Qt::Key_F2);
          QApplication::processEvents();
          TDBGridInplaceEdit* editor = g.Grid->DBInplaceEditor();
          ASSERT_TRUE(editor && editor->Visible()) << what;
          const Integer indent = g.Grid->TreeNodeIndent();
          const TRect indentBand = mirrored ? TRect(cell.Right - indent, cell.Top, cell.Right, cell.Bottom)
                                            : TRect(cell.Left, cell.Top, cell.Left + indent, cell.Bottom);
          TRect under;
          ASSERT_TRUE(IntersectRect(under, indentBand, editor->BoundsRect())) << what;
          const auto [open, closed] = GrabEditorOpenThenClosed(g);
          EXPECT_TRUE(SamePixelsIn(open, closed, under, cell)) << what;
        }
}

// A next record that stands deeper closes its indent with a line over the edited record's
// bottom, which the grid paints after the record's cell: over its image too, in the editor as in
// the cell.
TEST(TreeViewRows, TheNextRecordsLineCrossesTheEditorsImageAsItCrossesTheCells) {
  for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft}) {
    const char* what = direction == bdRightToLeft ? "right to left" : "left to right";
    dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::TreeView);
    // An image wide enough to reach the next record's line past the edited record's indent.
    TImageList images(nullptr);
    images.SetSize(20, 16);
    TBitmap red(20, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 20, 16));
    for (Integer i = 0; i < 2; ++i) images.Add(&red, nullptr);
    TColumnX* name = g.NameColumn();
    name->SetIndex(0);
    name->SetWidth(160);
    name->SetImageList(&images);
    name->SetShowImageAndText(true);
    name->SetNotInKeyListIndex(1);
    g.Grid->SetBiDiMode(direction);
    g.GoTo(3);
    g.Grid->SetFocus();
    const Integer gridCol = g.Grid->ColumnToGridCol(0);
    g.Grid->SetCol(gridCol);
    dbgridtest::PressKey(g.Grid, Qt::Key_F2);
    QApplication::processEvents();
    TDBGridInplaceEdit* editor = g.Grid->DBInplaceEditor();
    ASSERT_TRUE(editor && editor->Visible() && editor->ImageIndex() == 1) << what;
    const Integer nextIndent =
        g.Grid->TreeNodeIndentOf(g.Grid->RecordIndexOfDataRow(g.Grid->DataRowOfGridRow(g.Grid->Row()) + 1));
    ASSERT_GT(nextIndent, g.Grid->TreeNodeIndent()) << what;
    const TRect cell = g.Grid->PaintedCellRect(gridCol, g.Grid->Row());
    const Integer x = g.Grid->UseRightToLeftAlignment() ? cell.Right - nextIndent : cell.Left + nextIndent - 1;
    const TRect e = editor->BoundsRect();
    const auto [open, closed] = GrabEditorOpenThenClosed(g);
    // The image stands in the line's column, whose fill runs down to the line.
    ASSERT_EQ(closed.pixel(x, (e.Top + e.Bottom) / 2) & 0xFFFFFF, 0xFF0000u) << what;
    ASSERT_EQ(closed.pixel(x, e.Bottom - 1) & 0xFFFFFF, 0xC0C0C0u) << what;
    for (Integer y = e.Bottom - 2; y < e.Bottom; ++y)
      EXPECT_EQ(open.pixel(x, y), closed.pixel(x, y)) << what << ", " << e.Bottom - y << " above the bottom";
  }
}

}  // namespace

TEST_F(TreeView, TreeLinesWithRowLinesPaintThroughABuffer) {
  Grid->SetFlat(true);
  EXPECT_TRUE(Grid->NeedsBufferedPaint());
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowLines});
  EXPECT_FALSE(Grid->NeedsBufferedPaint()) << "tree lines alone";
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowLines});
  Query.TreeView = false;
  EXPECT_FALSE(Grid->NeedsBufferedPaint()) << "row lines alone";
}
