// The grid unit's small shared routines: fit tests, clipped images, font and clip
// restoring, the busy cursor, field values as whole numbers and the shared text bitmap.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXRoutines.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/MemoryDataSetX.h"
#include <functional>
#include <limits>

TEST(DBGridXRoutines, TextExceedsRectAgainstWidthHeightAndWrapping) {
  TBitmap bitmap(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  const String word = QStringLiteral("Wide"), twoWords = QStringLiteral("Wide Wide");
  // Each case's rectangle is sized from the measured width and height of one word, so the fit
  // checks do not depend on the font.
  const Integer wordWidth = canvas->TextWidth(word), oneLine = canvas->TextHeight(word);
  const Integer margin = 3;
  struct Case {
    const char* what;
    String text;
    Integer room;  // the width left for the text inside the margins
    Integer lines; // the lines the height gives room for
    Integer heightAdjust;
    bool wordWrap;
    bool exceeds;
  } cases[] = {
      {"a line that just fits", word, wordWidth, 1, 0, false, false},
      {"a line a pixel too wide", word, wordWidth - 1, 1, 0, false, true},
      {"a line a pixel too high", word, wordWidth, 1, -1, false, true},
      {"two words on one line", twoWords, wordWidth, 2, 0, false, true},
      {"two words wrapped in two lines", twoWords, wordWidth, 2, 0, true, false},
      {"two words wrapped in one line's height", twoWords, wordWidth, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    // The text has the width less 2 and the margin, and the height less the margin plus 1.
    const TRect r(5, 5, 5 + c.room + 2 + margin, 5 + c.lines * oneLine + margin - 1 + c.heightAdjust);
    Integer width = 0, height = 0;
    EXPECT_EQ(TextExceedsRect(0, canvas, margin, margin, c.text, r, c.wordWrap, width, height), c.exceeds) << c.what;
    // The returned width is that of the widest line. When wrapped, each line holds one "Wide";
    // otherwise it is the whole text's width.
    EXPECT_EQ(width, c.wordWrap ? wordWidth : canvas->TextWidth(c.text)) << c.what;
  }
}

// The cell spans x 10 to 29, 20 pixels wide, and y 2 to 17. Left alignment with dx 2 puts the
// 8-pixel image at 12 to 19. Right alignment ends it at 29, so dx -2 gives 20 to 27. Centred, it
// starts at 10 + 6 = 16. Shifted past an edge it is cut at the cell: right with dx 4 stops at 29,
// and left with dx -4 starts at 10.
TEST(DBGridXRoutines, DrawImageInRectPlacesByAlignmentAndCutsAtTheRectangle) {
  TBitmap image(8, 8);
  image.Canvas()->Brush()->SetColor(clRed);
  image.Canvas()->FillRect(TRect(0, 0, 8, 8));
  TImageList list(nullptr);
  list.SetSize(8, 8);
  list.AddMasked(&image, clWhite);
  const TRect cell(10, 2, 30, 18);
  struct Case {
    TAlignment alignment;
    Integer dx;
    Integer firstRed, lastRed;
  } cases[] = {
      {taLeftJustify, 2, 12, 19},  {taRightJustify, -2, 20, 27}, {taCenter, 0, 16, 23},
      {taRightJustify, 4, 26, 29}, {taLeftJustify, -4, 10, 13},
  };
  // Each case is drawn once from the image list and once from the bitmap, with the other source
  // passed as null.
  for (const bool fromList : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (fromList ? "list" : "bitmap") << " alignment " << c.alignment << " dx "
                                      << c.dx);
      TBitmap target(40, 20);
      TCanvas* canvas = target.Canvas();
      canvas->Brush()->SetColor(clWhite);
      canvas->FillRect(TRect(0, 0, 40, 20));
      // A clip the caller set stays as it was.
      canvas->SetClipRect(TRect(0, 0, 39, 20));
      DrawImageInRect(fromList ? &list : nullptr, fromList ? nullptr : &image, canvas, c.alignment, c.dx, 0, cell);
      EXPECT_EQ(canvas->Pixel(c.firstRed - 1, 10), clWhite);
      EXPECT_EQ(canvas->Pixel(c.firstRed, 10), clRed);
      EXPECT_EQ(canvas->Pixel(c.lastRed, 10), clRed);
      EXPECT_EQ(canvas->Pixel(c.lastRed + 1, 10), clWhite);
      // The 16-pixel cell leaves 4 pixels above the 8-pixel image, so it starts at y = 2 + 4 = 6.
      EXPECT_EQ(canvas->Pixel(c.firstRed, 5), clWhite) << "centred vertically";
      EXPECT_EQ(canvas->Pixel(c.firstRed, 6), clRed) << "centred vertically";
      EXPECT_TRUE(canvas->HasClipRegion());
      EXPECT_EQ(canvas->ClipRect(), TRect(0, 0, 39, 20));
    }
}

// The snapshot comes from the same fresh font, so only the attributes a case changes differ. Each
// change must raise OnChange once: none for an unchanged snapshot, six when every attribute
// changed.
TEST(DBGridXRoutines, ApplyFontSnapshotSetsOnlyWhatDiffers) {
  struct Case {
    const char* what;
    std::function<void(FontSnapshot&)> change;
    Integer changes;
  } cases[] = {
      {"nothing", [](FontSnapshot&) {}, 0},
      {"the colour", [](FontSnapshot& S) { S.Color = clRed; }, 1},
      {"height and style", [](FontSnapshot& S) { S.Height = -20; S.Style = TFontStyles{fsBold}; }, 2},
      {"every attribute",
       [](FontSnapshot& S) {
         S.Height = -20;
         S.Pitch = fpFixed;
         S.Style = TFontStyles{fsItalic};
         S.Charset = GB2312_CHARSET;
         S.Name = QStringLiteral("Other");
         S.Color = clBlue;
       },
       6},
  };
  for (const Case& c : cases) {
    TFont font;
    FontSnapshot snapshot;
    SaveFontSnapshot(&font, snapshot);
    c.change(snapshot);
    Integer changes = 0;
    // The handler is attached only after the snapshot is taken, so only ApplyFontSnapshot's
    // changes are counted.
    font.OnChange = [&](TObject*) { ++changes; };
    ApplyFontSnapshot(snapshot, &font);
    EXPECT_EQ(changes, c.changes) << c.what;
    FontSnapshot applied;
    SaveFontSnapshot(&font, applied);
    EXPECT_EQ(applied.Height, snapshot.Height) << c.what;
    EXPECT_EQ(applied.Pitch, snapshot.Pitch) << c.what;
    EXPECT_EQ(applied.Style, snapshot.Style) << c.what;
    EXPECT_EQ(applied.Charset, snapshot.Charset) << c.what;
    EXPECT_EQ(applied.Name, snapshot.Name) << c.what;
    EXPECT_EQ(applied.Color, snapshot.Color) << c.what;
  }
}

TEST(DBGridXRoutines, ChangeGridOrientationMirrorsAcrossTheWidth) {
  for (const bool rightToLeft : {false, true}) {
    TBitmap bitmap(100, 50);
    ChangeGridOrientation(bitmap.Canvas(), rightToLeft, 100, 50);
    const TPoint p = bitmap.Canvas()->LogicalToDevice(TPoint{10, 5});
    // Mirrored across a width of 100, logical x 10 lands at device x 90. Y is never changed.
    EXPECT_EQ(p.X, rightToLeft ? 90 : 10);
    EXPECT_EQ(p.Y, 5);
  }
}

// Begins and ends are counted. Only the outermost end restores the cursor saved at the first
// begin, here crCross. An unmatched end leaves the cursor alone. The scope guard puts the default
// cursor back after the test.
TEST(DBGridXRoutines, BusyCursorNestsAndRestoresOnce) {
  TScopeGuard reset([] { Screen->SetCursor(crDefault); });
  Screen->SetCursor(crCross);
  EndBusyCursor();
  EXPECT_EQ(Screen->Cursor(), crCross) << "an end without a beginning does nothing";
  BeginBusyCursor();
  BeginBusyCursor();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EndBusyCursor();
  EXPECT_EQ(Screen->Cursor(), crHourGlass) << "the outer level still runs";
  EndBusyCursor();
  EXPECT_EQ(Screen->Cursor(), crCross);
  Screen->SetCursor(crIBeam);
  EndBusyCursor();
  EXPECT_EQ(Screen->Cursor(), crIBeam) << "restored once only";
}

TEST(DBGridXRoutines, FieldAsIntegerOrDefaultByTypeAndRange) {
  // One past the largest Integer, 2147483648, checks that each numeric kind rejects a value just
  // out of range.
  constexpr Int64 beyond = Int64(std::numeric_limits<Integer>::max()) + 1;
  struct Case {
    const char* name;
    TFieldType type;
    Variant value;
    // Whole-number kinds and float, currency and BCD values that convert into Integer range give
    // that number. Out-of-range values, null, strings (even "5") and booleans give the default,
    // -1.
    Integer expected;
  } cases[] = {
      {"small", ftSmallint, Variant(12), 12},
      {"whole", ftInteger, Variant(-7), -7},
      {"wholebeyond", ftInteger, Variant(beyond), -1},
      {"word", ftWord, Variant(40000), 40000},
      {"large", ftLargeint, Variant(Int64(-2147483648LL)), std::numeric_limits<Integer>::min()},
      {"largebeyond", ftLargeint, Variant(beyond), -1},
      {"real", ftFloat, Variant(3.0), 3},
      {"realbeyond", ftFloat, Variant(3e9), -1},
      {"money", ftCurrency, Variant(5.0), 5},
      {"moneybeyond", ftCurrency, Variant(2147483647.5), -1},
      {"decimal", ftBCD, Variant(8.0), 8},
      {"decimalnull", ftBCD, Variant::Null(), -1},
      {"text", ftString, Variant(QStringLiteral("5")), -1},
      {"flag", ftBoolean, Variant(true), -1},
  };
  // One data set carries every case as a column named after it, all in a single row.
  std::vector<TTestDataSetX::TColumn> columns;
  std::vector<Variant> row;
  for (const Case& c : cases) {
    columns.push_back({QString::fromLatin1(c.name), c.type});
    row.push_back(c.value);
  }
  TTestDataSetX data(columns, {row});
  data.Open();
  for (const Case& c : cases)
    EXPECT_EQ(FieldAsIntegerOrDefault(data.FieldByName(QString::fromLatin1(c.name)), -1), c.expected) << c.name;
}

TEST(DBGridXRoutines, TheSharedTextBitmapLivesWhileAGridDoes) {
  auto first = std::make_unique<TDBGridX>(nullptr);
  auto second = std::make_unique<TDBGridX>(nullptr);
  TBitmap* shared = SharedTextBitmap();
  ASSERT_NE(shared, nullptr);
  // Freeing one of two grids keeps the same shared bitmap. Freeing the last one releases it, so
  // the routine then returns null.
  first.reset();
  EXPECT_EQ(SharedTextBitmap(), shared);
  second.reset();
  EXPECT_EQ(SharedTextBitmap(), nullptr);
}
