// The inside of painted data and footer cells: the incremental-search mark over the text,
// raised frames, the cells' buttons and cells drawn as fixed.
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXGlobals.h"

using dbgridtest::AllRowModes;
using dbgridtest::BackgroundOf;
using dbgridtest::BoundsOfInk;
using dbgridtest::GrabClient;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::RowModeName;
using dbgridtest::TGridForm;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

namespace {
// Where the painted rectangle R of Grid shows on the screen.
TRect OnScreen(TCustomDBGridX* Grid, const TRect& R) {
  if (!Grid->UseRightToLeftAlignment()) return R;
  return TRect(Grid->ClientWidth() - R.Right, R.Top, Grid->ClientWidth() - R.Left, R.Bottom);
}

void AddSquare(TImageList& Images, TColor Color) {
  Images.SetSize(8, 8);
  TBitmap square(8, 8);
  square.Canvas()->Brush()->SetColor(Color);
  square.Canvas()->FillRect(TRect(0, 0, 8, 8));
  Images.Add(&square, nullptr);
}

// The focused grid of F with the name column current.
void FocusTheName(TGridForm& F, TColumnX* Name) {
  F.Form->SetActiveControl(F.Grid);
  F.Grid->SetFocus();
  F.Grid->SetSelectedIndex(Name->Index());
  QApplication::processEvents();
}
}  // namespace

TEST(DBGridXCellDrawing, TheIncrementalSearchMarkCoversTheTextsTypedBeginningWhereverTheTextStands) {
  struct Case {
    const char* what;
    bool rightToLeft, image, wrapped;
  };
  for (const Case& c : std::initializer_list<Case>{{"plain", false, false, false},
                                                   {"plain, right to left", true, false, false},
                                                   {"after an image", false, true, false},
                                                   {"after an image, right to left", true, true, false},
                                                   {"wrapped, in the middle", false, false, true},
                                                   {"wrapped, in the middle, right to left", true, false, true}}) {
    TGridForm f(400, 300);
    f.Connection.ExecuteSql("UPDATE pay SET name = 'Wang Xiao' WHERE id = 3");
    f.Query.Close();
    f.Query.Open();
    f.Bind();
    f.AddColumn("id", 40);
    TColumnX* name = f.AddColumn("name", 120);
    TCanvas measure;
    measure.SetFont(name->Font());
    // A pixel short of the whole name between the margins: it takes a line a word.
    if (c.wrapped) name->SetWidth(measure.TextWidth(QStringLiteral("Wang Xiao")) + 3);
    // The image strip takes the column's colour, set off from the text's.
    name->SetColor(clAqua);
    TImageList images(nullptr);
    AddSquare(images, clRed);
    if (c.image) {
      name->SetImageList(&images);
      name->SetShowImageAndText(true);
    }
    if (c.wrapped) {
      name->SetWordWrap(true);
      name->SetLayout(tlCenter);
      f.Grid->SetRowLines(4);
    }
    if (c.rightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    // Without the indicator no other yellow shows in the row.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    FocusTheName(f, name);
    f.Grid->IncSearchStep("Wa", -1, 2);
    ASSERT_EQ(f.Query.RecNo(), 3) << c.what;
    const QImage searching = f.Grab();
    f.Grid->StopIncSearch();
    const QImage plain = f.Grab();
    const TRect cell = f.Grid->CellRect(0, f.Grid->Row());
    const TRect band(0, cell.Top, plain.width(), cell.Bottom);
    // The text is what stands out of the selection colour inside the focus frame; the image
    // strip has a colour of its own.
    TRect highlighted = BoundsOfInk(plain, band, Rgb(clHighlight), true);
    InflateRect(highlighted, -2, -2);
    const TRect text = BoundsOfInk(plain, highlighted, Rgb(clHighlight));
    const TRect mark = BoundsOfInk(searching, band, Rgb(DBGridXGlobals().IncSearchColor), true);
    ASSERT_FALSE(text.IsEmpty()) << c.what;
    if (c.wrapped) {
      ASSERT_GT(text.Height(), measure.TextHeight(QStringLiteral("Wg"))) << c.what << ": two lines";
    }
    ASSERT_FALSE(mark.IsEmpty()) << c.what;
    EXPECT_LE(mark.Left, text.Left) << c.what << ": the text starts under the mark";
    EXPECT_LE(text.Left, mark.Left + 2) << c.what << ": the mark starts where the text does";
    EXPECT_LT(mark.Right, text.Right) << c.what << ": only the typed letters";
    EXPECT_LE(mark.Top, text.Top) << c.what << ": on the text's first line";
    EXPECT_LT(text.Top, mark.Bottom) << c.what;
    if (c.wrapped) {
      EXPECT_LT(mark.Bottom, text.Bottom) << c.what << ": the second line stays unmarked";
    }
  }
}

// A raised cell's frame takes the cell's outer pixels: its text and its drop-down button stand
// inside it where an unraised cell's stand, in a plain and in a flat grid.
TEST(DBGridXCellDrawing, ARaisedCellKeepsItsTextAndButtonsInsideItsFrame) {
  struct Case {
    const char* what;
    bool flat, footer;
  };
  for (const Case& c : std::initializer_list<Case>{{"data cell", false, false},
                                                   {"flat grid's data cell", true, false},
                                                   {"footer cell", false, true},
                                                   {"flat grid's footer cell", true, true}}) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", 90);
    name->PickList()->Add("Li");
    name->SetAlwaysShowEditButton(true);
    name->Footer()->SetValueType(fvtStaticText);
    name->Footer()->SetValue(QStringLiteral("Wage"));
    f.Grid->SetFooterRowCount(1);
    f.Grid->SetFlat(c.flat);
    const Integer row = c.footer ? f.Grid->RowCount() : f.Grid->HeaderRowCount() + 2;
    const TRect cell = f.Grid->CellRect(1, row);
    ASSERT_FALSE(cell.IsEmpty()) << c.what;
    // A flat grid's frame leaves the right edge to the default button, which moves a pixel
    // out of a raised cell like in any other; only the text is compared there.
    const Integer right = c.flat && !c.footer ? cell.Right - f.Grid->EditButtonWidth() - 2 : cell.Right - 1;
    const TRect inside(cell.Left + 1, cell.Top + 1, right, cell.Bottom - 1);
    const QImage unraised = f.Grab().copy(inside.Left, inside.Top, inside.Width(), inside.Height());
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{c.footer ? dghFooter3D : dghData3D});
    const QImage raised = f.Grab();
    EXPECT_EQ(PixelAt(raised, cell.Left, cell.Top + 3), Rgb(clBtnHighlight)) << c.what << ": the frame is drawn";
    EXPECT_EQ(raised.copy(inside.Left, inside.Top, inside.Width(), inside.Height()), unraised) << c.what;
  }
}

// A column narrower than its buttons shows what fits of them and leaves the cell beside it
// alone, in every row mode and either reading order.
TEST(DBGridXCellDrawing, ButtonsWiderThanTheirColumnStayInsideTheCell) {
  for (TRowModeCase mode : AllRowModes())
    for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      const std::string where = std::string(RowModeName(mode)) + (bidi == bdRightToLeft ? ", rtl" : ", ltr");
      TRowModeGrid g(mode);
      g.Grid->SetBiDiMode(bidi);
      TColumnX* name = g.NameColumn();
      name->SetWidth(g.Grid->EditButtonWidth());
      static_cast<TEditButtonX*>(name->EditButtons()->Add())->SetStyle(ebsEllipsisX);
      static_cast<TEditButtonX*>(name->EditButtons()->Add())->SetStyle(ebsPlusX);
      const std::map<Integer, TRowModeGrid::TPaintedRow> painted = g.Painted();
      ASSERT_GE(painted.size(), 3u) << where;
      const QImage without = GrabClient(g.Grid);
      name->SetAlwaysShowEditButton(true);
      const QImage with = GrabClient(g.Grid);
      ASSERT_NE(with, without) << where << ": the buttons show";
      // Every pixel that changed lies in one of the name cells.
      for (Integer y = 0; y < with.height(); ++y)
        for (Integer x = 0; x < with.width(); ++x) {
          if (with.pixel(x, y) == without.pixel(x, y)) continue;
          bool inCell = false;
          for (const auto& [row, cell] : painted) {
            const TRect shown = OnScreen(g.Grid, cell.Cell);
            inCell = inCell || (x >= shown.Left && x < shown.Right && y >= shown.Top && y < shown.Bottom);
          }
          ASSERT_TRUE(inCell) << where << ": changed at " << x << ", " << y;
        }
    }
}

// A glyph button fades like every other cell button: opaque in the focused cell, faint in
// the other rows.
TEST(DBGridXCellDrawing, GlyphButtonsFadeOutsideTheFocusedCell) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 90);
  name->SetAlwaysShowEditButton(true);
  auto* button = static_cast<TEditButtonX*>(name->EditButtons()->Add());
  button->SetStyle(ebsGlyphX);
  TBitmap glyph(8, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  button->SetGlyph(&glyph);
  // The faint glyph is seen over the cell's own colour, set here rather than the palette's.
  const TColor cellColor = clAqua;
  name->SetColor(cellColor);
  FocusTheName(f, name);
  const QImage img = f.Grab();
  const auto glyphMiddle = [&](Integer ARow) {
    const TRect cell = f.Grid->CellRect(1, ARow);
    const Integer bottom = std::min(cell.Bottom, cell.Top + f.Grid->EditButtonHeight());
    return img.pixelColor(cell.Right - f.Grid->EditButtonWidth() / 2, (cell.Top + bottom) / 2);
  };
  const Integer top = f.Grid->HeaderRowCount();
  EXPECT_EQ(QColorToColor(glyphMiddle(top)), Rgb(clRed)) << "the focused cell";
  // A fifth of the red over the cell's colour.
  const QColor faint = glyphMiddle(top + 1), under = ColorToQColor(cellColor);
  EXPECT_NEAR(faint.red(), (under.red() * 4 + 255) / 5, 3);
  EXPECT_NEAR(faint.green(), under.green() * 4 / 5, 3);
  EXPECT_NEAR(faint.blue(), under.blue() * 4 / 5, 3);
}

// A cell drawn as fixed in a handler's colour shows the selection of its record like any
// other cell; in the current cell the handler's colour stays.
TEST(DBGridXCellDrawing, ACellDrawnAsFixedInAHandlersColourShowsItsRecordSelected) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    TColumnX* name = g.NameColumn();
    std::vector<String> shown;
    for (const auto& [row, painted] : g.Painted()) shown.push_back(painted.Name);
    ASSERT_GE(shown.size(), 3u) << RowModeName(mode);
    // The first record in view is current and selected, the third selected, the second not.
    for (const Integer i : {2, 0}) {
      g.GoTo(shown[size_t(i)].section(u' ', -1).toInt());
      g.Grid->RecordBookmarks()->MarkCurrentRow(true);
    }
    g.Grid->SetSelectedIndex(name->Index());
    g.Grid->SetFocus();
    // The name cells by record: their backgrounds and states.
    const auto paintNames = [&](std::map<String, std::pair<TColor, TGridDrawState>>& Cells) {
      std::map<String, std::pair<TRect, TGridDrawState>> cells;
      g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState State) {
        if (Column == name) cells[Column->Field()->AsString()] = {Rect, State};
      };
      g.Grid->Invalidate();
      const QImage img = GrabClient(g.Grid);
      g.Grid->OnDrawColumnCell = nullptr;
      for (const auto& [record, cell] : cells)
        if (cell.first.Bottom <= img.height()) Cells[record] = {BackgroundOf(img, cell.first), cell.second};
    };
    // The same handler's colour in a cell drawn as text and in one drawn as fixed.
    bool asFixed = false;
    name->SetOnGetCellParams([&](TObject*, bool, TColCellParamsX* Params) {
      Params->DrawAsFixed = asFixed;
      Params->BackgroundSet = true;
      Params->Background = clLime;
    });
    std::map<String, std::pair<TColor, TGridDrawState>> textCells, cells;
    paintNames(textCells);
    asFixed = true;
    paintNames(cells);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(cells.count(shown[i]) && textCells.count(shown[i])) << RowModeName(mode) << i;
    EXPECT_EQ(cells[shown[0]].first, Rgb(clLime)) << RowModeName(mode) << ": the current cell";
    EXPECT_EQ(cells[shown[1]].first, Rgb(clLime)) << RowModeName(mode);
    EXPECT_NE(textCells[shown[2]].first, Rgb(clLime)) << RowModeName(mode);
    EXPECT_EQ(cells[shown[2]].first, textCells[shown[2]].first) << RowModeName(mode) << ": the selection's colour";
    EXPECT_TRUE(cells[shown[2]].second.Contains(gdSelected)) << RowModeName(mode);
    EXPECT_FALSE(cells[shown[1]].second.Contains(gdSelected)) << RowModeName(mode);
  }
}

// A grouped row panel's records stop a pixel short of the row; the line left below them
// shows the grid's colour right of the group bands where no column's line runs down.
TEST(DBGridXCellDrawing, AGroupedRowPanelFillsTheLineBelowEachRecordWithTheGridsColour) {
  TRowModeGrid g(TRowModeCase::Grouped);
  g.Grid->RowPanel()->SetActive(true);
  g.Grid->SetColor(clAqua);
  const std::map<Integer, TRowModeGrid::TPaintedRow> painted = g.Painted();
  ASSERT_GE(painted.size(), 3u);
  const QImage img = GrabClient(g.Grid);
  for (const auto& [row, name] : painted) {
    const TRect cell = g.Grid->CellRect(g.Grid->ColumnToGridCol(0), row);
    if (cell.Bottom >= img.height() || row == g.Grid->Row()) continue;
    for (Integer x = cell.Left + g.Grid->GroupIndentWidth(); x < std::min<Integer>(cell.Right, img.width()); ++x) {
      if (PixelAt(img, x, cell.Top + 1) != Rgb(clAqua)) continue;
      ASSERT_EQ(PixelAt(img, x, cell.Bottom - 1), Rgb(clAqua)) << "row " << row << ", x " << x;
    }
  }
}

// The field-level draw event is for the grid's own columns only; the column-level one comes
// for every painted record cell.
TEST(DBGridXCellDrawing, TheDataCellDrawEventComesOnlyForDefaultColumns) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored columns" : "default columns");
    TGridForm f;
    f.Bind();
    if (stored) f.AddColumn("name", 60);
    QStringList fields, columns;
    f.Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField* Field, TGridDrawState) {
      if (Field && Field->FieldName() == "name") fields << Field->AsString();
    };
    f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnX* Column, TGridDrawState) {
      if (Column->FieldName() == "name") columns << Column->Field()->AsString();
    };
    f.Grab();
    columns.sort();
    columns.removeDuplicates();
    EXPECT_EQ(columns, QStringList({"Li", "Wang", "Zhang"}));
    fields.sort();
    fields.removeDuplicates();
    EXPECT_EQ(fields, stored ? QStringList() : columns);
  }
}
