// The shared colour policy: lightened selections by focus, hot-tracked rows and title bands,
// the flat grid's frame and the colours of the fixed and footer lines.
#include "DBGridXPaintTestSupport.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>

using dbgridtest::BackgroundOf;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::TCountingGrid;
using dbgridtest::TGridForm;
using dbgridtest::TWithoutGridStyle;

// Each case pairs a computed colour with its expected value. Per the labels, unfocused lightening
// moves each channel 60 % of the way towards 225, so white gives 255 - 0.6 * 30 = 237 and black
// gives 0 + 0.6 * 225 = 135. Focused lightening of white reaches 266 and is clipped to 255.
// ApproachColor's amount is out of 255, so 127.5 moves black 127.5 of 255 towards white and
// truncates to 127.
TEST(DBGridXStyle, LightensAndApproachesColoursChannelByChannel) {
  struct Case {
    TColor result, expected;
    const char* what;
  };
  for (const Case& c : std::initializer_list<Case>{
           {TDBGridXStyle::LightenColor(clWhite, clWhite, false), RGB(237, 237, 237), "60 % towards 225"},
           {TDBGridXStyle::LightenColor(clWhite, clWhite, true), RGB(255, 255, 255), "266 kept at 255"},
           {TDBGridXStyle::LightenColor(clBlack, clBlack, false), RGB(135, 135, 135), "from below"},
           {TDBGridXStyle::LightenColor(clWhite, clHighlight, true), RGB(202, 202, 234), "the selection tint"},
           {ApproachColor(clBlack, clWhite, 127.5), RGB(127, 127, 127), "truncated"},
           {ApproachColor(clRed, clBlue, 0), Rgb(clRed), "none of the way"},
           {ApproachColor(clRed, clBlue, 255), Rgb(clBlue), "all of the way"},
       })
    EXPECT_EQ(c.result, c.expected) << c.what;
}

// After First, record 1 is current at row top, unmarked record 2 is at top + 1, and marked record
// 3 is at top + 2. Record 1 is marked as well, so the current colour must win over the selection
// colour.
TEST(DBGridXStyle, SelectedRecordsAreLightenedByTheFocusAndPlainWithoutTheStyle) {
  TGridForm f;
  f.Bind();
  EXPECT_EQ(f.Grid->Style(), GlobalGridStyle());
  EXPECT_TRUE(GlobalGridStyle()->IsGridRegistered(f.Grid));
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  // The edit only exists to take focus away from the grid for the unfocused cases.
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  for (Integer recNo : {1, 3}) {
    f.Query.SetRecNo(recNo);
    f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  }
  f.Query.First();
  const Integer top = f.Grid->HeaderRowCount();
  const TRect current = f.Grid->CellRect(1, top), selected = f.Grid->CellRect(1, top + 2);
  const TRect plain = f.Grid->CellRect(1, top + 1), indicator = f.Grid->CellRect(0, top + 2);
  struct Case {
    bool focused;
    Integer screenColours;
    TColor current, selected;
    const char* what;
  };
  // A focused grid shows the current cell in solid highlight and selected records in the focused
  // tint. Unfocused, both are lightened button shadow. A 256-colour screen falls back to plain
  // button face. The plain row and the indicator cell stay the same in every case.
  for (const Case& c : std::initializer_list<Case>{
           {true, -1, Rgb(clHighlight), TDBGridXStyle::LightenColor(clWindow, clHighlight, true), "focused"},
           {false, -1, TDBGridXStyle::LightenColor(clWindow, clBtnShadow, false),
            TDBGridXStyle::LightenColor(clWindow, clBtnShadow, false), "unfocused"},
           {false, 256, Rgb(clBtnFace), Rgb(clBtnFace), "unfocused on a palette screen"},
       }) {
    SetScreenColorCount(c.screenColours);
    if (c.focused) f.Grid->SetFocus();
    else other->SetFocus();
    // Focus changes are delivered through the event loop, so they are processed before the grab.
    QApplication::processEvents();
    const QImage img = f.Grab();
    EXPECT_EQ(BackgroundOf(img, current), c.current) << c.what;
    EXPECT_EQ(BackgroundOf(img, selected), c.selected) << c.what;
    EXPECT_EQ(BackgroundOf(img, plain), Rgb(clWindow)) << c.what;
    EXPECT_EQ(BackgroundOf(img, indicator), RGB(64, 64, 64)) << c.what;
  }
  // The screen colour count is global, so it is put back to -1, the value the offscreen 32-bit
  // screen reads as.
  SetScreenColorCount(-1);

  // The global style is shared by every grid and test, so the flag is set back to true straight
  // after the check.
  GlobalGridStyle()->LightenSelection = false;
  f.Grid->SetFocus();
  EXPECT_EQ(BackgroundOf(f.Grab(), selected), Rgb(clHighlight)) << "solid system colours without lightening";
  GlobalGridStyle()->LightenSelection = true;

  // For the rest of the test the grid has no style. It then shows a selection in solid highlight
  // when focused and in button face when not, with no lightening either way.
  const TWithoutGridStyle ownRules(f.Grid);
  EXPECT_EQ(f.Grid->Style(), nullptr);
  EXPECT_EQ(BackgroundOf(f.Grab(), selected), Rgb(clHighlight)) << "the grid's own rules";
  other->SetFocus();
  EXPECT_EQ(BackgroundOf(f.Grab(), selected), Rgb(clBtnFace)) << "the grid's own rules";
}

// Destroying a grid's own style must not leave the grid dangling. The grid falls back to the
// global style and is registered there again.
TEST(DBGridXStyle, AGridLeftByItsStyleTakesTheDefaultOne) {
  TGridForm f;
  auto own = std::make_unique<TDBGridXStyle>();
  f.Grid->SetStyle(own.get());
  EXPECT_TRUE(own->IsGridRegistered(f.Grid));
  EXPECT_FALSE(GlobalGridStyle()->IsGridRegistered(f.Grid));
  own.reset();
  EXPECT_EQ(f.Grid->Style(), GlobalGridStyle());
  EXPECT_TRUE(GlobalGridStyle()->IsGridRegistered(f.Grid));
}

namespace {
// The form hides its own grid and shows a counting grid that records which rows get painted, so
// repaint traffic from pointer moves can be checked.
struct THotForm : TGridForm {
  THotForm() : TGridForm(400, 200, false) {
    Grid->SetVisible(false);
    Counting->SetParent(Form);
    Counting->SetBounds(10, 10, 380, 150);
    Counting->SetDataSource(&Source);
    Form->Show();
    QApplication::processEvents();
  }
  // Dy picks a height inside the cell measured from its top, and a negative Dy means the middle of
  // the cell. The painted-row record is cleared first, so afterwards it holds only the repaints
  // caused by this one move.
  void MoveTo(Integer ACol, Integer ARow, Integer Dy = -1) {
    const TRect cell = Counting->CellRect(ACol, ARow);
    const TPoint p(cell.Left + cell.Width() / 2, Dy < 0 ? cell.Top + cell.Height() / 2 : cell.Top + Dy);
    Counting->PaintedRows.clear();
    Counting->Perform(WM_MOUSEMOVE, 0, PointToLParam(p));
    QApplication::processEvents();
  }
  TCountingGrid* Counting = new TCountingGrid(Form);
};
}  // namespace

// Moving from one row to the next must repaint just the row left and the row entered, and the row
// below must not be repainted.
TEST(DBGridXStyle, AHotRowLightsUpAndIsRepaintedAsThePointerMoves) {
  THotForm f;
  TCountingGrid* grid = f.Counting;
  grid->SetOptionsX(grid->OptionsX() + TDBGridXOptions{dghHotTrack, dghRowHighlight});
  const Integer top = grid->HeaderRowCount();
  f.MoveTo(2, top + 1);
  EXPECT_GT(grid->PaintedRows[top + 1], 0);
  f.MoveTo(2, top + 2);
  EXPECT_GT(grid->PaintedRows[top + 1], 0) << "the row left";
  EXPECT_GT(grid->PaintedRows[top + 2], 0) << "the row entered";
  EXPECT_EQ(grid->PaintedRows.count(top + 3), 0u);
  // CellRect is in client coordinates, so the window grab is cropped to the client rectangle
  // before cells are sampled.
  const QImage img = grid->Handle()->grab().toImage().copy(grid->ClientRectInWindow().Left,
                                                           grid->ClientRectInWindow().Top, grid->ClientWidth(),
                                                           grid->ClientHeight());
  const TColor lit = TDBGridXStyle::LightenColor(clWindow, clHighlight, true);
  EXPECT_EQ(BackgroundOf(img, grid->CellRect(2, top + 2)), lit) << "the hot cell";
  // The rest of the hot row is the hot colour taken 170.67 of 255, about two thirds, of the way
  // back to the window colour.
  EXPECT_EQ(BackgroundOf(img, grid->CellRect(3, top + 2)), ApproachColor(lit, clWindow, 170.67)) << "its row";
  EXPECT_EQ(BackgroundOf(img, grid->CellRect(3, top + 1)), Rgb(clWindow)) << "the row it left";
}

// The captions "Pay|Base" and "Pay|Bonus" give columns 2 and 3 a shared upper band over their own
// lower titles.
TEST(DBGridXStyle, AMultiLevelTitleKnowsWhetherThePointerIsOnItsBand) {
  THotForm f;
  TCountingGrid* grid = f.Counting;
  grid->SetOptionsX(grid->OptionsX() + TDBGridXOptions{dghHotTrack});
  grid->SetUseMultiTitle(true);
  grid->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("Pay|Base"));
  grid->Columns()->Items(3)->Title()->SetCaption(QStringLiteral("Pay|Bonus"));
  QApplication::processEvents();
  // The first move, 2 pixels down, sets up a starting state. The move to 3 pixels must then count
  // as being on the band.
  f.MoveTo(3, 0, 2);
  f.MoveTo(3, 0, 3);
  EXPECT_TRUE(grid->HotTitleBand());
  // Moving 3 pixels above the bottom of the title leaves the band, so the title row is repainted.
  // A further move to 2 pixels above the bottom stays off the band, changes nothing and causes no
  // repaint.
  f.MoveTo(3, 0, grid->CellRect(3, 0).Height() - 3);
  EXPECT_FALSE(grid->HotTitleBand());
  EXPECT_GT(grid->PaintedRows[0], 0) << "the title repainted";
  f.MoveTo(3, 0, grid->CellRect(3, 0).Height() - 2);
  EXPECT_EQ(grid->PaintedRows.count(0), 0u) << "no change, no repaint";
}

// The normal sunken edge takes 2 pixels. A flat grid uses a 1-pixel frame in its place, with
// shadow on the top and left and highlight on the bottom and right. With no border at all there is
// no frame either.
TEST(DBGridXStyle, AFlatGridDrawsAOnePixelFrameInsteadOfTheClientEdge) {
  TGridForm f;
  f.Bind();
  EXPECT_EQ(f.Grid->ClientRectInWindow().Left, 2) << "the sunken client edge";
  f.Grid->SetFlat(true);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->ClientRectInWindow().Left, 1);
  EXPECT_EQ(f.Grid->ClientRectInWindow().Top, 1);
  const QImage window = f.Grid->Handle()->grab().toImage();
  const Integer w = window.width(), h = window.height();
  EXPECT_EQ(PixelAt(window, w / 2, 0), Rgb(clBtnShadow)) << "top";
  EXPECT_EQ(PixelAt(window, 0, h / 2), Rgb(clBtnShadow)) << "left";
  EXPECT_EQ(PixelAt(window, w / 2, h - 1), Rgb(clBtnHighlight)) << "bottom";
  EXPECT_EQ(PixelAt(window, w - 1, h / 2), Rgb(clBtnHighlight)) << "right";
  f.Grid->SetBorderStyle(bsNone);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->ClientRectInWindow().Left, 0) << "no border, no frame";
}

TEST(DBGridXStyle, FixedLinesAreBlackUnlessFlatAndFootersFollowTheirLook) {
  TGridForm f;
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  QApplication::processEvents();
  // The pixel on a cell's right edge at mid-height is the vertical grid line drawn after that
  // cell.
  const auto lineRight = [&f](Integer ACol, Integer ARow) {
    const TRect cell = f.Grid->CellRect(ACol, ARow);
    return PixelAt(f.Grab(), cell.Right, cell.Top + cell.Height() / 2);
  };
  // The footer row is addressed at the row index equal to RowCount().
  const Integer footer = f.Grid->RowCount();
  struct Case {
    bool flat;
    TColor footerColor;
    TColor title, footer;
    const char* what;
  };
  // The title line is black, or gray when the grid is flat. A footer in the window colour draws
  // the silver data line, while a coloured footer draws the black fixed line. Lines between data
  // rows stay silver in every case.
  for (const Case& c : std::initializer_list<Case>{
           {false, clWindow, Rgb(clBlack), Rgb(clSilver), "plain footers draw data lines"},
           {false, clYellow, Rgb(clBlack), Rgb(clBlack), "coloured footers draw fixed lines"},
           {true, clWindow, Rgb(clGray), Rgb(clSilver), "flat"},
       }) {
    f.Grid->SetFlat(c.flat);
    f.Grid->SetFooterColor(c.footerColor);
    QApplication::processEvents();
    EXPECT_EQ(lineRight(1, 0), c.title) << c.what;
    EXPECT_EQ(lineRight(1, footer), c.footer) << c.what;
    EXPECT_EQ(lineRight(1, f.Grid->HeaderRowCount()), Rgb(clSilver)) << c.what;
  }
}

TEST(DBGridXStyle, CellParametersPlaceTheCellAndCanDrawItAsFixedOrLeaveItToTheEvent) {
  TGridForm f;
  f.Bind();
  const Integer top = f.Grid->HeaderRowCount();
  std::vector<TGridCoord> drawn;
  std::vector<std::pair<TGridCoord, TRect>> placed;
  // Each drawn cell is recorded as its column's index and the record being painted.
  f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnX* Column, TGridDrawState) {
    drawn.push_back({Column->Index(), f.Query.RecNo()});
  };
  TColumnX* name = f.Grid->Columns()->Items(1);
  name->OnGetCellParams = [&](TObject*, bool EditMode, TColCellParamsX* Params) {
    if (EditMode) return;
    placed.push_back({{Params->Col, Params->Row}, Params->CellRect});
    if (f.Query.RecNo() == 2) Params->DrawAsFixed = true;
  };
  name->OnAdvDrawDataCell = [&](TObject*, TGridCoord, TGridCoord, TColumnX*, const TRect&, TColCellParamsX&,
                                bool& Processed) { Processed = f.Query.RecNo() == 3; };
  const QImage img = f.Grab();
  ASSERT_FALSE(placed.empty());
  for (const auto& [cell, rect] : placed) EXPECT_EQ(rect, f.Grid->CellRect(cell.X, cell.Y));
  // Column item 1 reports grid column 2, one column to the right of the indicator.
  EXPECT_EQ(placed.front().first.X, 2);
  const TRect fixedCell = f.Grid->CellRect(2, top + 1);
  // Record 2 is drawn in the fixed colour with no black text pixels.
  EXPECT_EQ(BackgroundOf(img, fixedCell), Rgb(f.Grid->FixedColor())) << "drawn as fixed";
  EXPECT_FALSE(dbgridtest::AnyPixel(img, fixedCell, Rgb(clBlack))) << "without its text";
  // A cell drawn as fixed still reaches OnDrawColumnCell. Record 3, which OnAdvDrawDataCell marks
  // as processed, does not.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), TGridCoord{1, 2}), 1) << "a fixed-drawn cell still fires";
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), TGridCoord{1, 3}), 0) << "a handled cell does not";
  EXPECT_GE(std::count(drawn.begin(), drawn.end(), TGridCoord{1, 1}), 1);
}

// Selected index 1 makes column item 1, grid column 2, the current cell of record 1, and the
// focused grid draws it in highlight.
TEST(DBGridXStyle, ABackgroundAnEventSetsStaysInTheCurrentCellAndInACellDrawnAsFixed) {
  TGridForm f;
  f.Bind();
  f.Grid->SetSelectedIndex(1);
  f.Grid->SetFocus();
  const Integer top = f.Grid->HeaderRowCount();
  const TRect current = f.Grid->CellRect(2, top), asFixed = f.Grid->CellRect(2, top + 1);
  bool backgroundSet = false;
  TColumnX* name = f.Grid->Columns()->Items(1);
  name->OnGetCellParams = [&](TObject*, bool EditMode, TColCellParamsX* Params) {
    if (EditMode) return;
    Params->Background = clLime;
    Params->BackgroundSet = backgroundSet;
    Params->DrawAsFixed = f.Query.RecNo() == 2;
  };
  struct Case {
    bool backgroundSet;
    TColor current, asFixed;
  };
  // Without BackgroundSet the lime background is ignored, so the current cell stays highlighted
  // and record 2 takes the fixed colour. With it, lime overrides both.
  for (const Case& c : std::initializer_list<Case>{{false, Rgb(clHighlight), Rgb(f.Grid->FixedColor())},
                                                  {true, Rgb(clLime), Rgb(clLime)}}) {
    backgroundSet = c.backgroundSet;
    f.Grid->Invalidate();
    const QImage img = f.Grab();
    EXPECT_EQ(BackgroundOf(img, current), c.current) << "BackgroundSet " << c.backgroundSet;
    EXPECT_EQ(BackgroundOf(img, asFixed), c.asFixed) << "BackgroundSet " << c.backgroundSet;
  }
}

// A change of the desktop's colours reaches every style through its hidden window, as Qt
// reports it: the colour count is read again, and a failure to read it is reported while the
// other styles go on.
TEST(DBGridXStyle, ADesktopColourChangeReadsTheColourCountAgainAndReportsAFailure) {
  // Reading the colour depth always fails for this style, so the failure path of a desktop colour
  // change can be observed.
  struct TUnreadableScreenStyle : TDBGridXStyle {
    void ReadColorDepth() override { throw Exception(QStringLiteral("屏幕颜色数读不出")); }
  };
  const QPalette original = QGuiApplication::palette();
  QStringList errors;
  // The exception handler, palette and screen colour count are all global. The guard puts them
  // back when the test leaves.
  const TExceptionEvent previous = Application->OnException;
  Application->OnException = [&errors](TObject*, const Exception& E) { errors << E.Message(); };
  const TScopeGuard restore([&] {
    QApplication::setPalette(original);
    Application->OnException = previous;
    SetScreenColorCount(-1);
  });
  TDBGridXStyle style;
  TUnreadableScreenStyle unreadable;
  // Starting from 256 makes a fresh reading visible, because the offscreen screen reads as -1.
  SetScreenColorCount(256);  // as left by a palette screen
  QPalette changed = original;
  // The window colour is set to one that surely differs from the original, so setting the palette
  // is a real change.
  changed.setColor(QPalette::Window, original.color(QPalette::Window) == Qt::red ? Qt::blue : Qt::red);
  QApplication::setPalette(changed);
  EXPECT_EQ(ScreenColorCount(), -1) << "the offscreen screen has 32 bits";
  // The one failing style reports its message through the application's handler, and the other
  // style's reading still takes effect.
  EXPECT_EQ(errors, QStringList{"屏幕颜色数读不出"});
}
