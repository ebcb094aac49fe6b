/*
 * Checks how the grid printer draws single cells and their lines: column widths at several printer
 * resolutions, colour fills, hidden duplicates, footer values, oversized figures, title bands,
 * check boxes, images, title heights, pictures and table corners. Each test builds a
 * TGridPrintForm with some number of pay records, sets its columns and records the run. It then
 * either renders a recorded page to an image to measure lines and pixels, or reads the PDF text
 * and word boxes back. The helpers here count coloured or dark pixels in such images and build
 * single-colour PNG pictures for a picture data set.
 */
#include "gridout/tests/GridPrintFixture.h"
#include "platform/testing/MemoryDataSetX.h"
#include "platform/ui/ImgList.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace gridprinttest;

namespace {

// A recorder for a printer of another resolution: the same paper in other device units.
class TResolutionRecorder : public TPrinterPreview {
public:
  // Reports FDpi as its resolution while drawing into the same recorder. Every size the base class
  // gives in its own units is rescaled through Scaled, so the paper keeps its size in inches.
  explicit TResolutionRecorder(Integer Dpi) : FDpi(Dpi) {}
  Integer GetPixelsPerInchX() override { return FDpi; }
  Integer GetPixelsPerInchY() override { return FDpi; }
  Integer GetPageWidth() override { return Scaled(TPrinterPreview::GetPageWidth()); }
  Integer GetPageHeight() override { return Scaled(TPrinterPreview::GetPageHeight()); }
  // The full page is the printable width plus the physical offset on both sides, with the offset
  // rescaled too, so the margins keep their distance in inches.
  Integer GetFullPageWidth() override { return GetPageWidth() + 2 * Scaled(PhysicalOffsetX()); }
  Integer GetFullPageHeight() override { return GetPageHeight() + 2 * Scaled(PhysicalOffsetY()); }
private:
  // Converts from the base recorder's units to FDpi units with MulDiv, which rounds. With a base
  // of 600 per inch and FDpi 48, 1000 units become 80.
  Integer Scaled(Integer Value) { return MulDiv(Value, FDpi, TPrinterPreview::GetPixelsPerInchX()); }
  Integer FDpi;
};

// Positions of the vertical grid lines found across the image, in image pixels.
std::vector<int> VerticalLines(const QImage& Image) { return GridLines(Image, true); }

// Pixels of the page that are pure red.
Integer RedPixels(const TPageRecording* Page) {
  // A quarter scale keeps the scan small. Only exactly pure red counts, so blended edge pixels and
  // text are left out.
  const QImage image = PageImage(Page, 0.25);
  Integer red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  return red;
}

// A picture of one colour, as PNG bytes.
QByteArray PngOf(Integer Width, Integer Height, QRgb Color) {
  // An RGB32 image filled with one colour and written as PNG into an in-memory buffer, ready to be
  // stored as picture data.
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The pixels of Image between the rows Top and Bottom whose colour is near Color: how many
// and where.
struct TColourSpot {
  Integer Count = 0;
  QRect Box;
};
// Scans the rows from Top up to, but not including, Bottom across the full width. A pixel counts
// when each of its three channels lies within 59 of Color's, so shades produced by scaling still
// count. Box grows as the union of the one-pixel rectangles of the counted pixels, ending as their
// bounding box.
TColourSpot SpotOf(const QImage& Image, int Top, int Bottom, QRgb Color) {
  TColourSpot spot;
  const auto near = [](int A, int B) { return std::abs(A - B) < 60; };
  for (int y = Top; y < Bottom; ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y);
      if (!near(qRed(p), qRed(Color)) || !near(qGreen(p), qGreen(Color)) || !near(qBlue(p), qBlue(Color))) continue;
      ++spot.Count;
      spot.Box |= QRect(x, y, 1, 1);
    }
  return spot;
}

}  // namespace

TEST(GridPrintingCells, ColumnsKeepTheirScreenSizeOnPaperAtAnyPrinterResolution) {
  // A column 96 screen pixels wide and its grid line are 97/96 inch on paper, also on a
  // printer coarser than the screen. Pages are drawn at 96 dots per inch to compare.
  for (Integer dpi : {600, 300, 48}) {
    TGridPrintForm f(10);
    f.SetColumns({{"name", "姓名", 96}, {"dept", "部门", 96}});
    TResolutionRecorder recorder(dpi);
    f.Print.PrintTo(&recorder);
    ASSERT_EQ(recorder.PageFileCount(), 1) << dpi;
    ASSERT_EQ(recorder.PageFile(1)->PixelsPerInchX(), dpi);
    // Scaling by 96 / dpi brings every page to 96 pixels per inch: by 0.16 at 600 dpi and by 2 at
    // 48 dpi. One screen pixel then equals one image pixel, so a column plus its line measures 97.
    const std::vector<int> lines = VerticalLines(PageImage(recorder.PageFile(1), 96.0 / dpi));
    // Three lines: the table's left edge, the line between the two columns, and the right edge.
    ASSERT_EQ(lines.size(), 3u) << dpi;
    EXPECT_NEAR(lines[1] - lines[0], 97, 2) << dpi;
    EXPECT_NEAR(lines[2] - lines[1], 97, 2) << dpi;
  }
}

TEST(GridPrintingCells, ColumnColoursFillCellsOnlyWhenPrintingInColour) {
  for (bool colored : {false, true}) {
    TGridPrintForm f(5);
    f.SetColumns({{"name", "姓名", 80}, {"base", "基本工资", 80}});
    f.Grid->Columns()->Items(1)->SetColor(clRed);
    // The red column colour reaches the paper only with pghColored. Without it, not one pure red
    // pixel may appear.
    if (colored) f.Print.SetOptions({pghColored});
    f.Record();
    ASSERT_EQ(f.RecordedPages(), 1);
    // At a quarter of 600 dpi a screen pixel is 1.5625 image pixels, so an 81 x 23 cell is about
    // 126 x 36. Requiring only 100 x 20 per cell leaves room for grid lines and text.
    const Integer red = RedPixels(f.Recorder()->PageFile(1));
    // Five cells 81 x about 23 screen pixels, drawn at a quarter of 600 dpi.
    if (colored) EXPECT_GT(red, 5 * 100 * 20) << red;
    else EXPECT_EQ(red, 0);
  }
}

// Sixty records fill two pages. With every department the same, a hidden-duplicate column prints
// the value once per page, at its first row, and otherwise once per row.
TEST(GridPrintingCells, HiddenDuplicatesShowAgainAtTheTopOfEveryPage) {
  for (bool hide : {true, false}) {
    TGridPrintForm f(60);
    // The update goes to the table; closing and reopening the query makes it read the new values.
    f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET dept = '同部门'"));
    f.Query.Close();
    f.Query.Open();
    f.SetColumns({{"name", "姓名", 80}, {"dept", "部门", 80}});
    f.Grid->Columns()->Items(1)->SetHideDuplicates(hide);
    f.Record();
    const QStringList pages = f.PdfPages();
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
      // rows counts the records on this page, which is how often the value prints when nothing is
      // hidden.
      const qsizetype rows = Words(page, QStringLiteral("员工\\d+")).size();
      EXPECT_EQ(Words(page, QStringLiteral("同部门")).size(), hide ? 1 : rows) << hide;
    }
  }
}

// Duplicates are the column's own texts for its values: equal values whose cell event
// shows them differently are hidden, different values that the event shows alike are not.
TEST(GridPrintingCells, HiddenDuplicatesCompareTheValuesTextsNotWhatTheCellEventShows) {
  // With equal values, the event makes every text different by appending a counter, yet only one
  // prints. With the fixture's different values, it makes every text the same, and all six print.
  for (bool sameValues : {true, false}) {
    TGridPrintForm f(6);
    if (sameValues) {
      f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET dept = '同部门'"));
      f.Query.Close();
      f.Query.Open();
    }
    f.SetColumns({{"name", "姓名", 80}, {"dept", "部门", 120}});
    TColumnX* dept = f.Grid->Columns()->Items(1);
    dept->SetHideDuplicates(true);
    Integer shown = 0;
    dept->OnGetCellParams = [&](TObject*, bool, TColCellParamsX* Params) {
      Params->Text = sameValues ? Params->Text + QString::number(++shown) : QStringLiteral("同部门");
    };
    f.Record();
    const QStringList pages = f.PdfPages();
    ASSERT_EQ(pages.size(), 1);
    // The pattern matches the value with or without the appended number.
    EXPECT_EQ(Words(pages[0], QStringLiteral("同部门\\d*")).size(), sameValues ? 1 : 6) << sameValues;
  }
}

TEST(GridPrintingCells, FootersPrintTheirOwnSumsAndCountsOrTheGridsText) {
  TGridPrintForm f(200);
  f.SetColumns({{"name", "姓名", 80}, {"base", "基本工资", 90}, {"bonus", "奖金", 70}, {"id", "编号", 70}});
  f.Grid->SetFooterRowCount(1);
  struct Footer { Integer column; TFooterValueType type; const char* format; };
  // A display format of "0条" adds a suffix to the count. An empty format leaves the value's
  // default text.
  for (const Footer& c : std::initializer_list<Footer>{{0, fvtCount, "0条"},
                                                       {1, fvtSum, "0.00"},
                                                       {2, fvtAvg, ""},
                                                       {3, fvtSum, ""}}) {
    f.Grid->Columns()->Items(c.column)->Footer()->SetValueType(c.type);
    f.Grid->Columns()->Items(c.column)->Footer()->SetDisplayFormat(QString::fromUtf8(c.format));
  }
  // Only these three bookmarked rows print, and the footer counts and sums them: base 100 x (3 +
  // 50 + 120) = 17300, id 3 + 50 + 120 = 173.
  for (Integer id : {3, 50, 120}) {
    ASSERT_TRUE(f.Query.Locate(QStringLiteral("id"), Variant(id), {}));
    f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  }
  // The average is read from the grid before the run. The printed average must match it, not the
  // average of the three printed rows.
  const String average = f.Grid->FooterValueText(0, 2);
  f.Record();
  const QStringList pages = f.PdfPages();
  ASSERT_EQ(pages.size(), 1);
  // The footer's text is everything after the last printed name, starting from the next line.
  const QString footer = pages[0].section(QStringLiteral("员工120"), 1).section(QLatin1Char('\n'), 1);
  EXPECT_EQ(Words(footer, QStringLiteral("\\S+")),
            QStringList({QStringLiteral("3条"), QStringLiteral("17300.00"), average, QStringLiteral("173")}))
      << "the count and sums of the printed rows; the average is the grid's own";
}

TEST(GridPrintingCells, AFigureTooWideForItsPrintedCellPrintsWholeInsideIt) {
  TGridPrintForm f(3);
  // A 16-digit account and amounts whose sum is wider still, in columns far narrower than them.
  f.Connection.ExecuteSql("UPDATE pay SET base = 12345678.9 * id, note = '62220212345678' || id || id");
  f.Query.Close();
  f.Query.Open();
  f.SetColumns({{"name", "姓名", 80}, {"base", "基本工资", 40}, {"note", "账号", 30}, {"bonus", "奖金", 70}});
  f.Grid->SetFooterRowCount(1);
  f.Grid->Columns()->Items(1)->Footer()->SetValueType(fvtSum);
  f.Grid->Columns()->Items(1)->Footer()->SetDisplayFormat(QStringLiteral("0.00"));
  f.Record();
  const QStringList pages = f.PdfPages();
  ASSERT_EQ(pages.size(), 1);
  // No cell falls back to a run of # signs for a value that does not fit.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("###"))) << pages[0].toStdString();
  // The sum read back is the sum of the amounts, computed here.
  double sum = 0;
  for (Integer id = 1; id <= 3; ++id) sum += 12345678.9 * id;
  const QList<TGridPrintForm::TWordBox> words = f.PdfWords()[0];
  // Each figure must begin right of the name title's left edge and end left of the bonus title. It
  // is printed whole without reaching into the bonus column.
  const double billRight = WordBox(words, QStringLiteral("姓名")).Left;
  const TGridPrintForm::TWordBox bonus = WordBox(words, QStringLiteral("奖金"));
  for (const QString& figure : {QStringLiteral("12345678.9"), QStringLiteral("24691357.8"), QStringLiteral("37037036.7"),
                                QString::number(sum, 'f', 2), QStringLiteral("6222021234567811"),
                                QStringLiteral("6222021234567833")}) {
    const TGridPrintForm::TWordBox box = WordBox(words, figure);
    EXPECT_GT(box.Left, billRight) << figure.toStdString();
    EXPECT_LT(box.Right, bonus.Left) << figure.toStdString() << " stays left of the next columns";
  }
  EXPECT_EQ(Words(pages[0], QStringLiteral("员工\\d")).size(), 3) << "texts keep printing as they are";
}

// Three 300-pixel columns under one band are split across two pages. The band and the page title
// are centred over the whole width, which puts their centres on the first page, so the second page
// shows neither text.
TEST(GridPrintingCells, ABandSplitByPageGroupsIsCentredOverItsWholeWidth) {
  TGridPrintForm f(10);
  f.SetColumns({{"name", "收入|基本", 300}, {"base", "收入|奖金", 300}, {"bonus", "收入|津贴", 300}});
  f.Grid->SetUseMultiTitle(true);
  f.Print.Title()->SetText(QStringLiteral("月度工资"));
  f.Record();
  const QStringList pages = f.PdfPages();
  ASSERT_EQ(pages.size(), 2);
  // The band's and the title's centre lie on the first page: the second shows their cut-off right part.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("收入")) && pages[0].contains(QStringLiteral("月度工资")));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("收入")) || pages[1].contains(QStringLiteral("月度工资")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("基本")) && pages[0].contains(QStringLiteral("奖金")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("津贴")));
  // The second page still carries all ten rows, through the numbers of its one column.
  EXPECT_EQ(Words(pages[1], QStringLiteral("\\d+")).size(), 10) << "the same rows with the third column";
}

namespace {

// Counts for a rectangle: Dark for grey levels below 100, Grey for levels 100 to 229. Lighter
// pixels count in neither.
struct TInk {
  Integer Dark = 0, Grey = 0;
  friend bool operator==(const TInk&, const TInk&) = default;
};

// Both edges of R are included in the scan.
TInk InkIn(const QImage& Image, const QRect& R) {
  TInk ink;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x) {
      const int g = qGray(Image.pixel(x, y));
      ink.Dark += g < 100 ? 1 : 0;
      ink.Grey += g >= 100 && g < 230 ? 1 : 0;
    }
  return ink;
}

}  // namespace

TEST(GridPrintingCells, CheckBoxColumnsPrintTheThreeStatesCentred) {
  TGridPrintForm f(3);
  // bonus is 1, 0 and NULL for ids 1, 2 and 3: the checked, unchecked and grayed states.
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET bonus = CASE id WHEN 1 THEN 1 WHEN 2 THEN 0 ELSE NULL END"));
  f.Query.Close();
  f.Query.Open();
  f.SetColumns({{"name", "姓名", 80}, {"bonus", "奖金", 80}});
  f.Grid->Columns()->Items(1)->SetCheckboxes(true);
  f.Record();
  const QImage page = PageImage(f.Recorder()->PageFile(1), 0.25);
  const std::vector<int> columns = VerticalLines(page);
  const std::vector<int> rows = GridLines(page, false);
  ASSERT_EQ(columns.size(), 3u);
  ASSERT_EQ(rows.size(), 5u) << "the title's top, and the bottoms of the title and three rows";
  std::vector<TInk> cells;
  for (size_t r = 2; r < 5; ++r)
    cells.push_back(InkIn(page, QRect(QPoint(columns[1] + 3, rows[r - 1] + 3), QPoint(columns[2] - 3, rows[r] - 3))));
  const TInk& checked = cells[0];
  const TInk& unchecked = cells[1];
  const TInk& grayed = cells[2];
  EXPECT_GT(unchecked.Dark, 0) << "the box";
  EXPECT_GT(checked.Dark, unchecked.Dark) << "the mark";
  // The grayed box must differ in ink from both other states.
  EXPECT_FALSE(grayed == checked || grayed == unchecked);
  // The box is centred: as much empty space on its left as on its right.
  const int y = (rows[1] + rows[2]) / 2;
  int left = columns[1] + 2, right = columns[2] - 2;
  while (left < right && qGray(page.pixel(left, y)) > 200) ++left;
  while (right > left && qGray(page.pixel(right, y)) > 200) --right;
  EXPECT_NEAR(left - columns[1], columns[2] - right, 3);
}

TEST(GridPrintingCells, ImagesPrintAtTheirScaledSizeAndOnlyForIndexesTheListHas) {
  TGridPrintForm f(4);
  // bonus is 0 for ids 1 and 2, and 13 and 14 for ids 3 and 4. The list holds only index 0, so
  // only two cells draw an image.
  f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET bonus = CASE WHEN id < 3 THEN 0 ELSE id + 10 END"));
  f.Query.Close();
  f.Query.Open();
  TImageList images(nullptr);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images.Add(&red, nullptr);
  f.SetColumns({{"name", "姓名", 80}, {"bonus", "奖金", 80}});
  f.Grid->Columns()->Items(1)->SetImageList(&images);
  f.Record();
  // Two records show image 0, 100 x 100 units at 600 dpi (25 x 25 pixels here); 13 and 14 are not in the list.
  EXPECT_NEAR(RedPixels(f.Recorder()->PageFile(1)), 2 * 25 * 25, 2 * 2 * 25);

  // Title images come from the same list. Column 0's title shows image 0, adding a third 25 x 25
  // square.
  f.Grid->SetTitleImages(&images);
  f.Grid->Columns()->Items(0)->Title()->SetImageIndex(0);
  f.Record();
  EXPECT_NEAR(RedPixels(f.Recorder()->PageFile(1)), 3 * 25 * 25, 3 * 2 * 25) << "and the title's image";
  const QStringList pages = f.PdfPages();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_FALSE(pages[0].contains(QStringLiteral("姓名"))) << "a title with an image shows no caption";
  EXPECT_TRUE(pages[0].contains(QStringLiteral("奖金")));
}

TEST(GridPrintingCells, TitleLinesAndTitleHeightSetTheTitleRow) {
  // At 600 dpi from a 96 dpi screen: vertical cell margin Round(12.5) = 12, band margin Round(6.25) = 6.
  TPageRecording scratch(100, 100, 600, 600);
  TRecordingCanvas measuring(&scratch);
  TGridPrintForm probe(1);
  measuring.Font()->Assign(probe.Grid->TitleFont());
  const TTextMetric tm = measuring.TextMetrics();
  const Integer wg = measuring.TextHeight(QStringLiteral("Wg"));
  const Integer rowLines = probe.Grid->Options().Contains(dgRowLines) ? 6 : 0;
  struct Case { Integer lines, height, expected; };
  // Default: the height of "Wg" plus a 12-unit margin above and below. Two lines: twice the font
  // height plus external leading and one margin. Height 8: one line plus 8 screen pixels, 8 x 6.25
  // = 50 units. The last two also add 6 units when the grid has row lines.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, wg + 2 * 12},
           {2, 0, 2 * tm.tmHeight + tm.tmExternalLeading + 12 + rowLines},
           {1, 8, tm.tmHeight + tm.tmExternalLeading + 12 + 50 + rowLines}}) {
    TGridPrintForm f(2);
    f.SetColumns({{"name", "姓名", 80}, {"dept", "部门", 80}});
    f.Grid->SetTitleLines(c.lines);
    f.Grid->SetTitleHeight(c.height);
    f.Record();
    // At scale 1 image pixels are printer units, so rows[1] - rows[0] is the title row's height in
    // units.
    const std::vector<int> rows = GridLines(PageImage(f.Recorder()->PageFile(1), 1, 1200), false);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1] - rows[0], c.expected) << c.lines << " lines, height " << c.height;
  }
}

TEST(GridPrintingCells, PicturesPrintFittedIntoTheirCellsInRowsAsTallAsThePictures) {
  const QRgb yellow = qRgb(255, 255, 0), cyan = qRgb(0, 255, 255);
  // A 40 x 64 yellow picture, a 200 x 100 cyan one, and a record with no picture data.
  TPictureDataSetX pictures({PngOf(40, 64, yellow), PngOf(200, 100, cyan), QByteArray()});
  pictures.Open();
  TGridPrintForm f(1);
  f.Source.SetDataSet(&pictures);
  f.Grid->SetDrawGraphicData(true);
  f.SetColumns({{"id", "编号", 60}, {"pic", "照片", 100}});
  ASSERT_EQ(f.Grid->Columns()->Items(1)->CellKind(), TColumnX::ckGraphic);
  f.Record();
  f.PdfPages();
  ASSERT_EQ(f.PdfPageCount, 1);
  // 600 dpi from a 96 dpi screen: a screen pixel is 6.25 units, the picture column's cell
  // Round(101 x 6.25) = 631 wide.
  const QImage page = f.PdfPageImage(QStringLiteral("grid.pdf"), 600, QRect(0, 0, 2400, 2400));
  ASSERT_FALSE(page.isNull());
  const std::vector<int> rows = GridLines(page, false);
  ASSERT_EQ(rows.size(), 5u) << "the titles' top and bottom and three records";
  // The yellow picture is 40 x 6.25 = 250 units wide and fits the cell, so it keeps its size and
  // its row grows to 64 x 6.25 = 400.
  EXPECT_NEAR(rows[2] - rows[1], 400, 2) << "64 picture rows";
  EXPECT_NEAR(rows[3] - rows[2], 312, 2) << "a picture twice the column's width shows 50 rows";
  EXPECT_LT(rows[4] - rows[3], 250) << "no picture: the row of one text line";

  // Each search band reaches 6 units below the row's lower line so that it takes in the whole
  // picture.
  const TColourSpot small = SpotOf(page, rows[1], rows[2] + 6, yellow);
  EXPECT_NEAR(small.Box.width(), 250, 4) << "a picture that fits keeps its printed size";
  EXPECT_GE(small.Box.height(), 390);
  EXPECT_GT(small.Count, 250 * 380);
  const TColourSpot wide = SpotOf(page, rows[2], rows[3] + 6, cyan);
  // The cyan picture, 1250 x 625 units, is wider than the cell. It is shrunk with its proportions
  // kept, giving a row of about 312 and a width of about 624.
  EXPECT_NEAR(wide.Box.width(), 624, 8) << "1250 x 625 shrunk to the cell's 312 rows, proportions kept";
  EXPECT_GE(wide.Box.height(), 300);
  EXPECT_GT(wide.Count, 600 * 290);
  // The record without picture data draws neither colour.
  EXPECT_EQ(SpotOf(page, rows[3], rows[4] + 6, yellow).Count + SpotOf(page, rows[3], rows[4] + 6, cyan).Count, 0);
}

TEST(GridPrintingCells, ThickGridLinesCloseTheTablesCorners) {
  TGridPrintForm f(3);
  f.SetColumns({{"name", "姓名", 80}, {"dept", "部门", 80}});
  f.Record();
  f.PdfPages();
  const QImage page = f.PdfPageImage(QStringLiteral("grid.pdf"), 600, QRect(0, 0, 2000, 2000));
  ASSERT_FALSE(page.isNull());
  // The table is the bounding box of every dark pixel on the page.
  QRect table;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) table |= QRect(x, y, 1, 1);
  ASSERT_GT(table.width(), 900);
  // Lines six pixels wide: a corner left open misses a square of three by three.
  const QPoint corners[] = {table.topLeft(), table.topRight(), table.bottomLeft(), table.bottomRight()};
  // From each corner, the 3 x 3 square pointing into the table must be dark, as it is when the
  // lines meet fully.
  for (const QPoint& corner : corners)
    for (int dy = 0; dy < 3; ++dy)
      for (int dx = 0; dx < 3; ++dx) {
        const int x = corner.x() == table.left() ? corner.x() + dx : corner.x() - dx;
        const int y = corner.y() == table.top() ? corner.y() + dy : corner.y() - dy;
        EXPECT_LT(qGray(page.pixel(x, y)), 128) << x << "," << y;
      }
}
