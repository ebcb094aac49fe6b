// Painted pixels (sampled away from text), the record window and the footers.
#include "DBGridXPaintTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXCellText.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXTitleCaption.h"
#include "grid/ButtonFacesX.h"
#include "platform/ui/DrawingRoutines.h"
#include "grid/FittedNumberX.h"
#include <QFontMetrics>
#include <QPixmap>

using dbgridtest::AnyPixel;
using dbgridtest::BackgroundOf;
using dbgridtest::BoundsOfInk;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::TCountingGrid;
using dbgridtest::TGridForm;
using dbgridtest::TWithoutGridStyle;

namespace {
// Makes Images hold 8 x 8 pictures and adds a red square as the next one.
void AddRedSquare(TImageList& Images) {
  // The list's picture size is set before the bitmap is added, so the red 8 x 8 square matches it
  // and becomes picture 0 of a fresh list; the title-image and image-cell tests place their
  // expected red pixels from that 8-pixel size.
  Images.SetSize(8, 8);
  TBitmap red(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 8, 8));
  Images.Add(&red, nullptr);
}

// Sets the footer's value type and display format, then returns the footer so callers can go on
// configuring it; the format is read as UTF-8 so formats with non-ASCII suffixes reach the footer
// intact.
TColumnFooterX* SumFooter(TColumnX* Column, TFooterValueType Type, const char* Format = "") {
  Column->Footer()->SetValueType(Type);
  Column->Footer()->SetDisplayFormat(QString::fromUtf8(Format));
  return Column->Footer();
}
}  // namespace

TEST(DBGridXPaint, IndicatorMarksFollowTheDataSetState) {
  TGridForm f;
  f.Bind();
  // Column 0 is the indicator and row 1 the first data row, which holds the current record right
  // after binding; row 2 shows a record that is not current, so its indicator should stay free of
  // black.
  const TRect indicator = f.Grid->CellRect(0, 1);
  const TRect other = f.Grid->CellRect(0, 2);
  const QImage browse = f.Grab();
  EXPECT_TRUE(AnyPixel(browse, indicator, Rgb(clBlack))) << "the arrow";
  // The arrow is centred, so the pixel one in from the indicator's left edge at mid-height still
  // shows the button face.
  EXPECT_EQ(PixelAt(browse, indicator.Left + 1, indicator.Top + indicator.Height() / 2), Rgb(clBtnFace));
  // The non-current indicator is inset by one pixel on each side so that the grid lines around it
  // are not taken for a mark.
  EXPECT_FALSE(AnyPixel(browse, TRect(other.Left + 1, other.Top + 1, other.Right - 1, other.Bottom - 1), Rgb(clBlack)));
  // The arrow's widest row is six pixels at the glyph's middle line.
  const Integer arrowX = (indicator.Left + indicator.Right - 6) / 2;
  // The glyph is taken as 11 rows tall and centred: an indicator from y 18 to 36 starts it at (18
  // + 36 - 11) / 2 = 21, and its middle line lies 5 below, at 26. Likewise a cell from x 0 to 11
  // puts the 6-pixel row at x 2 to 7.
  const Integer arrowY = (indicator.Top + indicator.Bottom - 11) / 2 + 5;
  for (Integer x = arrowX; x < arrowX + 6; ++x) EXPECT_EQ(PixelAt(browse, x, arrowY), Rgb(clBlack)) << x;
  // Entering edit state changes the mark: on the same middle line the third pixel is now ink, the
  // I-beam's stem, and the sixth, where the arrow was widest, is button face.
  f.Query.Edit();
  const QImage edit = f.Grab();
  EXPECT_EQ(PixelAt(edit, arrowX + 2, arrowY), Rgb(clBlack)) << "the I-beam's stem";
  EXPECT_EQ(PixelAt(edit, arrowX + 5, arrowY), Rgb(clBtnFace));
  f.Query.Cancel();
  f.Query.Append();
  // Append moves the current record to a new row, so the indicator cell is looked up from the
  // grid's current row after the call rather than reusing row 1.
  const TRect appended = f.Grid->CellRect(0, f.Grid->Row());
  const QImage insert = f.Grab();
  EXPECT_TRUE(AnyPixel(insert, appended, Rgb(clBlack))) << "the insert mark";
  // Cancelling drops the appended record, so the data set is left as the form built it.
  f.Query.Cancel();
}

TEST(DBGridXPaint, CurrentRowColoursFollowTheFocus) {
  TGridForm f;
  f.Bind();
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgRowSelect});
  const TRect cell = f.Grid->CellRect(2, 1);
  // Sampled three pixels in from the cell's right edge at mid-height, away from any text, so the
  // pixel shows only the row's background.
  const TPoint away{cell.Right - 3, cell.Top + cell.Height() / 2};
  f.Grid->SetFocus();
  // Focus changes reach the grid through the event loop; events are processed before each grab so
  // the painting reflects the new focus.
  QApplication::processEvents();
  EXPECT_EQ(PixelAt(f.Grab(), away.X, away.Y), Rgb(clHighlight));
  f.Grid->SetFocus();
  // A second focusable control on the form lets the test take the focus away from the grid without
  // hiding the grid.
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(PixelAt(f.Grab(), away.X, away.Y), Rgb(clWindow)) << "unfocused, without always-show";
  // With always-show selection the unfocused current row keeps a mark, in the button-shadow colour
  // rather than the highlight.
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowSelection});
  EXPECT_EQ(PixelAt(f.Grab(), away.X, away.Y), Rgb(clBtnShadow));
}

TEST(DBGridXPaint, SelectionColoursOfTheCurrentRowByFocusAndOptions) {
  TGridForm f;
  f.Bind();
  // For the rest of the test no shared style applies, so the colours checked below come from the
  // grid's own rules; the saved style is put back when this object leaves scope at the end of the
  // test.
  const TWithoutGridStyle ownRules(f.Grid);
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  f.Grid->SetSelectedIndex(1);  // the name, which the editor may change
  // Grid column 2 holds the name and column 1 the id, both on row 1, the current record's row.
  const TRect current = f.Grid->CellRect(2, 1), neighbour = f.Grid->CellRect(1, 1);
  // The name is left-aligned and the id right-aligned: sample the empty side of each.
  const TPoint inCurrent{current.Right - 3, current.Top + current.Height() / 2};
  const TPoint inNeighbour{neighbour.Left + 3, neighbour.Top + neighbour.Height() / 2};
  enum TFocus { Grid, Elsewhere };
  struct Case {
    TFocus focus;
    TDBGridOptions options;
    TDBGridXOptions optionsX;
    TColor current, neighbour;
    const char* what;
  };
  // Each case gives where the focus is, the options to add, and the expected backgrounds of the
  // current cell and of its neighbour on the same row; with row select or row highlight the
  // neighbour takes the current row's colour too.
  for (const Case& c : std::initializer_list<Case>{
           {Grid, {}, {}, clHighlight, clWindow, "focused: the current cell"},
           {Grid, {dgRowSelect}, {}, clHighlight, clHighlight, "focused, row select: the row"},
           {Elsewhere, {}, {}, clWindow, clWindow, "unfocused: nothing"},
           {Elsewhere, {dgAlwaysShowSelection}, {}, clBtnShadow, clWindow, "unfocused, always shown: the cell"},
           {Elsewhere, {dgAlwaysShowSelection, dgRowSelect}, {}, clBtnShadow, clBtnShadow, "... with row select"},
           {Grid, {}, {dghRowHighlight}, clHighlight, clHighlight, "row highlight"},
       }) {
    // Both selection options are removed before the case's own are added, so nothing from an
    // earlier case carries over; the selected column is then set again so the name is the current
    // cell in every case.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgRowSelect, dgAlwaysShowSelection} + c.options);
    f.Grid->SetSelectedIndex(1);
    // The extended row-highlight option is reset the same way, in the separate extended option
    // set.
    f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghRowHighlight} + c.optionsX);
    if (c.focus == Elsewhere) other->SetFocus();
    else f.Grid->SetFocus();
    QApplication::processEvents();
    const QImage img = f.Grab();
    EXPECT_EQ(PixelAt(img, inCurrent.X, inCurrent.Y), Rgb(c.current)) << c.what;
    EXPECT_EQ(PixelAt(img, inNeighbour.X, inNeighbour.Y), Rgb(c.neighbour)) << c.what;
  }
}

TEST(DBGridXPaint, FocusRectangleOnceAroundTheCurrentCellOrTheSelectedRow) {
  TGridForm f;
  f.Bind();
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  const TRect cell = f.Grid->CellRect(1, 1);
  // Complements the colour's 24-bit RGB value, so 0x102030 becomes 0xEFDFCF; the focus frame's
  // dots are expected to show as the inverse of the background they are drawn on.
  const auto inverted = [](TColor C) { return TColor(~ColorToRGB(C) & 0xFFFFFF); };
  struct Case {
    bool focused;
    TDBGridOptions options;
    TColor corner;
    const char* what;
  };
  for (const Case& c : std::initializer_list<Case>{
           {true, {}, inverted(clHighlight), "focused: a dotted frame around the current cell"},
           {true, {dgRowSelect}, inverted(clHighlight), "row select: one frame around the row"},
           {false, {}, Rgb(clWindow), "unfocused: none"},
       }) {
    // Only row select changes between cases; the pixel sampled is the top-left corner of column 1
    // on the current row in every case.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgRowSelect} + c.options);
    if (c.focused) f.Grid->SetFocus();
    else other->SetFocus();
    QApplication::processEvents();
    const QImage img = f.Grab();
    // The corner pixel carries a dot of the frame when one is drawn; the pixel next to it is a gap
    // in the dotted line and shows the cell's own background, highlight when focused and window
    // colour otherwise.
    EXPECT_EQ(PixelAt(img, cell.Left, cell.Top), c.corner) << c.what;
    EXPECT_EQ(PixelAt(img, cell.Left + 1, cell.Top), Rgb(c.focused ? clHighlight : clWindow)) << c.what;
  }
  // Without default drawing the cells are the owner's to paint; the owner here fills them
  // before the grid would draw its frame, so what the corner shows is the frame or nothing.
  f.Grid->OnAdvDrawDataCell = [](TCustomDBGridX* Sender, TGridCoord, TGridCoord, TColumnX*, const TRect& ARect,
                                 TColCellParamsX&, bool&) {
    // The handler fills the cell in the window colour, so an inverse pixel at the corner
    // afterwards can only come from the grid's frame.
    Sender->Canvas()->Brush()->SetColor(clWindow);
    Sender->Canvas()->FillRect(ARect);
  };
  f.Grid->SetFocus();
  // Default drawing is still on here: the owner's fill comes first and the frame is laid over it.
  EXPECT_EQ(PixelAt(f.Grab(), cell.Left, cell.Top), inverted(clHighlight)) << "the owner's fill, then the frame";
  f.Grid->SetDefaultDrawing(false);
  EXPECT_EQ(PixelAt(f.Grab(), cell.Left, cell.Top), Rgb(clWindow)) << "no default drawing, no frame";
}

TEST(DBGridXPaint, BufferingIsKeptOnceALayoutCalledForIt) {
  TGridForm f;
  f.Bind();
  f.Grid->SetFlat(true);
  // A grab forces a paint; flat cells with a one-level title should not need the buffered mode.
  f.Grab();
  EXPECT_FALSE(f.Grid->BufferedPaint()) << "flat, one-level titles";
  f.Grid->SetUseMultiTitle(true);
  // Switching on multi-level titles does not decide buffering by itself; the next paint does.
  EXPECT_FALSE(f.Grid->BufferedPaint()) << "decided by a paint";
  f.Grab();
  EXPECT_TRUE(f.Grid->BufferedPaint());
  f.Grid->SetUseMultiTitle(false);
  f.Grab();
  // Once buffering has been chosen it stays on even after the layout that asked for it is undone.
  EXPECT_TRUE(f.Grid->BufferedPaint()) << "kept after the layout changed back";

  // The global switch is set before a new grid paints and reset right after its grab, so later
  // grids in this and other tests see buffering allowed again.
  DBGridXGlobals().BufferedPaintOff = true;
  TGridForm g;
  g.Grid->SetUseMultiTitle(true);
  g.Grab();
  DBGridXGlobals().BufferedPaintOff = false;
  EXPECT_FALSE(g.Grid->BufferedPaint()) << "switched off for all grids";

  TGridForm h(400, 200, false);
  // A counting grid of its own is parented to the form, so every cell it paints is recorded in its
  // row map.
  auto* counting = new TCountingGrid(h.Form);
  counting->SetParent(h.Form);
  h.Form->Show();
  counting->LockUpdate();
  // Grabbing the widget forces a paint while the update lock is held; since the counting grid
  // records every cell it paints, an empty map means no cell was drawn.
  counting->Handle()->grab();
  EXPECT_TRUE(counting->PaintedRows.empty()) << "nothing is painted under the update lock";
  counting->UnlockUpdate();
}

TEST(DBGridXPaint, InTitleFilterButtonImagesAndTheIndicatorTitleSign) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 90);
  TColumnX* base = f.AddColumn("base", 90);
  const TRect title = f.Grid->CellRect(1, 0);
  // The filter button is as wide as a vertical scroll bar, taken from the system metrics.
  const Integer buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
  // The button strip runs along the title's right side, one pixel in from its frame: for a title
  // ending at x 100 and a 17-pixel bar it covers x 82 up to 99.
  const TRect strip(title.Right - 1 - buttonWidth, title.Top + 1, title.Right - 1, title.Bottom - 1);
  // The filter mark is looked for in a 6 x 6 square just left of the strip, level with its top: x
  // 76 up to 82 in that example.
  const TRect markSquare(strip.Left - 6, strip.Top, strip.Left, strip.Top + 6);
  // True as soon as one pixel of R differs in any way from Background, which is stricter than the
  // ink threshold of the support header.
  const auto differs = [](const QImage& Image, const TRect& R, TColor Background) {
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (PixelAt(Image, x, y) != Background) return true;
    return false;
  };
  EXPECT_FALSE(differs(f.Grab(), strip, Rgb(clBtnFace))) << "no filter row in the titles: no button";
  f.Grid->STFilter()->SetVisible(true);
  // The filter row is both shown and placed inside the titles; only then does each title get a
  // button strip.
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  QImage img = f.Grab();
  EXPECT_TRUE(differs(img, strip, Rgb(clBtnFace))) << "the button, faded in";
  EXPECT_FALSE(differs(img, markSquare, Rgb(clBtnFace))) << "no condition, no mark";
  // A condition on the name column, whose title is checked here, should add the filter mark; the
  // grid is invalidated so the grab paints the title anew.
  name->STFilter()->SetExpressionStr("Li");
  f.Grid->Invalidate();
  EXPECT_TRUE(differs(f.Grab(), markSquare, Rgb(clBtnFace))) << "the filter mark of a filtered column";
  // The filter row is hidden again so its button does not cover the title-image checks below.
  f.Grid->STFilter()->SetVisible(false);

  // A title image replaces the caption, placed by the title's alignment.
  TImageList images(nullptr);
  AddRedSquare(images);
  // The list becomes the grid's title images and its picture 0 goes to the base column's title,
  // right-justified.
  f.Grid->SetTitleImages(&images);
  base->Title()->SetImageIndex(0);
  base->Title()->SetAlignment(taRightJustify);
  const TRect baseTitle = f.Grid->CellRect(2, 0);
  img = f.Grab();
  // Centres the 8-pixel picture vertically: a title from y 0 to 20 puts it on rows 6 to 13.
  const Integer imageTop = (baseTitle.Top + baseTitle.Bottom - 8) / 2;
  // Right-aligned, the picture's leftmost column is Right - 9: for a title ending at 190 it covers
  // x 181 to 188; its top and bottom rows are both checked.
  EXPECT_EQ(PixelAt(img, baseTitle.Right - 1 - 8, imageTop), Rgb(clRed)) << "right-aligned";
  EXPECT_EQ(PixelAt(img, baseTitle.Right - 1 - 8, imageTop + 7), Rgb(clRed));
  // The area left of the picture, up to 12 pixels from the right edge, must be plain button face:
  // no caption is drawn beside the image.
  EXPECT_FALSE(differs(img, TRect(baseTitle.Left + 1, baseTitle.Top + 1, baseTitle.Right - 12, baseTitle.Bottom - 1),
                       Rgb(clBtnFace)))
      << "no caption beside the image";
  // The title images are dropped again so the indicator title below is checked without them.
  f.Grid->SetTitleImages(nullptr);

  // The indicator title's drop-down sign: set, only that cell is repainted.
  const TRect corner = f.Grid->CellRect(0, 0);
  EXPECT_FALSE(differs(f.Grab(), TRect(corner.Left + 1, corner.Top + 1, corner.Right - 1, corner.Bottom - 1),
                       Rgb(clBtnFace)));
  f.Grid->IndicatorTitle()->SetShowDropDownSign(true);
  EXPECT_TRUE(differs(f.Grab(), TRect(corner.Left + 1, corner.Top + 1, corner.Right - 1, corner.Bottom - 1),
                      Rgb(clBtnFace)))
      << "the sign";
}

TEST(DBGridXPaint, ShowingTheIndicatorSignRepaintsOnlyThatCell) {
  TGridForm f(400, 200, false);
  auto* grid = new TCountingGrid(f.Form);
  grid->SetParent(f.Form);
  grid->SetBounds(10, 10, 300, 150);
  grid->SetDataSource(&f.Source);
  f.Form->Show();
  QApplication::processEvents();
  // Paints done while the form was shown are forgotten, so only the paints the two setter calls
  // cause are counted.
  grid->PaintedRows.clear();
  grid->IndicatorTitle()->SetShowDropDownSign(true);
  grid->IndicatorTitle()->SetShowDropDownSign(true);  // no change, nothing more
  QApplication::processEvents();
  // Exactly one cell of the title row was painted, once: the indicator title. The second call with
  // the same value adds no paint, and no data row is touched.
  EXPECT_EQ(grid->PaintedRows, (std::map<Integer, Integer>{{0, 1}}));
}

TEST(DBGridXPaint, TitlesSortMarkerFootersAndRaisedCells) {
  TGridForm f;
  f.Bind();
  for (const char* field : {"name", "base", "bonus"}) {
    f.AddColumn(field, 80);
  }
  // The part before the bar becomes a band shared by both columns; the parts after it are the
  // leaves.
  f.Grid->Columns()->Items(1)->Title()->SetCaption("Pay|Base");
  f.Grid->Columns()->Items(2)->Title()->SetCaption("Pay|Bonus");
  f.Grid->Columns()->Items(0)->Title()->SetSortMarker(smDownX);
  f.Grid->SetUseMultiTitle(true);
  f.Grid->SetFooterRowCount(1);
  // The footer row gets a yellow colour and, with the 3D footer option, a raised frame.
  f.Grid->SetFooterColor(clYellow);
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghFooter3D});
  const QImage img = f.Grab();
  const TRect base = f.Grid->CellRect(2, 0);
  const TRect bonus = f.Grid->CellRect(3, 0);
  THeadTreeNode* leaf = f.Grid->LeafOf(f.Grid->Columns()->Items(1));
  ASSERT_NE(leaf, nullptr);
  // BandHeight is the height of the leaf part, so subtracting it from the title's bottom gives the
  // y of the line under the band: a 40-pixel title with a 20-pixel leaf puts it at y 20.
  const Integer bandBottom = base.Bottom - leaf->BandHeight;
  // The band line between the two levels runs across both columns; the column line between
  // them stops below the band.
  EXPECT_EQ(PixelAt(img, base.Left + 3, bandBottom), Rgb(clBlack));
  EXPECT_EQ(PixelAt(img, bonus.Right - 3, bandBottom), Rgb(clBlack));
  // Near the title's bottom the line between base and bonus is drawn; near its top the same x lies
  // inside the shared band.
  EXPECT_EQ(PixelAt(img, base.Right, base.Bottom - 3), Rgb(clBlack));
  EXPECT_NE(PixelAt(img, base.Right, base.Top + 3), Rgb(clBlack)) << "one band over both columns";
  const TRect name = f.Grid->CellRect(1, 0);
  // The first column's sort marker is looked for in the 13 pixels before its title's right edge.
  EXPECT_TRUE(AnyPixel(img, TRect(name.Right - 14, name.Top + 2, name.Right - 1, name.Bottom - 2), Rgb(clBtnShadow)))
      << "the sort marker";
  // Footer rows are addressed one past the last data row, at RowCount(); grid column 2 is the base
  // column.
  const TRect footer = f.Grid->CellRect(2, f.Grid->RowCount());
  EXPECT_EQ(PixelAt(img, footer.Right - 4, footer.Top + footer.Height() / 2), Rgb(clYellow));
  // The left edge of a raised footer cell shows the highlight colour of the 3D frame.
  EXPECT_EQ(PixelAt(img, footer.Left, footer.Top + footer.Height() / 2), Rgb(clBtnHighlight)) << "raised frame";
}

TEST(DBGridXFooters, FooterTextsFollowTypeFormatAndField) {
  TGridForm f;
  f.Bind();
  // Sums are computed only while the sum list is active; it is switched on before any footer is
  // created.
  f.Grid->SumList()->SetActive(true);
  struct Case {
    const char* field;
    TFooterValueType type;
    const char* format;
    const char* footerField;
    const char* expected;
  };
  // Each case is one column: its field, its footer's value type and format, the field the footer
  // reads (none for the column's own), and the text expected. The base total shows as 6000.50
  // under "0.00", as 6001 under "0" and as 6000.5 with no format given.
  const std::vector<Case> cases{
      {"base", fvtSum, "0.00", "", "6000.50"},
      {"base", fvtSum, "0", "", "6001"},
      {"base", fvtSum, "", "", "6000.5"},
      {"qty", fvtSum, "", "", "10"},
      {"qty", fvtAvg, "", "", "5"},
      {"bonus", fvtAvg, "0.0", "", "20.0"},
      {"base", fvtCount, "0条", "", "3条"},
      {"base", fvtSum, "", "nosuch", "0"},
      {"name", fvtStaticText, "", "", "合计"},
      {"name", fvtFieldValue, "", "name", "Zhang"},
      {"name", fvtFieldValue, "", "nosuch", ""},
      {"name", fvtNon, "", "", ""},
  };
  // Every case appends one column, so case i is column index i when the footer texts are read
  // below.
  for (const Case& c : cases) {
    TColumnX* column = f.Grid->Columns()->Add();
    column->SetFieldName(c.field);
    column->Footer()->SetFieldName(c.footerField);
    SumFooter(column, c.type, c.format);
    // A static-text footer shows the value set on it, here the same text the case expects.
    if (c.type == fvtStaticText) column->Footer()->SetValue("合计");
  }
  // The footer row is enabled only after every footer is set up, and the data set is put on its
  // first record, which the field-value footers read.
  f.Grid->SetFooterRowCount(1);
  f.Query.First();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(f.Grid->FooterValueText(0, Integer(i)), QString::fromUtf8(cases[i].expected)) << i;
  // A footer whose sum item went missing shows "0", like one whose field is missing.
  f.Grid->SumList()->SumCollection()->Clear();
  // Clearing the sum collection takes every footer's sum item away; column 0, a sum over base,
  // then shows 0.
  EXPECT_EQ(f.Grid->FooterValueText(0, 0), "0");
  // With the sum list inactive, a new sum footer over a text field also shows 0.
  f.Grid->SumList()->SetActive(false);
  TColumnX* text = f.Grid->Columns()->Add();
  text->SetFieldName("name");
  SumFooter(text, fvtSum);
  EXPECT_EQ(f.Grid->FooterValueText(0, text->Index()), "0") << "a sum over a text field";
  // A columns collection with no grid: a column added to it has a footer but no sum list to take
  // an item from.
  TDBGridColumnsX loose(nullptr, ColumnClassOf<TDBGridColumnX>());
  TColumnX* gridless = loose.Add();
  SumFooter(gridless, fvtSum);
  EXPECT_TRUE(gridless->Footer()->SumValue().IsNull()) << "a column in no grid has no sum item";
  // Such a footer falls back to the window colour.
  EXPECT_EQ(gridless->Footer()->Color(), clWindow);
  // A final grab paints every footer case above, the empty and static ones included, without
  // checking pixels.
  f.Grab();  // painting copes with the footers as they stand
}

// A sum footer keeps its one item whatever the data set does, and a new field moves that item.
TEST(DBGridXFooters, ASumFooterKeepsItsItemWhileTheDataSetIsClosedAndMovesItToANewField) {
  TGridForm f;
  f.Bind();
  f.Grid->SumList()->SetActive(true);
  TColumnX* column = f.AddColumn("base", 80);
  // The footer sums the column's own field, base, whose total over the form's records is 6000.5.
  TColumnFooterX* footer = SumFooter(column, fvtSum);
  f.Grid->SetFooterRowCount(1);
  // The sum item is kept to check that every later change reuses this very object.
  TDBSum* item = footer->SumItem();
  ASSERT_NE(item, nullptr);
  const auto shown = [&] { return f.Grid->FooterValueText(0, column->Index()); };
  EXPECT_EQ(shown(), "6000.5");
  // Closing the data set and letting its notifications run must neither drop the item nor clear
  // its value.
  f.Query.Close();
  QApplication::processEvents();
  EXPECT_EQ(footer->SumItem(), item) << "closing keeps the item";
  EXPECT_FALSE(footer->SumValue().IsNull());
  // Changing the field while closed retargets the same item; after reopening it sums bonus, 40 in
  // total.
  footer->SetFieldName("bonus");
  EXPECT_EQ(footer->SumItem(), item) << "a new field while closed moves the item";
  f.Query.Open();
  QApplication::processEvents();
  EXPECT_EQ(footer->SumItem(), item);
  EXPECT_EQ(item->FieldName(), "bonus");
  EXPECT_EQ(shown(), "40");
  // While open, a new field moves the item too and the footer follows at once: qty totals 10.
  footer->SetFieldName("qty");
  EXPECT_EQ(footer->SumItem(), item) << "a new field while open moves the item";
  EXPECT_EQ(shown(), "10");
  // A field name the data set lacks keeps the item and shows 0.
  footer->SetFieldName("nosuch");
  EXPECT_EQ(footer->SumItem(), item) << "a field the data set lacks keeps the item";
  EXPECT_EQ(shown(), "0");
  // The sums are recalculated as the data set opens again, before the grid binds the fields.
  f.Grid->LockLayout();
  f.Query.Close();
  f.Query.Open();
  f.Grid->UnlockLayout();
  QApplication::processEvents();
  EXPECT_EQ(shown(), "0");
  footer->SetFieldName(String());
  EXPECT_EQ(shown(), "6000.5") << "an empty name sums the column's own field";
}

// Restoring a footer's defaults shows them: with its own font the whole grid updates, without
// one its column repaints.
TEST(DBGridXFooters, RestoringAFootersDefaultsRepaintsIt) {
  TGridForm f;
  f.Bind();
  TColumnX* column = f.AddColumn("base", 80);
  f.AddColumn("name", 80);
  f.Grid->SetFooterRowCount(1);
  column->Footer()->SetColor(clYellow);
  // The footer cell of the base column, found through its grid column and the footer row at
  // RowCount().
  const TRect footer = f.Grid->CellRect(f.Grid->ColumnToGridCol(column->Index()), f.Grid->RowCount());
  // Samples the footer near its right edge at mid-height, after a fresh grab each time.
  const auto colour = [&] { return PixelAt(f.Grab(), footer.Right - 4, footer.Top + footer.Height() / 2); };
  ASSERT_EQ(colour(), Rgb(clYellow));
  // The watch is created after the first grab; its constructor processes pending events, so only
  // paints caused from here on are collected.
  dbgridtest::TRepaintWatch watch(f.Grid);
  column->Footer()->RestoreDefaults();
  // The inner part of the footer cell, one pixel in from each side, must lie wholly within the
  // repainted region.
  EXPECT_TRUE(watch.Repainted(TRect(footer.Left + 1, footer.Top + 1, footer.Right - 1, footer.Bottom - 1)));
  EXPECT_NE(colour(), Rgb(clYellow));
}

TEST(DBGridXFooters, ManySummedFootersWalkTheRecordsOnceAfterBindingAndOpening) {
  TGridForm f;
  f.Grid->SumList()->SetActive(true);
  // Twenty sum footers alternate between qty in even columns and base in odd ones, all set up
  // before the data is bound.
  for (int i = 0; i < 20; ++i) SumFooter(f.AddColumn(i % 2 == 0 ? "qty" : "base", 40), fvtSum);
  f.Grid->SetFooterRowCount(1);
  Integer recalcs = 0;
  // Counts each full recalculation of the sum list.
  f.Grid->OnSumListRecalcAll = [&](TObject*) { ++recalcs; };
  f.Bind();
  // Binding with 20 footers may walk the records at most twice, not once per footer.
  EXPECT_LE(recalcs, 2) << "one walk for the footers' new sums, not one a footer";
  // Column 0 sums qty, 10; column 19 sums base, 6000.5.
  EXPECT_EQ(f.Grid->FooterValueText(0, 0), "10");
  EXPECT_EQ(f.Grid->FooterValueText(0, 19), "6000.5");
  // The count is reset, and a reopen of the data set must again cost at most two walks; column 1
  // sums base.
  recalcs = 0;
  f.Query.Close();
  f.Query.Open();
  EXPECT_LE(recalcs, 2);
  EXPECT_EQ(f.Grid->FooterValueText(0, 1), "6000.5");
}

TEST(DBGridXFooters, FootersEqualARecountAfterEveryChange) {
  TGridForm f;
  f.Bind();
  f.Grid->SumList()->SetActive(true);
  TColumnX* base = f.Grid->Columns()->Add();
  base->SetFieldName("base");
  // Column 0 sums base with two decimals; column 1 counts the records, formatted as a plain
  // integer.
  SumFooter(base, fvtSum, "0.00");
  TColumnX* count = f.Grid->Columns()->Add();
  count->SetFieldName("name");
  SumFooter(count, fvtCount, "0");
  f.Grid->SetFooterRowCount(1);
  // Computes the expected footers by walking the data set; it keeps the current record's bookmark
  // and returns to it, so each step continues from where the previous one left the cursor.
  const auto recount = [&] {
    double sum = 0;
    Integer n = 0;
    const TBookmarkStr mark = f.Query.Bookmark();
    // Controls are detached while the walk moves the cursor, so the grid does not follow each
    // record; they are enabled again only after the bookmark is restored.
    f.Query.DisableControls();
    for (f.Query.First(); !f.Query.Eof(); f.Query.Next()) {
      sum += f.Field("base")->AsFloat();
      ++n;
    }
    f.Query.SetBookmark(mark);
    f.Query.EnableControls();
    // The sum uses the same "0.00" pattern as its footer and the count a plain number, so the
    // strings compare directly.
    return std::make_pair(FormatFloat("0.00", sum), QString::number(n));
  };
  // Each step changes the data one way and the footers must then equal a fresh recount; the
  // cancelled edit to 99 must leave the sum unchanged, and the filter keeps only records with base
  // over 1500 until it is switched off.
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"insert", [&] { f.Query.Append(); f.Field("base")->SetAsFloat(5.25); f.Query.Post(); }},
      {"edit", [&] { f.Query.First(); f.Query.Edit(); f.Field("base")->SetAsFloat(1.5); f.Query.Post(); }},
      {"delete", [&] { f.Query.Last(); f.Query.Delete(); }},
      {"cancel", [&] { f.Query.First(); f.Query.Edit(); f.Field("base")->SetAsFloat(99); f.Query.Cancel(); }},
      {"filter", [&] { f.Query.SetFilter("base > 1500"); f.Query.SetFiltered(true); }},
      {"filter off", [&] { f.Query.SetFiltered(false); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    const auto [sum, n] = recount();
    EXPECT_EQ(f.Grid->FooterValueText(0, 0), sum) << what;
    EXPECT_EQ(f.Grid->FooterValueText(0, 1), n) << what;
  }
}

TEST(DBGridXRecordWindow, BuffersWholeRowsAndRepaintsOnlyWhatMoved) {
  TGridForm f(400, 200, false);
  auto* grid = new TCountingGrid(f.Form);
  grid->SetParent(f.Form);
  f.AddRows(40);
  grid->SetDataSource(&f.Source);
  f.Form->Show();
  QApplication::processEvents();
  // The vertical pitch of one data row: its height plus one grid line.
  const Integer row = grid->StdRowHeight() + grid->GridLineWidth();
  // A client area that fits 5.7 data rows under the title buffers 5 records.
  const Integer extra = grid->Height() - grid->ClientHeight();
  // The window height is the non-client part plus the title and its line plus 5.7 row pitches: a
  // 4-pixel frame, a 19-pixel title, a 1-pixel line and a 20-pixel pitch give 4 + 19 + 1 + 114 =
  // 138.
  grid->SetBounds(10, 10, 400, extra + grid->TitleRowHeight() + grid->GridLineWidth() + row * 57 / 10);
  QApplication::processEvents();
  // The grid has six rows: the title and five data rows; the part row below them gets no record.
  EXPECT_EQ(grid->GridDataLink()->BufferCount(), 5);
  EXPECT_EQ(grid->RowCount(), 6);
  // The part row under the fifth record shows no sixth record: between the extended
  // column lines it is empty grid colour, in the indicator column too.
  const QImage img = grid->Handle()->grab().toImage().copy(
      grid->ClientRectInWindow().Left, grid->ClientRectInWindow().Top, grid->ClientWidth(), grid->ClientHeight());
  // The image covers the client area only; the part row starts one grid line below the fifth data
  // row's cell.
  const Integer top = grid->CellRect(1, 5).Bottom + grid->GridLineWidth();
  // More than half a row must remain below, so the area checked is large enough to show a record
  // if one were drawn.
  ASSERT_GT(grid->ClientHeight() - top, row / 2);
  // Every column whose cell starts inside the client width is checked, each between its own column
  // lines, from the part row's top to the client's bottom.
  for (Integer col = 0; col < grid->ColCount() && grid->CellRect(col, 5).Left < grid->ClientWidth(); ++col) {
    const TRect cell = grid->CellRect(col, 5);
    for (Integer y = top; y < grid->ClientHeight(); ++y)
      for (Integer x = cell.Left + 1; x < std::min(cell.Right, grid->ClientWidth()) - 1; ++x)
        ASSERT_EQ(PixelAt(img, x, y), Rgb(clWindow)) << "column " << col << " at " << x << "," << y;
  }
  // Move to the last buffered row, then one further: the contents scroll by one row.
  f.Query.First();
  // From the first record, four steps reach the fifth, on the last buffered row.
  f.Query.MoveBy(4);
  // Pending paints are flushed before the counts are cleared, so only the next move's paints are
  // recorded.
  grid->Update();
  QApplication::processEvents();
  grid->PaintedRows.clear();
  // One record further the contents scroll by a row, and the grid's current row stays 5.
  f.Query.Next();
  grid->Update();
  QApplication::processEvents();
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_GT(grid->PaintedRows[5], 0) << "the exposed row";
  EXPECT_GT(grid->PaintedRows[4], 0) << "the old current row";
  // Rows that only moved are expected to be copied, not repainted; count() is used since
  // operator[] would insert an entry.
  EXPECT_EQ(grid->PaintedRows.count(1), 0u) << "rows that only moved are not painted";
  EXPECT_EQ(grid->PaintedRows.count(2), 0u);
  grid->PaintedRows.clear();
  // Twenty records back is a jump well past the buffered window, and every data row is painted
  // again.
  f.Query.MoveBy(-20);
  grid->Update();
  QApplication::processEvents();
  for (Integer r = 1; r < grid->RowCount(); ++r) EXPECT_GT(grid->PaintedRows[r], 0) << "a long jump repaints all";
}

TEST(DBGridXRecordWindow, VerticalBarFollowsTheRecordNumber) {
  TGridForm f;
  // Twenty added rows join the form's own records; the bar's range below implies 23 in all.
  f.AddRows(20);
  f.Bind();
  f.Query.SetRecNo(10);
  QApplication::processEvents();
  TScrollInfo info;
  // The bar's position is the record number and its page the number of data rows shown.
  f.Grid->GetScrollInfo(SB_VERT, info);
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nPos, 10);
  EXPECT_EQ(Integer(info.nPage), f.Grid->RowCount() - 1);
  // The maximum is the record count plus the page less one, so the highest thumb position, maximum
  // less page plus one, is record 23: with a page of 8 the maximum is 30 and 30 - 8 + 1 = 23.
  EXPECT_EQ(info.nMax, 23 + Integer(info.nPage) - 1);
}

namespace {
// A query that cannot number its records.
class TUnsequencedQuery : public TADOQuery {
public:
  // Reports the query as unable to number its records; everything else is the ordinary query.
  bool IsSequenced() const override { return false; }
};

// The form's records through a query that cannot number them, shown by the form's grid.
struct TUnsequencedSource {
  // The members are constructed before this body runs, so the query and data source exist when
  // they are wired to the connection and to the form's grid; the rows come ordered by id.
  explicit TUnsequencedSource(TGridForm& F) {
    Query.SetConnection(&F.Connection);
    Query.SQL()->SetText("SELECT * FROM pay ORDER BY id");
    Query.Open();
    Source.SetDataSet(&Query);
    F.Grid->SetDataSource(&Source);
  }
  TUnsequencedQuery Query;
  TDataSource Source;
};
}  // namespace

TEST(DBGridXRecordWindow, UnsequencedDataSetsGetAThreePositionBar) {
  TGridForm f;
  TUnsequencedSource unsequenced(f);
  TUnsequencedQuery& query = unsequenced.Query;
  QApplication::processEvents();
  struct Case {
    std::function<void()> move;
    Integer pos;
  };
  // Positions on the three-position bar: 0 on the first record, 2 in the middle, 4 after moving
  // past the last record.
  for (const Case& c : std::initializer_list<Case>{{[&] { query.First(); }, 0},
                                                   {[&] { query.First(); query.Next(); }, 2},
                                                   {[&] { query.Last(); query.Next(); }, 4}}) {
    c.move();
    QApplication::processEvents();
    TScrollInfo info;
    f.Grid->GetScrollInfo(SB_VERT, info);
    // Without record numbers the range stays 0 to 4 wherever the cursor is.
    EXPECT_EQ(info.nMax, 4);
    EXPECT_EQ(info.nPos, c.pos);
  }
  // Odd and even colours need record numbers: an unsequenced set paints the column colour.
  f.Grid->SetOddRowColor(clYellow);
  const TRect cell = f.Grid->CellRect(1, 2);
  EXPECT_EQ(PixelAt(f.Grab(), cell.Right - 3, cell.Top + cell.Height() / 2), Rgb(clWindow));
  // The sum list's virtual records number them: the colours alternate by that count.
  f.Grid->SetEvenRowColor(clAqua);
  // Virtual records give the sum list its own numbering of the unsequenced records; with the list
  // active the grid can alternate colours by it.
  f.Grid->SumList()->SetVirtualRecords(true);
  f.Grid->SumList()->SetActive(true);
  query.First();
  const QImage numbered = f.Grab();
  // From the first record, data rows 1 and 3 take the odd colour, yellow, and row 2 the even one,
  // aqua.
  for (Integer row = 1; row <= 3; ++row) {
    const TRect r = f.Grid->CellRect(2, row);
    EXPECT_EQ(PixelAt(numbered, r.Right - 3, r.Top + r.Height() / 2), Rgb(row % 2 == 1 ? clYellow : clAqua)) << row;
  }
  // The grid is detached before the test ends: the unsequenced source was declared after the form,
  // so its query and data source are destroyed first while the form's grid still exists.
  f.Grid->SetDataSource(nullptr);
}

// A data set that cannot number its records gets a bar of record numbers from the sum list's
// virtual records, and its thumb goes to the record of that number.
TEST(DBGridXRecordWindow, TheSumListsVirtualRecordsNumberTheBarOfAnUnsequencedDataSet) {
  TGridForm f;
  f.AddRows(20);
  TUnsequencedSource unsequenced(f);
  TUnsequencedQuery& query = unsequenced.Query;
  f.Grid->SumList()->SetVirtualRecords(true);
  f.Grid->SumList()->SetActive(true);
  query.First();
  // Six steps from the first record reach record 7, the bar's expected position.
  query.MoveBy(6);
  QApplication::processEvents();
  const Integer count = f.Grid->SumList()->GetVirtualRecordCount();
  // The virtual count must cover the added rows.
  ASSERT_GT(count, 10);
  TScrollInfo info;
  f.Grid->GetScrollInfo(SB_VERT, info);
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nPos, 7);
  // As with a sequenced data set, the maximum is the count plus the page less one.
  EXPECT_EQ(info.nMax, count + Integer(info.nPage) - 1);
  // A thumb-position scroll message to position 3, packed the way the scroll handler reads it.
  f.Grid->Perform(WM_VSCROLL, TWMScroll::Pack(SB_THUMBPOSITION, 3), 0);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->SumList()->GetVirtualRecNo(), 3) << "the thumb goes to the record of its number";
  // Detached for the same reason as in the test before: the source is destroyed before the form.
  f.Grid->SetDataSource(nullptr);
}

TEST(DBGridXRecordWindow, RecordNumbersWidenTheIndicator) {
  TGridForm f;
  // 1231 added rows plus the form's own records make four-digit record numbers.
  f.AddRows(1231);
  f.Bind();
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghShowRecNo});
  TFont small;
  small.Assign(f.Grid->Font());
  // The measure uses the grid's font one size smaller, the size the expected widths assume for the
  // numbers.
  small.SetSize(f.Grid->Font()->Size() - 1);
  TCanvas canvas;
  canvas.SetFont(&small);
  // The indicator is 11 pixels plus the width of the widest number plus 2, never less than 11;
  // "0000" stands for four digits, so 4-pixel digits would give 11 + 16 + 2 = 29.
  EXPECT_EQ(f.Grid->ColWidths(0), std::max<Integer>(11, 11 + canvas.TextWidth("0000") + 2));
  f.Query.SetFilter("id < 6");
  // Under the filter fewer than ten records remain, so one digit's room is enough and the
  // indicator narrows.
  f.Query.SetFiltered(true);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->IndicatorWidthOf(), std::max<Integer>(11, 11 + canvas.TextWidth("0") + 2));
  // Rows still to be read count too: the numbers have their room from the first screenful on.
  f.Query.SetFiltered(false);
  f.Query.Close();
  f.Query.SetFirstFetchRows(15);
  f.Query.Open();
  EXPECT_EQ(f.Grid->ColWidths(0), std::max<Integer>(11, 11 + canvas.TextWidth("0000") + 2));
}

TEST(DBGridXPaint, SelectedColumnsAndEverythingSelectedColourTheFixedCells) {
  TGridForm f(400, 200);
  f.Bind();
  const TWithoutGridStyle ownRules(f.Grid);
  for (const char* field : {"name", "flag", "qty"}) {
    f.AddColumn(field, 80);
  }
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->SetFooterRowCount(1);
  f.Grid->Columns()->Items(2)->Footer()->SetColor(clYellow);
  // The header rows are the title and the filter row, so data rows start at this index.
  const Integer dataTop = f.Grid->HeaderRowCount();
  const TColor darkGrey = TColor(0x404040);
  // The filter cells' tint: the window and fixed colours blended by the grid's own routine.
  const TColor filterTint = Rgb(BlendColors(clWindow, f.Grid->FixedColor(), 8));
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  // Focus moves off the grid first, so the first set of checks sees an unfocused grid.
  other->SetFocus();
  // Data columns 1 and 2, flag and qty (grid columns 2 and 3), form the column selection.
  f.Grid->Selection()->Columns()->SelectColumn(f.Grid->Columns()->Items(1), false);
  f.Grid->Selection()->Columns()->SelectColumn(f.Grid->Columns()->Items(2), true);
  // Reads the dominant colour inside the cell's frame, so captions and values in the cell do not
  // disturb the check.
  const auto at = [&](const QImage& Image, Integer ACol, Integer ARow) {
    return BackgroundOf(Image, f.Grid->CellRect(ACol, ARow));
  };
  struct Case {
    Integer col, row;
    TColor expected;
    const char* what;
  };
  // The footer row index, one past the last data row.
  const Integer footer = f.Grid->RowCount();
  QImage img = f.Grab();
  // Grid column 1 is the name, outside the selection; 2 and 3 are selected. While unfocused, the
  // selected footers take button face even where one was set to yellow, and the indicator stays
  // plain because a column selection marks no records.
  for (const Case& c : std::initializer_list<Case>{
           {1, 0, Rgb(clBtnFace), "a title outside the selection"},
           {1, 1, filterTint, "a filter cell outside the selection"},
           {2, 0, darkGrey, "a selected column's title"},
           {2, 1, darkGrey, "its filter cell"},
           {2, dataTop + 1, Rgb(clBtnFace), "its data cell, the grid unfocused"},
           {2, footer, Rgb(clBtnFace), "its footer"},
           {3, footer, Rgb(clBtnFace), "a footer of its own colour"},
           {1, footer, Rgb(clWindow), "a footer outside the selection"},
           {0, dataTop + 1, Rgb(clBtnFace), "the indicator: columns select no records"},
       })
    EXPECT_EQ(at(img, c.col, c.row), c.expected) << c.what;
  // The selected column's caption is written in white on the dark title.
  EXPECT_TRUE(AnyPixel(img, f.Grid->CellRect(2, 0), Rgb(clWhite))) << "the caption in white";
  // Once the grid is focused, the selected column's data cells and footer turn to the highlight
  // colour.
  f.Grid->SetFocus();
  img = f.Grab();
  EXPECT_EQ(at(img, 2, dataTop + 1), Rgb(clHighlight)) << "focused";
  EXPECT_EQ(at(img, 2, footer), Rgb(clHighlight)) << "focused";
  // Selecting all cells also darkens the indicator column, every title and every filter cell, and
  // fills every data cell with the highlight.
  f.Grid->Selection()->SelectAllCells();
  img = f.Grab();
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, darkGrey, "the indicator title"},
           {0, dataTop + 2, darkGrey, "an indicator cell"},
           {1, 0, darkGrey, "every title"},
           {1, 1, darkGrey, "every filter cell"},
           {1, dataTop + 2, Rgb(clHighlight), "every data cell"},
       })
    EXPECT_EQ(at(img, c.col, c.row), c.expected) << c.what;
  f.Grid->Selection()->Clear();
}

TEST(DBGridXPaint, APressedTitleButtonSinksAndShiftsItsContent) {
  struct Case {
    Integer titleLines;
    Integer shift;
  };
  // One-line titles (titleLines 0) shift their pressed content by 1 pixel, two-line titles by 2.
  for (const Case& c : std::initializer_list<Case>{{0, 1}, {2, 2}}) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", 90);
    name->Title()->SetTitleButton(true);
    name->Title()->SetSortMarker(smDownX);
    f.Grid->SetTitleLines(c.titleLines);
    const TRect title = f.Grid->CellRect(1, 0);
    const TRect inside(title.Left + 2, title.Top + 2, title.Right - 2, title.Bottom - 2);
    // The marker part reaches from 16 pixels left of the inner edge to the title's inner right
    // edge; the caption part stops 18 pixels before the inner edge, so the two do not overlap.
    const TRect markerPart(inside.Right - 16, inside.Top, title.Right - 1, inside.Bottom);
    const TRect captionPart(inside.Left, inside.Top, inside.Right - 18, inside.Bottom);
    const QImage up = f.Grab();
    const TPoint press{(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2};
    // A left-button press at the title's centre, sent straight to the grid's message handler.
    f.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(press));
    ASSERT_TRUE(f.Grid->TitlePressedShown());
    const QImage down = f.Grab();
    const Integer middle = (title.Top + title.Bottom) / 2;
    // The left edge at mid-height: highlight while raised, dark shadow while pushed in.
    EXPECT_EQ(PixelAt(up, title.Left, middle), Rgb(clBtnHighlight)) << "raised";
    EXPECT_EQ(PixelAt(down, title.Left, middle), Rgb(cl3DDkShadow)) << "pushed in";
    // The marker's ink box before the press, moved right and down by the case's shift, must equal
    // its box while pressed.
    TRect marker = BoundsOfInk(up, markerPart, Rgb(clBtnFace));
    ASSERT_FALSE(marker.IsEmpty());
    OffsetRect(marker, c.shift, c.shift);
    EXPECT_EQ(BoundsOfInk(down, markerPart, Rgb(clBtnFace)), marker) << c.titleLines;
    // The caption's left ink edge moves right by the same shift.
    EXPECT_EQ(BoundsOfInk(down, captionPart, Rgb(clBtnFace)).Left,
              BoundsOfInk(up, captionPart, Rgb(clBtnFace)).Left + c.shift)
        << c.titleLines;
    // Releasing the button brings the raised frame back.
    f.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(press));
    EXPECT_EQ(PixelAt(f.Grab(), title.Left, middle), Rgb(clBtnHighlight)) << "raised again";
  }
}

TEST(DBGridXPaint, CheckBoxAndImageCellsAndTheRequiredMark) {
  TGridForm f;
  f.Bind();
  TColumnX* check = f.AddColumn("flag", 60);
  check->SetCheckboxes(true);
  // The check box column lists two keys; the image column below lists three, the third of which
  // the check box column lacks.
  check->KeyList()->Add("Y");
  check->KeyList()->Add("n");
  TColumnX* image = f.AddColumn("flag", 60);
  for (const char* key : {"Y", "n", "x"}) image->KeyList()->Add(key);
  TImageList images(nullptr);
  AddRedSquare(images);
  // The list holds one picture, image 0.
  image->SetImageList(&images);
  TColumnX* name = f.AddColumn("name", 80);
  name->SetHighlightRequired(true);
  f.Field("name")->SetRequired(true);
  // The first data row index; the three rows from here hold the records whose flag is Y, n and x.
  const Integer top = f.Grid->HeaderRowCount();
  QImage img = f.Grab();
  // Checked (Y), unchecked (n) and grayed (x): three faces of the glyph's size, centred, no text.
  std::vector<QImage> faces;
  for (Integer row = 0; row < 3; ++row) {
    const TRect cell = f.Grid->CellRect(1, top + row);
    // Ink is measured against the cell's own top-left inner pixel, so the check works whether the
    // row is highlighted or not.
    const TRect ink = BoundsOfInk(img, TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1),
                                  PixelAt(img, cell.Left + 1, cell.Top + 1));
    // Where a centred glyph starts: a 60-pixel cell from x 20 to 80 and a 13-pixel glyph give (20
    // + 80 - 13) / 2 = 43.
    const Integer left = (cell.Left + cell.Right - CheckBoxGlyphWidth) / 2;
    const Integer glyphTop = (cell.Top + cell.Bottom - CheckBoxGlyphHeight) / 2;
    EXPECT_GE(ink.Left, left) << row;
    EXPECT_LE(ink.Right, left + CheckBoxGlyphWidth) << row;
    EXPECT_GE(ink.Top, glyphTop) << row;
    EXPECT_LE(ink.Bottom, glyphTop + CheckBoxGlyphHeight) << row;
    // More than half the glyph's width must hold ink, so a stray pixel cannot pass for a face.
    EXPECT_GT(ink.Width(), CheckBoxGlyphWidth / 2) << row;
    // Each face is cut out at the glyph's own box so the three can be compared pixel for pixel.
    faces.push_back(img.copy(left, glyphTop, CheckBoxGlyphWidth, CheckBoxGlyphHeight));
  }
  EXPECT_NE(faces[0], faces[1]);
  EXPECT_NE(faces[1], faces[2]);
  // Key Y shows image 0 in the cell's middle; key n names no image: an empty cell.
  const TRect first = f.Grid->CellRect(2, top), second = f.Grid->CellRect(2, top + 1);
  // The centre of the first record's image cell must be red.
  EXPECT_EQ(PixelAt(img, (first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2), Rgb(clRed));
  EXPECT_FALSE(AnyPixel(img, second, Rgb(clRed)));
  // Against the window colour the second record's image cell holds no ink at all: neither a
  // picture nor the key's text.
  EXPECT_TRUE(BoundsOfInk(img, TRect(second.Left + 1, second.Top + 1, second.Right - 1, second.Bottom - 1),
                          Rgb(clWindow))
                  .IsEmpty());
  // A required field left empty in the edited record is underlined in red dots.
  const TRect current = f.Grid->CellRect(3, top);
  // The underline is the bottom pixel row of the current record's name cell.
  const TRect underline(current.Left, current.Bottom - 1, current.Right, current.Bottom);
  EXPECT_FALSE(AnyPixel(img, underline, Rgb(clRed)));
  f.Query.Edit();
  // Clearing the required name in edit state brings the red dots; cancelling restores the value
  // and the dots go.
  f.Field("name")->Clear();
  EXPECT_TRUE(AnyPixel(f.Grab(), underline, Rgb(clRed)));
  f.Query.Cancel();
  EXPECT_FALSE(AnyPixel(f.Grab(), underline, Rgb(clRed)));
}

TEST(DBGridXPaint, TheIndicatorFooterCountsTheRecordsExceptWhileInserting) {
  TGridForm f;
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  const auto footerInk = [&] {
    const TRect cell = f.Grid->CellRect(0, f.Grid->RowCount());
    // Ink is measured against the fixed colour inside the indicator's footer cell, one pixel in
    // from each side.
    return !BoundsOfInk(f.Grab(), TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1),
                        Rgb(f.Grid->FixedColor()))
                .IsEmpty();
  };
  EXPECT_FALSE(footerInk()) << "without record numbers";
  // With record numbers shown the indicator footer gets text.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghShowRecNo});
  EXPECT_TRUE(footerInk());
  // While a record is being appended the count is left out.
  f.Query.Append();
  EXPECT_FALSE(footerInk());
  f.Query.Cancel();
}

TEST(DBGridXPaint, FrozenColumnsRaisedFilterCellsNever) {
  TGridForm f;
  f.Bind();
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghFrozen3D});
  f.Grid->SetFrozenCols(1);
  // The second data row, below the header rows.
  const Integer data = f.Grid->HeaderRowCount() + 1;
  const auto leftEdge = [&](const QImage& Image, Integer ACol, Integer ARow) {
    const TRect r = f.Grid->CellRect(ACol, ARow);
    return PixelAt(Image, r.Left, r.Top + r.Height() / 2);
  };
  const auto bottomEdge = [&](const QImage& Image, Integer ACol, Integer ARow) {
    const TRect r = f.Grid->CellRect(ACol, ARow);
    return PixelAt(Image, (r.Left + r.Right) / 2, r.Bottom - 1);
  };
  const QImage img = f.Grab();
  // With 3D frozen cells the frozen column's bottom edge shows the shadow; a scrolling column's
  // shows the window colour.
  EXPECT_EQ(bottomEdge(img, 1, data), Rgb(clBtnShadow)) << "a frozen column";
  EXPECT_EQ(bottomEdge(img, 2, data), Rgb(clWindow)) << "a scrolling column";
  // The title's left edge shows the raised highlight; the filter cell's does not.
  EXPECT_EQ(leftEdge(img, 1, 0), Rgb(clBtnHighlight)) << "a title";
  EXPECT_NE(leftEdge(img, 1, 1), Rgb(clBtnHighlight)) << "a filter cell";
}

TEST(DBGridXPaint, TheFoundBeginningOfAnIncrementalSearchIsMarkedInTheCell) {
  TGridForm f;
  f.Bind();
  // The grid is the form's active control and holds the focus; the search works in the selected
  // column, the name.
  f.Form->SetActiveControl(f.Grid);
  f.Grid->SetFocus();
  f.Grid->SetSelectedIndex(1);
  const TColor searchColour = Rgb(DBGridXGlobals().IncSearchColor);
  // A search for text beginning with w must land the data set on the third record.
  f.Grid->IncSearchStep("w", -1, 2);
  ASSERT_EQ(f.Query.RecNo(), 3);
  const TRect cell = f.Grid->CellRect(2, f.Grid->Row());
  QImage img = f.Grab();
  // Only pixels exactly of the search colour are bounded, so the mark alone is measured.
  const TRect marked = BoundsOfInk(img, cell, searchColour, true);
  ASSERT_FALSE(marked.IsEmpty());
  EXPECT_LE(marked.Left, cell.Left + 3) << "at the text's start";
  // The marked part starts within 3 pixels of the cell's left edge and ends before 20 pixels: one
  // letter.
  EXPECT_LT(marked.Right, cell.Left + 20) << "only the found letter";
  // The cell's middle keeps the current-cell highlight.
  EXPECT_EQ(PixelAt(img, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2), Rgb(clHighlight));
  f.Grid->StopIncSearch();
  // Stopping the search removes every pixel of the search colour from the cell.
  EXPECT_FALSE(AnyPixel(f.Grab(), cell, searchColour));
}

TEST(DBGridXPaint, CellsShowTheirColumnsButtonsWhereTheOptionsAllow) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 120);
  name->PickList()->Add("Li");
  // The pick list and always-show give the column its default button; the ellipsis button is added
  // after it, so two buttons stand at the cell's right.
  name->SetAlwaysShowEditButton(true);
  auto* ellipsis = static_cast<TEditButtonX*>(name->EditButtons()->Add());
  ellipsis->SetStyle(ebsEllipsisX);
  const Integer top = f.Grid->HeaderRowCount();
  const Integer width = f.Grid->EditButtonWidth();
  const auto buttonsShown = [&](const QImage& Image, Integer ARow) {
    const TRect cell = f.Grid->CellRect(1, ARow);
    // The strip checked is two button widths wide at the cell's right and one button high; it must
    // hold something other than the window colour.
    return !BoundsOfInk(Image, TRect(cell.Right - 2 * width, cell.Top, cell.Right, cell.Top + f.Grid->EditButtonHeight()),
                        Rgb(clWindow))
                .IsEmpty();
  };
  QImage img = f.Grab();
  EXPECT_TRUE(buttonsShown(img, top + 1));
  EXPECT_TRUE(buttonsShown(img, top + 2));
  // Restricting the buttons to the current row hides them elsewhere; the current record is still
  // the first.
  f.Grid->SetEditButtonsShowOptions(TEditButtonsShowOptionsX{sebShowOnlyForCurRowX});
  img = f.Grab();
  EXPECT_FALSE(buttonsShown(img, top + 1)) << "only the current row";
  // After moving to the next record the buttons follow: shown on its row, gone from the first.
  f.Query.Next();
  img = f.Grab();
  EXPECT_TRUE(buttonsShown(img, top + 1));
  EXPECT_FALSE(buttonsShown(img, top));
  // The button under the pointer lights in a hot-tracked grid: the default one is 0, the
  // first edit button 1.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
  const TRect cell = f.Grid->CellRect(1, top + 1);
  struct Case {
    Integer x;
    Integer button;
  };
  // Pointer positions along the row: in the text no button is hot (-1); 2 pixels inside the left
  // button, the default one; 2 pixels before the cell's right edge, the ellipsis; back in the
  // text, none again.
  for (const Case& c : std::initializer_list<Case>{{cell.Left + 3, -1},
                                                   {cell.Right - 2 * width + 2, 0},
                                                   {cell.Right - 2, 1},
                                                   {cell.Left + 3, -1}}) {
    // A mouse move with no button held, sent straight to the grid, updates which button is hot.
    f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam({c.x, cell.Top + 3}));
    EXPECT_EQ(f.Grid->HotEditButton(), c.button) << c.x - cell.Left;
  }
}

TEST(DBGridXPaint, AFixedCellFrameLeavesOpenTheSidesItIsNotGiven) {
  // Colours at the middle of the top, left, right and bottom sides of a 20 x 20 frame drawn
  // over button face with a yellow brush: H highlight, S shadow, D dark shadow, F face, Y the
  // brush.
  struct Case { bool right, left, pressed, flat, rightToLeft; const char* sides; };
  // Right-to-left swaps which flag draws which side: left only reads "HFSS" right to left, as
  // right only does left to right. A flat frame draws its right and bottom sides with the brush.
  // In a pressed frame only top and left are checked.
  for (const Case& c : std::initializer_list<Case>{{true, true, false, false, false, "HHSS"},
                                                   {true, true, true, false, false, "DD??"},
                                                   {false, true, false, false, false, "HHFS"},
                                                   {true, false, false, false, false, "HFSS"},
                                                   {false, false, false, false, false, "HFFS"},
                                                   {false, true, false, false, true, "HFSS"},
                                                   {true, false, false, false, true, "HHFS"},
                                                   {true, true, false, true, false, "HHYY"},
                                                   {false, true, false, true, false, "HHFY"},
                                                   {true, false, false, true, true, "HYFY"}}) {
    TGridForm f;
    f.Grid->SetFlat(c.flat);
    if (c.rightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    TBitmap cell(20, 20);
    TCanvas* canvas = cell.Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(0, 0, 20, 20));
    canvas->Brush()->SetColor(clYellow);
    f.Grid->DrawFixedCellFrame(canvas, TRect(0, 0, 20, 20), c.right, c.left, c.pressed);
    const std::map<char, TColor> colours{{'H', Rgb(clBtnHighlight)}, {'S', Rgb(clBtnShadow)},
                                         {'D', Rgb(cl3DDkShadow)}, {'F', Rgb(clBtnFace)}, {'Y', Rgb(clYellow)}};
    // The middle of each side of the frame: top (10, 0), left (0, 10), right (19, 10), bottom (10,
    // 19).
    const TPoint at[] = {{10, 0}, {0, 10}, {19, 10}, {10, 19}};
    for (Integer side = 0; side < 4; ++side) {
      if (c.sides[side] == '?') continue;
      EXPECT_EQ(PixelAt(cell.Image(), at[side].X, at[side].Y), colours.at(c.sides[side]))
          << "side " << side << " of " << c.sides << (c.flat ? " flat" : "") << (c.rightToLeft ? " right-to-left" : "");
    }
  }
}

TEST(DBGridXPaint, HiddenDuplicatesLeaveOneTextAndNoLineBetween) {
  TGridForm f;
  // The first two records get the same name, so they form a block once duplicates are hidden.
  f.Connection.ExecuteSql("UPDATE pay SET name = 'Same' WHERE id < 3");
  f.Query.Close();
  f.Query.Open();
  f.Bind();
  TColumnX* name = f.AddColumn("name", 80);
  const Integer top = f.Grid->HeaderRowCount();
  const TRect first = f.Grid->CellRect(1, top), second = f.Grid->CellRect(1, top + 1);
  const Integer x = (first.Left + first.Right) / 2;
  const TRect secondInside(second.Left + 1, second.Top + 1, second.Right - 1, second.Bottom - 1);
  QImage img = f.Grab();
  // The line under the second row's cell is taken as the grid line colour; it must differ from the
  // window colour.
  const TColor line = PixelAt(img, x, second.Bottom);
  ASSERT_NE(line, Rgb(clWindow));
  // Before hiding, the line under the first row has that colour too.
  EXPECT_EQ(PixelAt(img, x, first.Bottom), line);
  EXPECT_FALSE(BoundsOfInk(img, secondInside, Rgb(clWindow)).IsEmpty()) << "shown as it is";
  // Hiding duplicates takes a repaint; then the second name disappears and the first stays.
  name->SetHideDuplicates(true);
  f.Grid->Invalidate();
  img = f.Grab();
  EXPECT_TRUE(BoundsOfInk(img, secondInside, Rgb(clWindow)).IsEmpty()) << "the repeated text is hidden";
  EXPECT_FALSE(BoundsOfInk(img, TRect(first.Left + 1, first.Top + 1, first.Right - 1, first.Bottom - 1), Rgb(clWindow))
                   .IsEmpty());
  // The line between the two rows of the block becomes window colour; the one under the block
  // keeps the line colour.
  EXPECT_EQ(PixelAt(img, x, first.Bottom), Rgb(clWindow)) << "no line inside the block";
  EXPECT_EQ(PixelAt(img, x, second.Bottom), line) << "the line below the block";
}

TEST(DBGridXPaint, AVerticalTitleRunsUpFromTheBottom) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 60);
  name->Title()->SetCaption("Vertical caption");
  name->Title()->SetOrientation(tohVertical);
  f.Grid->SetUseMultiTitle(true);
  const TRect title = f.Grid->CellRect(1, 0);
  ASSERT_GT(title.Height(), 60) << "titles laid out as a tree grow for the turned caption";
  const TRect ink =
      BoundsOfInk(f.Grab(), TRect(title.Left + 2, title.Top + 2, title.Right - 2, title.Bottom - 2), Rgb(clBtnFace));
  ASSERT_FALSE(ink.IsEmpty());
  // Turned text is much taller than it is wide: more than three times.
  EXPECT_GT(ink.Height(), 3 * ink.Width());
  // Its lowest ink lies within 6 pixels of the title's bottom, so it reads upward from there.
  EXPECT_GE(ink.Bottom, title.Bottom - 6) << "from the bottom";
  // Doubled centres are compared, so a tolerance of 6 puts the ink's centre within 3 pixels of the
  // title's.
  EXPECT_LE(std::abs((ink.Left + ink.Right) - (title.Left + title.Right)), 6) << "centred, within the font's leading";
}

TEST(DBGridXPaint, ARightToLeftGridTurnsItsVerticalTitlesUnmirrored) {
  const auto titleInk = [](bool RightToLeft) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", 60);
    name->Title()->SetCaption("Vertical caption");
    name->Title()->SetOrientation(tohVertical);
    f.Grid->SetUseMultiTitle(true);
    if (RightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const QImage img = f.Grab();
    const TRect title = f.Grid->CellRect(1, 0);
    const TRect ink =
        BoundsOfInk(img, TRect(title.Left + 2, title.Top + 2, title.Right - 2, title.Bottom - 2), Rgb(clBtnFace));
    // Both the ink box and the pixels inside it are returned, so the two runs can be compared by
    // look and by place.
    return std::make_pair(ink, img.copy(ink.Left, ink.Top, ink.Width(), ink.Height()));
  };
  const auto [leftInk, leftText] = titleInk(false);
  const auto [rightInk, rightText] = titleInk(true);
  ASSERT_FALSE(leftInk.IsEmpty());
  ASSERT_GT(leftInk.Height(), 3 * leftInk.Width()) << "turned";
  // Equal copies mean the turned caption has the same pixels in both directions.
  EXPECT_EQ(rightText, leftText) << "the same turned letters, not their mirror image";
  // In the right-to-left grid the column, and its caption, lie more than 100 pixels further right.
  EXPECT_GT(rightInk.Left, leftInk.Left + 100) << "in the mirrored column at the right";
}

TEST(DBGridXPaint, ASortBySeveralColumnsNumbersTheirMarkers) {
  TGridForm f;
  f.Bind();
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
  TColumnX* name = f.AddColumn("name", 90);
  TColumnX* base = f.AddColumn("base", 90);
  // With multi-sort marking on, base gets its marker first.
  base->Title()->SetSortMarker(smUpX);
  const TRect title = f.Grid->CellRect(2, 0);
  const TRect markerPart(title.Right - 30, title.Top + 2, title.Right - 2, title.Bottom - 2);
  // The marker's ink box while base is the only sorted column, within the 28 pixels before the
  // title's right edge.
  const TRect alone = BoundsOfInk(f.Grab(), markerPart, Rgb(clBtnFace));
  name->Title()->SetSortMarker(smDownX);
  // Marking name as well makes base the second sort column, index 1, drawn as a number beside its
  // marker.
  ASSERT_EQ(base->Title()->SortIndex(), 1);
  f.Grid->Invalidate();
  const TRect numbered = BoundsOfInk(f.Grab(), markerPart, Rgb(clBtnFace));
  // The numbered marker's ink starts more than 2 pixels further left.
  EXPECT_LT(numbered.Left, alone.Left - 2) << "the marker moves left for its number 1";
  // The antialiased edge of a small digit may darken the pixel after its advance.
  EXPECT_LE(numbered.Right, alone.Right + 1) << "the number ends where the marker alone did";
}

// The painted marker needs its image's width left for the caption beside its 16 pixels; the
// room a title reports for it keeps them while they leave the title 4 of its width, else 2
// for the marker's number.
TEST(DBGridXPaint, ANarrowTitleDropsItsSortMarkerWhenItLeavesTheCaptionLessThanTheMarkersWidth) {
  // The caption's room is measured inside the raised title's frame.
  struct Case {
    Integer width;
    bool marker;
    Integer room;
  };
  // A 28-pixel title draws the marker; at 27 it is dropped though the title still reports 16
  // pixels of room; at 19 the room falls to 2.
  for (const Case& c : std::initializer_list<Case>{{28, true, 16}, {27, false, 16}, {19, false, 2}}) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", c.width);
    // A single space as caption leaves the marker as the only ink in the title.
    name->Title()->SetCaption(QStringLiteral(" "));
    name->Title()->SetSortMarker(smDownX);
    const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(name->Index()), 0);
    const TRect inside(title.Left + 2, title.Top + 2, title.Right - 2, title.Bottom - 2);
    // Ink inside the raised frame, 2 pixels in from each side, means the marker was drawn.
    EXPECT_EQ(!BoundsOfInk(f.Grab(), inside, Rgb(clBtnFace)).IsEmpty(), c.marker) << c.width;
    EXPECT_EQ(name->Title()->SortMarkerWidth(), c.room) << c.width;
  }
}

TEST(DBGridXPaint, ARightToLeftGridWritesItsTextsUnmirrored) {
  // The black pixels of the third record's row: its name alone.
  const auto nameInk = [](bool RightToLeft) {
    TGridForm f;
    f.Bind();
    f.AddColumn("name", 100);
    // Without the indicator no black fixed line crosses the row.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    if (RightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const QImage img = f.Grab();
    // Row HeaderRowCount() + 2 is the third record's row; column 0 is used only for its top and
    // bottom.
    const TRect row = f.Grid->CellRect(0, f.Grid->HeaderRowCount() + 2);
    // Only exactly black pixels count, across the full image width, so the box holds the letters
    // wherever the column lies.
    const TRect ink = BoundsOfInk(img, TRect(0, row.Top, img.width(), row.Bottom), Rgb(clBlack), true);
    return std::make_pair(ink, img.copy(ink.Left, ink.Top, ink.Width(), ink.Height()));
  };
  const auto [leftInk, leftText] = nameInk(false);
  const auto [rightInk, rightText] = nameInk(true);
  ASSERT_FALSE(leftInk.IsEmpty());
  ASSERT_FALSE(rightInk.IsEmpty());
  // Equal copies mean the glyphs are not mirrored.
  EXPECT_EQ(rightText, leftText) << "the same letters, not their mirror image";
  EXPECT_GT(rightInk.Left, leftInk.Left + 100) << "at the right, where the mirrored column starts";
}

TEST(DBGridXPaint, ARightToLeftGridSwapsTheAlignmentOnlyOfAColumnAlignedRightToLeft) {
  // The left edge of the black pixels of the third record's name, left-justified in a
  // 100-pixel column of a right-to-left grid, the column read as each mode says: only a
  // column aligned right to left shows it at the other end; one read right to left without
  // that alignment keeps it where it is written.
  const auto nameInkLeft = [](TBiDiMode Mode) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", 100);
    // The column is left-justified and the grid right to left; only the column's own mode changes
    // between calls.
    name->SetAlignment(taLeftJustify);
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    f.Grid->SetBiDiMode(bdRightToLeft);
    name->SetBiDiMode(Mode);
    const QImage img = f.Grab();
    const TRect row = f.Grid->CellRect(0, f.Grid->HeaderRowCount() + 2);
    return BoundsOfInk(img, TRect(0, row.Top, img.width(), row.Bottom), Rgb(clBlack), true).Left;
  };
  // With the column read left to right the text sits where it is written; this is the reference.
  const Integer asWritten = nameInkLeft(bdLeftToRight);
  // Read right to left with alignment, the left-justified name moves more than 40 pixels right.
  EXPECT_GT(nameInkLeft(bdRightToLeft), asWritten + 40) << "right-justified on the screen";
  // The two modes that read right to left without aligning keep the text within 2 pixels of the
  // reference.
  for (TBiDiMode mode : {bdRightToLeftNoAlign, bdRightToLeftReadingOnly})
    EXPECT_NEAR(nameInkLeft(mode), asWritten, 2) << "mode " << mode << ": left-justified as written";
}

TEST(DBGridXPaint, ARightToLeftGridClipsItsTextsWhereTheirCellsShow) {
  // A band's caption is written within a clip of the band's part over the cell; read right
  // to left, the clip must move to where the band shows, or the caption is cut away.
  const auto bandInk = [](bool RightToLeft) {
    TGridForm f;
    f.Bind();
    for (const char* field : {"base", "bonus"}) {
      f.AddColumn(field, 80);
    }
    f.Grid->Columns()->Items(0)->Title()->SetCaption("Pay|Base");
    f.Grid->Columns()->Items(1)->Title()->SetCaption("Pay|Bonus");
    f.Grid->SetUseMultiTitle(true);
    // Without the indicator no black fixed line crosses the band.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    if (RightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const QImage img = f.Grab();
    // The band's lower edge: the title's bottom less the leaf height.
    const Integer bandBottom = f.Grid->CellRect(1, 0).Bottom - f.Grid->LeafOf(f.Grid->Columns()->Items(0))->BandHeight;
    int black = 0;
    // Black pixels are counted from y 1 to two pixels above the band's edge, across the whole
    // width, so the rows at that edge are left out.
    for (int y = 1; y < bandBottom - 1; ++y)
      for (int x = 0; x < img.width(); ++x) black += PixelAt(img, x, y) == Rgb(clBlack);
    return black;
  };
  const int leftToRight = bandInk(false);
  EXPECT_GT(leftToRight, 0);
  // The same count in both directions means the caption was not cut away by its clip.
  EXPECT_EQ(bandInk(true), leftToRight) << "the band's caption shows in a right-to-left grid too";
}

TEST(DBGridXPaint, EveryPixelOfTheClientAreaIsPaintedInEitherDirection) {
  // The grid never erases its background, so a pixel its painting leaves out, or blends with
  // what lies under it, shows whatever was there before. Rendered over two colours, the grid
  // must look the same.
  struct Case {
    bool rightToLeft;
    bool multiTitle;
    bool indicator;
    bool markersFootersAndHiddenDuplicates;
  };
  // The cases mix direction, title levels and the indicator; the last two add a sort marker, 3D
  // footers and hidden duplicates.
  for (const Case& c : std::initializer_list<Case>{{false, false, true, false},
                                                   {true, false, true, false},
                                                   {false, true, false, false},
                                                   {true, true, false, false},
                                                   {true, true, true, false},
                                                   {false, true, true, true},
                                                   {true, true, true, true}}) {
    TGridForm f;
    // The first two records share a name so hidden duplicates have something to hide.
    f.Connection.ExecuteSql("UPDATE pay SET name = 'Same' WHERE id < 3");
    f.Query.Close();
    f.Query.Open();
    f.Bind();
    // The extra name column comes first, so when it is present the band captions set below fall on
    // name and base rather than on base and bonus.
    if (c.markersFootersAndHiddenDuplicates) {
      TColumnX* name = f.AddColumn("name", 80);
      name->SetHideDuplicates(true);
      name->Title()->SetSortMarker(smDownX);
      f.Grid->SetFooterRowCount(1);
      f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghFooter3D});
    }
    f.AddColumn("base", 80);
    f.AddColumn("bonus", 80);
    f.Grid->Columns()->Items(0)->Title()->SetCaption("Pay|Base");
    f.Grid->Columns()->Items(1)->Title()->SetCaption("Pay|Bonus");
    f.Grid->SetUseMultiTitle(c.multiTitle);
    if (!c.indicator) f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    if (c.rightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    // Pending layout changes are processed before rendering.
    QApplication::processEvents();
    const TRect client = f.Grid->ClientRectInWindow();
    // Fills a pixmap of the widget's size with one colour, renders the grid over it and keeps the
    // client area; a pixel the grid leaves unpainted, or blends, keeps some of that colour.
    const auto renderedOver = [&](QColor Under) {
      QPixmap rendered(f.Grid->Handle()->size());
      rendered.fill(Under);
      f.Grid->Handle()->render(&rendered);
      return rendered.toImage().copy(client.Left, client.Top, client.Width(), client.Height());
    };
    const QImage overMagenta = renderedOver(QColor(255, 0, 255));
    const QImage overGreen = renderedOver(QColor(0, 255, 0));
    std::vector<QPoint> shown;
    for (int y = 0; y < overMagenta.height(); ++y)
      for (int x = 0; x < overMagenta.width(); ++x)
        if (overMagenta.pixel(x, y) != overGreen.pixel(x, y)) shown.push_back({x, y});
    // The message names the case, the number of such pixels and the first one.
    EXPECT_TRUE(shown.empty()) << "right to left " << c.rightToLeft << ", multi-level titles " << c.multiTitle
                               << ", indicator " << c.indicator << ", markers, footers and hidden duplicates "
                               << c.markersFootersAndHiddenDuplicates << ": " << shown.size()
                               << " pixels show what was under the grid, the first at ("
                               << (shown.empty() ? 0 : shown[0].x()) << ", " << (shown.empty() ? 0 : shown[0].y()) << ")";
  }
}

TEST(DBGridXPaint, SelectedRecordsTakeTheirColoursByTheFocus) {
  TGridForm f;
  f.Bind();
  const TWithoutGridStyle ownRules(f.Grid);
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  // The third record is marked as selected and the cursor then goes back to the first, so the
  // checked row is selected but not current.
  f.Query.SetRecNo(3);
  f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  f.Query.First();
  f.Grid->SetFocus();
  // Data row HeaderRowCount() + 2 holds the third record; its data cell and its indicator are
  // checked.
  const TRect cell = f.Grid->CellRect(1, f.Grid->HeaderRowCount() + 2);
  const TRect indicator = f.Grid->CellRect(0, f.Grid->HeaderRowCount() + 2);
  QImage img = f.Grab();
  EXPECT_EQ(BackgroundOf(img, cell), Rgb(clHighlight));
  // A selected record's indicator is dark grey; the second record, not selected, keeps the window
  // colour.
  EXPECT_EQ(BackgroundOf(img, indicator), TColor(0x404040)) << "a selected record's indicator";
  EXPECT_EQ(BackgroundOf(img, f.Grid->CellRect(1, f.Grid->HeaderRowCount() + 1)), Rgb(clWindow));
  other->SetFocus();
  // Unfocused, the selected record's cells turn to button face.
  EXPECT_EQ(BackgroundOf(f.Grab(), cell), Rgb(clBtnFace)) << "unfocused";
}

TEST(DBGridXPaint, OnlyANumberTooWideForItsRoomBecomesAMark) {
  TBitmap image(1, 1);
  TCanvas* canvas = image.Canvas();
  // The room exactly needed for the widest test number, measured on the same canvas.
  const Integer wide = canvas->TextWidth(QStringLiteral("99999999.99"));
  struct Case { const char* text; Integer room; const char* shown; };
  // With exactly its width the number shows whole and one pixel less gives the mark; numbers with
  // a sign, grouping, a currency sign, a percent or a leading point also become the mark, while
  // texts with letters, units, dashes, colons or spaces are returned whole even in one pixel.
  for (const Case& c : std::initializer_list<Case>{
         {"99999999.99", wide, "99999999.99"},
         {"99999999.99", wide - 1, "###"},
         {"-12100.00", 1, "###"},
         {"1,234.5", 1, "###"},
         {"￥20166.30", 1, "###"},
         {"15%", 1, "###"},
         {".5", 1, "###"},
         {"3条", 1, "3条"},
         {"2026年12月", 1, "2026年12月"},
         {"26-12-01 10:00", 1, "26-12-01 10:00"},
         {"E1001", 1, "E1001"},
         {"", 1, ""}})
    EXPECT_EQ(FittedNumberText(canvas, QString::fromUtf8(c.text), c.room), QString::fromUtf8(c.shown))
        << c.text << " in " << c.room;
}

TEST(DBGridXPaint, ANumberTooWideForItsCellShowsAMarkInCellsAndFooters) {
  TGridForm f;
  // The second record's name becomes the mark text itself, so its cell is the reference for how a
  // cut number must look.
  f.Connection.ExecuteSql("UPDATE pay SET name='###' WHERE id=2");
  f.Query.Close();
  f.Query.Open();
  f.Bind();
  f.Grid->SumList()->SetActive(true);
  // A 30-pixel base column with two decimals, too narrow for its values and their sum.
  TColumnX* amount = f.AddColumn("base", 30);
  amount->SetDisplayFormat("0.00");
  SumFooter(amount, fvtSum, "0.00");
  // A name column of the same width, right-justified, whose footer shows the mark as static text.
  TColumnX* mark = f.AddColumn("name", 30);
  mark->SetAlignment(taRightJustify);
  mark->Footer()->SetValueType(fvtStaticText);
  mark->Footer()->SetValue("###");
  mark->Footer()->SetAlignment(taRightJustify);
  amount->Footer()->SetAlignment(taRightJustify);
  f.Grid->SetFooterRowCount(1);
  // The sum footer's text is the full formatted sum; only its painting turns it into the mark.
  ASSERT_EQ(f.Grid->FooterValueText(0, 0), "6000.50");
  const QImage img = f.Grab();
  // "2000.50" and "6000.50" would lose their leading digits; they show exactly as "###" does.
  for (const Integer row : {2, f.Grid->RowCount()}) {
    // Row 2 holds the second record and row RowCount() the footer; in each the base cell must look
    // exactly like the name cell beside it.
    const TRect a = f.Grid->CellRect(1, row), b = f.Grid->CellRect(2, row);
    ASSERT_EQ(a.Width(), b.Width());
    EXPECT_EQ(img.copy(a.Left, a.Top, a.Width(), a.Height()), img.copy(b.Left, b.Top, b.Width(), b.Height())) << row;
  }
}

TEST(DBGridXPaint, AColumnLineNeverCrossesTheBandAboveItsColumns) {
  TGridForm f;
  f.Bind();
  for (const char* field : {"name", "base", "bonus", "qty"}) f.AddColumn(field, 60);
  // Three columns share one band caption; the data columns are grid columns 1 to 4.
  f.Grid->Columns()->Items(1)->Title()->SetCaption("应发工资|基本工资");
  f.Grid->Columns()->Items(2)->Title()->SetCaption("应发工资|住房公积金");
  f.Grid->Columns()->Items(3)->Title()->SetCaption("应发工资|奖金");
  f.Grid->SetUseMultiTitle(true);
  const QImage img = f.Grab();
  THeadTreeNode* leaf = f.Grid->LeafOf(f.Grid->Columns()->Items(1));
  ASSERT_NE(leaf, nullptr);
  // Grid columns 2 and 3 are the first two leaves under the band; their right edges are where the
  // column lines run.
  const TRect base = f.Grid->CellRect(2, 0), bonus = f.Grid->CellRect(3, 0);
  const Integer bandBottom = base.Bottom - leaf->BandHeight;
  // The band's colour, sampled just inside the first leaf's top-left corner.
  const TColor background = PixelAt(img, base.Left + 2, base.Top + 1);
  // The caption stands over the middle column; down the band, where the column lines run
  // under it, only the band's own colour.
  for (const Integer x : {base.Right, bonus.Right})
    for (Integer y = base.Top + 1; y < bandBottom - 1; ++y) EXPECT_EQ(PixelAt(img, x, y), background) << x << "," << y;
  EXPECT_NE(PixelAt(img, base.Right, base.Bottom - 2), background) << "the line between the leaves";
}

TEST(DBGridXPaint, ARightToLeftGridDrawsItsCheckBoxesUnmirrored) {
  // The black pixels of the first record's check box, which is checked.
  const auto checkInk = [](bool RightToLeft) {
    TGridForm f;
    f.Bind();
    TColumnX* check = f.AddColumn("flag", 60);
    check->SetCheckboxes(true);
    check->KeyList()->Add("Y");
    check->KeyList()->Add("n");
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    if (RightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const QImage img = f.Grab();
    // The first data row holds the first record, whose box is checked.
    const TRect row = f.Grid->CellRect(0, f.Grid->HeaderRowCount());
    // One pixel in from the row's top and bottom keeps the grid lines out of the box; only exact
    // black counts.
    const TRect ink = BoundsOfInk(img, TRect(0, row.Top + 1, img.width(), row.Bottom - 1), Rgb(clBlack), true);
    return img.copy(ink.Left, ink.Top, ink.Width(), ink.Height());
  };
  const QImage leftToRight = checkInk(false);
  // A null copy would mean no black pixel was found.
  ASSERT_FALSE(leftToRight.isNull());
  EXPECT_EQ(checkInk(true), leftToRight) << "the same check mark, not its mirror image";
}

TEST(DBGridXPaint, AChangeOfTheTitleImagesRepaintsTheGridUntilAnotherListIsTaken) {
  TGridForm f(400, 200, false);
  auto* grid = new TCountingGrid(f.Form);
  grid->SetParent(f.Form);
  grid->SetBounds(10, 10, 300, 150);
  grid->SetDataSource(&f.Source);
  TImageList images(nullptr), other(nullptr);
  // The grid takes images as its title images before the form is shown; other is not attached at
  // first.
  grid->SetTitleImages(&images);
  f.Form->Show();
  QApplication::processEvents();
  struct Step {
    TImageList* changed;
    bool repainted;
    const char* what;
  };
  // Changing the attached list's background colour must repaint the grid; changing the other list
  // must not.
  for (const Step& step : std::initializer_list<Step>{{&images, true, "the grid's list"}, {&other, false, "another list"}}) {
    grid->PaintedRows.clear();
    step.changed->SetBkColor(clRed);
    QApplication::processEvents();
    EXPECT_EQ(!grid->PaintedRows.empty(), step.repainted) << step.what;
  }
  // After the grid takes the other list, only changes to that one reach it.
  grid->SetTitleImages(&other);
  QApplication::processEvents();
  grid->PaintedRows.clear();
  images.SetBkColor(clBlue);
  QApplication::processEvents();
  EXPECT_TRUE(grid->PaintedRows.empty()) << "the former list no longer reaches the grid";
  other.SetBkColor(clBlue);
  QApplication::processEvents();
  EXPECT_FALSE(grid->PaintedRows.empty());
}

TEST(DBGridXPaint, LeafCaptionsOfOneTitleRowShareABaselineAcrossBands) {
  TGridForm f(400, 200);
  f.Bind();
  // The first band's leaves need two lines (one caption must break in its narrow column), the
  // second band's one: the title's bottom row is as tall for both, so the same caption sits
  // at the same height under either band.
  struct Leaf {
    const char* field;
    const char* caption;
    Integer width;
  };
  // The first column is narrow, 40 pixels, so its caption breaks; the other three are 60. The
  // second and third leaves carry the same caption under different bands.
  for (const Leaf& leaf : std::initializer_list<Leaf>{{"base", "应发|住房公积金", 40},
                                                      {"bonus", "应发|金额", 60},
                                                      {"qty", "扣款|金额", 60},
                                                      {"flag", "扣款|税", 60}})
    f.AddColumn(leaf.field, leaf.width)->Title()->SetCaption(QString::fromUtf8(leaf.caption));
  f.Grid->SetUseMultiTitle(true);
  const QImage img = f.Grab();
  const auto leafInk = [&](Integer DataCol) {
    const TRect cell = f.Grid->CellRect(DataCol + 1, 0);
    // The leaf part starts one pixel under the band's edge; ink is bounded 2 pixels inside it.
    const Integer leafTop = cell.Bottom - f.Grid->LeafOf(f.Grid->Columns()->Items(DataCol))->BandHeight + 1;
    return BoundsOfInk(img, TRect(cell.Left + 2, leafTop + 2, cell.Right - 2, cell.Bottom - 2), Rgb(clBtnFace));
  };
  // Data columns 1 and 2: one leaf of each band, with the same caption.
  const TRect earned = leafInk(1), deducted = leafInk(2);
  ASSERT_FALSE(earned.IsEmpty());
  EXPECT_EQ(earned.Top, deducted.Top);
  EXPECT_EQ(earned.Bottom, deducted.Bottom);
  EXPECT_EQ(f.Grid->LeafOf(f.Grid->Columns()->Items(1))->BandHeight,
            f.Grid->LeafOf(f.Grid->Columns()->Items(2))->BandHeight);
  // A second line makes the narrow caption's ink more than 1.5 times as tall as a single line.
  EXPECT_GT(leafInk(0).Height(), earned.Height() * 3 / 2) << "the narrow column's caption takes two lines";
}

TEST(DBGridXPaint, ATitleCaptionBreaksOnlyWhereItMustAndEvenly) {
  TGridForm f;
  f.Bind();
  const QFontMetrics metrics(f.Grid->TitleFont()->ToQFont());
  // A caption's width in the title font, as the breaker measures it.
  const auto width = [&](const char* Text) { return Integer(metrics.horizontalAdvance(QString::fromUtf8(Text))); };
  struct Case {
    const char* caption;
    Integer width;
    std::vector<const char*> lines;
  };
  // A caption exactly its width stays whole and one pixel less splits it; breaks balance the
  // lines, so seven characters in the room of three give 2, 2 and 3; words stay whole at spaces, a
  // word wider than the room is not split, and a newline always breaks.
  for (const Case& c : std::initializer_list<Case>{
           {"住房公积金", width("住房公积金"), {"住房公积金"}},
           {"住房公积金", width("住房公积金") - 1, {"住房", "公积金"}},
           {"个人所得税", width("所得税"), {"个人", "所得税"}},
           {"一二三四五六七", width("一二三"), {"一二", "三四", "五六七"}},
           {"Net pay total", width("Net pay"), {"Net pay", "total"}},
           {"Overtime", 10, {"Overtime"}},
           {"A\nB", 100, {"A", "B"}},
       }) {
    QStringList expected;
    for (const char* line : c.lines) expected << QString::fromUtf8(line);
    EXPECT_EQ(TitleCaptionLines(metrics, QString::fromUtf8(c.caption), c.width), expected)
        << c.caption << " in " << c.width;
  }

  // In the grid: a column as wide as the caption keeps it on one line; a narrower one breaks
  // it with the shorter part first.
  struct TTitleInk {
    TRect All, FirstLine, SecondLine;
  };
  // Builds a fresh form whose base column has the given width and returns the ink of its leaf
  // caption: all of it, and the parts above and below the ink's middle row.
  const auto titleInk = [&](Integer ColumnWidth) {
    TGridForm g;
    g.Bind();
    g.AddColumn("name", 60)->Title()->SetCaption("姓名");
    g.AddColumn("base", ColumnWidth)->Title()->SetCaption(QString::fromUtf8("扣款|住房公积金"));
    g.AddColumn("qty", 60)->Title()->SetCaption(QString::fromUtf8("扣款|个人所得税"));
    g.Grid->SetUseMultiTitle(true);
    const QImage img = g.Grab();
    const TRect cell = g.Grid->CellRect(2, 0);
    const Integer leafTop = cell.Bottom - g.Grid->LeafOf(g.Grid->Columns()->Items(1))->BandHeight + 1;
    const TRect leaf(cell.Left + 2, leafTop + 2, cell.Right - 2, cell.Bottom - 2);
    TTitleInk ink;
    ink.All = BoundsOfInk(img, leaf, Rgb(clBtnFace));
    // Cutting at the ink's middle separates the two lines when there are two.
    const Integer middle = (ink.All.Top + ink.All.Bottom) / 2;
    ink.FirstLine = BoundsOfInk(img, TRect(leaf.Left, leaf.Top, leaf.Right, middle), Rgb(clBtnFace));
    ink.SecondLine = BoundsOfInk(img, TRect(leaf.Left, middle, leaf.Right, leaf.Bottom), Rgb(clBtnFace));
    return ink;
  };
  const Integer lineHeight = metrics.height();
  // With 6 pixels beyond the caption's advance the leaf shows one line, less tall than the font's
  // line height.
  EXPECT_LT(titleInk(width("住房公积金") + 6).All.Height(), lineHeight) << "one line";
  const TTitleInk narrow = titleInk(width("住房公积金"));
  // At exactly the caption's advance it breaks, so the ink spans more than one line height.
  EXPECT_GT(narrow.All.Height(), lineHeight) << "two lines";
  // The first line is the narrower, the two-character part.
  EXPECT_LT(narrow.FirstLine.Width(), narrow.SecondLine.Width()) << "住房 over 公积金";
}

namespace {
// Records the kind of every indicator mark it paints.
class TMarkRecordingGrid : public TDBGridX {
public:
  using TDBGridX::TDBGridX;
  // The kind of each indicator mark, in the order painted.
  std::vector<Integer> Marks;
  // Records the kind, then paints as the base grid does.
  void PaintIndicatorGlyph(Integer Kind, Integer YOffset, Integer XOffset, const TRect& R) override {
    Marks.push_back(Kind);
    TDBGridX::PaintIndicatorGlyph(Kind, YOffset, XOffset, R);
  }
};
}  // namespace

TEST(DBGridXPaint, TheCurrentRecordShowsTheSelectedMarkOnlyWhereTheGridSelectsRecords) {
  // Only a multi-selecting grid shows its records selected; a record a program put in the
  // list of another grid keeps the plain arrow.
  enum TSelect { none, currentRecord, all };
  struct Case {
    bool multiSelect;
    TSelect select;
    Integer mark;
  };
  // A multi-selecting grid with no selection shows kind 0 on the current record; selecting the
  // current record, or every cell, shows kind 1; a grid without multi-select keeps kind 0 for a
  // record marked in its list.
  for (const Case& c : std::initializer_list<Case>{{true, none, 0},
                                                   {true, currentRecord, 1},
                                                   {true, all, 1},
                                                   {false, currentRecord, 0}}) {
    TGridForm f(400, 200, false);
    auto* grid = new TMarkRecordingGrid(f.Form);
    grid->SetParent(f.Form);
    grid->SetBounds(10, 10, 300, 150);
    if (c.multiSelect) grid->SetOptions(grid->Options() + TDBGridOptions{dgMultiSelect});
    grid->SetDataSource(&f.Source);
    f.Form->Show();
    QApplication::processEvents();
    // The selection is made after the form was shown and painted, and the marks are cleared, so
    // the grab records only its own paint.
    if (c.select == currentRecord) grid->RecordBookmarks()->MarkCurrentRow(true);
    if (c.select == all) grid->Selection()->SelectAllCells();
    grid->Marks.clear();
    grid->Handle()->grab();
    // Exactly one mark per paint: only the current record's indicator carries a glyph.
    EXPECT_EQ(grid->Marks, std::vector<Integer>{c.mark}) << "multi-select " << c.multiSelect << ", " << c.select;
  }
}

TEST(DBGridXPaint, WrappedTextStandsAsABlockInTheMiddleOrAtTheBottomOfATallCell) {
  TGridForm f(400, 400);
  // The third record's name has two words, so a narrow wrapped cell shows it on two lines.
  f.Connection.ExecuteSql("UPDATE pay SET name = 'aaa bbb' WHERE id = 3");
  f.Query.Close();
  f.Query.Open();
  TColumnX* name = f.AddColumn("name", 40);
  name->SetWordWrap(true);
  f.Bind();
  // Each data row is eight lines tall.
  f.Grid->SetRowLines(8);
  const TWithoutGridStyle ownRules(f.Grid);
  f.Query.SetRecNo(2);  // the grid shows the second and the third record, the third not current
  // The first and last pixel row of the cell holding dark (text) pixels.
  const auto inkRows = [&](TRect& Cell) {
    // Grabs first and then stores the cell rectangle in the caller's variable, so each layout is
    // measured after its own paint.
    const QImage img = f.Grab();
    Cell = f.Grid->CellRect(1, f.Grid->HeaderRowCount() + 1);
    Integer first = -1, last = -1;
    for (Integer y = Cell.Top + 1; y < Cell.Bottom - 1; ++y)
      for (Integer x = Cell.Left + 1; x < Cell.Right - 1; ++x)
        if (qGray(img.pixel(x, y)) < 100) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::pair{first, last};
  };
  TRect cell;
  name->SetLayout(tlTop);
  const auto [topFirst, topLast] = inkRows(cell);
  ASSERT_GE(topFirst, 0);
  // A third of the cell's height: the bands the text must keep to for top, bottom and centre.
  const Integer third = cell.Height() / 3;
  QFontMetrics metrics(name->Font()->ToQFont());
  // Two lines of text span more than one line height from first to last ink row.
  EXPECT_GT(topLast - topFirst, metrics.height()) << "the text is wrapped on two lines";
  EXPECT_LT(topLast, cell.Top + third);

  name->SetLayout(tlBottom);
  const auto [bottomFirst, bottomLast] = inkRows(cell);
  EXPECT_GT(bottomFirst, cell.Bottom - third) << "nothing in the upper two thirds";
  // The same spread as at the top: both lines are drawn, neither cut by the cell.
  EXPECT_EQ(bottomLast - bottomFirst, topLast - topFirst) << "both lines are shown";

  name->SetLayout(tlCenter);
  const auto [centerFirst, centerLast] = inkRows(cell);
  // Centred, the block lies within the middle third.
  EXPECT_GT(centerFirst, cell.Top + third);
  EXPECT_LT(centerLast, cell.Bottom - third);
  EXPECT_EQ(centerLast - centerFirst, topLast - topFirst);
}

TEST(DBGridXCellText, ASingleLineStandsByTheGridsRuleAndIsCutOnlyAtTheCellsEdges) {
  // The cell fills its whole image, so the image's edges are the cell's: each case is painted
  // by the writer and compared with the expected text alone, written at its expected place.
  const String text = QStringLiteral("Wage slips of December");
  // The horizontal and vertical indents passed to the writer.
  const Integer DX = 2, DY = 2;
  struct Case { const char* what; TAlignment alignment; TTextLayout layout; Integer width, height; bool ellipsis; };
  // Eight placements: left, centred and right on one line; centred and bottom in a 31-pixel cell;
  // a 12-pixel cell lower than the text; and ellipsis cuts in a 70-pixel cell.
  for (const Case& c : std::initializer_list<Case>{{"left, cut at the right edge", taLeftJustify, tlTop, 60, 24, false},
                                                   {"centred, cut at both edges", taCenter, tlTop, 60, 24, false},
                                                   {"right, 3 pixels in", taRightJustify, tlTop, 200, 24, false},
                                                   {"centred vertically", taLeftJustify, tlCenter, 200, 31, false},
                                                   {"at the bottom", taLeftJustify, tlBottom, 200, 31, false},
                                                   {"taller than the cell", taLeftJustify, tlCenter, 200, 12, false},
                                                   {"ellipsis to the width less DX", taLeftJustify, tlTop, 70, 24, true},
                                                   {"ellipsis, right", taRightJustify, tlTop, 70, 24, true}}) {
    TBitmap cell(c.width, c.height), expected(c.width, c.height);
    for (TBitmap* b : {&cell, &expected}) {
      b->Canvas()->Brush()->SetColor(clWhite);
      b->Canvas()->FillRect(TRect(0, 0, c.width, c.height));
      b->Canvas()->Font()->SetColor(clBlack);
    }
    // The writer's brush is yellow and the expected image is filled yellow over the whole cell, so
    // the writer must paint the full rectangle with it.
    cell.Canvas()->Brush()->SetColor(clYellow);
    WriteCellTextRaw(cell.Canvas(), TRect(0, 0, c.width, c.height), true, DX, DY, text, c.alignment, c.layout, false,
                     c.ellipsis, 0, 0, false);
    TCanvas* canvas = expected.Canvas();
    canvas->Brush()->SetColor(clYellow);
    canvas->FillRect(TRect(0, 0, c.width, c.height));
    // The expected ellipsis cut gets the width less DX: 70 - 2 = 68 pixels.
    const String shown = c.ellipsis ? ShortenWithEllipsis(text, canvas, c.width - DX) : text;
    const Integer w = canvas->TextWidth(shown), h = canvas->TextHeight(shown);
    Integer x = DX;
    // Right-justified text ends 3 pixels from the right edge whatever DX is; centred text starts
    // at half the width less half the text, 60 / 2 - w / 2.
    if (c.alignment == taRightJustify) x = c.width - w - 3;
    else if (c.alignment == taCenter) x = c.width / 2 - w / 2;
    Integer y = DY;
    // Centring applies only when the text is lower than the cell less DY: a 15-pixel text in 31
    // pixels starts at (31 - 15) / 2 = 8, while text taller than 12 - 2 = 10 pixels stays at DY.
    // Bottom-laid text ends at the cell's bottom.
    if (c.layout == tlCenter && h < c.height - DY) y = (c.height - h) / 2;
    else if (c.layout == tlBottom) y = c.height - h;
    // The expected text is drawn without a background, over the yellow fill.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(x, y, shown);
    // Any pixel difference, cuts at the edges included, fails the case.
    EXPECT_EQ(cell.Image(), expected.Image()) << c.what;
  }
}

// A cell squeezed to nothing by its indents shows no text, whichever way its edges cross.
TEST(DBGridXCellText, ACentredTextInAnEmptyRectangleLeavesNoInk) {
  // Three empty rectangles: right before left, zero width, and bottom above top.
  for (const TRect r : {TRect(100, 4, 60, 30), TRect(80, 4, 80, 30), TRect(60, 30, 100, 4)}) {
    TBitmap cell(120, 40);
    cell.Canvas()->Brush()->SetColor(clWhite);
    cell.Canvas()->FillRect(TRect(0, 0, 120, 40));
    cell.Canvas()->Font()->SetColor(clBlack);
    WriteCellTextRaw(cell.Canvas(), r, true, 2, 2, QStringLiteral("Pay"), taCenter, tlTop, false, false, 0, 0, false);
    // The whole bitmap, not just the rectangle, must stay white.
    EXPECT_TRUE(BoundsOfInk(cell.Image(), TRect(0, 0, 120, 40), Rgb(clWhite)).IsEmpty())
        << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST(DBGridXCellText, AWrappedRightAlignedTextEndsDXFromTheRightEdge) {
  // One word fits one line both ways: the wrapped route places it DX from the right edge, the
  // single line 3 pixels from it.
  for (const Integer DX : {0, 1, 2}) {
    // Writes the word right-justified into a 120 x 40 bitmap, wrapped or not, with the given DX.
    const auto written = [&](bool WordWrap) {
      TBitmap cell(120, 40);
      cell.Canvas()->Brush()->SetColor(clWhite);
      cell.Canvas()->Font()->SetColor(clBlack);
      WriteCellTextRaw(cell.Canvas(), TRect(0, 0, 120, 40), true, DX, 2, QStringLiteral("Pay"), taRightJustify, tlTop,
                       WordWrap, false, 0, 0, false);
      return cell.Image();
    };
    const TRect wrapped = BoundsOfInk(written(true), TRect(0, 0, 120, 40), Rgb(clWhite));
    const TRect single = BoundsOfInk(written(false), TRect(0, 0, 120, 40), Rgb(clWhite));
    ASSERT_FALSE(single.IsEmpty());
    // Single-line text ends 3 pixels from the edge and wrapped text DX from it, so the difference
    // is 3 - DX: with DX 1 the wrapped word ends 2 pixels further right.
    EXPECT_EQ(wrapped.Right - single.Right, 3 - DX) << DX;
    // Only the place differs, not the text's width.
    EXPECT_EQ(wrapped.Width(), single.Width()) << DX;
  }
}

TEST(DBGridXCellText, TheGridsEndEllipsisKeepsTwoCharactersFewerThanTheTextEnginesWhereTheyDiffer) {
  // The second record shows a long name cut with "..." by the grid's rule; the third record
  // holds that cut text itself: both cells must look the same. The column width is one where
  // the text engine's own ellipsis would keep more of the name: its last character is wider
  // than the dots, so all but that character fit before them.
  TGridForm f;
  // The probe canvas gets the grid's font, so the name is measured as the grid will draw it.
  const String name = QStringLiteral("张三丰王伟伟");
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(f.Grid->Font());
  Integer width = 0;
  String cut;
  // Widths from 20 up are tried until the grid's rule, with 2 pixels taken off, gives a cut the
  // text engine gives neither with 2 nor with 4 pixels taken off; the first such width is kept and
  // ends the loop.
  for (Integer w = 20; w < 160 && width == 0; ++w) {
    cut = ShortenWithEllipsis(name, probe.Canvas(), w - 2);
    if (cut != EllipsizeText(probe.Canvas(), name, w - 4) && cut != EllipsizeText(probe.Canvas(), name, w - 2))
      width = w;
  }
  ASSERT_GT(width, 0) << "a width where the two rules differ";
  // The second record gets the full name and the third the grid's cut of it.
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET name = '%1' WHERE id = 2").arg(name));
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET name = '%1' WHERE id = 3").arg(cut));
  f.Query.Close();
  f.Query.Open();
  TColumnX* column = f.AddColumn("name", width);
  // The column of that width cuts its text with an end ellipsis.
  column->SetEndEllipsis(true);
  f.Bind();
  const QImage img = f.Grab();
  const TRect second = f.Grid->CellRect(1, f.Grid->HeaderRowCount() + 1);
  const TRect third = f.Grid->CellRect(1, f.Grid->HeaderRowCount() + 2);
  // The cell must be exactly the searched width for the comparison to hold.
  ASSERT_EQ(second.Width(), width);
  EXPECT_EQ(img.copy(second.Left, second.Top, second.Width(), second.Height()),
            img.copy(third.Left, third.Top, third.Width(), third.Height()))
      << cut.toStdString();
}

// An erase is answered without erasing, since the grid's painting covers its whole window:
// cells, the space beyond the last column and row, the footers and the frame.
TEST(DBGridXPaint, PaintingCoversTheWholeWindowWithoutAnErase) {
  TGridForm f(400, 200);
  f.AddColumn("name", 60);
  f.AddColumn("base", 60);
  f.Grid->SetFooterRowCount(1);
  f.Bind();
  QWidget* host = f.Grid->Handle();
  // A colour the grid is not expected to paint, to find pixels left untouched.
  const QRgb marker = qRgb(255, 0, 255);
  QImage image(host->size(), QImage::Format_RGB32);
  image.fill(marker);
  // Renders the widget and its children into the magenta image; every pixel must be covered.
  host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  int unpainted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) unpainted += image.pixel(x, y) == marker ? 1 : 0;
  EXPECT_EQ(unpainted, 0);

  TBitmap canvasImage(8, 8);
  canvasImage.Canvas()->Brush()->SetColor(clRed);
  canvasImage.Canvas()->FillRect(TRect(0, 0, 8, 8));
  // The erase message, handed a red canvas, reports itself handled (1) and leaves the canvas red.
  EXPECT_EQ(f.Grid->Perform(WM_ERASEBKGND, WPARAM(canvasImage.Canvas())), 1);
  EXPECT_EQ(canvasImage.Canvas()->Pixel(3, 3), clRed) << "nothing erased";
}

TEST(DBGridXPaint, ACutSingleLineKeepsAllButTwoCharactersAtMostBeforeTheDots) {
  // Cut by the text engine, the name would keep one character more: the cell's room lies in
  // the band of widths where the two rules part.
  const QString text = QStringLiteral("基本工资"), shortened = text.left(text.size() - 2) + QStringLiteral("...");
  TGridForm f;
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET name='%1' WHERE id=2").arg(text));
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET name='%1' WHERE id=3").arg(shortened));
  f.Query.Close();
  f.Query.Open();
  f.Bind();
  // A 20-point font makes the characters wide enough for the last one to exceed the dots.
  f.Grid->Font()->SetSize(20);
  // Without the indicator the name is grid column 0.
  f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
  TColumnX* name = f.AddColumn("name", 100);
  name->SetEndEllipsis(true);
  TBitmap scratch(1, 1);
  // Measured with the column's font, as the cell will draw it.
  scratch.Canvas()->Font()->Assign(name->Font());
  // The text is written 2 pixels in from either side of the cell: the engine's rule would
  // keep all but the last character in the room left, the grid's room (the cell less the
  // left inset) still cannot hold the whole name.
  const Integer dx = 2;
  // The engine's room holds all but the last character plus the dots; the cell gets that plus both
  // insets, 80 + 4 = 84 for an 80-pixel text.
  const Integer width = scratch.Canvas()->TextWidth(text.left(text.size() - 1) + QStringLiteral("...")) + 2 * dx;
  ASSERT_LT(width - dx, scratch.Canvas()->TextWidth(text)) << "the last character is wider than the dots and more";
  const Integer cutRow = f.Grid->HeaderRowCount() + 1;
  // The column grows or shrinks by the gap between the cell's present and wanted widths, and the
  // result is asserted.
  name->SetWidth(name->Width() + width - f.Grid->CellRect(0, cutRow).Width());
  ASSERT_EQ(f.Grid->CellRect(0, cutRow).Width(), width);
  const QImage img = f.Grab();
  const TRect cut = f.Grid->CellRect(0, cutRow), fits = f.Grid->CellRect(0, cutRow + 1);
  // The cut cell must match the cell holding the name cut to all but two characters.
  EXPECT_EQ(img.copy(cut.Left, cut.Top, cut.Width(), cut.Height()), img.copy(fits.Left, fits.Top, fits.Width(), fits.Height()))
      << "the cut name shows as " << shortened.toStdString();
}

namespace {
using dbgridtest::AllRowModes;
using dbgridtest::GrabClient;
using dbgridtest::RowModeName;
using dbgridtest::TRowModeCase;
using dbgridtest::TRowModeGrid;

// Complements the 24-bit RGB value, as the focus frame inverts what lies under it.
TColor Inverted(TColor C) { return TColor(~ColorToRGB(C) & 0xFFFFFF); }

// The focused grid of Mode on its first record, the name cell current; the rectangle the
// painter gives that cell.
TRect FocusOnTheCurrentName(TRowModeGrid& G) {
  // The name column is selected and the grid focused, so the current cell is the name; the painted
  // rectangle is looked up by the grid's current row.
  G.Grid->SetSelectedIndex(G.NameColumn()->Index());
  G.Grid->SetFocus();
  QApplication::processEvents();
  return G.Painted()[G.Grid->Row()].Cell;
}
}  // namespace

TEST(DBGridXPaint, TheFocusFrameGoesOverWhatTheHandlersPaintAndFollowsTheCellsState) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    const TRect cell = FocusOnTheCurrentName(g);
    ASSERT_FALSE(cell.IsEmpty()) << RowModeName(mode);
    TColumnX* name = g.NameColumn();
    const auto fillYellow = [](TCustomDBGridX* Grid, const TRect& R) {
      Grid->Canvas()->Brush()->SetColor(clYellow);
      Grid->Canvas()->FillRect(R);
    };
    struct Case {
      const char* what;
      std::function<void()> install;
      TColor corner;
    };
    // The advanced handler that paints the cell and marks it processed still gets the frame over
    // it, as does the draw event that fills the cell; the handler that removes the focused state
    // gets no frame.
    const std::vector<Case> cases{
        {"a handler that paints the cell itself",
         [&] {
           g.Grid->OnAdvDrawDataCell = [&](TCustomDBGridX* Sender, TGridCoord, TGridCoord, TColumnX* Column,
                                           const TRect& R, TColCellParamsX&, bool& Processed) {
             if (Column != name) return;
             fillYellow(Sender, R);
             Processed = true;
           };
         },
         Inverted(clYellow)},
        {"a draw event that fills the cell",
         [&] {
           g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, Integer, TColumnX* Column, TGridDrawState) {
             if (Column == name) fillYellow(g.Grid, R);
           };
         },
         Inverted(clYellow)},
        {"a handler that takes the focus from the cell's state",
         [&] {
           g.Grid->OnAdvDrawDataCell = [&](TCustomDBGridX* Sender, TGridCoord, TGridCoord, TColumnX* Column,
                                           const TRect& R, TColCellParamsX& Params, bool&) {
             if (Column != name) return;
             Params.State.Exclude(gdFocused);
             fillYellow(Sender, R);
           };
           g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, Integer, TColumnX* Column, TGridDrawState) {
             if (Column == name) fillYellow(g.Grid, R);
           };
         },
         Rgb(clYellow)},
    };
    // Each case installs its handlers, repaints, reads the cell's top-left pixel and removes both
    // handlers so the next case starts clean.
    for (const Case& c : cases) {
      c.install();
      g.Grid->Invalidate();
      EXPECT_EQ(PixelAt(GrabClient(g.Grid), cell.Left, cell.Top), c.corner) << RowModeName(mode) << ": " << c.what;
      g.Grid->OnAdvDrawDataCell = nullptr;
      g.Grid->OnDrawColumnCell = nullptr;
    }
  }
}

TEST(DBGridXPaint, WithoutDefaultDrawingOnlyTheCellsContentIsLeftToTheOwner) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TColumnX* name = g.NameColumn();
    name->SetWidth(90);
    name->PickList()->Add(QStringLiteral("x"));
    name->SetAlwaysShowEditButton(true);
    // 3D data cells give each cell a raised frame to compare.
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghData3D});
    const TRect current = FocusOnTheCurrentName(g);
    // The owner draws nothing and notes the colours the grid prepared for the current cell.
    TColor brush = clNone, text = clNone;
    std::map<Integer, TRect> nameCells;
    // Records every name cell's rectangle by its top and, for the current cell, the brush and font
    // colours the grid set up before the event.
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, Integer, TColumnX* Column, TGridDrawState) {
      if (Column != name) return;
      nameCells[R.Top] = R;
      if (R == current) {
        brush = g.Grid->Canvas()->Brush()->Color();
        text = g.Grid->Canvas()->Font()->Color();
      }
    };
    g.Grid->Invalidate();
    const QImage drawn = GrabClient(g.Grid);
    const TColor drawnBrush = brush, drawnText = text;
    // With default drawing off the event must still see the same colours: the grid prepares the
    // selection colours either way.
    g.Grid->SetDefaultDrawing(false);
    g.Grid->Invalidate();
    const QImage owners = GrabClient(g.Grid);
    EXPECT_EQ(brush, drawnBrush) << RowModeName(mode) << ": the selection colours";
    EXPECT_EQ(text, drawnText) << RowModeName(mode);
    ASSERT_GE(nameCells.size(), 2u) << RowModeName(mode);
    // A row below the current one: its buttons and its raised frame are drawn all the same.
    const TRect other = std::next(nameCells.begin(), nameCells.begin()->second == current ? 1 : 0)->second;
    // The edit buttons' area at the top right of that cell, no taller than the cell.
    const TRect buttons(other.Right - name->EditButtonsWidth(), other.Top, other.Right,
                        std::min(other.Bottom, other.Top + g.Grid->EditButtonHeight()));
    EXPECT_EQ(owners.copy(buttons.Left, buttons.Top, buttons.Width(), buttons.Height()),
              drawn.copy(buttons.Left, buttons.Top, buttons.Width(), buttons.Height()))
        << RowModeName(mode) << ": the buttons";
    // A one-pixel strip along the cell's top, from its left edge to the buttons, is the raised
    // frame's top edge.
    const TRect topEdge(other.Left, other.Top, buttons.Left, other.Top + 1);
    EXPECT_EQ(owners.copy(topEdge.Left, topEdge.Top, topEdge.Width(), 1), drawn.copy(topEdge.Left, topEdge.Top, topEdge.Width(), 1))
        << RowModeName(mode) << ": the frame";
    g.Grid->OnDrawColumnCell = nullptr;
  }
}

TEST(DBGridXPaint, TheDrawEventsOfASelectedRecordSeeItSelected) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    g.Grid->SetOptions(g.Grid->Options() + TDBGridOptions{dgMultiSelect});
    // The record of the third row painted is selected; the one of the second is not.
    std::vector<String> shown;
    // The names of the rows as the row-mode grid painted them, in row order.
    for (const auto& [row, painted] : g.Painted()) shown.push_back(painted.Name);
    ASSERT_GE(shown.size(), 3u) << RowModeName(mode);
    // The third painted row's record becomes the selected one, the second the unselected one.
    const String selected = shown[2], other = shown[1];
    // The last space-separated word of a painted name is read as a number and used to go to that
    // record.
    g.GoTo(selected.section(u' ', -1).toInt());
    g.Grid->RecordBookmarks()->MarkCurrentRow(true);
    g.GoTo(shown[0].section(u' ', -1).toInt());
    g.Grid->SetFocus();
    std::map<String, TGridDrawState> states;
    // Keyed by the field's text, so each state can be matched to its record.
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnX* Column, TGridDrawState State) {
      if (Column == g.NameColumn()) states[Column->Field()->AsString()] = State;
    };
    g.Grid->Invalidate();
    (void)GrabClient(g.Grid);
    g.Grid->OnDrawColumnCell = nullptr;
    ASSERT_TRUE(states.count(selected) && states.count(other)) << RowModeName(mode);
    EXPECT_TRUE(states[selected].Contains(gdSelected)) << RowModeName(mode);
    EXPECT_FALSE(states[other].Contains(gdSelected)) << RowModeName(mode);
  }
}

TEST(DBGridXPaint, HiddenDuplicatesFollowTheHandlersAndStopAtGroupRows) {
  for (TRowModeCase mode : AllRowModes()) {
    TRowModeGrid g(mode);
    TColumnX* name = g.NameColumn();
    bool asFixed = false;
    // Every name cell gets the same text, so every record repeats the one above; asFixed decides
    // whether the cells are drawn as fixed.
    name->SetOnGetCellParams([&](TObject*, bool, TColCellParamsX* Params) {
      Params->Text = QStringLiteral("Same");
      Params->DrawAsFixed = asFixed;
    });
    name->SetHideDuplicates(true);
    // The record rows in view, top down, and the text a handler saw in each.
    std::map<Integer, TRect> cells;
    std::map<Integer, String> seen;
    bool processed = false;
    // Notes each name cell's rectangle and text by grid row; once processed is set, the handler
    // also paints the cell itself.
    g.Grid->OnAdvDrawDataCell = [&](TCustomDBGridX* Sender, TGridCoord Cell, TGridCoord, TColumnX* Column,
                                    const TRect& R, TColCellParamsX& Params, bool& Processed) {
      if (Column != name) return;
      cells[Cell.Y] = R;
      seen[Cell.Y] = Params.Text;
      if (!processed) return;
      Sender->Canvas()->Brush()->SetColor(clWindow);
      Sender->Canvas()->FillRect(R);
      Processed = true;
    };
    const auto shows = [&](const QImage& Image, const TRect& R) {
      const TRect inside(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
      // Ink is measured against the cell's own top-left inner pixel, so row colours do not count.
      return !BoundsOfInk(Image, inside, PixelAt(Image, inside.Left, inside.Top)).IsEmpty();
    };
    g.Grid->Invalidate();
    QImage img = GrabClient(g.Grid);
    // The last row in view may show in part only.
    std::erase_if(cells, [&](const auto& Cell) { return Cell.second.Bottom >= img.height(); });
    ASSERT_GE(cells.size(), 4u) << RowModeName(mode);
    Integer blocks = 0, hidden = 0;
    for (const auto& [row, cell] : cells) {
      EXPECT_EQ(seen[row], QStringLiteral("Same")) << RowModeName(mode) << ", row " << row;
      // A row directly under another record row in view belongs to a block: its text should be
      // hidden and the line above it erased; a row that starts a block, the top row included,
      // shows its text.
      const bool belowARecord = cells.count(row - 1) && row - 1 >= g.Grid->TopRow();
      (belowARecord ? hidden : blocks) += 1;
      EXPECT_EQ(shows(img, cell), !belowARecord) << RowModeName(mode) << ", row " << row;
      if (belowARecord) {
        EXPECT_EQ(PixelAt(img, (cell.Left + cell.Right) / 2, cell.Top - 1), Rgb(clWindow))
            << RowModeName(mode) << ", no line above row " << row;
      }
    }
    EXPECT_GT(hidden, 0) << RowModeName(mode);
    // In the grouped mode group rows break the records up, so more than one block starts.
    if (mode == TRowModeCase::Grouped) {
      EXPECT_GT(blocks, 1) << "each group's first record shows its text";
    }
    // A cell its handler painted, or one drawn as fixed, keeps its lines.
    for (const bool fixed : {false, true}) {
      // First pass: the handler paints the cell itself. Second pass: the handler only looks and
      // the cells are drawn as fixed. In both the line above a duplicate must stay.
      processed = !fixed;
      asFixed = fixed;
      g.Grid->Invalidate();
      img = GrabClient(g.Grid);
      for (const auto& [row, cell] : cells)
        if (cells.count(row - 1) && row - 1 >= g.Grid->TopRow()) {
          EXPECT_NE(PixelAt(img, (cell.Left + cell.Right) / 2, cell.Top - 1), Rgb(clWindow))
              << RowModeName(mode) << (fixed ? ", drawn as fixed" : ", painted by its handler") << ", row " << row;
        }
    }
    g.Grid->OnAdvDrawDataCell = nullptr;
  }
}

TEST(DBGridXPaint, ARowPanelErasesOnlyTheLineBetweenTheSameColumnOfTwoRecords) {
  // Three records show "Same" by name: only the first shows it. With the name down the whole
  // panel the grid line above a hidden name lies between two names and goes; with the name on
  // the first line only, that line closes the record above's second line and stays.
  struct Case {
    Integer nameLines;
    bool lineErased;
  };
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (const Case& c : std::initializer_list<Case>{{2, true}, {1, false}}) {
      TGridForm f(400, 300);
      f.Bind();
      TColumnX* name = f.AddColumn("name", 80);
      // The name spans nameLines lines of the panel; the base column sits on its second line.
      name->SetInRowLineHeight(c.nameLines);
      f.AddColumn("base", 60)->SetInRowLinePos(1);
      // Every record gets the same name text.
      name->SetOnGetCellParams([](TObject*, bool, TColCellParamsX* Params) { Params->Text = QStringLiteral("Same"); });
      name->SetHideDuplicates(true);
      f.Grid->SetBiDiMode(mode);
      f.Grid->RowPanel()->SetActive(true);
      const QImage img = f.Grab();
      const Integer header = f.Grid->HeaderRowCount();
      std::vector<bool> shown;
      for (Integer row = header; row < header + 3; ++row) {
        // The name column's rectangle inside the panel of each of the first three records.
        const TRect r = f.Grid->PanelColumnRect(f.Grid->ColumnToGridCol(0), row, name->Index());
        const TRect inside(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        shown.push_back(!BoundsOfInk(img, inside, PixelAt(img, inside.Left, inside.Top)).IsEmpty());
        // From the second record on, the pixel just above the name shows the window colour only
        // when the line was erased.
        if (row > header) {
          EXPECT_EQ(PixelAt(img, (r.Left + r.Right) / 2, r.Top - 1) == Rgb(clWindow), c.lineErased)
              << "mode " << mode << ", name on " << c.nameLines << " lines, row " << row;
        }
      }
      // Only the first record's name shows; the other two are hidden as duplicates.
      EXPECT_EQ(shown, (std::vector<bool>{true, false, false})) << "mode " << mode << ", name on " << c.nameLines
                                                              << " lines";
    }
}
