// The lines a right-to-left grid draws by pen (bands, connectors, button separators) stand at
// the mirror image of where the same grid draws them left to right, not a pixel beside it.
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXGrouping.h"
#include "grid/ButtonFacesX.h"
#include <functional>
#include <memory>

using dbgridtest::AllRowModes;
using dbgridtest::GrabClient;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

namespace {

// One grid of Mode in each reading order, set up alike by Prepare.
struct TReadingOrders {
  TReadingOrders(TRowModeCase Mode, const std::function<void(TRowModeGrid&)>& Prepare) {
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      auto& g = bidi == bdLeftToRight ? Ltr : Rtl;
      g = std::make_unique<TRowModeGrid>(Mode);
      g->Grid->SetBiDiMode(bidi);
      Prepare(*g);
    }
  }
  std::unique_ptr<TRowModeGrid> Ltr, Rtl;
};

// The first point of Area (in the left-to-right picture) whose mirror image in the
// right-to-left picture has another colour, "" when there is none.
std::string MirrorMismatch(const QImage& Ltr, const QImage& Rtl, const TRect& Area) {
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x)
      if (Ltr.pixel(x, y) != Rtl.pixel(Rtl.width() - 1 - x, y))
        return QStringLiteral("at %1, %2: %3 left to right, %4 right to left")
            .arg(x)
            .arg(y)
            .arg(Ltr.pixel(x, y) & 0xffffff, 6, 16, QChar('0'))
            .arg(Rtl.pixel(Rtl.width() - 1 - x, y) & 0xffffff, 6, 16, QChar('0'))
            .toStdString();
  return {};
}

}  // namespace

// Grouped by two levels, the inner one collapsed under the first outer group: the level bands
// beside records and group rows, the group rows' expand and collapse buttons and the group
// panel's connector between its boxes are the mirror images of their left-to-right selves;
// with and without the row panel.
TEST(MirroredLines, GroupBandsButtonsAndPanelConnectorsStandAtTheMirrorOfTheirPlace) {
  for (const bool rowPanel : {false, true}) {
    const std::string where = rowPanel ? "row panel" : "grouped";
    const TReadingOrders orders(TRowModeCase::Grouped, [&](TRowModeGrid& g) {
      TColumnX* note = g.Grid->Columns()->Add();
      note->SetFieldName(QStringLiteral("note"));
      TGridDataGroupLevelX* inner = g.Grid->DataGrouping()->GroupLevels()->Add();
      inner->SetColumn(note);
      inner->ExpandAll();
      g.Grid->DataGrouping()->Tree()->FlatNode(1)->SetExpanded(false);
      g.Grid->DataGrouping()->SetGroupPanelVisible(true);
      g.Grid->RowPanel()->SetActive(rowPanel);
      g.GoTo(1);
    });
    TCustomDBGridX* grid = orders.Ltr->Grid;
    const QImage ltr = GrabClient(grid), rtl = GrabClient(orders.Rtl->Grid);
    ASSERT_EQ(ltr.size(), rtl.size());

    const std::vector<TRect> boxes = grid->LayoutGroupPanelBoxes();
    ASSERT_EQ(boxes.size(), 2u) << where;
    EXPECT_EQ(MirrorMismatch(ltr, rtl, TRect(boxes[0].Left, boxes[0].Bottom, boxes[1].Left, boxes[1].Bottom)), "")
        << where << ": the connector between the panel's boxes";

    // Each row's indent: a record's bands, a group row's bands of the outer levels and its
    // button; the text that follows reads the same way in both orders and is left out.
    const Integer levelIndent = grid->GroupIndentWidth() / 2;
    bool collapsedSeen = false, recordSeen = false;
    for (Integer row = grid->HeaderRowCount(); row < grid->RowCount(); ++row) {
      const TRect cell = grid->CellRect(grid->ColumnToGridCol(0), row);
      if (cell.Bottom > ltr.height()) break;
      const TGroupDataTreeNodeX* node = grid->DataGrouping()->Tree()->FlatNode(grid->DataRowOfGridRow(row));
      ASSERT_NE(node, nullptr) << where << ", row " << row;
      collapsedSeen = collapsedSeen || (node->IsGroupNode && !node->Expanded());
      recordSeen = recordSeen || !node->IsGroupNode;
      const Integer indent = node->IsGroupNode ? levelIndent * node->Level() : grid->GroupIndentWidth();
      EXPECT_EQ(MirrorMismatch(ltr, rtl, TRect(cell.Left, cell.Top, cell.Left + indent, cell.Bottom)), "")
          << where << ", row " << row << (node->IsGroupNode ? " (group row)" : " (record)");
    }
    EXPECT_TRUE(collapsedSeen && recordSeen) << where;
  }
}

// A flat grid parts a filter cell's text from its drop-down button, and a title's filter button
// and a record cell's button (lit under the pointer) from what is beside them, by a line: in
// every row mode it stands at the mirror of its left-to-right place, not inside the text.
TEST(MirroredLines, AFlatGridsButtonSeparatorsStandAtTheMirrorOfTheirPlace) {
  enum class TPart { FilterRow, TitleFilterButton, CellButton };
  struct Case {
    TPart part;
    TColor line;
    const char* what;
  };
  constexpr Integer dept = 2;
  for (const Case& c : std::initializer_list<Case>{{TPart::FilterRow, clBlack, "filter cell"},
                                                   {TPart::TitleFilterButton, clBtnFace, "title's filter button"},
                                                   {TPart::CellButton, clBtnFace, "record cell's button"}})
    for (TRowModeCase mode : AllRowModes()) {
      // The row panel lights no record cell's button under the pointer.
      if (c.part == TPart::CellButton && mode == TRowModeCase::RowPanel) continue;
      const std::string where = std::string(RowModeName(mode)) + ", " + c.what;
      // The cell of the dept column the line is in, as it stands in G.
      const auto cellOf = [&](TRowModeGrid& G) {
        const Integer row = c.part == TPart::CellButton ? G.Grid->Row()
                            : c.part == TPart::FilterRow ? G.Grid->HeaderRowCount() - 1
                                                         : 0;
        return mode == TRowModeCase::RowPanel ? G.Grid->PanelColumnRect(G.Grid->ColumnToGridCol(0), row, dept)
                                              : G.Grid->CellRect(G.Grid->ColumnToGridCol(dept), row);
      };
      const TReadingOrders orders(mode, [&](TRowModeGrid& g) {
        TColumnX* column = g.Grid->Columns()->Items(dept);
        g.Grid->SetFlat(true);
        g.GoTo(5);
        if (c.part == TPart::FilterRow) {
          g.Grid->STFilter()->SetVisible(true);
          return;
        }
        if (c.part == TPart::TitleFilterButton) {
          g.Grid->STFilter()->SetVisible(true);
          g.Grid->STFilter()->SetLocation(stflInTitleFilterX);
          // The line takes the title's colour while the pointer is elsewhere.
          column->Title()->SetColor(clYellow);
        } else {
          g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
          column->PickList()->Add(QStringLiteral("D1"));
          column->SetAlwaysShowEditButton(true);
        }
        QApplication::processEvents();
        // The first move makes the cell the hot one, the next finds the button in it.
        const TRect cell = cellOf(g);
        const bool rtl = g.Grid->BiDiMode() == bdRightToLeft;
        for (Integer inset : {3, 4})
          g.Send(WM_MOUSEMOVE, {rtl ? cell.Left + inset : cell.Right - 1 - inset, (cell.Top + cell.Bottom) / 2});
        ASSERT_EQ(g.Grid->HotEditButton(), 0) << where;
      });
      const QImage ltr = GrabClient(orders.Ltr->Grid), rtl = GrabClient(orders.Rtl->Grid);
      const TRect cell = cellOf(*orders.Ltr);
      const Integer x = cell.Right - FlatButtonWidth - 1;
      const Integer y = c.part == TPart::TitleFilterButton
                            ? (cell.Top + 1 + cell.Bottom) / 2
                            : (cell.Top + std::min(cell.Bottom, cell.Top + orders.Ltr->Grid->EditButtonHeight())) / 2;
      ASSERT_EQ(PixelAt(ltr, x, y), Rgb(c.line)) << where << ": the line left to right";
      EXPECT_EQ(MirrorMismatch(ltr, rtl, TRect(x, y, x + 1, y + 1)), "") << where;
    }
}
