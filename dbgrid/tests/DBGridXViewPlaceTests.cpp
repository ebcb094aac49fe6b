// Where the view stands in every way the grid shows rows: a rebuilt layout leaves the rows in
// view where they were, under as many header rows as there are, and the vertical bar's thumb,
// the grid's own or an external one, shows where the view is after the bar or the wheel moved
// it (by pixels where a memory table's rows scroll smoothly).
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include <QScrollBar>
#include <functional>

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::PressKey;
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

// A record appended from the keyboard has no number yet: where the thumb stands for the
// current record's number it stays where it was until the record is posted or given up.
TEST(RowModes, TheVerticalThumbStaysWhileARecordIsInserted) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    if (g.Grid->RowsPastBuffer()) continue;
    g.GoTo(TRowModeGrid::RecordCount);
    auto* bar = qobject_cast<QScrollBar*>(g.Grid->ScrollBarWidget(SB_VERT));
    ASSERT_NE(bar, nullptr) << RowModeName(mode);
    const Integer last = bar->value();
    ASSERT_EQ(last, TRowModeGrid::RecordCount) << RowModeName(mode);
    PressKey(g.Grid, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(g.Data->State(), dsInsert) << RowModeName(mode);
    EXPECT_EQ(bar->value(), last) << RowModeName(mode) << ": inserting";
    PressKey(g.Grid, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(g.Data->State(), dsBrowse) << RowModeName(mode);
    EXPECT_EQ(bar->value(), g.Data->RecNo()) << RowModeName(mode) << ": given up";
  }
}

// Page Down and Page Up move the record by as many rows as show whole, page after page, with
// the row lines on or off: also where the rows scroll by pixels and a page leaves the top row
// cut. Group rows between records are no records to count.
TEST(RowModes, PageKeysMoveByTheRowsShownWholeWithOrWithoutRowLines) {
  for (TRowModeCase mode : AllRowModes()) {
    for (const bool lines : {true, false}) {
      TRowModeGrid g(mode);
      if (g.Grid->GroupRowsShown()) continue;
      const std::string what = std::string(RowModeName(mode)) + (lines ? ", lines" : ", no lines");
      if (!lines) g.Grid->SetOptions(g.Grid->Options() - TDBGridOptions{dgRowLines});
      g.GoTo(1);
      ASSERT_EQ(g.Grid->TopRowOffset(), 0) << what;
      const Integer line = lines ? g.Grid->GridLineWidth() : 0;
      Integer whole = 0;
      for (Integer row = g.Grid->TopRow(), top = g.Grid->CellRect(0, row).Top;
           top + g.Grid->RowHeights(row) <= g.Grid->ClientHeight(); top += g.Grid->RowHeights(row++) + line)
        ++whole;
      ASSERT_GT(whole, 1) << what;
      for (const auto& [key, step] : {std::pair{Qt::Key_PageDown, whole}, std::pair{Qt::Key_PageUp, -whole}}) {
        for (Integer page = 1; page <= 3; ++page) {
          const Integer before = g.CurrentId();
          PressKey(g.Grid, key);
          QApplication::processEvents();
          EXPECT_EQ(g.CurrentId() - before, step) << what << ", " << (step > 0 ? "down" : "up") << " page " << page;
        }
      }
    }
  }
}

// An option change rebuilds the layout: the rows in view and the current row stay where they
// are, also scrolled well down, and also where the wheel took the rows away from the current
// record: the rebuild does not scroll back to it.
TEST(RowModes, ALayoutRebuildKeepsTheRowsInViewAndTheCurrentRow) {
  for (TRowModeCase mode : AllRowModes())
    for (const bool wheeled : {false, true}) {
      TRowModeGrid g(mode);
      g.GoTo(30);
      const std::string what = std::string(RowModeName(mode)) + (wheeled ? ", wheeled up" : "");
      if (wheeled) {
        const auto unwheeled = g.Painted();
        g.Wheel(TRowModeGrid::Middle(g.Grid->ClientRect()), 3 * 120);
        QApplication::processEvents();
        // Over buffer rows the wheel moves the record instead.
        const bool rowsMoved = g.Painted().begin()->second.Name != unwheeled.begin()->second.Name;
        ASSERT_TRUE(rowsMoved || g.CurrentId() != 30) << what << ": the wheel moved nothing";
      }
      const auto before = g.Painted();
      const Integer row = g.Grid->Row();
      const TRect current = g.Grid->CellRect(g.Grid->Col(), row);
      g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRowHighlight});
      QApplication::processEvents();
      const auto after = g.Painted();
      EXPECT_EQ(g.Grid->Row(), row) << what;
      EXPECT_EQ(g.Grid->CellRect(g.Grid->Col(), g.Grid->Row()), current) << what;
      ASSERT_EQ(after.size(), before.size()) << what;
      for (const auto& [shown, painted] : before) {
        ASSERT_TRUE(after.count(shown)) << what << ", row " << shown;
        EXPECT_EQ(after.at(shown).Name, painted.Name) << what << ", row " << shown;
        EXPECT_EQ(after.at(shown).Cell, painted.Cell) << what << ", row " << shown;
      }
    }
}

// A change in the number of header rows (a filter row under the titles, the titles hidden)
// rebuilds the layout: the same data row stays on top and the current row on its record.
TEST(RowModes, AChangeOfTheHeaderRowsKeepsTheDataRowOnTop) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(30);
    // The first record in view becomes current, so that a view one row lower keeps it.
    Integer id = -1;
    for (const auto& [row, painted] : g.Painted())
      if (row >= g.FirstVisibleRow() && id < 0) id = painted.Name.section(u' ', -1).toInt();
    ASSERT_GT(id, 0) << RowModeName(mode);
    g.GoTo(id);
    const auto topShows = [&] {
      const Integer top = g.Grid->TopRow();
      const auto painted = g.Painted();
      if (painted.count(top)) return painted.at(top).Name;
      TGroupDataTreeNodeX* node = g.Grid->GroupNodeAtRow(top);
      return node ? QStringLiteral("the group row at level %1 of record index %2")
                        .arg(node->Level())
                        .arg(node->FirstRecordNode()->RecordIndex)
                  : QStringLiteral("nothing");
    };
    const String shown = topShows();
    struct Step { const char* what; std::function<void()> run; Integer headerRows; };
    const Step steps[] = {
        {"a filter row under the titles",
         [&] {
           g.Grid->STFilter()->SetLocation(stflUnderTitleFilterX);
           g.Grid->STFilter()->SetVisible(true);
         },
         2},
        {"the titles hidden", [&] { g.Grid->SetOptions(g.Grid->Options() - TDBGridOptions{dgTitles}); }, 1},
    };
    for (const Step& step : steps) {
      step.run();
      QApplication::processEvents();
      ASSERT_EQ(g.Grid->HeaderRowCount(), step.headerRows) << RowModeName(mode) << ", " << step.what;
      EXPECT_EQ(topShows(), shown) << RowModeName(mode) << ", " << step.what;
      EXPECT_EQ(g.CurrentId(), id) << RowModeName(mode) << ", " << step.what;
      EXPECT_EQ(g.RowShowing(id), g.Grid->Row()) << RowModeName(mode) << ", " << step.what;
    }
  }
}

// An external vertical bar stands in for the grid's own, which goes out of sight while it is
// attached: it shows where the view is after the wheel moved it, and its thumb moves the view,
// in every way of showing rows.
TEST(RowModes, AnExternalVerticalBarShowsWhereTheViewIsAndMovesIt) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    ASSERT_TRUE(g.Grid->ScrollBarVisible(SB_VERT)) << RowModeName(mode);
    const Integer clientWidth = g.Grid->ClientWidth();
    auto* external = new TScrollBar(g.Form);
    external->SetKind(sbVertical);
    external->SetBounds(415, 10, 17, 220);
    external->SetParent(g.Form);
    g.Grid->VertScrollBar()->SetExtScrollBar(external);
    QApplication::processEvents();
    EXPECT_FALSE(g.Grid->ScrollBarVisible(SB_VERT)) << RowModeName(mode) << ": the grid's own bar";
    EXPECT_GT(g.Grid->ClientWidth(), clientWidth) << RowModeName(mode) << ": its room goes to the cells";
    g.Wheel(TRowModeGrid::Middle(g.Grid->ClientRect()), -3 * 120);
    ASSERT_GT(ViewPlace(g), 1) << RowModeName(mode) << ": the wheel moved the view";
    EXPECT_EQ(external->Position(), ViewPlace(g)) << RowModeName(mode) << ", the wheel";
    EXPECT_FALSE(g.Grid->ScrollBarVisible(SB_VERT)) << RowModeName(mode) << ": the grid's own bar, after the wheel";

    auto* thumb = qobject_cast<QScrollBar*>(external->Handle());
    ASSERT_NE(thumb, nullptr);
    const Integer target = (external->Min() + external->Max()) / 3;
    ASSERT_GT(target, ViewPlace(g)) << RowModeName(mode);
    thumb->setSliderDown(true);
    thumb->setSliderPosition(target);
    thumb->setSliderDown(false);
    QApplication::processEvents();
    EXPECT_EQ(ViewPlace(g), target) << RowModeName(mode) << ", the thumb";
    EXPECT_EQ(external->Position(), target) << RowModeName(mode) << ", the thumb";

    g.Grid->VertScrollBar()->SetExtScrollBar(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(g.Grid->ScrollBarVisible(SB_VERT)) << RowModeName(mode) << ": the grid's own bar is back";
  }
}

}  // namespace
