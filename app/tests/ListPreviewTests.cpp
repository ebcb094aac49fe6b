/*
 * Tests the printable preview of the payroll record list, using a fixture that seeds a scratch
 * database with one month, two renamed pay items and two employees before it opens the main
 * window. Most tests either fill a preview form from the window's grid and dataset and read back
 * its titles, cells, widths and footers, or drive the modal preview through WhenModal and click
 * print into a PDF chosen by PrintTo. Those PDFs are then checked with the pdfinfo, pdffonts and
 * pdftotext tools. Each print test hands the replaced dialog answer back to SetAnswer once the
 * window's print button returns.
 */
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "ScratchPayrollDb.h"
#include "app/AmountColumns.h"
#include "app/PPreview.h"
#include "app/PayItemSets.h"
#include "app/uGZBaseSet.h"
#include "app/uMain.h"
#include "app/uPreview.h"
#include "gridout/PreviewBox.h"
#include "platform/print/PrintDialogs.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Builds text from a UTF-8 literal, so the Chinese captions and names here compare equal to the
// text the app stores.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Returns the tool's standard output, or an empty string when it cannot finish within 60 seconds
// or exits non-zero, so a missing tool makes the checks on its output fail instead of hanging the
// run.
QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess Process;
  Process.start(Program, Args);
  if (!Process.waitForFinished(60000) || Process.exitCode() != 0) return {};
  return QString::fromUtf8(Process.readAllStandardOutput());
}

class ListPreviewTest : public ::testing::Test {
protected:
  // The two employees get a net of pay less the 100 deduction: 4400 gives GZTotal 4300 and 5300
  // gives 5200. The window is created only after all rows exist, so it opens over this data.
  ListPreviewTest() {
    Db.Exec(QStringLiteral("insert into TGZMonth (GZMonth) values ('202401')"));
    StructUpdate();
    Db.Exec(U("update TGZSet set GZName='基本工资', ShowStu=0 where GZMonth='BASE' and GZField1='GZ1'"));
    Db.Exec(U("update TGZSet set GZName='社会保险费', ShowStu=0 where GZMonth='BASE' and GZField1='KK1'"));
    for (const auto& [Depart, Name, Pay] : {std::tuple{"财务部", "张三", 4400}, std::tuple{"销售部", "李四", 5300}})
      Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1, YFTotal, KK1, KKTotal, "
                             "GZTotal) values ('202401', %1, %2, ' ', %3, %3, 100, 100, %4)")
                  .arg(QuotedStr(U(Depart)), QuotedStr(U(Name)))
                  .arg(Pay)
                  .arg(Pay - 100));
    Window = std::make_unique<TfrmMainGZT>(nullptr);
  }
  // Every printed page goes to Pdf.
  TPrintDialogAnswer PrintTo(const QString& Pdf) {
    QFile::remove(Pdf);  // a kept copy of the last run, replaced without a question
    // Every print dialog request is answered with the PDF printer and the given file. The answer
    // it replaced is returned, and callers pass it back to SetAnswer after printing.
    return TPrintDialogs::SetAnswer([Pdf](TPrintDialogRequest& Request) {
      Request.PrinterIndex = Request.PdfPrinterIndex;
      Request.FileName = Pdf;
      return true;
    });
  }

  // These members are declared before Window, and members are destroyed in reverse order, so the
  // database and recorders outlive the window.
  TScratchPayrollDb Db;
  TMessageRecorder Messages;
  TScriptedDialogs Dialogs;
  std::unique_ptr<TfrmMainGZT> Window;
};

TEST_F(ListPreviewTest, TheRecordListGoesOverWithItsHeaderRowsCellsAndFooters) {
  ASSERT_EQ(Window->dsGZDetail->RecordCount(), 2);
  TfrmPreview Form(nullptr);
  Form.ReadyData1(QStringLiteral("标题"), Window->DBGridEh2, Window->dsGZDetail);
  TPPreview* P = Form.PPreview;
  // The preview takes every grid column, including hidden ones. It has two header rows for the
  // two-level captions and one data row per record, while the footer row is counted only by
  // PrintedRowCount.
  EXPECT_EQ(P->pColCount(), 63);
  EXPECT_EQ(P->pHeaderRowCount(), 2);
  EXPECT_EQ(P->pRowHeight(), 24);
  EXPECT_EQ(P->pDataRowCount(), 2);
  // One text per header row: a single-level caption repeats, a two-level one splits.
  EXPECT_EQ(P->TitleText(5, 0), U("姓名"));
  EXPECT_EQ(P->TitleText(5, 1), U("姓名"));
  EXPECT_EQ(P->TitleText(10, 0), U("应发工资"));
  EXPECT_EQ(P->TitleText(10, 1), U("基本工资"));
  // A hidden column goes over at width 0 with its cells.
  EXPECT_EQ(P->ColWidth(0), 0);
  EXPECT_FALSE(P->CellText(0, 0).isEmpty());
  EXPECT_EQ(P->ColWidth(5), 60);
  EXPECT_EQ(P->CellText(5, 0), U("张三"));
  EXPECT_EQ(P->CellText(10, 1), U("5300.00"));  // the amount format of the settings  // the amount format before the settings say otherwise
  // The footer row follows the records.
  EXPECT_EQ(P->CellText(1, 2), U("合计"));
  EXPECT_EQ(P->CellText(5, 2), U("2条"));
  // 9500.00 is the net total 4300 + 5200 of the two seeded rows, and two records plus this footer
  // give the three printed rows.
  EXPECT_EQ(P->CellText(57, 2), U("9500.00"));
  EXPECT_EQ(P->PrintedRowCount(), 3);
}

TEST_F(ListPreviewTest, KeyListCodesShowTheirPickListWords) {
  // GZ3 gets code 7, which its pick list lacks, so the third row shows the fallback beside GZ1's
  // code 0 from the fixture.
  Db.Exec(QStringLiteral("update TGZSet set ShowStu=7 where GZMonth='BASE' and GZField1='GZ3'"));
  TfrmGZBaseSet Items(nullptr);
  ASSERT_TRUE(Items.ReadyData(QStringLiteral("BASE")));
  TfrmPreview Form(nullptr);
  Form.ReadyData1(QStringLiteral("项目"), Items.DBGridEh1, Items.dsEarnings);
  EXPECT_EQ(Form.PPreview->CellText(2, 0), U("启用"));  // GZ1 shown
  EXPECT_EQ(Form.PPreview->CellText(2, 1), U("禁用"));
  EXPECT_EQ(Form.PPreview->CellText(2, 2), QStringLiteral("7"));  // no such code: the stored text
}

TEST_F(ListPreviewTest, PrintingTheRecordListWidensItemColumnsMeanwhileLeavesTheListsWidthsAndPrintsToPdf) {
  moli::testing::ScratchDir Dir;
  // When MOLI_ARTIFACTS is set, the PDF is written there; otherwise it goes into the scratch
  // directory.
  const QString Artifacts = qEnvironmentVariable("MOLI_ARTIFACTS");
  const QString Pdf = Artifacts.isEmpty() ? Dir.File(QStringLiteral("list-preview.pdf"))
                                          : QDir(Artifacts).filePath(QStringLiteral("list-preview.pdf"));
  const TPrintDialogAnswer Previous = PrintTo(Pdf);
  // The hand-set widths and the recorded widths of columns 10 to 42 let the later loop show that
  // the preview changes the list only while it is open.
  Window->DBGridEh2->Columns()->Items(12)->SetWidth(90);
  Window->DBGridEh2->Columns()->Items(40)->SetWidth(130);  // as widened to a long total
  std::vector<Integer> Before;
  for (Integer i = 10; i <= 42; ++i) Before.push_back(Window->DBGridEh2->Columns()->Items(i)->Width());
  // Never narrower than an amount, so that no printed amount is cut.
  const Integer Amount = std::max<Integer>(52, AmountColumnWidth(Window->DBGridEh2->Columns()->Items(10)));
  // Runs once the preview is shown. At that point item columns hold Amount, column 41 holds at
  // least 65, and column 40, already wider than both, keeps 130.
  WhenModal<TfrmPreview>([this, Amount](TfrmPreview* Form) {
    TDBGridColumnsX* Columns = Window->DBGridEh2->Columns();
    EXPECT_EQ(Columns->Items(10)->Width(), Amount);    // four characters: 52
    EXPECT_EQ(Columns->Items(41)->Width(), std::max<Integer>(65, Amount));    // five characters
    EXPECT_EQ(Columns->Items(12)->Width(), Amount);    // "工资项目"
    EXPECT_EQ(Columns->Items(40)->Width(), 130);    // "合计" keeps its width
    EXPECT_EQ(Form->PPreview->PageCount(), 1);
    Form->PPreview->btnPrint->Click();
    Form->PPreview->btnClose->Click();
  });
  // Opens the preview modally and returns only after btnClose; only then are the dialog answer and
  // the list widths checked as restored.
  Window->Button7Click(nullptr);
  TPrintDialogs::SetAnswer(Previous);
  for (Integer i = 10; i <= 42; ++i)
    EXPECT_EQ(Window->DBGridEh2->Columns()->Items(i)->Width(), Before[size_t(i - 10)]) << i << ": the list's own width";

  // The \b after 1 keeps a count such as "Pages: 12" from matching.
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {Pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
  QString Text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
  // The layout pads text into columns, so all whitespace is dropped before matching; "第 1 页 共 1 页"
  // becomes "第1页共1页".
  Text.remove(QRegularExpression(QStringLiteral("\\s")));
  for (const char* Expected : {"月度[202401]工资发放明细表", "应发工资", "基本工资", "社会保险费", "张三", "李四",
                               "合计", "2条", "9500.00", "第1页共1页"})
    EXPECT_TRUE(Text.contains(U(Expected))) << Expected << " in " << Text.toStdString();
}

TEST_F(ListPreviewTest, EveryFigureOfALongListPrintsWholeOnLandscapePaperInTheSimplifiedChineseFace) {
  // 2 000 records of large pay and a 16-digit account each, the totals computed here.
  Db.Exec(QStringLiteral("delete from TGZ"));
  // The recursive CTE yields 2000 rows. Row i gets account '62220212345' followed by 10000 + i, so
  // row 1 gives 6222021234510001 and row 2000 gives 6222021234512000, plus pay of 5000 + i + 0.25.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, BankNo, GZ1, YFTotal, KK1, KKTotal, "
                         "GZTotal) with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                         "select '202401', 'D', 'E' || i, ' ', '62220212345' || (10000 + i), 5000 + i + 0.25, "
                         "5000 + i + 0.25, 100, 100, 4900 + i + 0.25 from n"));
  // Calling the month's scroll handler reloads the detail dataset with the new rows.
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);
  ASSERT_EQ(Window->dsGZDetail->RecordCount(), 2000);
  // Expected totals: earned is 2000 × 5000.25 + 2001000 = 12001500.00, and net is 2000 × 4900.25 +
  // 2001000 = 11801500.00.
  double Earned = 0, Net = 0;
  for (Integer i = 1; i <= 2000; ++i) {
    Earned += 5000 + i + 0.25;
    Net += 4900 + i + 0.25;
  }
  moli::testing::ScratchDir Dir;
  const QString Pdf = Dir.File(QStringLiteral("long-list.pdf"));
  const TPrintDialogAnswer Previous = PrintTo(Pdf);
  WhenModal<TfrmPreview>([](TfrmPreview* Form) {
    Form->PPreview->btnPrint->Click();
    Form->PPreview->btnClose->Click();
  });
  Window->Button7Click(nullptr);
  TPrintDialogs::SetAnswer(Previous);

  const QString Info = RunTool(QStringLiteral("pdfinfo"), {Pdf});
  const QRegularExpressionMatch Size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(Info);
  ASSERT_TRUE(Size.hasMatch()) << Info.toStdString();
  // A width larger than the height means the pages are landscape.
  EXPECT_GT(Size.captured(1).toDouble(), Size.captured(2).toDouble()) << "landscape";
  const QString Fonts = RunTool(QStringLiteral("pdffonts"), {Pdf});
  // The embedded fonts must include a CJK SC face and no CJK JP face.
  EXPECT_TRUE(Fonts.contains(QRegularExpression(QStringLiteral("CJK\\s*SC"), QRegularExpression::CaseInsensitiveOption)))
      << Fonts.toStdString();
  EXPECT_FALSE(Fonts.contains(QRegularExpression(QStringLiteral("CJK\\s*JP"), QRegularExpression::CaseInsensitiveOption)))
      << Fonts.toStdString();
  const QString Text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
  EXPECT_FALSE(Text.contains(QStringLiteral("###")));
  // Splitting on whitespace lets each figure match only as a whole word, so a figure broken across
  // cells or cut short fails.
  const QStringList Words = Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const QString& Figure : {QString::number(Earned, 'f', 2), QString::number(Net, 'f', 2), QStringLiteral("2000条"),
                                QStringLiteral("6222021234510001"), QStringLiteral("6222021234512000")})
    EXPECT_TRUE(Words.contains(Figure)) << Figure.toStdString();
  // The table spans the paper's width: the first page's rows reach past the top quarter.
  const QStringList FirstPage = Text.split(QLatin1Char('\f')).first().split(QLatin1Char('\n'));
  EXPECT_GT(FirstPage.size(), 20);
}

TEST_F(ListPreviewTest, TheRunningNumberColumnWidensWithTheCount) {
  // These 10000 rows come on top of the two seeded ones, so the running number reaches 10002.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName) with recursive n(i) as "
                         "(select 1 union all select i + 1 from n where i < 10000) select '202401', 'D', 'E', ' ' from n"));
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);
  // The count is known once the idle moment has read every record.
  for (int i = 0; i < 10 && !Window->dsGZDetail->AllRowsFetched(); ++i) QCoreApplication::processEvents();
  TColumnX* Number = Window->DBGridEh2->Columns()->Items(1);
  ASSERT_EQ(Number->FieldName(), QStringLiteral("SortIdx"));
  TCanvas Measure;
  Measure.SetFont(Number->Font());
  // The column must fit the text "10002" in its own font, plus 5 pixels.
  EXPECT_GE(Number->Width(), Measure.TextWidth(QStringLiteral("10002")) + 5) << "10 002 shows whole, not as a mark";
}

TEST_F(ListPreviewTest, TotalsWithMoreDigitsThanAnyAmountShowWholeOnScreen) {
  // 30 000 records of 9 999.99 each: totals of 299 999 700.00, wider than any one amount.
  Db.Exec(QStringLiteral("delete from TGZ"));
  // Each of the 30000 rows holds 9999.99, so each total is 299999700.00: twelve characters against
  // seven for one amount.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1, YFTotal, KKTotal, GZTotal) "
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
                         "select '202401', 'D', 'E', ' ', 9999.99, 9999.99, 0, 9999.99 from n"));
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);
  TDBGridX* Grid = Window->DBGridEh2;
  for (const char* Field : {"GZ1", "YFTotal", "GZTotal"}) {
    // Index stays -1 when no column shows the field; with several matches the last one is kept.
    Integer Index = -1;
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->Items(i)->FieldName() == QLatin1String(Field)) Index = i;
    ASSERT_GE(Index, 0) << Field;
    TColumnX* Column = Grid->Columns()->Items(Index);
    EXPECT_EQ(Grid->FooterValueText(0, Index), QStringLiteral("299999700.00")) << Field;
    TCanvas Measure;
    Measure.SetFont(Column->Footer()->Font());
    EXPECT_GE(Column->Width(), Measure.TextWidth(QStringLiteral("299999700.00")) + 5) << Field << ": the total shows whole";
  }
}

TEST_F(ListPreviewTest, LongListsTakeSeveralPagesEachWithTheHeader) {
  // Built without a grid: two columns, two header rows and 200 data rows, with only column 0
  // filled.
  TPPreview P(nullptr);
  P.SetpColCount(2);
  P.SetpRowHeight(20);
  P.SetpCaption(QStringLiteral("L"));
  P.SetpHeaderRowCount(2);
  P.SetTitleText(0, 0, U("姓名"));
  P.SetTitleText(0, 1, U("姓名"));
  P.SetTitleText(1, 0, U("应发工资"));
  P.SetTitleText(1, 1, U("合计"));
  P.SetpDataRowCount(200);
  for (Integer Row = 0; Row < 200; ++Row) P.SetCellText(0, Row, QStringLiteral("R%1").arg(Row));
  P.SetpActive(true);
  const Integer Pages = P.PageCount();
  EXPECT_GT(Pages, 3);
  // Every page must repeat the captions of both header rows and carry its own page line, "第n页
  // 共N页".
  for (Integer Page = 1; Page <= Pages; ++Page) {
    const String Texts = P.PreviewBox()->Preview()->PageFile(Page)->Texts().join(String());
    EXPECT_TRUE(Texts.contains(U("应发工资")) && Texts.contains(U("姓名"))) << Page;
    EXPECT_TRUE(Texts.contains(QStringLiteral("第%1页 共%2页").arg(Page).arg(Pages))) << Page;
  }
  // The last row, R199, is printed on the final page and not on the first.
  EXPECT_TRUE(P.PreviewBox()->Preview()->PageFile(Pages)->Texts().contains(QStringLiteral("R199")));
  EXPECT_FALSE(P.PreviewBox()->Preview()->PageFile(1)->Texts().contains(QStringLiteral("R199")));
  // Column 2 lies past pColCount 2, so writing to it raises EListError.
  EXPECT_THROW(P.SetCellText(2, 0, QStringLiteral("x")), EListError);
}

TEST_F(ListPreviewTest, TheSelectedRowsPrintThroughTheGridPrinting) {
  // Only the last record is marked, and then the cursor moves back to the first. Printing prints
  // only the marked row and leaves the cursor on record 1.
  Window->dsGZDetail->Last();  // 李四
  Window->DBGridEh2->RecordBookmarks()->MarkCurrentRow(true);
  Window->dsGZDetail->First();
  Window->N6Click(nullptr);
  TPrinterPreview* Recorder = SharedPrinterPreview();
  ASSERT_GE(Recorder->PageFileCount(), 1);
  const String Texts = Recorder->PageFile(1)->Texts().join(String());
  EXPECT_TRUE(Texts.contains(U("李四")));
  EXPECT_FALSE(Texts.contains(U("张三")));
  EXPECT_EQ(Window->dsGZDetail->RecNo(), 1);
}

TEST_F(ListPreviewTest, AClosedListIsNotPreviewed) {
  Window->dsGZDetail->Close();
  // On a closed dataset, PreviewGrid still returns true, but it shows the no-results message
  // instead of a preview.
  EXPECT_TRUE(PreviewGrid(QStringLiteral("x"), Window->DBGridEh2, Window->dsGZDetail));
  EXPECT_EQ(Messages.Messages().last(), U("无查询结果！"));
}

TEST_F(ListPreviewTest, TheListPreviewZoomsFromItsBar) {
  TfrmPreview Form(nullptr);
  Form.ReadyData1(QStringLiteral("标题"), Window->DBGridEh2, Window->dsGZDetail);
  TPPreview* P = Form.PPreview;
  // The box opens in whole-page mode. Each percentage entry sets its scale to that percent, and
  // the page-width entry switches its scale mode instead.
  P->SetpActive(true);
  TPreviewBox* Box = P->PreviewBox();
  EXPECT_EQ(P->cmbZoom->Text(), U("整页"));
  for (const auto& [Caption, Percent] : {std::pair{"200%", 200}, {"50%", 50}, {"100%", 100}}) {
    P->cmbZoom->SetItemIndex(P->cmbZoom->Items()->IndexOf(QString::fromUtf8(Caption)));
    P->cmbZoom->OnChange(P->cmbZoom);
    EXPECT_EQ(Box->ScalePercent(), Percent) << Caption;
  }
  P->cmbZoom->SetItemIndex(P->cmbZoom->Items()->IndexOf(U("页宽")));
  P->cmbZoom->OnChange(P->cmbZoom);
  EXPECT_EQ(Box->ScaleMode(), 8);
}

}  // namespace
