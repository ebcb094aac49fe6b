// Title cells as painted: where a caption stands in its frame, and the frames and lines of
// multi-level titles, in either reading order.
#include "DBGridXPaintTestSupport.h"

using dbgridtest::BoundsOfInk;
using dbgridtest::PixelAt;
using dbgridtest::Rgb;
using dbgridtest::SendLeftButton;
using dbgridtest::TGridForm;

namespace {
const char* OrderName(TBiDiMode Mode) { return Mode == bdLeftToRight ? "ltr" : "rtl"; }

// Writes its captions in CaptionColor, set in the state a title is painted by.
class TCaptionColouringGrid : public TDBGridX {
public:
  using TDBGridX::TDBGridX;
  TColor CaptionColor = clNone;
  void PaintTitleContent(TColumnX* Column, const TRect& Cell, TDBGirdDrawTitleStateX& Title, TGridDrawState State,
                         bool PointerOnUpperBand) override {
    if (CaptionColor != clNone) Title.FontColor = CaptionColor;
    TDBGridX::PaintTitleContent(Column, Cell, Title, State, PointerOnUpperBand);
  }
};

// The caption's ink in the title of a single 80-pixel column, relative to the cell.
TRect CaptionInk(TBiDiMode Mode, TAlignment Alignment, bool Raised) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 80);
  name->Title()->SetCaption("Name");
  name->Title()->SetAlignment(Alignment);
  f.Grid->SetBiDiMode(Mode);
  if (!Raised) f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghFixed3D});
  const QImage img = f.Grab();
  const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), 0);
  // Inside the frame's ring, which only a raised title has.
  TRect ink = BoundsOfInk(img, TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1), Rgb(clBtnFace));
  OffsetRect(ink, -cell.Left, -cell.Top);
  return ink;
}
}  // namespace

TEST(DBGridXTitlePaint, ARaisedTitleWritesItsCaptionInsideItsFrame) {
  // A raised title's text margin is one pixel inside its one-pixel frame, so its caption
  // stands where a plain title's does with its two-pixel margin; only a right-justified
  // text keeps its fixed distance from the right edge, which the frame moves in by one.
  struct Case {
    TBiDiMode mode;
    TAlignment alignment;
    Integer shift;  // of the raised caption against the plain one, on the screen
  };
  for (const Case& c : std::initializer_list<Case>{{bdLeftToRight, taLeftJustify, 0},
                                                   {bdLeftToRight, taCenter, 0},
                                                   {bdLeftToRight, taRightJustify, -1},
                                                   {bdRightToLeft, taLeftJustify, -1},
                                                   {bdRightToLeft, taCenter, 0},
                                                   {bdRightToLeft, taRightJustify, 0}}) {
    TRect plain = CaptionInk(c.mode, c.alignment, false);
    ASSERT_FALSE(plain.IsEmpty());
    OffsetRect(plain, c.shift, 0);
    const TRect raised = CaptionInk(c.mode, c.alignment, true);
    EXPECT_EQ(raised.Left, plain.Left) << OrderName(c.mode) << " alignment " << c.alignment;
    EXPECT_EQ(raised.Top, plain.Top) << OrderName(c.mode) << " alignment " << c.alignment;
  }
}

TEST(DBGridXTitlePaint, AWrappedTitleTakesItsColumnsReadingOrderAsAOneLineTitleDoes) {
  // In a right-to-left grid a left-justified caption shows at the cell's right end only when
  // its column reads right to left, on one line or on several.
  for (TBiDiMode columnMode : {bdLeftToRight, bdRightToLeft}) {
    const auto inkCentre = [&](Integer TitleLines) {
      TGridForm f;
      f.Bind();
      TColumnX* name = f.AddColumn("name", 120);
      name->Title()->SetCaption("Name");
      f.Grid->SetBiDiMode(bdRightToLeft);
      name->SetBiDiMode(columnMode);
      f.Grid->SetTitleLines(TitleLines);
      const QImage img = f.Grab();
      const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), 0);
      const TRect ink =
          BoundsOfInk(img, TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1), Rgb(clBtnFace));
      return (ink.Left + ink.Right) / 2 - (cell.Left + cell.Right) / 2;
    };
    const Integer oneLine = inkCentre(0), wrapped = inkCentre(2);
    EXPECT_EQ(oneLine > 0, columnMode == bdRightToLeft) << "mode " << columnMode;
    EXPECT_EQ(wrapped > 0, oneLine > 0) << "mode " << columnMode;
  }
}

TEST(DBGridXTitlePaint, AMultiLevelLeafKeepsToItsColumnAndItsLinesTakeTheGridsLineColour) {
  // Two columns under one band. The leaf's raised frame closes inside its column, its shadow
  // edge beside the column line as the band's is above it; the column and band lines take the
  // colour of the grid's lines in the titles (grey in a flat grid).
  for (bool flat : {false, true})
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
      const std::string what = std::string(OrderName(mode)) + (flat ? " flat" : " raised");
      TGridForm f;
      f.Bind();
      for (const char* field : {"base", "bonus"}) f.AddColumn(field, 80);
      f.Grid->Columns()->Items(0)->Title()->SetCaption("Pay|Base");
      f.Grid->Columns()->Items(1)->Title()->SetCaption("Pay|Bonus");
      f.Grid->SetUseMultiTitle(true);
      f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
      f.Grid->SetBiDiMode(mode);
      f.Grid->SetFlat(flat);
      const QImage img = f.Grab();
      const bool rtl = mode == bdRightToLeft;
      const TRect bonus = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), 0);
      const Integer leafMiddle = bonus.Bottom - f.Grid->LeafOf(f.Grid->Columns()->Items(1))->BandHeight / 2;
      const Integer bandBottom = bonus.Bottom - f.Grid->LeafOf(f.Grid->Columns()->Items(1))->BandHeight;
      const Integer bandMiddle = (bonus.Top + bandBottom) / 2;
      // The cell's last pixel at its trailing side, and the column line past it.
      const Integer edge = rtl ? bonus.Left : bonus.Right - 1;
      const Integer line = rtl ? bonus.Left - 1 : bonus.Right;
      const TColor lineColour = Rgb(flat ? clGray : clBlack);
      EXPECT_EQ(PixelAt(img, line, leafMiddle), lineColour) << what << ": the leaf's column line";
      EXPECT_EQ(PixelAt(img, line, bandMiddle), lineColour) << what << ": the band's column line";
      EXPECT_EQ(PixelAt(img, (bonus.Left + bonus.Right) / 2, bandBottom), lineColour) << what << ": the band's row line";
      if (!flat) {
        EXPECT_EQ(PixelAt(img, edge, leafMiddle), Rgb(clBtnShadow)) << what << ": the leaf's shadow edge";
        EXPECT_EQ(PixelAt(img, edge, bandMiddle), Rgb(clBtnShadow)) << what << ": the band's shadow edge";
      }
    }
}

TEST(DBGridXTitlePaint, APressedTitleKeepsItsFilterButtonOffTheColumnLine) {
  // A title of two lines pushed in moves its content two pixels: the in-title filter button's
  // face is cut at the cell's edge rather than drawn over the column line beside it.
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    TGridForm f;
    f.Bind();
    TColumnX* name = f.AddColumn("name", 90);
    name->Title()->SetTitleButton(true);
    f.AddColumn("base", 90);
    f.Grid->SetTitleLines(2);
    f.Grid->STFilter()->SetVisible(true);
    f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
    f.Grid->SetBiDiMode(mode);
    const bool rtl = mode == bdRightToLeft;
    const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), 0);
    const Integer line = rtl ? title.Left - 1 : title.Right;
    const auto linePixels = [&](const QImage& Image) {
      std::vector<TColor> pixels;
      for (Integer y = title.Top; y < title.Bottom; ++y) pixels.push_back(PixelAt(Image, line, y));
      return pixels;
    };
    const std::vector<TColor> up = linePixels(f.Grab());
    // On the caption, away from the button.
    const TPoint press{rtl ? title.Right - 10 : title.Left + 10, (title.Top + title.Bottom) / 2};
    SendLeftButton(f.Grid, press, true);
    ASSERT_TRUE(f.Grid->TitlePressedShown()) << OrderName(mode);
    EXPECT_EQ(linePixels(f.Grab()), up) << OrderName(mode);
    SendLeftButton(f.Grid, press, false);
  }
}

TEST(DBGridXTitlePaint, TheCaptionIsWrittenInTheFontItsTitleStateCarries) {
  // The caption turns red when a painter sets the state's font colour, and when an
  // OnGetBtnParams handler colours the font it is given, which the state takes on.
  for (const bool byHandler : {false, true}) {
    TGridForm f(400, 200, false);
    auto* grid = new TCaptionColouringGrid(f.Form);
    grid->SetParent(f.Form);
    grid->SetBounds(10, 10, 300, 150);
    grid->SetDataSource(&f.Source);
    TColumnX* name = grid->Columns()->Add();
    name->SetFieldName(QStringLiteral("name"));
    name->SetWidth(90);
    name->Title()->SetCaption(QStringLiteral("HHHH"));
    if (byHandler) {
      grid->OnGetBtnParams = [](TObject*, TColumnX*, TFont* AFont, TColor&, TSortMarkerX&, bool) {
        AFont->SetColor(clRed);
      };
    } else {
      grid->CaptionColor = clRed;
    }
    f.Form->Show();
    const QImage img = dbgridtest::GrabClient(grid);
    const TRect title = grid->CellRect(grid->ColumnToGridCol(0), 0);
    Integer red = 0;
    for (Integer y = title.Top + 1; y < title.Bottom - 1; ++y)
      for (Integer x = title.Left + 1; x < title.Right - 1; ++x) {
        const QColor p = img.pixelColor(x, y);
        red += p.red() > 200 && p.green() < 80 && p.blue() < 80 ? 1 : 0;
      }
    EXPECT_GT(red, 10) << (byHandler ? "OnGetBtnParams" : "the painter");
  }
}
