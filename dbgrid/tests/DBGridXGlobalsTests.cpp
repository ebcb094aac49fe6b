// What all grids share: images, shortcuts and the output hooks gridout fills.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXOutputHooks.h"
#include "dbgrid/DBGridXToolTipsWindow.h"

TEST(DBGridXGlobals, SharedImagesShortcutsAndSearchArrow) {
  InitializeGridUnit();
  // The second call must not add a second set: the counts below hold after both calls.
  InitializeGridUnit();
  TDBGridXGlobals& g = DBGridXGlobals();
  ASSERT_TRUE(g.IndicatorImages);
  EXPECT_EQ(g.IndicatorImages->Count(), 7);
  EXPECT_EQ(g.IndicatorImages->Width(), 6);
  EXPECT_EQ(g.IndicatorImages->Height(), 11);
  EXPECT_EQ(g.SignImages->Count(), 5);
  EXPECT_EQ(g.SignImages->Width(), 10);
  EXPECT_EQ(g.SortNumberFont->Height(), -8);
  EXPECT_EQ(g.IncSearchShortCut, ShortCut(Word('F'), TShiftState{ssCtrl}));
  // Ctrl+F serves both the incremental search and the find dialog.
  EXPECT_EQ(g.FindDialogShortCut, g.IncSearchShortCut);
  // A search colour equal to the list's mask colour is nudged off it instead of vanishing.
  const TColor saved = g.IncSearchColor;
  g.IncSearchColor = TColor(0x808000);
  RebuildSearchIndicatorImage();
  // The rebuild replaces the search image in place, so the list still holds 7 images.
  EXPECT_EQ(g.IndicatorImages->Count(), 7);
  // A white sheet of the images' own 6 by 11 size, so any pixel the image leaves unpainted stays
  // white.
  TBitmap bitmap;
  bitmap.SetSize(6, 11);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, 6, 11));
  g.IndicatorImages->Draw(bitmap.Canvas(), 0, 0, IndicatorImageOfKind[4]);
  // 0x808000 comes out as 0x7F7F00: each 0x80 channel drops by one and the zero channel stays
  // zero.
  EXPECT_EQ(bitmap.Canvas()->Pixel(5, 0), TColor(0x7F7F00));
  EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), clBlack);
  // The globals are shared by every test, so the colour and its image are put back.
  g.IncSearchColor = saved;
  RebuildSearchIndicatorImage();
}

TEST(DBGridXGlobals, TheUnitsEndFreesTheStyleAndTheCentreAndTheirGridsLetGoOfThem) {
  InitializeGridUnit();
  dbgridtest::TGridForm f;
  ASSERT_NE(DBGridXGlobals().Center, nullptr);
  EXPECT_EQ(f.Grid->Center(), DBGridXGlobals().Center.get());
  EXPECT_EQ(f.Grid->Style(), DBGridXGlobals().Style.get());
  // Style and Center are freed while the form's grid still lives; the grid must drop its pointers
  // to both.
  FinalizeGridUnit();
  EXPECT_EQ(f.Grid->Center(), nullptr);
  EXPECT_EQ(f.Grid->Style(), nullptr);
  InitializeGridUnit();
  dbgridtest::TGridForm g;
  EXPECT_EQ(g.Grid->Center(), &GlobalGridCenter()) << "a new start makes a new centre";
}

TEST(DBGridXOutputHooks, UnsetHooksDoNothing) {
  // Every action starts unset, and running an unset hook answers false even with a null grid.
  for (TGridOutputActionX action : {goaCopyX, goaCutX, goaPasteX, goaDeleteSelectionX}) {
    EXPECT_FALSE(GridOutputHookSet(action));
    EXPECT_FALSE(RunGridOutputHook(action, nullptr, false));
  }
  Integer calls = 0;
  // A whole-grid call adds 10 and any other call adds 1, so a total of 10 shows exactly one call
  // with WholeGrid true.
  SetGridOutputHook(goaPasteX, [&](TCustomDBGridX*, bool WholeGrid) { calls += WholeGrid ? 10 : 1; });
  EXPECT_TRUE(GridOutputHookSet(goaPasteX));
  EXPECT_TRUE(RunGridOutputHook(goaPasteX, nullptr, true));
  EXPECT_EQ(calls, 10);
  // Setting nullptr clears the hook again.
  SetGridOutputHook(goaPasteX, nullptr);
  EXPECT_FALSE(GridOutputHookSet(goaPasteX));
}

TEST(DBGridXGlobals, ShortenWithEllipsisKeepsTheLongestStartThatFitsBeforeTheDots) {
  TBitmap paper;
  paper.SetSize(10, 10);
  TCanvas* canvas = paper.Canvas();
  canvas->Font()->SetName(QStringLiteral("DejaVu Sans Mono"));
  // In a monospaced font every character has this width, so a room in characters times ch is a
  // width in pixels.
  const Integer ch = canvas->TextWidth(QStringLiteral("0"));
  struct Case {
    const char* text;
    Integer room;  // in characters
    const char* shown;
  };
  // "abcdefgh" in 7 keeps four letters before three dots; once the room is 3 or less, only the
  // dots show, even where they overflow it; empty text stays empty at any room.
  for (const Case& c : std::initializer_list<Case>{{"abcdef", 6, "abcdef"},
                                                   {"abcdefgh", 7, "abcd..."},
                                                   {"abcdefgh", 6, "abc..."},
                                                   {"abcdefghijklmnopqrstuvwxyz", 17, "abcdefghijklmn..."},
                                                   {"abcdef", 4, "a..."},
                                                   {"abcdef", 3, "..."},
                                                   {"abcdef", 1, "..."},
                                                   {"ab", 1, "..."},
                                                   {"", 0, ""},
                                                   {"", -1, ""}})
    EXPECT_EQ(ShortenWithEllipsis(QString::fromUtf8(c.text), canvas, c.room * ch), QString::fromUtf8(c.shown))
        << c.text << " in " << c.room;
}

TEST(DBGridXGlobals, TheGridsToolTipsDrawInTheCellsFontInTheWindowTextColour) {
  dbgridx::TToolTipsWindow tip(nullptr);
  TFont cellFont;
  cellFont.SetSize(20);
  cellFont.SetColor(clRed);
  // The cell font is passed in; the tip takes its size of 20 but keeps clWindowText instead of the
  // red.
  tip.CalcHintRect(1000, QStringLiteral("Zhang"), &cellFont);
  EXPECT_EQ(tip.Font()->Size(), 20);
  EXPECT_EQ(tip.Font()->Color(), clWindowText);
}
