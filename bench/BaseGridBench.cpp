// Painting a virtual base grid while scrolling a page and more at a time, each frame a full
// repaint of a 1 280 x 800 window showing 63 columns of 100 px and rows of 20 px. The peer is a
// QTableView over the same texts in the same window at the same scroll positions; a grid of
// 1 000 rows and one of 1 000 000 are timed, and the time per frame must not depend on the
// row count. Both run in turn, round after round, and the medians of their frames give
//   frame_ratio      the grid's time per frame / QTableView's, at each row count (bar 1.0)
//   frame_cpu_ratio  the same in the painting thread's processor time, which the other work
//                    of a shared machine disturbs less
#include "bench/BenchFigures.h"
#include "bench/RatioReporter.h"
#include "grid/GridsX.h"
#include "platform/ui/Forms.h"
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr Integer ColumnCount = 63;
constexpr Integer ColumnWidth = 100;
constexpr Integer RowHeight = 20;
constexpr Integer WindowWidth = 1280;
constexpr Integer WindowHeight = 800;
constexpr int Stops = 20;
const int Rounds = BenchRounds(7);
constexpr int FramesPerRound = 40;

// Texts of the same length at every row count, so that only the grid's own work differs.
QString CellText(Int64 Row, Integer Col) {
  return QStringLiteral("%1:%2").arg(Row % 1000, 3, 10, QChar('0')).arg(Col, 2, 10, QChar('0'));
}

class TVirtualGrid : public TCustomGridX {
public:
  using TCustomGridX::TCustomGridX;
  void PaintCell(Integer ACol, Integer ARow, TGridDrawState, TRect R) override {
    Canvas()->TextRect(R, R.Left + 2, R.Top + 2, CellText(ARow, ACol));
  }
};

class TTextModel : public QAbstractTableModel {
public:
  explicit TTextModel(int Rows) : FRows(Rows) {}
  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : ColumnCount; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return CellText(Index.row(), Index.column());
  }
private:
  int FRows;
};

void Grid(benchmark::State& State) {
  const Integer rows = Integer(State.range(0));
  TForm form(nullptr);
  auto* grid = new TVirtualGrid(&form);
  form.SetClientWidth(WindowWidth);
  form.SetClientHeight(WindowHeight);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, WindowWidth, WindowHeight);
  grid->SetColCount(ColumnCount);
  for (Integer c = 0; c < ColumnCount; ++c) grid->SetColWidths(c, ColumnWidth);
  grid->SetDefaultRowHeight(RowHeight);
  grid->SetRowCount(rows);
  form.Show();
  QApplication::processEvents();
  const Integer span = rows - grid->FullyVisibleRowCount() - grid->FixedRows();
  int frame = 0;
  for (auto _ : State) {
    // Stops spread over the whole grid, each a jump of more than a page, so that every
    // frame repaints the window as the event loop would.
    frame = (frame + 13) % Stops;
    grid->SetTopRow(grid->FixedRows() + Integer(Int64(span) * frame / Stops));
    grid->Update();
  }
}

void TableView(benchmark::State& State) {
  const int rows = int(State.range(0));
  TTextModel model(rows);
  QTableView view;
  view.setModel(&model);
  view.horizontalHeader()->setDefaultSectionSize(ColumnWidth);
  view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(RowHeight);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view.resize(WindowWidth, WindowHeight);
  view.show();
  QApplication::processEvents();
  QScrollBar* bar = view.verticalScrollBar();
  int frame = 0;
  for (auto _ : State) {
    frame = (frame + 13) % Stops;
    // The whole view, as the grid repaints its whole window: the moved scroll bar and the
    // row headers change with the cells.
    bar->setValue(int(Int64(bar->maximum()) * frame / Stops));
    view.repaint();
  }
}

// The times per frame of the rounds of Name at Rows, out of Of (real or processor times).
std::vector<double> RoundTimes(const std::map<std::string, double>& Of, const char* Name, const char* Rows) {
  std::vector<double> Times;
  const std::string Prefix = std::string(Name) + "/" + Rows + "/round:";
  for (const auto& [Run, Time] : Of)
    if (Run.rfind(Prefix, 0) == 0) Times.push_back(Time);
  return Times;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* const RowCounts[] = {"1000", "1000000"};
  // The grid and its peer in turn, so that both meet the same moods of a shared machine.
  for (int Round = 1; Round <= Rounds; ++Round)
    for (const char* Rows : RowCounts)
      for (const auto& [Name, Run] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
               {"Grid", Grid}, {"TableView", TableView}})
        benchmark::RegisterBenchmark((std::string(Name) + "/" + Rows + "/round:" + std::to_string(Round)).c_str(), Run)
            ->Arg(std::stoi(Rows))
            ->Iterations(FramesPerRound)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  PrintLoad("before");
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintLoad("after");
  for (const char* Rows : RowCounts) {
    const double grid = Median(RoundTimes(reporter.Times, "Grid", Rows));
    const double view = Median(RoundTimes(reporter.Times, "TableView", Rows));
    const double gridCpu = Median(RoundTimes(reporter.CpuTimes, "Grid", Rows));
    const double viewCpu = Median(RoundTimes(reporter.CpuTimes, "TableView", Rows));
    if (grid > 0 && view > 0)
      std::printf("[%s rows] grid_ms=%.2f tableview_ms=%.2f frame_ratio=%.3f (grid / QTableView per frame, medians of %d rounds in turn, bar 1.0)\n",
                  Rows, grid, view, grid / view, Rounds);
    if (gridCpu > 0 && viewCpu > 0)
      std::printf("[%s rows] grid_cpu_ms=%.2f tableview_cpu_ms=%.2f frame_cpu_ratio=%.3f\n", Rows, gridCpu, viewCpu,
                  gridCpu / viewCpu);
  }
  // The time per frame at a million rows over the time at a thousand: close to 1 when flat.
  const double thousand = Median(RoundTimes(reporter.Times, "Grid", "1000"));
  const double million = Median(RoundTimes(reporter.Times, "Grid", "1000000"));
  if (thousand > 0 && million > 0) std::printf("time per frame, 1 000 000 rows / 1 000 rows: %.2f\n", million / thousand);
  benchmark::Shutdown();
  return 0;
}
