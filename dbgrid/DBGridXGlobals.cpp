// The grid module's shared images are drawn here from small pixel maps instead of being
// loaded from resources: each row is one line of the image, '#' the ink colour, '+' the
// second colour, '.' background (transparent).
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXFindDlgs.h"
#include "dbgrid/DBGridXInterceptors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemColors.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <QCursor>

namespace {
// Created on first access by DBGridXGlobals. GInitialized makes repeated Initialize and Finalize
// calls no-ops.
std::unique_ptr<TDBGridXGlobals> GGlobals;
bool GInitialized = false;

// Teal is the mask colour for the images drawn on it, and Magenta the mask colour for the sort
// signs.
constexpr TColor Teal = TColor(0x808000);
constexpr TColor Magenta = TColor(0xFF00FF);

// A bitmap of the pixel map on Background, the ink in Ink and '+' in Second.
std::unique_ptr<TBitmap> Picture(const std::vector<const char*>& Rows, TColor Ink, TColor Second, TColor Background) {
  auto bitmap = std::make_unique<TBitmap>();
  // The width comes from the first row, and every row is read to that width, so no row may be
  // shorter than the first.
  const Integer width = Integer(strlen(Rows.front()));
  bitmap->SetSize(width, Integer(Rows.size()));
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(Background);
  canvas->FillRect(TRect(0, 0, width, Integer(Rows.size())));
  // Only '#' and '+' are set. Every other character keeps the background fill, which the masked
  // list then treats as transparent.
  for (size_t y = 0; y < Rows.size(); ++y)
    for (Integer x = 0; x < width; ++x) {
      const char c = Rows[y][x];
      if (c == '#') canvas->SetPixel(x, Integer(y), Ink);
      else if (c == '+') canvas->SetPixel(x, Integer(y), Second);
    }
  return bitmap;
}

// The indicator maps are 6 by 11, matching the size given to IndicatorImages below.
const std::vector<const char*> ArrowRows{"#.....", "##....", "###...", "####..", "#####.", "######",
                                         "#####.", "####..", "###...", "##....", "#....."};
const std::vector<const char*> EditRows{"#####.", "..#...", "..#...", "..#...", "..#...", "..#...",
                                        "..#...", "..#...", "..#...", "..#...", "#####."};
const std::vector<const char*> InsertRows{"......", "......", "..#...", "#.#.#.", ".###..", "#####.",
                                          ".###..", "#.#.#.", "..#...", "......", "......"};
const std::vector<const char*> DotRows{"......", "......", "......", "......", ".##...", "###...",
                                       ".##...", "......", "......", "......", "......"};
const std::vector<const char*> ArrowDotRows{"#.....", "##....", "###...", "####..", "#####.", "######",
                                            "#####.", "####..", "###...", "##....", "#....."};
// The sign maps are 10 by 9, matching the size given to SignImages.
const std::vector<const char*> SortDownRows{"..........", ".########.", ".#......+.", "..#....+..", "..#....+..",
                                            "...#..+...", "...#..+...", "....#+....", ".........."};
const std::vector<const char*> SortUpRows{"..........", "....#+....", "...#..+...", "...#..+...", "..#....+..",
                                          "..#....+..", ".#......+.", ".++++++++.", ".........."};
const std::vector<const char*> DropDownRows{"..........", "..........", "..#######.", "...#####..", "....###...",
                                            ".....#....", "..........", "..........", ".........."};

// The cursor image is always 16 by 16 and starts transparent. Rows are read up to their
// terminator, so they may differ in length but must fit. '#' is black, '+' is white, and the hot
// spot is in pixels.
QCursor CursorOf(const std::vector<const char*>& Rows, Integer HotX, Integer HotY) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (size_t y = 0; y < Rows.size(); ++y)
    for (Integer x = 0; Rows[y][x]; ++x)
      if (Rows[y][x] == '#') image.setPixel(x, Integer(y), qRgb(0, 0, 0));
      else if (Rows[y][x] == '+') image.setPixel(x, Integer(y), qRgb(255, 255, 255));
  return QCursor(QPixmap::fromImage(image), HotX, HotY);
}

const std::vector<const char*> DownCursorRows{"...+###+...", "...+###+...", "...+###+...", "...+###+...",
                                              "+++++###+++++", "+#########+", ".+#######+.", "..+#####+..",
                                              "...+###+...", "....+#+....", ".....+....."};
const std::vector<const char*> RightCursorRows{"....+.....", "....+#+...", "....+##+..", "+++++###+.",
                                               "+########+", "+++++###+.", "....+##+..", "....+#+...",
                                               "....+....."};
const std::vector<const char*> LeftCursorRows{".....+....", "...+#+....", "..+##+....", ".+###+++++",
                                              "+########+", ".+###+++++", "..+##+....", "...+#+....",
                                              ".....+...."};
}  // namespace

// Amount runs from 0, which gives Color, to 255, which gives Color2. For example, with From 100,
// To 200 and Amount 128: 100 + 100*128/255 = 100 + 50 = 150.
TColor BlendColors(TColor Color, TColor Color2, Integer Amount) {
  const QColor a = ColorToQColor(Color), b = ColorToQColor(Color2);
  auto blend = [Amount](int From, int To) { return Byte(std::clamp(From + (To - From) * Amount / 255, 0, 255)); };
  return RGB(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

// For example, with "abcdefgh" that is too wide, most is 6 and the first try keeps 3 characters.
// If that fits, the next try is 5, and so on. When even the dots alone overflow, the dots are
// still returned.
String ShortenWithEllipsis(const String& Text, TCanvas* Canvas, Integer MaxWidth) {
  // Nothing to shorten stays nothing, however narrow the room.
  if (Text.isEmpty() || Canvas->TextWidth(Text) <= MaxWidth) return Text;
  const String ellipsis = QStringLiteral("...");
  // The longest start, two characters short of the text at most, that fits before the dots,
  // found by halving; when none does, the dots alone.
  qsizetype kept = 0, most = std::max<qsizetype>(Text.length() - 2, 0);
  while (kept < most) {
    const qsizetype tried = (kept + most + 1) / 2;
    if (Canvas->TextWidth(Text.left(tried) + ellipsis) <= MaxWidth) kept = tried;
    else most = tried - 1;
  }
  return Text.left(kept) + ellipsis;
}

// ColorToRGB resolves system colours first. X is on a 0 to 255 scale. For example, with From 0, To
// 255 and X 100: trunc(255/255*100) gives 100.
TColor ApproachColor(TColor Color1, TColor Color2, double X) {
  const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
  auto approach = [X](Byte From, Byte To) {
    return Byte(std::clamp(From + Integer(std::trunc((double(To) - From) / 255 * X)), 0, 255));
  };
  return RGB(approach(GetRValue(a), GetRValue(b)), approach(GetGValue(a), GetGValue(b)),
             approach(GetBValue(a), GetBValue(b)));
}

// Created on the first call, which may come before InitializeGridUnit.
TDBGridXGlobals& DBGridXGlobals() {
  if (!GGlobals) GGlobals = std::make_unique<TDBGridXGlobals>();
  return *GGlobals;
}

void RebuildSearchIndicatorImage() {
  TDBGridXGlobals& g = DBGridXGlobals();
  // Nothing is built until InitializeGridUnit has created the indicator list.
  if (!g.IndicatorImages) return;
  // The search arrow sits on the search colour; a search colour equal to the list's mask
  // colour would vanish, so it is nudged off it.
  const TColor background = g.IncSearchColor == Teal ? TColor(0x7F7F00) : g.IncSearchColor;
  std::unique_ptr<TBitmap> arrow = Picture(ArrowRows, clBlack, clBlack, background);
  // The search image sits at index 6, after the five base images and the white arrow at index 5. A
  // rebuild deletes it and adds it back, so it stays at index 6.
  if (g.IndicatorImages->Count() >= 7) g.IndicatorImages->Delete(6);
  g.IndicatorImages->AddMasked(arrow.get(), Teal);
}

// Runs once until FinalizeGridUnit. It sets up the style, the centre, the cursors, the shortcuts,
// the find hook and the image lists that the grids use.
void InitializeGridUnit() {
  if (GInitialized) return;
  GInitialized = true;
  RegisterGridInterceptors();
  TDBGridXGlobals& g = DBGridXGlobals();
  g.Style = std::make_unique<TDBGridXStyle>();
  g.Center = std::make_unique<TDBGridXCenter>();
  g.SortNumberFont = std::make_unique<TFont>();
  g.SortNumberFont->SetName(QStringLiteral("Arial"));
  // 1 - 9 gives -8. A negative height sets the character height without the internal leading.
  g.SortNumberFont->SetHeight(1 - Integer(SortDownRows.size()));
  Screen->SetCursors(crDownCursorX, CursorOf(DownCursorRows, 5, 10));
  Screen->SetCursors(crRightCursorX, CursorOf(RightCursorRows, 9, 4));
  Screen->SetCursors(crLeftCursorX, CursorOf(LeftCursorRows, 0, 4));
  g.IncSearchShortCut = ShortCut(Word('F'), TShiftState{ssCtrl});
  g.NextMatchShortCut = ShortCut(VK_RETURN, TShiftState{ssCtrl});
  g.PriorMatchShortCut = ShortCut(VK_RETURN, TShiftState{ssCtrl, ssShift});
  g.FindDialogShortCut = ShortCut(Word('F'), TShiftState{ssCtrl});
  g.PreviousValueShortCut = ShortCut(Word(0xDE), TShiftState{ssCtrl});
  g.FilterShortCut = ShortCut(Word('T'), TShiftState{ssCtrl});
  FilterListItems();
  InstallFindDialog();

  g.IndicatorImages = std::make_unique<TImageList>(nullptr);
  g.IndicatorImages->SetSize(6, 11);
  // Indices 0 to 4, masked on white, so their white background is transparent.
  for (const std::vector<const char*>* rows : {&ArrowRows, &EditRows, &InsertRows, &DotRows, &ArrowDotRows})
    g.IndicatorImages->AddMasked(Picture(*rows, clBlack, clBlack, clWhite).get(), clWhite);
  // Index 5 is a white arrow, masked on teal.
  g.IndicatorImages->AddMasked(Picture(ArrowRows, clWhite, clWhite, Teal).get(), Teal);
  RebuildSearchIndicatorImage();

  g.SignImages = std::make_unique<TImageList>(nullptr);
  g.SignImages->SetSize(10, 9);
  // Index 0 is sort down and 1 is sort up, both in shadow colour. Index 2 is the drop-down sign,
  // and 3 and 4 are grey sort signs.
  g.SignImages->AddMasked(Picture(SortDownRows, clBtnShadow, clWhite, Magenta).get(), Magenta);
  g.SignImages->AddMasked(Picture(SortUpRows, clBtnShadow, clWhite, Magenta).get(), Magenta);
  g.SignImages->AddMasked(Picture(DropDownRows, clBlack, clBlack, clWhite).get(), clWhite);
  g.SignImages->AddMasked(Picture(SortDownRows, clGray, clSilver, Magenta).get(), Magenta);
  g.SignImages->AddMasked(Picture(SortUpRows, clGray, clSilver, Magenta).get(), Magenta);

  g.BufferedPaintOff = false;
}

void FinalizeGridUnit() {
  if (!GInitialized) return;
  GInitialized = false;
  // The style goes first: its grids fall back to their own colour rules; then the centre.
  GGlobals->Style.reset();
  GGlobals->Center.reset();
  // The images, fonts and shortcuts go with it. A later DBGridXGlobals call creates a fresh, empty
  // instance, and InitializeGridUnit may run again.
  GGlobals.reset();
}
