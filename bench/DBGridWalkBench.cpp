// Walks of the data-aware grid over a pay table of 63 columns (SQLite), 1280 x 800 pixels
// with 45 footer sums, each against a peer that does not use the program's data layer: the
// peers read the same rows from the same file through SQLite's C API, before their clocks
// start, into plain vectors. Ours and the peer run in turn, several rounds; the ratios
// (our time / peer time) are of the medians.
// - select_ratio: selecting every record from the first to the end with Ctrl+Shift+End in a
//   row-select grid, until painted, against a QTableView over the same rows making its last
//   row current and selecting all rows as one range, until painted, at 10 000, 100 000 and
//   1 000 000 records. The bar is 1.0 at 100 000 records, and the figure stays flat as the
//   records grow.
// - find_ratio: a text search that finds nothing against a loop comparing the same column's
//   texts in a vector.
// - first_show_ratio: the first show of the grid over 1 000 000 records, its footers summing
//   45 columns, against a loop adding up the same 45 columns of doubles.
// - a sort by a title click and a filter by a column condition, timed once.
#include "bench/BenchFigures.h"
#include "bench/PayGridColumns.h"
#include "bench/RatioReporter.h"
#include "dbgrid/DBGridX.h"
#include "platform/db/ADODB.h"
#include "platform/ui/Forms.h"
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A short run walks tables of a 50th of the size: filling them is most of its time.
const int kScale = SmokeRun() ? 50 : 1;
const int kRows = 100000 / kScale;
const int kMillion = 1000000 / kScale;
const int kSelectSizes[] = {10000 / kScale, kRows, kMillion};
constexpr int kColumns = 63;
constexpr int kFirstAmount = 3;
constexpr int kSums = 45;
const int kRounds = BenchRounds(5);
constexpr int kWidth = 1280, kHeight = 800, kColumnWidth = 70;

// The table's rows as a program of its own would hold them: read with SQLite's C API.
struct TPeerRows {
  std::vector<qint64> Ids;
  std::vector<QString> Names, Depts;
  std::vector<std::vector<double>> Amounts;  // by column from kFirstAmount, then by row
};

TPeerRows ReadPeerRows(const QString& Path) {
  TPeerRows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM TGZ ORDER BY ID", -1, &statement, nullptr);
  rows.Amounts.resize(kColumns - kFirstAmount);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.Ids.push_back(sqlite3_column_int64(statement, 0));
    rows.Names.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
    rows.Depts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))));
    for (int c = kFirstAmount; c < kColumns; ++c)
      rows.Amounts[size_t(c - kFirstAmount)].push_back(sqlite3_column_double(statement, c));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

struct TPayTable {
  explicit TPayTable(int Rows) : Path(Dir.filePath(QStringLiteral("pay.db"))) {
    QFile file(Path);
    file.open(QIODevice::WriteOnly);
    file.close();
    Connection.SetConnectionString(QStringLiteral("Provider=Any;Data Source=%1").arg(Path));
    Connection.Open();
    QStringList columns{QStringLiteral("ID INTEGER PRIMARY KEY"), QStringLiteral("Name VARCHAR(20)"),
                        QStringLiteral("Dept VARCHAR(20)")};
    QStringList values{QStringLiteral("x"), QStringLiteral("'Name' || (x % 997)"), QStringLiteral("'Dept' || (x % 13)")};
    for (int c = kFirstAmount; c < kColumns; ++c) {
      columns << QStringLiteral("%1 REAL").arg(ColumnName(c));
      values << QStringLiteral("((x * %1) % 100000) / 10.0").arg(c);
    }
    Connection.ExecuteSql(QStringLiteral("CREATE TABLE TGZ (%1)").arg(columns.join(u',')));
    Connection.ExecuteSql(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                         "INSERT INTO TGZ SELECT %2 FROM n")
                              .arg(Rows)
                              .arg(values.join(u',')));
    Query.SetConnection(&Connection);
    Query.SQL()->SetText(QStringLiteral("SELECT * FROM TGZ ORDER BY ID"));
    Query.Open();
    Source.SetDataSet(&Query);
    Peer = ReadPeerRows(Path);
  }
  QTemporaryDir Dir;
  QString Path;
  TADOConnection Connection;
  TADOQuery Query;
  TDataSource Source;
  TPeerRows Peer;
};

// Made when first needed, kept for every round, and gone before the application object.
std::map<int, std::unique_ptr<TPayTable>> GTables;

TPayTable& Table(int Rows) {
  std::unique_ptr<TPayTable>& table = GTables[Rows];
  if (!table) table = std::make_unique<TPayTable>(Rows);
  return *table;
}

struct TGridWindow {
  explicit TGridWindow(TPayTable& Table) {
    Form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
    Grid = new TDBGridX(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, kWidth, kHeight);
    Grid->SetFooterRowCount(1);
    Grid->SumList()->SetActive(true);
    for (int c = 0; c < kColumns; ++c) {
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(ColumnName(c));
      column->SetWidth(kColumnWidth);
      column->Title()->SetTitleButton(true);
      if (c >= kFirstAmount && c < kFirstAmount + kSums) column->Footer()->SetValueType(fvtSum);
    }
    Grid->SetDataSource(&Table.Source);
    Form.Show();
    QApplication::processEvents();
  }
  ~TGridWindow() { Grid->SetDataSource(nullptr); }
  TForm Form{nullptr};
  TDBGridX* Grid;
};

// One grid window per table.
std::map<int, std::unique_ptr<TGridWindow>> GWindows;

TGridWindow& Window(int Rows) {
  std::unique_ptr<TGridWindow>& window = GWindows[Rows];
  if (!window) {
    window = std::make_unique<TGridWindow>(Table(Rows));
    window->Grid->SetOptions(window->Grid->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect});
  }
  return *window;
}

// The same rows for a QTableView: texts and numbers straight from the vectors.
class TPeerModel : public QAbstractTableModel {
public:
  explicit TPeerModel(const TPeerRows& Rows) : FRows(Rows) {}
  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : int(FRows.Ids.size()); }
  int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return {};
    const size_t row = size_t(Index.row());
    switch (Index.column()) {
      case 0: return FRows.Ids[row];
      case 1: return FRows.Names[row];
      case 2: return FRows.Depts[row];
      default: return FRows.Amounts[size_t(Index.column() - kFirstAmount)][row];
    }
  }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Role != Qt::DisplayRole) return {};
    return Orientation == Qt::Horizontal ? QVariant(ColumnName(Section)) : QVariant(Section + 1);
  }
private:
  const TPeerRows& FRows;
};

struct TPeerView {
  explicit TPeerView(const TPeerRows& Rows) : Model(Rows) {
    View.setModel(&Model);
    View.setSelectionBehavior(QAbstractItemView::SelectRows);
    View.setSelectionMode(QAbstractItemView::ExtendedSelection);
    View.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View.resize(kWidth, kHeight);
    View.show();
    QApplication::processEvents();
  }
  TPeerModel Model;
  QTableView View;
};

std::map<int, std::unique_ptr<TPeerView>> GPeerViews;

TPeerView& PeerView(int Rows) {
  std::unique_ptr<TPeerView>& view = GPeerViews[Rows];
  if (!view) view = std::make_unique<TPeerView>(Table(Rows).Peer);
  return *view;
}

constexpr int kSelectsPerRound = 5;

void BM_SelectToEnd(benchmark::State& State, int Rows) {
  TPayTable& table = Table(Rows);
  TDBGridX* grid = Window(Rows).Grid;
  for (auto _ : State) {
    State.PauseTiming();
    grid->ClearSelection();
    table.Query.First();
    QApplication::processEvents();
    State.ResumeTiming();
    Word key = VK_END;
    grid->KeyDown(key, TShiftState{ssCtrl, ssShift});
    QApplication::processEvents();
  }
  if (grid->RecordBookmarks()->GetCount() != Rows) State.SkipWithError("not every record was selected");
}

void BM_PeerSelectToEnd(benchmark::State& State, int Rows) {
  TPeerView& peer = PeerView(Rows);
  for (auto _ : State) {
    State.PauseTiming();
    peer.View.clearSelection();
    peer.View.setCurrentIndex(peer.Model.index(0, 0));
    peer.View.scrollToTop();
    QApplication::processEvents();
    State.ResumeTiming();
    // The view's own keys do not select to the end (Ctrl with a move key leaves the selection
    // alone), so it is told: the last row current, every row selected as one range.
    QItemSelectionModel* selection = peer.View.selectionModel();
    selection->setCurrentIndex(peer.Model.index(Rows - 1, 0), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(peer.Model.index(0, 0), peer.Model.index(Rows - 1, kColumns - 1)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    peer.View.scrollToBottom();
    QApplication::processEvents();
  }
  const QItemSelectionModel* selection = peer.View.selectionModel();
  if (!selection->isRowSelected(0, {}) || !selection->isRowSelected(Rows / 2, {}) || !selection->isRowSelected(Rows - 1, {}))
    State.SkipWithError("the view did not select every row");
}

void BM_FindWithoutMatch(benchmark::State& State) {
  TDBGridX* grid = Window(kRows).Grid;
  for (auto _ : State) {
    const bool found = grid->LocateText(QStringLiteral("Name"), QStringLiteral("Nobody"),
                                        TGridSearchOptionsX{gsoIgnoreCaseX, gsoDisplayTextX}, gsdAllX, gsmWholeX,
                                        gtrAllNodesX);
    if (found) State.SkipWithError("found a name that is not there");
  }
}

void BM_PeerFindWithoutMatch(benchmark::State& State) {
  const std::vector<QString>& names = Table(kRows).Peer.Names;
  const QString wanted = QStringLiteral("Nobody");
  for (auto _ : State) {
    const bool found = std::any_of(names.begin(), names.end(), [&](const QString& name) {
      return name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (found) State.SkipWithError("found a name that is not there");
  }
}

// Making, binding and showing a grid whose footers sum 45 columns of every record.
void BM_FirstShowMillion(benchmark::State& State) {
  TPayTable& table = Table(kMillion);
  for (auto _ : State) {
    auto window = std::make_unique<TGridWindow>(table);
    State.PauseTiming();
    const bool summed = window->Grid->SumList()->SumCollection()->Count() == kSums;
    window.reset();
    State.ResumeTiming();
    if (!summed) State.SkipWithError("the footers have no sums");
  }
}

void BM_PeerPassMillion(benchmark::State& State) {
  const TPeerRows& rows = Table(kMillion).Peer;
  for (auto _ : State) {
    std::vector<double> totals(kSums, 0.0);
    for (int c = 0; c < kSums; ++c)
      for (double value : rows.Amounts[size_t(c)]) totals[size_t(c)] += value;
    benchmark::DoNotOptimize(totals.data());
  }
}

// One title click whose handler sorts the data set by the column's marker.
double TimeSortByTitleClick(TDBGridX* Grid) {
  Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
  TColumnX* column = Grid->Columns()->Items(5);
  Grid->OnSortMarkingChanged = [&](TObject*) {
    const TSortMarkerX marker = column->Title()->SortMarker();
    Grid->DataSet()->SetSort(column->FieldName() + (marker == smUpX ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
  };
  const TRect title = Grid->CellRect(Grid->IndicatorColCount() + 5, 0);
  const LPARAM at = PointToLParam({(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
  QElapsedTimer timer;
  timer.start();
  Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  Grid->Perform(WM_LBUTTONUP, 0, at);
  Grid->Update();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  Grid->OnSortMarkingChanged = nullptr;
  Grid->DataSet()->SetSort(String());
  return ms;
}

// A condition typed into a column's filter, applied with the footers recomputed.
double TimeFilterByColumnCondition(TDBGridX* Grid) {
  QElapsedTimer timer;
  timer.start();
  Grid->Columns()->Items(4)->STFilter()->SetExpressionText(QStringLiteral("> 5000"));
  Grid->ApplyFilter();
  Grid->Update();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  Grid->Columns()->Items(4)->STFilter()->SetExpressionText(String());
  Grid->ApplyFilter();
  return ms;
}

// Registers Ours and Peer to run in turn, Rounds times.
void RegisterInTurn(const std::string& Ours, const std::string& Peer, const std::function<void(benchmark::State&)>& OursRun,
                    const std::function<void(benchmark::State&)>& PeerRun, int Iterations) {
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& [name, run] : {std::pair{Ours, OursRun}, std::pair{Peer, PeerRun}})
      benchmark::RegisterBenchmark((name + "/round:" + std::to_string(round)).c_str(), run)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(Iterations)
          ->UseRealTime();
  }
}

// Our median over the peer's; 0 when either did not run.
double MedianRatio(const TRatioReporter& Reporter, const std::string& Ours, const std::string& Peer, double& OursMs,
                   double& PeerMs) {
  std::vector<double> ours, peer;
  for (int round = 0; round < kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round) + "/iterations:";
    for (const auto& [name, time] : Reporter.Times) {
      if (name.rfind(Ours + suffix, 0) == 0) ours.push_back(time);
      if (name.rfind(Peer + suffix, 0) == 0) peer.push_back(time);
    }
  }
  OursMs = Median(ours);
  PeerMs = Median(peer);
  return OursMs > 0 && PeerMs > 0 ? OursMs / PeerMs : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (int rows : kSelectSizes) {
    const std::string size = std::to_string(rows);
    RegisterInTurn("BM_SelectToEnd/" + size, "BM_PeerSelectToEnd/" + size,
                   [rows](benchmark::State& State) { BM_SelectToEnd(State, rows); },
                   [rows](benchmark::State& State) { BM_PeerSelectToEnd(State, rows); }, kSelectsPerRound);
  }
  RegisterInTurn("BM_FindWithoutMatch", "BM_PeerFindWithoutMatch", BM_FindWithoutMatch, BM_PeerFindWithoutMatch, 3);
  RegisterInTurn("BM_FirstShowMillion", "BM_PeerPassMillion", BM_FirstShowMillion, BM_PeerPassMillion, 1);
  double loadBefore[3] = {}, loadAfter[3] = {};
  getloadavg(loadBefore, 3);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double sortMs = TimeSortByTitleClick(Window(kRows).Grid);
  const double filterMs = TimeFilterByColumnCondition(Window(kRows).Grid);
  getloadavg(loadAfter, 3);

  double oursMs = 0, peerMs = 0;
  for (int rows : kSelectSizes) {
    const std::string size = std::to_string(rows);
    const double ratio = MedianRatio(reporter, "BM_SelectToEnd/" + size, "BM_PeerSelectToEnd/" + size, oursMs, peerMs);
    if (ratio <= 0) continue;
    std::printf("records=%d select_to_end_ms=%.2f qtableview_ms=%.2f select_ratio_%d=%.2f\n", rows, oursMs, peerMs, rows,
                ratio);
    if (rows == kRows) std::printf("select_ratio=%.2f (bar 1.0, at %d records)\n", ratio, rows);
  }
  if (const double ratio = MedianRatio(reporter, "BM_FindWithoutMatch", "BM_PeerFindWithoutMatch", oursMs, peerMs); ratio > 0)
    std::printf("records=%d find_ms=%.2f vector_loop_ms=%.2f find_ratio=%.2f\n", kRows, oursMs, peerMs, ratio);
  if (const double ratio = MedianRatio(reporter, "BM_FirstShowMillion", "BM_PeerPassMillion", oursMs, peerMs); ratio > 0)
    std::printf("records=%d sums=%d first_show_ms=%.1f vector_pass_ms=%.1f first_show_ratio=%.2f\n", kMillion, kSums,
                oursMs, peerMs, ratio);
  std::printf("sort by title click: %.0f ms\n", sortMs);
  std::printf("filter by column condition: %.0f ms\n", filterMs);
  std::printf("load=%.2f,%.2f,%.2f (before) %.2f,%.2f,%.2f (after)\n", loadBefore[0], loadBefore[1], loadBefore[2],
              loadAfter[0], loadAfter[1], loadAfter[2]);
  benchmark::Shutdown();
  GWindows.clear();
  GPeerViews.clear();
  GTables.clear();
  return 0;
}
