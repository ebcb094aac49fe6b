/*
 * Holds the shared policy object that grids register with. It keeps the list of registered grids,
 * tells each grid when the mem-table setting changes, and sets each grid's center to null when it
 * is destroyed. Most operations (locating text, filtering, sorting, cell clicks, indicator-title
 * clicks) first go to an assignable handler if one is set, and otherwise to a Default method. That
 * Default method hands the work to the data-set handler registered for the grid's data set, or
 * falls back to generic code. GlobalGridCenter initializes the unit before returning the shared
 * instance.
 */
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXRegisteredGrids.h"

TDBGridXCenter::~TDBGridXCenter() {
  // Each grid still registered has its center set to null, so none of them keeps pointing at the
  // destroyed center.
  registeredgrids::ReleaseAll(FRegisteredGrids, [](TCustomDBGridX* Grid) { Grid->SetCenter(nullptr); });
}

void TDBGridXCenter::RegisterGrid(TCustomDBGridX* Grid) { registeredgrids::Add(FRegisteredGrids, Grid); }

bool TDBGridXCenter::IsGridRegistered(TCustomDBGridX* Grid) const {
  return registeredgrids::Contains(FRegisteredGrids, Grid);
}

void TDBGridXCenter::UnregisterGrid(TCustomDBGridX* Grid) { registeredgrids::Remove(FRegisteredGrids, Grid); }

void TDBGridXCenter::SetUseMemTableFeatures(bool Value) {
  if (Value == FUseMemTableFeatures) return;
  FUseMemTableFeatures = Value;
  // The loop runs over a copy, so a grid that registers or unregisters during
  // CenterBehaviourChanged cannot disturb the iteration.
  for (TCustomDBGridX* grid : std::vector<TCustomDBGridX*>(FRegisteredGrids)) grid->CenterBehaviourChanged();
}

// A data-set handler registered for the grid's data set does the search when there is one;
// otherwise the generic SearchGridText walks the grid.
bool TDBGridXCenter::DefaultLocateText(TCustomDBGridX* Grid, const String& FieldName, const String& Text,
                                       TGridSearchOptionsX Options, TGridSearchDirectionX Direction,
                                       TGridSearchMatchX Match, TGridSearchTreeRangeX TreeRange) {
  if (TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(Grid->DataSet()))
    return handler->LocateText(Grid, FieldName, Text, Options, Direction, Match, TreeRange);
  return SearchGridText(Grid, FieldName, Text, Options, Direction, Match, TreeRange);
}

bool TDBGridXCenter::LocateText(TCustomDBGridX* Grid, const String& FieldName, const String& Text,
                                TGridSearchOptionsX Options, TGridSearchDirectionX Direction, TGridSearchMatchX Match,
                                TGridSearchTreeRangeX TreeRange) {
  if (LocateTextHandler) return LocateTextHandler(Grid, FieldName, Text, Options, Direction, Match, TreeRange);
  return DefaultLocateText(Grid, FieldName, Text, Options, Direction, Match, TreeRange);
}

void TDBGridXCenter::ApplyFilter(TCustomDBGridX* Grid) {
  if (ApplyFilterHandler) ApplyFilterHandler(Grid);
  else DefaultApplyFilter(Grid);
}

void TDBGridXCenter::ApplySorting(TCustomDBGridX* Grid) {
  if (ApplySortingHandler) ApplySortingHandler(Grid);
  else DefaultApplySorting(Grid);
}

void TDBGridXCenter::DefaultApplySorting(TCustomDBGridX* Grid) {
  TDataSet* dataSet = Grid->DataSet();
  if (TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(dataSet))
    handler->ApplySorting(Grid, dataSet, dataSet->Active());
}

void TDBGridXCenter::FillFilterDataValues(TCustomDBGridX* Grid, TColumnX* Column, TStrings* Items) {
  if (TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(Grid->DataSet()))
    handler->FillFilterValues(Grid, Column, Items);
  else
    DefaultFillFilterDataValues(Grid, Column, Items);
}

void TDBGridXCenter::DefaultApplyFilter(TCustomDBGridX* Grid) {
  TDataSet* dataSet = Grid->DataSet();
  if (!dataSet) return;
  if (TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(dataSet)) {
    handler->ApplyFilter(Grid, dataSet, dataSet->Active());
    return;
  }
  // Without a handler, the grid's filter text is built by BuildDataSetFilterText and set on the
  // data set, and filtering is switched on.
  dataSet->SetFilter(BuildDataSetFilterText(Grid, LocalFilterConditionText, nullptr, false, true));
  dataSet->SetFiltered(true);
}

// Without a data-set handler, the global find hook runs if it is set. It receives an empty field
// name and no column, so FieldName is not passed on.
void TDBGridXCenter::ShowFind(TCustomDBGridX* Grid, const String& Text, const String& FieldName, bool Modal) {
  if (TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(Grid->DataSet()))
    handler->ShowFind(Grid, Text, FieldName, Modal);
  else if (GridFindHook())
    GridFindHook()(Grid, Text, String(), nullptr, Modal);
}

// The hook is a function-local static, so it exists on first use. It stays empty until some code
// assigns it.
TGridFindHookX& GridFindHook() {
  static TGridFindHookX hook;
  return hook;
}

// Maps the expression's value kind to a slot of ValueKindFlags: number to 1, boolean to 2,
// date-time to 3, and every other kind to 0.
TSTAssumedOperatorX TDBGridXCenter::ValueKindFlag(TCustomDBGridX*, TColumnX*,
                                                  const TSTFilterExpressionX& Expression) const {
  switch (Expression.ValueKind) {
    case stvkNumberX: return ValueKindFlags[1];
    case stvkBooleanX: return ValueKindFlags[2];
    case stvkDateTimeX: return ValueKindFlags[3];
    default: return ValueKindFlags[0];
  }
}

// InitializeGridUnit runs on every call, before Center is dereferenced.
TDBGridXCenter& GlobalGridCenter() {
  InitializeGridUnit();
  return *DBGridXGlobals().Center;
}

void TDBGridXCenter::CellMouseClick(TCustomDBGridX* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                    Integer X, Integer Y) {
  if (CellMouseClickHandler) CellMouseClickHandler(Grid, Cell, Button, Shift, X, Y);
  else DefaultCellMouseClick(Grid, Cell, Button, Shift, X, Y);
}

// The default click does nothing, so clicks have an effect only through an assigned
// CellMouseClickHandler.
void TDBGridXCenter::DefaultCellMouseClick(TCustomDBGridX*, TGridCoord, TMouseButton, TShiftState, Integer, Integer) {}

void TDBGridXCenter::IndicatorTitleMouseDown(TCustomDBGridX* Grid, TGridCoord Cell, TMouseButton Button,
                                             TShiftState Shift, Integer X, Integer Y) {
  if (IndicatorTitleMouseDownHandler) IndicatorTitleMouseDownHandler(Grid, Cell, Button, Shift, X, Y);
  else DefaultIndicatorTitleMouseDown(Grid, Cell, Button, Shift, X, Y);
}

void TDBGridXCenter::DefaultIndicatorTitleMouseDown(TCustomDBGridX* Grid, TGridCoord Cell, TMouseButton Button,
                                                    TShiftState Shift, Integer X, Integer Y) {
  Grid->IndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

// There is no assignable handler here: the call always goes to DefaultMoveRecords. That returns
// false when no data-set handler is registered; otherwise the handler gets CheckOnly unchanged.
bool TDBGridXCenter::MoveRecords(TCustomDBGridX* Grid, TBMListX* Bookmarks, Integer ToRecNo, bool CheckOnly) {
  return DefaultMoveRecords(Grid, Bookmarks, ToRecNo, CheckOnly);
}

bool TDBGridXCenter::DefaultMoveRecords(TCustomDBGridX* Grid, TBMListX* Bookmarks, Integer ToRecNo, bool CheckOnly) {
  TDataSetHandlerX* handler = DataSetHandlers().HandlerForDataSet(Grid->DataSet());
  return handler && handler->MoveRecords(Grid, Bookmarks, ToRecNo, CheckOnly);
}
