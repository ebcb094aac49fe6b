#include "grid/VerticalText.h"
#include "platform/ui/ItalicOverhang.h"
#include <QBitmap>
#include <gtest/gtest.h>

namespace {

// A white page with the text's rectangle in its middle, so that ink outside the rectangle
// shows.
const TRect Box(20, 30, 50, 130);
constexpr Integer BottomMargin = 4, Slack = 3;

std::unique_ptr<TBitmap> Page(bool Italic) {
  auto page = std::make_unique<TBitmap>(70, 160);
  TCanvas* canvas = page->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 70, 160));
  canvas->Font()->SetName(QStringLiteral("DejaVu Sans"));
  canvas->Font()->SetHeight(-12);
  canvas->Font()->SetColor(clBlack);
  if (Italic) canvas->Font()->SetStyle(TFontStyles{fsItalic});
  return page;
}

// The smallest rectangle holding every pixel that is not white (empty when there is none).
TRect InkOf(TBitmap& Page) {
  QImage mask = Page.CreateMask(clWhite);
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // the set bits are the region's
  const QRect ink = QRegion(QBitmap::fromImage(mask)).boundingRect();
  return TRect(ink.left(), ink.top(), ink.left() + ink.width(), ink.top() + ink.height());
}

}  // namespace

TEST(VerticalText, MeasuresAndPlacesTheTurnedTextByLayout) {
  const String shortText = QStringLiteral("Lohn");
  // Letters that leave no gap between them, so that the text reaches the edge it is cut at.
  const String longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
  struct TCase {
    const char* Name;
    TTextLayout Layout;
    bool Italic;
    bool EndEllipsis;
    String Text;
  } cases[] = {
      {"top", tlTop, false, false, shortText},
      {"centre", tlCenter, false, false, shortText},
      {"bottom", tlBottom, false, false, shortText},
      {"italic at the bottom", tlBottom, true, false, shortText},
      {"longer than the box, end ellipsis", tlBottom, false, true, longText},
      {"longer than the box, no end ellipsis", tlBottom, false, false, longText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto page = Page(c.Italic);
    TCanvas* canvas = page->Canvas();
    const QImage before = page->Image();
    const Integer extent = DrawTextVertically(canvas, Box, false, true, c.EndEllipsis, c.Layout, taCenter, c.Text,
                                              BottomMargin, 2);
    EXPECT_EQ(page->Image(), before) << "measuring draws nothing";
    EXPECT_EQ(canvas->Font()->Orientation(), 0);
    EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
    EXPECT_EQ(extent, (c.Italic ? ItalicOverhang(canvas) : 0) + canvas->TextWidth(c.Text))
        << "the width and, for italic text, the slant's overhang";

    EXPECT_EQ(DrawTextVertically(canvas, Box, false, false, c.EndEllipsis, c.Layout, taCenter, c.Text, BottomMargin, 2),
              extent);
    EXPECT_EQ(canvas->Font()->Orientation(), 0);
    const TRect ink = InkOf(*page);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GT(ink.Height(), 2 * ink.Width()) << "turned";
    EXPECT_GE(ink.Left, Box.Left);
    EXPECT_LE(ink.Right, Box.Right);
    EXPECT_GE(ink.Top, Box.Top) << "cut at the box";
    EXPECT_LE(ink.Bottom, Box.Bottom);
    // The text runs upwards from its foot and, when longer than the box, on past its top.
    const Integer foot = c.Layout == tlTop      ? Box.Top + extent
                         : c.Layout == tlBottom ? Box.Bottom - BottomMargin
                                                : Box.Bottom - Box.Height() / 2 + extent / 2;
    const Integer head = std::max(foot - extent, Box.Top);
    EXPECT_LE(ink.Bottom, foot + 1);
    EXPECT_GE(ink.Bottom, foot - Slack);
    EXPECT_GE(ink.Top, head);
    EXPECT_LE(ink.Top, head + Slack);
  }
}

TEST(VerticalText, ATextLongerThanItsBoxIsDrawnWholeAndCutWithOrWithoutEndEllipsis) {
  const String text = QStringLiteral("Grundlohn und Zulagen im Monat");
  const auto drawn = [&](bool EndEllipsis) {
    auto page = Page(false);
    EXPECT_GT(DrawTextVertically(page->Canvas(), Box, false, false, EndEllipsis, tlBottom, taCenter, text,
                                 BottomMargin, 2),
              Box.Height());
    return page->Image();
  };
  EXPECT_EQ(drawn(true), drawn(false)) << "no shortening to \"...\"";
}
