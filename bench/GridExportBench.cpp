// Grid export from the payroll database to a file, against the programs a user would write
// for the same job: CSV of 100 000 records against Python (sqlite3 and csv, Debian's
// /usr/bin/python3) and a BIFF worksheet of 65 534 records (with the title and footer rows,
// the most the format holds) against Perl's Spreadsheet::WriteExcel reading through DBI.
// Our side opens the record query behind the grid and exports through the grid's export;
// each peer runs as a process of its own, timed whole (start-up included), and reads the
// same rows from the same file. The four take turns for several rounds; the medians are
// printed as csv_seconds=, python_csv_seconds=, xls_seconds=, perl_xls_seconds= and the
// ratios csv_export_ratio= and xls_export_ratio= (our time / peer time: below 1 when ours
// is faster), with the machine's load before and after. peer_csv_agrees= tells whether the
// Python program wrote the same bytes as ours. With MOLI_BENCH_OUT set to a folder it
// leaves records.db, grid.csv, grid.xls, peer.xls and, of the first 1 000 records,
// sample.xls and sample.gridbif there, and prints files_agree= from a check of the
// worksheets (ours and the peer's) and the interchange file against the CSV.
#include "app/PayrollDatabase.h"
#include "app/RecordColumns.h"
#include "bench/BenchFigures.h"
#include "gridout/DBGridXExportFormats.h"
#include "platform/db/ADODB.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A short run exports a 50th of the records.
const int CsvRecords = SmokeRun() ? 2000 : 100000;
const int XlsRecords = SmokeRun() ? 1310 : 65534;
const int Rounds = BenchRounds(5);

void FillRecords(TADOConnection& Connection, int Count) {
  QStringList fields, values;
  for (int k = 1; k <= 30; ++k) {
    fields << QStringLiteral("GZ%1").arg(k);
    values << (k <= 12 ? QStringLiteral("%1 + (i % 97) + 0.25").arg(100 * k) : QStringLiteral("0"));
  }
  for (int k = 1; k <= 15; ++k) {
    fields << QStringLiteral("KK%1").arg(k);
    values << (k <= 3 ? QStringLiteral("50") : QStringLiteral("0"));
  }
  Connection.ExecuteSql(QStringLiteral(
      "INSERT INTO TGZ (ID, GZMonth, DepartName, EmpCode, EmpName, ZWName, WorkDays, OneDayMOney, %1, YFTotal, "
      "KKTotal, GZTotal, QM, MobileCode, BankNo, EMail, LOGTime) "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
      "SELECT i, '202612', '部门' || (i % 12), 'E' || i, '职员' || i, '职员', 22, 200, %3, 5000, 150, 4850, "
      "'备注\"' || i, '13800000000', '6222', 'e@example.com', 46000.5 FROM n")
                            .arg(fields.join(u','))
                            .arg(Count)
                            .arg(values.join(u',')));
}

struct TBenchGrid {
  TADOConnection Connection;
  TADOQuery Query;
  TDataSource Source;
  TForm Form{nullptr};
  TDBGridX* Grid = new TDBGridX(&Form);

  explicit TBenchGrid(const QString& File) {
    Connection.SetConnectionString(QStringLiteral("Provider=Any;Data Source=%1").arg(File));
    Connection.Open();
    Source.SetDataSet(&Query);
    Query.SetConnection(&Connection);
    Grid->SetParent(&Form);
    Grid->SetUseMultiTitle(true);
    Grid->Columns()->BeginUpdate();
    for (const TRecordColumn& c : RecordColumns()) {
      const Integer index = Grid->Columns()->Count();
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(c.FieldName);
      column->Title()->SetCaption(c.Title.endsWith(u'|') ? c.Title + QStringLiteral("项目") + c.FieldName.mid(2)
                                                         : c.Title);
      column->SetWidth(c.Width);
      if (index >= FirstEarningsColumn && index <= LastAmountColumn) column->Footer()->SetValueType(fvtSum);
    }
    Grid->Columns()->EndUpdate();
    Grid->SetFooterRowCount(1);
    Grid->Columns()->Items(3)->Footer()->SetValueType(fvtStaticText);
    Grid->Columns()->Items(3)->Footer()->SetValue(QStringLiteral("合计"));
    Grid->SetDataSource(&Source);
  }
  // The grid's records from the database into File: what the clerk waits for.
  double Export(const TDBGridXExportClass& Class, int Records, const QString& File) {
    QElapsedTimer timer;
    timer.start();
    Query.Close();
    Query.SQL()->SetText(QStringLiteral("select * from TGZ order by ID limit %1").arg(Records));
    Query.Open();
    ExportGridToFile(Class, Grid, File, true);
    return double(timer.nsecsElapsed()) / 1e9;
  }
  // The peers' last arguments: the columns' field names, titles and footers ("SUM" for a
  // summed one), tab-separated.
  QStringList ColumnArguments() const {
    QStringList fields, titles, footers;
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
      TColumnX* column = Grid->Columns()->Items(i);
      fields << column->FieldName();
      titles << column->Title()->Caption();
      footers << (column->Footer()->ValueType() == fvtSum ? QStringLiteral("SUM") : column->Footer()->Value());
    }
    return {fields.join(u'\t'), titles.join(u'\t'), footers.join(u'\t')};
  }
};

// A peer program run whole; its time from start to exit, or a negative time when it failed.
double RunPeer(const QString& Program, const QStringList& Arguments, QString& Failure) {
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  process.start(Program, Arguments);
  process.waitForFinished(-1);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return seconds;
  Failure = QString::fromUtf8(process.readAllStandardError()).trimmed();
  if (Failure.isEmpty()) Failure = process.errorString();
  return -1;
}

// The same bytes, but for the line end the peer writes after its last row.
bool SameFileText(const QString& OursFile, const QString& PeerFile) {
  QFile ours(OursFile), peer(PeerFile);
  if (!ours.open(QIODevice::ReadOnly) || !peer.open(QIODevice::ReadOnly)) return false;
  QByteArray peerBytes = peer.readAll();
  if (peerBytes.endsWith("\r\n")) peerBytes.chop(2);
  return ours.readAll() == peerBytes;
}

// The worksheets and the interchange file hold what the CSV shows: texts alike, numbers
// equal to the shown numbers, blanks where the CSV is empty (the peer writes nothing there).
const char* const AgreementScript = R"(
import csv, struct, sys, xlrd
folder = sys.argv[1]
rows = list(csv.reader(open(folder + '/grid.csv', encoding='gbk', newline=''), delimiter=';'))
def agrees(sheet, r, c):
    text = rows[r][c]
    if r >= sheet.nrows or c >= sheet.ncols: return text == ''
    cell = sheet.cell(r, c)
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK): return text == ''
    if cell.ctype == xlrd.XL_CELL_NUMBER: return text != '' and abs(float(text) - cell.value) < 1e-6
    return cell.value == text
ok = True
# xlrd reads our worksheet version only up to 16 384 rows: the first 1 000 records stand for grid.xls.
for name in ('sample.xls', 'peer.xls'):
    sheet = xlrd.open_workbook(folder + '/' + name).sheet_by_index(0)
    ok = ok and all(agrees(sheet, r, c) for r in range(0, 1001) for c in range(len(rows[0])))
data = open(folder + '/sample.gridbif', 'rb').read()
columns = struct.unpack_from('<i', data, 8)[0]
ok = ok and data[:7] == b'GRIDBIF' and columns == len(rows[0]) and data[-1] == 0
print('files_agree=%d' % ok)
)";

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir scratch;
  const QString out = qEnvironmentVariable("MOLI_BENCH_OUT");
  const QDir folder(out.isEmpty() ? scratch.path() : out);
  const QString database = folder.filePath(QStringLiteral("records.db"));
  QFile::remove(database);
  CreatePayrollDatabase(database);
  TBenchGrid bench(database);
  FillRecords(bench.Connection, CsvRecords);

  const QString peers = QStringLiteral(MOLI_SOURCE_DIR "/bench/peers/");
  const QString ourCsv = folder.filePath(QStringLiteral("grid.csv")), peerCsv = scratch.filePath(QStringLiteral("peer.csv"));
  const QString ourXls = folder.filePath(QStringLiteral("grid.xls")), peerXls = folder.filePath(QStringLiteral("peer.xls"));
  const QStringList columns = bench.ColumnArguments();
  const QStringList csvPeer = QStringList{peers + QStringLiteral("grid_csv_export.py"), database,
                                          QString::number(CsvRecords), peerCsv} + columns;
  const QStringList xlsPeer = QStringList{peers + QStringLiteral("grid_xls_export.pl"), database,
                                          QString::number(XlsRecords), peerXls} + columns;

  PrintLoad("before");
  std::vector<double> csv, python, xls, perl;
  QString pythonFailure, perlFailure;
  for (int round = 0; round < Rounds; ++round) {
    csv.push_back(bench.Export(ExportClassOf<TDBGridXExportAsCSV>(), CsvRecords, ourCsv));
    python.push_back(RunPeer(QStringLiteral("/usr/bin/python3"), csvPeer, pythonFailure));
    xls.push_back(bench.Export(ExportClassOf<TDBGridXExportAsXLS>(), XlsRecords, ourXls));
    perl.push_back(RunPeer(QStringLiteral("/usr/bin/perl"), xlsPeer, perlFailure));
  }
  PrintLoad("after");
  std::printf("rounds=%d\ncsv_seconds=%.3f\nxls_seconds=%.3f\n", Rounds, Median(csv), Median(xls));
  if (pythonFailure.isEmpty())
    std::printf("python_csv_seconds=%.3f\ncsv_export_ratio=%.3f\npeer_csv_agrees=%d\n", Median(python),
                Median(csv) / Median(python), SameFileText(ourCsv, peerCsv));
  else
    std::printf("csv peer failed: %s\n", qPrintable(pythonFailure));
  if (perlFailure.isEmpty())
    std::printf("perl_xls_seconds=%.3f\nxls_export_ratio=%.3f\n", Median(perl), Median(xls) / Median(perl));
  else
    std::printf("xls peer failed (it needs Spreadsheet::WriteExcel, OLE::Storage_Lite, DBI and DBD::SQLite): %s\n",
                qPrintable(perlFailure));

  if (!out.isEmpty()) {
    bench.Export(ExportClassOf<TDBGridXExportAsXLS>(), 1000, folder.filePath(QStringLiteral("sample.xls")));
    bench.Export(ExportClassOf<TDBGridXExportAsGRIDBIF>(), 1000, folder.filePath(QStringLiteral("sample.gridbif")));
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QString::fromUtf8(AgreementScript), folder.path()});
    check.waitForFinished(-1);
    std::printf("%s", (check.readAllStandardOutput() + check.readAllStandardError()).constData());
  }
  return 0;
}
