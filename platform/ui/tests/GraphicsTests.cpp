/*
 * Paints onto small off-screen bitmaps and reads the pixels back to check the drawing layer:
 * edges, frame controls, text, pens, canvas state, pictures, bitmaps and image lists. Each test
 * starts from a TPaper, a white 32-bit bitmap whose colours resolve through the classic table, so
 * expected colours can be compared exactly. At reads one pixel as a TColor, and InkIn asks whether
 * an area holds any pixel darker than mid grey. Several tests draw the same thing along two call
 * paths on two papers, such as one PolyPolyline call against LineTo per segment, and require the
 * two images to be identical.
 */
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/GraphicsJpeg.h"
#include "platform/ui/ImgList.h"
#include "platform/testing/TestPaths.h"
#include <QFontInfo>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A white bitmap drawn with the classic colour table.
struct TPaper {
  // Tests also reach this bitmap's QImage directly, to compare whole drawings pixel for pixel.
  TBitmap Bitmap;
  // SetSystemTable runs before the fill so clWhite, and scheme colours such as clBtnFace, resolve
  // to the fixed values named below. The 32-bit format keeps each pixel's colour exact for At. The
  // size defaults to 60 x 60.
  explicit TPaper(Integer W = 60, Integer H = 60) : Bitmap(W, H) {
    SetSystemTable(ClassicSystemTable());
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(Rect(0, 0, W, H));
  }
  TCanvas* Canvas() { return Bitmap.Canvas(); }
  // Converts the Qt pixel back to a TColor, so results compare directly with RGB values and named
  // colours.
  TColor At(Integer X, Integer Y) { return QColorToColor(Bitmap.Image().pixelColor(X, Y)); }
  // Whether any pixel of the area is darker than mid grey.
  bool InkIn(const TRect& R) {
    // The loops clamp the rectangle to the image, so an area reaching past an edge is read only
    // where it overlaps the image. An empty rectangle, or one fully outside, returns false. Right
    // and Bottom are exclusive.
    const QImage& img = Bitmap.Image();
    for (int y = std::max(0, R.Top); y < std::min(img.height(), R.Bottom); ++y)
      for (int x = std::max(0, R.Left); x < std::min(img.width(), R.Right); ++x)
        if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
  }
};

// Sets only the name, the size and a black colour; the font style, the orientation and the brush
// are left as they were.
void UseFont(TCanvas* Canvas, const char* Name, Integer Size) {
  Canvas->Font()->SetName(QString::fromUtf8(Name));
  Canvas->Font()->SetSize(Size);
  Canvas->Font()->SetColor(clBlack);
}

// The colours the classic table is expected to produce. Face must equal a clBtnFace fill, and the
// edge and frame cases expect Shadow and Light on the darker and lighter rings.
const TColor White = RGB(255, 255, 255), Black = 0, Face = RGB(0xC0, 0xC0, 0xC0), Shadow = RGB(0x80, 0x80, 0x80),
             Light = RGB(0xDF, 0xDF, 0xDF);

}  // namespace

TEST(Drawing, FilledRectanglesAndEdgesPutTheSchemeColoursOnTheirRings) {
  // Each case gives the colours expected on the outer and inner rings, at the top and at the
  // bottom of a 40 x 20 box.
  struct Case { Cardinal Edge; TColor OuterTop, InnerTop, InnerBottom, OuterBottom; };
  for (const Case& c : std::initializer_list<Case>{{EDGE_RAISED, Light, White, Shadow, Black},
                                                   {EDGE_SUNKEN, Shadow, Black, Light, White},
                                                   {EDGE_ETCHED, Shadow, White, Shadow, White},
                                                   {BDR_RAISEDINNER, White, Face, Face, Shadow}}) {
    TPaper paper;
    paper.Canvas()->Brush()->SetColor(clBtnFace);
    paper.Canvas()->FillRect(Rect(0, 0, 40, 20));
    TRect r(0, 0, 40, 20);
    // BF_ADJUST makes DrawEdge shrink r by the rings it painted; the end of the loop checks the
    // result.
    DrawEdge(paper.Canvas(), r, c.Edge, BF_RECT | BF_ADJUST);
    EXPECT_EQ(paper.At(20, 0), c.OuterTop) << c.Edge;
    EXPECT_EQ(paper.At(20, 1), c.InnerTop) << c.Edge;
    EXPECT_EQ(paper.At(20, 18), c.InnerBottom) << c.Edge;
    EXPECT_EQ(paper.At(20, 19), c.OuterBottom) << c.Edge;
    EXPECT_EQ(paper.At(0, 10), c.OuterTop) << "left side takes the top colour";
    EXPECT_EQ(paper.At(20, 10), Face);
    // Each EDGE_ value combines an outer and an inner border, so it paints two rings and should
    // leave r at (2, 2, 38, 18). BDR_RAISEDINNER has only the inner bit, so it paints one ring, at
    // row 0, and should leave (1, 1, 39, 19).
    const Integer rings = (c.Edge & BDR_OUTER) && (c.Edge & BDR_INNER) ? 2 : 1;
    EXPECT_EQ(r, TRect(rings, rings, 40 - rings, 20 - rings));
  }

  // Only the sides asked for, and the middle when asked.
  TPaper paper;
  TRect r(0, 0, 30, 30);
  // With only the bottom side and BF_MIDDLE, button face fills everything but the sunken bottom
  // rings: White outer at row 29, Light inner at row 28.
  DrawEdge(paper.Canvas(), r, EDGE_SUNKEN, BF_BOTTOM | BF_MIDDLE);
  EXPECT_EQ(paper.At(15, 0), Face);  // no top edge: the middle reaches the top
  EXPECT_EQ(paper.At(15, 29), White);
  EXPECT_EQ(paper.At(15, 28), Light);
  EXPECT_EQ(paper.At(15, 10), Face);
}

TEST(Drawing, FrameControlsDrawChecksArrowsAndButtonsByState) {
  // Each case draws one control state into a 13 x 13 box and samples a single pixel; What names
  // the expectation in the failure output.
  struct Case { Cardinal Kind, State; TPoint Sample; TColor Expected; const char* What; };
  // A 13 x 13 check box: 2-pixel sunken frame, inside 2..10, the mark's first column at x 3 covers y 5..7.
  for (const Case& c : std::initializer_list<Case>{
         {DFC_BUTTON, DFCS_BUTTONCHECK, {3, 5}, White, "unchecked box is empty"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, {3, 5}, Black, "checked box has its mark"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, {2, 2}, White, "mark leaves the inside white"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, {3, 5}, Shadow, "inactive mark is grey"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_INACTIVE, {2, 2}, Face, "inactive inside is button face"},
         {DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED, {3, 5}, Shadow, "grayed mark"},
         {DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED, {2, 2}, Face, "grayed inside"},
         {DFC_BUTTON, DFCS_BUTTONCHECK, {0, 6}, Shadow, "sunken outer edge"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT, {0, 6}, Shadow, "flat frame"},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT, {1, 6}, White, "flat frame is one pixel"},
         {DFC_BUTTON, DFCS_BUTTONPUSH, {6, 0}, White, "raised soft button"},
         {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED, {6, 0}, Shadow, "pushed button"},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {6, 6}, Black, "combo arrow in the middle"},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {3, 3}, Face, "button face around the arrow"},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {5, 5}, Black, "a drop-down arrow is widest at its top"},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {5, 7}, Face, "... and points down"},
         {DFC_SCROLL, DFCS_SCROLLUP, {5, 7}, Black, "an up arrow is widest at its foot"},
         {DFC_SCROLL, DFCS_SCROLLUP, {5, 5}, Face, "... and points up"},
         {DFC_SCROLL, DFCS_SCROLLLEFT, {7, 5}, Black, "a left arrow is widest at its right"},
         {DFC_SCROLL, DFCS_SCROLLRIGHT, {5, 5}, Black, "a right arrow is widest at its left"},
         {DFC_SCROLL, DFCS_SCROLLRIGHT, {7, 5}, Face, "... and points right"},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE, {6, 6}, Shadow, "inactive arrow"},
         {DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED, {0, 6}, Shadow, "pushed scroll button is flat"}}) {
    TPaper paper(13, 13);
    TRect r(0, 0, 13, 13);
    // Kind picks the button or scroll family, and State the variant and its flags; the control
    // covers the whole 13 x 13 rectangle.
    DrawFrameControl(paper.Canvas(), r, c.Kind, c.State);
    EXPECT_EQ(paper.At(c.Sample.X, c.Sample.Y), c.Expected) << c.What;
  }
}

TEST(Drawing, SystemCheckBoxGlyphsComeInFourColumnsAndThreeRows) {
  TPaper paper;
  TBitmap boxes;
  // The sheet is expected as a 4 x 3 grid of 13 x 13 glyphs, so Width / 4 and Height / 3 must both
  // come out at 13.
  LoadSystemCheckBoxes(&boxes);
  EXPECT_EQ(boxes.Width() / 4, 13);
  EXPECT_EQ(boxes.Height() / 3, 13);
  // Drawn at the origin, column n starts at x = 13n. The samples reuse the frame control points:
  // (3, 5) is inside the check mark and (2, 2) just inside the frame.
  paper.Canvas()->Draw(0, 0, &boxes);
  EXPECT_EQ(paper.At(3, 5), White);        // unchecked
  EXPECT_EQ(paper.At(13 + 3, 5), Black);   // checked
  EXPECT_EQ(paper.At(26 + 2, 2), Face);    // pushed
}

// A title in thickened bold reads as bold as one in the bold face, though drawn from the
// regular face.
TEST(Drawing, ThickenedBoldInksLikeTheBoldFace) {
  // Sums darkness (255 minus grey) over the page. White pixels add nothing, so the total grows
  // with stroke weight.
  const auto Ink = [](bool Bold, bool Thickened) {
    TPaper paper(260, 30);
    UseFont(paper.Canvas(), "Noto Sans CJK SC", 11);
    paper.Canvas()->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
    paper.Canvas()->Font()->SetThickenedBold(Thickened);
    paper.Canvas()->Brush()->SetStyle(bsClear);
    paper.Canvas()->TextOut(4, 4, QString::fromUtf8("墨鲤工资条制作打印软件 Payroll"));
    const QImage& img = paper.Bitmap.Image();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += 255 - qGray(img.pixel(x, y));
    return double(ink);
  };
  // The same text three ways: the regular face, the bold face, and bold asked of the regular face
  // by thickening.
  const double regular = Ink(false, false), bold = Ink(true, false), thickened = Ink(true, true);
  // Both bold kinds need over 20% more ink than regular: for example, above 12000 if regular inks
  // 10000.
  EXPECT_GT(bold, regular * 1.2);
  EXPECT_GT(thickened, regular * 1.2);
  // Thickened must fall within half the regular-to-bold gap of true bold. With regular at 10000
  // and bold at 13000, it must lie strictly between 11500 and 14500.
  EXPECT_LT(std::abs(thickened - bold), (bold - regular) / 2) << regular << " " << bold << " " << thickened;
  TFont font;
  font.SetStyle({fsBold});
  font.SetThickenedBold(true);
  // The QFont for thickened bold still selects the Regular style yet reports bold, so its weight
  // cannot come from the bold face.
  EXPECT_EQ(QFontInfo(font.ToQFont()).styleName(), QStringLiteral("Regular"));
  EXPECT_TRUE(QFontInfo(font.ToQFont()).bold());
}

TEST(Drawing, TurnedFontsRunUpwardFromTheirStartPoint) {
  TPaper paper(40, 120);
  UseFont(paper.Canvas(), "DejaVu Sans", 12);
  // Orientation is in tenths of a degree, so 900 is a quarter turn.
  paper.Canvas()->Font()->SetOrientation(900);
  paper.Canvas()->Brush()->SetStyle(bsClear);
  // The start point (5, 110) lies near the foot of the 40 x 120 page. Text running upward inks
  // above y 110, which is why 30..110 must hold ink and 111..119 must not.
  paper.Canvas()->TextRect(Rect(0, 0, 40, 120), 5, 110, QStringLiteral("MMMMMM"));
  EXPECT_TRUE(paper.InkIn(Rect(0, 30, 40, 110)));
  EXPECT_FALSE(paper.InkIn(Rect(0, 111, 40, 120)));  // nothing below the start point
  EXPECT_FALSE(paper.InkIn(Rect(30, 0, 40, 120)));   // nor far to the right: the text stands up
}

TEST(Drawing, LinesLeaveOutTheirLastPixelAndDottedPensSetEveryOther) {
  TPaper paper;
  TCanvas* c = paper.Canvas();
  c->Pen()->SetColor(clBlack);
  c->MoveTo(0, 0);
  // A line from x 0 to x 10 must cover 0..9 only.
  c->LineTo(10, 0);
  EXPECT_EQ(paper.At(9, 0), Black);
  EXPECT_EQ(paper.At(10, 0), White);
  // Dots set every other pixel from the start, so even x is black and odd x is white; x 0..7 are
  // checked.
  c->Pen()->SetStyle(psDot);
  c->MoveTo(0, 5);
  c->LineTo(10, 5);
  for (Integer x = 0; x < 8; ++x) EXPECT_EQ(paper.At(x, 5), x % 2 == 0 ? Black : White) << x;
  c->Pen()->SetStyle(psSolid);
  // XOR with white flips each pixel, so the black line at row 0 turns back to white, for example
  // at x 5.
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(0, 0);
  c->LineTo(10, 0);  // the same line again in XOR takes it away
  EXPECT_EQ(paper.At(5, 0), White);
}

// One call for all segments draws the pixels that the segments drawn one by one do.
TEST(Drawing, PolyPolylineDrawsWhatItsSegmentsDrawOneByOne) {
  // The segments include edge cases: a repeated first point that gives a zero-length segment,
  // lines that cross others (under XOR the crossings cancel), and a single point. Drawn one by
  // one, the single point draws nothing.
  const std::vector<std::vector<TPoint>> Lines = {
      {{2, 3}, {50, 3}, {50, 40}, {2, 40}}, {{5, 5}, {5, 5}, {45, 30}}, {{10, 50}, {58, 50}}, {{30, 0}, {30, 59}},
      {{0, 20}, {59, 20}}, {{12, 12}}};
  struct Pen { TPenStyle Style; Integer Width; TPenMode Mode; };
  // Seven pens test three things. Dotted and dashed styles must keep the same pattern phase, XOR
  // must cancel overlaps the same way, and psClear must leave both pages white.
  for (const Pen& pen : {Pen{psSolid, 1, pmCopy}, Pen{psDot, 1, pmCopy}, Pen{psDash, 1, pmCopy},
                         Pen{psDashDot, 1, pmXor}, Pen{psSolid, 3, pmCopy}, Pen{psSolid, 1, pmXor}, Pen{psClear, 1, pmCopy}}) {
    TPaper together, apart;
    for (TCanvas* c : {together.Canvas(), apart.Canvas()}) {
      c->Pen()->SetColor(clBlue);
      c->Pen()->SetStyle(pen.Style);
      c->Pen()->SetWidth(pen.Width);
      c->Pen()->SetMode(pen.Mode);
      // Both pens start at (7, 7), so the later PenPos check shows whether PolyPolyline moved the
      // current position.
      c->MoveTo(7, 7);
    }
    together.Canvas()->PolyPolyline(Lines);
    for (const auto& line : Lines) {
      apart.Canvas()->MoveTo(line[0].X, line[0].Y);
      // The reference drawing: MoveTo the first point, then LineTo each following one.
      for (size_t i = 1; i < line.size(); ++i) apart.Canvas()->LineTo(line[i].X, line[i].Y);
    }
    EXPECT_TRUE(together.Bitmap.Image() == apart.Bitmap.Image()) << pen.Style << " " << pen.Width << " " << pen.Mode;
    // PolyPolyline must leave the pen position where it was before the call.
    EXPECT_EQ(together.Canvas()->PenPos(), TPoint(7, 7));
  }
}

// Two thick lines that end at the same corner: flat caps leave the corner's outer square
// empty, square caps reach half the width beyond the end and cover it, round ones round it.
TEST(Drawing, SquareCapsCloseTheCornerWhereThickLinesMeet) {
  // Two 6-wide lines meet at (40, 40) as separate polylines, so the bevel join never applies at
  // the corner and only the caps decide it.
  for (TPenEndCap cap : {pecFlat, pecSquare, pecRound}) {
    TPaper paper;
    TCanvas* c = paper.Canvas();
    TPen pen;
    pen.SetColor(clBlack);
    pen.SetWidth(6);
    pen.SetEndCap(cap);
    pen.SetJoinStyle(pjsBevel);
    c->Pen()->Assign(&pen);
    ASSERT_EQ(c->Pen()->EndCap(), cap);
    ASSERT_EQ(c->Pen()->JoinStyle(), pjsBevel);
    c->PolyPolyline({{{10, 40}, {40, 40}}, {{40, 40}, {40, 10}}});
    // Half the width is 3, so a square cap at (40, 40) reaches 43 and covers pixel (42, 42). That
    // pixel's centre lies about 3.5 from the end, outside a round cap's radius of 3, and a flat
    // cap stops at 40.
    EXPECT_EQ(paper.InkIn(TRect(42, 42, 43, 43)), cap == pecSquare) << cap;
    // The vertical line at x 40 spans about 37..43, so x 42 is inked whatever the cap.
    EXPECT_TRUE(paper.InkIn(TRect(42, 20, 43, 22))) << "the line's own width";
    // At the free end (40, 10), square and round caps reach toward y 7 and cover (40, 8); a flat
    // cap stops at 10.
    EXPECT_EQ(paper.InkIn(TRect(40, 8, 41, 9)), cap != pecFlat) << "beyond the free end";
  }
}

// The canvas sets only the painter state that changed; what drawing calls and other users of
// the painter change must not leak into the next call.
TEST(Drawing, CanvasStateHoldsAfterDirectPainterUseAndRepeatedFills) {
  TPaper paper;
  TCanvas* c = paper.Canvas();
  // Handle exposes the canvas's QPainter. The red pen, green brush and XOR mode set here directly
  // must give way to the canvas's own pen and brush on the next calls. Under XOR, a black line on
  // white would leave the pixel white, failing the check at (5, 1).
  QPainter* p = c->Handle();
  p->setPen(QColor(Qt::red));
  p->setBrush(QColor(Qt::green));
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  c->Pen()->SetColor(clBlack);
  c->MoveTo(0, 1);
  c->LineTo(10, 1);
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(0, 5, 10, 10));
  // A clear brush makes Rectangle draw only its red outline, so (25, 10) stays white. The later
  // yellow FillRect is still expected to fill at (45, 10).
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clRed);
  c->Rectangle(Rect(20, 5, 30, 15));
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(40, 5, 50, 15));
  EXPECT_EQ(paper.At(5, 1), Black);
  EXPECT_EQ(paper.At(5, 7), clBlue);
  EXPECT_EQ(paper.At(20, 10), clRed);
  EXPECT_EQ(paper.At(25, 10), White);  // the rectangle's clear brush
  EXPECT_EQ(paper.At(45, 10), clYellow);

  // A cell filled before its text is not filled twice, yet a fill the clip held back is redone.
  UseFont(c, "DejaVu Sans", 9);
  c->Brush()->SetColor(clAqua);
  // The clip holds this fill to x 0..9. Once the clip is dropped, TextRect with the same aqua
  // brush must fill the whole cell again, so (25, 38) turns aqua and is not skipped as already
  // filled.
  c->IntersectClipRect(Rect(0, 20, 10, 40));
  c->FillRect(Rect(0, 20, 30, 40));
  c->SelectClipRegion(nullptr);
  c->TextRect(Rect(0, 20, 30, 40), 2, 22, QStringLiteral("x"));
  EXPECT_EQ(paper.At(25, 38), clAqua);
  TPaper filledFirst, textOnly;
  for (TPaper* paper2 : {&filledFirst, &textOnly}) {
    UseFont(paper2->Canvas(), "DejaVu Sans", 9);
    paper2->Canvas()->Brush()->SetColor(clAqua);
  }
  // One page fills the cell before its text; the other relies on TextRect's own background fill.
  // Both must end pixel-identical.
  filledFirst.Canvas()->FillRect(Rect(0, 0, 40, 20));
  for (TPaper* paper2 : {&filledFirst, &textOnly})
    paper2->Canvas()->TextRect(Rect(0, 0, 40, 20), 3, 2, QStringLiteral("12:34"));
  EXPECT_TRUE(filledFirst.Bitmap.Image() == textOnly.Bitmap.Image());
  EXPECT_TRUE(textOnly.InkIn(Rect(0, 0, 40, 20)));
}

// Text in a cell shows exactly the pixels the unclipped text has inside the cell and none
// outside, whether it fits (drawn without a clip) or not.
TEST(Drawing, TextRectShowsTheTextInsideTheCellOnly) {
  struct Case { const char* font; TRect cell; Integer x, y; const char* text; };
  // The cases cover fitting and overflowing cells, descenders cut by an 11-pixel cell, and a start
  // on the cell's left edge with a glyph hooking left of it. They also cover kerning pairs, CJK
  // text in wide and narrow cells, and a combining accent.
  for (const Case& c : std::initializer_list<Case>{
         {"DejaVu Sans", Rect(5, 5, 105, 25), 7, 7, "123:45"},  {"DejaVu Sans", Rect(5, 5, 45, 25), 7, 7, "1234567890"},
         {"DejaVu Sans", Rect(5, 5, 105, 16), 7, 7, "Qypgj"},    {"DejaVu Sans", Rect(10, 5, 105, 25), 10, 7, "jÅ"},
         {"DejaVu Sans", Rect(5, 5, 105, 25), 7, 7, "AVAWAY"},    {"Noto Sans CJK SC", Rect(5, 5, 105, 25), 7, 7, "工资合计"},
         {"Noto Sans CJK SC", Rect(5, 5, 40, 25), 7, 7, "工资合计"}, {"DejaVu Sans", Rect(5, 5, 105, 25), 7, 7, "e\u0301x"}}) {
    // Clipped draws through TextRect and free draws the same text with no cell. Inside the cell
    // the two pages must match; outside it, clipped must stay white.
    TPaper clipped(120, 40), free(120, 40);
    for (TPaper* paper : {&clipped, &free}) {
      UseFont(paper->Canvas(), c.font, 9);
      paper->Canvas()->Brush()->SetStyle(bsClear);
    }
    const String text = QString::fromUtf8(c.text);
    clipped.Canvas()->TextRect(c.cell, c.x, c.y, text);
    free.Canvas()->TextOut(c.x, c.y, text);
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 120; ++x) {
        const bool inside = x >= c.cell.Left && x < c.cell.Right && y >= c.cell.Top && y < c.cell.Bottom;
        // ASSERT stops the case at the first differing pixel, so one failure prints one line.
        ASSERT_EQ(clipped.At(x, y), inside ? free.At(x, y) : White) << c.text << " at " << x << "," << y;
      }
    // Without this check, a cell left empty on both pages would pass the loop.
    EXPECT_TRUE(clipped.InkIn(c.cell)) << c.text;
  }
}

TEST(Drawing, FocusRectangleInvertsAlternatePixelsAndUndoesItself) {
  TPaper paper;
  // The dotted frame inverts every other pixel: the corner (10, 10) goes black, its neighbour (11,
  // 10) stays white, and the inside (20, 15) is untouched.
  DrawFocusRect(paper.Canvas(), Rect(10, 10, 30, 20));
  EXPECT_EQ(paper.At(10, 10), Black);
  EXPECT_EQ(paper.At(11, 10), White);
  EXPECT_EQ(paper.At(20, 15), White);
  // Drawing the same rectangle again inverts the same pixels back.
  DrawFocusRect(paper.Canvas(), Rect(10, 10, 30, 20));
  EXPECT_EQ(paper.At(10, 10), White);
}

TEST(Drawing, GradientRunsFromTheStartToTheEndColour) {
  TPaper paper;
  // Over 11 pixels the red channel climbs from 0 at x 0 to 255 at x 10. Halfway, at x 5, 255 * 5 /
  // 10 = 127.5 is expected as 127.
  GradientFillRect(paper.Canvas(), Rect(0, 0, 11, 5), clBlack, clWhite, gdHorizontal);
  EXPECT_EQ(paper.At(0, 2), Black);
  EXPECT_EQ(paper.At(10, 2), White);
  EXPECT_EQ(GetRValue(paper.At(5, 2)), 127);
}

TEST(Drawing, CanvasClipAndOriginSurviveSaveAndRestore) {
  TPaper paper;
  TCanvas* c = paper.Canvas();
  // SaveState returns a token; RestoreState takes it back to undo the origin and clip set in
  // between.
  const Integer saved = c->SaveState();
  c->SetWindowOrg({-10, -10});  // logical (0,0) lands at device (10,10)
  // The clip is in logical units: 0..5 is device 10..15 under the origin just set. The fill of
  // logical 0..20 therefore shows red only from device 10 to 14, so (12, 12) is red and (16, 16)
  // white.
  c->IntersectClipRect(Rect(0, 0, 5, 5));
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 20, 20));
  c->RestoreState(saved);
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(40, 40, 50, 50));
  EXPECT_EQ(paper.At(12, 12), clRed);
  EXPECT_EQ(paper.At(16, 16), White);  // clipped away
  EXPECT_EQ(paper.At(45, 45), clBlue);  // clip and origin gone after the restore
  EXPECT_EQ(paper.At(2, 2), White);

  // Mirrored output for right-to-left layouts.
  c->SetMirrored(true, 60);
  c->Brush()->SetColor(clLime);
  c->FillRect(Rect(0, 0, 5, 5));
  c->SetMirrored(false, 0);
  EXPECT_EQ(paper.At(57, 2), clLime);
  EXPECT_EQ(paper.At(2, 2), White);
}

TEST(DrawText, CalcRectGivesTheHeightThatDrawingThenFills) {
  TPaper paper(200, 300);
  UseFont(paper.Canvas(), "DejaVu Sans", 10);
  const String text = QStringLiteral("one two three four five six seven eight nine ten");
  // A zero-height rectangle 80 wide. DT_CALCRECT with DT_WORDBREAK wraps at 80 and writes the
  // needed bottom back into calc without drawing.
  TRect calc(10, 10, 90, 10);
  const Integer height = DrawText(paper.Canvas(), text, calc, DT_CALCRECT | DT_WORDBREAK);
  const Integer line = paper.Canvas()->TextHeight(QStringLiteral("Wg"));
  // The wrap must need more than two lines. Its height must be a whole number of line heights and
  // equal to what calc received.
  ASSERT_GT(height, 2 * line);
  EXPECT_EQ(height % line, 0);
  EXPECT_EQ(calc.Height(), height);
  EXPECT_LE(calc.Width(), 80);
  EXPECT_FALSE(paper.InkIn(Rect(0, 0, 200, 300)));  // measuring draws nothing

  paper.Canvas()->Brush()->SetStyle(bsClear);
  TRect draw(10, 10, 90, 300);
  // Drawing at the same width must return the measured height, so a layout measured first matches
  // what is drawn.
  EXPECT_EQ(DrawText(paper.Canvas(), text, draw, DT_WORDBREAK), height);
  // The last line sits in the band from 10 + height - line to 10 + height.
  EXPECT_TRUE(paper.InkIn(Rect(10, 10 + height - line, 90, 10 + height)));  // the last line is there
  EXPECT_FALSE(paper.InkIn(Rect(0, 10 + height, 200, 300)));               // and nothing below it
  EXPECT_FALSE(paper.InkIn(Rect(90, 0, 200, 300)));

  // Chinese text breaks between characters.
  UseFont(paper.Canvas(), "Noto Sans CJK SC", 10);
  // With no spaces, the text can only break between characters; 60 pixels forces at least two
  // lines.
  TRect cjk(0, 0, 60, 0);
  DrawText(paper.Canvas(), QStringLiteral("应发工资合计实发工资合计"), cjk, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(cjk.Height(), 2 * paper.Canvas()->TextHeight(QStringLiteral("工")));
  EXPECT_LE(cjk.Width(), 60);
}

TEST(DrawText, EndEllipsisShortensAndPrefixesAreTakenOut) {
  TPaper paper(200, 40);
  UseFont(paper.Canvas(), "DejaVu Sans", 10);
  const String text = QStringLiteral("A rather long column title");
  // EllipsizeText trims the text so it fits 60 pixels with the trailing dots included. Text that
  // already fits comes back unchanged.
  const String shortened = EllipsizeText(paper.Canvas(), text, 60);
  EXPECT_TRUE(shortened.endsWith(QStringLiteral("...")));
  EXPECT_LE(paper.Canvas()->TextWidth(shortened), 60);
  EXPECT_EQ(EllipsizeText(paper.Canvas(), QStringLiteral("ok"), 60), QStringLiteral("ok"));

  paper.Canvas()->Brush()->SetStyle(bsClear);
  TRect r(0, 0, 60, 20);
  // DT_NOCLIP lets overflow show. No ink past x 61 therefore means the ellipsis did the
  // shortening, while the same text drawn below without the flag runs past 61.
  DrawText(paper.Canvas(), text, r, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
  EXPECT_TRUE(paper.InkIn(Rect(0, 0, 60, 20)));
  EXPECT_FALSE(paper.InkIn(Rect(61, 0, 200, 20)));
  TRect overflow(0, 20, 60, 40);
  DrawText(paper.Canvas(), text, overflow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_TRUE(paper.InkIn(Rect(61, 20, 200, 40)));

  TRect prefixed(0, 0, 0, 0), plain(0, 0, 0, 0);
  DrawText(paper.Canvas(), QStringLiteral("&Save && exit"), prefixed, DT_CALCRECT | DT_SINGLELINE);
  DrawText(paper.Canvas(), QStringLiteral("&Save && exit"), plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // With prefixes on, a single & is removed and && becomes &, so the width equals that of the text
  // shown. DT_NOPREFIX measures every character as written.
  EXPECT_EQ(prefixed.Width(), paper.Canvas()->TextWidth(QStringLiteral("Save & exit")));
  EXPECT_EQ(plain.Width(), paper.Canvas()->TextWidth(QStringLiteral("&Save && exit")));
}

TEST(DrawText, AlignsInsideTheRectangle) {
  struct Case { Cardinal Format; TRect InkExpected, Empty; };
  // Each case gives a strip the four Ms must ink and an area they must leave empty in the 200 x 40
  // rectangle; centred text is expected around x 85..115 and y 10..30.
  for (const Case& c : std::initializer_list<Case>{
         {DT_SINGLELINE | DT_LEFT, Rect(0, 0, 30, 40), Rect(170, 0, 200, 40)},
         {DT_SINGLELINE | DT_RIGHT, Rect(170, 0, 200, 40), Rect(0, 0, 30, 40)},
         {DT_SINGLELINE | DT_CENTER | DT_VCENTER, Rect(85, 10, 115, 30), Rect(0, 0, 60, 40)},
         {DT_SINGLELINE | DT_BOTTOM, Rect(0, 25, 30, 40), Rect(0, 0, 200, 20)}}) {
    TPaper paper(200, 40);
    UseFont(paper.Canvas(), "DejaVu Sans", 10);
    paper.Canvas()->Brush()->SetStyle(bsClear);
    TRect r(0, 0, 200, 40);
    DrawText(paper.Canvas(), QStringLiteral("MMMM"), r, c.Format);
    EXPECT_TRUE(paper.InkIn(c.InkExpected)) << c.Format;
    EXPECT_FALSE(paper.InkIn(c.Empty)) << c.Format;
  }
}

TEST(Pictures, JpegPngAndBitmapsLoadByContentAndByExtension) {
  moli::testing::ScratchDir dir;
  QImage source(16, 16, QImage::Format_RGB32);
  source.fill(QColor(200, 30, 30));

  TJPEGImage jpeg;
  jpeg.SetImage(source);
  TMemoryStream stream;
  // A stream carries no file extension, so TPicture must recognise the JPEG from its bytes;
  // rewinding to 0 lets it read them from the start.
  jpeg.SaveToStream(&stream);
  stream.SetPosition(0);
  TPicture picture;
  picture.LoadFromStream(&stream);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 16);
  const QColor decoded = static_cast<TJPEGImage*>(picture.Graphic())->Image().pixelColor(8, 8);
  // JPEG is lossy, hence a tolerance of 8 per channel.
  EXPECT_NEAR(decoded.red(), 200, 8);
  EXPECT_NEAR(decoded.green(), 30, 8);

  TPngImage png;
  png.SetImage(source);
  png.SaveToFile(dir.File(QStringLiteral("a.png")));
  picture.LoadFromFile(dir.File(QStringLiteral("a.png")));
  EXPECT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr);

  TBitmap bmp;
  bmp.SetImage(source);
  bmp.SaveToFile(dir.File(QStringLiteral("a.bmp")));
  picture.LoadFromFile(dir.File(QStringLiteral("a.bmp")));
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  // A bitmap round trip must keep the exact colour.
  EXPECT_EQ(QColorToColor(picture.Bitmap()->Image().pixelColor(3, 3)), RGB(200, 30, 30));

  // Damaged or unknown data is reported, not drawn.
  TMemoryStream garbage;
  // Nine bytes that do not form a valid picture. Loading them, like loading a file with an unknown
  // extension, must throw EInvalidGraphic.
  garbage.WriteBuffer(QByteArray("\xFF\xD8garbage", 9));
  garbage.SetPosition(0);
  EXPECT_THROW(picture.LoadFromStream(&garbage), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(dir.File(QStringLiteral("a.xyz"))), EInvalidGraphic);
}

TEST(Bitmaps, ScanLinesTransparencyAndTransparentDrawing) {
  TBitmap bmp(4, 2);
  bmp.SetPixelFormat(pf24bit);
  bmp.Canvas()->Brush()->SetColor(RGB(1, 2, 3));
  bmp.Canvas()->FillRect(Rect(0, 0, 4, 2));
  // A 24-bit row stores each pixel as blue, green, red, so RGB(1, 2, 3) reads 3, 2, 1.
  const uchar* row = bmp.ScanLine(0);
  EXPECT_EQ(row[0], 3);  // blue first
  EXPECT_EQ(row[2], 1);
  // Rows run from 0 to Height - 1, so row 2 of a 2-row bitmap is out of range.
  EXPECT_THROW(bmp.ScanLine(2), EInvalidGraphicOperation);

  bmp.Canvas()->Pixel(0, 0);
  // In a 2-row bitmap the bottom-left pixel is (0, 1).
  bmp.Canvas()->SetPixel(0, 1, clFuchsia);  // bottom-left decides the transparent colour
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
  bmp.SetTransparent(true);
  TPaper paper(10, 10);
  // Drawn at (2, 2), the fuchsia pixel lands at (2, 3) and lets the white paper show, while bitmap
  // pixel (1, 1) keeps its colour at (3, 3).
  paper.Canvas()->Draw(2, 2, &bmp);
  EXPECT_EQ(paper.At(2, 3), White);
  EXPECT_EQ(paper.At(3, 3), RGB(1, 2, 3));
}

TEST(ImageLists, MaskedImagesDrawNormallyBlendedAndDisabled) {
  TImageList list(nullptr);
  list.SetSize(4, 4);
  // At a 4 x 4 image size, the 8 x 4 strip splits into two images. Image 0 is blue in columns
  // 0..1, image 1 is blue in its top two rows, and the rest is fuchsia.
  TBitmap strip(8, 4);  // two images
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(Rect(0, 0, 8, 4));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(0, 0, 2, 4));
  strip.Canvas()->FillRect(Rect(4, 0, 8, 2));
  // AddMasked returns the index of the first image it added and treats fuchsia as transparent.
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);

  TPaper paper(20, 20);
  list.Draw(paper.Canvas(), 0, 0, 0);
  EXPECT_EQ(paper.At(1, 1), clBlue);
  EXPECT_EQ(paper.At(3, 1), White);  // masked away

  // Drawn disabled at (10, 0): the image's blue pixel (0, 0) must show as Shadow, and (12, 1) must
  // stay white.
  list.Draw(paper.Canvas(), 10, 0, 0, false);
  EXPECT_EQ(paper.At(10, 0), Shadow);  // the shadow shape on top
  EXPECT_EQ(paper.At(12, 1), White);   // the highlight one pixel down-right

  list.SetBlendColor(clWhite);
  // Selected with a white blend colour, each channel of blue moves halfway to white: 0 becomes 127
  // and 255 stays, giving RGB(127, 127, 255).
  list.Draw(paper.Canvas(), 0, 10, 0, dsSelected, itImage, true);
  EXPECT_EQ(paper.At(1, 11), RGB(127, 127, 255));
  // Index 5 lies beyond the two images.
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
}

// A control that watches a list through a change link and lets go of it when told the list
// goes, as grids and columns do with their image lists.
class TImageListWatcher : public TComponent {
public:
  // Registers Link for change reports and asks for a free notification, which arrives in
  // Notification with opRemove when the list is destroyed.
  explicit TImageListWatcher(TCustomImageList* List) : TComponent(nullptr), FList(List) {
    List->RegisterChanges(&Link);
    List->FreeNotification(this);
  }
  // Public so the test can read Sender after the list is gone.
  TChangeLink Link;
  bool LinkedWhenTold = false;
protected:
  // Acts only on the removal of its own list. It records whether the link still named the list at
  // that moment, then unregisters the link and drops FList, so nothing refers to the deleted list
  // afterwards.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FList) return;
    LinkedWhenTold = Link.Sender() == FList;
    FList->UnRegisterChanges(&Link);
    FList = nullptr;
  }
private:
  TCustomImageList* FList;
};

TEST(ImageLists, WatchersHearOfTheListGoingWhileItStillKnowsThem) {
  auto* list = new TImageList(nullptr);
  TImageListWatcher watcher(list);
  // Deleting the list must tell the watcher while the link is still attached; after the watcher
  // unregisters, the link reports no sender.
  delete list;
  EXPECT_TRUE(watcher.LinkedWhenTold);
  EXPECT_EQ(watcher.Link.Sender(), nullptr);
}

namespace {

// How dark a text is for its size: the ink of its pixels over the square of its em height.
double InkPerEm(const char* Text, Integer PixelHeight) {
  // The page is 8 em by 2 em, and the text starts half an em in and a quarter em down.
  TPaper Paper(PixelHeight * 8, PixelHeight * 2);
  Paper.Canvas()->Font()->SetName(QStringLiteral("宋体"));
  // A negative height requests a character height in pixels, so PixelHeight is the em.
  Paper.Canvas()->Font()->SetHeight(-PixelHeight);
  Paper.Canvas()->Font()->SetColor(clBlack);
  Paper.Canvas()->Brush()->SetStyle(bsClear);
  Paper.Canvas()->TextOut(PixelHeight / 2, PixelHeight / 4, QString::fromUtf8(Text));
  const QImage& Image = Paper.Bitmap.Image();
  double Ink = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) Ink += (255 - qGray(Image.pixel(x, y))) / 255.0;
  // Dividing ink, counted in whole-pixel units, by the em squared makes sizes comparable. For
  // example, 30 units at 12 px gives 30 / 144, about 0.21, to set against the same word at 48 px.
  return Ink / (double(PixelHeight) * PixelHeight);
}

// Stems darkened at small sizes (a fifth to a third more ink) would be bolder than the words
// beside them in other faces.
TEST(Drawing, ChineseWordsAtScreenSizesAreNoBolderThanTheSameWordsDrawnLarge) {
  for (const char* Word : {"会计", "合计", "实发工资"})
    for (const Integer Small : {12, 13}) {
      const double Large = InkPerEm(Word, 48);
      // At 12 or 13 px, a word may ink at most 10% more per em than at 48 px.
      EXPECT_LT(InkPerEm(Word, Small), Large * 1.1) << Word << " at " << Small << " px";
    }
}

}  // namespace
