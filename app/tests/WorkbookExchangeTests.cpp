// Records to and from workbooks: the record list exported as .xlsx (with and
// without grouped titles), records imported from an .xls a real writer made.
#include "app/tests/MessageRecorder.h"
#include "app/tests/TestDataModule.h"
#include "app/ExcelExport.h"
#include "app/ExcelImport.h"
#include "app/uExcelLoadIn.h"
#include "app/uMain.h"
#include "dbgrid/DBGridX.h"
#include "platform/office/SheetDataSet.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/WorkbookTestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into a String so captions and messages can be written as they read.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Prints one part of the workbook's zip with unzip -p; a missing part makes unzip exit non-zero,
// which fails the test, and whatever was printed is returned.
QByteArray WorkbookPart(const String& Workbook, const char* Part) {
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Workbook, QLatin1String(Part)});
  EXPECT_TRUE(Unzip.waitForFinished(60000));
  EXPECT_EQ(Unzip.exitCode(), 0) << Part;
  return Unzip.readAllStandardOutput();
}

// Keeps a copy of File under Name in the folder MOLI_ARTIFACTS names, when it is set.
void KeepArtifact(const String& File, const char* Name) {
  const QString Folder = qEnvironmentVariable("MOLI_ARTIFACTS");
  if (Folder.isEmpty()) return;
  // The earlier copy is removed first because QFile::copy does not replace an existing file.
  QDir().mkpath(Folder);
  const QString Target = QDir(Folder).filePath(QLatin1String(Name));
  QFile::remove(Target);
  QFile::copy(File, Target);
}

// The cells of Row under the given first-row titles as openpyxl reads them:
// "type value format|" each, "number" for the type of any number.
// With Font, each cell also tells its font's name in quotes and whether it is bold.
String ReadWithOpenpyxl(const String& Workbook, int Row, std::initializer_list<const char*> Titles, bool Font = false) {
  // Titles map to columns by first appearance in row 1; for rows 3 and below row 2's titles count
  // too, which finds item captions under the grouped export's merged group cells. Numbers print
  // with %g, so 5000.0 reads 5000, and output goes out as UTF-8 bytes whatever locale the child
  // runs in.
  QStringList Arguments{QStringLiteral("-c"), QStringLiteral(
      "import openpyxl, sys\n"
      "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
      "row = int(sys.argv[2])\n"
      "font = sys.argv[3] == '1'\n"
      "titles = {}\n"
      "for cell in sheet[1]:\n"
      "  titles.setdefault(cell.value, cell.column)\n"
      "if row >= 3:\n"
      "  for cell in sheet[2]:\n"
      "    titles.setdefault(cell.value, cell.column)\n"
      "out = ''\n"
      "for title in sys.argv[4:]:\n"
      "  cell = sheet.cell(row=row, column=titles[title])\n"
      "  value = cell.value\n"
      "  number = isinstance(value, (int, float))\n"
      "  text = ('%g' % value) if number else str(value)\n"
      "  out += '%s %s %s' % ('number' if number else type(value).__name__, text, cell.number_format)\n"
      "  if font:\n"
      "    out += ' \"%s\"%s' % (cell.font.name, ' bold' if cell.font.b else '')\n"
      "  out += '|'\n"
      "sys.stdout.buffer.write(out.encode('utf-8'))\n"), Workbook, QString::number(Row),
      QString::number(int(Font))};
  // Titles follow the three fixed arguments and are read from argv[4] on.
  for (const char* Title : Titles) Arguments << U(Title);
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"), Arguments);
  EXPECT_TRUE(Python.waitForFinished(60000));
  EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
  return String::fromUtf8(Python.readAllStandardOutput());
}

class WorkbookExchangeTest : public ::testing::Test {
protected:
  // Every shell-open request lands in Opened instead of launching a program; month 202401 gets two
  // pay items, one caption with a blank in it, and one deduction item of type 1, all with SortIdx
  // 1 and ShowStu 0.
  void SetUp() override {
    Previous = SetShellOpenProc([this](const String& File, const String&) { Opened << File; });
    Exec(U("insert into TGZMonth (GZMonth) values ('202401')"));
    for (const auto& [Field, Name, Type] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"GZ1", "基本 工资", 0}, {"GZ2", "奖金", 0}, {"KK1", "社保", 1}})
      Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                          "values ('202401', '%1', %2, %3, 1, 0, ' ')")
               .arg(QLatin1String(Field), QuotedStr(U(Name)))
               .arg(Type));
  }
  // The hook saved in SetUp comes back so later tests open files as before.
  void TearDown() override { SetShellOpenProc(Previous); }
  // Both go through DM, the data module the Module member installs.
  void Exec(const String& Sql) { DM->ADOLocal->ExecuteSql(Sql); }
  String Query(const String& Sql) { return DM->GetDataBySQL(Sql); }
  // EndProcess is replaced by an empty function so the window's ending steps do nothing while a
  // test holds it.
  std::unique_ptr<TfrmMainGZT> OpenWindow() {
    auto Window = std::make_unique<TfrmMainGZT>(nullptr);
    Window->EndProcess = [] {};
    return Window;
  }
  // The import window for 202401 over Window's record columns, with the workbook that the
  // Perl Code writes (WriteWorkbookWithPerl) open.
  std::unique_ptr<TfrmExcelLoadIn> OpenWrittenWorkbook(TfrmMainGZT& Window, const String& Code) {
    moli::testing::ScratchDir Dir;
    const String File = Dir.File(QStringLiteral("written.xls"));
    WriteWorkbookWithPerl(File, Code);
    // The import fields come from the window's record grid, the same list the import window offers
    // for matching.
    auto Form = std::make_unique<TfrmExcelLoadIn>(nullptr, U("202401"), ImportFields(Window.DBGridEh2));
    EXPECT_TRUE(Form->OpenWorkbook(File));
    return Form;
  }

  // Declared first, so the data module is in place before any other member is built and is the
  // last one destroyed.
  TTestDataModule Module;
  TScriptedDialogs Dialogs;
  TMessageRecorder Messages;
  QStringList Opened;
  TShellOpenProc Previous;
};

}  // namespace

TEST_F(WorkbookExchangeTest, ImportFieldsComeFromTheVisibleColumnsWithoutTotals) {
  auto Window = OpenWindow();
  // Fields come from the record grid's visible columns in order, captioned as the grid titles
  // them.
  const QList<TImportField> Fields = ImportFields(Window->DBGridEh2);
  QStringList Pairs;
  for (const TImportField& Field : Fields) Pairs << Field.Caption + u'=' + Field.FieldName;
  // The department column leads and the e-mail column ends the list.
  EXPECT_EQ(Pairs.first(), U("部门=DepartName"));
  EXPECT_EQ(Pairs.last(), U("电子邮件地址=EMail"));
  // A caption with a blank keeps its own field; hidden items and the totals are left out.
  EXPECT_TRUE(Pairs.contains(U("应发工资|基本 工资=GZ1")));
  EXPECT_TRUE(Pairs.contains(U("应扣/代扣工资|社保=KK1")));
  // No field is given for GZ3, which has no item this month, nor for the totals, SortIdx or
  // LOGTime.
  for (const char* Field : {"=GZ3", "=YFTotal", "=KKTotal", "=GZTotal", "=SortIdx", "=LOGTime"})
    EXPECT_FALSE(Pairs.join(u' ').contains(QLatin1String(Field))) << Field;
}

TEST_F(WorkbookExchangeTest, ImportsTheRowsOfARealWorkbookSkippingABadRowAndCountingEmptyItemsAsZero) {
  // A record already there with an empty deduction gets its totals too.
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1) values ('202401', '研发部', '赵六', ' ', 10)"));
  auto Window = OpenWindow();
  TfrmExcelLoadIn Form(nullptr, U("202401"), ImportFields(Window->DBGridEh2));
  // Before a workbook is open the import only asks for a file first, and the import button stays
  // disabled.
  Form.Button1Click();
  EXPECT_EQ(Messages.Messages(), QStringList{U("请首先选择源Excel数据文件，然后再指定列对应关系。")});
  Messages.Clear();
  EXPECT_FALSE(Form.Button4->Enabled());

  ASSERT_TRUE(Form.OpenWorkbook(moli::testing::SourceDir() + QStringLiteral("/app/tests/fixtures/records.xls")));
  EXPECT_TRUE(Form.cmbTables->Enabled());
  // The fixture has two sheets; the one named for pay is chosen first, and opening enables the
  // import.
  EXPECT_EQ(Form.cmbTables->Items()->Count(), 2);
  EXPECT_EQ(Form.cmbTables->Text(), U("工资"));
  EXPECT_TRUE(Form.Button4->Enabled());
  // Matched by caption, never by field name ("empname" stays unmatched).
  QStringList Matched;
  // Mapping holds every field; only the ones with a sheet column are matched.
  for (const TImportMapping& Map : Form.Mapping())
    if (!Map.SheetColumn.isEmpty()) Matched << Map.FieldName + u'=' + Map.SheetColumn;
  EXPECT_EQ(Matched, (QStringList{U("DepartName=部门"), U("EmpCode=职员编码"), U("EmpName=姓名"),
                                  U("GZ1=应发工资|基本 工资"), U("KK1=应扣/代扣工资|社保"), U("EMail=电子邮件地址")}));
  // The remark is matched by hand.
  for (Form.dsMapping->First(); !Form.dsMapping->Eof(); Form.dsMapping->Next())
    if (Form.dsMapping->Fields()->Fields(1)->AsString() == u"QM") break;
  Form.MapColumnClick(QStringLiteral("Remark"));

  // The report counts two imported rows and one skipped, names sheet row 3 and its value abc, and
  // the import button goes disabled after the run.
  Form.Button4Click();
  ASSERT_EQ(Messages.Messages().size(), 1);
  const String Report = Messages.Messages()[0];
  EXPECT_TRUE(Report.startsWith(U("导入数据结束！导入 2 条，其中按本月工资项目公式和个税计算 0 条，跳过 1 条。\n"))) << Report.toStdString();
  EXPECT_TRUE(Report.contains(U("第 3 行："))) << Report.toStdString();
  EXPECT_TRUE(Report.contains(QStringLiteral("abc"))) << Report.toStdString();
  EXPECT_FALSE(Form.Button4->Enabled());

  // Three records for the month: the one already there and the two imported.
  EXPECT_EQ(Query(U("select count(*) from TGZ where GZMonth='202401'")), QStringLiteral("3"));
  // Totals are worked out from the items: 5000 pay less 100 deduction gives 4900.
  EXPECT_EQ(Query(U("select EmpCode||'/'||QM||'/'||EMail||'/'||YFTotal||'/'||KKTotal||'/'||GZTotal from TGZ where EmpName='张三'")),
            U("E01/全勤/zhang@example.com/5000.0/100.0/4900.0"));
  // An empty deduction counts as 0.0, and ZWName holds a single blank when the sheet gives none.
  EXPECT_EQ(Query(U("select YFTotal||'/'||KKTotal||'/'||GZTotal||'/'||QM||'/'||ZWName from TGZ where EmpName='王五'")),
            U("6000.5/0.0/6000.5/病假/ "));
  // The record already there, GZ1 10 and no deduction, now has YFTotal and GZTotal of 10.
  EXPECT_EQ(Query(U("select YFTotal||'/'||GZTotal from TGZ where EmpName='赵六'")), U("10.0/10.0"));
  // Imported records are stamped with their LOGTime.
  EXPECT_FALSE(Query(U("select LOGTime from TGZ where EmpName='张三'")).isEmpty());
}

TEST_F(WorkbookExchangeTest, AnImportKeepsEveryGoodRowOrNoneWhenCancelledOrRefused) {
  TSheetTable Sheet;
  Sheet.Columns = {U("姓名"), U("基本")};
  // 1500 rows, the 700th holding text where a number belongs; with the title row it is sheet row
  // 701.
  for (int i = 1; i <= 1500; ++i) Sheet.Rows << QStringList{U("职员%1").arg(i), i == 700 ? U("abc") : QString::number(i)};
  const QList<TImportMapping> Mapping{{QStringLiteral("EmpName"), U("姓名")}, {QStringLiteral("GZ1"), U("基本")}};
  const auto Count = [this] { return Query(U("select count(*) from TGZ where GZMonth='202401'")); };

  // Cancelled at the second report of progress: nothing is kept.
  QList<Integer> Reports;
  // The callback returns whether to go on; returning false at the second report cancels, and
  // nothing is written.
  TImportRun Run = ImportSheetRows(Sheet, Mapping, U("202401"), [&](Integer Done, Integer Rows) {
    EXPECT_EQ(Rows, 1500);
    Reports << Done;
    return Reports.size() < 2;
  });
  EXPECT_TRUE(Run.Cancelled);
  EXPECT_EQ(Run.Imported, 0);
  EXPECT_EQ(Count(), QStringLiteral("0"));

  // A row the database refuses fails the whole write: nothing is kept, and the failure says why.
  Exec(U("create trigger refuse before insert on TGZ when new.EmpName='职员1400' begin select raise(abort, 'no room'); end"));
  // Run without a callback, so only the database can stop it.
  Run = ImportSheetRows(Sheet, Mapping, U("202401"));
  EXPECT_FALSE(Run.Cancelled);
  EXPECT_EQ(Run.Imported, 0);
  EXPECT_TRUE(Run.Failure.contains(QStringLiteral("no room"))) << Run.Failure.toStdString();
  EXPECT_EQ(Count(), QStringLiteral("0"));

  // Otherwise every row is kept but the one reported, with its sheet row.
  Exec(U("drop trigger refuse"));
  Reports.clear();
  Run = ImportSheetRows(Sheet, Mapping, U("202401"), [&](Integer Done, Integer) {
    Reports << Done;
    return true;
  });
  // Progress comes every 512 rows and once at the end: 512, 1024, 1500.
  EXPECT_EQ(Reports, (QList<Integer>{512, 1024, 1500}));
  EXPECT_EQ(Run.Imported, 1499);
  ASSERT_EQ(Run.Skipped.size(), 1);
  // Row 700 plus the title row is sheet row 701.
  EXPECT_EQ(Run.Skipped[0].SheetRow, 701);
  EXPECT_EQ(Count(), QStringLiteral("1499"));
  EXPECT_EQ(Query(U("select GZ1 from TGZ where EmpName='职员1500'")), QStringLiteral("1500"));
}

// Rows with nothing in the matched columns (empty ones between the records, a row of a blank
// and a note in a column nobody matched, and all those down to a stray number far below) are
// no records: they are left out and counted as skipped, told by their rows. The window shows
// the rows that hold cells, and the import prepares the table for those rows, not for the
// sheet's reach. A sheet that lacks the matched columns has each row told by the missing column.
TEST_F(WorkbookExchangeTest, RowsWithNothingInTheMatchedColumnsAreSkippedNotImported) {
  // 100 records of the month before make TGZ larger than the 18 rows to come, the case in which
  // its indexes must stay.
  Exec(U("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
         "insert into TGZ (GZMonth, DepartName, EmpName, ZWName) select '202312', '研发部', '前月' || i, ' ' from n"));
  auto Window = OpenWindow();
  // The Perl code writes titles in row 0 and records in rows 1 to 20 except 11 and 12, a blank and
  // a note in row 12, one number at row 65535 column 255, and a second sheet.
  auto Form = OpenWrittenWorkbook(*Window, QStringLiteral("$sheet->write_row(0, 0, ['部门', '姓名', '基本 工资', '说明']);"
                                                         "for my $i (1 .. 20) {"
                                                         "  $sheet->write_row($i, 0, ['研发部', \"职员$i\", 1000 + $i]) unless $i == 11 || $i == 12;"
                                                         "}"
                                                         "$sheet->write_row(12, 1, [' ', '', '已离职']);"
                                                         "$sheet->write_number(65535, 255, 7);"
                                                         "my $other = $book->add_worksheet('其他');"
                                                         "$other->write_row(0, 0, ['甲', '乙']); $other->write_row(1, 0, [1, 2]);"));
  // The stray number at row index 65535 stretches the table to 65535 data rows below the titles.
  ASSERT_EQ(Form->dsSheet->Table().Rows.size(), 65535);
  QStringList Shown;
  for (Form->dsSheet->First(); !Form->dsSheet->Eof(); Form->dsSheet->Next())
    Shown << Form->dsSheet->Fields()->Fields(1)->AsString() + Form->dsSheet->Fields()->Fields(3)->AsString();
  // Only rows holding a cell are listed: the 18 records, the row of a blank and a note, and the
  // stray number's row, whose columns 1 and 3 are empty and give the trailing empty entry.
  EXPECT_EQ(Shown.join(u',').toStdString(), U("职员1,职员2,职员3,职员4,职员5,职员6,职员7,职员8,职员9,职员10, 已离职,"
                                              "职员13,职员14,职员15,职员16,职员17,职员18,职员19,职员20,")
                                                .toStdString());

  // Fewer rows than TGZ holds are to come, so its indexes are kept, not dropped and built again.
  bool IndexDropped = false;
  // An SQLite authorizer flags any DROP INDEX during the import; the guard removes it even when an
  // expectation fails.
  sqlite3* Db = DM->ADOLocal->DatabaseForWriting().Handle();
  sqlite3_set_authorizer(
      Db,
      [](void* Dropped, int Action, const char*, const char*, const char*, const char*) {
        if (Action == SQLITE_DROP_INDEX) *static_cast<bool*>(Dropped) = true;
        return SQLITE_OK;
      },
      &IndexDropped);
  const TScopeGuard Unwatch([Db] { sqlite3_set_authorizer(Db, nullptr, nullptr); });
  Form->Button4Click();
  EXPECT_FALSE(IndexDropped);
  // 65535 rows less 18 imported leaves 65517 skipped: sheet rows 12 and 13 (the empty row and the
  // blank-and-note row), and 22 to 65536, everything after the last record in row 21.
  EXPECT_EQ(Messages.Messages(), QStringList{U("导入数据结束！导入 18 条，其中按本月工资项目公式和个税计算 0 条，跳过 65517 条。\n"
                                               "第 12 至 13 行：对应的列都没有值，不是工资记录\n"
                                               "第 22 至 65536 行：对应的列都没有值，不是工资记录")});
  // Every kept record has a name, and GZ1 sums to 18 × 1000 plus 1 to 20 without 11 and 12: 18000
  // + 187.
  EXPECT_EQ(Query(U("select count(*)||'/'||count(nullif(trim(EmpName), ''))||'/'||sum(GZ1) from TGZ where GZMonth='202401'")),
            QStringLiteral("18/18/18187.0"));

  Messages.Clear();
  // The second sheet has none of the matched columns, so its one row is skipped naming the
  // department column it lacks.
  Form->cmbTables->SetItemIndex(1);
  Form->cmbTablesClick();
  Form->Button4Click();
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].endsWith(U("跳过 1 条。\n第 2 行：工作表没有列“部门”"))) << Messages.Messages()[0].toStdString();
}

TEST_F(WorkbookExchangeTest, FormulaResultsAreImportedAndAnErrorResultIsReportedWithItsRow) {
  const TXlsWorkbook Book(moli::testing::SourceDir() + QStringLiteral("/platform/office/tests/fixtures/formulas.xls"));
  const QList<TImportMapping> Mapping{{QStringLiteral("EmpName"), U("姓名")}, {QStringLiteral("GZ1"), U("基本工资")},
                                      {QStringLiteral("GZ2"), U("奖金")},   {QStringLiteral("GZ3"), U("应发合计")},
                                      {QStringLiteral("QM"), U("备注")},     {QStringLiteral("GZ4"), U("系数")}};
  // The mapping draws formula results from the fixture, the sum and a small ratio among them.
  const TImportRun Run = ImportSheetRows(Book.ReadTable(U("工资$")), Mapping, U("202401"));
  EXPECT_EQ(Run.Imported, 1);
  ASSERT_EQ(Run.Skipped.size(), 1);
  // The second record's formula gives #DIV/0!, so sheet row 3 is skipped with that error in its
  // reason.
  EXPECT_EQ(Run.Skipped[0].SheetRow, 3);
  EXPECT_TRUE(Run.Skipped[0].Reason.contains(QStringLiteral("#DIV/0!"))) << Run.Skipped[0].Reason.toStdString();
  EXPECT_EQ(Query(U("select GZ3||'/'||QM from TGZ where EmpName='张三'")), QStringLiteral("5300.5/OK"));
  // Full precision: a small ratio is not cut to six decimals.
  EXPECT_EQ(Query(U("select GZ4 = 1.23e-7 from TGZ where EmpName='张三'")), QStringLiteral("1"));
  // The row with the error result leaves nothing behind.
  EXPECT_EQ(Query(U("select count(*) from TGZ where EmpName='李四'")), QStringLiteral("0"));
}

TEST_F(WorkbookExchangeTest, AFileThatIsNoWorkbookIsRefused) {
  moli::testing::ScratchDir Dir;
  QFile Bad(Dir.File(QStringLiteral("bad.xls")));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write("not a workbook");
  Bad.close();
  TfrmExcelLoadIn Form(nullptr, U("202401"), {});
  // Text bytes under an .xls name are refused on opening.
  EXPECT_FALSE(Form.OpenWorkbook(Bad.fileName()));
  // The request to check the file, and why it was refused.
  ASSERT_EQ(Messages.Messages().size(), 1);
  // One message: the request to check the file, a CR, and the reason naming the file.
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("确认选择的数据文件是正确的数据文件！\r无法读取工作簿“") + Bad.fileName()))
      << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(Messages.Messages()[0].contains(U("不是 .xls 工作簿"))) << Messages.Messages()[0].toStdString();
  // The import button stays disabled.
  EXPECT_FALSE(Form.Button4->Enabled());
}

TEST_F(WorkbookExchangeTest, AnImportThatFillsNeitherDepartmentNorNameIsRefusedSayingWhatMatched) {
  // English captions match only what a clerk matched by hand: nothing that tells records apart.
  auto Window = OpenWindow();
  // English captions match none of the Chinese field captions, so neither department nor name can
  // be filled.
  auto Form = OpenWrittenWorkbook(*Window, QStringLiteral("$sheet->write_row(0, 0, ['Department', 'Name', 'Salary']);"
                                                         "$sheet->write_row(1, 0, ['R&D', 'Zhang', 5000]);"));
  Form->Button4Click();
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("没有导入任何数据：工作表中没有与“部门”或“姓名”对应的列"))) << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(Messages.Messages()[0].contains(U("已对应的列：无"))) << Messages.Messages()[0].toStdString();
  // Nothing is stored when the import is refused.
  EXPECT_EQ(Query(U("select count(*) from TGZ")), QStringLiteral("0"));

  // What did match is named; captions that could not be decoded are pointed out.
  TSheetTable Garbled;
  // U+FFFD stands where a caption's bytes could not be decoded.
  Garbled.Columns = {U("\uFFFD\uFFFD"), U("Salary")};
  const QList<TImportField> Fields{{U("部门"), QStringLiteral("DepartName")}, {U("姓名"), QStringLiteral("EmpName")},
                                   {U("应发工资|基本 工资"), QStringLiteral("GZ1")}};
  // The refusal names the field that matched, with its sheet column, and points out the
  // undecodable caption.
  const String Refusal = ImportMappingRefusal(Fields, {{QStringLiteral("GZ1"), U("Salary")}}, Garbled);
  EXPECT_TRUE(Refusal.contains(U("已对应的列：应发工资|基本 工资（工作表列“Salary”）"))) << Refusal.toStdString();
  EXPECT_TRUE(Refusal.contains(U("列名中有无法识别的字符"))) << Refusal.toStdString();
  // A mapping that fills the name is accepted, so the refusal is empty.
  EXPECT_TRUE(ImportMappingRefusal(Fields, {{QStringLiteral("EmpName"), U("Salary")}}, Garbled).isEmpty());
}

TEST_F(WorkbookExchangeTest, ANameWhoseBytesCouldNotBeDecodedIsReportedNotStored) {
  TSheetTable Sheet;
  Sheet.Columns = {U("姓名"), U("基本")};
  // The second row's name holds U+FFFD.
  Sheet.Rows << QStringList{U("张三"), QStringLiteral("10")} << QStringList{U("李\uFFFD"), QStringLiteral("20")};
  const TImportRun Run = ImportSheetRows(Sheet, {{QStringLiteral("EmpName"), U("姓名")}, {QStringLiteral("GZ1"), U("基本")}},
                                         U("202401"));
  EXPECT_EQ(Run.Imported, 1);
  ASSERT_EQ(Run.Skipped.size(), 1);
  // The second data row under the title row is sheet row 3; only the first name is stored.
  EXPECT_EQ(Run.Skipped[0].SheetRow, 3);
  EXPECT_TRUE(Run.Skipped[0].Reason.contains(U("无法识别的字符"))) << Run.Skipped[0].Reason.toStdString();
  EXPECT_EQ(Query(U("select group_concat(EmpName) from TGZ")), U("张三"));
}

TEST_F(WorkbookExchangeTest, ATimesheetsElapsedHoursImportAsTheHoursTheSheetShows) {
  // Hours in "[h]:mm": 37.5 hours is 1.5625 days, shown as 37:30, never as a time of day.
  auto Window = OpenWindow();
  // HourCount is made visible so it becomes an import field.
  for (Integer i = 0; i < Window->DBGridEh2->Columns()->Count(); ++i)
    if (Window->DBGridEh2->Columns()->Items(i)->FieldName() == u"HourCount") Window->DBGridEh2->Columns()->Items(i)->SetVisible(true);
  // Day fractions in [h]:mm: 1.5625 × 24 = 37.5 hours, 0.34375 × 24 = 8.25 hours.
  auto Form = OpenWrittenWorkbook(*Window, QStringLiteral("my $hours = $book->add_format(num_format => '[h]:mm');"
                                                         "$sheet->write_row(0, 0, ['部门', '姓名', '出勤小时']);"
                                                         "$sheet->write_row(1, 0, ['车间', '张三']); $sheet->write_number(1, 2, 1.5625, $hours);"
                                                         "$sheet->write_row(2, 0, ['车间', '李四']); $sheet->write_number(2, 2, 0.34375, $hours);"));
  // The sheet view shows the first as 37:30:00, hours past 24 and not a time of day.
  EXPECT_EQ(Form->dsSheet->Table().Rows.Text(0, 2), QStringLiteral("37:30:00"));
  Form->Button4Click();
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("导入数据结束！导入 2 条"))) << Messages.Messages()[0].toStdString();
  // Ordered by name descending so the result is fixed.
  EXPECT_EQ(Query(U("select group_concat(EmpName||'='||HourCount, ' ') from (select * from TGZ order by EmpName desc)")),
            U("李四=8.25 张三=37.5"));
}

TEST_F(WorkbookExchangeTest, TheRecordListGoesToAnXlsxWithOneOrTwoHeaderRows) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1, GZ2, KK1, YFTotal, KKTotal, GZTotal, LOGTime) "
         "values ('202401', '研发部', '张三', ' ', 5000, 300, 100.25, 5300, 100.25, 5199.75, '2024-01-15 08:30:00')"));
  auto Window = OpenWindow();
  // The exports are written into the program folder's db folder, created here because the scratch
  // folder starts without it.
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));

  // The plain export names its file tmp… and hands it to the shell-open hook once.
  const String Plain = ExportGridToExcel(U("工资表"), Window->DBGridEh2);
  ASSERT_TRUE(QFileInfo(Plain).isFile()) << Plain.toStdString();
  EXPECT_TRUE(QFileInfo(Plain).fileName().startsWith(QStringLiteral("tmp")));
  EXPECT_EQ(Opened, QStringList{Plain});
  // Row 1 holds each column's whole title caption.
  const String PlainXml = String::fromUtf8(WorkbookPart(Plain, "xl/sharedStrings.xml"));
  for (const char* Text : {"姓名", "应发工资|基本 工资", "应扣/代扣工资|合计", "应发工资|合计", "张三", "研发部"})
    EXPECT_TRUE(PlainXml.contains(U(Text))) << Text;
  // One header row, so no merged cells.
  EXPECT_FALSE(WorkbookPart(Plain, "xl/worksheets/sheet1.xml").contains("mergeCell "));
  // Another reader finds amounts as numbers in the list's format and the time as a date.
  const auto ShownFormat = [&](const char* Field) {
    for (Integer i = 0; i < Window->DBGridEh2->Columns()->Count(); ++i) {
      TColumnX* Column = Window->DBGridEh2->Columns()->Items(i);
      if (Column->FieldName() == QLatin1String(Field))
        return Column->DisplayFormat().isEmpty() ? QStringLiteral("General") : Column->DisplayFormat();
    }
    return QStringLiteral("?");
  };
  const String Cells = ReadWithOpenpyxl(Plain, 2, {"姓名", "应发工资|基本 工资", "应扣/代扣工资|社保", "实发工资", "登记时间"});
  // Amounts are numbers in the grid's format, the time a datetime in yy-mm-dd hh:mm.
  EXPECT_EQ(Cells, QStringLiteral("str %1 General|number 5000 %2|number 100.25 %3|number 5199.75 %4|"
                                  "datetime 2024-01-15 08:30:00 yy-mm-dd hh:mm|")
                       .arg(U("张三"), ShownFormat("GZ1"), ShownFormat("KK1"), ShownFormat("GZTotal")));

  const String Grouped = ExportGridToExcelGrouped(U("工资表"), Window->DBGridEh2);
  ASSERT_TRUE(QFileInfo(Grouped).isFile());
  KeepArtifact(Grouped, "records-grouped.xlsx");
  const QByteArray Sheet = WorkbookPart(Grouped, "xl/worksheets/sheet1.xml");
  // The column letter of each visible column, found by its title.
  QStringList Titles;
  // The visible columns' titles in grid order give each column's place in the sheet.
  for (Integer i = 0; i < Window->DBGridEh2->Columns()->Count(); ++i)
    if (Window->DBGridEh2->Columns()->Items(i)->Visible()) Titles << Window->DBGridEh2->Columns()->Items(i)->Title()->Caption();
  // Letters are made as 'A' plus the index, which holds only below 26 columns.
  ASSERT_LT(Titles.size(), 26);
  const auto Letter = [&](const char* Title) {
    const qsizetype At = Titles.indexOf(U(Title));
    EXPECT_GE(At, 0) << Title;
    return QByteArray(1, char('A' + At));
  };
  // A title with no group spans rows 1 and 2 in its column; each group spans row 1 from its first
  // item to its total.
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"" + Letter("姓名") + "1:" + Letter("姓名") + "2\"/>")) << Sheet.toStdString();
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"" + Letter("应发工资|基本 工资") + "1:" + Letter("应发工资|合计") + "1\"/>"))
      << Sheet.toStdString();
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"" + Letter("应扣/代扣工资|社保") + "1:" + Letter("应扣/代扣工资|合计") + "1\"/>"))
      << Sheet.toStdString();
  const String Strings = String::fromUtf8(WorkbookPart(Grouped, "xl/sharedStrings.xml"));
  for (const char* Text : {"应发工资", "基本 工资", "奖金", "合计", "社保", "张三"}) EXPECT_TRUE(Strings.contains(U(Text))) << Text;
  // Group captions are split off: no shared string still holds "group|".
  EXPECT_FALSE(Strings.contains(U("应发工资|")));
  const String Styles = String::fromUtf8(WorkbookPart(Grouped, "xl/styles.xml"));
  EXPECT_TRUE(Styles.contains(QStringLiteral("wrapText=\"1\"")));
  // Headers and data cells alike are set in the font "宋体 " (its name ends in a blank), bold.
  EXPECT_EQ(ReadWithOpenpyxl(Grouped, 1, {"姓名"}, true), U("str 姓名 General \"宋体 \" bold|"));
  EXPECT_EQ(ReadWithOpenpyxl(Grouped, 3, {"姓名", "实发工资"}, true),
            QStringLiteral("str %1 General \"%3\" bold|number 5199.75 %2 \"%3\" bold|").arg(U("张三"), ShownFormat("GZTotal"), U("宋体 ")));
}

// The rows of the first sheet of an .xlsx as openpyxl counts them.
int SheetRows(const String& Workbook) {
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys\n"
                                                     "print(openpyxl.load_workbook(sys.argv[1]).active.max_row)\n"),
                Workbook});
  EXPECT_TRUE(Python.waitForFinished(60000));
  return String::fromUtf8(Python.readAllStandardOutput()).trimmed().toInt();
}

// Everything a folder holds, hidden files too.
QStringList FolderEntries(const String& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(WorkbookExchangeTest, AnXlsxHoldsTheRecordsAloneAndLeavesTheListAfterItsLast) {
  for (const char* Values : {"('202401', '研发部', '张三', ' ', 5000, 300, 100.25, 5300, 100.25, 5199.75, '2024-01-15 08:30:00')",
                             "('202401', '财务部', '李四', ' ', 3000.1, 0, 0, 3000.1, 0, 3000.1, '2024-01-15 08:31:00')"})
    Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1, GZ2, KK1, YFTotal, KKTotal, GZTotal, LOGTime) "
           "values ") + U(Values));
  auto Window = OpenWindow();
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));
  TDataSet* Records = Window->dsGZDetail;
  ASSERT_EQ(Records->RecordCount(), 2);
  // Each export starts with the cursor on the first record and must leave it past the last.
  for (const auto& Export : {ExportGridToExcel, ExportGridToExcelGrouped}) {
    Records->First();
    const String File = Export(U("工资表"), Window->DBGridEh2);
    ASSERT_TRUE(QFileInfo(File).isFile());
    EXPECT_TRUE(Records->Eof());
    const bool Grouped = Export == ExportGridToExcelGrouped;
    // Plain: a title row and two records, 3 rows; grouped: two title rows, 4; no footer row in
    // either.
    EXPECT_EQ(SheetRows(File), Grouped ? 4 : 3);
    // The last row is the second record.
    EXPECT_EQ(ReadWithOpenpyxl(File, Grouped ? 4 : 3, {"姓名", "实发工资"}).section(u'|', 0, 0), U("str 李四 General"));
  }
}

// Exports made within one second each keep a name of their own.
TEST_F(WorkbookExchangeTest, ExportsWithinOneSecondEachKeepTheirOwnFile) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1) values ('202401', '研发部', '张三', ' ', 5000)"));
  TManualClock Clock{45306.5};  // 2024-01-15 12:00:00
  // Every time the exports read comes from the manual clock until the guard puts back the real
  // one.
  TClock::SetCurrent(&Clock);
  TScopeGuard Restore([] { TClock::SetCurrent(nullptr); });
  auto Window = OpenWindow();
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));
  QStringList Names;
  for (int i = 0; i < 2; ++i) {
    Names << QFileInfo(ExportGridToExcel(U("工资表"), Window->DBGridEh2)).fileName();
    Names << QFileInfo(ExportGridToXls(U("工资表"), Window->DBGridEh2)).fileName();
  }
  // Names come from the clock's second; a repeat of the same kind in that second gets _2, while
  // .xlsx and .xls share a stem without clashing.
  EXPECT_EQ(Names, (QStringList{QStringLiteral("tmp240115120000.xlsx"), QStringLiteral("tmp240115120000.xls"),
                                QStringLiteral("tmp240115120000_2.xlsx"), QStringLiteral("tmp240115120000_2.xls")}));
  // All four files are kept side by side.
  EXPECT_EQ(FolderEntries(Module.Folder().File(QStringLiteral("db"))).filter(QStringLiteral("tmp")).size(), 4);
  EXPECT_EQ(Opened.size(), 4);
}

// A disk that fails or fills at any step of an export leaves the data folder as it was.
TEST_F(WorkbookExchangeTest, AnExportThatCannotBeWrittenWholeLeavesNothing) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1) values ('202401', '研发部', '张三', ' ', 5000)"));
  auto Window = OpenWindow();
  const String Data = Module.Folder().File(QStringLiteral("db"));
  QDir().mkpath(Data);
  const QStringList Before = FolderEntries(Data);
  // Each case names the export, which file call fails and with which errno.
  struct TCase { const char* Kind; int FailAt; int Errno; };
  for (const TCase& c : {TCase{"xls", 1, ENOSPC}, TCase{"xlsx", 1, EIO}, TCase{"xlsx", 2, ENOSPC},
                         TCase{"grouped", 3, EIO}, TCase{"xls", 2, EDQUOT}}) {
    SCOPED_TRACE(std::string(c.Kind) + " " + std::to_string(c.FailAt));
    // The failing-disk object is in scope only for this case's export.
    TFailingFileOperations Disk(c.FailAt, c.Errno);
    const String Kind = QLatin1String(c.Kind);
    // The export must throw, the disk must have failed, and the data folder must list just what it
    // did before.
    EXPECT_THROW(Kind == QStringLiteral("xls")       ? ExportGridToXls(U("工资表"), Window->DBGridEh2)
                 : Kind == QStringLiteral("xlsx")    ? ExportGridToExcel(U("工资表"), Window->DBGridEh2)
                                                     : ExportGridToExcelGrouped(U("工资表"), Window->DBGridEh2),
                 Exception);
    EXPECT_TRUE(Disk.Failed());
    EXPECT_EQ(FolderEntries(Data), Before);
  }
  // No failed export reaches the shell-open hook.
  EXPECT_TRUE(Opened.isEmpty());
}

// A copy that opened the data read-only writes its exports where the clerk says, or into the
// temporary folder, never into the data folder it shares; and it asks for no backup folder.
TEST_F(WorkbookExchangeTest, AReadOnlyCopyWritesNothingIntoTheDataFolder) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1) values ('202401', '研发部', '张三', ' ', 5000)"));
  const String Data = Module.Folder().File(QStringLiteral("db"));
  // A second data module opened read-only becomes the program's DM; the guard points DM back at
  // the fixture's module.
  TDM ReadOnly(nullptr, true);
  ReadOnly.WaitForDatabaseCheck();
  DM = &ReadOnly;
  TScopeGuard Back([this] { DM = Module.Module(); });
  auto Window = OpenWindow();
  const QStringList Before = FolderEntries(Data);
  moli::testing::ScratchDir Chosen;

  // The folder answer is used by the next export.
  Dialogs.AnswerFolder(Chosen.Path());
  const String Into = ExportGridToExcel(U("工资表"), Window->DBGridEh2);
  EXPECT_EQ(QFileInfo(Into).absolutePath(), QFileInfo(Chosen.Path()).absoluteFilePath());
  // Cancelled, or the data folder itself.
  for (const String& Refused : {String(), Data}) {
    if (!Refused.isEmpty()) Dialogs.AnswerFolder(Refused);
    const String Temporary = ExportGridToXls(U("工资表"), Window->DBGridEh2);
    TScopeGuard Remove([&] { QFile::remove(Temporary); });
    EXPECT_EQ(QFileInfo(Temporary).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(Temporary).isFile());
  }
  // The chosen-folder export and the two temporary ones.
  EXPECT_EQ(Opened.size(), 3);

  // The main window's timer must report nothing and ask for no folder, so the dialog log holds
  // only the three export questions.
  Window->Timer1Timer(nullptr);
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_EQ(Dialogs.Log().size(), 3u) << "the three exports' folder questions only";
  EXPECT_EQ(FolderEntries(Data), Before);
}

TEST_F(WorkbookExchangeTest, AWorkbookNoProgramHereOpensIsShownWhereItWasWritten) {
  auto Window = OpenWindow();
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));
  // The shell-open hook is cleared and PATH emptied so nothing can open the workbook; the guard
  // brings both back.
  const TShellOpenProc Hook = SetShellOpenProc({});
  const QByteArray Path = qgetenv("PATH");
  moli::testing::ScratchDir Empty;
  qputenv("PATH", Empty.Path().toLocal8Bit());
  TScopeGuard Restore([&] {
    qputenv("PATH", Path);
    SetShellOpenProc(Hook);
  });
  const String File = ExportGridToExcel(U("工资表"), Window->DBGridEh2);
  // The message gives the path the workbook was saved at.
  EXPECT_EQ(Messages.Messages(), QStringList{U("没有可以打开工作簿的程序，文件已保存在：\n") + File});
}

TEST_F(WorkbookExchangeTest, AClosedListIsReportedAndNothingIsWritten) {
  auto Window = OpenWindow();
  Window->dsGZDetail->Close();
  // A closed record list gives an empty path, one message and no file opened.
  EXPECT_TRUE(ExportGridToExcelGrouped(U("工资表"), Window->DBGridEh2).isEmpty());
  EXPECT_EQ(Messages.Messages(), QStringList{U("查询过程没有执行，没有数据库可以发送！")});
  EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(WorkbookExchangeTest, TheMainWindowOffersTheSlowExportTheImportAndTheSlips) {
  auto Window = OpenWindow();
  EXPECT_TRUE(Window->Button12->Enabled());
  // The export menu has two entries, the second of them enabled.
  ASSERT_EQ(Window->pmExport->Items()->Count(), 2);
  EXPECT_TRUE(Window->pmExport->Items()->Items(1)->Enabled());
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));
  // Excel3Click writes a file and hands it to the hook.
  Window->Excel3Click(nullptr);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(QFileInfo(Opened[0]).isFile());
  // With no months left, ToolButton7 and Button13 each ask for a month first.
  Exec(U("delete from TGZMonth"));
  Window->ReadyMonth();
  Window->ToolButton7Click(nullptr);
  Window->Button13Click(nullptr);
  EXPECT_EQ(Messages.Messages(), (QStringList{U("请首先建立/选择工资发放月度！"), U("请首先建立/选择工资发放月度！")}));
}

// A month of more records than the quick export's worksheet holds (65 536 rows, the title and
// footer rows among them) is told so from each of its menu entries, naming the limit and the
// slower export that takes it, and nothing is written.
TEST_F(WorkbookExchangeTest, TheQuickExportOfMoreRecordsThanAWorksheetHoldsSaysSoAndWritesNothing) {
  // 65535 records for one month, numbered through the recursive CTE.
  Exec(U("with recursive n(i) as (select 1 union all select i + 1 from n where i < 65535) "
         "insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1) select '202401', '研发部', '职员' || i, ' ', i from n"));
  auto Window = OpenWindow();
  ASSERT_EQ(Window->dsGZDetail->RecordCount(), 65535);
  const String Data = Module.Folder().File(QStringLiteral("db"));
  QDir().mkpath(Data);
  const QStringList Before = FolderEntries(Data);
  TMenuItem* const Slower = Window->pmExport->Items()->Items(1);
  // 65536 rows less the title and footer rows leave 65534 records, so 65535 is one too many.
  const String Told = U("要发送的工资记录有 65535 条，超出了Excel2010以下版本工作表的容量：每张工作表最多 65536 行，"
                        "除去标题行和合计行最多 65534 条记录。没有生成文件，请使用“") + Slower->Caption() + U("”发送。");
  // Each quick entry must tell the same limit, write nothing, open nothing and leave the list
  // enabled.
  for (TMenuItem* Quick : {Window->pmExport->Items()->Items(0), Window->pmDetail->Items()->Items(3),
                           Window->pmDetail->Items()->Items(4)}) {
    SCOPED_TRACE(Quick->Caption().toStdString());
    Messages.Clear();
    Quick->Click();
    EXPECT_EQ(Messages.Messages(), QStringList{Told});
    EXPECT_EQ(FolderEntries(Data), Before);
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(Window->DBGridEh2->Enabled());
  }
}

TEST_F(WorkbookExchangeTest, TheQuickExportWritesAWorksheetAnotherReaderReads) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpName, ZWName, GZ1, GZ2, KK1, YFTotal, KKTotal, GZTotal, LOGTime) "
         "values ('202401', '研发部', '张三', ' ', 5000, 300, 100.25, 5300, 100.25, 5199.75, '2024-01-15 08:30:00')"));
  auto Window = OpenWindow();
  QDir().mkpath(Module.Folder().File(QStringLiteral("db")));
  // Excel2Click writes the quick .xls and hands it to the hook.
  Window->Excel2Click(nullptr);
  ASSERT_EQ(Opened.size(), 1);
  const String File = Opened[0];
  EXPECT_TRUE(QFileInfo(File).fileName().startsWith(QStringLiteral("tmp")));
  EXPECT_TRUE(File.endsWith(QStringLiteral(".xls")));
  KeepArtifact(File, "records.xls");

  // xlrd lists each row as tab-joined cell values, one line per row.
  QProcess Reader;
  Reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, xlrd\n"
                               "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                               "sys.stdout.buffer.write('\\n'.join('\\t'.join(str(c.value) for c in s.row(r)) "
                               "for r in range(s.nrows)).encode('utf-8'))\n"),
                File});
  ASSERT_TRUE(Reader.waitForFinished(60000));
  ASSERT_EQ(Reader.exitCode(), 0) << Reader.readAllStandardError().toStdString();
  const QStringList Rows = String::fromUtf8(Reader.readAllStandardOutput()).split(u'\n');
  // Titles, the record, then the footer row with its sums.
  ASSERT_EQ(Rows.size(), 3) << Rows.join(u'\n').toStdString();
  EXPECT_TRUE(Rows[0].contains(U("应发工资|基本 工资"))) << Rows[0].toStdString();
  EXPECT_TRUE(Rows[1].contains(U("张三\t")));
  EXPECT_TRUE(Rows[1].contains(U("研发部\t")));
  // xlrd reads numbers as floats, so 5000 appears as 5000.0.
  EXPECT_TRUE(Rows[1].contains(QStringLiteral("\t5000.0\t")));
  EXPECT_TRUE(Rows[2].startsWith(U("合计")));

  // The list's own menu entry and the toolbar's quick entry write the same way and keep the list usable.
  Window->Excel20101Click(nullptr);
  EXPECT_EQ(Opened.size(), 2);
  EXPECT_TRUE(Window->DBGridEh2->Enabled());
  EXPECT_TRUE(Window->pmExport->Items()->Items(0)->Enabled());
  EXPECT_TRUE(Messages.Messages().isEmpty());

  // The import reads what the export wrote, a worksheet of code page 936 labels or, for a name
  // that code page cannot carry, one of Unicode labels: the record comes back as it went out.
  for (const char* Name : {"张三", "Łukasz 张"}) {
    SCOPED_TRACE(Name);
    Exec(U("update TGZ set EmpName=%1 where GZMonth='202401'").arg(QuotedStr(U(Name))));
    // Reloads the record list after the update so the export sees the new name.
    Window->ReadyGZList(U("202401"));
    Opened.clear();
    Window->Excel2Click(nullptr);
    ASSERT_EQ(Opened.size(), 1);
    TfrmExcelLoadIn Form(nullptr, U("202401"), ImportFields(Window->DBGridEh2));
    ASSERT_TRUE(Form.OpenWorkbook(Opened[0])) << Messages.Messages().join(u'\n').toStdString();
    EXPECT_EQ(Form.cmbTables->Text(), QStringLiteral("Sheet1"));
    const TSheetTable& Sheet = Form.dsSheet->Table();
    ASSERT_GE(Sheet.Rows.size(), 1);
    EXPECT_EQ(Sheet.Rows.Text(0, FindSheetColumn(Sheet, U("姓名"))), U(Name));
    EXPECT_EQ(Sheet.Rows.Text(0, FindSheetColumn(Sheet, U("应扣/代扣工资|社保"))), QStringLiteral("100.25"));

    // The footer row of sums is no record: as many records come back as went out, with their totals.
    const TImportRun Run = ImportSheetRows(Sheet, Form.Mapping(), U("202402"));
    EXPECT_EQ(Run.Imported, 1);
    ASSERT_EQ(Run.Skipped.size(), 1);
    // The footer row of sums, sheet row 3, is skipped.
    EXPECT_EQ(Run.Skipped[0].SheetRow, 3);
    EXPECT_EQ(Query(U("select count(*)||'/'||sum(GZTotal) from TGZ where GZMonth='202402'")), QStringLiteral("1/5199.75"));
    // 202402 is emptied so the next name starts from none.
    Exec(U("delete from TGZ where GZMonth='202402'"));
  }
}
