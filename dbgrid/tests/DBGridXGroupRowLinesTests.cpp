// The line under a grouped row: a group row and a record's group indent cover it and draw it
// themselves, so that an open group's box and the bands run on into the records below, while
// the rest of each row keeps its line.
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"

namespace {

using dbgridtest::GrabClient;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

// The screen x Offset pixels into R from the side the columns start at.
Integer FromStart(TRowModeGrid& G, const TRect& R, Integer Offset) {
  // In right to left the columns start at the right edge, and R.Right lies just outside R; for
  // R.Left 10, R.Right 60 and Offset 9 this gives 19 left to right and 50 right to left.
  return G.Grid->UseRightToLeftAlignment() ? R.Right - 1 - Offset : R.Left + Offset;
}

TEST(GroupRowLines, OpenGroupsAndTheirBandsRunOnOverTheLineUnderTheirRow) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::MemTableRows})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what =
          std::string(RowModeName(mode)) + (bidi == bdLeftToRight ? ", left to right" : ", right to left");
      TRowModeGrid g(mode);
      g.GroupByDepartment();
      // Distinct colours let a pixel tell the level's band apart from a cell's content and from
      // the line colour.
      const TColor level = clYellow, content = clAqua;
      g.Grid->DataGrouping()->GroupLevels()->Items(0)->SetColor(level);
      for (Integer i = 0; i < g.Grid->Columns()->Count(); ++i) g.Grid->Columns()->Items(i)->SetColor(content);
      g.Grid->SetBiDiMode(bidi);
      g.GoTo(1);
      const QImage image = GrabClient(g.Grid);
      // Converted with Rgb so it compares directly with the grabbed pixels.
      const TColor line = Rgb(g.Grid->LineColors()->BrightLineColor());
      const Integer first = g.Grid->IndicatorColCount();
      const Integer last = g.Grid->ColCount() - 1;
      const auto isGroup = [&](Integer Row) {
        const TGroupDataTreeNodeX* node = g.Grid->GroupNodeAtRow(Row);
        return node && node->IsGroupNode;
      };
      Integer groups = 0, records = 0;
      // The loop stops one short of the last visible row, so row + 1 is always in view for the
      // check below; for TopRow 1 and 10 visible rows it visits rows 1 to 9.
      for (Integer row = g.Grid->TopRow(); row + 1 < g.Grid->TopRow() + g.Grid->VisibleDataRowCount(); ++row) {
        const TRect cell = g.Grid->CellRect(first, row);
        const TRect lastCell = g.Grid->CellRect(last, row);
        const std::string where = what + ", row " + std::to_string(row);
        if (isGroup(row)) {
          ++groups;
          ASSERT_TRUE(g.Grid->GroupNodeAtRow(row)->Expanded()) << where;
          // Nine pixels in from the start of the first data cell, on the line's own y, the open
          // box's colour must replace the line.
          EXPECT_EQ(PixelAt(image, FromStart(g, cell, 9), cell.Bottom), Rgb(level)) << where << ": under the open box";
          const Integer x = FromStart(g, lastCell, lastCell.Width() / 2);
          EXPECT_EQ(PixelAt(image, x, cell.Bottom - 1), Rgb(level)) << where << ": the caption runs on to the line";
          EXPECT_EQ(PixelAt(image, x, cell.Bottom), line) << where << ": the group row's line";
          continue;
        }
        // A record right above a group row is skipped; its line borders the next group, not a
        // run-on band.
        if (isGroup(row + 1)) continue;
        ++records;
        EXPECT_EQ(PixelAt(image, FromStart(g, cell, 9), cell.Bottom), Rgb(level)) << where << ": the band runs on";
        // Just past the group indent, inside the record's own content.
        const Integer x = FromStart(g, cell, g.Grid->GroupIndentWidth() + 3);
        EXPECT_EQ(PixelAt(image, x, cell.Bottom - 1), Rgb(content)) << where << ": the content down to the line";
        EXPECT_EQ(PixelAt(image, x, cell.Bottom), line) << where << ": the record's line beside the band";
        EXPECT_EQ(PixelAt(image, FromStart(g, lastCell, 3), cell.Bottom), line) << where << ": the other columns' line";
      }
      // These counts make sure both kinds of row were actually checked.
      EXPECT_GT(groups, 0) << what;
      EXPECT_GT(records, 2) << what;
    }
}

}  // namespace
