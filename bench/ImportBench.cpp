// Importing a workbook of 65 535 pay records (the most rows an .xls sheet
// holds below its titles) into a month, as the clerk does it in the import
// window: the .xls is opened, its sheet shown and its columns matched, then
// the rows are imported and the month's totals recomputed. The peer is the
// insert floor: the same rows (their totals included) inserted by one
// prepared statement in one transaction into the same table with all its
// indexes, the values ready in memory before its clock starts. Ours and the
// floor run in turn, several rounds; the medians give import_ratio= (ours /
// floor, bar 1.2), with the parts of ours (open_ms=, rows_ms=) and the
// machine's load before and after.
#include "app/AppMessages.h"
#include "app/ExcelImport.h"
#include "app/uDM.h"
#include "app/uExcelLoadIn.h"
#include "app/uMain.h"
#include "bench/BenchFigures.h"
#include "bench/PayrollFixture.h"
#include "bench/RatioReporter.h"
#include "bench/XlsBookWriter.h"
#include "platform/rtl/Files.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <sqlite3.h>

namespace {

// A short run imports a 50th of the rows.
const int SheetRows = SmokeRun() ? 1310 : 65535;
constexpr int TextColumns = 4;

struct TBook {
  QString Month;
  QList<TImportField> Fields;
  QString File;
  QList<QStringList> Rows;  // department, code, name, e-mail, then 12 earnings and 3 deductions
};

TBook* Book = nullptr;

// The month's records, their title captions and a workbook whose first row
// holds those captions, so that the import window matches every column itself.
void MakeBook(const QString& Folder) {
  TfrmMainGZT Window(nullptr);
  Book->Month = Window.CurrentMonth();
  Book->Fields = ImportFields(Window.DBGridEh2);
  const QStringList Fields{QStringLiteral("DepartName"), QStringLiteral("EmpCode"), QStringLiteral("EmpName"),
                           QStringLiteral("EMail")};
  QStringList Order = Fields;
  for (int k = 1; k <= 12; ++k) Order << QStringLiteral("GZ%1").arg(k);
  for (int k = 1; k <= 3; ++k) Order << QStringLiteral("KK%1").arg(k);
  QStringList Titles;
  for (const QString& Field : Order)
    for (const TImportField& Import : Book->Fields)
      if (Import.FieldName.compare(Field, Qt::CaseInsensitive) == 0) Titles << Import.Caption;
  QList<bool> Numbers;
  for (int c = 0; c < Titles.size(); ++c) Numbers << (c >= TextColumns);
  Book->Rows.reserve(SheetRows);
  for (int e = 0; e < SheetRows; ++e) {
    QStringList Row{QStringLiteral("部门%1").arg(e % 12), QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0')),
                    QStringLiteral("职员%1").arg(e), QStringLiteral("e%1@example.com").arg(e)};
    for (int k = 1; k <= 12; ++k) Row << QString::number(100.0 * k + e % 97 + 0.25, 'f', 2);
    for (int k = 1; k <= 3; ++k) Row << QString::number(50.0 * k + e % 13 + 0.37, 'f', 2);
    Book->Rows << Row;
  }
  Book->File = Folder + QStringLiteral("/records.xls");
  QFile Out(Book->File);
  if (Titles.size() != Order.size() || !Out.open(QIODevice::WriteOnly) ||
      Out.write(BenchXls::CompoundFile(BenchXls::WorkbookStream(QStringLiteral("工资"), Titles, Book->Rows, Numbers))) < 0)
    Book->File.clear();
}

void ClearMonth() {
  DM->ADOLocal->ExecuteSql(QStringLiteral("delete from TGZ where GZMonth=") + QuotedStr(Book->Month));
}

const int Rounds = BenchRounds(5);
std::vector<double> OpenMs, RowsMs;

void BM_ImportWorkbook(benchmark::State& State) {
  QStringList Messages;
  const TShowMessageProc Previous = SetShowMessageProc([&](const String& Text) { Messages << Text; });
  for (auto _ : State) {
    QElapsedTimer Timer;
    Timer.start();
    TfrmExcelLoadIn Form(nullptr, Book->Month, Book->Fields);
    Form.Show();
    if (!Form.OpenWorkbook(Book->File)) State.SkipWithError("the workbook did not open");
    QApplication::processEvents();
    OpenMs.push_back(double(Timer.nsecsElapsed()) / 1e6);
    Timer.restart();
    Form.Button4Click();
    RowsMs.push_back(double(Timer.nsecsElapsed()) / 1e6);
    State.PauseTiming();
    const QString Count =
        DM->GetDataBySQL(QStringLiteral("select count(*) from TGZ where GZMonth=") + QuotedStr(Book->Month));
    if (Count != QString::number(SheetRows) || !Messages.value(0).startsWith(QStringLiteral("导入数据结束！")))
      State.SkipWithError(qPrintable(QStringLiteral("the rows were not imported: %1 %2").arg(Count, Messages.join(u' '))));
    Messages.clear();
    ClearMonth();
    State.ResumeTiming();
  }
  SetShowMessageProc(Previous);
}

// The rows as the floor binds them: UTF-8 texts and numbers, totals summed.
struct TFloorRow {
  QByteArray Texts[TextColumns];
  double Amounts[15];
  double Earnings = 0, Deductions = 0;
};
std::vector<TFloorRow> FloorRows;

void MakeFloorRows() {
  for (const QStringList& Row : Book->Rows) {
    TFloorRow Floor;
    for (int c = 0; c < TextColumns; ++c) Floor.Texts[c] = Row[c].toUtf8();
    for (int k = 0; k < 15; ++k) {
      Floor.Amounts[k] = Row[TextColumns + k].toDouble();
      (k < 12 ? Floor.Earnings : Floor.Deductions) += Floor.Amounts[k];
    }
    FloorRows.push_back(Floor);
  }
}

void BM_InsertFloor(benchmark::State& State) {
  sqlite3* Db = DM->ADOLocal->Database().Handle();
  QByteArray Sql = "insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, EMail, ZWName, LOGTime";
  for (int k = 1; k <= 12; ++k) Sql += ", GZ" + QByteArray::number(k);
  for (int k = 1; k <= 3; ++k) Sql += ", KK" + QByteArray::number(k);
  Sql += ", YFTotal, KKTotal, GZTotal) values (?, ?, ?, ?, ?, ' ', '2024-01-15 12:00:00'" +
         QByteArray(", ?").repeated(18) + ")";
  const QByteArray Month = Book->Month.toUtf8();
  for (auto _ : State) {
    sqlite3_stmt* Insert = nullptr;
    sqlite3_exec(Db, "begin", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(Db, Sql.constData(), int(Sql.size()), &Insert, nullptr);
    for (const TFloorRow& Row : FloorRows) {
      sqlite3_bind_text(Insert, 1, Month.constData(), int(Month.size()), SQLITE_STATIC);
      for (int c = 0; c < TextColumns; ++c)
        sqlite3_bind_text(Insert, c + 2, Row.Texts[c].constData(), int(Row.Texts[c].size()), SQLITE_STATIC);
      for (int k = 0; k < 15; ++k) sqlite3_bind_double(Insert, TextColumns + 2 + k, Row.Amounts[k]);
      sqlite3_bind_double(Insert, TextColumns + 17, Row.Earnings);
      sqlite3_bind_double(Insert, TextColumns + 18, Row.Deductions);
      sqlite3_bind_double(Insert, TextColumns + 19, Row.Earnings - Row.Deductions);
      if (sqlite3_step(Insert) != SQLITE_DONE) State.SkipWithError("insert failed");
      sqlite3_reset(Insert);
    }
    sqlite3_finalize(Insert);
    sqlite3_exec(Db, "commit", nullptr, nullptr, nullptr);
    State.PauseTiming();
    ClearMonth();
    State.ResumeTiming();
  }
}

String RoundName(const char* What, int Round) { return QStringLiteral("%1/round:%2").arg(QLatin1String(What)).arg(Round); }

String Load() {
  double Averages[3] = {0, 0, 0};
  if (getloadavg(Averages, 3) != 3) return QStringLiteral("?");
  return QStringLiteral("%1/%2/%3").arg(Averages[0], 0, 'f', 2).arg(Averages[1], 0, 'f', 2).arg(Averages[2], 0, 'f', 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  QTemporaryDir Folder;
  SetProgramFolder(Folder.path() + u'/');
  QFile(Folder.filePath(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  TDM Module;
  DM = &Module;
  FillPayrollDatabase(*Module.ADOLocal, 0);
  TBook Made;
  Book = &Made;
  MakeBook(Folder.path());
  if (Made.File.isEmpty() || Made.Fields.isEmpty()) {
    std::fprintf(stderr, "the workbook could not be made\n");
    return 1;
  }
  MakeFloorRows();

  benchmark::Initialize(&argc, argv);
  // In turn, so that a change in the machine's load falls on both alike.
  for (int Round = 1; Round <= Rounds; ++Round) {
    benchmark::RegisterBenchmark(qPrintable(RoundName("import", Round)), BM_ImportWorkbook)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark(qPrintable(RoundName("insert_floor", Round)), BM_InsertFloor)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
  const String LoadBefore = Load();
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  std::vector<double> Ours, Floor;
  for (int Round = 1; Round <= Rounds; ++Round) {
    const auto Time = [&](const char* What) {
      const auto Found = Reporter.Times.find((RoundName(What, Round) + QStringLiteral("/iterations:1/real_time")).toStdString());
      return Found == Reporter.Times.end() ? 0.0 : Found->second;
    };
    Ours.push_back(Time("import"));
    Floor.push_back(Time("insert_floor"));
  }
  const double OursMs = Median(Ours), FloorMs = Median(Floor);
  std::printf("rows=%d rounds=%d import_ms=%.1f insert_floor_ms=%.1f import_ratio=%.2f open_ms=%.1f rows_ms=%.1f "
              "load_before=%s load_after=%s (medians; ours / one prepared insert with the indexes; bar: import_ratio <= 1.2)\n",
              SheetRows, Rounds, OursMs, FloorMs, FloorMs > 0 ? OursMs / FloorMs : 0.0, Median(OpenMs), Median(RowsMs),
              qPrintable(LoadBefore), qPrintable(Load()));
  benchmark::Shutdown();
  Book = nullptr;
  DM = nullptr;
  return 0;
}
