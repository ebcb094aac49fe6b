// A memory-table query shown row by row: every record is a grid row, the smoothly stepping
// vertical bar scrolls the rows by pixels without moving the record, paging on asks the table for more
// records, repeated values hide below the top row, and a freed data set leaves the grid safe.
#include "DBGridXPaintTestSupport.h"
#include "MemTableQuery.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGrouping.h"
#include "dbgrid/DBGridXSelection.h"

namespace {

using dbgridtest::OpenNewDatabase;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::TMemTableQuery;

// Each test gets a fresh scratch database with table t of 30 rows, a memory-table query open on
// it, and a 300 by 200 grid on a shown form with smooth vertical stepping on.
class MemTableRows : public ::testing::Test {
protected:
  void SetUp() override {
    SetSystemTable(ClassicSystemTable());
    OpenNewDatabase(Connection, FDir, "rows.db");
    Connection.ExecuteSql("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    // One transaction around the 30 inserts instead of a commit per insert.
    Connection.ExecuteSql("BEGIN");
    // Ids run 1 to 30 and names n1 to n30, so under ORDER BY id record number n is id n.
    for (Integer i = 1; i <= 30; ++i)
      Connection.ExecuteSql(QStringLiteral("INSERT INTO t VALUES (%1, 'n%1')").arg(i));
    Connection.ExecuteSql("COMMIT");
    Query = new TMemTableQuery();
    Query->SetConnection(&Connection);
    Query->SQL()->SetText("SELECT * FROM t ORDER BY id");
    Query->Open();
    Source.SetDataSet(Query);
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 340, 240);
    Grid = new TDBGridX(Form);
    Grid->SetBounds(10, 10, 300, 200);
    Grid->SetParent(Form);
    // Smooth stepping is on before the data source is set; the first test shows that
    // row-per-record scrolling stops when it is turned off.
    Grid->VertScrollBar()->SetSmoothStep(true);
    Grid->SetDataSource(&Source);
    // Showing the form and processing events gives the grid its size and layout before any test
    // reads rows, rectangles or pixels.
    Form->Show();
    QApplication::processEvents();
  }
  // The form owns the grid, so deleting the form frees it; Query is nullptr after the
  // freed-data-set test, and deleting nullptr does nothing.
  void TearDown() override {
    delete Form;
    delete Query;
  }

  // Sends WM_VSCROLL the way a scroll bar would, packing the code with a thumb position; Pos
  // matters only for the thumb codes.
  void VScroll(Integer Code, Integer Pos = 0) {
    Grid->Perform(WM_VSCROLL, TWMScroll::Pack(Code, Pos));
  }
  // The rows before the first record row, so the record with zero-based index i sits at grid row
  // Header() + i.
  Integer Header() const { return Grid->HeaderRowCount(); }

  TADOConnection Connection;
  TMemTableQuery* Query = nullptr;
  TDataSource Source;
  TForm* Form = nullptr;
  TDBGridX* Grid = nullptr;

private:
  moli::testing::ScratchDir FDir;
};

TEST_F(MemTableRows, EveryRecordIsARowAndTheCurrentRowFollowsTheRecord) {
  ASSERT_TRUE(Grid->ScrollsByMemTableRows());
  EXPECT_EQ(Grid->RowCount(), Header() + 30);
  EXPECT_EQ(Grid->RecordRowCount(), 30);
  Query->SetRecNo(25);
  // Record 25 has zero-based index 24, so its row is Header() + 24.
  EXPECT_EQ(Grid->Row(), Header() + 24);
  EXPECT_TRUE(Grid->IsActiveRow(24));
  EXPECT_GT(Grid->TopRow(), Grid->FixedRows()) << "the row of record 25 scrolled into view";
  const TRect cell = Grid->CellRect(1, Grid->Row());
  EXPECT_GT(cell.Height(), 0);
  EXPECT_LE(cell.Bottom, Grid->ClientHeight());

  // Without the smooth vertical bar, or when the centre keeps the grid off the interface, the
  // grid shows the data link's window as usual.
  Grid->VertScrollBar()->SetSmoothStep(false);
  EXPECT_FALSE(Grid->ScrollsByMemTableRows());
  // With smooth stepping off, the rows are a window of the records and there are fewer than 30 of
  // them.
  EXPECT_LT(Grid->RowCount(), Header() + 30);
}

// The smoothly stepping bar is the base grid's: it counts the pixels of the rows, a line is
// a step of pixels, a thumb dragged or dropped puts the view at its pixel, and the record stays.
TEST_F(MemTableRows, TheVerticalBarScrollsByPixelsWithoutMovingTheRecord) {
  Query->SetRecNo(3);
  const Integer fixed = Grid->FixedRows();
  // The pitch of one record row is its height plus the grid line below it.
  const Integer rowHeight = Grid->RowHeights(fixed) + Grid->GridLineWidth();
  // Whole rows scrolled off times the pitch, plus the pixels of the top row already scrolled off.
  const auto pixelsAbove = [&] { return (Grid->TopRow() - fixed) * rowHeight + Grid->TopRowOffset(); };
  const TScrollInfo range = Grid->VertScrollBar()->ReadScrollInfo();
  // The range is inclusive, so 30 rows of rowHeight pixels end at 30 * rowHeight - 1.
  EXPECT_EQ(range.nMax, 30 * rowHeight - 1) << "the bar spans the rows' pixels";
  // The highest position at which a full page still fits, for example nMax 599 and nPage 180 give
  // 420.
  const Integer lastPixel = range.nMax + 1 - Integer(range.nPage);
  struct Case { Integer code, pos, pixels; };
  // The cases run in order, each from where the previous one left the view: a line down from 0
  // moves a twentieth of the page extent, the thumb codes go to their pixel, bottom goes to
  // lastPixel, and top goes back to 0.
  for (const Case& c : std::initializer_list<Case>{{SB_LINEDOWN, 0, Grid->VertPageExtent() / 20},
                                                   {SB_THUMBPOSITION, 50, 50},
                                                   {SB_THUMBTRACK, 70, 70},
                                                   {SB_BOTTOM, 0, lastPixel},
                                                   {SB_TOP, 0, 0}}) {
    VScroll(c.code, c.pos);
    EXPECT_EQ(pixelsAbove(), c.pixels) << "code " << c.code;
    EXPECT_EQ(Query->RecNo(), 3) << "the record stays";
    EXPECT_EQ(Grid->VertScrollBar()->ReadScrollInfo().nPos, pixelsAbove()) << "code " << c.code;
  }
  // Checked afterwards: a line step is smaller than one row, so the line-down case really ends
  // part way into a row.
  ASSERT_LT(Grid->VertPageExtent() / 20, rowHeight);
}

TEST_F(MemTableRows, ATallerGridClampsTheTopRowAndNoticesRecountTheRows) {
  VScroll(SB_BOTTOM);
  const Integer bottomTop = Grid->TopRow();
  // At 400 pixels the old top row would leave empty room under the last row, so the top row has to
  // move up.
  Grid->SetHeight(400);
  QApplication::processEvents();
  EXPECT_LT(Grid->TopRow(), bottomTop) << "no empty room under the last row";
  const TScrollInfo bar = Grid->VertScrollBar()->ReadScrollInfo();
  EXPECT_EQ(bar.nPos, bar.nMax + 1 - Integer(bar.nPage)) << "the view ends with the last row";

  // After the insert and reopen, the mtcDataResetX notice makes the grid count the rows again, 31
  // now.
  Connection.ExecuteSql("INSERT INTO t VALUES (31, 'n31')");
  Query->Close();
  Query->Open();
  Query->Notify(-1, mtcDataResetX);
  EXPECT_EQ(Grid->RowCount(), Header() + 31);
}

TEST_F(MemTableRows, PagingDownAsksTheTableForAPageOfRecordsFirst) {
  Query->SetRecNo(2);
  const Integer page = Grid->VisibleDataRowCount();
  ASSERT_GT(page, 1);
  Word key = VK_NEXT;
  // KeyDown takes the key by reference, so it is held in a variable.
  Grid->KeyDown(key, {});
  ASSERT_EQ(Query->Fetches.size(), 1u);
  EXPECT_EQ(Query->Fetches[0].Count, page);
  // The fetch is made with record 2 still current, before the grid moves a page.
  EXPECT_EQ(Query->Fetches[0].RecNo, 2) << "asked before the move";
  EXPECT_EQ(Query->RecNo(), 2 + page);
  key = VK_PRIOR;
  Grid->KeyDown(key, {});
  EXPECT_EQ(Query->Fetches.size(), 1u) << "paging back needs no records";
  EXPECT_EQ(Query->RecNo(), 2);
}

TEST_F(MemTableRows, RoomUnderTheLastRowAsksTheTableForRecordsToFillIt) {
  // Fetches records each request the grid makes; 30 rows fill the 200-pixel view, so there are
  // none yet.
  EXPECT_TRUE(Query->Fetches.empty()) << "thirty records fill the view";
  VScroll(SB_BOTTOM);
  ASSERT_EQ(Query->Fetches.size(), 1u) << "scrolled to the last row";
  EXPECT_EQ(Query->Fetches[0].Count, 1) << "the last row is the last one visible";
  // The reset notice makes the grid ask again for the one row at the bottom.
  Query->Notify(-1, mtcDataResetX);
  ASSERT_EQ(Query->Fetches.size(), 2u);
  EXPECT_EQ(Query->Fetches[1].Count, 1);

  // Only three records remain, leaving empty room under the third row.
  Connection.ExecuteSql("DELETE FROM t WHERE id > 3");
  Query->Close();
  Query->Open();
  Query->Notify(-1, mtcDataResetX);
  // The pitch is the distance between the tops of the first two record rows.
  const Integer pitch = Grid->CellRect(0, Header() + 1).Top - Grid->CellRect(0, Header()).Top;
  // The room runs from the bottom of the third record row, its top plus one pitch, to the client
  // bottom.
  const Integer room = Grid->ClientHeight() - (Grid->CellRect(0, Header() + 2).Top + pitch);
  ASSERT_GT(room, 2 * pitch);
  // The count is a whole row per full pitch of room plus one for the part left over, for example
  // room 130 and pitch 20 give 7.
  EXPECT_EQ(Query->Fetches.back().Count, room / pitch + 1);
}

TEST_F(MemTableRows, RepeatedValuesHideBelowTheTopRowAndShowWhenScrolledToTheTop) {
  // The first ten records share the name 'Same', so records 2 to 10 repeat the value above them.
  Connection.ExecuteSql("UPDATE t SET name = 'Same' WHERE id <= 10");
  Query->Close();
  Query->Open();
  Query->Notify(-1, mtcDataResetX);
  TColumnX* name = Grid->Columns()->Add();
  name->SetFieldName("name");
  name->SetWidth(80);
  name->SetHideDuplicates(true);
  Query->SetRecNo(1);
  const Integer gridCol = Grid->ColumnToGridCol(name->Index());
  // Whether the name cell of the record at Index shows any ink.
  const auto shows = [&](Integer Index) {
    QApplication::processEvents();
    const TRect inWindow = Grid->ClientRectInWindow();
    // The grab is cropped to the client rectangle so that CellRect coordinates index the image
    // directly.
    const QImage image = Grid->Handle()->grab().toImage().copy(inWindow.Left, inWindow.Top, inWindow.Width(),
                                                             inWindow.Height());
    const TRect cell = Grid->CellRect(gridCol, Header() + Index);
    // The 2-pixel inset skips grid lines and frames; any pixel not in the window colour counts as
    // ink.
    for (Integer y = cell.Top + 2; y < cell.Bottom - 2; ++y)
      for (Integer x = cell.Left + 2; x < cell.Right - 2; ++x)
        if (PixelAt(image, x, y) != Rgb(clWindow)) return true;
    return false;
  };
  // Index is zero-based, so 1 and 2 are records 2 and 3; under record 1 at the top both repeat
  // 'Same' and stay blank.
  EXPECT_FALSE(shows(1));
  EXPECT_FALSE(shows(2));
  Grid->ScrollToRow(Header() + 1, false);
  ASSERT_EQ(Grid->TopRow(), Header() + 1);
  EXPECT_TRUE(shows(1)) << "the new top row shows its value";
  EXPECT_FALSE(shows(2));
  Grid->ScrollToRow(Header() + 2, false);
  EXPECT_TRUE(shows(2));
  EXPECT_FALSE(shows(3));
}

TEST_F(MemTableRows, AFreedDataSetLeavesTheGridSafe) {
  ASSERT_NE(Grid->MemTable(), nullptr);
  // The flag is turned off before the query is deleted.
  Query->CloseOnDestroy = false;
  delete Query;
  // Clearing Query keeps TearDown from deleting the query a second time.
  Query = nullptr;
  EXPECT_EQ(Grid->MemTable(), nullptr);
  EXPECT_EQ(Grid->DataSet(), nullptr);
  EXPECT_FALSE(Grid->ScrollsByMemTableRows());
  // Repainting after the free must not reach the deleted query; the test passes if this returns.
  Grid->Repaint();
  QApplication::processEvents();
}

TEST_F(MemTableRows, TheCentreDecidesOnlyWhetherRowsScrollByRecordPositions) {
  const Integer allRows = Header() + 30;
  ASSERT_EQ(Grid->RowCount(), allRows);
  // A local centre that turns the memory-table features off; the grid takes it at once.
  TDBGridXCenter withoutRows;
  withoutRows.SetUseMemTableFeatures(false);
  Grid->SetCenter(&withoutRows);
  QApplication::processEvents();
  EXPECT_LT(Grid->RowCount(), allRows) << "a new centre's choice holds at once: the rows are the buffer's";
  Query->First();
  QApplication::processEvents();
  // With the rows taken from the buffer, a line down moves the current record.
  VScroll(SB_LINEDOWN);
  EXPECT_GT(Query->RecNo(), 1) << "the bar moves the record";

  Query->Close();
  Query->Open();
  QApplication::processEvents();
  EXPECT_TRUE(Grid->HasMemTable()) << "the interface is taken whenever the data set offers it";
  // Grouping by column 1 works even though this centre keeps rows off the interface.
  TGridDataGroupLevelX* level = Grid->DataGrouping()->GroupLevels()->Add();
  level->SetColumn(Grid->Columns()->Items(1));
  Grid->DataGrouping()->SetActive(true);
  EXPECT_TRUE(Grid->DataGrouping()->IsGroupingWorking()) << "grouping needs the interface, not the centre's choice";
  Grid->DataGrouping()->SetActive(false);

  TDBGridXCenter withRows;
  Grid->SetCenter(&withRows);
  QApplication::processEvents();
  EXPECT_EQ(Grid->RowCount(), allRows) << "every record a row again";
  // The global centre goes back before the two local centres are destroyed at the end of the test.
  Grid->SetCenter(&GlobalGridCenter());
}

}  // namespace

TEST_F(MemTableRows, TheWheelScrollsRowsAndShiftMovesTheRecord) {
  Query->First();
  QApplication::processEvents();
  const Integer page = Grid->VisibleDataRowCount();
  ASSERT_GT(page, 2);
  // WM_MOUSEWHEEL carries screen coordinates in lParam, so the client point is converted.
  const TPoint over = Grid->ClientToScreen(TPoint(50, 50));
  const auto wheelDown = [&](Word Keys) {
    // A delta of -120 is one notch toward the user, a scroll down.
    Grid->Perform(WM_MOUSEWHEEL, MakeWParam(Keys, Word(SmallInt(-120))), PointToLParam(over));
  };
  wheelDown(0);
  EXPECT_EQ(Query->RecNo(), 1) << "the plain wheel leaves the record";
  // Back to the top, the first row whole again.
  Grid->SetTopRow(Header());
  // Scrolling back by the top row's offset leaves no partly hidden row at the top.
  Grid->ScrollByPixels(0, -Grid->TopRowOffset());
  ASSERT_EQ(Grid->VisibleDataRowCount(), page);
  wheelDown(MK_CONTROL);
  EXPECT_EQ(Grid->TopRow(), Header() + page) << "Ctrl scrolls a page of rows";
  EXPECT_EQ(Query->RecNo(), 1);
  wheelDown(MK_SHIFT);
  EXPECT_EQ(Query->RecNo(), 2) << "Shift moves the record";
  wheelDown(MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(Query->RecNo(), 2 + page) << "Shift and Ctrl move it by a page";
}

TEST_F(MemTableRows, ARectangleLiesOnTheRowsOfItsRecords) {
  // Record 11 at the top keeps records 12 to 14 in view.
  Grid->SetTopRow(Header() + 10);
  QApplication::processEvents();
  // Reading a bookmark makes that record current, which can scroll the grid, so the top row is set
  // again afterwards.
  const auto bookmarkOf = [this](Integer RecNo) {
    Query->SetRecNo(RecNo);
    return Query->Bookmark();
  };
  const TBookmarkStr from = bookmarkOf(12), to = bookmarkOf(14);
  Grid->SetTopRow(Header() + 10);
  TDBGridXSelectionRect* rect = Grid->Selection()->Rect();
  // Column 0 at record 12 is the anchor; the second call, extending, carries the rectangle to
  // column 1 at record 14.
  rect->SelectCell(0, from, false);
  rect->SelectCell(1, to, true);
  ASSERT_EQ(Grid->Selection()->SelectionKind(), gstRectangle);
  const TGridRectX r = Grid->Selection()->SelectionGridRect();
  // Record 12 has index 11 and record 14 index 13, so the rectangle covers grid rows Header() + 11
  // to Header() + 13.
  EXPECT_EQ(r.Top, Header() + 11);
  EXPECT_EQ(r.Bottom, Header() + 13);
  EXPECT_EQ(r.Left, Grid->ColumnToGridCol(0));
  EXPECT_EQ(r.Right, Grid->ColumnToGridCol(1));
  const TRect cells = Grid->BoxRect(r.Left, r.Top, r.Right, r.Bottom);
  EXPECT_EQ(cells.Top, Grid->CellRect(1, Header() + 11).Top);
}
