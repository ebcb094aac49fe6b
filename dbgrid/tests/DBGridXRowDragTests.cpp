// Dragging records by the indicator: where a drag starts, what the move handler receives and
// how the grid scrolls while the mouse stays below it.
#include "DBGridXTestSupport.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

using dbgridtest::TGridForm;

// One call of the move handler as recorded: the bookmarks of the dragged records in list order,
// and the record number they go to.
struct Move { std::vector<String> bookmarks; Integer toRecNo; };

class RowDrag : public ::testing::Test {
protected:
  // Check-only calls are answered true and not recorded, so Moves holds only real moves and its
  // size counts the drops that moved records.
  void SetUp() override {
    F.Bind();
    F.Grid->SetOptionsX(F.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
    F.Grid->OnMoveRecords = [this](TObject*, TBMListX* List, Integer ToRecNo, Integer, bool CheckOnly) {
      if (CheckOnly) return true;
      Move move{{}, ToRecNo};
      for (Integer i = 0; i < List->GetCount(); ++i) move.bookmarks.push_back(List->GetBookmark(i));
      Moves.push_back(move);
      return true;
    };
  }
  // The centre of the indicator cell (or of the first data cell) of data row Row.
  TPoint At(Integer Row, bool Indicator = true) {
    // Column 0 is the indicator. Row is counted from the first data row, so Row 0 lies just under
    // the HeaderRowCount title rows.
    const TRect r = F.Grid->CellRect(Indicator ? 0 : F.Grid->ColumnToGridCol(0), F.Grid->HeaderRowCount() + Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  TBookmarkStr BookmarkOfRecNo(Integer RecNo) {
    // This leaves the query on RecNo, so the record it moves to becomes the current one.
    F.Query.SetRecNo(RecNo);
    return F.Query.Bookmark();
  }
  bool Start(Integer Row, bool Indicator = true) {
    const TPoint p = At(Row, Indicator);
    return F.Grid->StartRecordDrag(p.X, p.Y, TShiftState(), false);
  }
  // Tracking first puts the drag target on the drop row before the drag ends. The tests that end
  // with false instead expect no move.
  void DropAt(Integer Row) {
    const TPoint p = At(Row);
    F.Grid->TrackRecordDrag(p.X, p.Y);
    F.Grid->FinishRecordDrag(p.X, p.Y, true);
  }

  TGridForm F;
  std::vector<Move> Moves;
};

TEST_F(RowDrag, StartsOnlyFromTheIndicatorAndDropsTheDraggedRecord) {
  EXPECT_FALSE(Start(0, false));
  EXPECT_FALSE(F.Grid->RecordDragging());
  const TBookmarkStr first = BookmarkOfRecNo(1);
  ASSERT_TRUE(Start(0));
  // With the window starting at record 1, data row 2 shows record 3, hence toRecNo 3.
  DropAt(2);
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0].bookmarks, std::vector<String>{first});
  EXPECT_EQ(Moves[0].toRecNo, 3);

  ASSERT_TRUE(Start(1));
  // Dropping a row on itself must not call the handler.
  DropAt(1);
  EXPECT_EQ(Moves.size(), 1u) << "the same row and level moves nothing";

  // Without dghRecordMoving the indicator starts no drag at all.
  F.Grid->SetOptionsX(F.Grid->OptionsX() - TDBGridXOptions{dghRecordMoving});
  EXPECT_FALSE(Start(0));
}

TEST_F(RowDrag, AMultiSelectGridDragsOnlySelectedRowsAndAllOfThem) {
  F.Grid->SetOptions(F.Grid->Options() + TDBGridOptions{dgMultiSelect});
  // Records 1 and 3 are selected and record 1 is current. Data row 1 shows record 2, which is not
  // selected.
  F.Query.SetRecNo(1);
  F.Grid->RecordBookmarks()->MarkCurrentRow(true);
  F.Query.SetRecNo(3);
  F.Grid->RecordBookmarks()->MarkCurrentRow(true);
  F.Query.SetRecNo(1);
  EXPECT_FALSE(Start(1)) << "an unselected row";
  const TPoint p = At(0);
  EXPECT_FALSE(F.Grid->StartRecordDrag(p.X, p.Y, TShiftState{ssCtrl}, true)) << "with Ctrl held";
  ASSERT_TRUE(Start(0));
  DropAt(1);
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0].bookmarks.size(), 2u);
  // Both selected bookmarks go in one call, and data row 1 shows record 2, hence toRecNo 2.
  EXPECT_EQ(Moves[0].toRecNo, 2);
}

TEST_F(RowDrag, BelowTheGridOneRecordScrollsPerSixtyMillisecondTick) {
  TManualClock clock;
  TClock::SetCurrent(&clock);
  // The real clock must come back even when an assertion ends the test early.
  TScopeGuard restoreClock([] { TClock::SetCurrent(nullptr); });
  F.AddRows(40);
  QApplication::processEvents();
  F.Query.First();
  ASSERT_TRUE(Start(0));
  const TPoint below(At(0).X, F.Grid->ClientHeight() + 20);
  // Current record number minus its offset in the data link's buffer gives the record number at
  // the top of the window.
  auto windowStart = [&] { return F.Query.RecNo() - F.Grid->GridDataLink()->ActiveRecord(); };
  F.Grid->TrackRecordDrag(below.X, below.Y);
  const Integer start = windowStart();
  for (int tick = 1; tick <= 3; ++tick) {
    clock.Advance(60);
    // The timer message drives the scroll; its step is paced by the manual clock.
    F.Grid->Perform(WM_TIMER, GridMoveTimerId);
    EXPECT_EQ(windowStart(), start + tick) << tick;
  }
  // Only 30 ms have passed since the last step, so the window must not move.
  clock.Advance(30);
  F.Grid->Perform(WM_TIMER, GridMoveTimerId);
  EXPECT_EQ(windowStart(), start + 3) << "not before 60 ms";
  F.Grid->FinishRecordDrag(below.X, below.Y, false);
  // Ending the drag with false moves nothing.
  EXPECT_TRUE(Moves.empty());
}

TEST_F(RowDrag, TheMouseDragsARecordByItsIndicatorOnly) {
  auto drag = [&](TPoint From, TPoint To) {
    F.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(From));
    F.Grid->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(To));
    F.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(To));
  };
  const TBookmarkStr first = BookmarkOfRecNo(1);
  drag(At(0, false), At(2, false));
  EXPECT_TRUE(Moves.empty()) << "from a data cell";
  drag(At(0), At(2));
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0].bookmarks, std::vector<String>{first});
  EXPECT_EQ(Moves[0].toRecNo, 3);
}

TEST_F(RowDrag, ADottedSilverLineMarksWhereTheRecordsLand) {
  const QImage before = F.Grab();
  const TPoint from = At(1);
  ASSERT_TRUE(F.Grid->StartRecordDrag(from.X, from.Y, TShiftState(), false));
  // XOR with silver on every other pixel of the row's edge, across the grid.
  auto expectLine = [&](const QImage& Image, Integer Y, const char* Where) {
    Integer dots = 0;
    for (Integer x = 20; x < Image.width() - 20; ++x) {
      const QRgb was = before.pixel(x, Y) & 0xFFFFFF, now = Image.pixel(x, Y) & 0xFFFFFF;
      if ((x + Y) % 2 == 0) {
        EXPECT_EQ(now, was ^ 0xC0C0C0) << Where << " x " << x;
        ++dots;
      } else {
        EXPECT_EQ(now, was) << Where << " x " << x;
      }
    }
    EXPECT_GT(dots, 50);
  };
  const Integer header = F.Grid->HeaderRowCount();
  // At the start the line lies one pixel above the source row's top.
  expectLine(F.Grab(), F.Grid->CellRect(0, header + 1).Top - 1, "over the source row");

  const TPoint down = At(2);
  F.Grid->TrackRecordDrag(down.X, down.Y);
  ASSERT_TRUE(F.Grid->RecordMoveLineShown());
  // Dragged below the source row, the line marks the bottom edge of the target row.
  const Integer belowTarget = F.Grid->CellRect(0, header + 2).Bottom;
  expectLine(F.Grab(), belowTarget, "under a row below the source");

  const TPoint up = At(0);
  F.Grid->TrackRecordDrag(up.X, up.Y);
  const QImage upImage = F.Grab();
  // Dragged above the source row, the line marks the top edge of the target row.
  expectLine(upImage, F.Grid->CellRect(0, header).Top - 1, "over a row above the source");
  for (Integer x = 20; x < upImage.width() - 20; ++x)
    EXPECT_EQ(upImage.pixel(x, belowTarget), before.pixel(x, belowTarget)) << "the old line is gone at " << x;

  F.Grid->FinishRecordDrag(up.X, up.Y, false);
  EXPECT_FALSE(F.Grid->RecordMoveLineShown());
  // Ending the drag must leave the grid exactly as it was painted before.
  EXPECT_EQ(F.Grab(), before);
}

}  // namespace
