#pragma once
// One grid over 40 records in each of the ways it can show rows: plain buffer rows, group
// rows over a memory table, every record of a memory table a row (scrolled past the data
// link's buffer), a memory table's tree (its records rows too), and the row panel. Tests run each behaviour over
// all of them and read what a row shows from what was painted there.
#include "DBGridXTestSupport.h"
#include "MemTableQuery.h"
#include "dbgrid/DBGridXGrouping.h"
#include <map>
#include <vector>

namespace dbgridtest {

enum class TRowModeCase { Plain, Grouped, MemTableRows, TreeView, RowPanel };

inline const char* RowModeName(TRowModeCase Mode) {
  switch (Mode) {
    case TRowModeCase::Plain: return "plain";
    case TRowModeCase::Grouped: return "grouped";
    case TRowModeCase::MemTableRows: return "memory-table rows";
    case TRowModeCase::TreeView: return "tree view";
    case TRowModeCase::RowPanel: return "row panel";
  }
  return "";
}

inline const std::vector<TRowModeCase>& AllRowModes() {
  static const std::vector<TRowModeCase> modes{TRowModeCase::Plain, TRowModeCase::Grouped, TRowModeCase::MemTableRows,
                                               TRowModeCase::TreeView, TRowModeCase::RowPanel};
  return modes;
}

class TRowModeGrid {
public:
  static constexpr Integer RecordCount = 40;

  explicit TRowModeGrid(TRowModeCase Mode) : Mode(Mode) {
    SetSystemTable(ClassicSystemTable());
    OpenNewDatabase(Connection, FDir, "modes.db");
    Connection.ExecuteSql("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(40), dept VARCHAR(20), parent INTEGER, "
        "note VARCHAR(10))");
    Connection.ExecuteSql("BEGIN");
    // Even records are children of the odd one before them; departments take turns.
    for (Integer i = 1; i <= RecordCount; ++i)
      Connection.ExecuteSql(QStringLiteral("INSERT INTO t VALUES (%1, '%2', 'D%3', %4, '')")
                                .arg(i)
                                .arg(NameOf(i))
                                .arg(i % 3)
                                .arg(i % 2 == 0 ? QString::number(i - 1) : QStringLiteral("NULL")));
    Connection.ExecuteSql("COMMIT");
    const bool memTable = Mode == TRowModeCase::Grouped || Mode == TRowModeCase::MemTableRows ||
                          Mode == TRowModeCase::TreeView;
    TADOQuery* query = memTable ? &MemQuery : &PlainQuery;
    query->SetConnection(&Connection);
    query->SQL()->SetText("SELECT * FROM t ORDER BY id");
    if (Mode == TRowModeCase::TreeView) {
      MemQuery.ParentFieldName = QStringLiteral("parent");
      MemQuery.TreeView = true;
    }
    query->Open();
    Data = query;
    Source.SetDataSet(query);
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 440, 260);
    Grid = new TDBGridX(Form);
    Grid->SetBounds(10, 10, 400, 220);
    Grid->SetParent(Form);
    for (const char* name : {"id", "name", "dept"}) {
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(QString::fromUtf8(name));
      column->SetWidth(60);
    }
    NameColumn()->SetToolTips(true);
    NameColumn()->SetWidth(40);
    if (Mode == TRowModeCase::MemTableRows) Grid->VertScrollBar()->SetSmoothStep(true);
    if (Mode == TRowModeCase::RowPanel) Grid->RowPanel()->SetActive(true);
    Grid->SetDataSource(&Source);
    if (Mode == TRowModeCase::Grouped) {
      TGridDataGroupLevelX* level = Grid->DataGrouping()->GroupLevels()->Add();
      level->SetColumn(Grid->Columns()->Items(2));
      Grid->DataGrouping()->SetActive(true);
      level->ExpandAll();
    }
    Form->Show();
    QApplication::processEvents();
  }
  ~TRowModeGrid() { delete Form; }
  TRowModeGrid(const TRowModeGrid&) = delete;
  TRowModeGrid& operator=(const TRowModeGrid&) = delete;

  static String NameOf(Integer Id) { return QStringLiteral("record number %1").arg(Id); }
  TColumnX* NameColumn() {
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->Items(i)->FieldName() == QStringLiteral("name")) return Grid->Columns()->Items(i);
    return nullptr;
  }
  Integer CurrentId() { return Data->FieldByName(QStringLiteral("id"))->AsInteger(); }

  // Makes record Id current and lets the grid settle; the memory-table rows are then scrolled
  // well past the data link's buffer.
  void GoTo(Integer Id) {
    Data->SetRecNo(Id);
    QApplication::processEvents();
  }

  // What the grid painted: the record name of each grid row and the name cell's rectangle.
  struct TPaintedRow {
    String Name;
    TRect Cell;
  };
  std::map<Integer, TPaintedRow> Painted() {
    std::map<Integer, TPaintedRow> rows;
    Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
      if (Column != NameColumn()) return;
      for (Integer row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        if (Grid->CellRect(0, row).Top == Rect.Top) rows[row] = {Column->Field()->AsString(), Rect};
    };
    Grid->Invalidate();
    (void)GrabClient(Grid);
    Grid->OnDrawColumnCell = nullptr;
    return rows;
  }
  // The grid row painted with record Id, -1 when none is.
  Integer RowShowing(Integer Id) {
    for (const auto& [row, painted] : Painted())
      if (painted.Name == NameOf(Id)) return row;
    return -1;
  }
  // The rows in view, the last one possibly in part.
  Integer FirstVisibleRow() { return Grid->TopRow(); }
  Integer LastVisibleRow() { return std::min(Grid->TopRow() + Grid->VisibleDataRowCount(), Grid->RowCount() - 1); }

  LRESULT Send(Cardinal Msg, TPoint P, Word Keys = 0) { return Grid->Perform(Msg, Keys, PointToLParam(P)); }
  // A click of the mouse's Button (the left one unless another is named) at client point P,
  // through the grid's window, with the keys of Modifiers held.
  void Click(TPoint P, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    ClickClient(Grid, P, Button, Modifiers);
    QApplication::processEvents();
  }
  // A turn of the mouse wheel by Delta (120 a notch, negative towards the user) over client
  // point P, through the grid's window.
  void Wheel(TPoint P, Integer Delta) { TurnWheel(Grid, P, Delta); }
  // Groups by department (the grid of group rows is grouped so already), every group open.
  void GroupByDepartment() {
    if (Mode != TRowModeCase::Grouped) {
      Grid->DataGrouping()->GroupLevels()->Add()->SetColumn(Grid->Columns()->Items(2));
      Grid->DataGrouping()->SetActive(true);
      Grid->DataGrouping()->GroupLevels()->Items(0)->ExpandAll();
    }
    QApplication::processEvents();
  }
  static TPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  TPoint IndicatorOf(Integer ARow) { return Middle(Grid->CellRect(0, ARow)); }

  TRowModeCase Mode;
  TADOConnection Connection;
  TADOQuery PlainQuery;
  TMemTableQuery MemQuery;
  TDataSet* Data = nullptr;
  TDataSource Source;
  TForm* Form = nullptr;
  TDBGridX* Grid = nullptr;

private:
  moli::testing::ScratchDir FDir;
};

}  // namespace dbgridtest
