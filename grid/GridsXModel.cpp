// The grid's counts, extents, options and the base behaviour of its simple virtual operations.
#include "grid/GridsX.h"
#include "grid/GridFoundationX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <QWidget>
#include <algorithm>

// Messages passed to RaiseGridError by the checks below.
const char* const SGridIndexOutOfRange = "Grid index out of range";
const char* const STooManyDeleted = "Too many rows or columns deleted";
const char* const SGridTooLarge = "Grid too large for operation";
const char* const SFixedColTooBig = "Fixed column count must be less than column count";
const char* const SFixedRowTooBig = "Fixed row count must be less than row count";

namespace {
// Upper bound on the line count of an extent array; ModifyExtents raises the too-large error above
// it.
constexpr Integer MaxExtentLines = 134217725;
}  // namespace

// Always throws, so callers treat a failed check as leaving the function.
void RaiseGridError(const String& Message) { throw EInvalidGridOperationX(Message); }

// ---- extent arrays

void ModifyExtents(TIntegerArray& Extents, Integer Index, Integer Amount, Integer Default) {
  // Element 0 holds the line count and line i's extent sits at i+1; an empty array means zero
  // lines. A positive Amount inserts Default entries before Index, a negative one erases -Amount
  // entries from Index. Example: [3,a,b,c] with Index 1, Amount 2, Default d becomes
  // [5,a,d,d,b,c].
  if (Amount == 0) return;
  const Integer oldSize = Extents.empty() ? 0 : Extents[0];
  if (Index < 0 || Index > oldSize) RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  // Computed in 64 bits so that the sum cannot overflow before the size checks.
  const Int64 newSize = Int64(oldSize) + Amount;
  // This also catches deleting past the end. Example: oldSize 3, Index 2, Amount -2 gives 4 > 3.
  if (newSize < 0 || (Amount < 0 && Index - Amount > oldSize)) RaiseGridError(QString::fromUtf8(STooManyDeleted));
  if (newSize > MaxExtentLines) RaiseGridError(QString::fromUtf8(SGridTooLarge));
  // A result of zero lines drops the count slot too, giving back the empty form.
  if (newSize == 0) {
    Extents.clear();
    return;
  }
  // An empty array first gets a count slot of 0 before lines are inserted.
  if (Extents.empty()) Extents.assign(1, 0);
  const auto at = Extents.begin() + 1 + Index;
  if (Amount > 0) Extents.insert(at, size_t(Amount), Default);
  else Extents.erase(at, at - Amount);
  Extents[0] = Integer(newSize);
}

// Example: old 5, new 3 erases two entries at 3; old 5, new 7 inserts two defaults at 5.
void UpdateExtents(TIntegerArray& Extents, Integer NewSize, Integer Default) {
  const Integer oldSize = Extents.empty() ? 0 : Extents[0];
  // Growing appends behind the last line; shrinking drops the lines from NewSize on.
  ModifyExtents(Extents, std::min(oldSize, NewSize), NewSize - oldSize, Default);
}

// Indices address the vector directly, with no count-slot offset added here. The lines in between
// shift by one toward FromIndex. Example: [a,b,c,d] with 0 to 2 becomes [b,c,a,d].
void MoveExtent(TIntegerArray& Extents, Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  const Integer value = Extents[size_t(FromIndex)];
  if (FromIndex < ToIndex)
    std::move(Extents.begin() + FromIndex + 1, Extents.begin() + ToIndex + 1, Extents.begin() + FromIndex);
  else
    std::move_backward(Extents.begin() + ToIndex, Extents.begin() + FromIndex, Extents.begin() + FromIndex + 1);
  Extents[size_t(ToIndex)] = value;
}

// ---- out-of-boundary bands

void TGridOutBoundaryDataX::SetTopIndent(Integer Value) {
  // An unchanged value sends no notification.
  if (Value == FTopIndent) return;
  FTopIndent = Value;
  FGrid->OutBoundaryDataChanged();
}

// Before the handle exists, the outer size stands in for the client size. A corner belongs to the
// band that owns it: a top band whose corner the left band owns starts after LeftIndent. R is set
// even when false is returned for a band with no positive indent.
bool TGridOutBoundaryDataX::GetBoundaryRect(TRect& R, Integer Area) const {
  const Integer w = FGrid->HandleAllocated() ? FGrid->ClientWidth() : FGrid->Width();
  const Integer h = FGrid->HandleAllocated() ? FGrid->ClientHeight() : FGrid->Height();
  switch (Area) {
    case AreaTop:
      R = TRect(LeftOwnsTopCorner ? LeftIndent : 0, 0, w - (RightOwnsTopCorner ? RightIndent : 0), FTopIndent);
      return FTopIndent > 0;
    case AreaBottom:
      R = TRect(LeftOwnsBottomCorner ? LeftIndent : 0, h - BottomIndent, w - (RightOwnsBottomCorner ? RightIndent : 0), h);
      return BottomIndent > 0;
    case AreaLeft:
      R = TRect(0, LeftOwnsTopCorner ? 0 : FTopIndent, LeftIndent, LeftOwnsBottomCorner ? h : h - BottomIndent);
      return LeftIndent > 0;
    case AreaRight:
      R = TRect(w - RightIndent, RightOwnsTopCorner ? 0 : FTopIndent, w, RightOwnsBottomCorner ? h : h - BottomIndent);
      return RightIndent > 0;
    default:
      R = TRect();
      return false;
  }
}

void TGridOutBoundaryDataX::InvalidateBoundary(Integer Area) {
  TRect r;
  // Only a band with a window and a positive indent is repainted.
  if (FGrid->HandleAllocated() && GetBoundaryRect(r, Area)) FGrid->InvalidateRect(&r, false);
}

// ---- line colours

TGridLineColorsX::TGridLineColorsX(TCustomGridX* Grid) : FGrid(Grid) { std::fill(std::begin(FSlots), std::end(FSlots), Unset); }

// An explicitly set slot wins. Otherwise the listed separator slots fall back to the dark colour
// and every other slot to the bright one.
TColor TGridLineColorsX::SlotColor(TSlot Which) const {
  if (FSlots[Which] != Unset) return FSlots[Which];
  switch (Which) {
    case lcDark: return DarkLineColor();
    case lcBright: return BrightLineColor();
    case lcSlot8:
    case lcSlot9:
    case lcFrozenColSeparator:
    case lcSlot15:
    case lcContraColSeparator:
    case lcContraRowSeparator: return DarkLineColor();
    default: return BrightLineColor();
  }
}

// Defaults to gray.
TColor TGridLineColorsX::DarkLineColor() const { return FSlots[lcDark] != Unset ? FSlots[lcDark] : clGray; }

TColor TGridLineColorsX::BrightLineColor() const {
  if (FSlots[lcBright] != Unset) return FSlots[lcBright];
  // If the bright colour matches the grid's background after conversion to RGB, gray is used so
  // that the lines stay visible.
  const TColor bright = FGrid->IsThemedLook() ? TColor(0xF0F0F0) : clSilver;
  return ColorToRGB(bright) == ColorToRGB(FGrid->Color()) ? clGray : bright;
}

TColor TGridLineColorsX::AreaLineColor(Integer ACol, Integer ARow) const {
  const TCustomGridX& g = *FGrid;
  // Only the non-frozen fixed lines are dark. Example: with two fixed columns and one frozen,
  // column 0 is dark and column 1 is not.
  if (ACol < g.FixedCols() - g.FrozenColCount() || ARow < g.FixedRows() - g.FrozenRowCount()) return DarkLineColor();
  if (ACol < g.ColCount() && ARow < g.RowCount()) return BrightLineColor();
  // Cells in both a contra row and a contra column take the contra row colour, because the row
  // test comes first.
  if (ARow >= g.RowCount()) return ContraRowLineColor();
  return ContraColLineColor();
}

TColor TGridLineColorsX::ContraColBoundaryColor(Integer ACol) const {
  // Only the boundary at ColCount, before the first contra column, gets the separator colour.
  return ACol == FGrid->ColCount() ? ContraColSeparatorColor() : BrightLineColor();
}

TColor TGridLineColorsX::ContraRowBoundaryColor(Integer ARow) const {
  return ARow == FGrid->RowCount() ? ContraRowSeparatorColor() : BrightLineColor();
}

TColor TGridLineColorsX::FrozenColBoundaryColor(Integer ACol) const {
  // Only the last fixed column's boundary gets the separator colour, and only when frozen columns
  // exist.
  return FGrid->FrozenColCount() > 0 && FGrid->FixedCols() == ACol + 1 ? FrozenColSeparatorColor() : BrightLineColor();
}

TColor TGridLineColorsX::FrozenRowBoundaryColor(Integer ARow) const {
  // Rows mark the frozen boundary with the dark colour rather than a separator slot.
  return FGrid->FrozenRowCount() > 0 && FGrid->FixedRows() == ARow + 1 ? DarkLineColor() : BrightLineColor();
}

// ---- the grid

TCustomGridX::TCustomGridX(TComponent* AOwner) : TCustomControl(AOwner) {
  InitializeGridFoundation();
  FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks, csNeedsBorderPaint};
  SetBorderStyle(bsSingle);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // The starting outer size is the column count times the default width by the row count times the
  // default height, with no grid lines counted.
  SetBounds(Left(), Top(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  ResetTopLeftCurrentAnchor();
  FLineColors = CreateGridLineColors();
  FOutBoundaryData = std::make_unique<TGridOutBoundaryDataX>(this);
  CalcHorzScrollExtent();
  CalcVertScrollExtent();
}

TCustomGridX::~TCustomGridX() {
  // The editor is held by a raw pointer and deleted here; the smart-pointer members release
  // themselves.
  delete FInplaceEditor;
  FInplaceEditor = nullptr;
}

void TCustomGridX::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  // Scroll bars are window style bits, which is why SetScrollBars recreates the window.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  Params.WindowClassStyle = CS_DBLCLKS;
}

// Before the handle exists, the outer size stands in for the client size.
Integer TCustomGridX::GridClientWidth() const { return HandleAllocated() ? ClientWidth() : Width(); }
Integer TCustomGridX::GridClientHeight() const { return HandleAllocated() ? ClientHeight() : Height(); }

// Moves the view, the current cell and the anchor to the first non-fixed cell and zeroes the
// offsets. With row select, the anchor stretches to the last column so the selection spans the
// row.
void TCustomGridX::ResetTopLeftCurrentAnchor() {
  FTopLeft = {FFixedCols, FFixedRows};
  FLeftColOffset = FTopRowOffset = 0;
  FCurrent = FTopLeft;
  FAnchor = FCurrent;
  if (FGridOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
}

void TCustomGridX::RecalcExtentsAndScrollBars(bool Horz) {
  // The parameter of CalcScrollExtent selects rows, hence the negation.
  CalcScrollExtent(!Horz);
  RefreshScrollBars();
}

// ---- counts

void TCustomGridX::SetColCount(Integer Value) {
  if (Value == FColCount) return;
  // A non-positive count becomes 1, and fixed columns are cut to leave one scrolling column.
  // Example: three fixed columns with Value 2 become one.
  if (Value <= 0) Value = 1;
  if (FFixedCols >= Value) FFixedCols = Value - 1;
  const Integer old = FColCount;
  // With contra columns, lines are inserted or deleted at the end of the scrolling columns so that
  // contra extents stay behind them. Example: 10 columns reduced to 7 deletes three at index 7.
  if (FContraColCount != 0) InsertDeleteLines(std::min(old, Value), Value - old, false);
  else ChangeSize(Value, FRowCount);
  if (FGridOptions.Contains(goRowSelect)) {
    // With row select, the anchor follows the new last column.
    FAnchor.X = FColCount - 1;
    Invalidate();
  }
  RecalcExtentsAndScrollBars(true);
}

void TCustomGridX::SetRowCount(Integer Value) {
  if (Value == FRowCount) return;
  if (Value <= 0) Value = 1;
  if (FFixedRows >= Value) FFixedRows = Value - 1;
  const Integer old = FRowCount;
  if (FContraRowCount != 0) InsertDeleteLines(std::min(old, Value), Value - old, true);
  else ChangeSize(FColCount, Value);
  RecalcExtentsAndScrollBars(false);
}

void TCustomGridX::SetContraColCount(Integer Value) {
  if (Value == FContraColCount) return;
  // A negative count throws instead of being clamped.
  if (Value < 0) throw Exception(QStringLiteral("FContraColCount can not be negative."));
  ChangeContraSize(Value, FContraRowCount);
  RecalcExtentsAndScrollBars(true);
}

void TCustomGridX::SetContraRowCount(Integer Value) {
  if (Value == FContraRowCount) return;
  if (Value < 0) throw Exception(QStringLiteral("FContraRowCount can not be negative."));
  ChangeContraSize(FContraColCount, Value);
  RecalcExtentsAndScrollBars(false);
}

void TCustomGridX::SetFixedCols(Integer Value) {
  if (Value == FFixedCols) return;
  if (Value < 0) RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  // At least one scrolling column must remain; the view and the selection are then reset to the
  // new first scrolling cell.
  if (Value >= FColCount) RaiseGridError(QString::fromUtf8(SFixedColTooBig));
  FFixedCols = Value;
  RecalcExtentsAndScrollBars(true);
  ResetTopLeftCurrentAnchor();
  Invalidate();
}

void TCustomGridX::SetFixedRows(Integer Value) {
  if (Value == FFixedRows) return;
  if (Value < 0) RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  if (Value >= FRowCount) RaiseGridError(QString::fromUtf8(SFixedRowTooBig));
  FFixedRows = Value;
  RecalcExtentsAndScrollBars(false);
  ResetTopLeftCurrentAnchor();
  Invalidate();
}

void TCustomGridX::SetFrozenColCount(Integer Value) {
  // The value is not checked; readers clamp FixedCols minus this count at zero.
  FFrozenColCount = Value;
  Invalidate();
}

void TCustomGridX::ChangeContraSize(Integer NewContraCols, Integer NewContraRows) {
  const Integer oldCols = FContraColCount, oldRows = FContraRowCount;
  // The counts are set first because FullColCount and FullRowCount read them for the new array
  // sizes. Empty arrays are left empty, since they mean all lines are at the default.
  FContraColCount = NewContraCols;
  FContraRowCount = NewContraRows;
  try {
    if (!FColWidths.empty()) UpdateExtents(FColWidths, FullColCount(), FDefaultColWidth);
    if (!FTabStops.empty()) UpdateExtents(FTabStops, FullColCount(), 1);
    if (!FRowHeights.empty()) UpdateExtents(FRowHeights, FullRowCount(), FDefaultRowHeight);
  } catch (const Exception&) {
    // The arrays could not follow: keep the counts they still match.
    FContraColCount = oldCols;
    FContraRowCount = oldRows;
  }
  Invalidate();
  RefreshScrollBars();
}

// ---- extents

Integer TCustomGridX::ColWidths(Integer Index) const {
  // The +1 skips the count slot; no array or an index out of range gives the default width.
  if (!FColWidths.empty() && Index >= 0 && Index < FullColCount()) return FColWidths[size_t(Index) + 1];
  return FDefaultColWidth;
}

// Stores one line's extent, creating the array on the first write; false when it is unchanged.
bool TCustomGridX::StoreLineExtent(bool Rows, Integer Index, Integer Value) {
  // The index is checked against the count including contra lines, and the first write creates the
  // array filled with defaults. Under smooth scrolling, a change to a scrolling line adjusts the
  // total by the difference, while a fixed or contra line forces a full recount. Example: 20 to 35
  // adds 15.
  TIntegerArray& extents = Rows ? FRowHeights : FColWidths;
  const Integer full = Rows ? FullRowCount() : FullColCount();
  if (Index < 0 || Index >= full) RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  if (extents.empty()) UpdateExtents(extents, full, Rows ? FDefaultRowHeight : FDefaultColWidth);
  const Integer old = extents[size_t(Index) + 1];
  if (Value == old) return false;
  Invalidate();
  extents[size_t(Index) + 1] = Value;
  if (Rows ? IsSmoothVertScroll() : IsSmoothHorzScroll()) {
    const bool scrolling = Index >= (Rows ? FFixedRows : FFixedCols) && Index < (Rows ? FRowCount : FColCount);
    if (scrolling) (Rows ? FVertTotalExtent : FHorzTotalExtent) += Value - old;
    else CalcScrollExtent(Rows);
  }
  return true;
}

void TCustomGridX::SetColWidths(Integer Index, Integer Value) {
  if (StoreLineExtent(false, Index, Value)) ColWidthsChanged();
}

Integer TCustomGridX::RowHeights(Integer Index) const {
  if (!FRowHeights.empty() && Index >= 0 && Index < FullRowCount()) return FRowHeights[size_t(Index) + 1];
  return FDefaultRowHeight;
}

void TCustomGridX::SetRowHeights(Integer Index, Integer Value) {
  if (StoreLineExtent(true, Index, Value)) RowHeightsUpdated();
}

bool TCustomGridX::TabStops(Integer Index) const {
  // With no array, every column is a tab stop; stored entries are 1 or 0.
  if (!FTabStops.empty() && Index >= 0 && Index < FullColCount()) return FTabStops[size_t(Index) + 1] != 0;
  return true;
}

void TCustomGridX::SetTabStops(Integer Index, bool Value) {
  if (Index < 0 || Index >= FullColCount()) RaiseGridError(QString::fromUtf8(SGridIndexOutOfRange));
  if (FTabStops.empty()) UpdateExtents(FTabStops, FullColCount(), 1);
  FTabStops[size_t(Index) + 1] = Value ? 1 : 0;
}

void TCustomGridX::SetDefaultRowHeight(Integer Value) {
  // Drops every custom row height, contra rows included.
  FRowHeights.clear();
  FDefaultRowHeight = Value;
  CalcVertScrollExtent();
  RowHeightsUpdated();
  Invalidate();
}

void TCustomGridX::SetGridLineWidth(Integer Value) {
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  // Line width counts on both axes, so both scroll extents are recomputed.
  CalcHorzScrollExtent();
  CalcVertScrollExtent();
  RefreshScrollBars();
  Invalidate();
}

// ---- current cell and view

void TCustomGridX::SetCol(Integer Value) {
  // Only a real change goes through ActivateCell, which moves the cell, syncs the editor and
  // clicks.
  if (Value != FCurrent.X) ActivateCell(Value, FCurrent.Y, true);
}

void TCustomGridX::SetRow(Integer Value) {
  if (Value != FCurrent.Y) ActivateCell(FCurrent.X, Value, true);
}

void TCustomGridX::SetLeftCol(Integer Value) {
  if (Value != FTopLeft.X) MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGridX::SetTopRow(Integer Value) {
  if (Value != FTopLeft.Y) MoveTopLeft(FTopLeft.X, Value);
}

TGridRectX TCustomGridX::SelectedRange() const {
  // Normalised so that Left <= Right and Top <= Bottom whichever way the anchor lies.
  return {std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
          std::max(FAnchor.Y, FCurrent.Y)};
}

Integer TCustomGridX::CellsRight() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // The end of the shown scrolling cells in client coordinates, never past the data limit.
  return di.Horz.DataEnd;
}

Integer TCustomGridX::CellsBottom() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  return di.Vert.DataEnd;
}

Integer TCustomGridX::FullyVisibleColCount() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // Example: TopLeft.X 2 and LastFullCell 6 give 5. When no line fits fully, the result is 1.
  return di.Horz.LastFullCell - FTopLeft.X + 1;
}

Integer TCustomGridX::FullyVisibleRowCount() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  return di.Vert.LastFullCell - FTopLeft.Y + 1;
}

// ---- options and appearance

void TCustomGridX::SetGridOptions(TGridOptionsX Value) {
  if (Value == FGridOptions) return;
  // Row select rules out the always-shown editor.
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  FGridOptions = Value;
  // Outside editor mode, the always-show option enters editor mode and its absence leaves it.
  if (!FEditorMode) {
    if (Value.Contains(goAlwaysShowEditor)) EnterEditorMode();
    else LeaveEditorMode();
  }
  if (Value.Contains(goRowSelect)) {
    // Re-applies the current cell so that the selection becomes a row, then recounts extents,
    // since smooth horizontal scrolling depends on row select.
    DoMoveToCell(FCurrent.X, FCurrent.Y, true, false, false);
    CalcHorzScrollExtent();
    CalcVertScrollExtent();
  }
  RefreshScrollBars();
  Invalidate();
}

void TCustomGridX::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // Without a handle, the new style takes effect when the window is created.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGridX::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

namespace {
// The name is matched case-insensitively.
bool IsFixedColorName(const String& Name) { return Name.compare(QStringLiteral("FixedColor"), Qt::CaseInsensitive) == 0; }
}  // namespace

bool TCustomGridX::ReadOrdProperty(const String& Name, Integer& Value) const {
  // False tells the caller that this property is not handled here.
  if (!IsFixedColorName(Name)) return false;
  Value = Integer(FFixedColor);
  return true;
}

bool TCustomGridX::WriteProperty(const String& Name, const String& Text) {
  if (!IsFixedColorName(Name)) return false;
  bool ok = false;
  // Text that is not an integer leaves the colour unchanged but still reports the property as
  // handled.
  const Integer value = Text.toInt(&ok);
  if (ok) SetFixedColor(TColor(value));
  return true;
}

void TCustomGridX::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  UpdateFlatLineColor();
  FlatChanged();
  Invalidate();
}

void TCustomGridX::UpdateFlatLineColor() { FFlatLineColor = FFlat ? clGray : 0; }

bool TCustomGridX::IsFocusOwner() const {
  // With a parent form, its active control decides. Otherwise the walk goes up from the control of
  // the focused widget.
  if (TCustomForm* form = GetParentForm(this)) return form->ActiveControl() == this;
  for (TControl* c = FindControl(QApplication::focusWidget()); c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// ---- base behaviour of the simple virtual operations

bool TCustomGridX::DrawsFocusRect() { return FDefaultCellDrawing && !Designing() && FPaintFocused; }

bool TCustomGridX::MayStartColumnMove(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGridX::MayStartRowMove(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGridX::EditorAcceptsKey(QChar) { return true; }
// Reflects the editor's read-only state as recorded when it last loaded a cell.
bool TCustomGridX::EditorMayModify() { return FCanEditModify; }

bool TCustomGridX::EditorMayShow() {
  // The editor may show only with editing on, no row select, editor mode on, not designing, a
  // window handle and, unless always shown, the focus.
  return FGridOptions.Contains(goEditing) && !FGridOptions.Contains(goRowSelect) && FEditorMode && !Designing() &&
         HandleAllocated() && (FGridOptions.Contains(goAlwaysShowEditor) || IsFocusOwner());
}

bool TCustomGridX::GridAcceptsKey(Word, TShiftState) { return true; }
void TCustomGridX::GetEditorRect(Integer ACol, Integer ARow, TRect& R) { CellBounds(ACol, ARow, R); }

bool TCustomGridX::CanCellMouseClick(const TMessage& Message) {
  const TPoint p = LParamToPoint(Message.LParam);
  // Clicks count only in the idle state and at non-negative coordinates.
  return FGridState == msIdle && p.X >= 0 && p.Y >= 0;
}

bool TCustomGridX::MayMoveColumnTo(Integer&, Integer&, const TPoint&) { return true; }
bool TCustomGridX::MayMoveRowTo(Integer&, Integer&, const TPoint&) { return true; }
std::unique_ptr<TGridLineColorsX> TCustomGridX::CreateGridLineColors() { return std::make_unique<TGridLineColorsX>(this); }

bool TCustomGridX::MayFinishColumnMove(Integer& Origin, Integer& Destination, const TPoint&) {
  // Moving right without inserting after targets the column before. Example: 2 to 5 becomes 2 to
  // 4.
  if (Origin < Destination && !FMoveInsertAfter) --Destination;
  return true;
}

bool TCustomGridX::MayFinishRowMove(Integer&, Integer&, const TPoint&) { return true; }
Integer TCustomGridX::GetCellEditMaxLength() { return 0; }
String TCustomGridX::GetCellEditMask(Integer, Integer) { return {}; }
String TCustomGridX::GetCellEditText(Integer, Integer) { return {}; }
// A twentieth of the page, at least 1. Example: page 300 gives 15, page 10 gives 1.
Integer TCustomGridX::GetHorzScrollStep() { return std::max(1, FHorzPageExtent / 20); }
Integer TCustomGridX::GetVertScrollStep() { return std::max(1, FVertPageExtent / 20); }
// Horizontal scrolling is smooth only with row select.
bool TCustomGridX::IsSmoothHorzScroll() { return FGridOptions.Contains(goRowSelect); }
bool TCustomGridX::IsSmoothVertScroll() { return false; }
bool TCustomGridX::CanHotTrackCell(Integer, Integer) { return false; }
bool TCustomGridX::MayMoveToCell(Integer, Integer) { return true; }

void TCustomGridX::CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A set event replaces the default handling rather than running before it.
  if (OnCellMouseClick) OnCellMouseClick(this, Cell, Button, Shift, X, Y);
  else DefaultCellMouseClick(Cell, Button, Shift, X, Y);
}

void TCustomGridX::DefaultCellMouseClick(const TGridCoord&, TMouseButton, TShiftState, Integer, Integer) {}

void TCustomGridX::GetCellLineParams(Integer, Integer, Byte LineKind, bool& Draw, TColor&, bool& Cross) {
  // Kinds 1 and 3 take the vertical line options. Draw follows this direction's option, Cross the
  // other's, and the colour is left unchanged.
  const bool vertical = LineKind == 1 || LineKind == 3;
  Draw = FGridOptions.Contains(vertical ? goVertLine : goHorzLine);
  Cross = FGridOptions.Contains(vertical ? goHorzLine : goVertLine);
}

void TCustomGridX::ColumnMoved(Integer, Integer) {}

void TCustomGridX::ColWidthsChanged() {
  // Scroll bars are updated before the editor is placed over the resized cell.
  RefreshScrollBars();
  SyncEditor();
}

void TCustomGridX::RowHeightsUpdated() {
  RefreshScrollBars();
  SyncEditor();
}

// The removed line is moved behind the last scrolling line, which the count change then
// drops; moving it behind the contra lines would drop a contra line's extent instead.
void TCustomGridX::RemoveColumn(Integer ACol) {
  // The count drop then deletes at FColCount-1 whether or not contra columns exist.
  RelocateColumn(ACol, FColCount - 1);
  SetColCount(FColCount - 1);
}

void TCustomGridX::RemoveRow(Integer ARow) {
  LockUpdate();
  // The guard unlocks updates even if the move or the resize throws.
  TScopeGuard unlock([this] { UnlockUpdate(); });
  // The current row moves up when its own row goes, except for row 0.
  if (ARow == FCurrent.Y && ARow > 0) --FCurrent.Y;
  RelocateRow(ARow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

void TCustomGridX::ActivateCell(Integer ACol, Integer ARow, bool MoveAnchor) {
  // The cell moves first so that the editor syncs to the new cell before Click runs.
  DoMoveToCell(ACol, ARow, MoveAnchor, true, true);
  SyncEditor();
  Click();
}

void TCustomGridX::OutBoundaryDataChanged() { Invalidate(); }
void TCustomGridX::RowRelocated(Integer, Integer) {}
void TCustomGridX::StoreCellEditText(Integer, Integer, const String&) {}
void TCustomGridX::CountsChanged(Integer, Integer) {}

void TCustomGridX::EnterEditorMode() {
  // The flag is set first because EditorMayShow requires it.
  FEditorMode = true;
  SyncEditor();
}

void TCustomGridX::LeaveEditorMode() {
  // Hiding hands the editor's text back to the cell before the window goes.
  FEditorMode = false;
  HideInplaceEditor();
}

void TCustomGridX::DoExit() {
  TCustomControl::DoExit();
  // An always-shown editor stays when the grid loses the focus.
  if (!FGridOptions.Contains(goAlwaysShowEditor)) LeaveEditorMode();
}
