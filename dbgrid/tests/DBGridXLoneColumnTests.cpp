// A data-aware grid of one column wider than its client scrolls it by pixels; after the grid
// scrolled smoothly for a while (the bar's SmoothStep, the row panel) the column starts at its
// left edge again.
#include "DBGridXTestSupport.h"
#include <QScrollBar>
#include <functional>

TEST(DBGridXLoneColumn, StartsAtItsLeftEdgeAfterSmoothScrollingWasOnAndOff) {
  struct Case {
    const char* name;
    std::function<void(TDBGridX*, bool)> smooth;
  };
  for (const Case& c : std::initializer_list<Case>{
         {"smooth step", [](TDBGridX* G, bool On) { G->HorzScrollBar()->SetSmoothStep(On); }},
         {"row panel", [](TDBGridX* G, bool On) { G->RowPanel()->SetActive(On); }},
       }) {
    SCOPED_TRACE(c.name);
    dbgridtest::TGridForm f(300, 150);
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    f.Grid->HorzScrollBar()->SetSmoothStep(false);
    f.AddColumn("name", 1000);
    f.Bind();
    ASSERT_EQ(f.Grid->ColCount(), 1);
    auto* bar = qobject_cast<QScrollBar*>(f.Grid->ScrollBarWidget(SB_HORZ));
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    ASSERT_GT(f.Grid->ColOffset(), 0);

    c.smooth(f.Grid, true);
    QApplication::processEvents();
    c.smooth(f.Grid, false);
    QApplication::processEvents();
    EXPECT_EQ(f.Grid->ColOffset(), 0);
    EXPECT_EQ(f.Grid->GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(bar->value(), 0);
  }
}
