// Where the view stands in every way the grid shows rows: a rebuilt layout leaves the rows in
// view where they were, and the vertical bar's thumb shows where the view is after the bar or
// the wheel moved it (by pixels where a memory table's rows scroll smoothly).
#include "RowModeGrid.h"
#include <QScrollBar>
#include <functional>

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

// What the thumb stands for in each mode: the pixels scrolled past for rows that scroll
// smoothly, the top row for rows that scroll row by row, the current record over the buffer.
Integer ViewPlace(TRowModeGrid& G) {
  TCustomDBGridX* grid = G.Grid;
  switch (G.Mode) {
    case TRowModeCase::MemTableRows: {
      Integer pixels = grid->TopRowOffset();
      for (Integer row = grid->FixedRows(); row < grid->TopRow(); ++row) pixels += grid->RowHeights(row) + grid->GridLineWidth();
      return pixels;
    }
    case TRowModeCase::Grouped:
    case TRowModeCase::TreeView: return grid->TopRow() - grid->FixedRows() + 1;
    case TRowModeCase::Plain:
    case TRowModeCase::RowPanel: break;
  }
  return G.Data->RecNo();
}

TEST(RowModes, TheVerticalThumbShowsWhereTheViewIsAfterTheBarOrTheWheelMovedIt) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    auto* bar = qobject_cast<QScrollBar*>(g.Grid->ScrollBarWidget(SB_VERT));
    ASSERT_NE(bar, nullptr) << RowModeName(mode);
    const bool smooth = mode == TRowModeCase::MemTableRows;
    struct Step {
      const char* what;
      std::function<void()> act;
    };
    const Integer rowHeight = g.Grid->RowHeights(g.Grid->FixedRows());
    for (const Step& step : std::initializer_list<Step>{
           {"a line down on the bar", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
           {"a notch of the wheel", [&] { g.Wheel(TRowModeGrid::Middle(g.Grid->ClientRect()), -120); }},
           {"a page down on the bar", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
           {"the thumb dragged back",
            [&] {
              bar->setSliderDown(true);
              bar->setSliderPosition(bar->value() - 5);
              bar->triggerAction(QAbstractSlider::SliderMove);
              bar->setSliderDown(false);
            }},
           {"a line up on the bar", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }}}) {
      const Integer record = g.CurrentId();
      const Integer before = ViewPlace(g);
      step.act();
      QApplication::processEvents();
      EXPECT_NE(ViewPlace(g), before) << RowModeName(mode) << ", " << step.what << ": the view moved";
      EXPECT_EQ(bar->value(), ViewPlace(g)) << RowModeName(mode) << ", " << step.what;
      if (!smooth) continue;
      EXPECT_EQ(g.CurrentId(), record) << step.what << ": the rows scroll, the record stays";
      if (std::string(step.what).find("line") != std::string::npos) {
        EXPECT_LT(std::abs(ViewPlace(g) - before), rowHeight) << step.what << ": a line is a step of pixels";
      }
    }
  }
}

// An option change rebuilds the layout: the rows in view and the current row stay where they
// are, also scrolled well down.
TEST(RowModes, ALayoutRebuildKeepsTheRowsInViewAndTheCurrentRow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(30);
    const auto before = g.Painted();
    const Integer row = g.Grid->Row();
    const TRect current = g.Grid->CellRect(g.Grid->Col(), row);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRowHighlight});
    QApplication::processEvents();
    const auto after = g.Painted();
    EXPECT_EQ(g.Grid->Row(), row) << RowModeName(mode);
    EXPECT_EQ(g.Grid->CellRect(g.Grid->Col(), g.Grid->Row()), current) << RowModeName(mode);
    ASSERT_EQ(after.size(), before.size()) << RowModeName(mode);
    for (const auto& [shown, painted] : before) {
      ASSERT_TRUE(after.count(shown)) << RowModeName(mode) << ", row " << shown;
      EXPECT_EQ(after.at(shown).Name, painted.Name) << RowModeName(mode) << ", row " << shown;
      EXPECT_EQ(after.at(shown).Cell, painted.Cell) << RowModeName(mode) << ", row " << shown;
    }
  }
}

}  // namespace
