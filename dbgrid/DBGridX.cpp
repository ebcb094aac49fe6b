// The grid's construction, destruction, option and property setters, and its owned objects.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXInplaceEdit.h"
#include "dbgrid/DBGridXRoutines.h"
#include "grid/ButtonFacesX.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <QPointer>
#include "platform/rtl/ScopeGuards.h"

// Order matters here: the shared style and centre are attached while FColumns and FDataLink are
// still null, so AttachDefaultStyle and CenterBehaviourChanged skip their layout requests.
// SyncBaseOptions and the scroll extents run last because they read objects made above.
TCustomDBGridX::TCustomDBGridX(TComponent* AOwner) : TCustomGridX(AOwner) {
  InitializeGridUnit();
  // Paired with the ReleaseTextBitmap scope guard in the destructor, which runs when the
  // destructor body ends.
  AcquireTextBitmap();
  AttachDefaultStyle();
  // Registers this grid with the global centre; the destructor unregisters it again.
  SetCenter(&GlobalGridCenter());
  FRowPanel = std::make_unique<TGridRowPanelX>(this);
  FIndicatorColCount = 1;
  FOptions = TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                            dgConfirmDelete, dgCancelOnExit};
  FOptionsX = TDBGridXOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind, dghColumnResize,
                              dghColumnMove, dghExtendVertLines};
  SetScrollBars(ssHorizontal);
  FTitleImagesLink.OnChange = [this](TObject*) { Invalidate(); };
  // Cell backgrounds, raised frames and the focus rectangle are this grid's own painting.
  SetDefaultCellDrawing(false);
  // These base options are only a starting point: SyncBaseOptions below recomputes each of them
  // from FOptions, FOptionsX and FRowSizingAllowed.
  SetGridOptions(TGridOptionsX{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving,
                               goEditing, goTabs, goExtendVertLinesX});
  // Default values are made before the columns, the same order RemakeColumnObjects keeps.
  FColumnDefValues = CreateColumnDefValues();
  FColumns = CreateColumns();
  SetRowCount(2);
  SetColCount(2);
  FDataLink = std::make_unique<TGridDataLinkX>(this);
  SetColor(clWindow);
  SetParentColor(false);
  FTitleFont = std::make_unique<TFont>();
  FTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
  SetSaveCellExtents(false);
  FBookmarks = std::make_unique<TBookmarkListX>(this);
  FTitleTreeRoot = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 10, 0);
  FSumList = std::make_unique<TDBGridXSumList>(this);
  // The sum list's own events reach the grid's public handlers only when those are assigned, with
  // the sum list as the argument.
  FSumList->SumListChanged = [this](TObject*) { InvalidateFooter(); };
  FSumList->OnRecalcAll = [this](TObject*) { if (OnSumListRecalcAll) OnSumListRecalcAll(FSumList.get()); };
  FSumList->OnAfterRecalcAll = [this](TObject*) {
    if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(FSumList.get());
  };
  FHorzScrollBar = CreateScrollBarSettings(sbHorizontal);
  FVertScrollBar = CreateScrollBarSettings(sbVertical);
  FSelection = std::make_unique<TDBGridXSelection>(this);
  FFooterFont = std::make_unique<TFont>();
  FFooterFont->OnChange = [this](TObject*) { FooterFontChanged(); };
  FCellParams = std::make_unique<TColCellParamsX>();
  FSTFilter = std::make_unique<TSTDBGridXFilter>(this);
  FIndicatorTitle = std::make_unique<TDBGridXIndicatorTitle>(this);
  FCellParamsFont = std::make_unique<TFont>();
  FIndicatorWidth = IndicatorWidthOf();
  FStdRowHeight = StdRowHeightOf();
  // The title row starts at the standard row height.
  FTitleRowHeight = FStdRowHeight;
  FDataGrouping = std::make_unique<TDBGridXDataGroupsX>(this);
  FRowDetailPanel = std::make_unique<TRowDetailPanelX>(this);
  // The detail panel control is created hidden with empty bounds and parented to the grid; it is
  // not held in a smart pointer like the objects above.
  FRowDetailPanelControl = new TRowDetailPanelControlX(this);
  FRowDetailPanelControl->SetVisible(false);
  FRowDetailPanelControl->SetBounds(0, 0, 0, 0);
  FRowDetailPanelControl->SetParent(this);
  SyncBaseOptions();
  CalcHorzScrollExtent();
  CalcVertScrollExtent();
}

TCustomDBGridX::~TCustomDBGridX() {
  TScopeGuard releaseTextBitmap([] { ReleaseTextBitmap(); });
  // Set first so CenterBehaviourChanged, Notification and the late steps of HandleLinkActiveChange
  // do nothing while the grid is torn down.
  FDestroying = true;
  IncludeState(csDestroying);
  // Detaching the data source clears the selection and hands the sum list a null data set;
  // HandleLinkActiveChange stops before touching the columns because FDestroying is set.
  SetDataSource(nullptr);
  if (FStyle) FStyle->UnregisterGrid(this);
  if (FCenter) FCenter->UnregisterGrid(this);
  FSelection->Clear();
  // Columns go first: their footers give their items back to the sum list.
  FLeafColumns.clear();
  FVisibleColumns.Clear();
  FSortMarkedColumns.Clear();
  FColumns.reset();
  // The data link and bookmarks go explicitly after the columns; other members are destroyed
  // afterwards in declaration order.
  FDataLink.reset();
  FBookmarks.reset();
}

std::unique_ptr<TColumnDefValuesX> TCustomDBGridX::CreateColumnDefValues() {
  return std::make_unique<TDBGridXColumnDefValuesX>(this);
}

void TCustomDBGridX::RemakeColumnObjects() {
  // The old columns are released before the default values are replaced, and new ones are made
  // after, the same order the constructor uses.
  FColumns.reset();
  FColumnDefValues = CreateColumnDefValues();
  FColumns = CreateColumns();
}

std::unique_ptr<TDBGridColumnsX> TCustomDBGridX::CreateColumns() {
  return std::make_unique<TDBGridColumnsX>(this, ColumnClassOf<TDBGridColumnX>());
}

std::unique_ptr<TDBGridXScrollBar> TCustomDBGridX::CreateScrollBarSettings(TScrollBarKind Kind) {
  // Any kind other than sbVertical gets horizontal settings.
  if (Kind == sbVertical) return std::make_unique<TVertDBGridXScrollBar>(this);
  return std::make_unique<THorzDBGridXScrollBar>(this);
}

// ---- style and centre

void TCustomDBGridX::SetStyle(TDBGridXStyle* Value) {
  // Passing null unregisters the current style and falls back to the global default. If no global
  // style exists, FStyle stays null. Only an explicit style invalidates the grid here.
  if (Value == FStyle) return;
  if (FStyle) FStyle->UnregisterGrid(this);
  FStyle = nullptr;
  if (!Value) {
    AttachDefaultStyle();
    return;
  }
  FStyle = Value;
  FStyle->RegisterGrid(this);
  Invalidate();
}

void TCustomDBGridX::AttachDefaultStyle() {
  TDBGridXStyle* global = GlobalGridStyle();
  // With no global style, FStyle is left as it is. A layout is requested only once the columns
  // exist, which is never the case during construction.
  if (!global) {
    if (FColumns) RequestLayout();
    return;
  }
  if (global == FStyle) return;
  if (FStyle) FStyle->UnregisterGrid(this);
  FStyle = global;
  FStyle->RegisterGrid(this);
}

// Setting null unregisters the grid and still reports the behaviour change.
void TCustomDBGridX::SetCenter(TDBGridXCenter* Value) {
  if (Value == FCenter) return;
  if (FCenter) FCenter->UnregisterGrid(this);
  FCenter = Value;
  if (FCenter) FCenter->RegisterGrid(this);
  CenterBehaviourChanged();
}

void TCustomDBGridX::CenterBehaviourChanged() {
  // The centre decides whether rows scroll by the memory table's record positions: the rows
  // are laid out again at once. (The constructor takes its centre before the data link exists.)
  if (!FDataLink || FDestroying) return;
  RequestLayout();
}

// ---- data

void TCustomDBGridX::SetDataSource(TDataSource* Value) {
  // The same source is a no-op, so the selection survives.
  if (Value == FDataLink->DataSource()) return;
  // The selection is cleared before the link moves to the new source.
  FSelection->Clear();
  FDataLink->SetDataSource(Value);
  // Free notification makes Notification detach the source when it is destroyed.
  if (Value) Value->FreeNotification(this);
  // The link's new state is handled right away, whether or not it changed.
  HandleLinkActiveChange(FDataLink->Active());
  FSumList->SetDataSet(Value ? Value->DataSet() : nullptr);
}

void TCustomDBGridX::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGridX::Notification(AComponent, Operation);
  // Only removals matter, and none of them while the grid is being destroyed.
  if (Operation != opRemove || FDestroying) return;
  if (FColumns) {
    // Each column drops its references to the removed popup menu, image list or list source.
    for (Integer i = 0; i < FColumns->Count(); ++i) {
      TColumnX* column = FColumns->Items(i);
      if (column->PopupMenu() == AComponent) column->SetPopupMenu(nullptr);
      if (column->ImageList() == AComponent) column->SetImageList(nullptr);
      if (column->DropDownBox()->ListSource() == AComponent) column->DropDownBox()->SetListSource(nullptr);
    }
  }
  if (FTitleImages == AComponent) FTitleImages = nullptr;
  if (FIndicatorTitle && FIndicatorTitle->DropdownMenu() == AComponent) FIndicatorTitle->SetDropdownMenu(nullptr);
  // Each scroll bar settings object forgets its external bar only if the removed component is that
  // bar.
  FHorzScrollBar->ExtScrollBarGone(AComponent);
  FVertScrollBar->ExtScrollBarGone(AComponent);
  if (FDataLink && FDataLink->DataSource() == AComponent) SetDataSource(nullptr);
  if (FRowDetailPanel && FRowDetailPanel->ActiveControl() == AComponent) FRowDetailPanel->SetActiveControl(nullptr);
  // The memory table pointers are cleared before UpdateMemTableLink below looks for a new one.
  if (FMemTableDataSet && AComponent == FMemTableDataSet) {
    // Gone: nothing of it is called any more.
    FMemTable = nullptr;
    FMemTableDataSet = nullptr;
    FCurrentGroupNode = nullptr;
  }
  // Removing any data set makes the grid re-evaluate its memory table link and row count.
  if (dynamic_cast<TDataSet*>(AComponent) && FDataLink) {
    UpdateMemTableLink();
    if (FMemTable) {
      UpdateRowCount();
      if (TreeViewShown()) FMemTable->RefreshTreeView();
    }
    RequestLayout();
  }
  // Columns whose cached field is the removed one drop the cache. The scan runs under the layout
  // lock.
  if (auto* field = dynamic_cast<TField*>(AComponent); field && FColumns) {
    bool affected = false;
    LockLayout();
    for (Integer i = 0; i < FColumns->Count(); ++i)
      if (FColumns->Items(i)->CachedField() == field) {
        FColumns->Items(i)->ClearFieldCache();
        affected = true;
      }
    if (affected && DataSet()) UnlockLayout();
    else RequestDeferredLayout();
  }
}

void TCustomDBGridX::HandleLinkActiveChange(bool Active) {
  // The panel belongs to a record, which a closed data set no longer has.
  if (!Active && FRowDetailPanel->Shown()) FRowDetailPanel->SetShown(false);
  // The editor is hidden before the memory table link and selection react to the closed data set.
  if (!Active && EditorMode()) HideInplaceEditor();
  UpdateMemTableLink();
  FSelection->LinkActiveChanged(Active);
  FSumList->SetDataSet(DataSet());
  if (FDestroying) return;
  // Field caches are dropped so columns look their fields up again in the new state.
  FColumns->ClearFieldCaches();
  RebuildGroupTree();
  // The group levels' sort order is the data set's to apply once it is open.
  if (GroupRowsShown()) FireSortMarkingChanged();
  RequestLayout();
  // When the editor is always shown, opening the data set brings it up at once.
  if (Active && EditorAlwaysShown()) SetEditorMode(true);
  UpdateVertScrollBar();
}

// Appends every field of the data set, visible or not, without clearing List. With no data set,
// List is left untouched.
void TCustomDBGridX::CollectShownFields(std::vector<TField*>& List) {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  for (Integer i = 0; i < dataSet->FieldCount(); ++i) List.push_back(dataSet->Fields()->Fields(i));
}

void TCustomDBGridX::MapDataFields() {
  TDataSet* dataSet = DataSet();
  // Customized columns map their field names in column order. Otherwise only visible fields of the
  // data set are mapped. Without a data set nothing is mapped, but sparse mode is still switched
  // off.
  if (FColumns->IsCustomized()) {
    FDataLink->SetSparseMap(true);
    for (Integer i = 0; i < FColumns->Count(); ++i) FDataLink->AddMapping(FColumns->Items(i)->FieldName());
  } else {
    FDataLink->SetSparseMap(false);
    if (!dataSet) return;
    for (Integer i = 0; i < dataSet->FieldCount(); ++i) {
      TField* field = dataSet->Fields()->Fields(i);
      if (field->Visible()) FDataLink->AddMapping(field->FieldName());
    }
  }
}

// ---- columns

Integer TCustomDBGridX::ColumnToGridCol(Integer Index) const {
  // With the row panel active, every column maps to the first data column. Otherwise it is offset
  // past the indicator, e.g. one indicator column and index 2 give grid column 3.
  return FRowPanel->Active() ? FIndicatorColCount : Index + FIndicatorColCount;
}

bool TCustomDBGridX::InvalidateColumn(const TColumnX* Column) {
  const Integer gridCol = ColumnToGridCol(Column->Index());
  // Returns false for a column beyond the current column count, which is left unpainted.
  if (gridCol >= ColCount()) return false;
  InvalidateGridColumn(gridCol);
  return true;
}

// A failed move (an editor value the field refuses) leaves the current column as it was.
void TCustomDBGridX::SetSelectedIndex(Integer Value) {
  // Only Exception and its subclasses are swallowed; anything else propagates.
  try {
    MoveCol(Value, 0, false);
  } catch (const Exception&) {
  }
}

TColumnX* TCustomDBGridX::SelectedColumn() const {
  const Integer index = SelectedIndex();
  // Null when the selected index is outside the columns.
  return index >= 0 && index < FColumns->Count() ? FColumns->Items(index) : nullptr;
}

TField* TCustomDBGridX::SelectedField() const {
  TColumnX* column = SelectedColumn();
  return column ? column->Field() : nullptr;
}

// Sort index 0 means unmarked. For example, indices 1 and 3 give a list of count 3 with slots 0
// and 2 filled and slot 1 empty. Because the maximum starts at 0, negative indices are ignored.
void TCustomDBGridX::RebuildSortMarkedList() {
  // A column stands at its sort index's place; numbers nobody holds leave their places empty.
  FSortMarkedColumns.Clear();
  Integer highest = 0;
  for (Integer i = 0; i < FColumns->Count(); ++i)
    highest = std::max(highest, FColumns->Items(i)->Title()->SortIndex());
  FSortMarkedColumns.SetCount(highest);
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    const Integer index = FColumns->Items(i)->Title()->SortIndex();
    if (index > 0) FSortMarkedColumns.SetItems(index - 1, FColumns->Items(i));
  }
}

THeadTreeNode* TCustomDBGridX::LeafOf(const TColumnX* Column) const {
  // A linear search that returns null when the column has no leaf in the title tree.
  for (const TLeafColX& leaf : FLeafColumns)
    if (leaf.Column == Column) return leaf.Leaf;
  return nullptr;
}

// ---- options

void TCustomDBGridX::SyncBaseOptions() {
  // Each listed base option is switched on exactly when its source flag is set. Base options not
  // named here keep their current state.
  TGridOptionsX base = GridOptions();
  const auto follow = [&base](TGridOptionX Option, bool On) {
    if (On) base.Include(Option);
    else base.Exclude(Option);
  };
  follow(goExtendVertLinesX, FOptionsX.Contains(dghExtendVertLines));
  follow(goRowSizing, FRowSizingAllowed);
  follow(goFixedVertLine, FOptions.Contains(dgColLines));
  follow(goVertLine, FOptions.Contains(dgColLines));
  follow(goFixedHorzLine, FOptions.Contains(dgRowLines));
  follow(goHorzLine, FOptions.Contains(dgRowLines));
  follow(goTabs, FOptions.Contains(dgTabs));
  follow(goRowSelect, FOptions.Contains(dgRowSelect));
  follow(goEditing, FOptions.Contains(dgEditing));
  follow(goAlwaysShowEditor, FOptions.Contains(dgAlwaysShowEditor));
  follow(goColSizing, FOptionsX.Contains(dghColumnResize));
  follow(goColMoving, FOptionsX.Contains(dghColumnMove));
  SetGridOptions(base);
}

void TCustomDBGridX::SetOptions(TDBGridOptions Value) {
  // Row selection forces editing off before the comparison, so a value that differs only in those
  // two flags is a no-op.
  if (Value.Contains(dgRowSelect)) {
    Value.Exclude(dgEditing);
    Value.Exclude(dgAlwaysShowEditor);
  }
  if (Value == FOptions) return;
  // Leaving multi-select drops any selection it made.
  if (FOptions.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) FSelection->Clear();
  const TDBGridOptions layoutOptions{dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines,
                                     dgRowSelect, dgAlwaysShowSelection};
  // Only the layout-related subset triggers a relayout; toggling dgTabs alone, for example, only
  // resyncs the base options.
  const bool relayout = !((Value * layoutOptions) == (FOptions * layoutOptions));
  // Turning dgColumnResize on or off carries both extended resize and move flags with it, but only
  // on a real transition and never while loading.
  if (!ComponentState().Contains(csLoading)) {
    if (Value.Contains(dgColumnResize) && !FOptions.Contains(dgColumnResize)) {
      FOptionsX.Include(dghColumnResize);
      FOptionsX.Include(dghColumnMove);
    } else if (!Value.Contains(dgColumnResize) && FOptions.Contains(dgColumnResize)) {
      FOptionsX.Exclude(dghColumnResize);
      FOptionsX.Exclude(dghColumnMove);
    }
  }
  FOptions = Value;
  SyncBaseOptions();
  if (relayout) RequestLayout();
  // A shown editor is reloaded so it reflects the new editing options.
  if (EditorMode()) ReloadEditor();
}

void TCustomDBGridX::SetOptionsX(TDBGridXOptions Value) {
  if (Value == FOptionsX) return;
  if (FOptionsX.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking)) {
    // The marked list is copied before the change. FOptionsX takes the new value first, then every
    // marked column after the first loses its marker.
    std::vector<TColumnX*> marked = FSortMarkedColumns.List();
    FOptionsX = Value;
    for (size_t i = 1; i < marked.size(); ++i)
      if (marked[i]) marked[i]->Title()->SetSortMarker(smNoneX);
  }
  if (!ComponentState().Contains(csLoading)) {
    // Outside loading, dgColumnResize is set only when both extended resize and move are set.
    if (Value.Contains(dghColumnResize) && Value.Contains(dghColumnMove)) FOptions.Include(dgColumnResize);
    else FOptions.Exclude(dgColumnResize);
  }
  const bool refit = FOptionsX.Contains(dghAutoFitRowHeight) != Value.Contains(dghAutoFitRowHeight);
  FOptionsX = Value;
  if (refit) {
    RebuildGroupTree();
    UpdateGroupRowCount();
  }
  SyncBaseOptions();
  RequestLayout();
}

void TCustomDBGridX::SetAutoFitColWidths(bool Value) {
  // At design time, or when the value is unchanged, only the flag is stored.
  if (Value == FAutoFitColWidths || ComponentState().Contains(csDesigning)) {
    FAutoFitColWidths = Value;
    return;
  }
  FAutoFitColWidths = Value;
  if (Value) {
    // Current widths are saved as design widths (not while loading) so switching auto-fit off can
    // restore them. The horizontal scroll bar goes and the view returns to the first non-fixed
    // column.
    if (!ComponentState().Contains(csLoading))
      for (Integer i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->SetDesignWidth(FColumns->Items(i)->Width());
    SetScrollBars(ssNone);
    SetLeftCol(FixedCols());
  } else {
    // Design widths are restored in one update batch, and the horizontal scroll bar comes back.
    FColumns->BeginUpdate();
    for (Integer i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->SetWidth(FColumns->Items(i)->DesignWidth());
    FColumns->EndUpdate();
    SetScrollBars(ssHorizontal);
  }
  RequestLayout();
}

void TCustomDBGridX::SetMinAutoFitWidth(Integer Value) {
  FMinAutoFitWidth = Value;
  RequestLayout();
}

void TCustomDBGridX::SetFrozenCols(Integer Value) {
  // Negative values and the current value are ignored.
  if (Value == FFrozenCols || Value < 0) return;
  FFrozenCols = Value;
  RequestLayout();
}

void TCustomDBGridX::SetContraColCount(Integer Value) {
  if (Value == FContraCols || Value < 0) return;
  FContraCols = Value;
  RequestLayout();
}

void TCustomDBGridX::SetDrawGraphicData(bool Value) {
  if (Value == FDrawGraphicData) return;
  FDrawGraphicData = Value;
  Invalidate();
}

void TCustomDBGridX::SetDrawMemoText(bool Value) {
  if (Value == FDrawMemoText) return;
  FDrawMemoText = Value;
  Invalidate();
}

void TCustomDBGridX::SetEvenRowColor(TColor Value) {
  // The change is judged against what EvenRowColor() reports. The assigned flag is set even when
  // the colour is the same.
  const bool changed = Value != EvenRowColor();
  FEvenRowColor = Value;
  FEvenRowColorAssigned = true;
  if (changed) Invalidate();
}

void TCustomDBGridX::SetOddRowColor(TColor Value) {
  const bool changed = Value != OddRowColor();
  FOddRowColor = Value;
  FOddRowColorAssigned = true;
  if (changed) Invalidate();
}

void TCustomDBGridX::SetFooterColor(TColor Value) {
  // There is no early return: outside loading, the footer colour stops the grid inheriting its
  // parent's colour. The footer is repainted only when footer rows exist.
  if (!ComponentState().Contains(csLoading)) SetParentColor(false);
  FFooterColor = Value;
  UpdateLineColors();
  if (FFooterRowCount > 0) InvalidateFooter();
}

void TCustomDBGridX::SetFooterRowCount(Integer Value) {
  // Negative counts are ignored. The memory table link is re-evaluated because footer rows
  // changed.
  if (Value == FFooterRowCount || Value < 0) return;
  FFooterRowCount = Value;
  UpdateMemTableLink();
  RequestLayout();
}

// The cell buttons of read-only columns go, so the widths are handed to the base grid again.
void TCustomDBGridX::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) UpdateColumnWidths();
}

void TCustomDBGridX::SetAllowedSelections(TDBGridXAllowedSelections Value) {
  FAllowedSelections = Value;
  const TDBGridXSelectionType kind = FSelection->SelectionKind();
  // The selection is cleared when its kind is no longer allowed; an empty selection is never
  // touched.
  if (kind != gstNon && !Value.Contains(kind)) FSelection->Clear();
}

void TCustomDBGridX::SetRowHeight(Integer Value) {
  // Negative heights are clamped to 0 before the comparison.
  Value = std::max<Integer>(Value, 0);
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  RequestLayout();
  // Group and record rows of a grouped grid take their heights from the new standard.
  RebuildGroupTree();
}

void TCustomDBGridX::SetRowLines(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (Value == FRowLines) return;
  FRowLines = Value;
  RequestLayout();
  // Group and record rows of a grouped grid take their heights from the new standard.
  RebuildGroupTree();
}

void TCustomDBGridX::SetRowSizingAllowed(bool Value) {
  FRowSizingAllowed = Value;
  SyncBaseOptions();
}

void TCustomDBGridX::SetTitleHeight(Integer Value) {
  FTitleHeight = Value;
  RequestLayout();
}

void TCustomDBGridX::SetTitleLines(Integer Value) {
  FTitleLines = Value;
  RequestLayout();
}

void TCustomDBGridX::SetTitleImages(TCustomImageList* Value) {
  // Change notifications move from the old list to the new one. Free notification lets
  // Notification null FTitleImages when the list is destroyed.
  if (FTitleImages) FTitleImages->UnRegisterChanges(&FTitleImagesLink);
  FTitleImages = Value;
  if (Value) {
    Value->RegisterChanges(&FTitleImagesLink);
    Value->FreeNotification(this);
  }
  RequestLayout();
}

void TCustomDBGridX::SetUseMultiTitle(bool Value) {
  FUseMultiTitle = Value;
  RequestLayout();
}

void TCustomDBGridX::SetVTitleMargin(Integer Value) {
  FVTitleMargin = Value;
  RequestLayout();
}

void TCustomDBGridX::TitleFontChanged() {
  // Outside loading and font copying, a font edit stops the grid inheriting its parent's font. A
  // relayout is needed only when titles are shown.
  if (!ComponentState().Contains(csLoading) && !FCopyingFont) SetParentFont(false);
  if (FOptions.Contains(dgTitles)) RequestLayout();
}

void TCustomDBGridX::FooterFontChanged() {
  // A relayout is requested only when there are footer rows to measure.
  if (!ComponentState().Contains(csLoading) && !FCopyingFont) SetParentFont(false);
  if (FFooterRowCount > 0) RequestLayout();
}

// ---- editing permissions

bool FieldReadOnlyX(TField* Field) {
  // A lookup field counts as writable when at least one of its key fields is found and writable.
  // For example, with "A;B" where A is read-only and B is not, the result is false. A lookup field
  // without a data set is read-only.
  if (Field->ReadOnly()) return true;
  if (!Field->Lookup() || Field->KeyFields().isEmpty()) return false;
  if (!Field->DataSet()) return true;
  for (const String& name : Field->KeyFields().split(u';', Qt::SkipEmptyParts))
    if (TField* key = Field->DataSet()->FindField(name.trimmed()); key && !key->ReadOnly()) return false;
  return true;
}

bool TCustomDBGridX::FieldCanModifyX(TField* Field) {
  if (!Field) return false;
  // A lookup field can be modified only when it has key fields, a data set, and every listed key
  // field can be modified.
  if (!Field->Lookup()) return Field->CanModify();
  if (Field->KeyFields().isEmpty() || !Field->DataSet()) return false;
  std::vector<TField*> keys;
  Field->DataSet()->GetFieldList(keys, Field->KeyFields());
  return AllFieldsCanModify(keys);
}

// While OnGetCellParams changed the cell's read-only state, the editor's own ReadOnly decides.
bool TCustomDBGridX::EditorAcceptsKey(QChar Key) {
  TField* field = SelectedField();
  TDBGridInplaceEdit* editor = DBInplaceEditor();
  const bool fromCellParams = editor && editor->ReadOnlyFromCellParams();
  // Columns with a key list accept any key; other columns also need the field to accept the
  // character. Without an active link and field, only a writable editor whose state came from cell
  // parameters accepts keys.
  if (FDataLink->Active() && field) {
    const bool accepts = fromCellParams ? !editor->ReadOnly() : true;
    if (SelectedColumn()->KeyList()->Count() > 0) return accepts;
    return accepts && field->IsValidChar(Key);
  }
  return fromCellParams && !editor->ReadOnly();
}

bool TCustomDBGridX::BeginCellEdit() {
  bool editing = false;
  // Cell parameters may make a cell editable even when the grid or column is read-only: the link
  // is put into edit first, and the checks below then return true.
  if (TDBGridInplaceEdit* editor = DBInplaceEditor(); editor && editor->ReadOnlyFromCellParams()) {
    if (editor->ReadOnly()) return false;
    FDataLink->Edit();
    FDataLink->MarkModified();
    editing = true;
  }
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly()) return editing;
  TColumnX* column = SelectedColumn();
  if (!column || column->ReadOnly()) return editing;
  TField* field = column->Field();
  if (!field || !FieldCanModifyX(field)) return editing;
  // Blob fields are editable only with an OnSetText handler, or as memo or CLOB text while memo
  // drawing is on.
  if (field->IsBlob() && !field->OnSetText &&
      !(FDrawMemoText && (field->DataType() == ftMemo || field->DataType() == ftOraClob)))
    return editing;
  if (!column->CanEditValue(false)) return editing;
  FDataLink->Edit();
  // The result is the link's state after Edit, so a data set that refuses to edit gives false.
  editing = FDataLink->Editing();
  if (editing) FDataLink->MarkModified();
  return editing;
}

bool TCustomDBGridX::CanEditColumn(Integer DataCol) {
  // Out-of-range columns and grids without dgEditing are never editable.
  if (DataCol < 0 || DataCol >= FColumns->Count() || !FOptions.Contains(dgEditing)) return false;
  return FColumns->Items(DataCol)->CanEditValue(false);
}

bool TCustomDBGridX::EditorMayModify() {
  TColumnX* column = SelectedColumn();
  // Checkbox columns and incremental search never modify through the editor.
  if ((column && column->Checkboxes()) || FIncSearching) return false;
  return BeginCellEdit();
}

// The cell's parameters may switch text editing off for one cell; a selection that the
// editor would hide, and an incremental search, keep the editor away.
bool TCustomDBGridX::EditorMayShow() {
  if (FLayoutLock > 0 || CurrentRowIsGroupRow() || !TCustomGridX::EditorMayShow()) return false;
  const Integer index = SelectedIndex();
  bool show = index >= 0 && index < FColumns->Count() && FColumns->Items(index)->TextEditingNow();
  if (show && FOptionsX.Contains(dghClearSelection) && FAllowedSelections.Contains(gstRectangle) &&
      FSelection->SelectionKind() != gstNon)
    show = false;
  if (FIncSearching || FFilterEditMode) show = false;
  // Whenever the editor may not show, editor mode is left as well.
  if (!show) LeaveEditorMode();
  return show;
}

// Whether the grid, its editor or its filter editor holds the focus after asking for it.
bool TCustomDBGridX::TakeFocus() {
  bool focused = true;
  // When the grid cannot take focus, or at design time, the result stays true.
  if (CanFocus() && !ComponentState().Contains(csDesigning)) {
    SetFocus();
    const auto hasFocus = [this] { return Focused() || (InplaceEditor() && InplaceEditor()->Focused()); };
    focused = hasFocus();
    // Under an MDI main form the first SetFocus may not land, so focus is set once more directly
    // on the Qt widget.
    if (TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
        !focused && active && active->FormStyle() == fsMDIForm) {
      Handle()->setFocus(Qt::OtherFocusReason);
      focused = hasFocus();
    }
  }
  return focused || (FFilterEdit && FFilterEdit->Focused());
}

bool TCustomDBGridX::ConfirmDelete() {
  if (!FOptions.Contains(dgConfirmDelete)) return true;
  // With zero or one bookmark the single-record question is asked.
  const String text = FBookmarks->GetCount() <= 1 ? QStringLiteral("Delete record?")
                                                   : QStringLiteral("Delete all selected records?");
  // QPointer becomes null if that widget is destroyed while the dialog is open.
  const QPointer<QWidget> focused = QApplication::focusWidget();
  // Any answer other than Cancel confirms.
  const bool confirmed = TDialogs::MessageDlg(text, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrCancel;
  if (focused && QApplication::focusWidget() != focused) focused->setFocus(Qt::OtherFocusReason);
  return confirmed;
}

// Leaving the grid drops a record that was appended and never touched, or writes what the
// editor holds; when that fails the focus comes back to the grid with the error.
void TCustomDBGridX::DoExit() {
  if (FDataLink->Active()) {
    // If Cancel or UpdateRecord throws, the guard refocuses the grid and the exception propagates,
    // so the base DoExit is not reached. On success the guard is dismissed.
    TScopeGuard refocus([this] { TakeFocus(); });
    TDataSet* dataSet = DataSet();
    if (FOptions.Contains(dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified() &&
        !FDataLink->EditorModified())
      dataSet->Cancel();
    else
      FDataLink->UpdateRecord();
    refocus.Dismiss();
  }
  TCustomGridX::DoExit();
}

// ---- owned objects

TDBGridXSumList::TDBGridXSumList(TCustomDBGridX* Grid) : TDBSumListProducer(Grid), FGrid(Grid) {
  // The list works at design time and starts inactive.
  SetDesignTimeWork(true);
  SetActive(false);
}

// While the grid is designed the data set's events stay the form's own: the list only counts
// them as taken, and the grid recounts its footers on every change of the data set itself.
// Handlers taken before the design began still go back, else the data set would keep them.
void TDBGridXSumList::HookDataSetEvents() {
  if (FGrid->ComponentState().Contains(csDesigning)) SetEventsHooked(true);
  else TDBSumListProducer::HookDataSetEvents();
}

void TDBGridXSumList::RestoreDataSetEvents() {
  if (FGrid->ComponentState().Contains(csDesigning) && !HandlersTaken()) SetEventsHooked(false);
  else TDBSumListProducer::RestoreDataSetEvents();
}

TDBGridXScrollBar::TDBGridXScrollBar(TCustomDBGridX* Grid, TScrollBarKind Kind) : FGrid(Grid), FKind(Kind) {}

// Destruction hands an attached external bar its saved window procedure back.
TDBGridXScrollBar::~TDBGridXScrollBar() { ReleaseBar(); }

namespace {
// Bars whose messages a grid's settings object takes first.
std::vector<TScrollBar*>& AttachedBars() {
  static std::vector<TScrollBar*> bars;
  return bars;
}
}  // namespace

void TDBGridXScrollBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TDBGridXScrollBar*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Visibility is copied as a mode: visible becomes auto-show, not always-show.
  SetVisible(source->Visible());
  FTracking = source->FTracking;
  SetExtScrollBar(source->FExtScrollBar);
}

void TDBGridXScrollBar::SetVisible(bool Value) {
  // True maps to auto-show, so the bar still appears only when needed.
  SetVisibleMode(Value ? sbAutoShowX : sbNeverShowX);
  if (FExtScrollBar) FExtScrollBar->SetVisible(Value);
}

void TDBGridXScrollBar::SetVisibleMode(TScrollBarVisibleModeX Value) {
  if (Value == FVisibleMode) return;
  FVisibleMode = Value;
  // The vertical bar is refreshed before the layout request.
  if (FKind == sbVertical) FGrid->UpdateVertScrollBar();
  FGrid->RequestLayout();
}

void TDBGridXScrollBar::SetSmoothStep(bool Value) {
  if (Value == FSmoothStep) return;
  FSmoothStep = Value;
  SmoothStepChanged();
}

void THorzDBGridXScrollBar::SmoothStepChanged() {
  Grid()->CalcHorzScrollExtent();
  Grid()->RefreshScrollBars();
}

void TVertDBGridXScrollBar::SmoothStepChanged() {
  Grid()->CalcVertScrollExtent();
  Grid()->RefreshScrollBars();
  // Only the vertical bar also relayouts, and only once the grid has a window handle.
  if (Grid()->HandleAllocated()) Grid()->RequestLayout();
}

void TDBGridXScrollBar::ReleaseBar() {
  if (!FExtScrollBar) return;
  // Restores the bar's own message handler before forgetting it.
  FExtScrollBar->WindowProc = FSavedWindowProc;
  ForgetBar();
}

void TDBGridXScrollBar::ForgetBar() {
  // Removes the bar from the shared list and clears the pointers without touching the bar itself,
  // which is what ExtScrollBarGone needs for a bar being destroyed.
  std::vector<TScrollBar*>& bars = AttachedBars();
  bars.erase(std::remove(bars.begin(), bars.end(), FExtScrollBar), bars.end());
  FSavedWindowProc = nullptr;
  FExtScrollBar = nullptr;
  FExtBarComponent = nullptr;
}

void TDBGridXScrollBar::ExtScrollBarGone(TComponent* AComponent) {
  // Acts only when the removed component is this object's bar.
  if (!FExtScrollBar || AComponent != FExtBarComponent) return;
  ForgetBar();
  BarChanged();
}

void TDBGridXScrollBar::BarChanged() {
  // Skipped while the grid is destroying or has no window handle.
  if (!FGrid->ComponentState().Contains(csDestroying) && FGrid->HandleAllocated()) {
    if (FKind == sbVertical) FGrid->UpdateVertScrollBar();
    FGrid->RequestLayout();
  }
}

void TDBGridXScrollBar::SetExtScrollBar(TScrollBar* Value) {
  if (Value == FExtScrollBar) return;
  const bool designing = FGrid->ComponentState().Contains(csDesigning);
  std::vector<TScrollBar*>& bars = AttachedBars();
  // Outside design time, a bar already hooked by another settings object is refused with an
  // exception, before anything changes.
  if (Value && !designing && std::find(bars.begin(), bars.end(), Value) != bars.end())
    throw Exception(QStringLiteral("Possible %1 already attached to the other control.").arg(Value->Name()));
  // At design time the bar is neither hooked nor listed, only remembered.
  if (!designing) ReleaseBar();
  FExtScrollBar = Value;
  FExtBarComponent = Value;
  if (Value) {
    // Free notification goes to the grid, whose Notification then calls ExtScrollBarGone.
    Value->FreeNotification(FGrid);
    if (!designing) {
      FSavedWindowProc = Value->WindowProc;
      bars.push_back(Value);
      // The bar's scroll notifications reach the grid as if its own bar had been used.
      Value->WindowProc = [this](TMessage& Message) {
        if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL)
          FGrid->Perform(FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, Message.WParam, Message.LParam);
        // Every message, scroll or not, still reaches the bar's saved handler.
        FSavedWindowProc(Message);
      };
    }
    // The bar's visibility follows this object's current visibility.
    Value->SetVisible(Visible());
  }
  BarChanged();
}

bool TDBGridXScrollBar::IsBarShown() const {
  // An external bar answers with its own visibility. Otherwise the grid's native bar must be
  // enabled, the grid must have a handle, and the bar must be showing.
  if (FExtScrollBar) return FExtScrollBar->Visible();
  return Visible() && FGrid->HandleAllocated() && FGrid->ScrollBarVisible(FKind == sbVertical ? SB_VERT : SB_HORZ);
}

bool TDBGridXScrollBar::ScrollBarNeeded() const {
  // In auto mode the bar is needed when the range exceeds the page. For example, min 0, max 100,
  // page 20 needs a bar, while max 10 with page 20 does not. An empty range (min equal to max)
  // never needs one.
  if (FVisibleMode == sbAlwaysShowX) return true;
  if (FVisibleMode == sbNeverShowX) return false;
  const TScrollInfo info = ReadScrollInfo();
  return info.nMin < info.nMax && Cardinal(info.nMax - info.nMin) > info.nPage;
}

TScrollInfo TDBGridXScrollBar::ReadScrollInfo() const {
  TScrollInfo info;
  info.fMask = SIF_ALL;
  if (FExtScrollBar) {
    info.nMin = FExtScrollBar->Min();
    info.nMax = FExtScrollBar->Max();
    info.nPage = Cardinal(FExtScrollBar->PageSize());
    info.nPos = FExtScrollBar->Position();
  } else {
    FGrid->GetScrollInfo(FKind == sbVertical ? SB_VERT : SB_HORZ, info);
  }
  return info;
}

void TDBGridXScrollBar::WriteScrollInfo(const TScrollInfo& Info, bool Redraw) {
  // The page is set to 0 while position and range change, then applied, so the old page size never
  // meets the new range. The minimum is kept at or below the maximum.
  if (FExtScrollBar) {
    FExtScrollBar->SetPageSize(0);
    FExtScrollBar->SetParams(Info.nPos, std::min(Info.nMin, Info.nMax), Info.nMax);
    FExtScrollBar->SetPageSize(Integer(Info.nPage));
    return;
  }
  FGrid->SetScrollInfo(FKind == sbVertical ? SB_VERT : SB_HORZ, Info, Redraw);
}

bool TCustomDBGridX::IsSmoothHorzScroll() {
  if (!FHorzScrollBar) return TCustomGridX::IsSmoothHorzScroll();
  // An active row panel forces smooth horizontal scrolling. Before the settings objects exist, the
  // base grid decides.
  return FHorzScrollBar->SmoothStep() || FRowPanel->Active();
}

bool TCustomDBGridX::IsSmoothVertScroll() {
  // Before the vertical settings object exists, the base grid decides.
  if (!FVertScrollBar) return TCustomGridX::IsSmoothVertScroll();
  return FVertScrollBar->SmoothStep();
}
