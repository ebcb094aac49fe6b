// Records imported from a workbook into a month whose items carry formulas and
// the income tax: the figures each record gets, the question before a month
// gets its employees a second time, the window held still while rows go in,
// and what the clerk sees of the mapping.
#include "app/tests/MessageRecorder.h"
#include "app/tests/TestDataModule.h"
#include "app/ExcelImport.h"
#include "app/uExcelLoadIn.h"
#include "app/uMain.h"
#include "dbgrid/DBGridX.h"
#include "grid/FittedNumberX.h"
#include "platform/office/SheetDataSet.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <QKeyEvent>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

namespace {

String U(const char* Text) { return QString::fromUtf8(Text); }

const char* const Month = "202402";

String Workbook(const char* Name = "formula-records.xls") {
  return moli::testing::SourceDir() + QStringLiteral("/app/tests/fixtures/") + QLatin1String(Name);
}

class RecordImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    Exec(U("insert into TGZMonth (GZMonth) values ('202402')"));
    struct TItem { const char* Field; const char* Name; int Type; int Order; const char* Formula; };
    for (const TItem& Item : std::initializer_list<TItem>{
             {"GZ1", "基本工资", 0, 1, ""},
             {"GZ2", "岗位工资", 0, 2, ""},
             {"GZ3", "绩效工资", 0, 3, "([基本工资]+[岗位工资])*0.1"},
             {"KK1", "养老保险", 1, 1, "[基本工资]*0.08"},
             {"KK2", "其他扣款", 1, 2, ""},
             {"KK3", "个税", 1, 3, "[&个税]"}})
      Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                          "values ('202402', '%1', %2, %3, %4, 0, %5)")
               .arg(QLatin1String(Item.Field), QuotedStr(U(Item.Name)))
               .arg(Item.Type)
               .arg(Item.Order)
               .arg(QuotedStr(U(Item.Formula))));
    // The main window loads the settings (threshold 5000, two decimals) and lists the month's columns.
    Window = std::make_unique<TfrmMainGZT>(nullptr);
    Window->EndProcess = [] {};
  }
  void Exec(const String& Sql) { DM->ADOLocal->ExecuteSql(Sql); }
  String Query(const String& Sql) { return DM->GetDataBySQL(Sql); }
  Integer Count() { return Query(U("select count(*) from TGZ where GZMonth='202402'")).toInt(); }
  std::unique_ptr<TfrmExcelLoadIn> OpenForm(const String& File = Workbook()) {
    auto Form = std::make_unique<TfrmExcelLoadIn>(nullptr, U(Month), ImportFields(Window->DBGridEh2));
    EXPECT_TRUE(Form->OpenWorkbook(File));
    return Form;
  }

  TTestDataModule Module;
  TScriptedDialogs Dialogs;
  TMessageRecorder Messages;
  std::unique_ptr<TfrmMainGZT> Window;
};

// The figures of one record, worked out apart from the program: the month's
// formulas with each amount in cents, and today's monthly tax table above 5000.
struct TFigures { double Performance, Pension, Tax, Earnings, Deductions, Net; };

double Cents(double Value) { return std::round(Value * 100) / 100; }

TFigures Expected(double Basic, double Post, std::optional<double> GivenPerformance, double Other) {
  TFigures F{};
  F.Performance = GivenPerformance ? *GivenPerformance : Cents((Basic + Post) * 0.1);
  F.Pension = Cents(Basic * 0.08);
  F.Earnings = Basic + Post + F.Performance;
  const double Taxable = F.Earnings - F.Pension - Other - 5000;
  struct TBracket { double Bound, Rate, Deduction; };
  for (const TBracket& B : {TBracket{3000, 3, 0}, TBracket{12000, 10, 210}, TBracket{25000, 20, 1410}})
    if (Taxable > 0 && Taxable <= B.Bound) {
      F.Tax = Cents(Taxable * B.Rate / 100 - B.Deduction);
      break;
    }
  F.Deductions = F.Pension + Other + F.Tax;
  F.Net = F.Earnings - F.Deductions;
  return F;
}

String TwoDecimals(double Value) { return QString::number(Value, 'f', 2); }

}  // namespace

TEST_F(RecordImportTest, ImportedRowsCarryTheirMonthsFormulaItemsAndIncomeTax) {
  auto Form = OpenForm();
  // The sheet shows by its own name, and columns headed by an item's own caption match by themselves.
  EXPECT_EQ(Form->cmbTables->Text(), U("工资"));
  QStringList Matched;
  for (const TImportMapping& Map : Form->Mapping())
    if (!Map.SheetColumn.isEmpty()) Matched << Map.FieldName + u'=' + Map.SheetColumn;
  EXPECT_EQ(Matched, (QStringList{U("DepartName=部门"), U("EmpCode=职员编码"), U("EmpName=姓名"), U("GZ1=基本工资"),
                                  U("GZ2=岗位工资"), U("GZ3=绩效工资"), U("KK2=其他扣款")}));

  Form->Button4Click();
  EXPECT_TRUE(Dialogs.Log().empty());  // no employee of the sheet is in the month yet
  EXPECT_EQ(Messages.Messages(), QStringList{U("导入数据结束！导入 3 条，其中按本月工资项目公式和个税计算 3 条。")});

  struct TCase { const char* Name; double Basic, Post; std::optional<double> Performance; double Other; };
  for (const TCase& C : {TCase{"张三", 6000, 1500, std::nullopt, 50}, TCase{"李四", 3000.55, 800, 100, 0},
                         TCase{"王五", 20000, 5000, std::nullopt, 0}}) {
    const TFigures F = Expected(C.Basic, C.Post, C.Performance, C.Other);
    EXPECT_EQ(Query(U("select printf('%.2f/%.2f/%.2f/%.2f/%.2f/%.2f', GZ3, KK1, IFNULL(KK3,0), YFTotal, KKTotal, GZTotal) "
                      "from TGZ where EmpName=") + QuotedStr(U(C.Name))),
              QStringList({TwoDecimals(F.Performance), TwoDecimals(F.Pension), TwoDecimals(F.Tax), TwoDecimals(F.Earnings),
                           TwoDecimals(F.Deductions), TwoDecimals(F.Net)})
                  .join(u'/'))
        << C.Name;
  }
  // By hand: 绩效 (6000+1500)*0.1 = 750, 养老 480, tax (8250-480-50-5000)*3% = 81.60; 8250 - 611.60.
  EXPECT_EQ(Query(U("select printf('%.2f', GZTotal) from TGZ where EmpName='张三'")), QStringLiteral("7638.40"));
}

TEST_F(RecordImportTest, AWorkbookOfTheKindBefore1997ImportsTheSameRecordsAsOfTheLaterKind) {
  // The same sheet in both kinds: Chinese titles and names in GBK, whole numbers as RK records.
  const auto ImportedRecords = [&](const String& File) {
    auto Form = OpenForm(File);
    EXPECT_EQ(Form->cmbTables->Text(), U("工资"));
    Form->Button4Click();
    const String Records = Query(U("select group_concat(Line, ';') from (select DepartName || '/' || EmpCode || '/' || "
                                   "EmpName || printf('/%.2f/%.2f/%.2f/%.2f/%.2f', GZ1, GZ2, GZ3, KK2, GZTotal) as Line "
                                   "from TGZ where GZMonth='202402' order by EmpCode)"));
    Exec(U("delete from TGZ where GZMonth='202402'"));
    return Records;
  };
  const String Later = ImportedRecords(Workbook());
  EXPECT_TRUE(Later.startsWith(U("研发部/E01/张三/6000.00/1500.00/750.00/50.00/7638.40;"))) << Later.toStdString();
  EXPECT_EQ(ImportedRecords(Workbook("formula-records-biff5.xls")), Later);
}

// A formula that does not parse has the evaluator's box shown once per formula and import,
// not once per row; the summary names the formula and the rows it failed in.
TEST_F(RecordImportTest, AFormulaThatDoesNotParseShowsItsBoxOnceAnImportAndTheSummaryNamesIt) {
  Exec(U("update TGZSet set CalcStr='([基本工资]+[岗位工资]*0.1' where GZMonth='202402' and GZField1='GZ3'"));
  Exec(U("update TGZSet set CalcStr='[基本工资]*0.08)' where GZMonth='202402' and GZField1='KK1'"));
  for (int Run = 1; Run <= 2; ++Run) {
    Exec(U("delete from TGZ where GZMonth='202402'"));
    auto Form = OpenForm();
    Messages.Clear();
    Form->Button4Click();
    EXPECT_EQ(Count(), 3) << Run;
    ASSERT_EQ(Messages.Messages().size(), 3) << Messages.Messages().join(u'\n').toStdString();
    EXPECT_EQ(Messages.Messages().mid(0, 2), QStringList(2, QStringLiteral("Error in formula."))) << Run;
    const String Summary = Messages.Messages()[2];
    for (const char* Told : {"第 2 行：计算表达式：", "第 4 行：计算表达式：", "原始计算表达式设置：([基本工资]+[岗位工资]*0.1\n",
                             "原始计算表达式设置：[基本工资]*0.08)\n", "错误原因：计算公式有语法错误，无法计算。"})
      EXPECT_TRUE(Summary.contains(U(Told))) << Told << "\n" << Summary.toStdString();
  }
}

TEST_F(RecordImportTest, EmployeesTheMonthHoldsAreCountedAndTheClerkMayStopTheImport) {
  Exec(U("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName) values "
         "('202402', '其他', 'E01', '张三丰', ' '), "  // the same code
         "('202402', '财务部', '', '李四', ' '), "     // the same name and department
         "('202402', '研发部', '', '王五', ' '), "     // the same name in another department
         "('202401', '销售部', 'E03', '王五', ' ')")); // another month
  auto Form = OpenForm();
  EXPECT_EQ(CountKnownEmployees(Form->dsSheet->Table(), Form->Mapping(), U(Month)), 2);

  Dialogs.AnswerMessageBox(mrNo);
  Form->Button4Click();
  ASSERT_EQ(Dialogs.Log().size(), 1u);
  EXPECT_TRUE(Dialogs.Log()[0].contains(U("有 2 条对应的职员本月已有工资记录"))) << Dialogs.Log()[0].toStdString();
  EXPECT_EQ(Count(), 3);
  EXPECT_TRUE(Messages.Messages().isEmpty());
  EXPECT_TRUE(Form->Button4->Enabled());

  Dialogs.AnswerMessageBox(mrYes);
  Form->Button4Click();
  EXPECT_EQ(Count(), 6);
  EXPECT_EQ(Messages.Messages().size(), 1);
  // The records the month held before get their totals too; the other month's stay as they were.
  EXPECT_EQ(Query(U("select group_concat(EmpName || '=' || ifnull(GZTotal, 'null'), ' ') from "
                    "(select * from TGZ where ID <= 4 order by ID)")),
            U("张三丰=0.0 李四=0.0 王五=0.0 王五=null"));
}

TEST_F(RecordImportTest, TheSheetAndWorkbookCannotChangeWhileRowsAreImported) {
  auto Form = OpenForm();
  Form->Show();
  Form->cmbTables->SetItemIndex(1);
  Form->cmbTablesClick();
  ASSERT_EQ(Form->dsSheet->Table().Rows.size(), 600);
  // While the rows go in, the clerk presses Up in the sheet list (back to the sheet of three
  // rows) and looks at the other controls.
  QCoreApplication::postEvent(Form->cmbTables->Handle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
  QList<bool> EnabledDuringImport;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        for (TControl* Control : std::initializer_list<TControl*>{Form->cmbTables, Form->Button6, Form->Button1,
                                                                  Form->Grid, Form->btnExit, Form->btnCancelImport})
          EnabledDuringImport << Control->Enabled();
      },
      Qt::QueuedConnection);
  Form->Button4Click();
  EXPECT_EQ(EnabledDuringImport, (QList<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(Count(), 600);
  EXPECT_EQ(Form->cmbTables->ItemIndex(), 1);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("导入数据结束！导入 600 条，其中按本月工资项目公式和个税计算 600 条。")));
  // Afterwards the window is usable again, but the same rows are not offered twice.
  EXPECT_TRUE(Form->cmbTables->Enabled());
  EXPECT_TRUE(Form->Button6->Enabled());
  EXPECT_FALSE(Form->Button4->Enabled());
}

TEST_F(RecordImportTest, TheMappingGridShowsTheSheetColumnBesideEveryItem) {
  auto Form = OpenForm();
  TDBGridX* Grid = Form->Grid;
  Integer Width = 0;
  QStringList Shown;
  for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
    TColumnX* Column = Grid->Columns()->Items(i);
    if (!Column->Visible()) continue;
    Shown << Column->Title()->Caption();
    Width += Column->Width();
  }
  EXPECT_EQ(Shown, (QStringList{U("指标名称"), U("字段名称"), U("指标类型"), U("对应Excel列")}));
  EXPECT_LT(Width, Grid->ClientWidth() - 40);
}

TEST_F(RecordImportTest, TheSheetShowsLongNumbersSuchAsBankAccountsWhole) {
  auto Form = OpenForm();
  Form->cmbTables->SetItemIndex(2);
  Form->cmbTablesClick();
  ASSERT_EQ(Form->cmbTables->Text(), U("账号"));
  TDBGridX* Sheet = Form->DBGridEh1;
  TColumnX* Account = nullptr;
  for (Integer i = 0; i < Sheet->Columns()->Count(); ++i)
    if (Sheet->Columns()->Items(i)->FieldName() == U("银行账号")) Account = Sheet->Columns()->Items(i);
  ASSERT_NE(Account, nullptr);
  TCanvas Measure;
  Measure.SetFont(Account->Font());
  TDataSet* Rows = Account->Field()->DataSet();
  Integer Checked = 0;
  for (Rows->First(); !Rows->Eof(); Rows->Next(), ++Checked) {
    const String Shown = Account->Field()->DisplayText();
    EXPECT_GE(Shown.length(), 16) << Shown.toStdString();
    // A left-aligned cell writes its text 2 pixels in from either edge.
    EXPECT_EQ(FittedNumberText(&Measure, Shown, Account->Width() - 4), Shown) << "the account shows whole, not as a mark";
  }
  EXPECT_EQ(Checked, 2);
}
