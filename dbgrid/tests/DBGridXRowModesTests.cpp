// Each behaviour that reads "the record of this row" runs over every way the grid shows rows:
// plain, grouped, memory-table rows scrolled past the buffer, tree view and row panel. The
// record a row shows is read from what was painted there.
#include "DBGridXEditTestSupport.h"
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXSelection.h"
#include "grid/PopupListboxX.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Hints.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <array>
#include <set>

namespace {

using dbgridtest::AllRowModes;
using dbgridtest::BackgroundOf;
using dbgridtest::GrabClient;
using dbgridtest::RowModeName;
using dbgridtest::SendCtrl;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

bool RowsScrollPastTheBuffer(TRowModeCase Mode) {
  return Mode == TRowModeCase::Grouped || Mode == TRowModeCase::MemTableRows || Mode == TRowModeCase::TreeView;
}

// The grid rows in view that show a record, top down.
std::vector<Integer> RecordRowsInView(TRowModeGrid& G) {
  std::vector<Integer> rows;
  for (const auto& [row, painted] : G.Painted())
    if (row >= G.FirstVisibleRow() && row <= G.LastVisibleRow()) rows.push_back(row);
  return rows;
}

// Rows scrolled by rows go to the top, whole rows in view: the first one a group row where
// there are groups, the current record out of the buffer's reach.
void ScrollRowsToTop(TRowModeGrid& G) {
  if (RowsScrollPastTheBuffer(G.Mode)) G.Grid->SetTopRow(G.Grid->FixedRows());
  QApplication::processEvents();
}

Integer IdOfName(const String& Name) { return Name.section(u' ', -1).toInt(); }

TEST(RowModes, DataSetChangesKeepTheCurrentRowOnItsRecordAndInView) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(30);
    struct Step { const char* name; std::function<void()> run; Integer id; };
    const std::vector<Step> steps{
        {"post", [&] { g.Data->Edit(); g.Data->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("x")); g.Data->Post(); }, 30},
        {"cancel", [&] { g.Data->Edit(); g.Data->Cancel(); }, 30},
        {"move back", [&] { g.Data->MoveBy(-4); }, 26},
        {"last", [&] { g.Data->Last(); }, TRowModeGrid::RecordCount},
        {"first", [&] { g.Data->First(); }, 1},
    };
    for (const Step& step : steps) {
      step.run();
      QApplication::processEvents();
      const Integer row = g.RowShowing(step.id);
      EXPECT_EQ(g.CurrentId(), step.id) << RowModeName(mode) << ", " << step.name;
      EXPECT_EQ(row, g.Grid->Row()) << RowModeName(mode) << ", " << step.name << ": the current row shows the record";
      EXPECT_GE(row, g.FirstVisibleRow()) << RowModeName(mode) << ", " << step.name;
      EXPECT_LE(row, g.LastVisibleRow()) << RowModeName(mode) << ", " << step.name;
    }
  }
}

TEST(RowModes, ToolTipsShowTheRecordOfTheRowAndCellUnderTheMouse) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    SendCtrl(g.Grid, false);
    g.GoTo(30);
    const auto painted = g.Painted();
    const auto hintAt = [&](TPoint P) {
      g.Send(WM_MOUSEMOVE, P);
      Integer pause = 500;
      g.Grid->Perform(CM_HINTSHOWPAUSE, 0, LPARAM(&pause));
      THintInfo info;
      info.HintControl = g.Grid;
      info.CursorPos = P;
      info.HintStr = QStringLiteral("grid");
      g.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
      return std::make_pair(pause, info.HintStr);
    };
    // Points in the part of a row on screen.
    const auto inView = [&](TPoint P, Integer Row) { return g.Grid->CellAtPoint(P.X, P.Y).Y == Row; };
    Integer records = 0, groupRows = 0;
    for (const auto& [row, shown] : painted) {
      const TPoint p = TRowModeGrid::Middle(shown.Cell);
      if (!inView(p, row)) continue;
      ++records;
      const auto [pause, text] = hintAt(p);
      EXPECT_EQ(text, shown.Name) << RowModeName(mode) << ", row " << row;
      EXPECT_EQ(pause, 0) << RowModeName(mode) << ", row " << row;
    }
    EXPECT_GT(records, 5) << RowModeName(mode);
    for (Integer row = g.FirstVisibleRow(); mode == TRowModeCase::Grouped && row <= g.LastVisibleRow(); ++row) {
      const TPoint p = TRowModeGrid::Middle(g.Grid->CellRect(g.Grid->ColumnToGridCol(1), row));
      if (painted.count(row) || !inView(p, row)) continue;
      ++groupRows;
      EXPECT_EQ(hintAt(p).second, String()) << RowModeName(mode) << ", row " << row << ": a group row has no tool-tip";
    }
    EXPECT_EQ(groupRows > 0, mode == TRowModeCase::Grouped) << RowModeName(mode);
  }
}

// A point just inside the right edge of the name cell painted with record Id; X -1 when no
// row shows it.
TPoint NearTheRightEdgeOfTheNameOf(TRowModeGrid& G, Integer Id) {
  const auto painted = G.Painted();
  const Integer row = G.RowShowing(Id);
  if (row < 0) return {-1, -1};
  const TRect cell = painted.at(row).Cell;
  return {cell.Right - 3, (cell.Top + cell.Bottom) / 2};
}

// The tool-tip the grid gives with the mouse at P.
THintInfo ToolTipAt(TRowModeGrid& G, TPoint P) {
  G.Send(WM_MOUSEMOVE, P);
  THintInfo info;
  info.HintControl = G.Grid;
  info.CursorPos = P;
  G.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
  return info;
}

TEST(RowModes, AnOpenDetailPanelAndTheIndentsNarrowTheToolTipArea) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    SendCtrl(g.Grid, false);
    // The first column shows the name; its text fits the whole cell but not what is left of it
    // after the indents and the detail button.
    TColumnX* name = g.NameColumn();
    name->SetIndex(0);
    g.Grid->RowDetailPanel()->SetActive(true);
    g.GoTo(30);
    TCanvas measure;
    measure.SetFont(name->Font());
    name->SetWidth(measure.TextWidth(TRowModeGrid::NameOf(30)) + 12);
    QApplication::processEvents();
    const TPoint p = NearTheRightEdgeOfTheNameOf(g, 30);
    ASSERT_GE(p.X, 0) << RowModeName(mode);
    THintInfo info = ToolTipAt(g, p);
    EXPECT_EQ(info.HintStr, TRowModeGrid::NameOf(30)) << RowModeName(mode) << ": the text starts after the detail button";

    g.Grid->RowDetailPanel()->SetShown(true);
    QApplication::processEvents();
    info.CursorPos = p;
    g.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_LE(info.CursorRect.Bottom - info.CursorRect.Top, g.Grid->StdRowHeight() + 1)
        << RowModeName(mode) << ": the hint area ends where the detail panel starts";
  }
}

TEST(RowModes, InTheRowPanelOfAGroupedGridTheToolTipTakesTheGroupIndentOnce) {
  TRowModeGrid g(TRowModeCase::Grouped);
  SendCtrl(g.Grid, false);
  TColumnX* name = g.NameColumn();
  name->SetIndex(0);
  g.Grid->RowDetailPanel()->SetActive(true);
  g.Grid->RowPanel()->SetActive(true);
  g.GoTo(30);
  TCanvas measure;
  measure.SetFont(name->Font());
  const Integer textWidth = measure.TextWidth(TRowModeGrid::NameOf(30));
  // The panel places the column past the group indent: only the detail button narrows it.
  struct Fit { Integer width; bool tip; };
  for (const Fit& fit : {Fit{textWidth + TCustomDBGridX::DetailButtonWidth + 12, false},
                         Fit{textWidth + 12, true}}) {
    name->SetWidth(fit.width);
    QApplication::processEvents();
    const TPoint p = NearTheRightEdgeOfTheNameOf(g, 30);
    ASSERT_GE(p.X, 0) << fit.width;
    EXPECT_EQ(ToolTipAt(g, p).HintStr, fit.tip ? TRowModeGrid::NameOf(30) : String()) << "width " << fit.width;
  }
}

// A row panel's titles stand without the group indent: a title's tool-tip answers the pointer
// anywhere over the title as painted, and nowhere past it, in either reading order.
TEST(RowModes, ARowPanelTitlesToolTipAnswersThePointerOverTheTitleAsPainted) {
  const String caption = QStringLiteral("the name of every record");
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Grouped})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      SendCtrl(g.Grid, false);
      g.Grid->SetBiDiMode(bidi);
      g.Grid->RowPanel()->SetActive(true);
      TColumnX* name = g.NameColumn();
      name->SetIndex(0);
      name->Title()->SetCaption(caption);
      name->Title()->SetToolTips(true);
      QApplication::processEvents();
      const TRect title = g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), 0, name->Index());
      const bool rtl = bidi == bdRightToLeft;
      const Integer y = (title.Top + title.Bottom) / 2;
      struct Case { const char* what; Integer x; bool tip; };
      for (const Case& c : {Case{"near its start", rtl ? title.Right - 3 : title.Left + 2, true},
                            Case{"near its end", rtl ? title.Left + 2 : title.Right - 3, true},
                            Case{"past its end, over the next title", rtl ? title.Left - 4 : title.Right + 3, false}}) {
        const THintInfo info = ToolTipAt(g, TPoint(c.x, y));
        EXPECT_EQ(info.HintStr, c.tip ? caption : String()) << RowModeName(mode) << ", " << bidi << ", " << c.what;
        if (c.tip) {
          EXPECT_EQ(info.CursorRect, title) << RowModeName(mode) << ", " << bidi << ", " << c.what;
        }
      }
    }
}

// A row panel paints each column's title and text where a grid without the panel paints them in
// the column's own cell, placed in the column's rectangle, and a line at the rectangle's end
// parts it from the next column on its line; in either reading order, grouped or not.
TEST(RowModes, ARowPanelsColumnsShowTheirTextsInTheirOwnRectanglesPartedByLines) {
  using dbgridtest::BoundsOfInk;
  using dbgridtest::PixelAt;
  using dbgridtest::Rgb;
  constexpr Integer shown = 33;
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = bidi == bdRightToLeft;
    // Where each column's ink lies in a cell, from the cell's edges, in the title and in the
    // row of a record that is not the current one.
    const auto insets = [](const QImage& Image, const TRect& Cell) {
      const TRect inside(Cell.Left + 2, Cell.Top + 2, Cell.Right - 2, Cell.Bottom - 2);
      const TRect ink = BoundsOfInk(Image, inside, BackgroundOf(Image, Cell));
      return std::array<Integer, 2>{ink.Left - Cell.Left, Cell.Right - ink.Right};
    };
    TRowModeGrid plain(TRowModeCase::Plain);
    plain.Grid->SetBiDiMode(bidi);
    plain.GoTo(30);
    const Integer plainRow = plain.RowShowing(shown);
    ASSERT_GE(plainRow, 0);
    const QImage plainImage = GrabClient(plain.Grid);
    for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Grouped}) {
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      g.Grid->RowPanel()->SetActive(true);
      g.GoTo(30);
      const Integer row = g.RowShowing(shown);
      ASSERT_GE(row, 0) << RowModeName(mode);
      const QImage image = GrabClient(g.Grid);
      for (const bool title : {true, false})
        for (Integer i = 0; i < g.Grid->Columns()->Count(); ++i) {
          const std::string where = std::string(RowModeName(mode)) + (rtl ? ", rtl, " : ", ltr, ") +
                                    (title ? "title of " : "record of ") +
                                    g.Grid->Columns()->Items(i)->FieldName().toStdString();
          const TRect cell = g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), title ? 0 : row, i);
          const TRect plainCell = plain.Grid->CellRect(plain.Grid->ColumnToGridCol(i), title ? 0 : plainRow);
          EXPECT_EQ(insets(image, cell), insets(plainImage, plainCell)) << where;
          if (i == g.Grid->Columns()->Count() - 1) continue;
          const TColor line = title ? g.Grid->LineColors()->DarkLineColor() : g.Grid->LineColors()->BrightLineColor();
          EXPECT_EQ(PixelAt(image, rtl ? cell.Left - 1 : cell.Right, (cell.Top + cell.Bottom) / 2), Rgb(line))
              << where << ": the line at the column's end";
        }
    }
  }
}

// A record's tool-tip shows when the painter cuts the record's text, by a single pixel too, and
// not when the text just fits as painted: in a plain cell, inside a raised cell's frame, after
// an image strip and wrapped at the margins. Right to left the text is written from the cell's
// right edge, 3 pixels in, in place of the left margin.
TEST(RowModes, ARecordsToolTipShowsExactlyWhenThePainterCutsTheText) {
  enum TLook { lkPlain, lkRaised, lkImage, lkWrapped };
  TImageList images(nullptr);
  images.SetSize(16, 16);
  TBitmap square(16, 16);
  images.Add(&square, nullptr);
  const String text = TRowModeGrid::NameOf(30);
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      SendCtrl(g.Grid, false);
      g.Grid->SetBiDiMode(bidi);
      g.GoTo(30);
      const bool rtl = bidi == bdRightToLeft;
      TColumnX* name = g.NameColumn();
      TCanvas measure;
      measure.SetFont(name->Font());
      Integer widestWord = 0;
      for (const String& word : text.split(u' ')) widestWord = std::max(widestWord, measure.TextWidth(word));
      const Integer start = rtl ? 3 : 1;  // where a single line starts in a raised or image cell
      struct Case { const char* what; TLook look; Integer needed; };
      for (const Case& c : {Case{"plain", lkPlain, measure.TextWidth(text) + (rtl ? 3 : 2)},
                            Case{"raised", lkRaised, measure.TextWidth(text) + 2 + start},
                            Case{"after an image", lkImage, measure.TextWidth(text) + 16 + 4 + start},
                            Case{"wrapped", lkWrapped, widestWord + 2 * 2}}) {
        g.Grid->SetOptionsX(c.look == lkRaised ? g.Grid->OptionsX() + TDBGridXOptions{dghData3D}
                                               : g.Grid->OptionsX() - TDBGridXOptions{dghData3D});
        name->SetImageList(c.look == lkImage ? &images : nullptr);
        name->SetShowImageAndText(c.look == lkImage);
        name->SetWordWrap(c.look == lkWrapped);
        g.Grid->SetRowLines(c.look == lkWrapped ? 4 : 0);
        name->SetInRowLineHeight(c.look == lkWrapped ? 4 : 1);  // the row panel's lines
        for (bool cut : {false, true}) {
          const std::string where = std::string(RowModeName(mode)) + (rtl ? ", rtl, " : ", ltr, ") + c.what +
                                    (cut ? ", a pixel short" : ", just fitting");
          // The painted cell is brought to the width the text needs, or a pixel less.
          const Integer wanted = c.needed - (cut ? 1 : 0);
          for (Integer tries = 0; tries < 2; ++tries) {
            const Integer row = g.RowShowing(30);
            ASSERT_GE(row, 0) << where;
            name->SetWidth(name->Width() + wanted - g.Painted().at(row).Cell.Width());
            QApplication::processEvents();
          }
          const Integer row = g.RowShowing(30);
          ASSERT_GE(row, 0) << where;
          const TRect painted = g.Painted().at(row).Cell;
          ASSERT_EQ(painted.Width(), wanted) << where;
          if (c.look == lkWrapped) {
            ASSERT_GE(painted.Height() - 2 * 2 + 1, 3 * measure.TextHeight(text)) << where << ": room for three lines";
          }
          const Integer w = g.Grid->ClientWidth();
          const TRect cell = rtl ? TRect(w - painted.Right, painted.Top, w - painted.Left, painted.Bottom) : painted;
          EXPECT_EQ(ToolTipAt(g, TRowModeGrid::Middle(cell)).HintStr, cut ? text : String()) << where;
        }
      }
    }
}

// A press on a row-panel column's end edge, in the title or a record's row, sizes that column,
// and a drag in the reading direction widens it: right to left, the end edge is the left one.
TEST(RowModes, ARowPanelColumnIsSizedFromItsEndEdgeInEitherReadingOrder) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Grouped})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (bool title : {true, false}) {
        TRowModeGrid g(mode);
        g.Grid->SetBiDiMode(bidi);
        g.Grid->RowPanel()->SetActive(true);
        TColumnX* name = g.NameColumn();
        name->SetIndex(0);
        g.GoTo(30);
        const std::string where = std::string(RowModeName(mode)) + ", " + (bidi == bdRightToLeft ? "rtl" : "ltr") +
                                  (title ? ", title" : ", record row");
        const TRect r = g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), title ? 0 : g.Grid->Row(), name->Index());
        const bool rtl = bidi == bdRightToLeft;
        const TPoint edge(rtl ? r.Left - 1 : r.Right, r.Top + 5);
        const TPoint to(edge.X + (rtl ? -20 : 20), edge.Y);
        g.Send(WM_LBUTTONDOWN, edge, MK_LBUTTON);
        EXPECT_EQ(g.Grid->GridState(), msColSizing) << where;
        EXPECT_EQ(g.Grid->SizingPos(), edge.X) << where << ": the sizing line stands on the edge";
        g.Send(WM_MOUSEMOVE, to, MK_LBUTTON);
        g.Send(WM_LBUTTONUP, to);
        EXPECT_EQ(name->Width(), 60) << where;
        EXPECT_EQ(g.Grid->Columns()->Items(1)->Width(), 60) << where << ": the next column keeps its width";
      }
}

// A tool-tip shows over its cell as painted: a right-to-left grid mirrors the cell, and with it
// the tip's window, which covers the cell's start, and the area the tip stays over; for record
// cells, titles and footers alike.
TEST(RowModes, AToolTipShowsOverItsCellAsPaintedInEitherReadingOrder) {
  const String caption = QStringLiteral("the name of every record");
  enum TCellKind { ckTitle, ckRecord, ckFooter };
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (TCellKind kind : {ckTitle, ckRecord, ckFooter}) {
        TRowModeGrid g(mode);
        SendCtrl(g.Grid, false);
        g.Grid->SetBiDiMode(bidi);
        g.Grid->SetShowHint(true);
        TColumnX* name = g.NameColumn();
        name->Title()->SetCaption(caption);
        name->Title()->SetToolTips(true);
        if (kind == ckFooter) {
          g.Grid->SetFooterRowCount(1);
          name->Footer()->SetValueType(fvtStaticText);
          name->Footer()->SetValue(caption);
          name->Footer()->SetToolTips(true);
        }
        g.GoTo(30);
        const bool rtl = bidi == bdRightToLeft;
        const std::string where = std::string(RowModeName(mode)) + (rtl ? ", rtl" : ", ltr") +
                                  (kind == ckTitle ? ", title" : kind == ckRecord ? ", record cell" : ", footer");
        // Titles and footers are read where the grid places them; a record's cell where it was
        // painted, on a canvas a right-to-left grid mirrors.
        const Integer fixedRow = kind == ckTitle ? 0 : g.Grid->RowCount();
        TRect cell;
        if (kind != ckRecord && mode == TRowModeCase::RowPanel) {
          cell = g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), fixedRow, name->Index());
        } else if (kind != ckRecord) {
          cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(name->Index()), fixedRow);
        } else {
          const Integer row = g.RowShowing(30);
          ASSERT_GE(row, 0) << where;
          const TRect painted = g.Painted().at(row).Cell;
          const Integer w = g.Grid->ClientWidth();
          cell = rtl ? TRect(w - painted.Right, painted.Top, w - painted.Left, painted.Bottom) : painted;
        }
        const TPoint p = TRowModeGrid::Middle(cell);
        const THintInfo info = ToolTipAt(g, p);
        EXPECT_EQ(info.HintStr, kind == ckRecord ? TRowModeGrid::NameOf(30) : caption) << where;
        EXPECT_EQ(info.CursorRect, cell) << where << ": the tip stays while the pointer is over the cell";
        Application->HintMouseEnter(g.Grid);
        Application->ActivateHint(g.Grid->ClientToScreen(p));
        ASSERT_NE(Application->HintWindow(), nullptr) << where;
        const TRect shown = Application->HintWindow()->BoundsRect();
        Application->CancelHint();
        const TPoint start = g.Grid->ClientToScreen(TPoint(rtl ? cell.Right : cell.Left, cell.Top));
        if (rtl) EXPECT_EQ(shown.Right, start.X + 1) << where;
        else EXPECT_EQ(shown.Left, start.X - 1) << where;
        EXPECT_EQ(shown.Top, start.Y - (g.Grid->Flat() ? 2 : 1)) << where;
      }
}

TEST(RowModes, DraggingOverTheIndicatorsSelectsTheRecordsOfTheRowsPassed) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    g.GoTo(30);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 5u) << RowModeName(mode);
    const auto painted = g.Painted();
    const Integer from = rows[1], to = rows[4];
    g.Send(WM_LBUTTONDOWN, g.IndicatorOf(from), MK_LBUTTON);
    EXPECT_EQ(g.CurrentId(), IdOfName(painted.at(from).Name)) << RowModeName(mode) << ": the press";
    g.Send(WM_MOUSEMOVE, g.IndicatorOf(to), MK_LBUTTON);
    g.Send(WM_LBUTTONUP, g.IndicatorOf(to));
    EXPECT_EQ(g.CurrentId(), IdOfName(painted.at(to).Name)) << RowModeName(mode) << ": the drag ends on its row's record";
    // Exactly the records of the rows passed are selected, whatever their order in the data set.
    for (Integer row : rows) {
      g.Data->SetRecNo(IdOfName(painted.at(row).Name));
      EXPECT_EQ(g.Grid->RecordBookmarks()->IsCurrentRowSelected(), row >= from && row <= to)
          << RowModeName(mode) << ", row " << row;
    }
    EXPECT_EQ(g.Grid->RecordBookmarks()->GetCount(), 4) << RowModeName(mode);
  }
}

TEST(RowModes, DigitsOfATextFieldTooWideForTheirCellAreCutAsTextNeverShownAsAMark) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(30);
    const auto before = g.Painted();
    // A bank card number, the same number with one digit more, and the mark itself as text,
    // in rows wholly in view; the current record, whose cell is framed, keeps its row.
    std::vector<Integer> ids;
    const std::vector<Integer> rows = RecordRowsInView(g);
    for (size_t i = 0; i + 1 < rows.size(); ++i)
      if (const Integer id = IdOfName(before.at(rows[i]).Name); id != 30) ids.push_back(id);
    ASSERT_GE(ids.size(), 3u) << RowModeName(mode);
    const std::vector<String> texts{QStringLiteral("6222020200112233445"), QStringLiteral("62220202001122334459"),
                                    QStringLiteral("###")};
    for (size_t i = 0; i < texts.size(); ++i) {
      g.Data->SetRecNo(ids[i]);
      g.Data->Edit();
      g.Data->FieldByName(QStringLiteral("name"))->SetAsString(texts[i]);
      g.Data->Post();
    }
    g.GoTo(30);
    const auto painted = g.Painted();
    const QImage img = GrabClient(g.Grid);
    const auto cellOf = [&](const String& Text) {
      for (const auto& [row, shown] : painted)
        if (shown.Name == Text) return img.copy(shown.Cell.Left, shown.Cell.Top, shown.Cell.Width(), shown.Cell.Height());
      ADD_FAILURE() << RowModeName(mode) << ": no row shows " << Text.toStdString();
      return QImage();
    };
    EXPECT_EQ(cellOf(texts[0]), cellOf(texts[1])) << RowModeName(mode) << ": both numbers show their first digits";
    EXPECT_NE(cellOf(texts[0]), cellOf(texts[2])) << RowModeName(mode) << ": not the mark of a number too wide";
  }
}

TEST(RowModes, SelectedRecordsOnScreenGiveTheRowsThatShowThem) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    g.GoTo(30);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 4u) << RowModeName(mode);
    const auto painted = g.Painted();
    for (Integer row : {rows[1], rows[3]}) {
      g.Data->SetRecNo(IdOfName(painted.at(row).Name));
      g.Grid->RecordBookmarks()->MarkCurrentRow(true);
    }
    TGridRectX r{};
    g.Grid->RecordBookmarks()->SelectionToGridRect(r);
    EXPECT_EQ(r.Top, rows[1]) << RowModeName(mode);
    EXPECT_EQ(r.Bottom, rows[3]) << RowModeName(mode);
  }
}

TEST(RowModes, ASelectedRectangleLiesOnTheRowsOfItsRecordsGroupRowsLeftOut) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    const auto bookmarkOf = [&](Integer Id) {
      g.Data->SetRecNo(Id);
      return g.Data->Bookmark();
    };
    // The rows in view whose records lie in the range of ids, top down.
    const auto rowsOfIds = [&](Integer FromId, Integer ToId) {
      std::vector<Integer> rows;
      const auto painted = g.Painted();
      for (Integer row : RecordRowsInView(g))
        if (const Integer id = IdOfName(painted.at(row).Name); id >= FromId && id <= ToId) rows.push_back(row);
      return rows;
    };
    // The records of the first two rows in view; then records 36 to 39 with the rows after
    // them in view: with group rows, 36 and 39 end their group and other groups follow,
    // whose records lie between them in the data set.
    g.GoTo(30);
    ScrollRowsToTop(g);
    const std::vector<Integer> top = RecordRowsInView(g);
    ASSERT_GE(top.size(), 2u) << RowModeName(mode);
    const auto painted = g.Painted();
    const Integer firstId = IdOfName(painted.at(top[0]).Name), secondId = IdOfName(painted.at(top[1]).Name);
    struct Range { Integer fromId, toId, topId; };
    for (const Range& range : {Range{std::min(firstId, secondId), std::max(firstId, secondId), 30}, Range{36, 39, 36}}) {
      const TBookmarkStr from = bookmarkOf(range.fromId), to = bookmarkOf(range.toId);
      g.GoTo(range.topId);
      if (range.topId == 30) ScrollRowsToTop(g);
      else if (RowsScrollPastTheBuffer(mode)) g.Grid->ScrollToRow(g.RowShowing(range.topId), false);
      const std::vector<Integer> rows = rowsOfIds(range.fromId, range.toId);
      ASSERT_GE(rows.size(), 2u) << RowModeName(mode) << ", records " << range.fromId << " to " << range.toId;
      TDBGridXSelectionRect* rect = g.Grid->Selection()->Rect();
      rect->SelectCell(0, from, false);
      rect->SelectCell(1, to, true);
      const TGridRectX r = g.Grid->Selection()->SelectionGridRect();
      EXPECT_EQ(r.Top, rows.front()) << RowModeName(mode) << ", records " << range.fromId << " to " << range.toId;
      EXPECT_EQ(r.Bottom, rows.back()) << RowModeName(mode) << ", records " << range.fromId << " to " << range.toId;
    }
  }
}

TEST(RowModes, RecordDragsTakeTheRecordOfTheRowsUnderTheMouse) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
    struct Move { std::vector<TBookmarkStr> bookmarks; Integer toRecNo; };
    std::vector<Move> moves;
    g.Grid->OnMoveRecords = [&](TObject*, TBMListX* List, Integer ToRecNo, Integer, bool CheckOnly) {
      if (CheckOnly) return true;
      Move move{{}, ToRecNo};
      for (Integer i = 0; i < List->GetCount(); ++i) move.bookmarks.push_back(List->GetBookmark(i));
      moves.push_back(move);
      return true;
    };
    g.GoTo(30);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 5u) << RowModeName(mode);
    const auto painted = g.Painted();
    const Integer source = IdOfName(painted.at(rows[0]).Name), target = IdOfName(painted.at(rows[3]).Name);
    g.Data->SetRecNo(source);
    const TBookmarkStr dragged = g.Data->Bookmark();
    g.GoTo(30);
    const TPoint from = g.IndicatorOf(rows[0]), to = g.IndicatorOf(rows[3]);
    ASSERT_TRUE(g.Grid->StartRecordDrag(from.X, from.Y, TShiftState(), false)) << RowModeName(mode);
    EXPECT_EQ(g.Grid->RecordDragTargetRow(), rows[0]) << RowModeName(mode);
    g.Grid->TrackRecordDrag(to.X, to.Y);
    EXPECT_EQ(g.Grid->RecordDragTargetRow(), rows[3]) << RowModeName(mode);
    g.Grid->FinishRecordDrag(to.X, to.Y, true);
    ASSERT_EQ(moves.size(), 1u) << RowModeName(mode);
    EXPECT_EQ(moves[0].bookmarks, std::vector<TBookmarkStr>{dragged}) << RowModeName(mode);
    EXPECT_EQ(moves[0].toRecNo, target) << RowModeName(mode) << ": records are numbered by id";

    // A memory table is asked to move the records itself.
    if (g.Data != &g.MemQuery) continue;
    g.Grid->OnMoveRecords = nullptr;
    ASSERT_TRUE(g.Grid->StartRecordDrag(from.X, from.Y, TShiftState(), false)) << RowModeName(mode);
    g.Grid->TrackRecordDrag(to.X, to.Y);
    g.Grid->FinishRecordDrag(to.X, to.Y, true);
    ASSERT_EQ(g.MemQuery.MoveRequests.size(), 1u) << RowModeName(mode);
    EXPECT_EQ(g.MemQuery.MoveRequests[0].Indexes, std::vector<Integer>{source - 1}) << RowModeName(mode);
    EXPECT_EQ(g.MemQuery.MoveRequests[0].Destination, target - 1) << RowModeName(mode);
  }
}

// A centre whose record move walks the data set to its first record, as a real move may.
class TWalkingMoveCenter : public TDBGridXCenter {
public:
  bool MoveRecords(TCustomDBGridX* Grid, TBMListX*, Integer, bool CheckOnly) override {
    if (!CheckOnly) Grid->DataSet()->First();
    return true;
  }
};

TEST(RowModes, MovingRecordsOverABufferKeepsTheCurrentRecordOnItsRow) {
  // Over a memory table the records are moved by the table itself, which keeps its rows.
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::RowPanel}) {
    TRowModeGrid g(mode);
    TWalkingMoveCenter center;
    g.Grid->SetCenter(&center);
    // Off the middle of the window: the current record's offset from it is kept too.
    g.GoTo(30);
    g.Data->MoveBy(2);
    QApplication::processEvents();
    const Integer row = g.RowShowing(32);
    ASSERT_EQ(row, g.Grid->Row()) << RowModeName(mode);
    ASSERT_NE(row, g.Grid->FixedRows()) << RowModeName(mode) << ": the record is not at the top of the window";
    EXPECT_TRUE(g.Grid->MoveRecordsInDataset(g.Grid->RecordBookmarks(), 5, false, 0)) << RowModeName(mode);
    QApplication::processEvents();
    EXPECT_EQ(g.CurrentId(), 32) << RowModeName(mode);
    EXPECT_EQ(g.RowShowing(32), row) << RowModeName(mode);
  }
}

TEST(RowModes, ARecordDragBelowTheRowsScrollsOneRowPerInterval) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TManualClock clock;
    TClock::SetCurrent(&clock);
    TScopeGuard realClock([] { TClock::SetCurrent(nullptr); });
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
    g.Grid->OnMoveRecords = [](TObject*, TBMListX*, Integer, Integer, bool) { return true; };
    g.GoTo(20);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 3u) << RowModeName(mode);
    const TPoint from = g.IndicatorOf(rows[0]);
    ASSERT_TRUE(g.Grid->StartRecordDrag(from.X, from.Y, TShiftState(), false)) << RowModeName(mode);
    // The records in view, top down.
    const auto shownNames = [&] {
      std::vector<String> names;
      const auto painted = g.Painted();
      for (Integer row : RecordRowsInView(g)) names.push_back(painted.at(row).Name);
      return names;
    };
    const std::vector<String> before = shownNames();
    const Integer below = g.Grid->ClientHeight() - 1;
    g.Grid->TrackRecordDrag(from.X, below);
    EXPECT_EQ(shownNames(), before) << RowModeName(mode) << ": no step before the interval";
    clock.Advance(60);
    g.Grid->TrackRecordDrag(from.X, below);
    EXPECT_NE(shownNames(), before) << RowModeName(mode) << ": the rows moved up";
    if (RowsScrollPastTheBuffer(mode)) {
      EXPECT_EQ(g.CurrentId(), 20) << RowModeName(mode) << ": the record stays";
    }
    g.Grid->FinishRecordDrag(from.X, below, false);
  }
}

TEST(RowModes, TheWheelScrollsRowsOfEveryRecordAndMovesTheRecordOverABuffer) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(20);
    const TPoint over = g.Grid->ClientToScreen(TPoint(50, 50));
    const auto wheelDown = [&](Word Keys) {
      g.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(Keys, Word(SmallInt(-120))), PointToLParam(over));
    };
    const Integer top = g.Grid->TopRow();
    wheelDown(0);
    if (!RowsScrollPastTheBuffer(mode)) {
      EXPECT_EQ(g.CurrentId(), 21) << RowModeName(mode) << ": over a buffer the wheel moves the record";
      continue;
    }
    EXPECT_EQ(g.CurrentId(), 20) << RowModeName(mode) << ": the plain wheel leaves the record";
    // Without smooth scrolling (group rows, the tree) it scrolls one row.
    if (!g.Grid->VertScrollBar()->SmoothStep()) {
      EXPECT_EQ(g.Grid->TopRow(), top + 1) << RowModeName(mode);
    }
    g.Grid->SetTopRow(g.Grid->FixedRows());
    wheelDown(MK_CONTROL);
    EXPECT_EQ(g.Grid->TopRow(), g.Grid->FixedRows() + g.Grid->VisibleDataRowCount()) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), 20) << RowModeName(mode);
    wheelDown(MK_SHIFT);
    // Shift goes to the next row shown that holds a record: in the department group of record
    // 20 the rows run 2, 5, 8, ... 20, 23.
    const Integer nextShown = mode == TRowModeCase::Grouped ? 23 : 21;
    EXPECT_EQ(g.CurrentId(), nextShown) << RowModeName(mode) << ": Shift moves the record";
  }
}

// A centre that turns the memory table's features off only stops rows scrolling by record
// positions: group rows stay the group tree's, every other mode scrolls over the buffer.
TEST(RowModes, ACentreWithoutMemTableFeaturesScrollsOverTheBufferButKeepsGroupRows) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(20);
    TDBGridXCenter withoutRows;
    withoutRows.SetUseMemTableFeatures(false);
    g.Grid->SetCenter(&withoutRows);
    QApplication::processEvents();
    EXPECT_EQ(g.Grid->HasMemTable(), RowsScrollPastTheBuffer(mode)) << RowModeName(mode);
    EXPECT_EQ(g.RowShowing(20), g.Grid->Row()) << RowModeName(mode) << ": the current row shows the record";
    const TPoint over = g.Grid->ClientToScreen(TPoint(50, 50));
    g.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(SmallInt(-120))), PointToLParam(over));
    QApplication::processEvents();
    const bool groupRows = mode == TRowModeCase::Grouped;
    EXPECT_EQ(g.CurrentId(), groupRows ? 20 : 21)
        << RowModeName(mode) << (groupRows ? ": the wheel scrolls group rows" : ": the wheel moves the record");
    EXPECT_EQ(g.RowShowing(g.CurrentId()), g.Grid->Row()) << RowModeName(mode);
    g.Grid->SetCenter(&GlobalGridCenter());
  }
}

// The grids of a centre follow its choice the moment it changes, not at their next layout:
// the rows are the buffer's at once and the wheel moves the record shown in the current row.
TEST(RowModes, TurningTheMemTableFeaturesOfACentreInUseReachesItsGridsAtOnce) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TDBGridXCenter center;
    g.Grid->SetCenter(&center);
    g.GoTo(20);
    const Integer allRows = g.Grid->HeaderRowCount() + TRowModeGrid::RecordCount;
    const bool everyRecordARow = mode == TRowModeCase::MemTableRows || mode == TRowModeCase::TreeView;
    // Group rows are the group tree's whatever the centre chooses.
    const bool groupRows = mode == TRowModeCase::Grouped;
    if (!groupRows) {
      ASSERT_EQ(g.Grid->RowCount() >= allRows, everyRecordARow) << RowModeName(mode);
    }
    center.SetUseMemTableFeatures(false);
    if (!groupRows) {
      EXPECT_LT(g.Grid->RowCount(), allRows) << RowModeName(mode) << ": the rows are the buffer's";
    }
    EXPECT_EQ(g.RowShowing(20), g.Grid->Row()) << RowModeName(mode);
    g.Wheel(TPoint(50, 50), -120);
    EXPECT_EQ(g.CurrentId(), groupRows ? 20 : 21) << RowModeName(mode);
    EXPECT_EQ(g.RowShowing(g.CurrentId()), g.Grid->Row()) << RowModeName(mode);

    center.SetUseMemTableFeatures(true);
    if (!groupRows) {
      EXPECT_EQ(g.Grid->RowCount() >= allRows, everyRecordARow) << RowModeName(mode) << ": every record a row again";
    }
    EXPECT_EQ(g.RowShowing(g.CurrentId()), g.Grid->Row()) << RowModeName(mode);
    g.Wheel(TPoint(50, 50), -120);
    EXPECT_EQ(g.CurrentId(), RowsScrollPastTheBuffer(mode) ? (groupRows ? 20 : 21) : 22)
        << RowModeName(mode) << ": the plain wheel scrolls memory-table rows again";
    g.Grid->SetCenter(&GlobalGridCenter());
  }
}

TEST(RowModes, ShiftWithTheWheelGoesToTheNextRecordPastTheGroupRowsBetween) {
  // Records 36 and 39 end the first department's group, 1 and 4 begin the next one's; the
  // group row of that department stands between 39 and 1.
  struct Turn { const char* name; SmallInt delta; Integer fromId, fromIdGrouped, toId, toIdGrouped; };
  const std::vector<Turn> turns{{"down", -120, 39, 39, 40, 1}, {"up", 120, 40, 1, 39, 39}};
  for (TRowModeCase mode : AllRowModes())
    for (const Turn& turn : turns) {
      const std::string what = std::string(RowModeName(mode)) + ", " + turn.name;
      const bool grouped = mode == TRowModeCase::Grouped;
      TRowModeGrid g(mode);
      g.GoTo(grouped ? turn.fromIdGrouped : turn.fromId);
      const TPoint over = g.Grid->ClientToScreen(TPoint(50, 50));
      g.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(MK_SHIFT, Word(turn.delta)), PointToLParam(over));
      QApplication::processEvents();
      const Integer expected = grouped ? turn.toIdGrouped : turn.toId;
      EXPECT_EQ(g.CurrentId(), expected) << what;
      EXPECT_EQ(g.RowShowing(expected), g.Grid->Row()) << what << ": the current row is the record's, no group row";
    }
}

TEST(RowModes, TheRowSelectCursorStaysAwayWhereARecordDragWouldStart) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRecordMoving});
    g.GoTo(30);
    g.Data->MoveBy(-2);
    g.Grid->RecordBookmarks()->MarkCurrentRow(true);
    QApplication::processEvents();
    const Integer selectedRow = g.RowShowing(g.CurrentId());
    Integer otherRow = -1;
    for (Integer row : RecordRowsInView(g))
      if (row != selectedRow && row < g.Grid->TopRow() + g.Grid->VisibleDataRowCount()) otherRow = row;
    ASSERT_GE(selectedRow, g.FirstVisibleRow()) << RowModeName(mode);
    ASSERT_GE(otherRow, g.FirstVisibleRow()) << RowModeName(mode);
    const auto cursorOver = [&](Integer Row) {
      SetCursorShape(crDefault);
      SetCursorPos(g.Grid->ClientToScreen(g.IndicatorOf(Row)));
      g.Grid->Perform(WM_SETCURSOR, 0, HTCLIENT);
      return CursorShape();
    };
    EXPECT_NE(cursorOver(selectedRow), crRightCursorX) << RowModeName(mode) << ": a selected row would start a drag";
    EXPECT_EQ(cursorOver(otherRow), crRightCursorX) << RowModeName(mode) << ": an unselected one would not";
    SetCursorShape(crDefault);
  }
}

TEST(RowModes, AnIncrementalSearchBringsTheFoundRowToTheMiddleWhereEveryRecordIsARow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghIncSearch});
    g.Grid->SetSelectedIndex(1);
    g.GoTo(1);
    g.Grid->IncSearchStep(TRowModeGrid::NameOf(33), 1500, 2);
    g.Grid->StopIncSearch();
    EXPECT_EQ(g.CurrentId(), 33) << RowModeName(mode);
    const Integer row = g.RowShowing(33);
    EXPECT_EQ(row, g.Grid->Row()) << RowModeName(mode);
    if (RowsScrollPastTheBuffer(mode)) {
      EXPECT_EQ(row - g.Grid->TopRow(), (g.Grid->VisibleDataRowCount() - 1) / 2) << RowModeName(mode);
    } else {
      EXPECT_LE(row, g.LastVisibleRow()) << RowModeName(mode);
    }
  }
}

TEST(RowModes, WalksOverTheDataSetLeaveTheCurrentRecordOnItsRow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghIncSearch});
    g.Grid->SetSelectedIndex(1);
    // Off the middle of the data link's window, so that a window offset is kept over a buffer.
    g.GoTo(30);
    g.Data->MoveBy(2);
    QApplication::processEvents();
    const Integer row = g.RowShowing(32);
    ASSERT_EQ(row, g.Grid->Row()) << RowModeName(mode);
    struct Walk { const char* name; std::function<void()> run; };
    const std::vector<Walk> walks{
        {"optimal width", [&] { g.Grid->OptimizeColumnWidth(g.NameColumn()); }},
        {"search that finds nothing", [&] {
           g.Grid->IncSearchStep(QStringLiteral("no such name"), 1500, 2);
           g.Grid->StopIncSearch();
         }},
    };
    for (const Walk& walk : walks) {
      walk.run();
      QApplication::processEvents();
      EXPECT_EQ(g.CurrentId(), 32) << RowModeName(mode) << ", " << walk.name;
      EXPECT_EQ(g.RowShowing(32), g.Grid->Row()) << RowModeName(mode) << ", " << walk.name;
      EXPECT_EQ(g.Grid->Row(), row) << RowModeName(mode) << ", " << walk.name;
    }
  }
}

TEST(RowModes, CtrlQuoteCopiesTheValueOfTheRecordInTheRowAbove) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetSelectedIndex(1);
    g.GoTo(30);
    const auto painted = g.Painted();
    const Integer row = g.RowShowing(30);
    ASSERT_TRUE(painted.count(row - 1)) << RowModeName(mode) << ": a record shows in the row above";
    Word key = VK_OEM_7;
    g.Grid->KeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(g.CurrentId(), 30) << RowModeName(mode);
    EXPECT_EQ(g.Data->FieldByName(QStringLiteral("name"))->AsString(), painted.at(row - 1).Name) << RowModeName(mode);
    g.Data->Cancel();
  }
}

TEST(RowModes, TheFilterEditorAndTheTitleFilterListOpenOverTheColumnsOwnCell) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    QApplication::processEvents();
    const TRect nameCell = g.Painted().begin()->second.Cell;
    g.Grid->ShowFilterEditor(1);
    ASSERT_NE(g.Grid->FilterEditor(), nullptr) << RowModeName(mode);
    EXPECT_EQ(g.Grid->FilterEditor()->Left(), nameCell.Left + 1) << RowModeName(mode);
    EXPECT_EQ(g.Grid->FilterEditor()->Width(), nameCell.Width() - 1) << RowModeName(mode);
    g.Grid->HideFilterEditor();

    g.Grid->DropDownColumnFilterList(g.NameColumn());
    ASSERT_TRUE(g.Grid->FilterListDropped()) << RowModeName(mode);
    EXPECT_EQ(g.Grid->FilterList()->Left(), g.Grid->ClientToScreen(TPoint(nameCell.Left, 0)).X) << RowModeName(mode);
    g.Grid->CloseFilterList(false);
  }
}

// A row panel lays its filter row out as its titles: each column's filter cell stands in its
// title rectangle, where a press opens the editor, and shows the condition typed there beside
// its drop-down button once the editor has closed; in either reading order, grouped or not.
TEST(RowModes, ARowPanelsFilterCellsArePaintedWherePressesAndTheEditorFindThem) {
  for (TRowModeCase mode : {TRowModeCase::RowPanel, TRowModeCase::Grouped})
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
      for (const bool twoLines : {false, true}) {
        const bool rtl = bidi == bdRightToLeft;
        const std::string what =
            std::string(RowModeName(mode)) + (rtl ? ", rtl" : ", ltr") + (twoLines ? ", two lines" : "");
        TRowModeGrid g(mode);
        g.Grid->SetBiDiMode(bidi);
        g.Grid->RowPanel()->SetActive(true);
        g.Grid->STFilter()->SetVisible(true);
        TColumnX* id = g.Grid->Columns()->Items(0);
        id->SetIndex(2);
        // A column on a line of its own makes the filter row as high as the panel.
        if (twoLines) g.Grid->Columns()->Items(0)->SetInRowLinePos(1);
        QApplication::processEvents();
        const Integer row = g.Grid->HeaderRowCount() - 1;
        const auto cellOf = [&](Integer Index) {
          return g.Grid->PanelColumnRect(g.Grid->ColumnToGridCol(0), row, Index);
        };
        ASSERT_EQ(id->Index(), 2) << what;
        const TRect last = cellOf(2);
        g.Click(TPoint((last.Left + last.Right) / 2, (last.Top + last.Bottom) / 2));
        ASSERT_TRUE(g.Grid->FilterEditMode()) << what;
        EXPECT_EQ(g.Grid->FilterCol(), 2) << what;
        EXPECT_EQ(g.Grid->FilterEditor()->BoundsRect(), TRect(last.Left + 1, last.Top, last.Right, last.Bottom)) << what;
        for (const QChar c : QStringLiteral("> 35")) {
          QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
          QApplication::sendEvent(g.Grid->FilterEditor()->Handle(), &key);
        }
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(g.Grid->FilterEditor()->Handle(), &down);
        ASSERT_FALSE(g.Grid->FilterEditMode()) << what;

        const QImage image = GrabClient(g.Grid);
        const TColor tinted = ColorToRGB(BlendColors(clWindow, g.Grid->FixedColor(), 8));
        const Integer button = GetSystemMetrics(SM_CXVSCROLL);
        for (Integer i = 0; i < 3; ++i) {
          const std::string where = what + ", column " + std::to_string(i);
          const TRect cell = cellOf(i);
          // The button stands at the cell's end in the reading order.
          TRect text = cell;
          (rtl ? text.Left : text.Right) += rtl ? button : -button;
          Integer blue = 0, plain = 0, others = 0;
          for (Integer y = cell.Top; y < cell.Bottom; ++y)
            for (Integer x = cell.Left; x < cell.Right; ++x) {
              const QColor c = image.pixelColor(x, y);
              const bool inText = x >= text.Left && x < text.Right;
              if (inText && c.blue() - std::max(c.red(), c.green()) > 80) ++blue;
              else if (QColorToColor(c) == tinted) ++plain;
              else if (!inText) ++others;
            }
          EXPECT_EQ(blue > 10, i == 2) << where << ": only the typed condition shows";
          EXPECT_GT(plain, text.Width() * cell.Height() / 2) << where << ": the filter cell's tint fills it";
          EXPECT_GT(others, 10) << where << ": the drop-down button";
          const Integer beyond = rtl ? cell.Left - 1 : cell.Right;
          EXPECT_NE(QColorToColor(image.pixelColor(beyond, (cell.Top + cell.Bottom) / 2)), tinted)
              << where << ": the cell ends at its rectangle";
        }
        // The pointer just inside a filter cell's reading start, where a data row's group bands stand.
        g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
        const TRect second = cellOf(1);
        g.Send(WM_MOUSEMOVE, TPoint(rtl ? second.Right - 3 : second.Left + 2, (second.Top + second.Bottom) / 2));
        EXPECT_EQ(g.Grid->HotPanelColumn(), 1) << what << ": the hot filter cell";
      }
}

TEST(RowModes, DownInTheFilterRowGoesToTheRecordOfTheFirstRowInView) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->SetSelectedIndex(1);
    g.GoTo(30);
    ScrollRowsToTop(g);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_FALSE(rows.empty()) << RowModeName(mode);
    const Integer firstId = IdOfName(g.Painted()[rows.front()].Name);
    ASSERT_NE(firstId, 30) << RowModeName(mode) << ": the current record is not the first in view";
    g.Grid->ShowFilterEditor(1);
    ASSERT_NE(g.Grid->FilterEditor(), nullptr) << RowModeName(mode);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g.Grid->FilterEditor()->Handle(), &down);
    QApplication::processEvents();
    EXPECT_FALSE(g.Grid->FilterEditMode()) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), firstId) << RowModeName(mode);
    EXPECT_EQ(g.RowShowing(firstId), g.Grid->Row()) << RowModeName(mode);
  }
}

TEST(RowModes, CtrlUpAndDownGoToTheRecordsOfTheFirstAndLastRowsInView) {
  for (TRowModeCase mode : AllRowModes())
    for (const bool down : {false, true})
      for (const bool multiShift : {false, true}) {
        const std::string what = std::string(RowModeName(mode)) + (down ? ", Ctrl+Down" : ", Ctrl+Up") +
                                 (multiShift ? " with Shift" : "");
        TRowModeGrid g(mode);
        if (multiShift) g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
        g.GoTo(down ? 3 : 30);
        if (down) g.Grid->SetTopRow(g.Grid->FixedRows());
        ScrollRowsToTop(g);
        const std::vector<Integer> rows = RecordRowsInView(g);
        ASSERT_GE(rows.size(), 3u) << what;
        const auto painted = g.Painted();
        const Integer expectedId = IdOfName(painted.at(down ? rows.back() : rows.front()).Name);
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up,
                      multiShift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QApplication::sendEvent(g.Grid->Handle(), &key);
        QApplication::processEvents();
        EXPECT_EQ(g.CurrentId(), expectedId) << what;
        EXPECT_EQ(g.RowShowing(expectedId), g.Grid->Row()) << what;
      }
}

TEST(RowModes, TheFilterColumnBecomesTheCurrentColumn) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->SetSelectedIndex(0);
    g.Grid->ShowFilterEditor(2);
    ASSERT_NE(g.Grid->FilterEditor(), nullptr) << RowModeName(mode);
    EXPECT_EQ(g.Grid->SelectedIndex(), 2) << RowModeName(mode) << ": the editor opened";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g.Grid->FilterEditor()->Handle(), &down);
    QApplication::processEvents();
    EXPECT_FALSE(g.Grid->FilterEditMode()) << RowModeName(mode);
    EXPECT_EQ(g.Grid->SelectedIndex(), 2) << RowModeName(mode) << ": back in the rows";
  }
}

// An applied filter leaves the data set on its first passing record, not on the one current
// before, and the current row shows that record; no row of a record the filter dropped is
// read on the way (grouped rows are built anew before the rows are counted).
TEST(RowModes, AnAppliedFilterLeavesTheFirstPassingRecordCurrent) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TScriptedDialogs dialogs;
    g.Grid->STFilter()->SetVisible(true);
    g.GoTo(28);
    ASSERT_EQ(g.Data->FieldByName(QStringLiteral("dept"))->AsString(), QStringLiteral("D1")) << "a passing record";
    g.Grid->ShowFilterEditor(2);
    ASSERT_NE(g.Grid->FilterEditor(), nullptr) << RowModeName(mode);
    dbgridtest::TypeText(g.Grid->FilterEditor(), QStringLiteral("D1"));
    dbgridtest::PressKey(g.Grid->FilterEditor(), Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    ASSERT_EQ(g.Data->RecordCount(), 14) << RowModeName(mode) << ": " << g.Data->Filter().toStdString();
    EXPECT_EQ(g.CurrentId(), 1) << RowModeName(mode);
    EXPECT_EQ(g.RowShowing(1), g.Grid->Row()) << RowModeName(mode);
    EXPECT_TRUE(dialogs.Log().empty()) << RowModeName(mode) << ": " << dialogs.Log().front().toStdString();
  }
}

// A filter applied from the filter row leaves the layout alone while the records it keeps
// need no other one; when their numbers take fewer digits the indicator narrows once the
// filter is in place.
TEST(RowModes, AnAppliedFilterRebuildsTheLayoutOnlyWhereTheRecordsItKeepsNeedIt) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TScriptedDialogs dialogs;
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghShowRecNo});
    g.Grid->STFilter()->SetVisible(true);
    QApplication::processEvents();
    const Integer twoDigits = g.Grid->ColWidths(0);
    const auto filter = [&](Integer DataCol, const char* Text) {
      g.Grid->ShowFilterEditor(DataCol);
      dbgridtest::TypeText(g.Grid->FilterEditor(), QString::fromUtf8(Text));
      const Integer rebuilds = g.Grid->LayoutRebuilds();
      dbgridtest::PressKey(g.Grid->FilterEditor(), Qt::Key_Return, QStringLiteral("\r"));
      QApplication::processEvents();
      return g.Grid->LayoutRebuilds() - rebuilds;
    };
    EXPECT_EQ(filter(2, "D1"), 0) << RowModeName(mode) << ": 14 records, numbered with two digits still";
    ASSERT_EQ(g.Data->RecordCount(), 14) << RowModeName(mode);
    EXPECT_EQ(g.Grid->ColWidths(0), twoDigits) << RowModeName(mode);
    EXPECT_EQ(filter(0, "<10"), 1) << RowModeName(mode) << ": numbers of one digit";
    ASSERT_EQ(g.Data->RecordCount(), 3) << RowModeName(mode);
    EXPECT_LT(g.Grid->ColWidths(0), twoDigits) << RowModeName(mode) << ": the indicator narrows";
    EXPECT_TRUE(dialogs.Log().empty()) << RowModeName(mode) << ": " << dialogs.Log().front().toStdString();
  }
}

// Grouping switched on while the grid is designed says at once when its data set cannot be
// grouped: once a switch, over an open data set without the memory table's interface only.
TEST(RowModes, GroupingSwitchedOnWhileDesigningSaysWhenTheDataSetCannotBeGrouped) {
  const String told = QStringLiteral(": DataSet doesn't support IMemTableX interface. Groupoing won't work.");
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TScriptedDialogs dialogs;
    auto* grouping = g.Grid->DataGrouping();
    const auto switchOnAndCount = [&](bool Designing) {
      grouping->SetActive(false);
      g.Grid->SetDesigning(Designing);
      const size_t before = dialogs.Log().size();
      grouping->SetActive(true);
      g.Grid->SetDesigning(false);
      Integer messages = 0;
      for (size_t i = before; i < dialogs.Log().size(); ++i) messages += dialogs.Log()[i].endsWith(told) ? 1 : 0;
      EXPECT_EQ(size_t(messages), dialogs.Log().size() - before) << RowModeName(mode) << ": nothing else";
      return messages;
    };
    const bool memTable = g.Data == &g.MemQuery;
    EXPECT_EQ(switchOnAndCount(true), memTable ? 0 : 1) << RowModeName(mode) << ", designed";
    EXPECT_EQ(switchOnAndCount(false), 0) << RowModeName(mode) << ", running";
    g.Data->Close();
    EXPECT_EQ(switchOnAndCount(true), 0) << RowModeName(mode) << ", designed over a closed data set";
  }
}

TEST(RowModes, UpOnTheFirstRecordRowClimbsIntoTheFilterRow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->SetSelectedIndex(1);
    g.Data->First();
    ScrollRowsToTop(g);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 2u) << RowModeName(mode);
    const auto painted = g.Painted();
    // From the second record row up to the first, whose record need not be the data set's first.
    g.GoTo(IdOfName(painted.at(rows[1]).Name));
    Word key = VK_UP;
    g.Grid->KeyDown(key, TShiftState());
    ASSERT_FALSE(g.Grid->FilterEditMode()) << RowModeName(mode) << ": the second row moves up a row";
    EXPECT_EQ(g.CurrentId(), IdOfName(painted.at(rows[0]).Name)) << RowModeName(mode);
    key = VK_UP;
    g.Grid->KeyDown(key, TShiftState());
    EXPECT_TRUE(g.Grid->FilterEditMode()) << RowModeName(mode) << ": the first record row climbs in";
  }
}

TEST(RowModes, VerticalKeysOnARecordRowCloseTheDetailPanelAndClearTheSelectionFirst) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghClearSelection});
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    g.GoTo(30);
    const auto press = [&](Word Key) { g.Grid->KeyDown(Key, TShiftState()); };
    panel->SetShown(true);
    ASSERT_TRUE(panel->Shown()) << RowModeName(mode);
    press(VK_DOWN);
    EXPECT_EQ(g.CurrentId(), 30) << RowModeName(mode) << ": Down goes into the open panel";
    EXPECT_TRUE(panel->Shown()) << RowModeName(mode);
    g.Grid->OnRowDetailPanelHide = [](TObject*, bool& CanHide) { CanHide = false; };
    press(VK_UP);
    EXPECT_EQ(g.CurrentId(), 30) << RowModeName(mode) << ": a refused hide keeps the record";
    EXPECT_TRUE(panel->Shown()) << RowModeName(mode);
    g.Grid->OnRowDetailPanelHide = nullptr;
    press(VK_UP);
    EXPECT_FALSE(panel->Shown()) << RowModeName(mode);
    EXPECT_NE(g.CurrentId(), 30) << RowModeName(mode);

    g.Grid->RecordBookmarks()->MarkCurrentRow(true);
    press(VK_DOWN);
    EXPECT_EQ(g.Grid->RecordBookmarks()->GetCount(), 0) << RowModeName(mode) << ": the move clears the selection";
  }
}

TEST(RowModes, AnAlwaysShownEditorShowsTheRecordOfItsRowWhereverTheRowsScroll) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
    g.Grid->SetSelectedIndex(1);
    g.Grid->SetFocus();
    g.GoTo(1);
    g.Grid->SetEditorMode(true);
    Integer checked = 0;
    const auto expectEditorOnRecord = [&](const std::string& What) {
      QApplication::processEvents();
      TInplaceEdit* editor = g.Grid->InplaceEditor();
      if (!editor || !editor->Visible()) return;
      ++checked;
      EXPECT_EQ(editor->Text().toStdString(), g.Data->FieldByName(QStringLiteral("name"))->AsString().toStdString())
          << RowModeName(mode) << ", " << What;
    };
    // Past the bottom row and back past the top row, then with the wheel.
    for (const Word key : {VK_DOWN, VK_UP})
      for (Integer i = 0; i < 15; ++i) {
        Word pressed = key;
        g.Grid->KeyDown(pressed, TShiftState());
        expectEditorOnRecord((key == VK_DOWN ? "Down " : "Up ") + std::to_string(i));
      }
    const TPoint over = g.Grid->ClientToScreen(TPoint(50, 50));
    for (Integer i = 0; i < 3; ++i) {
      g.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(SmallInt(-120))), PointToLParam(over));
      expectEditorOnRecord("wheel " + std::to_string(i));
    }
    EXPECT_GT(checked, 20) << RowModeName(mode);
  }
}

// A column that wraps its words in a row of several lines is edited on as many lines as its
// text takes: the editor's window wraps where the column does, while a column that does not
// wrap keeps its text on one line.
TEST(RowModes, AWrappingColumnIsEditedOnSeveralLines) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
    g.NameColumn()->SetWordWrap(true);
    g.NameColumn()->SetWidth(70);
    g.NameColumn()->SetInRowLineHeight(3);
    g.Grid->SetRowLines(3);
    g.Grid->SetFocus();
    g.GoTo(5);
    g.Grid->SetSelectedIndex(g.NameColumn()->Index());
    dbgridtest::PressKey(g.Grid, Qt::Key_F2);
    QApplication::processEvents();
    TDBGridInplaceEdit* editor = g.Grid->DBInplaceEditor();
    ASSERT_TRUE(g.Grid->EditorMode() && editor && editor->Visible()) << RowModeName(mode);
    ASSERT_TRUE(editor->WordWrap()) << RowModeName(mode);
    EXPECT_GE(editor->Perform(EM_GETLINECOUNT), 2) << RowModeName(mode) << ": \"record number 5\" in 70 pixels";
    // The text, selected whole, is painted on more than one line of the editor.
    const QImage image = editor->Handle()->grab().toImage();
    TRect text;
    editor->TextRect(text);
    const QRgb background = image.pixel(text.Right - 1, image.height() - 1);
    Integer top = image.height(), bottom = -1;
    for (Integer y = 0; y < image.height(); ++y)
      for (Integer x = text.Left; x < text.Right; ++x)
        if (image.pixel(x, y) != background) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    TCanvas measure;
    measure.SetFont(editor->Font());
    EXPECT_GT(bottom - top, measure.TextHeight(QStringLiteral("Wg")) + 2) << RowModeName(mode);

    g.Grid->SetEditorMode(false);
    g.NameColumn()->SetWordWrap(false);
    g.Grid->SetEditorMode(true);
    QApplication::processEvents();
    ASSERT_TRUE(editor->Visible()) << RowModeName(mode);
    EXPECT_FALSE(editor->WordWrap()) << RowModeName(mode);
    EXPECT_EQ(editor->Perform(EM_GETLINECOUNT), 1) << RowModeName(mode);
    EXPECT_EQ(editor->Text(), TRowModeGrid::NameOf(5)) << RowModeName(mode);
  }
}

// Grouped, the row above is not the record before: CtrlQuoteCopiesTheValueOfTheRecordInTheRowAbove
// covers that mode.
TEST(RowModes, CtrlQuoteCopiesTheValueOfTheRecordBefore) {
  for (TRowModeCase mode : AllRowModes()) {
    if (mode == TRowModeCase::Grouped) continue;
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
    g.Grid->SetSelectedIndex(2);
    TField* dept = g.Data->FieldByName(QStringLiteral("dept"));
    const auto copyFromBefore = [&] {
      Word key = VK_OEM_7;
      g.Grid->KeyDown(key, TShiftState{ssCtrl});
      const std::string copied = dept->AsString().toStdString();
      if (g.Data->State() != dsBrowse) g.Data->Cancel();
      return copied;
    };
    // Record 25 comes into the data link's buffer from below: it stands on the buffer's first row.
    g.GoTo(40);
    g.Data->MoveBy(-15);
    ASSERT_EQ(g.CurrentId(), 25) << RowModeName(mode);
    ASSERT_EQ(g.Grid->GridDataLink()->ActiveRecord(), 0) << RowModeName(mode);
    // A memory table has the record before at hand; a plain buffer has nothing above its first row.
    const bool memTable = mode != TRowModeCase::Plain && mode != TRowModeCase::RowPanel;
    EXPECT_EQ(copyFromBefore(), memTable ? "D0" : "D1") << RowModeName(mode);
    g.GoTo(26);
    EXPECT_EQ(copyFromBefore(), "D1") << RowModeName(mode);
  }
}

// The detail button is taken where it is painted: just before the first column's text, past
// the indents the row shows; pressed again, it closes the panel it opened. A row panel draws
// no tree, so even over a tree the button there stands at the start of the first column's
// place in the panel. The button stands on the side the grid paints it, also in a column that
// reads right to left in a grid that does not.
TEST(RowModes, ThePressedDetailButtonIsTheOnePaintedBeforeTheFirstColumnsText) {
  struct Case { TRowModeCase mode; bool rowPanel; bool beside; bool rightToLeftColumn; };
  std::vector<Case> cases;
  for (const bool beside : {false, true}) {
    for (TRowModeCase mode : AllRowModes()) cases.push_back({mode, false, beside, false});
    cases.push_back({TRowModeCase::TreeView, true, beside, false});
    cases.push_back({TRowModeCase::Grouped, true, beside, false});
  }
  for (TRowModeCase mode : AllRowModes()) cases.push_back({mode, false, false, true});
  for (const Case& c : cases) {
    const std::string what = std::string(RowModeName(c.mode)) + (c.rowPanel ? " in a row panel" : "") +
                             (c.rightToLeftColumn ? ", a right-to-left column" : "");
    TRowModeGrid g(c.mode);
    if (c.rowPanel) g.Grid->RowPanel()->SetActive(true);
    if (c.rightToLeftColumn) g.NameColumn()->SetBiDiMode(bdRightToLeft);
    g.NameColumn()->SetIndex(0);
    g.NameColumn()->SetWidth(120);
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    // Taller than the room under the record's row, so that opening scrolls.
    panel->SetHeight(160);
    g.GoTo(30);
    const Integer row = g.RowShowing(30);
    ASSERT_GE(row, 0) << what;
    TRect text = g.Painted().at(row).Cell;
    // The text starts past the record's tree indent (two levels for record 30) and the button,
    // measured from the first column's own rectangle, which a row panel moves past the group indent.
    const Integer gridCol = g.Grid->ColumnToGridCol(0);
    const Integer columnLeft =
        c.rowPanel ? g.Grid->PanelColumnRect(gridCol, row, 0).Left
                   : g.Grid->CellRect(gridCol, row).Left +
                         (c.mode == TRowModeCase::Grouped ? g.Grid->GroupIndentWidth() : 0);
    const Integer treeIndent = c.mode == TRowModeCase::TreeView ? 36 : 0;
    EXPECT_EQ(text.Left - columnLeft, treeIndent + TCustomDBGridX::DetailButtonWidth) << what;
    const auto click = [&](Integer X) { g.Click({X, text.Top + 3}); };
    click(text.Left + TCustomDBGridX::DetailButtonWidth / 2);
    EXPECT_FALSE(panel->Shown()) << what << ": the text is no button";
    if (treeIndent > 0) {
      click(columnLeft + treeIndent - TCustomDBGridX::DetailButtonWidth / 2);
      EXPECT_FALSE(panel->Shown()) << what << ": the tree's indent is no detail button";
    }
    click(text.Left - TCustomDBGridX::DetailButtonWidth / 2);
    EXPECT_TRUE(panel->Shown()) << what << ": the painted button opens the panel";
    EXPECT_EQ(g.CurrentId(), 30) << what;
    // Opening scrolls the row up to show the whole panel; the old place now lies on the
    // button's strip beside the panel, which closes it as the button itself does.
    const Integer openRow = g.RowShowing(30);
    ASSERT_GE(openRow, 0) << what;
    const TRect open = g.Painted().at(openRow).Cell;
    ASSERT_GE(text.Top, open.Top + g.Grid->CalcRecordHeight()) << what;
    EXPECT_EQ(g.Grid->RowDetailPanelControl()->Left(), open.Left) << what << ": the panel starts where the button ends";
    if (!c.beside) text = open;
    click(text.Left - TCustomDBGridX::DetailButtonWidth / 2);
    EXPECT_FALSE(panel->Shown()) << what << (c.beside ? ": the strip beside the panel" : ": the same button")
                                 << " closes it again";
    EXPECT_EQ(g.CurrentId(), 30) << what;
  }
}

// The expand button is a tree-node box in the middle of its strip, the whole height of the
// row (beside an open panel too), with dotted connectors up, down and towards the text; the
// dots of every row lie on one phase, so they join from row to row.
TEST(RowModes, TheExpandButtonIsABoxInTheMiddleOfItsStripWithConnectorDotsThatJoinTheRows) {
  const TColor shadow = dbgridtest::Rgb(clBtnShadow), text = dbgridtest::Rgb(clWindowText);
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.NameColumn()->SetIndex(0);
    g.NameColumn()->SetWidth(120);
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    panel->SetHeight(60);
    g.GoTo(30);
    const Integer closedRow = g.RowShowing(30);
    ASSERT_GE(closedRow, 0) << RowModeName(mode);
    const TRect closedCell = g.Painted().at(closedRow).Cell;
    g.Click({closedCell.Left - TCustomDBGridX::DetailButtonWidth / 2, closedCell.Top + 3});
    ASSERT_TRUE(panel->Shown()) << RowModeName(mode);
    const std::map<Integer, TRowModeGrid::TPaintedRow> painted = g.Painted();
    const QImage image = GrabClient(g.Grid);
    const Integer openRow = g.Grid->Row();
    ASSERT_TRUE(painted.count(openRow)) << RowModeName(mode);
    std::set<Integer> dotPhases;
    Integer rowsSeen = 0;
    for (const auto& [row, shown] : painted) {
      const TRect strip(shown.Cell.Left - TCustomDBGridX::DetailButtonWidth, shown.Cell.Top, shown.Cell.Left,
                        std::min<Integer>(shown.Cell.Bottom, image.height()));
      if (row < g.FirstVisibleRow() || strip.Bottom < shown.Cell.Bottom) continue;
      ++rowsSeen;
      const std::string what = std::string(RowModeName(mode)) + ", row " + std::to_string(row);
      const Integer cx = (strip.Left + strip.Right) / 2, cy = (strip.Top + strip.Bottom) / 2;
      const auto at = [&](Integer X, Integer Y) { return dbgridtest::PixelAt(image, X, Y); };
      EXPECT_EQ(at(cx - 4, cy), shadow) << what << ": the box's frame, in the middle of the strip";
      EXPECT_EQ(at(cx + 4, cy), shadow) << what;
      EXPECT_EQ(at(cx, cy - 4), shadow) << what;
      EXPECT_EQ(at(cx, cy + 4), shadow) << what;
      EXPECT_EQ(at(cx - 2, cy), text) << what;
      EXPECT_EQ(at(cx, cy - 2) == text, row != openRow) << what << ": plus, minus on the open row";
      // The connectors: dots every other pixel above and below the box and towards the text.
      std::vector<Integer> dots;
      for (Integer y = strip.Top; y < strip.Bottom; ++y)
        if ((y < cy - 4 || y > cy + 4) && at(cx, y) == shadow) dots.push_back(y);
      EXPECT_TRUE(std::any_of(dots.begin(), dots.end(), [&](Integer Y) { return Y < cy; })) << what << ": up";
      EXPECT_TRUE(std::any_of(dots.begin(), dots.end(), [&](Integer Y) { return Y > cy; })) << what << ": down";
      for (const Integer y : dots) dotPhases.insert(y % 2);
      bool towardsText = false;
      for (Integer x = cx + 5; x < strip.Right; ++x) towardsText = towardsText || at(x, cy) == shadow;
      EXPECT_TRUE(towardsText) << what;
    }
    EXPECT_GE(rowsSeen, 3) << RowModeName(mode);
    EXPECT_EQ(dotPhases.size(), 1u) << RowModeName(mode) << ": the dots of all rows on one phase";
  }
}

TEST(RowModes, AnyRecordMoveClosesTheDetailPanel) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    g.GoTo(30);
    panel->SetShown(true);
    ASSERT_TRUE(panel->Shown()) << RowModeName(mode);
    g.Data->MoveBy(1);
    QApplication::processEvents();
    EXPECT_FALSE(panel->Shown()) << RowModeName(mode) << ": a move within the buffer";
    EXPECT_FALSE(g.Grid->RowDetailPanelControl()->Visible()) << RowModeName(mode);
    panel->SetShown(true);
    g.Grid->GridDataLink()->MoveBy(0);
    EXPECT_FALSE(panel->Shown()) << RowModeName(mode) << ": a move by no record";
  }
}

TEST(RowModes, TheDetailPanelLeavesEveryRowItsMeasuredHeight) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    // Records are taller than the standard row where every record is a row; group rows taller still.
    g.Grid->OnGetRowHeight = [](TObject*, Integer& Height) { Height = 30; };
    if (mode == TRowModeCase::Grouped) g.Grid->DataGrouping()->GroupLevels()->Items(0)->SetRowHeight(40);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghAutoFitRowHeight});
    g.GoTo(30);
    QApplication::processEvents();
    const auto heights = [&] {
      std::vector<Integer> all;
      for (Integer row = g.Grid->FixedRows(); row < g.Grid->RowCount(); ++row) all.push_back(g.Grid->RowHeights(row));
      return all;
    };
    const std::vector<Integer> before = heights();
    if (RowsScrollPastTheBuffer(mode)) {
      ASSERT_EQ(before[size_t(g.RowShowing(30) - g.Grid->FixedRows())], 30) << RowModeName(mode);
    }
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    panel->SetShown(true);
    ASSERT_TRUE(panel->Shown()) << RowModeName(mode);
    // The panel's row scrolled out of view and back.
    if (RowsScrollPastTheBuffer(mode)) {
      const Integer top = g.Grid->TopRow();
      g.Grid->SetTopRow(g.Grid->FixedRows());
      g.Grid->SetTopRow(top);
    }
    panel->SetShown(false);
    QApplication::processEvents();
    EXPECT_EQ(heights(), before) << RowModeName(mode);
  }
}

TEST(RowModes, TheFirstColumnsTextRoomLeavesTheGroupIndentToTheGrid) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TColumnX* name = g.NameColumn();
    name->SetIndex(0);
    name->SetWordWrap(true);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghAutoFitRowHeight});
    g.GoTo(30);
    TCanvas measure;
    measure.SetFont(name->Font());
    // The text just fits the column's width: it needs no second line.
    name->SetWidth(measure.TextWidth(TRowModeGrid::NameOf(30)) + 6);
    EXPECT_EQ(name->NeededRowHeight(), g.Grid->StdRowHeight()) << RowModeName(mode);
  }
}

TEST(RowModes, ExtendingACellRectangleRepaintsEveryRowOfItsRecords) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(30);
    ScrollRowsToTop(g);
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GE(rows.size(), 5u) << RowModeName(mode);
    const auto painted = g.Painted();
    const Integer anchorId = IdOfName(painted.at(rows[1]).Name), endId = IdOfName(painted.at(rows[rows.size() - 2]).Name);
    const auto bookmarkOf = [&](Integer Id) {
      g.Data->SetRecNo(Id);
      return g.Data->Bookmark();
    };
    const TBookmarkStr anchor = bookmarkOf(anchorId), end = bookmarkOf(endId);
    g.GoTo(30);
    ScrollRowsToTop(g);
    TDBGridXSelectionRect* rect = g.Grid->Selection()->Rect();
    rect->SelectCell(0, anchor, false);
    QApplication::processEvents();
    std::set<Integer> repainted;
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX*, TGridDrawState) {
      for (Integer row = g.Grid->FixedRows(); row < g.Grid->RowCount(); ++row)
        if (g.Grid->CellRect(0, row).Top == Rect.Top) repainted.insert(row);
    };
    rect->SelectCell(1, end, true);
    QApplication::processEvents();
    g.Grid->OnDrawColumnCell = nullptr;
    // The rectangle runs in the data set's order; with group rows its records lie in several groups.
    const Integer low = std::min(anchorId, endId), high = std::max(anchorId, endId);
    for (Integer row : rows) {
      const Integer id = IdOfName(painted.at(row).Name);
      const bool inRange = id >= low && id <= high;
      EXPECT_TRUE(!inRange || repainted.count(row)) << RowModeName(mode) << ": record " << id << " in row " << row;
    }
  }
}

TEST(RowModes, TheFirstColumnsOptimalWidthLeavesTheGroupIndentToTheGrid) {
  Integer plainWidth = -1;
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::Grouped}) {
    TRowModeGrid g(mode);
    TColumnX* id = g.Grid->Columns()->Items(0);
    g.Grid->OptimizeColumnWidth(id);
    if (plainWidth < 0) plainWidth = id->Width();
    else EXPECT_EQ(id->Width(), plainWidth) << RowModeName(mode);
  }
}

TEST(RowModes, OpeningTheDataSetOfAGroupedGridAppliesTheSortMarking) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
    Integer fired = 0;
    g.Grid->OnSortMarkingChanged = [&](TObject*) { ++fired; };
    g.Data->Close();
    fired = 0;
    g.Data->Open();
    QApplication::processEvents();
    EXPECT_EQ(fired, mode == TRowModeCase::Grouped ? 1 : 0) << RowModeName(mode);
  }
}

TEST(RowModes, SelectingAGroupNodeHidesTheEditorAndScrollsOnlyWhenAsked) {
  TRowModeGrid g(TRowModeCase::Grouped);
  g.GoTo(1);
  TGridGroupDataTreeX* tree = g.Grid->DataGrouping()->Tree();
  const Integer header = g.Grid->HeaderRowCount();
  const Integer top = g.Grid->TopRow();
  TGroupDataTreeNodeX* last = tree->FlatNode(tree->FlatCount() - 1);
  ASSERT_GT(header + tree->FlatCount() - 1, g.LastVisibleRow());
  g.Grid->SelectGroupNode(last, false);
  EXPECT_EQ(g.Grid->Row(), header + tree->FlatCount() - 1);
  EXPECT_EQ(g.Grid->TopRow(), top) << "no scrolling asked";
  EXPECT_EQ(g.CurrentId(), last->RecordIndex + 1) << "the data set follows";

  TGroupDataTreeNodeX* first = tree->FlatNode(1);
  ASSERT_FALSE(first->IsGroupNode);
  g.Grid->SelectGroupNode(first);
  EXPECT_LE(g.Grid->TopRow(), header + 1) << "the row comes into view";
  g.Grid->SetEditorMode(true);
  ASSERT_TRUE(g.Grid->EditorMode());
  g.Grid->SelectGroupNode(tree->FlatNode(2));
  EXPECT_FALSE(g.Grid->InplaceEditor() && g.Grid->InplaceEditor()->Visible()) << "the editor hides on another row";
}

TEST(RowModes, OnAGroupRowOnlyTheGroupRowsKeysAct) {
  TRowModeGrid g(TRowModeCase::Grouped);
  g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
  g.Grid->SetSelectedIndex(2);
  TGridGroupDataTreeX* tree = g.Grid->DataGrouping()->Tree();
  Integer groupRow = 1;
  while (groupRow < tree->FlatCount() && !tree->FlatNode(groupRow)->IsGroupNode) ++groupRow;
  ASSERT_LT(groupRow, tree->FlatCount()) << "a second group's row";
  g.Grid->SelectGroupNode(tree->FlatNode(groupRow));
  const Integer current = g.CurrentId();
  const String dept = g.Data->FieldByName(QStringLiteral("dept"))->AsString();
  TScriptedDialogs dialogs;
  dialogs.AnswerMessageBox(mrOk);
  for (TShiftState shift : {TShiftState{ssCtrl}, TShiftState{ssCtrl, ssShift}}) {
    for (Word key : {Word(VK_OEM_7), Word(VK_DELETE)}) {
      Word pressed = key;
      g.Grid->KeyDown(pressed, shift);
    }
  }
  EXPECT_FALSE(dialogs.ScriptDone()) << "no delete was even asked";
  EXPECT_EQ(g.Data->State(), dsBrowse) << "no record took a copied value";
  EXPECT_EQ(g.CurrentId(), current);
  EXPECT_EQ(g.Data->FieldByName(QStringLiteral("dept"))->AsString(), dept);
  EXPECT_EQ(g.Grid->DataGrouping()->Tree()->FlatNode(g.Grid->Row() - g.Grid->HeaderRowCount())->IsGroupNode, true);
  // Typing, Space and a double click open no editor over a record the group row hides.
  for (QChar typed : {QChar(u'x'), QChar(u' ')}) g.Grid->Perform(WM_CHAR, WPARAM(typed.unicode()), 0);
  const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(2), g.Grid->Row());
  const TPoint inCell(cell.Left + 20, cell.Top + 4);
  g.Grid->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(inCell));
  g.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(inCell));
  EXPECT_FALSE(g.Grid->InplaceEditor() && g.Grid->InplaceEditor()->Visible());
  EXPECT_EQ(g.Data->State(), dsBrowse);
  EXPECT_EQ(g.Data->FieldByName(QStringLiteral("dept"))->AsString(), dept);
  // Esc on a group row cancels an edit under way.
  g.Data->Edit();
  Word escape = VK_ESCAPE;
  g.Grid->KeyDown(escape, TShiftState{});
  EXPECT_EQ(g.Data->State(), dsBrowse);
}

TEST(RowModes, ARowsDetailButtonIsPressedWhereThatRowPaintsIt) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TRowDetailPanelX* panel = g.Grid->RowDetailPanel();
    panel->SetActive(true);
    g.GoTo(1);
    const Integer currentIndent = g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(g.Grid->Row()));
    // A record row whose indents differ from the current row's where any do (the tree view's levels).
    Integer target = -1;
    for (const auto& [row, painted] : g.Painted()) {
      if (row == g.Grid->Row()) continue;
      if (target < 0 || g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(row)) != currentIndent) target = row;
    }
    ASSERT_GE(target, 0) << RowModeName(mode);
    const Integer indent = g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(target));
    const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(0), target);
    const TPoint p(cell.Left + indent - TCustomDBGridX::DetailButtonWidth + 4, cell.Top + 4);
    if (mode != TRowModeCase::RowPanel) {
      g.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
      g.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(p));
      EXPECT_TRUE(panel->Shown()) << RowModeName(mode);
      EXPECT_EQ(g.Grid->Row(), target) << RowModeName(mode);
    }
  }
}

TEST(RowModes, TheWheelHandlerIsAskedFirstOnlyWhereRowsScrollPastTheBuffer) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.GoTo(5);
    int asked = 0;
    g.Grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
      ++asked;
      Handled = true;
    };
    const TPoint over = g.Grid->ClientToScreen(TPoint(50, 50));
    g.Grid->Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(SmallInt(-120))), PointToLParam(over));
    const bool rows = g.Grid->RowsPastBuffer();
    EXPECT_EQ(asked, rows ? 1 : 0) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), rows ? 5 : 6) << RowModeName(mode) << ": a handled turn does nothing more";
  }
}

TEST(RowModes, TheVerticalThumbMeansWhatTheBarShowsWhileRowsArePending) {
  for (TRowModeCase mode : {TRowModeCase::Plain, TRowModeCase::RowPanel}) {
    TRowModeGrid g(mode);
    const auto reopenPending = [&] {
      g.PlainQuery.Close();
      g.PlainQuery.SetFirstFetchRows(15);
      g.PlainQuery.Open();
      ASSERT_FALSE(g.PlainQuery.AllRowsFetched()) << RowModeName(mode);
    };
    const auto thumbTo = [&](Integer Position) {
      g.Grid->Perform(WM_VSCROLL, TWMScroll::Pack(SB_THUMBPOSITION, Position));
      return g.CurrentId();
    };
    reopenPending();
    EXPECT_EQ(g.Grid->VertScrollBar()->ReadScrollInfo().nMax, 4) << RowModeName(mode) << ": five places";
    EXPECT_EQ(thumbTo(2), 1) << RowModeName(mode) << ": the middle place does nothing";
    EXPECT_GT(thumbTo(3), 1) << RowModeName(mode) << ": a page down";
    EXPECT_EQ(thumbTo(0), 1) << RowModeName(mode);
    reopenPending();
    EXPECT_EQ(thumbTo(4), TRowModeGrid::RecordCount) << RowModeName(mode) << ": the end of the bar is the last record";
    // A tracked thumb means the same places: tracking moves nothing, its release moves.
    g.Grid->VertScrollBar()->SetTracking(true);
    const auto trackTo = [&](Integer Position) {
      g.Grid->Perform(WM_VSCROLL, TWMScroll::Pack(SB_THUMBTRACK, Position));
      return thumbTo(Position);
    };
    reopenPending();
    EXPECT_EQ(trackTo(2), 1) << RowModeName(mode) << ": tracked to the middle place";
    EXPECT_EQ(trackTo(4), TRowModeGrid::RecordCount) << RowModeName(mode) << ": tracked to the end of the bar";
    g.Grid->VertScrollBar()->SetTracking(false);

    // Once every row is read the bar counts records, and so does the thumb.
    QApplication::processEvents();
    ASSERT_TRUE(g.PlainQuery.AllRowsFetched());
    EXPECT_GE(g.Grid->VertScrollBar()->ReadScrollInfo().nMax, TRowModeGrid::RecordCount) << RowModeName(mode);
    EXPECT_EQ(thumbTo(20), 20) << RowModeName(mode);
  }
}

// Fitting a column to its data measures every record, those far past the rows in view too,
// and leaves the current record where it was.
TEST(RowModes, FittingAColumnToItsDataMeasuresEveryRecordAndKeepsThePosition) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    const String longest = QStringLiteral("the longest name of all, record 25");
    g.GoTo(25);
    g.Data->Edit();
    g.Data->FieldByName(QStringLiteral("name"))->SetAsString(longest);
    g.Data->Post();
    g.GoTo(1);
    TColumnX* name = g.NameColumn();
    name->FitWidthToData();
    TCanvas measure;
    measure.SetFont(name->Font());
    EXPECT_EQ(name->Width(), measure.TextWidth(longest) + 4) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), 1) << RowModeName(mode);
  }
}

// A column that always shows its buttons keeps its text clear of all of them, the extra edit
// buttons beside the default one included, when it is fitted and when its row height is measured.
TEST(RowModes, AColumnsTextRoomLeavesOutEveryButtonItAlwaysShows) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TColumnX* name = g.NameColumn();
    name->SetIndex(1);
    name->SetWordWrap(true);
    name->SetAlwaysShowEditButton(true);
    for (Integer i = 0; i < 2; ++i) static_cast<TEditButtonX*>(name->EditButtons()->Add())->SetWidth(15);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghAutoFitRowHeight});
    g.GoTo(30);
    const Integer buttons = name->EditButtonsWidth();
    ASSERT_GE(buttons, 30) << RowModeName(mode);
    TCanvas measure;
    measure.SetFont(name->Font());
    const Integer text = measure.TextWidth(TRowModeGrid::NameOf(30));
    name->SetWidth(text + buttons + 4);
    EXPECT_EQ(name->NeededRowHeight(), g.Grid->StdRowHeight()) << RowModeName(mode) << ": the text fits beside the buttons";
    name->SetWidth(text + buttons + 3);
    // A tree keeps every row at the standard height.
    if (mode != TRowModeCase::TreeView) {
      EXPECT_GT(name->NeededRowHeight(), g.Grid->StdRowHeight()) << RowModeName(mode) << ": one pixel less wraps it";
    }
    g.Grid->SetOptionsX(g.Grid->OptionsX() - TDBGridXOptions{dghAutoFitRowHeight});
    name->SetWordWrap(false);
    const String longest = QStringLiteral("the longest name of all, record 25");
    g.GoTo(25);
    g.Data->Edit();
    g.Data->FieldByName(QStringLiteral("name"))->SetAsString(longest);
    g.Data->Post();
    name->FitWidthToData();
    EXPECT_EQ(name->Width(), measure.TextWidth(longest) + buttons + 4) << RowModeName(mode);
  }
}

// The name column second, always showing its own button and a 40 pixels wide edit button.
TColumnX* NameWithWideButton(TRowModeGrid& G) {
  SendCtrl(G.Grid, false);
  TColumnX* name = G.NameColumn();
  name->SetIndex(1);
  name->SetAlwaysShowEditButton(true);
  static_cast<TEditButtonX*>(name->EditButtons()->Add())->SetWidth(40);
  return name;
}

// The tool-tip at FromRight pixels short of the far end of record Id's name cell (its left end
// in a right-to-left grid, which mirrors the painted cell), the column made Width wide; empty
// when the record shows in no row.
String NameToolTipFromRight(TRowModeGrid& G, Integer Id, Integer Width, Integer FromRight) {
  G.NameColumn()->SetWidth(Width);
  QApplication::processEvents();
  const Integer row = G.RowShowing(Id);
  if (row < 0) return QStringLiteral("(record %1 not shown)").arg(Id);
  const TRect cell = G.Painted().at(row).Cell;
  const Integer painted = cell.Right - FromRight;
  const Integer x = G.Grid->UseRightToLeftAlignment() ? G.Grid->ClientWidth() - 1 - painted : painted;
  return ToolTipAt(G, TPoint(x, (cell.Top + cell.Bottom) / 2)).HintStr;
}

// A tool-tip measures the text beside all the buttons a column always shows, wide ones
// included, and none shows over any of them.
TEST(RowModes, AToolTipLeavesOutTheRoomOfEveryButtonItsColumnAlwaysShows) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      TColumnX* name = NameWithWideButton(g);
      g.GoTo(30);
      const Integer buttons = name->EditButtonsWidth();
      ASSERT_GE(buttons, 40) << RowModeName(mode);
      TCanvas measure;
      measure.SetFont(name->Font());
      const Integer text = measure.TextWidth(TRowModeGrid::NameOf(30));
      struct Case { const char* what; Integer width; Integer fromRight; bool tip; };
      for (const Case& c : {Case{"cut off by the wide button", text + buttons + 1, buttons + 5, true},
                            Case{"over the wide button", 40 + buttons, buttons - 5, false}}) {
        EXPECT_EQ(NameToolTipFromRight(g, 30, c.width, c.fromRight), c.tip ? TRowModeGrid::NameOf(30) : String())
            << RowModeName(mode) << ", " << bidi << ", " << c.what;
      }
    }
}

// With the buttons shown on the current row only, every other row's text has the whole cell:
// its tool-tip neither leaves out the buttons' room nor keeps away from where they would be.
TEST(RowModes, AToolTipLeavesOutTheButtonsRoomOnlyOnTheRowsThatShowThem) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      TColumnX* name = NameWithWideButton(g);
      g.Grid->SetEditButtonsShowOptions(TEditButtonsShowOptionsX{sebShowOnlyForCurRowX});
      g.GoTo(30);
      // The record nearest the current one on another row.
      Integer other = 0;
      for (const auto& [row, painted] : g.Painted()) {
        const Integer id = painted.Name.startsWith(QStringLiteral("record number "))
                               ? painted.Name.section(QLatin1Char(' '), -1).toInt() : 0;
        if (id > 0 && id != 30 && (other == 0 || std::abs(id - 30) < std::abs(other - 30))) other = id;
      }
      ASSERT_GT(other, 0) << RowModeName(mode);
      const Integer buttons = name->EditButtonsWidth();
      TCanvas measure;
      measure.SetFont(name->Font());
      const auto textOf = [&](Integer Id) { return measure.TextWidth(TRowModeGrid::NameOf(Id)); };
      struct Case { const char* what; Integer id; Integer width; Integer fromRight; bool tip; };
      for (const Case& c : {Case{"the current row, cut off by its buttons", 30, textOf(30) + buttons + 1, buttons + 5, true},
                            Case{"another row, fitting without buttons", other, textOf(other) + buttons + 2, buttons + 5, false},
                            Case{"the current row, over its buttons", 30, buttons + 20, buttons - 5, false},
                            Case{"another row, where no buttons are", other, buttons + 20, buttons - 5, true}}) {
        EXPECT_EQ(NameToolTipFromRight(g, c.id, c.width, c.fromRight), c.tip ? TRowModeGrid::NameOf(c.id) : String())
            << RowModeName(mode) << ", " << bidi << ", " << c.what;
      }
    }
}

// A cell running past the data area's end keeps its buttons at its own far end, out of view:
// the view's end cuts the text, and the tip shows there, where no button is.
TEST(RowModes, AToolTipShowsOverTheViewsEndOfACellWhoseButtonsAreOutOfView) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TRowModeGrid g(mode);
      TColumnX* name = NameWithWideButton(g);
      g.GoTo(30);
      TCanvas measure;
      measure.SetFont(name->Font());
      const Integer text = measure.TextWidth(TRowModeGrid::NameOf(30));
      // The name column starts 40 pixels short of the view's end, its buttons far past it.
      const Integer viewEnd = g.Grid->ClientWidth();
      TColumnX* first = g.Grid->Columns()->Items(0);
      first->SetWidth(first->Width() + viewEnd - 40 - g.Grid->ColumnCellRect(1, g.Grid->Row()).Left);
      name->SetWidth(text + name->EditButtonsWidth() + 20);
      g.Grid->SetBiDiMode(bidi);
      QApplication::processEvents();
      const Integer row = g.RowShowing(30);
      ASSERT_GE(row, 0) << RowModeName(mode);
      const TRect cell = g.Painted().at(row).Cell;
      ASSERT_EQ(cell.Left, viewEnd - 40) << RowModeName(mode) << ", " << bidi;
      const Integer x = g.Grid->UseRightToLeftAlignment() ? 2 : viewEnd - 3;
      EXPECT_EQ(ToolTipAt(g, TPoint(x, (cell.Top + cell.Bottom) / 2)).HintStr, TRowModeGrid::NameOf(30))
          << RowModeName(mode) << ", " << bidi;
    }
}

}  // namespace

TEST(RowModes, TheCurrentAndTheHotColoursFallOnTheCellOfTheirOwnColumn) {
  const TColor lit = TDBGridXStyle::LightenColor(clWindow, clHighlight, true);
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    SetScreenColorCount(-1);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack, dghRowHighlight});
    g.Grid->SetFocus();
    g.GoTo(5);
    ASSERT_EQ(g.Grid->SelectedIndex(), 0) << RowModeName(mode);
    dbgridtest::PressKey(g.Grid, Qt::Key_Right);
    ASSERT_EQ(g.Grid->SelectedIndex(), 1) << RowModeName(mode);
    const Integer current = g.RowShowing(5);
    Integer hot = -1;
    for (const auto& [row, painted] : g.Painted())
      if (row != current && row >= g.FirstVisibleRow() && row < g.LastVisibleRow()) hot = row;
    ASSERT_GE(hot, 0) << RowModeName(mode);
    g.Send(WM_MOUSEMOVE, TRowModeGrid::Middle(g.Grid->ColumnCellRect(2, hot)));
    const QImage img = GrabClient(g.Grid);
    // The first column's colours lie right of its group and tree indents.
    const auto colourOf = [&](Integer DataCol, Integer Row) {
      TRect cell = g.Grid->ColumnCellRect(DataCol, Row);
      if (DataCol == 0) cell.Left += g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(Row));
      return BackgroundOf(img, cell);
    };
    EXPECT_EQ(colourOf(1, current), dbgridtest::Rgb(clHighlight)) << RowModeName(mode) << ": the current cell";
    EXPECT_EQ(colourOf(0, current), lit) << RowModeName(mode) << ": the rest of the current row";
    EXPECT_EQ(colourOf(2, hot), lit) << RowModeName(mode) << ": the hot cell";
    EXPECT_EQ(colourOf(0, hot), ApproachColor(lit, clWindow, 170.67)) << RowModeName(mode) << ": the rest of the hot row";
  }
}

// The pointer leaving the grid for a child window still lies over the client area; the cell
// it left must not stay lit.
TEST(RowModes, APointerThatLeavesTheGridLeavesNoCellLit) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    SetScreenColorCount(-1);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
    g.GoTo(5);
    const Integer current = g.RowShowing(5);
    Integer hot = -1;
    for (const auto& [row, painted] : g.Painted())
      if (row != current && row >= g.FirstVisibleRow() && row < g.LastVisibleRow()) hot = row;
    ASSERT_GE(hot, 0) << RowModeName(mode);
    const TPoint over = TRowModeGrid::Middle(g.Grid->ColumnCellRect(2, hot));
    SetCursorPos(g.Grid->ClientToScreen(over));
    QWidget* w = g.Grid->Handle();
    const TRect client = g.Grid->ClientRectInWindow();
    const QPointF local(client.Left + over.X, client.Top + over.Y);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    const auto hotCellColour = [&] { return BackgroundOf(GrabClient(g.Grid), g.Grid->ColumnCellRect(2, hot)); };
    ASSERT_NE(hotCellColour(), dbgridtest::Rgb(clWindow)) << RowModeName(mode) << ": lit under the pointer";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(g.Grid->HotTrackCell().Y, -1) << RowModeName(mode);
    EXPECT_EQ(hotCellColour(), dbgridtest::Rgb(clWindow)) << RowModeName(mode) << ": repainted unlit";
  }
}

// While the title filter list is open every key steers it; none moves the record, searches
// the grid or reaches the grid under the list.
TEST(RowModes, EveryKeyTypedWhileTheTitleFilterListIsOpenGoesToTheList) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->STFilter()->SetVisible(true);
    g.Grid->STFilter()->SetLocation(stflInTitleFilterX);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghIncSearch});
    g.Grid->OnFillSTFilterListValues = [](TObject*, TColumnX*, TStrings* Items, bool& Processed) {
      for (Integer i = 0; i < 29; ++i) Items->Add(QStringLiteral("a%1").arg(i));
      Items->Add(QStringLiteral("zeta"));
      Processed = true;
    };
    g.Grid->SetFocus();
    g.GoTo(20);
    g.Grid->DropDownColumnFilterList(g.NameColumn());
    QApplication::processEvents();
    TPopupListboxX* list = g.Grid->FilterList();
    ASSERT_TRUE(g.Grid->FilterListDropped()) << RowModeName(mode);
    const Integer page = list->Rows() - 1;
    const Integer column = g.Grid->SelectedIndex();
    struct Step {
      const char* what;
      int key;
      const char* text;
      Qt::KeyboardModifiers modifiers;
      Integer item;
    };
    for (const Step& s : std::initializer_list<Step>{{"End", Qt::Key_End, "", Qt::NoModifier, 29},
                                                     {"Home", Qt::Key_Home, "", Qt::NoModifier, 0},
                                                     {"Page Down", Qt::Key_PageDown, "", Qt::NoModifier, page},
                                                     {"Page Up", Qt::Key_PageUp, "", Qt::NoModifier, 0},
                                                     {"Alt+Page Down", Qt::Key_PageDown, "", Qt::AltModifier, page},
                                                     {"a typed z", Qt::Key_Z, "z", Qt::NoModifier, 29}}) {
      dbgridtest::PressKey(g.Grid, s.key, QString::fromLatin1(s.text), s.modifiers);
      QApplication::processEvents();
      EXPECT_EQ(list->ItemIndex(), s.item) << RowModeName(mode) << ", " << s.what;
      EXPECT_EQ(g.CurrentId(), 20) << RowModeName(mode) << ", " << s.what << ": the record stays";
      EXPECT_EQ(g.Grid->SelectedIndex(), column) << RowModeName(mode) << ", " << s.what << ": the column stays";
      EXPECT_FALSE(g.Grid->IncSearching()) << RowModeName(mode) << ", " << s.what;
      ASSERT_TRUE(g.Grid->FilterListDropped()) << RowModeName(mode) << ", " << s.what;
    }
    g.Grid->CloseFilterList(false);
  }
}

TEST(RowModes, WithoutAStyleRowHighlightingLightsTheRestOfTheCurrentRowInEveryMode) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    const dbgridtest::TWithoutGridStyle ownRules(g.Grid);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghRowHighlight});
    g.Grid->SetFocus();
    g.GoTo(5);
    dbgridtest::PressKey(g.Grid, Qt::Key_Right);
    ASSERT_EQ(g.Grid->SelectedIndex(), 1) << RowModeName(mode);
    const Integer current = g.RowShowing(5);
    const QImage img = GrabClient(g.Grid);
    TRect first = g.Grid->ColumnCellRect(0, current);
    first.Left += g.Grid->FirstColumnIndent(g.Grid->DataRowOfGridRow(current));
    EXPECT_EQ(BackgroundOf(img, g.Grid->ColumnCellRect(1, current)), dbgridtest::Rgb(clHighlight))
        << RowModeName(mode) << ": the current cell";
    EXPECT_EQ(BackgroundOf(img, first), dbgridtest::Rgb(clHighlight)) << RowModeName(mode) << ": the rest of the row";
  }
}

TEST(RowModes, TheGroupIndentWidensTheFirstColumnOnlyWhileGroupingWorks) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    auto* grouping = g.Grid->DataGrouping();
    if (grouping->GroupLevels()->Count() == 0) grouping->GroupLevels()->Add()->SetColumn(g.Grid->Columns()->Items(2));
    const auto firstCellWidth = [&] {
      QApplication::processEvents();
      return g.Grid->ColWidths(g.Grid->IndicatorColCount());
    };
    grouping->SetActive(false);
    const Integer own = firstCellWidth();
    grouping->SetActive(true);
    // Only a memory table is grouped; over any other data set the switch shows no group rows.
    const bool groups = mode != TRowModeCase::Plain && mode != TRowModeCase::RowPanel;
    EXPECT_EQ(firstCellWidth(), own + (groups ? 18 : 0)) << RowModeName(mode);
    g.Data->Close();
    EXPECT_EQ(firstCellWidth(), own) << RowModeName(mode) << ": closed";
  }
}

TEST(RowModes, TheEditorLeavesTheExpandButtonOfTheFirstVisibleColumnBehindHiddenOnes) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgEditing});
    g.Grid->Columns()->Items(0)->SetVisible(false);
    g.Grid->SetFocus();
    g.GoTo(5);
    g.Grid->SetSelectedIndex(1);
    const auto editorLeft = [&] {
      g.Grid->SetEditorMode(false);
      dbgridtest::PressKey(g.Grid, Qt::Key_F2);
      QApplication::processEvents();
      EXPECT_TRUE(g.Grid->EditorMode()) << RowModeName(mode);
      return g.Grid->InplaceEditor() ? g.Grid->InplaceEditor()->Left() : -1;
    };
    const Integer withoutPanel = editorLeft();
    g.Grid->RowDetailPanel()->SetActive(true);
    // The editor that showed a tree's indent itself leaves it to the grid with the button past it.
    EXPECT_EQ(editorLeft(), withoutPanel + g.Grid->TreeNodeIndent() + TCustomDBGridX::DetailButtonWidth)
        << RowModeName(mode);
  }
}

// Beside the group bands the first visible column's content reaches down to the line under its
// row as every other column's does; that line, which the first column's indent draws itself,
// runs on under the content in the grid's line colour.
TEST(RowModes, BesideTheGroupBandsTheFirstColumnsContentReachesTheLineUnderItsRow) {
  using dbgridtest::AnyPixel;
  for (TRowModeCase mode : AllRowModes()) {
    if (mode == TRowModeCase::RowPanel) continue;
    TRowModeGrid g(mode);
    const TColor content = clAqua;
    for (Integer i = 0; i < g.Grid->Columns()->Count(); ++i) g.Grid->Columns()->Items(i)->SetColor(content);
    g.GoTo(5);
    // The content rectangle of each column in the wholly shown rows of records other than the
    // current one.
    std::map<std::pair<Integer, TColumnX*>, TRect> painted;
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
      for (Integer row = g.Grid->HeaderRowCount(); row < g.Grid->RowCount(); ++row) {
        const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(Column->Index()), row);
        if (row != g.Grid->Row() && cell.Top == Rect.Top && cell.Height() == g.Grid->RowHeights(row))
          painted[{row, Column}] = Rect;
      }
    };
    g.Grid->Invalidate();
    const QImage image = GrabClient(g.Grid);
    g.Grid->OnDrawColumnCell = nullptr;
    const TColor line = dbgridtest::Rgb(g.Grid->LineColors()->BrightLineColor());
    Integer checked = 0;
    for (const auto& [key, rect] : painted) {
      const auto [row, column] = key;
      const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(column->Index()), row);
      const TRect bottomLine(rect.Left, cell.Bottom - 1, std::min(rect.Right, cell.Right), cell.Bottom);
      if (bottomLine.IsEmpty()) continue;
      ++checked;
      const std::string where = std::string(RowModeName(mode)) + ", row " + std::to_string(row) + ", " +
                                column->FieldName().toStdString();
      EXPECT_TRUE(AnyPixel(image, bottomLine, dbgridtest::Rgb(content))) << where;
      EXPECT_EQ(dbgridtest::PixelAt(image, bottomLine.Left + 1, bottomLine.Top), dbgridtest::Rgb(content)) << where;
      EXPECT_EQ(dbgridtest::PixelAt(image, bottomLine.Left + 1, cell.Bottom), line) << where << ": the line under it";
    }
    EXPECT_GT(checked, 4) << RowModeName(mode);
  }
}


// ---- the current record, the rows in view and the tree's lines as the shown rows change

namespace {

// The current row shows the current record (Id), or a group row over it whose group is closed.
bool CurrentRowShowsRecordOrItsGroup(TRowModeGrid& G, Integer Id) {
  const TGroupDataTreeNodeX* row = G.Grid->GroupNodeAtRow(G.Grid->Row());
  if (!row || !row->IsGroupNode) return G.RowShowing(Id) == G.Grid->Row();
  const TGroupDataTreeNodeX* record = G.Grid->DataGrouping()->Tree()->FindRecordNode(Id - 1);
  for (const TBaseTreeNodeX* p = record ? record->Parent() : nullptr; p; p = p->Parent())
    if (p == row) return !row->Expanded();
  return false;
}

// Grouping switched on over closed groups, a level added and the data set reset under the
// groups all keep the current record current and in view, on its own row or its group's.
TEST(RowModes, GroupingAnewKeepsTheCurrentRecordAndShowsItsRow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TGridDataGroupsX* grouping = g.Grid->DataGrouping();
    g.GoTo(30);
    struct Step { const char* what; std::function<void()> run; };
    const Step steps[] = {
        {"grouping switched on",
         [&] {
           grouping->SetActive(false);
           if (grouping->GroupLevels()->Count() == 0) grouping->GroupLevels()->Add()->SetColumn(g.Grid->Columns()->Items(2));
           grouping->SetActive(true);
         }},
        {"a level added", [&] { grouping->GroupLevels()->Add()->SetColumn(g.Grid->Columns()->Items(0)); }},
        {"the data set reset", [&] { g.MemQuery.Notify(-1, mtcDataResetX); }},
    };
    for (const Step& step : steps) {
      step.run();
      QApplication::processEvents();
      EXPECT_EQ(g.CurrentId(), 30) << RowModeName(mode) << ", " << step.what;
      EXPECT_TRUE(CurrentRowShowsRecordOrItsGroup(g, 30)) << RowModeName(mode) << ", " << step.what;
      EXPECT_GE(g.Grid->Row(), g.FirstVisibleRow()) << RowModeName(mode) << ", " << step.what;
      EXPECT_LE(g.Grid->Row(), g.LastVisibleRow()) << RowModeName(mode) << ", " << step.what;
    }
  }
}

// Where the box of the group row Row is pressed: at the start of the row's first cell, after
// the bands of the levels above.
TPoint GroupBoxOf(TRowModeGrid& G, Integer Row) {
  const TRect cell = G.Grid->CellRect(G.Grid->IndicatorColCount(), Row);
  return {cell.Left + 18 * (G.Grid->GroupNodeAtRow(Row)->Level() - 1) + 9, (cell.Top + cell.Bottom) / 2};
}

// Groups the grid by department, with the first group's row on top; none where the grid shows
// no group rows.
TGroupDataTreeNodeX* GroupedWithTheFirstGroupOnTop(TRowModeGrid& G) {
  G.GroupByDepartment();
  if (!G.Grid->GroupRowsShown()) return nullptr;
  ScrollRowsToTop(G);
  TGroupDataTreeNodeX* group = G.Grid->GroupNodeAtRow(G.Grid->TopRow());
  return group && group->IsGroupNode ? group : nullptr;
}

// Opening a group above the current record puts its rows under the group's row: the rows above
// stay where they were in view, and the record stays current though pushed down out of view.
TEST(RowModes, OpeningAGroupAboveTheCurrentRecordLeavesTheViewWhereItWas) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TGroupDataTreeNodeX* group = GroupedWithTheFirstGroupOnTop(g);
    if (!g.Grid->GroupRowsShown()) continue;
    ASSERT_NE(group, nullptr) << RowModeName(mode);
    const Integer top = g.Grid->TopRow();
    group->SetExpanded(false);
    QApplication::processEvents();
    // The lowest record wholly in view becomes current: the last one in view may show in part.
    const std::vector<Integer> rows = RecordRowsInView(g);
    ASSERT_GT(rows.size(), 2u) << RowModeName(mode);
    const Integer id = IdOfName(g.Painted().at(rows[rows.size() - 2]).Name);
    g.GoTo(id);
    ASSERT_EQ(g.Grid->TopRow(), top) << RowModeName(mode);
    g.Click(GroupBoxOf(g, top));
    EXPECT_TRUE(group->Expanded()) << RowModeName(mode);
    EXPECT_EQ(g.Grid->TopRow(), top) << RowModeName(mode) << ": the view stays";
    EXPECT_EQ(g.Grid->GroupNodeAtRow(top), group) << RowModeName(mode);
    EXPECT_EQ(g.CurrentId(), id) << RowModeName(mode);
    EXPECT_EQ(g.Grid->GroupNodeAtRow(g.Grid->Row()), g.Grid->DataGrouping()->Tree()->FindRecordNode(id - 1))
        << RowModeName(mode) << ": the current row follows the record";
  }
}

// Every button of the mouse opens and closes a group row's box, and moves the current row onto
// the group row right of the box.
TEST(RowModes, EveryMouseButtonWorksAGroupRow) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TGroupDataTreeNodeX* group = GroupedWithTheFirstGroupOnTop(g);
    if (!g.Grid->GroupRowsShown()) continue;
    ASSERT_NE(group, nullptr) << RowModeName(mode);
    const Integer row = g.Grid->TopRow();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      const bool expanded = group->Expanded();
      g.Click(GroupBoxOf(g, row), button);
      EXPECT_NE(group->Expanded(), expanded) << RowModeName(mode) << ", button " << button << ": the box";
      // From a record's row to the group row, by a press right of its box.
      ScrollRowsToTop(g);
      ASSERT_EQ(g.Grid->TopRow(), row) << RowModeName(mode);
      const std::vector<Integer> records = RecordRowsInView(g);
      ASSERT_FALSE(records.empty()) << RowModeName(mode);
      g.Click(TRowModeGrid::Middle(g.Grid->CellRect(g.Grid->ColumnToGridCol(2), records.front())));
      ASSERT_NE(g.Grid->Row(), row) << RowModeName(mode);
      const TPoint box = GroupBoxOf(g, row);
      g.Click(TPoint(box.X + 30, box.Y), button);
      EXPECT_EQ(g.Grid->Row(), row) << RowModeName(mode) << ", button " << button << ": right of the box";
    }
  }
}

// Each press of a double click on a group row's box works it: the first opens or closes the
// group, the second, which the window system reports as a double click, turns it back. A group
// row holds no cells of the row panel: the panel leaves its box to it.
TEST(RowModes, EachPressOfADoubleClickWorksAGroupRowsBox) {
  for (TRowModeCase mode : AllRowModes()) {
    for (const bool rowPanel : {false, true}) {
      TRowModeGrid g(mode);
      if (rowPanel) g.Grid->RowPanel()->SetActive(true);
      TGroupDataTreeNodeX* group = GroupedWithTheFirstGroupOnTop(g);
      if (!g.Grid->GroupRowsShown()) continue;
      ASSERT_NE(group, nullptr) << RowModeName(mode);
      const TRect client = g.Grid->ClientRectInWindow();
      const TPoint box = GroupBoxOf(g, g.Grid->TopRow());
      const QPointF at(client.Left + box.X, client.Top + box.Y);
      const auto send = [&](QEvent::Type Type) {
        QMouseEvent e(Type, at, g.Grid->Handle()->mapToGlobal(at), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.Grid->Handle(), &e);
        QApplication::processEvents();
      };
      const std::string what = std::string(RowModeName(mode)) + (rowPanel ? ", row panel" : "");
      const bool expanded = group->Expanded();
      send(QEvent::MouseButtonPress);
      send(QEvent::MouseButtonRelease);
      EXPECT_NE(group->Expanded(), expanded) << what << ": the first press";
      send(QEvent::MouseButtonDblClick);
      EXPECT_EQ(group->Expanded(), expanded) << what << ": the second press";
      send(QEvent::MouseButtonRelease);
      EXPECT_EQ(g.Grid->GroupNodeAtRow(g.Grid->TopRow()), group) << what;
    }
  }
}

// Where the vertical bar scrolls the rows themselves by whole rows: a line, a page, the ends,
// and the thumb, which the view follows while it is dragged only with the setting's Tracking,
// and once it is let go in any case. The record stays current.
TEST(RowModes, TheVerticalBarScrollsRowsPastTheBufferByWholeRows) {
  for (TRowModeCase mode : AllRowModes()) {
    for (const bool tracking : {true, false}) {
      TRowModeGrid g(mode);
      if (!g.Grid->RowsPastBuffer() || g.Grid->BaseGridOwnsVertBar()) continue;
      const std::string what = std::string(RowModeName(mode)) + (tracking ? ", tracking" : ", not tracking");
      g.Grid->VertScrollBar()->SetTracking(tracking);
      g.GoTo(5);
      auto* bar = qobject_cast<QScrollBar*>(g.Grid->ScrollBarWidget(SB_VERT));
      ASSERT_NE(bar, nullptr) << what;
      const Integer fixed = g.Grid->FixedRows();
      const auto act = [&](QAbstractSlider::SliderAction Action) {
        bar->triggerAction(Action);
        QApplication::processEvents();
        return g.Grid->TopRow();
      };
      // The last row wholly in view.
      const auto lastWhole = [&] {
        Integer row = g.Grid->TopRow(), bottom = g.Grid->CellRect(0, row).Top;
        while (row < g.Grid->RowCount() && bottom + g.Grid->RowHeights(row) <= g.Grid->ClientHeight())
          bottom += g.Grid->RowHeights(row++) + g.Grid->GridLineWidth();
        return row - 1;
      };
      EXPECT_EQ(act(QAbstractSlider::SliderToMinimum), fixed) << what << ": the top";
      EXPECT_EQ(act(QAbstractSlider::SliderSingleStepAdd), fixed + 1) << what << ": a line down";
      const Integer page = lastWhole() - g.Grid->TopRow() + 1;
      EXPECT_EQ(act(QAbstractSlider::SliderPageStepAdd), fixed + 1 + page) << what << ": a page down";
      EXPECT_EQ(act(QAbstractSlider::SliderToMinimum), fixed) << what << ": the top";
      const Integer lastTop = act(QAbstractSlider::SliderToMaximum);
      EXPECT_GT(lastTop, fixed + page) << what << ": the bottom";
      EXPECT_EQ(lastWhole(), g.Grid->RowCount() - 1) << what << ": the last row in view";
      EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), lastTop - 1) << what << ": a line up";

      const Integer before = g.Grid->TopRow();
      bar->setSliderDown(true);
      bar->setSliderPosition(7);
      EXPECT_EQ(act(QAbstractSlider::SliderMove), tracking ? fixed + 6 : before) << what << ": the thumb dragged";
      bar->setSliderDown(false);
      QApplication::processEvents();
      EXPECT_EQ(g.Grid->TopRow(), fixed + 6) << what << ": the thumb let go";
      EXPECT_EQ(bar->value(), 7) << what;
      EXPECT_EQ(g.CurrentId(), 5) << what;
    }
  }
}

// A press on a tree node's button or the indent before it works the tree and is no click on
// the cell; where no tree is shown the same point lies in the cell and clicks it.
TEST(RowModes, APressOnATreeIndentIsNoCellClick) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.NameColumn()->SetIndex(0);
    g.NameColumn()->SetWidth(160);
    g.Grid->SetOptions(g.Grid->Options() - TDBGridOptions{dgEditing});
    g.GoTo(5);
    Integer clicks = 0;
    g.Grid->OnCellClick = [&](TColumnX*) { ++clicks; };
    const bool tree = mode == TRowModeCase::TreeView;
    const Integer row = g.RowShowing(tree ? 3 : 5);
    ASSERT_GE(row, 0) << RowModeName(mode);
    const TRect cell = g.Painted().at(row).Cell;
    const Integer gridCol = g.Grid->ColumnToGridCol(0);
    const Integer columnLeft = mode == TRowModeCase::RowPanel ? g.Grid->PanelColumnRect(gridCol, row, 0).Left
                                                              : g.Grid->CellRect(gridCol, row).Left;
    const Integer middle = (cell.Top + cell.Bottom) / 2;
    const auto press = [&](TPoint P) {
      g.Send(WM_LBUTTONDOWN, P, MK_LBUTTON);
      g.Send(WM_LBUTTONUP, P);
      QApplication::processEvents();
    };
    press({columnLeft + 9, middle});
    EXPECT_EQ(clicks, tree ? 0 : 1) << RowModeName(mode) << ": on the node's button";
    if (tree) {
      EXPECT_TRUE(g.MemQuery.RecordNodeInfo(2).Expanded) << "the button works the tree";
    }
    clicks = 0;
    press({cell.Left + 20, middle});
    EXPECT_EQ(clicks, 1) << RowModeName(mode) << ": on the text";
  }
}

// A row-select grid scrolled sideways stays where the user scrolled it while the rows follow
// another record or are counted anew.
TEST(RowModes, ARowSelectGridKeepsItsSidewaysScrollWhileTheRowsFollowTheRecord) {
  for (TRowModeCase mode : AllRowModes()) {
    // A row panel holds every column in one cell: nothing scrolls sideways.
    if (mode == TRowModeCase::RowPanel) continue;
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgRowSelect});
    for (Integer i = 0; i < g.Grid->Columns()->Count(); ++i) g.Grid->Columns()->Items(i)->SetWidth(250);
    g.GoTo(3);
    const Integer scrolled = g.Grid->FixedCols() + 1;
    g.Grid->SetLeftCol(scrolled);
    QApplication::processEvents();
    ASSERT_EQ(g.Grid->LeftCol(), scrolled) << RowModeName(mode);
    ASSERT_LT(g.Grid->Col(), scrolled) << RowModeName(mode);
    struct Step { const char* name; std::function<void()> run; };
    const std::vector<Step> steps{
        {"record far on", [&] { g.GoTo(30); }},
        {"layout", [&] { g.Grid->SetFooterRowCount(1); }},
        {"record back", [&] { g.GoTo(2); }},
    };
    for (const Step& step : steps) {
      step.run();
      QApplication::processEvents();
      EXPECT_EQ(g.Grid->LeftCol(), scrolled) << RowModeName(mode) << ", " << step.name;
    }
  }
}

}  // namespace
