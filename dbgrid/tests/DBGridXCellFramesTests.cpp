// The frames of raised cells, and what a raised title keeps inside its frame: the sort marker,
// the column's place in a sort by several columns and the in-title filter button.
#include "DBGridXPaintTestSupport.h"
#include "dbgrid/DBGridXSelection.h"
#include "grid/ButtonFacesX.h"
#include "platform/ui/DrawingRoutines.h"

using dbgridtest::BackgroundOf;
using dbgridtest::BoundsOfInk;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::TGridForm;

namespace {
// The colours in the middle of a cell's top, leading, trailing and bottom sides, the leading
// side being the right one on a right-to-left grid: H highlight, S shadow, D dark shadow, L
// light, B the cell's own background.
std::string SidesOf(const QImage& Image, const TRect& R, bool RightToLeft) {
  const Integer x = (R.Left + R.Right) / 2, y = (R.Top + R.Bottom) / 2;
  const TPoint left{R.Left, y}, right{R.Right - 1, y};
  const TPoint at[] = {{x, R.Top}, RightToLeft ? right : left, RightToLeft ? left : right, {x, R.Bottom - 1}};
  const std::map<TColor, char> names{{Rgb(clBtnHighlight), 'H'}, {Rgb(clBtnShadow), 'S'}, {Rgb(cl3DDkShadow), 'D'},
                                     {Rgb(cl3DLight), 'L'}};
  const TColor background = BackgroundOf(Image, R);
  std::string sides;
  for (const TPoint& p : at) {
    const TColor c = PixelAt(Image, p.X, p.Y);
    sides += c == background ? 'B' : names.contains(c) ? names.at(c) : '?';
  }
  return sides;
}
}  // namespace

TEST(DBGridXCellFrames, RaisedCellsSinkWhenPressedOrSelectedAndAFlatGridLeavesTheTrailingSidesFlat) {
  struct Case { bool flat, rightToLeft; const char *raised, *sunken; };
  for (const Case& c : std::initializer_list<Case>{{false, false, "HHSS", "DDLL"},
                                                   {false, true, "HHSS", "DDLL"},
                                                   {true, false, "HHBB", "DDBB"},
                                                   {true, true, "HHBB", "DDBB"}}) {
    TGridForm f;
    f.Bind();
    f.Grid->SetFlat(c.flat);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghData3D} - TDBGridXOptions{dghColumnMove});
    TColumnX* name = f.AddColumn("name", 70);
    TColumnX* base = f.AddColumn("base", 70);
    TColumnX* bonus = f.AddColumn("bonus", 70);
    for (TColumnX* column : {name, base, bonus}) column->Title()->SetCaption(QStringLiteral(" "));
    // The highlight would not show on the window colour.
    name->SetColor(clYellow);
    bonus->Title()->SetTitleButton(true);
    if (c.rightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const auto col = [&](TColumnX* Column) { return f.Grid->ColumnToGridCol(Column->Index()); };
    const TRect bonusTitle = f.Grid->CellRect(col(bonus), 0);
    const TPoint middle{(bonusTitle.Left + bonusTitle.Right) / 2, (bonusTitle.Top + bonusTitle.Bottom) / 2};
    f.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(middle));
    ASSERT_TRUE(f.Grid->TitlePressedShown());
    f.Grid->Selection()->Columns()->SelectColumn(base, false);
    const QImage img = f.Grab();
    const std::string where = std::string(c.flat ? "flat" : "raised") + (c.rightToLeft ? ", right to left" : "");
    EXPECT_EQ(SidesOf(img, f.Grid->CellRect(col(name), 0), c.rightToLeft), c.raised) << "plain title, " << where;
    EXPECT_EQ(SidesOf(img, f.Grid->CellRect(col(base), 0), c.rightToLeft), c.sunken) << "selected title, " << where;
    EXPECT_EQ(SidesOf(img, bonusTitle, c.rightToLeft), c.sunken) << "pressed title, " << where;
    EXPECT_EQ(SidesOf(img, f.Grid->CellRect(col(name), f.Grid->HeaderRowCount() + 1), c.rightToLeft), c.raised)
        << "data cell, " << where;
    f.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(middle));
  }
}

TEST(DBGridXCellFrames, BothRingsOfTheFrameWhenAskedFor) {
  TGridForm f;
  TBitmap cell(20, 20);
  TCanvas* canvas = cell.Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(TRect(0, 0, 20, 20));
  f.Grid->PaintCellFrame3D(canvas, TRect(0, 0, 20, 20), true, true, false, false);
  EXPECT_EQ(PixelAt(cell.Image(), 10, 0), Rgb(cl3DLight));
  EXPECT_EQ(PixelAt(cell.Image(), 10, 1), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(cell.Image(), 10, 18), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(cell.Image(), 10, 19), Rgb(cl3DDkShadow));
}

// A flat grid's raised title gives up only its top and left pixel to the frame: the sort
// marker stands at the right where it stands in a title without a frame.
TEST(DBGridXCellFrames, AFlatRaisedTitleKeepsItsRightEdgeForTheSortMarker) {
  const auto markerRight = [](bool Raised) {
    TGridForm f;
    f.Bind();
    f.Grid->SetFlat(true);
    if (!Raised) f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghFixed3D});
    TColumnX* name = f.AddColumn("name", 80);
    name->Title()->SetCaption(QStringLiteral(" "));
    name->Title()->SetSortMarker(smDownX);
    const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(name->Index()), 0);
    return BoundsOfInk(f.Grab(), TRect(title.Left + 1, title.Top + 1, title.Right, title.Bottom - 1), Rgb(clBtnFace))
        .Right;
  };
  const Integer plain = markerRight(false);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(markerRight(true), plain);
}

// Beside an in-title filter button a narrowing title first gives up the marker, keeping room
// for the column's place in the sort, then that too; the caption gets the room back.
TEST(DBGridXCellFrames, ANarrowTitleDropsTheSortMarkerBeforeItsNumber) {
  struct Case { Integer width; bool marker, number; };
  for (const Case& c : std::initializer_list<Case>{{80, true, true}, {38, false, true}, {30, false, false}}) {
    TGridForm f;
    f.Bind();
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
    f.Grid->STFilter()->SetVisible(true);
    f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
    TColumnX* name = f.AddColumn("name", c.width);
    TColumnX* base = f.AddColumn("base", 80);
    name->Title()->SetCaption(QStringLiteral(" "));
    name->Title()->SetSortMarker(smDownX);
    base->Title()->SetSortMarker(smUpX);
    ASSERT_EQ(name->Title()->SortIndex(), 1);
    ASSERT_LE(name->Title()->SortNumberWidth(), 9) << "the number fits where the marker was";
    const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(name->Index()), 0);
    const TRect beforeButton(title.Left + 1, title.Top + 1, title.Right - 1 - GetSystemMetrics(SM_CXVSCROLL),
                             title.Bottom - 1);
    QImage img = f.Grab();
    EXPECT_EQ(dbgridtest::AnyPixel(img, beforeButton, Rgb(clBtnShadow)), c.marker) << c.width;
    EXPECT_EQ(!BoundsOfInk(img, beforeButton, Rgb(clBtnFace)).IsEmpty(), c.number || c.marker) << c.width;
    if (c.number) continue;
    name->Title()->SetCaption(QStringLiteral("W"));
    img = f.Grab();
    EXPECT_FALSE(BoundsOfInk(img, beforeButton, Rgb(clBtnFace)).IsEmpty()) << "the caption shows in " << c.width;
  }
}

// A flat grid sets the in-title filter button off from the caption by a line in the title's
// colour, lit while the pointer is over the button.
TEST(DBGridXCellFrames, AFlatTitleFilterButtonHasItsSeparatorLine) {
  TGridForm f;
  f.Bind();
  f.Grid->SetFlat(true);
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  TColumnX* name = f.AddColumn("name", 90);
  name->Title()->SetColor(clYellow);
  name->Title()->SetCaption(QStringLiteral(" "));
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(name->Index()), 0);
  const Integer line = title.Right - (FlatButtonWidth + 1), y = (title.Top + 1 + title.Bottom) / 2;
  EXPECT_EQ(PixelAt(f.Grab(), line, y), Rgb(clYellow));
  // The first move makes the title the hot cell, the next finds the button in it.
  for (Integer x : {line + 2, line + 3}) f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam({x, y}));
  ASSERT_EQ(f.Grid->HotEditButton(), 0);
  const QImage img = f.Grab();
  EXPECT_EQ(PixelAt(img, line, y), Rgb(clBtnFace)) << "under the pointer";
  EXPECT_NE(PixelAt(img, line + 1, y), Rgb(clBtnFace)) << "the face starts past the line";
}

// A flat grid closes a raised cell with a line in the cell's colour on its trailing side: on the
// cell's last pixel column there, in either direction. A handler that paints the cell over in
// another colour leaves that line to be seen.
TEST(DBGridXCellFrames, AFlatCellsTrailingLineStandsOnItsLastPixelEitherWay) {
  for (const bool rightToLeft : {false, true}) {
    const char* what = rightToLeft ? "right to left" : "left to right";
    TGridForm f;
    f.Bind();
    f.Grid->SetFlat(true);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghData3D});
    TColumnX* name = f.AddColumn("name", 70);
    f.AddColumn("base", 70);
    name->SetColor(clYellow);
    f.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX*, TGridDrawState) {
      f.Grid->Canvas()->Brush()->SetColor(clLime);
      f.Grid->Canvas()->FillRect(Rect);
    };
    if (rightToLeft) f.Grid->SetBiDiMode(bdRightToLeft);
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(name->Index()), f.Grid->HeaderRowCount() + 1);
    const QImage img = f.Grab();
    const Integer y = (cell.Top + cell.Bottom) / 2;
    const Integer last = rightToLeft ? cell.Left : cell.Right - 1, inside = rightToLeft ? last + 1 : last - 1;
    EXPECT_EQ(PixelAt(img, last, y), Rgb(clYellow)) << what << ": the trailing line";
    EXPECT_EQ(PixelAt(img, inside, y), Rgb(clLime)) << what << ": the handler's paint beside it";
  }
}
