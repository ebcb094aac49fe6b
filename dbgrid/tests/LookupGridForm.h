#pragma once
// A lookup grid beside the edit grid of the pay table, over the departments: the window of a
// query's buffered records, or every record of a memory table a row.
#include "DBGridXEditTestSupport.h"
#include "RowModeGrid.h"
#include "platform/rtl/Clock.h"
#include <map>

namespace dbgridtest {
// The ways a lookup grid shows its list: the window of a query's buffered records, or every
// record of a memory table a row, scrolled smoothly.
inline const std::vector<TRowModeCase> ListModes{TRowModeCase::Plain, TRowModeCase::MemTableRows};

class TLookupForm : public TEditGridForm {
public:
  explicit TLookupForm(TRowModeCase Mode = TRowModeCase::Plain, Integer DeptRows = 30)
      : TEditGridForm(DeptRows), Mode(Mode) {
    MemList.SetConnection(&Connection);
    MemList.SQL()->SetText("SELECT * FROM dept ORDER BY rowid");
    if (Mode == TRowModeCase::MemTableRows) MemList.Open();
    ListSource.SetDataSet(ListData());
    Lookup = new TDBLookupGridX(Form);
    Lookup->SetParent(Form);
    Lookup->SetBounds(10, 10, 240, 120);
    if (Mode == TRowModeCase::MemTableRows) Lookup->VertScrollBar()->SetSmoothStep(true);
    Lookup->SetListSource(&ListSource);
    Lookup->SetKeyField(QStringLiteral("code"));
    Lookup->SetListField(QStringLiteral("title;code"));
    Lookup->SpecRow()->SetCellsText(QStringLiteral("(none);-"));
    Lookup->SpecRow()->SetValue(Variant(QStringLiteral("none")));
    QApplication::processEvents();
  }
  TDataSet* ListData() { return Mode == TRowModeCase::MemTableRows ? static_cast<TDataSet*>(&MemList) : &List; }
  // A key pressed and released on the grid's window.
  void Press(int Key) {
    PressKey(Lookup, Key);
    QApplication::processEvents();
  }
  void Type(const String& Text) {
    for (QChar ch : Text) Lookup->KeyPress(ch);
  }
  String Key() const { return Lookup->KeyValue().AsString(); }
  // The list's code painted in each grid row.
  std::map<Integer, String> PaintedCodes() {
    std::map<Integer, String> rows;
    Lookup->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
      if (Column->FieldName() != QStringLiteral("code")) return;
      for (Integer row = Lookup->HeaderRowCount(); row < Lookup->TCustomGridX::RowCount(); ++row)
        if (Lookup->CellRect(0, row).Top == Rect.Top) rows[row] = Column->Field()->AsString();
    };
    Lookup->Invalidate();
    (void)dbgridtest::GrabClient(Lookup);
    Lookup->OnDrawColumnCell = nullptr;
    return rows;
  }
  // The grid row painted with Code, -1 when none is.
  Integer RowShowing(const String& Code) {
    for (const auto& [row, code] : PaintedCodes())
      if (code == Code) return row;
    return -1;
  }
  // The number of the list's record painted in the top data row.
  Integer FirstShownNumber() { return PaintedCodes().begin()->second.mid(1).toInt(); }
  bool InView(Integer Row) { return Row >= Lookup->TopRow() && Row < Lookup->TopRow() + Lookup->VisibleDataRowCount(); }

  TRowModeCase Mode;
  TMemTableQuery MemList;
  TDataSource ListSource;
  TDBLookupGridX* Lookup;
};

class TPinnedClock {
public:
  TPinnedClock() { TClock::SetCurrent(&Clock); }
  ~TPinnedClock() { TClock::SetCurrent(nullptr); }
  TManualClock Clock;
};

// A drop-down over List choosing KeyField and showing ListField, shown on its own.
inline std::unique_ptr<TPopupDataGridX> ShownDropDown(TDataSource* List, const char* KeyField, const char* ListField) {
  auto popup = std::make_unique<TPopupDataGridX>(nullptr);
  popup->SetListSource(List);
  popup->SetKeyField(QString::fromUtf8(KeyField));
  popup->SetListField(QString::fromUtf8(ListField));
  popup->SetBounds(20, 20, 200, 120);
  popup->SetVisible(true);
  QApplication::processEvents();
  return popup;
}

// The middle of the first column's cell in data row Row (0-based) of Grid.
inline TPoint DataCellMiddle(TDBLookupGridX* Grid, Integer Row) {
  const TRect r = Grid->CellRect(Grid->ColumnToGridCol(0), Grid->HeaderRowCount() + Row);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A mouse move (Buttons held) or a press or release of the left button at client point P of
// Control, through its window.
inline void SendMouse(TWinControl* Control, QEvent::Type Type, TPoint P, Qt::MouseButtons Buttons = Qt::NoButton) {
  const TRect client = Control->ClientRectInWindow();
  const QPointF at(client.Left + P.X, client.Top + P.Y);
  const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(Type, at, Control->Handle()->mapToGlobal(at), button, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Control->Handle(), &e);
}

}  // namespace dbgridtest
