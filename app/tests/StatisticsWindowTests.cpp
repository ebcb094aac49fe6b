/*
 * Drives the statistics window over a scratch payroll database of three months, one of which
 * carries its own pay items. It checks the window's three views: per-record detail, per-department
 * totals and per-employee sums, each with its own data set and grid. The fixture fills months,
 * items and records and only then calls ReadyMonth to load the month list. Each test ticks months
 * and calls chkListClick, after which all three views reflect the ticked months. The tests cover
 * filters, the shared sort direction, printing and workbook export of the shown page, amount
 * formats and column widths, and the attendance columns.
 */
#include "ColumnFit.h"
#include "MessageRecorder.h"
#include "ScratchPayrollDb.h"
#include "app/PayItemSets.h"
#include "app/uGZCount.h"
#include "dbgrid/DBGridX.h"
#include "gridout/PrinterPreview.h"
#include "platform/ui/ComCtrls.h"
#include "platform/db/ADODB.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Turns a UTF-8 literal into a String so Chinese captions and names can be written in the source
// as they read.
String U(const char* Text) { return QString::fromUtf8(Text); }

class StatisticsWindowTest : public ::testing::Test {
protected:
  StatisticsWindowTest() {
    StructUpdate();
    for (const char* Month : {"202311", "202312", "202401"})
      Db.Exec(QStringLiteral("insert into TGZMonth (GZMonth) values ('%1')").arg(QLatin1String(Month)));
    // 202312 has items of its own: GZ2 "岗位工资" and GZ1 "基本工资" shown, listed in that
    // order, and no deduction shown; the other months use the default items.
    Db.Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                           "select '202312', GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr from TGZSet "
                           "where GZMonth='BASE'"));
    // SortIdx 0 puts GZ2 ahead of GZ1 in 202312's list, which is why the titles checked later show
    // GZ2's item second only by field, not by order.
    Db.Exec(U("update TGZSet set GZName='岗位工资', ShowStu=0, SortIdx=0 where GZMonth='202312' and GZField1='GZ2'"));
    Db.Exec(U("update TGZSet set GZName='基本工资', ShowStu=0 where GZMonth='202312' and GZField1='GZ1'"));
    // Runs after the copy into 202312, so only the default items show the deduction; 202312 keeps
    // the value it copied and hides it, as the later title checks expect.
    Db.Exec(U("update TGZSet set ShowStu=0 where GZMonth='BASE' and GZField1='KK1'"));
    Record("202312", "销售部", "0002", "李四", 300, 10);
    // A department name with an apostrophe checks that the window's SQL quotes its texts instead
    // of breaking on them.
    Record("202312", "O'Brien部", "0003", "王五", 200, 0);
    Record("202401", "销售部", "0002", "李四", 400, 20);
    Record("202401", "财务部", "0001", "张三", 500, 0);
    // This 202311 record shows only when that month is ticked: with every month ticked, employee
    // 0001 sums 500 + 999 = 1499, the figure the filter and sort tests expect.
    Record("202311", "财务部", "0001", "张三", 999, 0);
    // Loads the month list from TGZMonth; no month is ticked yet, so the views start closed.
    Window.ReadyMonth();
  }
  // Writes one TGZ row with the pay in both GZ1 and YFTotal, the deduction in both KK1 and
  // KKTotal, and GZTotal as their difference: 300 and 10 give 290.
  void Record(const char* Month, const char* Depart, const char* Code, const char* Name, double Pay, double Deduct) {
    // Texts go through QuotedStr so the apostrophe in a department stays inside one literal; month
    // and code are fixed ASCII and are inserted bare.
    Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName, WorkDays, GZ1, YFTotal, "
                           "KK1, KKTotal, GZTotal) values ('%1', %2, '%3', %4, ' ', 20, %5, %5, %6, %6, %7)")
                .arg(QLatin1String(Month), QuotedStr(U(Depart)), QLatin1String(Code), QuotedStr(U(Name)))
                .arg(Pay)
                .arg(Deduct)
                .arg(Pay - Deduct));
  }
  // Finds the month by its text in the list, sets its check and then calls chkListClick, which is
  // what brings the views up to date with the ticks.
  void Tick(const char* Month, bool Ticked = true) {
    Window.chkList->SetChecked(Window.chkList->Items()->IndexOf(QLatin1String(Month)), Ticked);
    Window.chkListClick();
  }
  // Lists a data set as one "a/b/c" entry per row joined by spaces, reading each named field as a
  // string; a closed set gives "closed" so a test can tell it from an empty one. The cursor is
  // left past the last row.
  static String Rows(TDataSet* DataSet, const char* Fields) {
    if (!DataSet->Active()) return QStringLiteral("closed");
    QStringList Rows;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      QStringList Values;
      for (const String& Field : U(Fields).split(u',')) Values << DataSet->FieldByName(Field)->AsString();
      Rows << Values.join(u'/');
    }
    return Rows.join(u' ');
  }
  // Column visibility and title caption by index, in the order the grid lays out its columns.
  static bool Shown(TDBGridX* Grid, Integer Index) { return Grid->Columns()->Items(Index)->Visible(); }
  static String Title(TDBGridX* Grid, Integer Index) { return Grid->Columns()->Items(Index)->Title()->Caption(); }

  TScratchPayrollDb Db;
  TMessageRecorder Messages;
  // Members are built in declaration order, so the window exists over the scratch database before
  // the constructor body fills the data and calls ReadyMonth.
  TfrmGZCount Window{nullptr};
};

TEST_F(StatisticsWindowTest, TickedMonthsShowTogetherInThreeViews) {
  // Months are listed newest first, each line ended by CR LF.
  EXPECT_EQ(Window.chkList->Items()->Text(), QStringLiteral("202401\r\n202312\r\n202311\r\n"));
  Tick("202401");
  Tick("202312");
  // Detail rows run by month, then department, numbered 1 to 4 in SortIdx across both months.
  EXPECT_EQ(Rows(Window.dsDetail, "SortIdx,GZMonth,DepartName,EmpName"),
            U("1/202312/O'Brien部/王五 2/202312/销售部/李四 3/202401/财务部/张三 4/202401/销售部/李四"));
  // Department totals add GZTotal across the ticked months: the sales department gets 290 + 380 =
  // 670.
  EXPECT_EQ(Rows(Window.dsDepart, "DepartName,GZTotal"), U("O'Brien部/200 财务部/500 销售部/670"));
  // The employee view sums per person over months: the one in both months gets 20 + 20 days, 300 +
  // 400 pay, 10 + 20 deductions and 290 + 380 net.
  EXPECT_EQ(Rows(Window.dsEmp, "EmpName,WorkDays,AGZ1,AKK1,AGZTotal"),
            U("王五/20/200/0/200 张三/20/500/0/500 李四/40/700/30/670"));
  // The employee view's footer: a count under the name and sums under the amounts only.
  const auto EmpFooter = [this](Integer Col) { return Window.DBGridEh2->FooterValueText(0, Col); };
  EXPECT_EQ(EmpFooter(0), String()) << "no caption under the department";
  // Column 2 holds the name, so its footer counts the three employees.
  EXPECT_EQ(EmpFooter(2), U("3条"));
  EXPECT_EQ(EmpFooter(3), String()) << "no sum under the days";
  // Column 6 is the pay item GZ1: 200 + 500 + 700 = 1400, shown with two decimals.
  EXPECT_EQ(EmpFooter(6), QStringLiteral("1400.00"));

  // The titles follow the first ticked month in the list (202401: the default items).
  EXPECT_FALSE(Shown(Window.DBGridEh3, 10));
  EXPECT_TRUE(Shown(Window.DBGridEh3, 41));
  EXPECT_TRUE(Shown(Window.DBGridEh3, 56));
  EXPECT_TRUE(Shown(Window.DBGridEh2, 52));

  Tick("202401", false);  // now 202312 leads: items titled by their fields, no deduction shown
  // Titles are the group and the item's name joined by a bar, taken here from 202312's own item
  // names.
  EXPECT_EQ(Title(Window.DBGridEh3, 10), U("应发工资|基本工资"));
  EXPECT_EQ(Title(Window.DBGridEh3, 11), U("应发工资|岗位工资"));
  EXPECT_EQ(Title(Window.DBGridEh2, 6), U("应发工资|基本工资"));
  // Column 7 of the employee grid is bound to AGZ2, the sum of the second item, and shows because
  // 202312 lists it.
  EXPECT_EQ(Window.DBGridEh2->Columns()->Items(7)->FieldName(), QStringLiteral("AGZ2"));
  EXPECT_TRUE(Shown(Window.DBGridEh2, 7));
  EXPECT_FALSE(Shown(Window.DBGridEh3, 56));
  EXPECT_FALSE(Shown(Window.DBGridEh2, 52));

  Window.btnSelectNone->Click();
  // Ticking nothing closes all three data sets instead of leaving them open and empty.
  for (TDataSet* View : {(TDataSet*)Window.dsDetail, (TDataSet*)Window.dsDepart, (TDataSet*)Window.dsEmp})
    EXPECT_FALSE(View->Active());
  Window.btnSelectAll->Click();
  // Every month ticked brings back all five records, the 202311 one included.
  EXPECT_EQ(Window.dsDetail->RecordCount(), 5);
}

TEST_F(StatisticsWindowTest, FiltersNarrowTheirOwnViewAndQuotesAreTexts) {
  Window.btnSelectAll->Click();
  // The employee-code filter takes effect on the next chkListClick and narrows only the employee
  // view; the detail view keeps all five records.
  Window.cmbEmpCode1->SetText(QStringLiteral("0001"));
  Window.chkListClick();
  EXPECT_EQ(Rows(Window.dsEmp, "EmpName,AGZTotal"), U("张三/1499"));
  EXPECT_EQ(Window.dsDetail->RecordCount(), 5);

  // The apostrophe must match as text, and a partial department text still finds the one record of
  // that department.
  Window.cmbDepart->SetText(U("O'Brien"));
  Window.chkListClick();
  EXPECT_EQ(Rows(Window.dsDetail, "EmpName"), U("王五"));
  // Typed wildcards match only themselves.
  Window.cmbDepart->SetText(QStringLiteral("_"));
  Window.chkListClick();
  EXPECT_EQ(Window.dsDetail->RecordCount(), 0);
  Window.cmbDepart->SetText(QString());
  Window.cmbEmp->SetText(QStringLiteral("%"));
  Window.chkListClick();
  EXPECT_EQ(Window.dsDetail->RecordCount(), 0);
  // btnClear resets the detail filters only: the employee view keeps its code filter and one row
  // until btnClear1 clears that too.
  Window.btnClear->Click();
  EXPECT_EQ(Window.dsDetail->RecordCount(), 5);
  EXPECT_EQ(Window.dsEmp->RecordCount(), 1);
  Window.btnClear1->Click();
  EXPECT_EQ(Window.dsEmp->RecordCount(), 3);
}

TEST_F(StatisticsWindowTest, TitleClicksAlternateOneDirectionSharedByTheViews) {
  Window.btnSelectAll->Click();
  // The sort direction is shared setting state; starting from descending, the first title click
  // sorts ascending (200, 670, 1499) and marks the title smDownX.
  Settings().GSortAscending = false;
  TColumnX* Pay = Window.DBGridEh1->Columns()->Items(1);
  Window.GridTitleClick(Window.DBGridEh1, Pay);
  EXPECT_EQ(Rows(Window.dsDepart, "GZTotal"), QStringLiteral("200 670 1499"));
  EXPECT_EQ(Pay->Title()->SortMarker(), smDownX);
  // A second click on the same title flips to descending and marks smUpX.
  Window.GridTitleClick(Window.DBGridEh1, Pay);
  EXPECT_EQ(Rows(Window.dsDepart, "GZTotal"), QStringLiteral("1499 670 200"));
  EXPECT_EQ(Pay->Title()->SortMarker(), smUpX);
  // A click in the employee grid flips the shared direction again, so its names come out
  // ascending.
  Window.GridTitleClick(Window.DBGridEh2, Window.DBGridEh2->Columns()->Items(2));  // ascending again
  EXPECT_EQ(Rows(Window.dsEmp, "EmpName").section(u' ', 0, 0), U("张三"));
  // Title clicks in other grids leave the current grid on DBGridEh3.
  EXPECT_EQ(Window.CurrentGrid(), Window.DBGridEh3);
}

TEST_F(StatisticsWindowTest, ThePageShownIsPrinted) {
  Window.btnSelectAll->Click();
  // With the department page active, printing sends that page's view: the preview holds the
  // department and its 1499 total but no employee's name.
  Window.PageControl1->SetActivePage(Window.TabSheet2);
  Window.Button7Click();
  const String Texts = SharedPrinterPreview()->PageFile(1)->Texts().join(String());
  EXPECT_TRUE(Texts.contains(U("O'Brien部")) && Texts.contains(U("1499"))) << Texts.toStdString();
  EXPECT_FALSE(Texts.contains(U("李四")));
}

}  // namespace

TEST_F(StatisticsWindowTest, ThePageShownGoesToAWorkbookWithGroupedTitles) {
  QStringList Opened;
  // The shell-open hook only records the path, so no program is launched; the previous hook comes
  // back right after the export.
  const TShellOpenProc Previous = SetShellOpenProc([&](const String& File, const String&) { Opened << File; });
  Tick("202401");
  Window.Button1Click();
  SetShellOpenProc(Previous);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(Opened[0].endsWith(QStringLiteral(".xlsx"))) << Opened[0].toStdString();
  // The detail grid is enabled again once the export returns.
  EXPECT_TRUE(Window.DBGridEh3->Enabled());
  // With MOLI_ARTIFACTS set, the workbook is kept there; the earlier copy is removed first because
  // QFile::copy does not replace an existing file.
  const QString Artifacts = qEnvironmentVariable("MOLI_ARTIFACTS");
  if (!Artifacts.isEmpty()) {
    QDir().mkpath(Artifacts);
    QFile::remove(QDir(Artifacts).filePath(QStringLiteral("statistics.xlsx")));
    QFile::copy(Opened[0], QDir(Artifacts).filePath(QStringLiteral("statistics.xlsx")));
  }
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Opened[0], QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(Unzip.waitForFinished(60000));
  const QByteArray Sheet = Unzip.readAllStandardOutput();
  // "序号" spans both title rows; the deductions group spans its item and its total.
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"A1:A2\"/>")) << Sheet.toStdString();
  // At least the two merges the comment above names.
  EXPECT_GE(Sheet.count("<mergeCell "), 2);
  EXPECT_TRUE(Sheet.contains("<c r=\"A3\"")) << "the first record is in row 3";
  // Another reader finds the amounts (500, 400 and 380) as numbers, whatever format shows them.
  QProcess Python;
  // openpyxl classes each cell from row 3 whose value reads as 500, 400 or 380 (the 202401 pay and
  // net amounts); a lone "number" means none of them was written as text.
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys\n"
                                                     "def amount(v):\n"
                                                     "  try: return float(str(v)) in (500, 400, 380)\n"
                                                     "  except ValueError: return False\n"
                                                     "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                     "kinds = {'number' if isinstance(c.value, (int, float)) else "
                                                     "type(c.value).__name__ for row in sheet.iter_rows(min_row=3) "
                                                     "for c in row if amount(c.value)}\n"
                                                     "print(' '.join(sorted(kinds)))\n"),
                Opened[0]});
  ASSERT_TRUE(Python.waitForFinished(60000));
  EXPECT_EQ(Python.readAllStandardOutput(), QByteArray("number\n")) << Python.readAllStandardError().toStdString();
}

TEST_F(StatisticsWindowTest, AmountsShowAsInTheRecordListInColumnsThatHoldThemWhole) {
  // 45.9 has a trailing zero at two decimals, so every view must show the display format, not the
  // stored value.
  Db.Exec(QStringLiteral("update TGZ set GZ1=45.9, YFTotal=45.9, GZTotal=45.9 where GZMonth='202312' and EmpCode='0003'"));
  // GShowFloat is set to 1 only around the window's construction and restored at once, so the
  // formats checked below are the ones the window took when it was built.
  const Integer ShowFloat = Settings().GShowFloat;
  Settings().GShowFloat = 1;
  TfrmGZCount Shown(nullptr);
  Settings().GShowFloat = ShowFloat;
  Shown.ReadyMonth();
  Shown.chkList->SetChecked(Shown.chkList->Items()->IndexOf(QStringLiteral("202312")), true);
  Shown.chkListClick();
  // O'Brien部 comes first in all three views.
  Shown.dsDetail->First();
  Shown.dsEmp->First();
  Shown.dsDepart->First();
  // The detail item, the detail total, the employee sums and the department total all show 45.90,
  // while the work days in column 7 keep no decimals.
  EXPECT_EQ(Shown.DBGridEh3->Columns()->Items(10)->DisplayText(), QStringLiteral("45.90"));
  EXPECT_EQ(Shown.DBGridEh3->Columns()->Items(57)->DisplayText(), QStringLiteral("45.90"));
  EXPECT_EQ(Shown.DBGridEh2->Columns()->Items(6)->DisplayText(), QStringLiteral("45.90"));
  EXPECT_EQ(Shown.DBGridEh2->Columns()->Items(53)->DisplayText(), QStringLiteral("45.90"));
  EXPECT_EQ(Shown.DBGridEh1->Columns()->Items(1)->DisplayText(), QStringLiteral("45.90"));
  EXPECT_EQ(Shown.DBGridEh3->Columns()->Items(7)->DisplayText(), QStringLiteral("20")) << "days are no amount";

  // Eight digits and two decimals is the widest single amount each amount column must show without
  // cutting: detail columns 9 to 57, employee columns 6 to 53 and 4, and the department total.
  const String Widest = QStringLiteral("99999999.99");
  for (Integer i = 9; i <= 57; ++i) EXPECT_TRUE(HoldsWhole(Shown.DBGridEh3->Columns()->Items(i), Widest)) << i;
  for (Integer i = 6; i <= 53; ++i) EXPECT_TRUE(HoldsWhole(Shown.DBGridEh2->Columns()->Items(i), Widest)) << i;
  EXPECT_TRUE(HoldsWhole(Shown.DBGridEh2->Columns()->Items(4), Widest));
  EXPECT_TRUE(HoldsWhole(Shown.DBGridEh1->Columns()->Items(1), Widest));
  // The month column must fit a month written with its year and month characters.
  EXPECT_TRUE(HoldsWhole(Shown.DBGridEh3->Columns()->Items(2), U("2026年12月")));
}

TEST_F(StatisticsWindowTest, TotalsOfNineDigitsShowWholeInEveryView) {
  // 50 more records of 9 310 376.761 each: totals of 465 518 838.05 and more, wider than any one amount.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName, GZ1, YFTotal, KKTotal, GZTotal) "
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) "
                         "select '202401', 'D', '0009', 'E', ' ', 9310376.761, 9310376.761, 0, 9310376.761 from n"));
  Tick("202401");
  // Finds the column bound to Field and checks its footer total: 50 × 9310376.761 = 465518838.05,
  // twelve characters, must fit the column; a field with no column fails the test.
  const auto Check = [](TDBGridX* Grid, const char* Field) {
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
      TColumnX* Column = Grid->Columns()->Items(i);
      if (Column->FieldName() != QLatin1String(Field)) continue;
      const String Total = Grid->FooterValueText(0, i);
      EXPECT_GE(Total.size(), 12) << Field << " " << Total.toStdString();
      EXPECT_TRUE(HoldsWhole(Column, Total)) << Field << " " << Total.toStdString();
      return;
    }
    ADD_FAILURE() << Field;
  };
  for (const char* Field : {"GZ1", "YFTotal", "GZTotal"}) Check(Window.DBGridEh3, Field);
  for (const char* Field : {"AGZ1", "AYFTotal", "AGZTotal"}) Check(Window.DBGridEh2, Field);
  Check(Window.DBGridEh1, "GZTotal");
}

namespace {

TEST_F(StatisticsWindowTest, TheEmployeeViewShowsTheSameAttendanceColumnsInEveryMode) {
  // Each GPrintDays value from 0 to 3 must leave the employee view's attendance columns alike.
  for (const Integer Mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(Mode);
    Settings().GPrintDays = Mode;
    // Unticking and ticking again makes the window build its views anew under the mode just set.
    Tick("202401", false);
    Tick("202401");
    EXPECT_TRUE(Shown(Window.DBGridEh2, 3));
    EXPECT_TRUE(Shown(Window.DBGridEh2, 4));
    // Column 5 stays hidden in every mode.
    EXPECT_FALSE(Shown(Window.DBGridEh2, 5));
    EXPECT_EQ(Title(Window.DBGridEh2, 3), U("出勤数"));
    EXPECT_EQ(Title(Window.DBGridEh2, 4), U("工资标准"));
  }
}

}  // namespace
