// Position keeping around walks over the grid's data set.
#include "DBGridXTestSupport.h"

using dbgridtest::TGridForm;

namespace {
// Sizes the grid until its data link buffers exactly Rows records.
void ShowRows(TGridForm& F, Integer Rows) {
  // Grows the grid one pixel at a time, from 60 up to 799, and processes events after each step so
  // that the data link can resize its buffer. It stops at the first height that buffers exactly
  // Rows records; if no height does, the test fails.
  for (Integer height = 60; height < 800; ++height) {
    F.Grid->SetBounds(10, 10, 400, height);
    QApplication::processEvents();
    if (F.Grid->GridDataLink()->BufferCount() == Rows) return;
  }
  FAIL() << "no height buffers " << Rows << " rows";
}

// What an export does: every record visited with the controls disabled, the position kept.
void WalkAll(TGridForm& F) {
  // The lock is declared first, so it is released only at scope end. RestorePosition therefore
  // runs while controls are still disabled, as it would during an export.
  TDisableControlsLock lock(&F.Query);
  F.Grid->SavePosition();
  for (F.Query.First(); !F.Query.Eof(); F.Query.Next()) {
  }
  F.Grid->RestorePosition();
}
}  // namespace

// Forty records are shown through an 11-row window. First then MoveBy(7) is record 8 on row 7.
// Last then MoveBy(-3) is record 37, and in the window of records 30 to 40 that is row 7 too. Last
// then MoveBy(-10) is record 30 on row 0. A row of -1 skips the row check, because after
// SetRecNo(20) the row depends on how the window scrolled.
TEST(DBGridXPosition, AWalkReturnsToTheSameRecordInTheSameRow) {
  TGridForm f;
  f.AddRows(40);
  f.Bind();
  ShowRows(f, 11);
  TGridDataLinkX* link = f.Grid->GridDataLink();
  struct Case {
    const char* what;
    std::function<void()> place;
    Integer row;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"row 8 of a window at the top", [&] { f.Query.First(); f.Query.MoveBy(7); }, 7},
           {"row 8 of a window at the end", [&] { f.Query.Last(); f.Query.MoveBy(-3); }, 7},
           {"row 8 in the middle of the data", [&] { f.Query.SetRecNo(20); f.Query.MoveBy(7); }, -1},
           {"the middle row", [&] { f.Query.First(); f.Query.MoveBy(5); }, 5},
           {"the first row", [&] { f.Query.Last(); f.Query.MoveBy(-10); }, 0},
       }) {
    c.place();
    // The row is read before the walk, so the check after it compares the same record's place in
    // the window.
    const Integer row = link->ActiveRecord();
    if (c.row >= 0) {
      ASSERT_EQ(row, c.row) << c.what;
    }
    const Integer recNo = f.Query.RecNo();
    WalkAll(f);
    EXPECT_EQ(f.Query.RecNo(), recNo) << c.what;
    EXPECT_EQ(link->ActiveRecord(), row) << c.what;
  }
}

TEST(DBGridXPosition, ADetailPanelThatMayNotCloseWhenThePositionIsSavedKeepsTheCurrentRecord) {
  TGridForm f;
  f.AddRows(40);
  f.Bind();
  ShowRows(f, 11);
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  // Off the window's middle, so that keeping the window asks to move the record.
  f.Query.First();
  f.Query.MoveBy(7);
  panel->SetShown(true);
  ASSERT_TRUE(panel->Shown());
  bool mayClose = false;
  // The handler answers each hide request with mayClose. While the position is saved it refuses,
  // so the panel cannot close at that point.
  f.Grid->OnRowDetailPanelHide = [&](TObject*, bool& CanHide) { CanHide = mayClose; };
  const Integer recNo = f.Query.RecNo();
  {
    TDisableControlsLock lock(&f.Query);
    f.Grid->SavePosition();
    for (f.Query.First(); !f.Query.Eof(); f.Query.Next()) {
    }
    // By the end of the walk the panel may close.
    mayClose = true;
    f.Grid->RestorePosition();
  }
  EXPECT_EQ(f.Query.RecNo(), recNo);
}

// Record 2 sits on row 1 of a 3-row window. It is deleted after the position is saved, and the
// data set is then moved to record 5. Restoring must neither throw nor move the data set off the
// record the walk ended on.
TEST(DBGridXPosition, ARecordDeletedDuringTheWalkLeavesTheDataSetWhereItIs) {
  TGridForm f;
  f.AddRows(10);
  f.Bind();
  ShowRows(f, 3);
  f.Query.First();
  f.Query.Next();
  ASSERT_EQ(f.Grid->GridDataLink()->ActiveRecord(), 1);
  f.Grid->SavePosition();
  f.Query.Delete();
  f.Query.SetRecNo(5);
  const TBookmarkStr walkEnd = f.Query.Bookmark();
  EXPECT_NO_THROW(f.Grid->RestorePosition());
  EXPECT_EQ(f.Query.Bookmark(), walkEnd);
}

TEST(DBGridXPosition, BufferRowsGiveTheirRecordNumbersAndTheActiveRecordStays) {
  TGridForm f;
  f.AddRows(10);
  // Before Bind the link is inactive, so row 0 gives 0 rather than a record number.
  EXPECT_EQ(f.Grid->RecNoOfBufferRow(0), 0) << "nothing to number without an active link";
  f.Bind();
  ShowRows(f, 4);
  f.Query.SetRecNo(8);
  TGridDataLinkX* link = f.Grid->GridDataLink();
  const Integer active = link->ActiveRecord();
  // The first buffered record is the current one less its row. For example, record 8 on row 3
  // makes the rows records 5 to 8.
  const Integer first = f.Query.RecNo() - active;
  for (Integer row = 0; row < 4; ++row) EXPECT_EQ(f.Grid->RecNoOfBufferRow(row), first + row) << row;
  // Numbering the rows must move neither the link's active row nor the data set's record.
  EXPECT_EQ(link->ActiveRecord(), active);
  EXPECT_EQ(f.Query.RecNo(), 8);
}
