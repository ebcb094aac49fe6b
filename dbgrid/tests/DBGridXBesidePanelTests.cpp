// The current row with its detail panel open, in the ways the grid shows rows and in either
// direction: the group bands and the tree indent run on down the whole row and close only at
// its bottom, the indicator beside the panel stays plain, hidden duplicates erase only their
// own stretch of a line, the open row is measured at most once a paint, and group rows follow
// the row panel's height.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"

namespace {

using dbgridtest::GrabClient;
using dbgridtest::PixelAt;
using dbgridtest::PressKey;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

std::string CaseName(const char* Mode, TBiDiMode Bidi) {
  return std::string(Mode) + (Bidi == bdLeftToRight ? ", left to right" : ", right to left");
}

// A narrow panel, so that the cells beside it stay in view, opened under record Id with
// Ctrl+Down as a user opens it.
void OpenPanelOn(TRowModeGrid& G, Integer Id) {
  G.Grid->RowDetailPanel()->SetActive(true);
  G.Grid->RowDetailPanel()->SetWidth(10);
  G.Grid->SetFocus();
  G.GoTo(Id);
  PressKey(G.Grid, Qt::Key_Down, QString(), Qt::ControlModifier);
  QApplication::processEvents();
}

// The screen x Offset pixels into R from the side the columns start at.
Integer FromStart(TRowModeGrid& G, const TRect& R, Integer Offset) {
  return G.Grid->UseRightToLeftAlignment() ? R.Right - 1 - Offset : R.Left + Offset;
}

bool AllPixels(const QImage& Image, const TRect& R, TColor C) {
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (PixelAt(Image, x, y) != C) return false;
  return true;
}

// Record 39 is the last of its department's group: its band closes under it.
TEST(BesidePanel, AGroupsLastRecordClosesItsBandOnlyAtTheBottomOfTheWholeRow) {
  for (bool rowPanel : {false, true})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(rowPanel ? "grouped row panel" : "grouped", bidi);
      TRowModeGrid g(TRowModeCase::Grouped);
      g.Grid->DataGrouping()->GroupLevels()->Items(0)->SetColor(clYellow);
      g.Grid->RowPanel()->SetActive(rowPanel);
      g.Grid->SetBiDiMode(bidi);
      OpenPanelOn(g, 39);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const TRect cell = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
      const Integer recordBottom = g.Grid->RowDetailPanelControl()->BoundsRect().Top;
      ASSERT_GT(cell.Bottom, recordBottom + 20) << what << ": the row holds the panel";
      const QImage image = GrabClient(g.Grid);
      const Integer x = FromStart(g, cell, g.Grid->GroupIndentWidth() / 2);
      const TColor band = PixelAt(image, x, recordBottom - 4);
      EXPECT_EQ(PixelAt(image, x, recordBottom - 1), band) << what << ": no line under the record's part";
      ASSERT_EQ(band, Rgb(clYellow)) << what;
      EXPECT_EQ(PixelAt(image, x, (recordBottom + cell.Bottom) / 2), band) << what << ": the band runs on";
      EXPECT_NE(PixelAt(image, x, cell.Bottom), band) << what << ": closed on the line under the row";
    }
}

// The tree's row line runs under the first level always: beside the panel it closes the whole
// row, not the record's part.
TEST(BesidePanel, TheTreeIndentClosesOnlyAtTheBottomOfTheWholeRow) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const std::string what = CaseName("tree view", bidi);
    TRowModeGrid g(TRowModeCase::TreeView);
    g.Grid->SetBiDiMode(bidi);
    OpenPanelOn(g, 5);
    ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
    const TRect cell = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
    const Integer recordBottom = g.Grid->RowDetailPanelControl()->BoundsRect().Top;
    const QImage image = GrabClient(g.Grid);
    // Left of the level's dotted connector.
    const Integer x = FromStart(g, cell, 3);
    const TColor color = Rgb(g.Grid->Color());
    EXPECT_EQ(PixelAt(image, x, recordBottom - 1), PixelAt(image, x, recordBottom - 3))
        << what << ": no line under the record's part";
    EXPECT_EQ(PixelAt(image, x, cell.Bottom - 3), color) << what << ": the indent runs on in the grid's colour";
    EXPECT_NE(PixelAt(image, x, cell.Bottom - 1), color) << what << ": closed at the row's bottom";
  }
}

// The first visible column is the first data column, which the indicator's column number
// also names: still no bands or tree lines stand in the indicator beside the panel.
TEST(BesidePanel, TheIndicatorBesideThePanelShowsOnlyTheGridsColour) {
  for (TRowModeCase mode : {TRowModeCase::Grouped, TRowModeCase::TreeView})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(RowModeName(mode), bidi);
      TRowModeGrid g(mode);
      ASSERT_TRUE(g.Grid->IndicatorShown()) << what;
      // A band in a colour of its own shows wherever it is painted.
      if (mode == TRowModeCase::Grouped) g.Grid->DataGrouping()->GroupLevels()->Items(0)->SetColor(clYellow);
      g.Grid->SetBiDiMode(bidi);
      OpenPanelOn(g, 5);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const TRect indicator = g.Grid->CellRect(0, g.Grid->Row());
      const Integer recordBottom = g.Grid->RowDetailPanelControl()->BoundsRect().Top;
      const TRect first = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
      const QImage image = GrabClient(g.Grid);
      const TColor color = Rgb(g.Grid->Color());
      ASSERT_FALSE(AllPixels(image, TRect(first.Left, recordBottom, first.Right, first.Bottom - 1), color))
          << what << ": the first column's lines run on";
      EXPECT_TRUE(AllPixels(image, TRect(indicator.Left, recordBottom, indicator.Right, indicator.Bottom), color)) << what;
    }
}

// A column of equal values leads each row. Between two records the line takes the column's
// colour under the text only; the group bands, the tree indent and the expand strip keep theirs,
// and the line under the open panel stays.
TEST(BesidePanel, HiddenDuplicatesEraseOnlyTheLineUnderTheirTextAndNeverUnderAnOpenPanel) {
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::Grouped, TRowModeCase::MemTableRows,
                            TRowModeCase::TreeView})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = CaseName(RowModeName(mode), bidi);
      TRowModeGrid g(mode);
      TColumnX* note = g.Grid->Columns()->Add();
      note->SetFieldName(QStringLiteral("note"));
      note->SetWidth(120);
      note->SetIndex(0);
      note->SetHideDuplicates(true);
      // The bands run on between records in a colour of their own, apart from the column's.
      if (mode == TRowModeCase::Grouped) g.Grid->DataGrouping()->GroupLevels()->Items(0)->SetColor(clYellow);
      g.Grid->SetBiDiMode(bidi);
      OpenPanelOn(g, 5);
      ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << what;
      const QImage image = GrabClient(g.Grid);
      const TColor column = Rgb(note->Color());
      const Integer gridCol = g.Grid->ColumnToGridCol(note->Index());
      Integer erased = 0;
      for (Integer row = g.Grid->TopRow(); row + 1 < g.Grid->TopRow() + g.Grid->VisibleDataRowCount(); ++row) {
        const TRect cell = g.Grid->CellRect(gridCol, row);
        const Integer indent = g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(row));
        const Integer y = cell.Bottom;
        const std::string line = what + ", under row " + std::to_string(row);
        const TColor text = PixelAt(image, FromStart(g, cell, indent + 30), y);
        if (row == g.Grid->Row()) {
          EXPECT_NE(text, column) << line << ": the open panel's line";
          continue;
        }
        if (text != column) continue;
        ++erased;
        EXPECT_NE(PixelAt(image, FromStart(g, cell, indent - TCustomDBGridX::DetailButtonWidth / 2), y), column)
            << line << ": under the expand strip";
        if (indent > TCustomDBGridX::DetailButtonWidth) {
          EXPECT_NE(PixelAt(image, FromStart(g, cell, 4), y), column) << line << ": under the bands or the tree";
        }
      }
      EXPECT_GT(erased, 0) << what;
    }
}

// Every cell of the open row asks for its record part, which reads the record and its height
// rules: that is done at most once a paint, however many cells the row has.
TEST(BesidePanel, TheOpenRowIsMeasuredAtMostOnceAPaint) {
  for (TRowModeCase mode : dbgridtest::AllRowModes()) {
    TRowModeGrid g(mode);
    OpenPanelOn(g, 5);
    ASSERT_TRUE(g.Grid->RowDetailPanel()->Shown()) << RowModeName(mode);
    Integer measured = 0, paints = 0, cells = 0;
    g.Grid->OnGetRowHeight = [&](TObject*, Integer&) { ++measured; };
    TColumnX* first = g.Grid->Columns()->Items(0);
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
      const TRect row = g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row());
      if (Rect.Top < row.Top || Rect.Top >= row.Bottom) return;
      ++cells;
      if (Column == first) ++paints;
    };
    g.Grid->Invalidate();
    (void)GrabClient(g.Grid);
    g.Grid->OnDrawColumnCell = nullptr;
    ASSERT_GT(paints, 0) << RowModeName(mode);
    ASSERT_GT(cells, paints) << RowModeName(mode) << ": the row has several cells";
    EXPECT_LE(measured, paints) << RowModeName(mode);
    EXPECT_LT(measured, cells) << RowModeName(mode);
  }
}

// The row panel's height is a record row's height, grouped or not, also when a column moves
// to a second line and back while the grid is shown.
TEST(BesidePanel, RecordRowsFollowTheRowPanelsLineCountGroupedOrNot) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Grouped}) {
    TRowModeGrid g(mode);
    g.Grid->RowPanel()->SetActive(true);
    g.GoTo(5);
    const auto recordRowHeight = [&] { return g.Grid->CellRect(g.Grid->IndicatorColCount(), g.Grid->Row()).Height(); };
    const Integer oneLine = g.Grid->StdRowHeight();
    EXPECT_EQ(recordRowHeight(), oneLine) << RowModeName(mode) << ": one line";
    g.NameColumn()->SetInRowLinePos(1);
    QApplication::processEvents();
    EXPECT_GT(g.Grid->StdRowHeight(), oneLine) << RowModeName(mode);
    EXPECT_EQ(recordRowHeight(), g.Grid->StdRowHeight()) << RowModeName(mode) << ": two lines";
    g.NameColumn()->SetInRowLinePos(0);
    QApplication::processEvents();
    EXPECT_EQ(recordRowHeight(), oneLine) << RowModeName(mode) << ": one line again";
  }
}

}  // namespace
