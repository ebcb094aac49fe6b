// Pay sheets, pay strips and receipt slips from the main window over a real payroll
// database, printed to PDF files that poppler's tools read back.
#include "app/PayBillLayout.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/ModalDriver.h"
#include "app/tests/TestDataModule.h"
#include "app/uMain.h"
#include "app/uPosPrint.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrinterDevice.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Encodings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into a String, so that the Chinese captions, names and messages in this
// file compare equal to what the application produces.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Starts the program, waits up to 60 s for it, and returns its standard output decoded as UTF-8;
// standard error is dropped. A program that cannot start or does not finish fails the expectation
// with the program's name and yields whatever output was read, usually none.
QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess process;
  process.start(Program, Args);
  EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& File) {
  // -layout keeps the table's columns side by side on one text line, which is what lets the
  // regexes below match a caption row or an amount row with \s+ between cells; "-" sends the text
  // to standard output.
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
}

// The text of a PDF in reading order, with the characters a font shares between a radical and
// its ideograph ("⼯" for "工") read as the ideograph.
QString PdfWords(const QString& File) {
  // No -layout here, so words come in reading order rather than in page columns.
  return RunTool(QStringLiteral("pdftotext"), {File, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
}

// Keeps a copy of File in the folder MOLI_ARTIFACTS names, when it is set.
void KeepArtifact(const QString& File, const QString& Name) {
  const QString folder = qEnvironmentVariable("MOLI_ARTIFACTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  // The old copy is removed first because QFile::copy will not overwrite an existing file.
  QFile::remove(QDir(folder).filePath(Name));
  EXPECT_TRUE(QFile::copy(File, QDir(folder).filePath(Name))) << Name.toStdString();
}

// Answers the report's setup dialog: to File, or cancelled when File is empty.
class TSetupAnswer {
public:
  // Installs a handler for the report setup dialog and keeps the one it replaces. The lambda
  // captures this, so the object must stay where it was built and live only for the scope that
  // prints.
  explicit TSetupAnswer(const String& File)
      : FPrevious(TReportSetupDialogs::SetAnswer([this, File](TReportSetupRequest& Request) {
          // Counts calls so tests can check that the setup dialog was shown exactly once, or not
          // at all when printing stops earlier.
          ++Asked;
          Request.Destination = rdFile;
          Request.FileName = File;
          // Returning false reports the dialog as cancelled, so TSetupAnswer({}) lets a test build
          // the report layout without producing a file.
          return !File.isEmpty();
        })) {}
  // Restores the previous handler. Nested answers must therefore be destroyed in the reverse order
  // of construction.
  ~TSetupAnswer() { TReportSetupDialogs::SetAnswer(FPrevious); }
  int Asked = 0;
private:
  // Holds the handler that SetAnswer returned, i.e. the one in force before this object.
  TReportSetupAnswer FPrevious;
};

class PayPrintTest : public ::testing::Test {
protected:
  // Each test starts with a fixed clock, the report templates copied into the module's folder, and
  // one set of company and page settings.
  void SetUp() override {
    // Anything that reads the current time during a test sees the manual clock's fixed value, so
    // output does not depend on when the test runs.
    TClock::SetCurrent(&Clock);
    const QDir source(moli::testing::SourceDir() + QStringLiteral("/resources/RPT"));
    QDir().mkpath(Module.Folder().File(QStringLiteral("RPT")));
    // Every .RAV template under resources/RPT is copied. A failed copy aborts SetUp, because any
    // print would then report a missing template.
    for (const QString& name : source.entryList({QStringLiteral("*.RAV")}, QDir::Files))
      ASSERT_TRUE(QFile::copy(source.filePath(name), Module.Folder().File(QStringLiteral("RPT/") + name)));
    // PageWidth 241 is checked later as 241/25.4 in, i.e. millimetres. With NameOnTitle=1 the
    // sheet's title carries the department and the employee's name, as the first sheet test
    // expects.
    Exec(QStringLiteral("update TPara set EntName='墨鲤科技', PageWidth=241, Paragraph=0, NameOnTitle=1"));
  }
  void TearDown() override {
    // Clock is a fixture member, so the global pointer is cleared before the member is destroyed.
    TClock::SetCurrent(nullptr);
    // Any dialog that the script did not provide for fails the test here.
    EXPECT_EQ(Dialogs.Unexpected(), 0);
  }
  void Exec(const String& Sql) { DM->ADOLocal->ExecuteSql(Sql); }
  // Returns the query's single value as a String; the marks check below compares it with "0".
  String Query(const String& Sql) { return DM->GetDataBySQL(Sql); }
  void AddMonth(const String& Month) {
    Exec(QStringLiteral("insert into TGZMonth (GZMonth) values (%1)").arg(QuotedStr(Month)));
  }
  // Visible items: earnings GZ1..GZn captioned by Earnings, deductions KK1..KKn by Deductions.
  void AddItems(const String& Month, const QStringList& Earnings, const QStringList& Deductions) {
    // The first arg call fills %1 and %2, the next fills both %3 places, then %4 and %5. For
    // example, month 202401, prefix "GZ", n = 2 and name 收入2 give ('202401', 'GZ2', '收入2', 0, 2,
    // 0, ' '), so SortIdx follows the caption's position.
    const auto add = [&](const QStringList& Names, const char* Prefix, int Type) {
      for (int n = 1; n <= Names.size(); ++n)
        Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                            "values (%1, '%2%3', %4, %5, %3, 0, ' ')")
                 .arg(QuotedStr(Month), QLatin1String(Prefix)).arg(n).arg(QuotedStr(Names[n - 1])).arg(Type));
    };
    // Type 0 marks earnings and type 1 marks deductions; the field prefixes GZ and KK match the
    // record columns that AddRecord fills.
    add(Earnings, "GZ", 0);
    add(Deductions, "KK", 1);
  }
  // Captions("收入", 3) gives 收入1, 收入2, 收入3.
  QStringList Captions(const char* Stem, int Count) {
    QStringList names;
    for (int n = 1; n <= Count; ++n) names << U(Stem) + QString::number(n);
    return names;
  }
  // A record whose earning n is Base·n and deduction n is n; totals to match.
  void AddRecord(const String& Month, const char* Depart, const char* Name, int Base, int Earnings, int Deductions) {
    QStringList columns{QStringLiteral("GZMonth"), QStringLiteral("DepartName"), QStringLiteral("EmpName"),
                        QStringLiteral("EmpCode"), QStringLiteral("ZWName")};
    // EmpCode is "E" followed by Base, so E1000 for base 1000; the job title is a single blank.
    QStringList values{QuotedStr(Month), QuotedStr(U(Depart)), QuotedStr(U(Name)), QuotedStr(QStringLiteral("E") + QString::number(Base)),
                       QStringLiteral("' '")};
    double earned = 0, deducted = 0;
    // Base 100 with 8 earnings and 3 deductions gives 100..800 (sum 3600) and 1, 2, 3 (sum 6), so
    // GZTotal is 3594.
    for (int n = 1; n <= Earnings; ++n) {
      columns << QStringLiteral("GZ%1").arg(n);
      values << QString::number(Base * n);
      earned += Base * n;
    }
    for (int n = 1; n <= Deductions; ++n) {
      columns << QStringLiteral("KK%1").arg(n);
      values << QString::number(n);
      deducted += n;
    }
    columns << QStringLiteral("YFTotal") << QStringLiteral("KKTotal") << QStringLiteral("GZTotal");
    values << QString::number(earned) << QString::number(deducted) << QString::number(earned - deducted);
    // Columns and values were appended in step, so joining both lists keeps each value under its
    // column.
    Exec(QStringLiteral("insert into TGZ (%1) values (%2)").arg(columns.join(u','), values.join(u',')));
  }
  std::unique_ptr<TfrmMainGZT> OpenWindow() {
    // The window has no owner and is owned only by the returned pointer.
    auto window = std::make_unique<TfrmMainGZT>(nullptr);
    // EndProcess becomes a lambda that does nothing, so the window's end-of-process hook has no
    // effect in these tests.
    window->EndProcess = [] {};
    return window;
  }
  // A window that printed the pay strip of its month to Pdf.
  std::unique_ptr<TfrmMainGZT> StripPrinted(const String& Pdf) {
    auto window = OpenWindow();
    TSetupAnswer setup(Pdf);
    // N38Click prints the pay strip. The setup answer is restored when this function returns,
    // after the check that it was asked once.
    window->N38Click(nullptr);
    EXPECT_EQ(setup.Asked, 1);
    return window;
  }
  template <class TKind>
  TKind* Component(TfrmMainGZT& Window, const char* Name) {
    // Components are looked up under the page Report1.Page1 of the project the window loaded last.
    // The result is null when the page is missing, when the name is missing, or when the component
    // is not of type TKind.
    TRvProjectManager* manager = Window.RvProject1->ProjectManager();
    TRaveComponent* page = manager->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr);
    return page ? dynamic_cast<TKind*>(manager->FindRaveComponent(QString::fromLatin1(Name), page)) : nullptr;
  }
  // Only the file name is returned, so tests can check which template the item counts and settings
  // chose.
  String Template(TfrmMainGZT& Window) { return QFileInfo(Window.RvProject1->ProjectFile()).fileName(); }
  String File(const char* Name) { return Module.Folder().File(QString::fromUtf8(Name)); }

  TMessageRecorder Messages;
  TScriptedDialogs Dialogs;
  TManualClock Clock{45306.5};
  TTestDataModule Module;
};

}  // namespace

TEST(PayBillLayout, TemplateAndSlotsFollowTheAttendanceModeAndTheItemCounts) {
  // k is the number of deductions and g the number of earnings; w and v are the expected slot
  // widths in inches.
  struct Case { const char* printDays; Integer k, g; const char* name; bool movable; double w, v; };
  // Every case listed follows w = 6/g and v = 3/k, with a count of zero taking the whole 6 or 3
  // in; for example g = 12 gives 0.5 and k = 11 gives 3/11. Movable holds exactly where g ≤ 10 and
  // k ≤ 5.
  for (const Case& c : std::initializer_list<Case>{
         {"0", 0, 3, "GZBillNoKK.RAV", true, 2.0, 3.0},
         {"0", 0, 0, "GZBillNoKK.RAV", true, 6.0, 3.0},
         {"0", 0, 12, "GZBillNoKK.RAV", false, 0.5, 3.0},
         {"0", 1, 10, "GZBill.RAV", true, 0.6, 3.0},
         {"0", 5, 10, "GZBill.RAV", true, 0.6, 0.6},
         {"0", 2, 0, "GZBill.RAV", true, 6.0, 1.5},
         {"0", 5, 11, "GZBill20_5.RAV", false, 6.0 / 11, 0.6},
         {"0", 6, 10, "GZBill10_10.RAV", false, 0.6, 0.5},
         {"0", 10, 11, "GZBill20_10.RAV", false, 6.0 / 11, 0.3},
         {"0", 11, 1, "GZBill30_15.RAV", false, 6.0, 3.0 / 11},
         {"1", 5, 10, "GZBillWithDay.RAV", true, 0.6, 0.6},
         {"1", 0, 0, "GZBillWithDay.RAV", true, 6.0, 3.0},
         {"1", 6, 2, "GZBillWithDay20_10.RAV", false, 3.0, 0.5},
         {"1", 1, 11, "GZBillWithDay20_10.RAV", false, 6.0 / 11, 3.0},
         {"2", 8, 5, "GZBillWithHour.RAV", false, 1.2, 0.375},
         {"2", 1, 1, "GZBillWithHour.RAV", true, 6.0, 3.0},
         {"3", 9, 20, "GZBillWithDay.RAV", false, 0.3, 3.0 / 9},
         {"", 1, 1, "GZBillWithDay.RAV", true, 6.0, 3.0},
       }) {
    // PrintDays "0" picks GZBillNoKK when there are no deductions and otherwise a template sized
    // to the counts, for example 5/11 → GZBill20_5 and 6/10 → GZBill10_10. "2" picks the hourly
    // template. "1", "3" and "" pick a daily one.
    EXPECT_EQ(PayBillTemplateName(QString::fromLatin1(c.printDays), c.k, c.g), QString::fromLatin1(c.name))
        << c.printDays << " K=" << c.k << " G=" << c.g;
    const TPayBillLayout layout = PayBillLayout(c.k, c.g);
    EXPECT_EQ(layout.Movable, c.movable) << c.k << " " << c.g;
    EXPECT_DOUBLE_EQ(layout.EarningsWidth, c.w) << c.g;
    EXPECT_DOUBLE_EQ(layout.DeductionsWidth, c.v) << c.k;
  }
}

TEST_F(PayPrintTest, APaySheetShowsEachEmployeesItemsAndTotalsUnderTheirCaptions) {
  AddMonth(QStringLiteral("202401"));
  QStringList earnings = Captions("收入", 7);
  // This is the eighth earning, which is why TextA8 is expected at size 8 below.
  earnings << U("岗位津贴补");  // 10 bytes: printed smaller
  AddItems(QStringLiteral("202401"), earnings, {U("养老保险"), U("医疗保险"), U("公积金")});
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100, 8, 3);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 200, 8, 3);
  auto window = OpenWindow();
  const String pdf = File("paysheet.pdf");
  TSetupAnswer setup(pdf);
  // N7Click prints the pay sheet for the window's month.
  window->N7Click(nullptr);
  // If the dialog was never reached, the messages the application showed are printed to explain
  // why.
  ASSERT_EQ(setup.Asked, 1) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_EQ(Template(*window), QStringLiteral("GZBill.RAV"));

  // Movable layout: eight earnings share 6 in, three deductions 3 in.
  auto* caption1 = Component<TRaveText>(*window, "TextA1");
  ASSERT_NE(caption1, nullptr);
  EXPECT_EQ(caption1->Text(), U("收入1"));
  // The first slot starts after the 0.7 in name column, each of the eight slots is 6/8 = 0.75 in,
  // and the 0.6 in caption is centred in it: 0.7 + 0.075 = 0.775.
  EXPECT_DOUBLE_EQ(caption1->Left(), 0.7 + (0.75 - 0.6) / 2);
  EXPECT_EQ(caption1->Font().Size, 9);
  EXPECT_EQ(Component<TRaveText>(*window, "TextA8")->Font().Size, 8);
  // An 8-byte caption keeps size 9, while the 10-byte one above drops to 8.
  EXPECT_EQ(Component<TRaveText>(*window, "TextC1")->Font().Size, 9) << "养老保险 is 8 bytes";
  // Amounts sit flush with their slot's right edge: slot 2 ends at 0.7 + 1.5 = 2.2 and the 0.6 in
  // field starts at 1.6.
  EXPECT_DOUBLE_EQ(Component<TRaveDataText>(*window, "DataTextA2")->Left(), 0.7 + 2 * 0.75 - 0.6);
  EXPECT_DOUBLE_EQ(Component<TRaveRectangle>(*window, "RectangleB3")->Left(), 0.7 + 2 * 0.75);
  EXPECT_DOUBLE_EQ(Component<TRaveRectangle>(*window, "RectangleB3")->Width(), 0.75);
  // The ninth slot is unused: its caption becomes a blank and its frame is hidden.
  EXPECT_EQ(Component<TRaveText>(*window, "TextA9")->Text(), QStringLiteral(" "));
  EXPECT_FALSE(Component<TRaveRectangle>(*window, "RectangleA9")->Visible());
  // The deductions row restarts at 0.7 in with three slots of 3/3 = 1.0 in, so the caption is
  // centred at 0.7 + 0.2 = 0.9.
  EXPECT_DOUBLE_EQ(Component<TRaveText>(*window, "TextC1")->Left(), 0.7 + (1.0 - 0.6) / 2);
  EXPECT_EQ(Component<TRaveDataText>(*window, "DataTextC3")->DataField(), QStringLiteral("KK3"));
  // With only three deductions, a fourth slot's frame is hidden.
  EXPECT_FALSE(Component<TRaveRectangle>(*window, "RectangleD4")->Visible());
  // Page from the settings: 241 mm wide, 296.78 mm high, the region 0.2 in down and centred.
  auto* page = dynamic_cast<TRavePage*>(window->RvProject1->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr));
  // 241 mm / 25.4 ≈ 9.488 in.
  EXPECT_DOUBLE_EQ(page->PageWidth(), 241 / 25.4);
  EXPECT_NEAR(page->PageHeight(), 11.693132, 1e-9);
  auto* region = Component<TRaveRegion>(*window, "Region1");
  EXPECT_DOUBLE_EQ(region->Top(), 0.2);
  // The region fills the page from its top offset down, so its height is the page height less 0.2
  // in.
  EXPECT_NEAR(region->Height(), 11.693132 - 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(region->Left(), (241 / 25.4 - region->Width()) / 2);

  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  // 241 mm is about 683.1 pt and the page height about 841.9 pt, so the pattern accepts either
  // neighbouring whole number to absorb rounding in pdfinfo.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+68[34](\\.\\d+)? x 84[12](\\.\\d+)? pts")))) << info.toStdString();
  const QString text = PdfText(pdf);
  // NameOnTitle=1 puts the department and the name after the company's sheet title.
  EXPECT_TRUE(text.contains(QRegularExpression(U("墨鲤科技工资单\\s+-\\s+销售部\\s+张三")))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(U("序号\\s+收入1\\s+收入2.*收入7\\s+岗位津贴补\\s+应发合计")))) << text.toStdString();
  // The serial number 2 belongs to 张三, who prints second; his amounts are 100·n and sum to 3600.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\s+100.00\\s+200.00\\s+300.00.*800.00\\s+3600.00")))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(U("姓名\\s+养老保险\\s+医疗保险\\s+公积金\\s+扣款合计\\s+实发工资")))) << text.toStdString();
  // 李四 earns 200·n, which sums to 7200, and his deductions sum to 6, leaving 7194.
  EXPECT_TRUE(text.contains(QRegularExpression(U("李四\\s+1.00\\s+2.00\\s+3.00\\s+6.00\\s+7194.00")))) << text.toStdString();
  // Each amount sits in its caption's slot (0.75 in = 54 pt wide), just below it (the first block is 李四's).
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const auto box = [&](const String& Word) {
    // Only the first match is taken, so each word is located in the first block on the page.
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">") +
        QRegularExpression::escape(Word) + QStringLiteral("<")).match(boxes);
    EXPECT_TRUE(m.hasMatch()) << Word.toStdString();
    // The array holds xMin, xMax and yMin, in that order.
    return std::array<double, 3>{m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()};
  };
  // For 李四: 收入3 is 200·3 = 600, the eighth earning 岗位津贴补 is 200·8 = 1600, and the third deduction
  // is 3.
  for (const auto& [caption, amount] : {std::pair{"收入3", "600.00"}, {"岗位津贴补", "1600.00"}, {"公积金", "3.00"}}) {
    const auto c = box(U(caption)), a = box(QString::fromLatin1(amount));
    // 27 pt is half of a 54 pt slot, so the amount's centre must fall inside its caption's slot.
    EXPECT_LT(std::abs((a[0] + a[1]) / 2 - (c[0] + c[1]) / 2), 27.0) << caption;
    // A larger yMin means lower on the page, so the amount must sit below its caption and within
    // 40 pt of it.
    EXPECT_GT(a[2], c[2]) << caption;
    EXPECT_LT(a[2] - c[2], 40.0) << caption;
  }
  KeepArtifact(pdf, QStringLiteral("paysheet.pdf"));
}

TEST_F(PayPrintTest, ANameLongerThanItsCellPrintsWholeInsideItInAReadableSize) {
  // With the name left off the title, it has to fit in the table's first column instead.
  Exec(QStringLiteral("update TPara set NameOnTitle=0"));
  AddMonth(QStringLiteral("202401"));
  AddItems(QStringLiteral("202401"), Captions("收入", 2), Captions("扣款", 1));
  AddRecord(QStringLiteral("202401"), "销售部", "欧阳娜娜娜娜娜娜娜", 100, 2, 1);
  // Closing the settings dataset makes the window read NameOnTitle=0 rather than the values loaded
  // before the update.
  DM->dsPara->Close();
  auto window = OpenWindow();
  const String pdf = File("longname.pdf");
  TSetupAnswer setup(pdf);
  window->N7Click(nullptr);
  ASSERT_EQ(setup.Asked, 1);
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // The name's cell is the table's first column, 0.7 in wide from the region's left; at no
  // less than 6 points the name takes two lines there.
  const double left = Component<TRaveRegion>(*window, "Region1")->Left() * 72;
  // The name may be split over several boxes and lines, so every box made only of its characters
  // is collected in document order.
  QRegularExpressionMatchIterator it =
      QRegularExpression(U("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([欧阳娜]+)<"))
          .globalMatch(boxes);
  String name;
  while (it.hasNext()) {
    const QRegularExpressionMatch piece = it.next();
    name += piece.captured(5);
    EXPECT_GE(piece.captured(1).toDouble(), left);
    // The cell is 0.7 in, or 50.4 pt, wide from the region's left edge.
    EXPECT_LE(piece.captured(3).toDouble(), left + 0.7 * 72);
    // A box height of at least 5.5 pt leaves half a point of slack against the 6-point floor.
    EXPECT_GE(piece.captured(4).toDouble() - piece.captured(2).toDouble(), 5.5) << "readable";
  }
  // The pieces must join into the whole name, with no character lost or printed twice.
  EXPECT_EQ(name, U("欧阳娜娜娜娜娜娜娜")) << boxes.toStdString();
}

TEST_F(PayPrintTest, TheTemplateAndItsSlotsFollowTheMonthsItemsAndTheSettings) {
  // g and k are the numbers of earnings and deductions. showXH selects the second column's
  // caption, placed says whether slots are sized to the counts, and text2 and text6 are the
  // captions expected in those columns.
  struct Case { const char* printDays; int g, k, showXH; const char* name; bool placed; const char* text2; const char* text6; };
  for (const Case& c : std::initializer_list<Case>{
         {"0", 10, 5, 1, "GZBill.RAV", true, "序号", nullptr},
         {"0", 11, 5, 0, "GZBill20_5.RAV", false, " ", nullptr},
         {"0", 3, 0, 2, "GZBillNoKK.RAV", true, "职员编码", nullptr},
         {"0", 0, 2, 1, "GZBill.RAV", true, "序号", nullptr},
         {"2", 5, 8, 1, "GZBillWithHour.RAV", false, "序号", "工资/小时"},
         {"1", 2, 1, 1, "GZBillWithDay.RAV", true, "序号", "工资标准"},
       }) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds one month, 202402, with only its own items, so the counts of earlier
    // cases do not carry over.
    Exec(QStringLiteral("delete from TGZSet where GZMonth='202402'"));
    Exec(QStringLiteral("delete from TGZMonth"));
    AddMonth(QStringLiteral("202402"));
    AddItems(QStringLiteral("202402"), Captions("收入", c.g), Captions("扣款", c.k));
    Exec(QStringLiteral("update TPara set PrintDays=%1, ShowXH=%2").arg(QLatin1String(c.printDays)).arg(c.showXH));
    DM->dsPara->Close();  // the window loads the settings afresh
    auto window = OpenWindow();
    // Cancelling the setup dialog still leaves the window's report project loaded and laid out, so
    // components can be inspected without any file being written.
    TSetupAnswer cancel({});
    window->N7Click(nullptr);
    EXPECT_EQ(cancel.Asked, 1);
    EXPECT_EQ(Template(*window), QString::fromLatin1(c.name));
    // Arguments go deductions first, then earnings.
    const TPayBillLayout layout = PayBillLayout(c.k, c.g);
    // A placed slot spans its share of the width; a fixed one keeps the template's 0.6 in.
    auto* first = Component<TRaveRectangle>(*window, "RectangleA1");
    ASSERT_NE(first, nullptr);
    // With no earnings, a placed layout leaves the first frame at its template width of 0.6 in and
    // hides it.
    EXPECT_DOUBLE_EQ(first->Width(), c.placed && c.g > 0 ? layout.EarningsWidth : 0.6);
    EXPECT_EQ(first->Visible(), c.g > 0 || !c.placed);
    EXPECT_EQ(Component<TRaveText>(*window, "TextA1")->Text(), c.g > 0 ? U("收入1") : QStringLiteral(" "));
    if (c.k > 0) {
      EXPECT_EQ(Component<TRaveDataText>(*window, "DataTextC1")->DataField(), QStringLiteral("KK1"));
    }
    // In these cases ShowXH 1 gives 序号, 0 gives a blank, and 2 gives 职员编码.
    EXPECT_EQ(Component<TRaveText>(*window, "Text2")->Text(), U(c.text2));
    // Text6 is checked only for the hourly and daily templates, where it reads 工资/小时 and 工资标准.
    if (c.text6) {
      EXPECT_EQ(Component<TRaveText>(*window, "Text6")->Text(), U(c.text6));
    }
    // The loop runs only when there are no earnings; it then checks that all ten earnings frames
    // in row B are hidden.
    for (int n = 1; c.g == 0 && n <= 10; ++n) {
      EXPECT_FALSE(Component<TRaveRectangle>(*window, QStringLiteral("RectangleB%1").arg(n).toLatin1().constData())->Visible());
    }
  }
}

TEST_F(PayPrintTest, AMonthWithoutItemsOrRecordsPrintsWithTheBaseItemsOnDefaultPages) {
  AddMonth(QStringLiteral("202403"));
  // The test expects a NULL BillHeight to give the same page height as before, and TopPos 5 to
  // give a region top of 0.5 in.
  Exec(QStringLiteral("update TPara set BillHeight=NULL, TopPos=5"));
  DM->dsPara->Close();
  auto window = OpenWindow();  // makes the default items
  // Month 202403 has no items of its own, so the sheet uses the BASE items. These two are renamed
  // and made visible so the captions can be told apart.
  Exec(QStringLiteral("update TGZSet set ShowStu=0, GZName='底薪' where GZMonth='BASE' and GZField1='GZ1'"));
  Exec(QStringLiteral("update TGZSet set ShowStu=0, GZName='社保' where GZMonth='BASE' and GZField1='KK1'"));
  TSetupAnswer cancel({});
  window->N7Click(nullptr);
  EXPECT_EQ(Template(*window), QStringLiteral("GZBill.RAV"));
  EXPECT_EQ(Component<TRaveText>(*window, "TextA1")->Text(), U("底薪"));
  EXPECT_EQ(Component<TRaveDataText>(*window, "DataTextA1")->DataField(), QStringLiteral("GZ1"));
  EXPECT_EQ(Component<TRaveText>(*window, "TextC1")->Text(), U("社保"));
  // A single visible earning takes the whole 6 in.
  EXPECT_DOUBLE_EQ(Component<TRaveRectangle>(*window, "RectangleA1")->Width(), 6.0);
  auto* page = dynamic_cast<TRavePage*>(window->RvProject1->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr));
  EXPECT_NEAR(page->PageHeight(), 11.693132, 1e-9);
  EXPECT_DOUBLE_EQ(Component<TRaveRegion>(*window, "Region1")->Top(), 0.5);

  // Selected rows of an empty month: nothing is marked and the report still runs.
  TSetupAnswer again({});
  // N8Click prints the selected rows; with no records there is nothing to select.
  window->N8Click(nullptr);
  EXPECT_EQ(again.Asked, 1);
  EXPECT_FALSE(window->dsGZDetail->Filtered());

  // No records: an empty slip file and an empty slip window.
  String shown = QStringLiteral("(not shown)");
  // The handler runs when a TfrmPosPrint is shown modally: it reads the view and closes the window
  // with Button5.
  WhenModal<TfrmPosPrint>([&](TfrmPosPrint* Form) {
    shown = Form->RichEdit1->Text();
    Form->Button5->Click();
  });
  window->MenuItem3Click(nullptr);
  EXPECT_EQ(shown, String());
  // The slip file is written before the window opens, and it holds zero bytes when there are no
  // records.
  EXPECT_EQ(QFileInfo(File("tmp.Txt")).size(), 0);
}

TEST_F(PayPrintTest, AMissingTemplateIsReportedByNameAndNothingRuns) {
  AddMonth(QStringLiteral("202401"));
  AddItems(QStringLiteral("202401"), Captions("收入", 2), Captions("扣款", 1));
  // Only the template this month's counts select (two earnings, one deduction) is removed.
  ASSERT_TRUE(QFile::remove(File("RPT/GZBill.RAV")));
  auto window = OpenWindow();
  TSetupAnswer setup(File("never.pdf"));
  window->N7Click(nullptr);
  // The missing template is reported by its file name before the setup dialog, so nothing is asked
  // and no PDF appears.
  EXPECT_EQ(Messages.Messages(), QStringList{U("找不到报表模板“GZBill.RAV”")});
  EXPECT_EQ(setup.Asked, 0);
  EXPECT_FALSE(QFile::exists(File("never.pdf")));
}

TEST_F(PayPrintTest, AStripShowsFifteenItemsWithEarningsFirst) {
  AddMonth(QStringLiteral("202401"));
  // Twelve earnings and six deductions do not all fit: the strip has 15 slots, so it shows all 12
  // earnings and only the first 3 deductions.
  AddItems(QStringLiteral("202401"), Captions("收入", 12), Captions("扣款", 6));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100, 12, 6);
  const String pdf = File("paystrip.pdf");
  auto window = StripPrinted(pdf);
  for (int n = 1; n <= 15; ++n) {
    const QByteArray name = QStringLiteral("TextA%1").arg(n).toLatin1();
    // Slot n holds earning n up to 12; after that it holds deduction n − 12.
    const String expected = n <= 12 ? U("收入") + QString::number(n) : U("扣款") + QString::number(n - 12);
    EXPECT_EQ(Component<TRaveText>(*window, name.constData())->Text(), expected);
  }
  EXPECT_EQ(Component<TRaveDataText>(*window, "DataTextA13")->DataField(), QStringLiteral("KK1"));
  // The earnings title starts 0.3 in left of the last earning's caption, and the deductions title
  // 0.2 in right of the first deduction's caption.
  EXPECT_DOUBLE_EQ(Component<TRaveText>(*window, "TextYFTitle")->Left(), Component<TRaveText>(*window, "TextA12")->Left() - 0.3);
  EXPECT_DOUBLE_EQ(Component<TRaveText>(*window, "TextYKTitle")->Left(), Component<TRaveText>(*window, "TextA13")->Left() + 0.2);
  EXPECT_EQ(Component<TRaveDataText>(*window, "DataTextYFTotal")->DataField(), QStringLiteral("GZTotal"));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(U("墨鲤科技工资单"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(
      U("姓名\\s+收入1\\s+收入2.*收入12\\s+应发合计\\s+扣款1\\s+扣款2\\s+扣款3\\s+扣款合计\\s+实发工资")))) << text.toStdString();
  // Base 100 gives 100..1200, which sums to 7800. The deductions total of 21 is 1 + … + 6, so it
  // covers the hidden deductions as well, and 7800 − 21 = 7779.
  EXPECT_TRUE(text.contains(QRegularExpression(
      U("张三\\s+100.00\\s+200.00.*1200.00\\s+7800.00\\s+1.00\\s+2.00\\s+3.00\\s+21.00\\s+7779.00")))) << text.toStdString();
  // Deductions beyond the third are not shown, even though their amounts are in the total.
  EXPECT_FALSE(text.contains(U("扣款4")));
  KeepArtifact(pdf, QStringLiteral("paystrip.pdf"));
}

TEST_F(PayPrintTest, OnTheDefaultA4WidthEverySheetLiesInsideThePagesPrintableArea) {
  // 210 mm is the A4 width; each case below must fit its table inside it.
  Exec(QStringLiteral("update TPara set PageWidth=210"));
  struct Case { int g, k; const char* name; };
  for (const Case& c : std::initializer_list<Case>{{8, 3, "GZBill.RAV"}, {12, 0, "GZBillNoKK.RAV"}, {20, 12, "GZBill30_15.RAV"}}) {
    SCOPED_TRACE(c.name);
    // Items, records and months are all cleared so each case has exactly its own counts and one
    // record.
    Exec(QStringLiteral("delete from TGZSet"));
    Exec(QStringLiteral("delete from TGZ"));
    Exec(QStringLiteral("delete from TGZMonth"));
    AddMonth(QStringLiteral("202412"));
    AddItems(QStringLiteral("202412"), Captions("收入", c.g), Captions("扣款", c.k));
    AddRecord(QStringLiteral("202412"), "销售部", "张三", 1000, c.g, c.k);
    DM->dsPara->Close();
    auto window = OpenWindow();
    const String pdf = File("a4.pdf");
    // Removing the file stops a PDF written by the previous case from passing this case's checks.
    QFile::remove(pdf);  // each case writes its own
    TSetupAnswer setup(pdf);
    window->N7Click(nullptr);
    ASSERT_EQ(setup.Asked, 1);
    EXPECT_EQ(Template(*window), QString::fromLatin1(c.name));
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\"")).match(boxes);
    ASSERT_TRUE(page.hasMatch());
    const double width = page.captured(1).toDouble();
    // 210 mm is about 595.3 pt.
    EXPECT_NEAR(width, 210 / 25.4 * 72, 1.0);
    // A printer cannot print the outer quarter inch; nothing of the sheet lies there.
    const double margin = 18;
    int words = 0;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)<"))
            .globalMatch(boxes);
    while (it.hasNext()) {
      const QRegularExpressionMatch word = it.next();
      ++words;
      EXPECT_GE(word.captured(1).toDouble(), margin) << word.captured(3).toStdString();
      EXPECT_LE(word.captured(2).toDouble(), width - margin) << word.captured(3).toStdString();
    }
    // Requiring more than ten words keeps the margin checks from passing on an empty page.
    EXPECT_GT(words, 10);
    // Only the eight-earning, three-deduction sheet is kept as an artifact.
    if (c.k == 3) KeepArtifact(pdf, QStringLiteral("paysheet-a4.pdf"));
  }
}

TEST_F(PayPrintTest, AShortStripPrintsNoEmptyCellsAndCentresItsCaptionsInTheirCells) {
  AddMonth(QStringLiteral("202401"));
  QStringList earnings = Captions("收入", 4);
  earnings << U("住房公积金");  // 10 bytes: printed smaller
  AddItems(QStringLiteral("202401"), earnings, Captions("扣款", 2));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100, 5, 2);
  const String pdf = File("shortstrip.pdf");
  auto window = StripPrinted(pdf);
  for (int n = 1; n <= 15; ++n) {
    // Five earnings and two deductions use seven slots; frames 8 to 15 must be hidden in both
    // rows.
    const bool used = n <= 7;
    for (const char* frame : {"RectangleA%1", "RectangleB%1"})
      EXPECT_EQ(Component<TRaveRectangle>(*window, QString::fromLatin1(frame).arg(n).toLatin1().constData())->Visible(), used) << n;
  }
  // The earnings caption ends where the last earnings slot ends.
  auto* earningsTitle = Component<TRaveText>(*window, "TextYFTitle");
  auto* lastEarning = Component<TRaveText>(*window, "TextA5");
  // The earnings title's right edge lines up with the fifth slot's right edge.
  EXPECT_NEAR(earningsTitle->Left() + earningsTitle->Width(), lastEarning->Left() + lastEarning->Width(), 1e-9);
  EXPECT_GT(Component<TRaveText>(*window, "TextYKTitle")->Left(), lastEarning->Left() + lastEarning->Width());

  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // Returns the vertical centre of the first box matching Word.
  const auto middle = [&](const String& Word) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">") +
                                                         QRegularExpression::escape(Word) + QStringLiteral("<"))
                                          .match(boxes);
    EXPECT_TRUE(m.hasMatch()) << Word.toStdString();
    return (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2;
  };
  // The captions sit in the middle of their cells (the first band starts at the region's
  // top), the smaller one too.
  const double cellMiddle =
      (Component<TRaveRegion>(*window, "Region1")->Top() + lastEarning->Top() + lastEarning->Height() / 2) * 72;
  // 1.5 pt of slack; the smaller 10-byte caption and the name column's caption are held to the
  // same centre.
  for (const char* caption : {"收入1", "住房公积金", "姓名"}) EXPECT_NEAR(middle(U(caption)), cellMiddle, 1.5) << caption;
  // The sums and the net pay follow the last slot without a gap, each under its caption.
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QRegularExpression(
      U("收入4\\s+住房公积金\\s+应发合计\\s+扣款1\\s+扣款2\\s+扣款合计\\s+实发工资")))) << text.toStdString();
  // The fifth earning is 500 and earnings sum to 1500; deductions 1 and 2 sum to 3, leaving 1497.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("500.00\\s+1500.00\\s+1.00\\s+2.00\\s+3.00\\s+1497.00"))))
      << text.toStdString();
  auto* net = Component<TRaveRectangle>(*window, "RectangleGZ1");
  auto* lastSlot = Component<TRaveRectangle>(*window, "RectangleA7");
  // Exactly one cell of the net pay's width, the deductions' sum, sits between the seventh slot
  // and the net pay.
  EXPECT_NEAR(net->Left(), lastSlot->Left() + lastSlot->Width() + net->Width(), 1e-9) << "after the deductions' sum";
  KeepArtifact(pdf, QStringLiteral("paystrip-short.pdf"));
}

TEST_F(PayPrintTest, PrintingSelectedRowsPrintsOnlyThemAndAlwaysClearsTheMarks) {
  AddMonth(QStringLiteral("202401"));
  AddItems(QStringLiteral("202401"), Captions("收入", 2), Captions("扣款", 1));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100, 2, 1);
  AddRecord(QStringLiteral("202401"), "销售部", "李四", 200, 2, 1);
  AddRecord(QStringLiteral("202401"), "生产部", "王五", 300, 2, 1);
  auto window = OpenWindow();
  TDataSet* records = window->dsGZDetail;
  // Counts SelectStu over all records. It moves the dataset's cursor, so tests locate a record
  // again before relying on the current one.
  const auto marked = [records] {
    int count = 0;
    for (records->First(); !records->Eof(); records->Next())
      count += records->FieldByName(QStringLiteral("SelectStu"))->AsInteger();
    return count;
  };
  // Selecting is done as the grid does it: locate the record and add its bookmark.
  const auto select = [&](const char* Name) {
    ASSERT_TRUE(records->Locate(QStringLiteral("EmpName"), Variant(U(Name)), {}));
    window->DBGridEh2->RecordBookmarks()->AppendBookmark(records->Bookmark());
  };
  select("王五");
  select("张三");
  {
    const String pdf = File("selected.pdf");
    TSetupAnswer setup(pdf);
    // Only 王五 and 张三 are bookmarked, so only they may appear in the PDF.
    window->N8Click(nullptr);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(U("张三")) && text.contains(U("王五"))) << text.toStdString();
    EXPECT_FALSE(text.contains(U("李四")));
  }
  // After printing, the dataset is unfiltered again, shows all three records, and no SelectStu
  // mark remains.
  EXPECT_FALSE(records->Filtered());
  EXPECT_EQ(records->RecordCount(), 3);
  EXPECT_EQ(marked(), 0);

  // Without a selection the current record prints; a failing printout still clears the marks.
  window->DBGridEh2->RecordBookmarks()->ClearBookmarks();
  ASSERT_TRUE(records->Locate(QStringLiteral("EmpName"), Variant(U("李四")), {}));
  {
    const String pdf = File("current.pdf");
    TSetupAnswer setup(pdf);
    // N39Click with no bookmarks prints only the record under the cursor, here 李四.
    window->N39Click(nullptr);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(U("李四"))) << text.toStdString();
    EXPECT_FALSE(text.contains(U("张三")) || text.contains(U("王五")));
  }
  ASSERT_TRUE(records->Locate(QStringLiteral("EmpName"), Variant(U("张三")), {}));
  {
    // The folder does not exist, so writing the PDF fails and the print call throws.
    TSetupAnswer unwritable(File("no/such/folder/out.pdf"));
    EXPECT_THROW(window->N8Click(nullptr), Exception);
  }
  EXPECT_FALSE(records->Filtered());
  EXPECT_EQ(records->RecordCount(), 3);
  EXPECT_EQ(marked(), 0);
  // The marks are checked in the table as well, not only in the open dataset.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ where SelectStu<>0")), QStringLiteral("0"));
}

TEST_F(PayPrintTest, ReceiptSlipsAreGbkTextWithCrLfShownAndPrintedFromTheirWindow) {
  AddMonth(QStringLiteral("202401"));
  AddItems(QStringLiteral("202401"), {U("基本工资"), U("奖金")}, {U("个税")});
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 1000, 2, 1);
  // A half-unit bonus shows two-decimal formatting now (1234.50) and rounding later; the totals
  // are set to match: 1000 + 1234.5 = 2234.5 and 2234.5 − 1 = 2233.5.
  Exec(QStringLiteral("update TGZ set GZ2=1234.5, YFTotal=2234.5, GZTotal=2233.5"));
  auto window = OpenWindow();
  String shown;
  WhenModal<TfrmPosPrint>([&](TfrmPosPrint* Form) {
    shown = Form->RichEdit1->Text();
    EXPECT_EQ(Form->Caption(), U("POS打印机打印"));
    // cmdMaxClick enlarges the view's font to 11 without changing its text.
    Form->cmdMaxClick(nullptr);
    EXPECT_EQ(Form->RichEdit1->Font()->Size(), 11);
    EXPECT_EQ(Form->RichEdit1->Text(), shown);
    Form->Button5->Click();
  });
  window->MenuItem3Click(nullptr);
  // MenuItem3Click writes the slips to tmp.Txt in the module's folder before showing them.
  QFile file(File("tmp.Txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  // The widest title is a hidden deduction's "应扣/代扣工资|工资项目" (22 bytes): (22 - 3) div 2 blanks.
  const QByteArray expectedStart = StringToGbk(QString(9, u' ') + U("   工资条\r\n序号\t1\r\n月度\t202401\r\n部门\t销售部\r\n"
                                                                 "职员编码\tE1000\r\n姓名\t张三\r\n职务\t \r\n基本工资\t1000.00\r\n"
                                                                 "奖金\t1234.50\r\n合计\t2234.50\r\n-----------\r\n个税\t1.00\r\n"
                                                                 "合计\t1.00\r\n-----------\r\n实发工资\t2233.50\r\n"));
  EXPECT_TRUE(bytes.startsWith(expectedStart)) << GbkToString(bytes).toStdString();
  // The file ends with a 35-dash rule followed by an empty line.
  EXPECT_TRUE(bytes.endsWith(QByteArray("\r\n") + QByteArray(35, '-') + "\r\n\r\n")) << GbkToString(bytes).toStdString();
  // 电子邮件地址 must not appear anywhere in the slips.
  EXPECT_FALSE(bytes.contains(StringToGbk(U("电子邮件地址"))));
  // CR LF becomes LF and trailing newlines are dropped, so the view's text and the file can be
  // compared regardless of line endings.
  const auto lines = [](String Text) {
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (Text.endsWith(u'\n')) Text.chop(1);
    return Text;
  };
  EXPECT_EQ(lines(shown), lines(GbkToString(bytes)));
  KeepArtifact(file.fileName(), QStringLiteral("tmp.Txt"));

  // Without decimals amounts are whole; the selected-rows variant prints the current record.
  Settings().GShowFloat = 0;
  WhenModal<TfrmPosPrint>([](TfrmPosPrint* Form) { Form->Button5->Click(); });
  // MenuItem4Click is the selected-rows slip; with no bookmarks it prints the current record and
  // leaves the dataset unfiltered.
  window->MenuItem4Click(nullptr);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const String text = GbkToString(file.readAll());
  file.close();
  EXPECT_TRUE(text.contains(U("奖金\t1235\r\n"))) << text.toStdString();
  EXPECT_FALSE(window->dsGZDetail->Filtered());

  // Without a printer on the machine the print dialog asks, offering the slips' own PDF
  // file, never the one another printout wrote last.
  TPrinterDevices noPrinter = PrinterDevices();
  noPrinter.PrinterNames = [] { return QStringList(); };
  noPrinter.DefaultPrinterName = [] { return QString(); };
  const TPrinterDevices* devices = SetPrinterDevices(&noPrinter);
  TPrinter printer;
  // A file name left on the shared printer by another printout must not be the one offered.
  printer.SetFileName(File("paysheet12.pdf"));
  TPrinter* before = SetPrinter(&printer);
  int asked = 0;
  String offered;
  const TPrintDialogAnswer previous = TPrintDialogs::SetAnswer([&](TPrintDialogRequest& Request) {
    ++asked;
    offered = Request.FileName;
    // The answer picks the PDF printer and confirms, so the slips are written to the offered file.
    Request.PrinterIndex = Request.PdfPrinterIndex;
    return true;
  });
  // Button4 prints the view and Button5 closes the window.
  const auto print = [&] {
    WhenModal<TfrmPosPrint>([](TfrmPosPrint* Form) {
      Form->Button4->Click();
      Form->Button5->Click();
    });
    window->MenuItem3Click(nullptr);
  };
  print();
  EXPECT_EQ(asked, 1);
  // The offered file sits in the module's folder and is named after the slips.
  EXPECT_EQ(offered, File("POS工资条.pdf"));
  const String slips = File("POS工资条.pdf");
  const QString printed = PdfWords(slips);
  EXPECT_TRUE(printed.contains(U("工资条")) && printed.contains(U("张三")) && printed.contains(QStringLiteral("2234"))) << printed.toStdString();
  // The slips lie inside the quarter inch a printer cannot reach.
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), slips, QStringLiteral("-")});
  QRegularExpressionMatchIterator words =
      QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)<"))
          .globalMatch(boxes);
  int count = 0;
  for (; words.hasNext(); ++count) {
    const QRegularExpressionMatch word = words.next();
    // Both the left and the top edge of every word lie at least 18 pt in from the page edge.
    EXPECT_GE(word.captured(1).toDouble(), 18.0) << word.captured(3).toStdString();
    EXPECT_GE(word.captured(2).toDouble(), 18.0) << word.captured(3).toStdString();
  }
  EXPECT_GT(count, 10);

  // Printing again asks before the file is replaced; No keeps it.
  const qint64 size = QFileInfo(slips).size();
  // Shortening the file by one byte marks it, so its size shows whether a later print replaced it.
  QFile::resize(slips, size - 1);
  // The scripted message box answers No to replacing the existing file.
  Dialogs.AnswerMessageBox(IDNO);
  print();
  EXPECT_EQ(QFileInfo(slips).size(), size - 1) << "kept";
  Dialogs.AnswerMessageBox(IDYES);
  print();
  EXPECT_NE(QFileInfo(slips).size(), size - 1) << "replaced";
  EXPECT_TRUE(PdfWords(slips).contains(U("张三"))) << "replaced";
  // Both scripted answers were used.
  EXPECT_TRUE(Dialogs.ScriptDone());
  // Globals are restored in the reverse order of their replacement.
  TPrintDialogs::SetAnswer(previous);
  SetPrinter(before);
  SetPrinterDevices(devices);
}

namespace {

// A receipt printer the machine does not have: its pages go to the PDF file Output, and the
// job title it was given is kept.
String ReceiptOutput, ReceiptJobTitle = QStringLiteral("(none)");

// Every call is forwarded to the wrapped PDF device except two. Selecting a printer switches the
// device to PDF output at 600 dpi into ReceiptOutput, and the job title is stored in
// ReceiptJobTitle rather than passed on. The initial "(none)" tells a call with an empty title
// apart from no call at all.
class TReceiptPrinterStandIn : public TPrinterDevice {
public:
  // The wrapper takes ownership of Pdf.
  explicit TReceiptPrinterStandIn(TPrinterDevice* Pdf) : FPdf(Pdf) {}
  QPrinter* Handle() override { return FPdf->Handle(); }
  QPaintDevice* PaintDevice() override { return FPdf->PaintDevice(); }
  void PrintToPdf(int Resolution) override { FPdf->PrintToPdf(Resolution); }
  void SetPrinterName(const QString&) override {
    FPdf->PrintToPdf(600);
    FPdf->SetOutputFileName(ReceiptOutput);
  }
  QPageLayout PageLayout() const override { return FPdf->PageLayout(); }
  void SetPageSize(const QPageSize& Size) override { FPdf->SetPageSize(Size); }
  void SetPageOrientation(QPageLayout::Orientation Orientation) override { FPdf->SetPageOrientation(Orientation); }
  int CopyCount() const override { return FPdf->CopyCount(); }
  void SetCopyCount(int Count) override { FPdf->SetCopyCount(Count); }
  QRectF PageRect(TDeviceUnit Unit) const override { return FPdf->PageRect(Unit); }
  QRectF PaperRect(TDeviceUnit Unit) const override { return FPdf->PaperRect(Unit); }
  int Resolution() const override { return FPdf->Resolution(); }
  void SetOutputFileName(const QString& FileName) override { FPdf->SetOutputFileName(FileName); }
  void SetDocName(const QString& Name) override { ReceiptJobTitle = Name; }
  bool NewPage() override { return FPdf->NewPage(); }
  void Abort() override { FPdf->Abort(); }
private:
  std::unique_ptr<TPrinterDevice> FPdf;
};

// A captureless lambda in the device set reaches the real device factory through this pointer.
const TPrinterDevices* RealDevices = nullptr;

}  // namespace

TEST_F(PayPrintTest, ReceiptSlipsPrintOnTheDefaultPrinterWithoutAskingAndWithoutAJobTitle) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 1000, 1, 0);
  auto window = OpenWindow();
  RealDevices = &PrinterDevices();
  ReceiptOutput = File("receipt-printer.pdf");
  // One printer is listed, and it is also the default; each device made wraps a real PDF device in
  // TReceiptPrinterStandIn.
  const TPrinterDevices receiptPrinter{
      [] { return QStringList{U("收据打印机")}; },
      [] { return U("收据打印机"); },
      []() -> TPrinterDevice* { return new TReceiptPrinterStandIn(RealDevices->MakeDevice()); },
  };
  const TPrinterDevices* devices = SetPrinterDevices(&receiptPrinter);
  TPrinter printer;
  // The shared printer is left pointing at a PDF file. The slips must ignore this and go to the
  // default printer, which is checked by that file never appearing.
  printer.SetPrinterIndex(printer.PdfPrinterIndex());  // another printout went to a PDF file
  printer.SetFileName(File("paysheet12.pdf"));
  TPrinter* before = SetPrinter(&printer);
  int asked = 0;
  // Any dialog shown would be counted and cancelled; the test expects none.
  const TPrintDialogAnswer previous = TPrintDialogs::SetAnswer([&](TPrintDialogRequest&) {
    ++asked;
    return false;
  });
  WhenModal<TfrmPosPrint>([](TfrmPosPrint* Form) {
    Form->Button4->Click();
    Form->Button5->Click();
  });
  window->MenuItem3Click(nullptr);
  // The output is read before the next step deletes it.
  const QString printed = PdfWords(ReceiptOutput);

  // An empty view prints too: the job runs, with nothing on its page.
  ASSERT_TRUE(QFile::remove(ReceiptOutput));
  {
    // The inner scope closes the now-empty slip file before the window reads it.
    QFile Empty(File("tmp.Txt"));
    ASSERT_TRUE(Empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
  }
  {
    // A form built directly, on an empty file, must still run a print job that creates the output.
    TfrmPosPrint Form(nullptr);
    Form.Button4->Click();
  }
  const bool emptyPrinted = QFile::exists(ReceiptOutput);
  // The printer globals are restored before the checks, so a failing check does not leave them
  // replaced.
  TPrintDialogs::SetAnswer(previous);
  SetPrinter(before);
  SetPrinterDevices(devices);
  EXPECT_EQ(asked, 0);
  // The title was set, and set to an empty string.
  EXPECT_EQ(ReceiptJobTitle, String());
  EXPECT_FALSE(QFile::exists(File("paysheet12.pdf")));
  EXPECT_TRUE(printed.contains(U("工资条")) && printed.contains(U("张三"))) << printed.toStdString();
  EXPECT_TRUE(emptyPrinted);
}

TEST_F(PayPrintTest, ASlipFileThatCannotBeWrittenIsReportedAndNoWindowOpens) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 1000, 1, 0);
  // A folder named tmp.Txt keeps the slip file from being created, so writing fails with
  // EWriteError before any window opens.
  ASSERT_TRUE(QDir().mkpath(File("tmp.Txt/held")));  // a folder where the file should go
  auto window = OpenWindow();
  EXPECT_THROW(window->MenuItem3Click(nullptr), EWriteError);
  // The folder is left in place.
  EXPECT_TRUE(QFileInfo(File("tmp.Txt")).isDir());
}

TEST_F(PayPrintTest, ReceiptSlipsNeedAnOpenList) {
  auto window = OpenWindow();
  // With the record list closed, both slip commands report that there is no pay data to print,
  // once each, and write no file.
  window->dsGZDetail->Close();
  window->MenuItem3Click(nullptr);
  window->MenuItem4Click(nullptr);
  EXPECT_EQ(Messages.Messages(), (QStringList{U("没有用于打印的工资数据！"), U("没有用于打印的工资数据！")}));
  EXPECT_FALSE(QFile::exists(File("tmp.Txt")));
}
