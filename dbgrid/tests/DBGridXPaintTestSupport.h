#pragma once
// Reading painted grids: pixels, the background of a cell, a grid that counts the cells it
// paints per row, and a watch on the areas the grid's window repaints.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXGlobals.h"
#include <QPaintEvent>
#include <QRegion>
#include <map>
#include <set>

namespace dbgridtest {

inline TColor Rgb(TColor C) { return ColorToRGB(C); }
inline TColor PixelAt(const QImage& Image, Integer X, Integer Y) { return QColorToColor(Image.pixelColor(X, Y)); }

// Counts every painted cell by its row, and keeps which cells were painted.
class TCountingGrid : public TDBGridX {
public:
  using TDBGridX::TDBGridX;
  std::map<Integer, Integer> PaintedRows;
  std::set<std::pair<Integer, Integer>> PaintedCells;
  void PaintCell(Integer ACol, Integer ARow, TGridDrawState State, TRect R) override {
    ++PaintedRows[ARow];
    PaintedCells.insert({ACol, ARow});
    TDBGridX::PaintCell(ACol, ARow, State, R);
  }
};

// Whether any pixel of R has the colour C.
inline bool AnyPixel(const QImage& Image, const TRect& R, TColor C) {
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (PixelAt(Image, x, y) == C) return true;
  return false;
}

// The smallest rectangle around the pixels of R that differ plainly from Background (with
// Equal: that are Background); empty when none. The faint edge pixels of antialiased text do
// not count.
inline TRect BoundsOfInk(const QImage& Image, const TRect& R, TColor Background, bool Equal = false) {
  const auto plainlyOther = [&](Integer x, Integer y) {
    const QColor p = Image.pixelColor(x, y), b = ColorToQColor(Background);
    return std::abs(p.red() - b.red()) + std::abs(p.green() - b.green()) + std::abs(p.blue() - b.blue()) > 96;
  };
  TRect ink(R.Right, R.Bottom, R.Left, R.Top);
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (Equal ? PixelAt(Image, x, y) == Background : plainlyOther(x, y)) {
        ink.Left = std::min(ink.Left, x);
        ink.Top = std::min(ink.Top, y);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ink;
}

// The colour most pixels inside R's frame have: a cell's background, whatever text it shows.
inline TColor BackgroundOf(const QImage& Image, const TRect& R) {
  std::map<TColor, Integer> counts;
  for (Integer y = R.Top + 2; y < R.Bottom - 2; ++y)
    for (Integer x = R.Left + 2; x < R.Right - 2; ++x) ++counts[PixelAt(Image, x, y)];
  return std::max_element(counts.begin(), counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
}

// While it lives there is no shared style: Grid, and grids made meanwhile, keep the colour
// rules of a grid without one.
class TWithoutGridStyle {
public:
  explicit TWithoutGridStyle(TCustomDBGridX* Grid) : FSaved(std::move(DBGridXGlobals().Style)) { Grid->SetStyle(nullptr); }
  ~TWithoutGridStyle() { DBGridXGlobals().Style = std::move(FSaved); }
private:
  std::unique_ptr<TDBGridXStyle> FSaved;
};

// The areas the grid window repaints, in client coordinates, from now on.
class TRepaintWatch : public QObject {
public:
  explicit TRepaintWatch(TCustomDBGridX* Grid) : FGrid(Grid) {
    QApplication::processEvents();
    Grid->Handle()->installEventFilter(this);
  }
  void Reset() {
    QApplication::processEvents();
    FPainted = QRegion();
  }
  bool Repainted(const TRect& Area) {
    QApplication::processEvents();
    const TRect inWindow = FGrid->ClientRectInWindow();
    return FPainted.contains(QRect(Area.Left + inWindow.Left, Area.Top + inWindow.Top, Area.Width(), Area.Height()));
  }
  bool TitleRepainted(TColumnX* Column) { return Repainted(FGrid->CellRect(FGrid->ColumnToGridCol(Column->Index()), 0)); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) FPainted += static_cast<QPaintEvent*>(Event)->region();
    return QObject::eventFilter(Watched, Event);
  }

private:
  TCustomDBGridX* FGrid;
  QRegion FPainted;
};

}  // namespace dbgridtest
