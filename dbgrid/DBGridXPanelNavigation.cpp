// Moving between the columns of a row panel: along a line, up and down through the columns
// that overlap, and the Tab order in either priority.
#include "dbgrid/DBGridX.h"

// A column takes Tab only if it is visible and not read-only, its grid's data link is active, and
// it has a field that is neither calculated nor read-only by FieldReadOnlyX. A column without a
// grid or a field never does.
bool TColumnX::CanTabTo() const {
  TCustomDBGridX* grid = Grid();
  TField* field = Field();
  return Visible() && !ReadOnly() && grid && grid->GridDataLink()->Active() && field && !field->Calculated() &&
         !FieldReadOnlyX(field);
}

namespace {
// A column's rectangle in the row panel, copied from RowPanelRect by column index. Right is Left +
// Width.
struct TPanelPlace {
  Integer Left, Top, Width, Height;
  Integer Right() const { return Left + Width; }
};

TPanelPlace PlaceOf(const TDBGridColumnsX* Columns, const TColumnX* Column) {
  const TRowPanelRectX& r = Columns->Grid()->RowPanelRect(Column->Index());
  return {r.Left, r.Top, r.Width, r.Height};
}

// Tab follows panel places only while the row panel is active and set to left-to-right priority.
// Otherwise the Tab methods walk columns by index.
bool PanelLeftToRight(const TDBGridColumnsX* Columns) {
  TGridRowPanelX* panel = Columns->Grid()->RowPanel();
  return panel->Active() && panel->TabNavigationType() == rpntLeftToRightPriorityX;
}
}  // namespace

// The first pass stays on the current Top line. Forward takes the column whose right end passes
// the current one's and that has the smallest Left. Backward takes the column starting to the left
// with the largest Left. If nothing is found and Wrap is false, Column itself is returned.
TColumnX* TDBGridColumnsX::NextInLine(TColumnX* Column, bool Forward, bool OnlyEditable, bool Wrap) const {
  const TPanelPlace from = PlaceOf(this, Column);
  auto candidate = [&](TColumnX* Other) {
    return Other != Column && Other->Visible() && (!OnlyEditable || Other->CanTabTo());
  };
  TColumnX* found = nullptr;
  for (Integer i = 0; i < Count(); ++i) {
    TColumnX* other = Items(i);
    if (!candidate(other)) continue;
    const TPanelPlace at = PlaceOf(this, other);
    if (at.Top != from.Top) continue;
    if (Forward && at.Right() > from.Right() && (!found || at.Left < PlaceOf(this, found).Left)) found = other;
    if (!Forward && at.Left < from.Left && (!found || at.Left > PlaceOf(this, found).Left)) found = other;
  }
  if (found || !Wrap) return found ? found : Column;
  // The wrap pass looks at other lines. A later candidate replaces the best only when both its Top
  // and Left are no greater (forward) or no smaller (backward). For example, with a best at Top
  // 20, Left 100, a forward candidate at Top 20, Left 0 replaces it.
  for (Integer i = 0; i < Count(); ++i) {
    TColumnX* other = Items(i);
    if (!candidate(other)) continue;
    const TPanelPlace at = PlaceOf(this, other);
    if (Forward && at.Top > from.Top) {
      if (!found) found = other;
      else if (const TPanelPlace best = PlaceOf(this, found); at.Top <= best.Top && at.Left <= best.Left) found = other;
    }
    if (!Forward && at.Top < from.Top) {
      if (!found) found = other;
      else if (const TPanelPlace best = PlaceOf(this, found); at.Top >= best.Top && at.Left >= best.Left) found = other;
    }
  }
  return found ? found : Column;
}

// The horizontal span tested for overlap is FVertMoveAnchor's when it is set, otherwise Column's.
// Ends count as overlapping: spans 0–50 and 50–80 overlap.
TColumnX* TDBGridColumnsX::NextVertical(TColumnX* Column, bool Down) const {
  const TPanelPlace from = PlaceOf(this, Column);
  const TPanelPlace reference = PlaceOf(this, FVertMoveAnchor ? FVertMoveAnchor : Column);
  auto overlaps = [&](const TPanelPlace& At) {
    const Integer a1 = reference.Left, a2 = reference.Right(), b1 = At.Left, b2 = At.Right();
    return (b1 >= a1 && b1 <= a2) || (a1 >= b1 && a1 <= b2);
  };
  TColumnX* found = nullptr;
  TPanelPlace best{};
  for (Integer i = 0; i < Count(); ++i) {
    TColumnX* other = Items(i);
    if (other == Column || !other->Visible()) continue;
    const TPanelPlace at = PlaceOf(this, other);
    if (!overlaps(at)) continue;
    // Moving down needs a Top strictly below the current bottom (Top + Height); moving up needs a
    // Top above the current Top. The nearest Top wins, and equal Tops go to the smaller Left. When
    // no column qualifies, Column is returned.
    const bool beyond = Down ? at.Top > from.Top + from.Height : at.Top < from.Top;
    if (!beyond) continue;
    const bool better = !found || (Down ? at.Top < best.Top : at.Top > best.Top) || (at.Top == best.Top && at.Left < best.Left);
    if (better) {
      found = other;
      best = at;
    }
  }
  return found ? found : Column;
}

// Each step moves to a strictly smaller Top, so the loop ends where NextVertical returns its own
// argument.
TColumnX* TDBGridColumnsX::TopmostVertical(TColumnX* Column) const {
  for (TColumnX* next = NextVertical(Column, false); next != Column; next = NextVertical(Column, false)) Column = next;
  return Column;
}

TColumnX* TDBGridColumnsX::BottommostVertical(TColumnX* Column) const {
  for (TColumnX* next = NextVertical(Column, true); next != Column; next = NextVertical(Column, true)) Column = next;
  return Column;
}

TColumnX* TDBGridColumnsX::NextTabColumn(TColumnX* Column, bool Forward) const {
  if (PanelLeftToRight(this)) return NextInLine(Column, Forward, true, true);
  const Integer step = Forward ? 1 : -1;
  // Index order with no wrap: at either end Column itself comes back.
  for (Integer i = Column->Index() + step; i >= 0 && i < Count(); i += step)
    if (Items(i)->CanTabTo()) return Items(i);
  return Column;
}

// Always index order, even under left-to-right priority. Returns nullptr when no column can take
// Tab.
TColumnX* TDBGridColumnsX::FirstTabColumn() const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->CanTabTo()) return Items(i);
  return nullptr;
}

TColumnX* TDBGridColumnsX::LastTabColumn() const {
  TColumnX* found = nullptr;
  const bool byPlace = PanelLeftToRight(this);
  for (Integer i = 0; i < Count(); ++i) {
    TColumnX* column = Items(i);
    if (!column->CanTabTo()) continue;
    // Without panel order, the last tabbable index wins. With it, the greatest Top wins, then the
    // greatest Left on that line.
    if (!byPlace || !found) {
      found = column;
      continue;
    }
    const TPanelPlace at = PlaceOf(this, column), best = PlaceOf(this, found);
    if (at.Top > best.Top || (at.Top == best.Top && at.Left > best.Left)) found = column;
  }
  return found;
}
