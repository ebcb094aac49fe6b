// The lookup list grid: binding its data side and list side, applying and choosing keys,
// keyboard, incremental search, mouse tracking with auto-scroll, sizing in whole rows, the
// special row, and the drop-down form of the grid.
#include "dbgrid/DBLookupGridX.h"
#include "grid/DropDownX.h"
#include "grid/LibraryRoutinesX.h"
#include "grid/SizeGripX.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SystemColors.h"
#include <QWidget>

namespace {
// When the last search key of any lookup grid was typed.
Cardinal LastSearchTick = 0;

// Messages of the database errors raised below; the %1 of SFieldNotFound takes the list field
// string as it was set.
const char* const SPropDefByLookup = "Property already defined by lookup field";
const char* const SDataSourceFixed = "Operation not allowed in a DBCtrlGrid";
const char* const SFieldNotFound = "Field '%1' not found";

// Sets a flag for one scope and puts back its earlier value on leaving, not plain false, so a
// nested use inside a scope that already set it leaves it set.
class TFlagOn {
public:
  explicit TFlagOn(bool& Flag) : FFlag(Flag), FSaved(Flag) { FFlag = true; }
  ~TFlagOn() { FFlag = FSaved; }
private:
  bool& FFlag;
  bool FSaved;
};

// Gives the ';'-joined form kept in FKeyDataFieldNames, which reads and writes the data side's key
// fields together.
String JoinFieldNames(const TFieldsArrX& Fields) {
  QStringList names;
  for (TField* field : Fields) names << field->FieldName();
  return names.join(u';');
}

// A special-row cell text as it must be written into CellsText.
String QuoteCell(const String& Text) {
  // A cell without ';' or '"' stays as it is; otherwise inner quotes are doubled and the whole is
  // quoted, so a"b becomes "a""b" and a;b becomes "a;b", and ';' keeps separating cells only.
  if (!Text.contains(u';') && !Text.contains(u'"')) return Text;
  String quoted = Text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}
}  // namespace

// ---- the column's drop-down grid

TPopupDataGridX* TColumnX::LookupGrid() const {
  // The drop-down grid is made on first use, by a getter as much as by a setter; the column's
  // unique_ptr owns it, so it is made with no owner component.
  if (!FLookupGrid) {
    FLookupGrid = std::make_unique<TPopupDataGridX>(nullptr);
    FLookupGrid->SetName(QStringLiteral("DataList"));
  }
  return FLookupGrid.get();
}

void TColumnX::SpecRowChanged() {
  Changed(false);
  // Only a drop-down grid that already exists is handed the new row; this call never makes one.
  if (FLookupGrid) FLookupGrid->SetSpecRow(FDropDownSpecRow.get());
}

void TColumnX::ListSourceChanged(TComponent* Component) {
  // The grid is told when the list source component goes away, so it can drop its reference.
  if (Component && Grid()) Component->FreeNotification(Grid());
}

// Each of these accessors goes through LookupGrid(), so even reading one makes the column's
// drop-down grid.
TDBLookupGridXOptions TColumnX::GetLookupOptions() const { return LookupGrid()->LookupOptions(); }
void TColumnX::SetLookupOptions(TDBLookupGridXOptions Value) { LookupGrid()->SetLookupOptions(Value); }

TCheckTitleXBtnEvent TColumnX::OnDropDownBoxCheckButton() const { return LookupGrid()->OnCheckButton; }
void TColumnX::SetOnDropDownBoxCheckButton(const TCheckTitleXBtnEvent& Value) { LookupGrid()->OnCheckButton = Value; }
TDrawColumnXCellEvent TColumnX::OnDropDownBoxDrawColumnCell() const { return LookupGrid()->OnDrawColumnCell; }
void TColumnX::SetOnDropDownBoxDrawColumnCell(const TDrawColumnXCellEvent& Value) {
  LookupGrid()->OnDrawColumnCell = Value;
}
TGetCellXParamsEvent TColumnX::OnDropDownBoxGetCellParams() const { return LookupGrid()->OnGetCellParams; }
void TColumnX::SetOnDropDownBoxGetCellParams(const TGetCellXParamsEvent& Value) {
  LookupGrid()->OnGetCellParams = Value;
}
TNotifyEvent TColumnX::OnDropDownBoxSortMarkingChanged() const { return LookupGrid()->OnSortMarkingChanged; }
void TColumnX::SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value) {
  LookupGrid()->OnSortMarkingChanged = Value;
}
TTitleXClickEvent TColumnX::OnDropDownBoxTitleBtnClick() const { return LookupGrid()->OnTitleBtnClick; }
void TColumnX::SetOnDropDownBoxTitleBtnClick(const TTitleXClickEvent& Value) { LookupGrid()->OnTitleBtnClick = Value; }

// ---- the column's drop-down box

void TColumnDropDownBoxX::SetListSource(TDataSource* Value) {
  // Setting the same source again is a no-op, so the owner is not notified twice.
  if (Value == FListSource) return;
  FListSource = Value;
  if (FOwner) FOwner->ListSourceChanged(Value);
}

// A box with no owning column has no columns to give, and the column-side getters below answer
// null or defaults the same way.
TDBGridColumnsX* TColumnDropDownBoxX::Columns() const { return FOwner ? FOwner->LookupGrid()->Columns() : nullptr; }

void TColumnDropDownBoxX::SetColumns(TDBGridColumnsX* Value) {
  if (FOwner) FOwner->LookupGrid()->Columns()->Assign(Value);
}

TColumnDefValuesX* TColumnDropDownBoxX::ColumnDefValues() const {
  return FOwner ? FOwner->LookupGrid()->ColumnDefValues() : nullptr;
}

void TColumnDropDownBoxX::SetColumnDefValues(TColumnDefValuesX* Value) {
  if (FOwner) FOwner->LookupGrid()->ColumnDefValues()->Assign(Value);
}

TDBLookupGridXOptions TColumnDropDownBoxX::Options() const {
  return FOwner ? FOwner->GetLookupOptions() : TDBLookupGridXOptions{};
}

void TColumnDropDownBoxX::SetOptions(TDBLookupGridXOptions Value) {
  if (FOwner) FOwner->SetLookupOptions(Value);
}

bool TColumnDropDownBoxX::SortLocal() const { return FOwner && FOwner->LookupGrid()->SortLocal(); }

void TColumnDropDownBoxX::SetSortLocal(bool Value) {
  if (FOwner) FOwner->LookupGrid()->SetSortLocal(Value);
}

// The columns count as stored only when there is at least one and its first one is Stored; an
// empty collection gives false.
bool TColumnDropDownBoxX::ColumnsStored() const {
  TDBGridColumnsX* columns = Columns();
  return columns && columns->Count() > 0 && columns->Items(0)->Stored();
}

void TColumnDropDownBoxX::Assign(TPersistent* Source) {
  // Any other kind of source goes to the base Assign.
  auto* source = dynamic_cast<TColumnDropDownBoxX*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoFitColWidths = source->FAutoFitColWidths;
  // Copying columns among themselves must not make a drop-down grid for every one of them:
  // a source without one has only the defaults to give.
  if (source->HasList()) {
    // Options and local sorting are copied only from a source that has a list; a source's unstored
    // columns clear this box's columns rather than copying them.
    SetColumnDefValues(source->ColumnDefValues());
    if (source->ColumnsStored()) SetColumns(source->Columns());
    else if (TDBGridColumnsX* columns = Columns()) columns->Clear();
    SetOptions(source->Options());
    SetSortLocal(source->SortLocal());
  } else if (HasList()) {
    // A fresh defaults object, assigned over this box's own, resets its column defaults.
    TColumnDefValuesX untouched(nullptr);
    SetColumnDefValues(&untouched);
    Columns()->Clear();
    // The reset options keep only column lines, the rest of the lookup options off.
    SetOptions(TDBLookupGridXOptions{dlgColLinesX});
    SetSortLocal(false);
  }
  FUseMultiTitle = source->FUseMultiTitle;
  SetListSource(source->FListSource);
  // The special row is copied in every case, with or without a drop-down grid.
  FSpecRow->Assign(source->FSpecRow.get());
}

// ---- special-row cells

TGridColumnSpecCellX::TGridColumnSpecCellX(TColumnX* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
  // Changes made while FCopying is set are Font() copying the row's font; only other changes mark
  // the cell's font as its own, after which it no longer follows the row.
  FFont->OnChange = [this](TObject*) {
    if (!FCopying) FFontAssigned = true;
  };
}

// The handler captures this, so it is cleared before the font goes with the cell.
TGridColumnSpecCellX::~TGridColumnSpecCellX() { FFont->OnChange = nullptr; }

TSpecRowX* TGridColumnSpecCellX::GridSpecRow() const {
  // Null when the column has no grid or its grid is not a lookup grid; the getters then fall back
  // to the cell's own values.
  auto* grid = dynamic_cast<TDBLookupGridX*>(FColumn ? FColumn->Grid() : nullptr);
  return grid ? grid->SpecRow() : nullptr;
}

String TGridColumnSpecCellX::Text() const {
  // The cell's own text wins once set; otherwise it shows the row's cell at the column's index.
  if (FTextAssigned) return FText;
  TSpecRowX* row = GridSpecRow();
  return row ? row->ReadCellText(FColumn->Index()) : FText;
}

void TGridColumnSpecCellX::SetText(const String& Value) {
  // Comparing with the effective text means setting the value the row already gives does not pin
  // it to this cell.
  if (Value == Text()) return;
  FText = Value;
  FTextAssigned = true;
}

TColor TGridColumnSpecCellX::Color() const {
  // Same rule as Text(): an own colour once set, else the row's colour, else the stored default.
  if (FColorAssigned) return FColor;
  TSpecRowX* row = GridSpecRow();
  return row ? row->Color() : FColor;
}

void TGridColumnSpecCellX::SetColor(TColor Value) {
  if (Value == Color()) return;
  FColor = Value;
  FColorAssigned = true;
}

TFont* TGridColumnSpecCellX::Font() {
  TSpecRowX* row = GridSpecRow();
  // While the cell has no own font it is refreshed from the row's font whenever the two differ,
  // under FCopying so the copy is not taken as an own font.
  if (!FFontAssigned && row && !(*row->Font() == *FFont)) {
    FCopying = true;
    FFont->Assign(row->Font());
    FCopying = false;
  }
  return FFont.get();
}

void TGridColumnSpecCellX::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGridColumnSpecCellX*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Going through the setters, a value equal to this cell's effective one stays inherited; the
  // font is copied only when the source has its own.
  SetText(other->Text());
  SetColor(other->Color());
  if (other->FFontAssigned) SetFont(other->FFont.get());
}

// ---- columns

TDBLookupGridColumnX::TDBLookupGridColumnX(TCollection* Collection)
    : TColumnX(Collection), FSpecCell(std::make_unique<TGridColumnSpecCellX>(this)) {}

TDBLookupGridColumnX::~TDBLookupGridColumnX() = default;

// Only over an open list do the special row's cells and the list fields follow the column;
// a move the grid makes itself takes the cells along and leaves the fields to it.
void TDBLookupGridColumnX::SetIndex(Integer Value) {
  // The column reacts here only on a lookup grid whose list link is active, for a real move to a
  // valid index; every other case is the plain column move.
  auto* grid = dynamic_cast<TDBLookupGridX*>(Grid());
  const Integer old = Index();
  if (!grid || !grid->GridDataLink()->Active() || Value == old || Value < 0 || Value >= Collection()->Count()) {
    TColumnX::SetIndex(Value);
    return;
  }
  // Reads as many cells as the larger of the row's cell count and the column count, so each column
  // has a slot; moving 0 to 2 over A;B;C gives B;C;A.
  const auto moveCells = [&] {
    TSpecRowX* row = grid->SpecRow();
    QStringList cells;
    for (Integer i = 0; i < std::max(row->CellCount(), Collection()->Count()); ++i) cells << row->ReadCellText(i);
    cells.move(old, Value);
    QStringList quoted;
    for (const String& cell : cells) quoted << QuoteCell(cell);
    while (!quoted.isEmpty() && quoted.last().isEmpty()) quoted.removeLast();
    row->SetCellsText(quoted.join(u';'));
  };
  // A move the grid makes itself while FColumnChanging is set takes the cells along and skips
  // rebuilding the list field string.
  if (grid->FColumnChanging) {
    moveCells();
    TColumnX::SetIndex(Value);
    return;
  }
  // The layout stays locked until the scope guard unlocks it on leaving, also when a step throws.
  grid->LockLayout();
  TScopeGuard unlock([grid] { grid->UnlockLayout(); });
  // The list field's index follows the move: over a,b,c,d with c at 2, moving b from 1 to 3 gives
  // a,c,d,b and the index drops to 1.
  Integer listIndex = grid->ListFieldIndex();
  if (listIndex == old) listIndex = Value;
  else if (old < listIndex && Value >= listIndex) --listIndex;
  else if (old > listIndex && Value <= listIndex) ++listIndex;
  moveCells();
  {
    // The flag is set around the base move so reactions it triggers count it as the grid's own
    // change.
    TFlagOn changing(grid->FColumnChanging);
    TColumnX::SetIndex(Value);
  }
  // The names in the new column order become the list field string.
  QStringList names;
  for (Integer i = 0; i < Collection()->Count(); ++i)
    names << static_cast<TColumnX*>(Collection()->Items(i))->FieldName();
  // Set directly rather than through SetListFieldIndex, so the list fields are bound once, by
  // SetListField.
  grid->FListFieldIndex = listIndex;
  grid->SetListField(names.join(u';'));
}

void TDBLookupGridColumnX::SetWidth(Integer Value) {
  auto* grid = dynamic_cast<TDBLookupGridX*>(Grid());
  if (!grid) {
    TColumnX::SetWidth(Value);
    return;
  }
  // A width set on a lookup column runs under FColumnChanging, so the grid sees it as its own
  // change.
  TFlagOn changing(grid->FColumnChanging);
  TColumnX::SetWidth(Value);
}

// ---- data side link

void TLookupGridDataLinkX::ActiveChanged() { FGrid->BindDataFields(); }

// A layout change of the data side rebinds the data fields, as an activation change does.
void TLookupGridDataLinkX::LayoutChanged() { FGrid->BindDataFields(); }

// The grid ignores a change to a field that is not one of its key fields.
void TLookupGridDataLinkX::RecordChanged(TField* Field) { FGrid->DataSideRecordChanged(Field); }

void TLookupGridDataLinkX::FocusControl(TField*& Field) {
  // Only the first data field is handled here; if the grid cannot take focus, Field is left for
  // another control.
  if (!Field || FGrid->FDataFields.empty() || Field != FGrid->FDataFields.front()) return;
  if (FGrid->CanFocus()) {
    FGrid->SetFocus();
    Field = nullptr;
  }
}

// ---- the grid

TDBLookupGridX::TDBLookupGridX(TComponent* AOwner)
    : TCustomDBGridX(AOwner),
      FDataSideLink(std::make_unique<TLookupGridDataLinkX>(this)),
      FInternalListSource(std::make_unique<TDataSource>(nullptr)),
      FSpecRow(std::make_unique<TSpecRowX>(this)) {
  RemakeColumnObjects();
  // Changes of the special row only repaint the grid; the handler is cleared in the destructor.
  FSpecRow->OnChanged = [this](TSpecRowX*) { SpecRowChanged(); };
  SetParentColor(false);
  // Whole-row selection with column lines; only the lookup options below change these later.
  SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
  SetOptionsX(OptionsX() + TDBGridXOptions{dghTraceColSizing});
  SetTabStop(false);
  SetFlat(true);
  SetDrawMemoText(true);
  // The base fitting stays off: FListAutoFit is the grid's own switch, and WithBaseFitting turns
  // the base one on only for a measurement.
  TCustomDBGridX::SetAutoFitColWidths(false);
  SetVTitleMargin(5);
  // The timer belongs to the grid as its owner; it runs only during a drag that leaves the client
  // area.
  FScrollTimer = new TTimer(this);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->OnTimer = [this](TObject*) { AutoScrollTick(); };
}

TDBLookupGridX::~TDBLookupGridX() {
  // The handler and the data side link are released first, as both point back at this grid.
  FSpecRow->OnChanged = nullptr;
  FDataSideLink->SetDataSource(nullptr);
}

std::unique_ptr<TColumnDefValuesX> TDBLookupGridX::CreateColumnDefValues() {
  return std::make_unique<TDBLookupGridColumnDefValuesX>(this);
}

std::unique_ptr<TDBGridColumnsX> TDBLookupGridX::CreateColumns() {
  return std::make_unique<TDBGridColumnsX>(this, ColumnClassOf<TDBLookupGridColumnX>());
}

void TDBLookupGridX::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBGridX::Notification(AComponent, Operation);
  // When the component removed is the data side's source, the grid lets go of it.
  if (Operation == opRemove && FDataSideLink && AComponent == FDataSideLink->DataSource()) SetDataSource(nullptr);
}

// ---- properties

void TDBLookupGridX::SetDataSource(TDataSource* Value) {
  // While loading, a fixed data source is not replaced.
  if (ComponentState().Contains(csLoading) && FDataSideLink->DataSourceFixed()) return;
  FDataSideLink->SetDataSource(Value);
  // The grid hears of the source's removal through Notification.
  if (Value) Value->FreeNotification(this);
}

void TDBLookupGridX::SetDataField(const String& Value) {
  if (Value == FDataField) return;
  FDataField = Value;
  BindDataFields();
}

void TDBLookupGridX::SetListSource(TDataSource* Value) {
  // In lookup mode the list source is the internal one over the lookup field's data set, and it
  // may not be set from outside.
  if (FLookupMode) throw EDatabaseError(QString::fromLatin1(SPropDefByLookup));
  if (FDataSideLink->DataSourceFixed()) throw EDatabaseError(QString::fromLatin1(SDataSourceFixed));
  TCustomDBGridX::SetDataSource(Value);
}

void TDBLookupGridX::SetKeyField(const String& Value) {
  // In lookup mode the key field comes from the lookup field itself.
  if (FLookupMode) throw EDatabaseError(QString::fromLatin1(SPropDefByLookup));
  if (FDataSideLink->DataSourceFixed()) throw EDatabaseError(QString::fromLatin1(SDataSourceFixed));
  if (Value == FKeyField) return;
  FKeyField = Value;
  BindListFields();
  FitToColumns();
}

void TDBLookupGridX::SetListField(const String& Value) {
  if (Value == FListField) return;
  FListField = Value;
  BindListFields();
  FitToColumns();
}

void TDBLookupGridX::SetListFieldIndex(Integer Value) {
  if (Value == FListFieldIndex) return;
  FListFieldIndex = Value;
  BindListFields();
}

void TDBLookupGridX::SetKeyValue(const Variant& Value) {
  // Both tests must pass to skip, so a change between null and a value is always applied.
  if (VariantValuesEqual(Value, FKeyValue) && Value.IsNull() == FKeyValue.IsNull()) return;
  FKeyValue = Value;
  ApplyKeyValue();
}

// Wherever the key was found or chosen the list stands on its record, which shows the text as
// the field formats it.
String TDBLookupGridX::KeyDisplayText() const {
  // A selected special row shows its cell in the list field's column.
  if (FSpecRow->Selected) return FSpecRow->ReadCellText(FListFieldIndex);
  if (!FListFieldObject || !FListActive || FKeyValue.IsNull()) return String();
  const Variant key = CurrentListKey();
  // The text comes from the list field only while the list stands on the key's record; otherwise
  // it is empty.
  if (key.IsNull() || !VariantValuesEqual(key, FKeyValue)) return String();
  return FListFieldObject->DisplayText();
}

TDBLookupGridXOptions TDBLookupGridX::LookupOptions() const {
  TDBLookupGridXOptions result;
  // Each lookup option mirrors one base option: resizing, column lines, row lines, automatic and
  // multiple sort marking.
  if (Options().Contains(dgColumnResize)) result.Include(dlgColumnResizeX);
  if (Options().Contains(dgColLines)) result.Include(dlgColLinesX);
  if (Options().Contains(dgRowLines)) result.Include(dlgRowLinesX);
  if (OptionsX().Contains(dghAutoSortMarking)) result.Include(dlgAutoSortMarkingX);
  if (OptionsX().Contains(dghMultiSortMarking)) result.Include(dlgMultiSortMarkingX);
  return result;
}

void TDBLookupGridX::SetLookupOptions(TDBLookupGridXOptions Value) {
  // The three line and resize options are removed first so the given set replaces them; the other
  // base options stay.
  TDBGridOptions options = Options() - TDBGridOptions{dgColumnResize, dgColLines, dgRowLines};
  if (Value.Contains(dlgColumnResizeX)) options.Include(dgColumnResize);
  if (Value.Contains(dlgColLinesX)) options.Include(dgColLines);
  if (Value.Contains(dlgRowLinesX)) options.Include(dgRowLines);
  SetOptions(options);
  TDBGridXOptions optionsX = OptionsX() - TDBGridXOptions{dghAutoSortMarking, dghMultiSortMarking};
  if (Value.Contains(dlgAutoSortMarkingX)) optionsX.Include(dghAutoSortMarking);
  if (Value.Contains(dlgMultiSortMarkingX)) optionsX.Include(dghMultiSortMarking);
  SetOptionsX(optionsX);
}

// ---- sizes

Integer TDBLookupGridX::FrameSize() { return HandleAllocated() ? Height() - ClientHeight() : 0; }

Integer TDBLookupGridX::ListRowHeight() {
  // Example: a standard row of 18 with row lines one pixel wide gives 19.
  return StdRowHeightOf() + (Options().Contains(dgRowLines) ? GridLineWidth() : 0);
}

Integer TDBLookupGridX::SpecRowHeight() { return ListRowHeight(); }

// A hidden special row takes no height.
Integer TDBLookupGridX::SpecRowShownHeight() { return FSpecRow->Visible() ? SpecRowHeight() : 0; }

Integer TDBLookupGridX::TitleAreaHeight() const { return Options().Contains(dgTitles) ? TitleRowHeight() : 0; }

void TDBLookupGridX::SetRowCount(Integer Value) {
  // Example: 5 rows of 18 with a 1-pixel line, titles 20, frame 4, no special row: 20 + 1 + 90 + 5
  // + 4 = 120.
  const Integer rows = std::clamp<Integer>(Value, 1, MaxRowCount);
  const Integer line = Options().Contains(dgRowLines) ? GridLineWidth() : 0;
  const Integer height = TitleAreaHeight() + line + rows * StdRowHeightOf() + rows * line + FrameSize() +
                         SpecRowShownHeight();
  FRowCount = rows;
  SetBounds(Left(), Top(), Width(), height);
}

void TDBLookupGridX::SetUseMultiTitle(bool Value) {
  TCustomDBGridX::SetUseMultiTitle(Value);
  SetRowCount(FRowCount);
}

void TDBLookupGridX::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Before the special row exists, while the base constructor runs, the bounds are taken as given.
  if (!FSpecRow) {
    TCustomDBGridX::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  const Integer specRowHeight = SpecRowShownHeight();
  const Integer rowHeight = std::max<Integer>(ListRowHeight(), 1);
  // The height is cut down to whole rows of at least one: 130 with titles 20, frame 4 and rows of
  // 19 gives (130 - 24) / 19 = 5 rows.
  const Integer rows = std::max<Integer>(1, (AHeight - FrameSize() - TitleAreaHeight() - specRowHeight) / rowHeight);
  FRowCount = std::min(rows, MaxRowCount);
  // Those 5 rows then give 20 + 4 + 95 + 0 + 1 = 120, the height SetRowCount asks for.
  const Integer height = TitleAreaHeight() + FrameSize() + rowHeight * FRowCount + specRowHeight +
                         (Options().Contains(dgRowLines) ? GridLineWidth() : 0);
  TCustomDBGridX::SetBounds(ALeft, ATop, AWidth, height);
}

// The window's frame counts in the height, and the rows are laid out for the window's size.
void TDBLookupGridX::CreateWnd() {
  TCustomDBGridX::CreateWnd();
  SetRowCount(FRowCount);
  UpdateRowCount();
}

void TDBLookupGridX::SetShowTitles(bool Value) {
  TDBGridOptions options = Options();
  if (Value) options.Include(dgTitles);
  else options.Exclude(dgTitles);
  SetOptions(options);
  // The height asked for here has no extra grid line; SetBounds snaps it to whole rows anyway.
  SetBounds(Left(), Top(), Width(), ListRowHeight() * FRowCount + FrameSize() + TitleAreaHeight() + SpecRowShownHeight());
}

void TDBLookupGridX::SetAutoFitColWidths(bool Value) {
  if (Value == FListAutoFit) return;
  FListAutoFit = Value;
  // A fitting list shows no horizontal scroll bar.
  HorzScrollBar()->SetVisible(!Value);
  SetRowCount(FRowCount);
  UpdateVertScrollBar();
  FitToColumns();
}

void TDBLookupGridX::FitToColumns() {
  // Calls made while WithBaseFitting runs, such as those from the widths it writes back, return at
  // once.
  if (FFitting) return;
  if (FListAutoFit) WithBaseFitting([] {});
  SetRowCount(FRowCount);
}

void TDBLookupGridX::WithBaseFitting(const std::function<void()>& Step) {
  TFlagOn fitting(FFitting);
  // The base fitting is on only while Step runs and the layout is made, so the widths it gives can
  // be read.
  TCustomDBGridX::SetAutoFitColWidths(true);
  Step();
  RequestLayout();
  // The fitted widths are read before the base fitting is switched off.
  std::vector<Integer> fitted;
  for (Integer i = 0; i < Columns()->Count(); ++i) fitted.push_back(Columns()->Items(i)->Width());
  // Switching the base fitting off gives the columns their widths from before it.
  TCustomDBGridX::SetAutoFitColWidths(false);
  // The widths are written back in one collection update, each also kept as the column's fitted
  // width.
  Columns()->BeginUpdate();
  for (Integer i = 0; i < Columns()->Count(); ++i) {
    auto* column = static_cast<TDBLookupGridColumnX*>(Columns()->Items(i));
    column->FFittedWidth = fitted[size_t(i)];
    column->SetWidth(column->FFittedWidth);
  }
  Columns()->EndUpdate();
}

Integer TDBLookupGridX::ColumnsWidth() {
  Integer width = 0;
  // Sums only visible columns, each with its fitted width under auto fit, plus one grid line each
  // when column lines are shown.
  for (Integer i = 0; i < Columns()->Count(); ++i) {
    auto* column = static_cast<TDBLookupGridColumnX*>(Columns()->Items(i));
    if (!column->Visible()) continue;
    width += FListAutoFit ? column->FittedWidth() : column->Width();
    if (Options().Contains(dgColLines)) width += GridLineWidth();
  }
  return width;
}

TRect TDBLookupGridX::DataAreaRect() {
  const Integer top = TitleAreaHeight();
  // The data area starts under the titles and holds the special row and the list rows.
  return TRect(0, top, ClientWidth(), top + SpecRowShownHeight() + FRowCount * ListRowHeight());
}

Integer TDBLookupGridX::UnderTitleRowCount() const {
  // A visible special row is one more header row, so it is always the last header row,
  // HeaderRowCount() - 1.
  return TCustomDBGridX::UnderTitleRowCount() + (FSpecRow && FSpecRow->Visible() ? 1 : 0);
}

// ---- binding

void TDBLookupGridX::BindDataFields() {
  // All three lists are cleared first, so an inactive link or an empty DataField leaves no key
  // fields.
  FKeyDataFields.clear();
  FDataFields.clear();
  FKeyDataFieldNames.clear();
  TDataSet* dataSet = FDataSideLink->DataSet();
  if (FDataSideLink->Active() && !FDataField.isEmpty()) {
    CheckNotCircular();
    ResolveFieldsArray(dataSet, this, FDataField, FDataFields);
    // One lookup field takes its key values from its own key fields; otherwise the named data
    // fields are the key fields themselves.
    if (FDataFields.size() == 1 && FDataFields.front()->Lookup())
      ResolveFieldsArray(dataSet, this, FDataFields.front()->KeyFields(), FKeyDataFields);
    else
      FKeyDataFields = FDataFields;
    FKeyDataFieldNames = JoinFieldNames(FKeyDataFields);
  }
  const bool lookupMode = FDataFields.size() == 1 && FDataFields.front()->Lookup();
  // Lookup mode switches the grid onto the internal source over the lookup data set, and leaving
  // it detaches both.
  if (lookupMode != FLookupMode) {
    FLookupMode = lookupMode;
    if (lookupMode) {
      TField* field = FDataFields.front();
      FInternalListSource->SetDataSet(field->LookupDataSet());
      FKeyField = field->LookupKeyFields();
      TCustomDBGridX::SetDataSource(FInternalListSource.get());
    } else {
      TCustomDBGridX::SetDataSource(nullptr);
      FKeyField.clear();
      FInternalListSource->SetDataSet(nullptr);
    }
  }
  // The key is read again from the data side for the new binding.
  DataSideRecordChanged(nullptr);
}

void TDBLookupGridX::CheckNotCircular() {
  TDataSource* dataSide = FDataSideLink->DataSource();
  // The list data set may not be the data side's own data set.
  if (GridDataLink()->Active() && dataSide && ListDataSet() == dataSide->DataSet())
    DatabaseError(QStringLiteral("Circular datalinks are not allowed"), this);
}

void TDBLookupGridX::DataSideRecordChanged(TField* Field) {
  // A change of a field that is not a key field leaves the key alone; a null Field means a
  // whole-record change.
  if (Field && std::find(FKeyDataFields.begin(), FKeyDataFields.end(), Field) == FKeyDataFields.end()) return;
  // Without key fields or an active data side the key is null.
  if (FKeyDataFields.empty() || !FDataSideLink->Active()) SetKeyValue(Variant::Null());
  else SetKeyValue(FDataSideLink->DataSet()->FieldValues(FKeyDataFieldNames));
}

void TDBLookupGridX::BindListFields() {
  FListActive = false;
  FListFieldObject = nullptr;
  FListFields.clear();
  // The guard runs on every exit, also when resolving throws: an active list applies the key,
  // anything else only refreshes the window.
  TScopeGuard finish([this] {
    if (FListActive) ApplyKeyValue();
    else RefreshListWindow();
  });
  TDataSet* list = ListDataSet();
  const auto resolve = [&] {
    ResolveFieldsArray(list, this, FKeyField, FKeyFields);
    FListFields.clear();
    try {
      list->GetFieldList(FListFields, FListField);
    } catch (const EDatabaseError&) {
      // A list field name the data set cannot resolve is reported with the list field string as
      // given.
      throw EDatabaseError(QString::fromLatin1(SFieldNotFound).arg(FListField));
    }
    if (FLookupMode) {
      // In lookup mode the result field is put first among the list fields when it is not already
      // one of them.
      FListFieldObject = list->FindField(FDataFields.front()->LookupResultField());
      if (FListFieldObject && std::find(FListFields.begin(), FListFields.end(), FListFieldObject) == FListFields.end())
        FListFields.insert(FListFields.begin(), FListFieldObject);
      // The special row's text for the key is read in the result field's column.
      if (FListFieldObject)
        FListFieldIndex = Integer(std::find(FListFields.begin(), FListFields.end(), FListFieldObject) - FListFields.begin());
    } else {
      // With no list fields the key fields are shown instead.
      if (FListFields.empty()) FListFields = FKeyFields;
      const bool inRange = FListFieldIndex >= 0 && FListFieldIndex < Integer(FListFields.size());
      // An index out of range falls back to the first list field.
      FListFieldObject = FListFields.empty() ? nullptr : FListFields[size_t(inRange ? FListFieldIndex : 0)];
    }
  };
  // The list counts as active only when its link is active and a key field is set.
  if (GridDataLink()->Active() && !FKeyField.isEmpty()) {
    CheckNotCircular();
    resolve();
    FListActive = true;
  }
  if (FLookupMode) FKeyField = FDataFields.front()->LookupKeyFields();
  if (GridDataLink()->Active() && !FKeyField.isEmpty()) resolve();
  // The layout is asked to follow the new fields.
  RequestLayout();
}

// ---- keys of the list

Variant TDBLookupGridX::CurrentListKey() const {
  TDataSet* list = ListDataSet();
  // No list data set gives a null key.
  return list ? list->FieldValues(FKeyField) : Variant::Null();
}

bool TDBLookupGridX::LocateKeyRecord() {
  TDataSet* list = ListDataSet();
  if (FKeyValue.IsNull() || !list || !list->Active()) return false;
  // The key is put back after the search, whatever the list's moves did to it meanwhile.
  const Variant saved = FKeyValue;
  bool found = false;
  // A search that throws counts as not found.
  try {
    found = list->Locate(FKeyField, FKeyValue, {});
  } catch (const Exception&) {
    found = false;
  }
  FKeyValue = saved;
  // Among all the records the key's one comes to the middle of the rows in view.
  if (found && ListRowsAreRecords() && HandleAllocated()) ScrollToRow(Row() - (VisibleDataRowCount() - 1) / 2, false);
  return found;
}

void TDBLookupGridX::ApplyKeyValue() {
  if (FSpecRow->Visible()) {
    // The special row is selected when the key equals its value, null-ness included.
    FSpecRow->Selected = VariantValuesEqual(FKeyValue, FSpecRow->Value()) &&
                         FKeyValue.IsNull() == FSpecRow->Value().IsNull();
    // A key missing from the list selects the special row when it is set to show for such keys.
    if (!FChoosing && !FSpecRow->Selected && FSpecRow->ShowIfNotInKeyList()) {
      if (LocateKeyRecord()) RefreshListWindow();
      else FSpecRow->Selected = true;
    }
  } else {
    FSpecRow->Selected = false;
  }
  // While choosing, the list already stands on the chosen record and is not moved.
  if (FListActive && !FChoosing) {
    // A key that is not found and not the special row's puts the list on its first record.
    if (!LocateKeyRecord() && !FSpecRow->Selected) ListDataSet()->First();
    RefreshListWindow();
  }
  FDisplayText = KeyDisplayText();
  Invalidate();
}

void TDBLookupGridX::RefreshListWindow() {
  // RefreshListWindow is kept from running inside itself while one refresh is going on.
  if (FRefreshing) return;
  TFlagOn refreshing(FRefreshing);
  ReadListWindow();
  // The rows follow the window without a layout rebuild: a rebuild at every step of the list
  // would throw away the pixel offset of memory-table rows, and the rebuild's own row count
  // comes back here anyway.
  if (HandleAllocated()) {
    UpdateVertScrollBar();
    FollowActiveRecord();
    Invalidate();
  }
}

void TDBLookupGridX::ReadListWindow() {
  if (!FListActive) {
    // FWinRecIndex is zero-based: RecNo 7 gives 6, and a RecNo of zero or below gives -1.
    FWinRecIndex = FWinRecCount = 0;
  } else if (ListRowsAreRecords()) {
    FWinRecIndex = std::max<Integer>(ListDataSet()->RecNo(), 0) - 1;
    FWinRecCount = ListDataSet()->RecordCount();
  } else {
    // Over buffered records the window is the link's buffer and its active record.
    FWinRecIndex = GridDataLink()->ActiveRecord();
    FWinRecCount = GridDataLink()->RecordCount();
  }
}

// Where every record is a row the list stands on the key's record.
Integer TDBLookupGridX::KeyRecordIndex() {
  if (!FListActive) return -1;
  // Where every record is a row the list stands on the key's record, so its record number is the
  // index.
  if (ListRowsAreRecords()) return std::max<Integer>(ListDataSet()->RecNo(), 0) - 1;
  if (FKeyValue.IsNull()) return -1;
  TGridDataLinkX* link = GridDataLink();
  const Integer saved = link->ActiveRecord();
  Integer found = -1;
  // Otherwise the buffer is scanned for a record with the key; the link's active record is put
  // back afterwards.
  for (Integer row = 0; row < link->RecordCount() && found < 0; ++row) {
    link->SetActiveRecord(row);
    const Variant key = CurrentListKey();
    if (VariantValuesEqual(key, FKeyValue) && !key.IsNull()) found = row;
  }
  link->SetActiveRecord(saved);
  return found;
}

void TDBLookupGridX::FollowActiveRecord() {
  // Incremental search stops and the focus mark goes off unless the key's row is reached below.
  StopIncSearch();
  FFocusShown = false;
  if (!FListActive || !HandleAllocated() || ComponentState().Contains(csLoading)) return;
  const Integer index = KeyRecordIndex();
  if (index < 0) return;
  // The record index is turned into a grid row past the header rows, the special row among them.
  const Integer row = index + HeaderRowCount();
  if (row != Row() && row < TCustomGridX::RowCount()) {
    if (!Options().Contains(dgAlwaysShowEditor)) HideInplaceEditor();
    MoveToCell(std::max(Col(), FixedCols()), row, false, false, false);
    Invalidate();
  }
  FFocusShown = true;
}

bool TDBLookupGridX::CanChangeKey() {
  // A read-only data side or an inactive list blocks the key.
  if (!FListActive || FDataSideLink->ReadOnly()) return false;
  // With no data side the key belongs to the grid alone and can always change.
  if (!FDataSideLink->DataSource()) return true;
  if (FKeyDataFields.empty()) return false;
  // With a data side every key field must be modifiable.
  return std::all_of(FKeyDataFields.begin(), FKeyDataFields.end(), [](TField* field) { return field->CanModify(); });
}

void TDBLookupGridX::ChooseKeyValue(const Variant& Value) {
  // Without key fields the key is set directly; otherwise it goes into the data side's fields once
  // the link is in edit mode.
  if (FKeyDataFields.empty()) {
    SetKeyValue(Value);
  } else if (FDataSideLink->Edit()) {
    // The key reaches FKeyValue from there only when the link reports the record change to
    // DataSideRecordChanged.
    AssignFieldValues(FDataSideLink->DataSet(), FKeyDataFieldNames, Value);
  }
  FollowActiveRecord();
  Repaint();
  // The click event follows each choice, from the keyboard, the mouse or the search.
  if (OnClick) OnClick(this);
}

void TDBLookupGridX::ChooseCurrentRecord() {
  // FChoosing keeps ApplyKeyValue from moving the list off the record being chosen.
  TFlagOn choosing(FChoosing);
  const Variant key = CurrentListKey();
  if (!VariantValuesEqual(key, FKeyValue) || key.IsNull() != FKeyValue.IsNull()) ChooseKeyValue(key);
}

void TDBLookupGridX::ChooseSpecRow() {
  {
    TFlagOn choosing(FChoosing);
    const Variant value = FSpecRow->Value();
    // The special row's value is chosen only when it differs from the key, null-ness included.
    if (!VariantValuesEqual(value, FKeyValue) || value.IsNull() != FKeyValue.IsNull()) ChooseKeyValue(value);
  }
  // The special row is selected even when its value already was the key.
  FSpecRow->Selected = true;
  FDisplayText = KeyDisplayText();
  FFocusShown = false;
  Invalidate();
}

void TDBLookupGridX::ChooseAt(Integer X, Integer Y) {
  const Integer title = TitleAreaHeight();
  const Integer specRowHeight = SpecRowShownHeight();
  // A point in the special row's band, just under the titles, chooses it.
  if (FSpecRow->Visible() && Y > title && Y <= title + specRowHeight) {
    ChooseSpecRow();
    return;
  }
  // Points above the list rows choose nothing, nor does an inactive list.
  if (Y < title + specRowHeight || !FListActive) return;
  // Clamping Y to the last client pixel lets a drag below the grid choose the bottom row.
  Y = std::min(Y, ClientHeight() - 1);
  const TGridCoord cell = CellAtPoint(X, Y);
  if (cell.Y < HeaderRowCount() || cell.Y >= TCustomGridX::RowCount()) return;
  // The list moves by the row's distance from the window's current record: header 2, row 5 and
  // FWinRecIndex 1 move it by 2.
  ListDataSet()->MoveBy(cell.Y - HeaderRowCount() - FWinRecIndex);
  ReadListWindow();
  ChooseCurrentRecord();
}

// Over rows scrolled by pixels a row brought into view at the bottom ends at the edge of the
// data area, and the top row then stands partly or even wholly out of view above it. The
// base grid's count of fully visible rows takes that top row as whole, and leaves out the
// bottom row when only its grid line is cut off; a page counts the cells the user sees whole,
// so that it keeps its size wherever the rows stand.
Integer TDBLookupGridX::WholeRowsInView() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& rows = di.Vert;
  Integer whole = 0;
  // Rows are walked from the first data cell and counting stops at the first that does not end
  // inside the data area.
  for (Integer row = rows.FirstDataCell, top = rows.DataStart; row < rows.DataCount; ++row) {
    const Integer extent = rows.ExtentOf(row);
    if (top + extent > rows.DataLimit) break;
    // A row starting above the end of the fixed rows is partly hidden and does not count.
    if (top >= rows.FixedEnd) ++whole;
    top += extent + rows.LineWidth;
  }
  // At least one row counts, so a page always moves.
  return std::max<Integer>(1, whole);
}

void TDBLookupGridX::KeyDown(Word& Key, TShiftState Shift) {
  if (!CanChangeKey()) {
    // A key that cannot change leaves all keys to the base grid.
    TCustomDBGridX::KeyDown(Key, Shift);
    return;
  }
  const Integer page = WholeRowsInView();
  Integer step = 0;
  bool home = false, end = false;
  switch (Key) {
    case VK_PRIOR: step = -page; break;
    case VK_NEXT: step = page; break;
    case VK_END: end = true; break;
    case VK_HOME: home = true; break;
    // Left and right step like up and down unless a horizontal scroll bar is shown, which they
    // then scroll.
    case VK_LEFT:
    case VK_RIGHT:
      if (HorzScrollBar()->IsBarShown()) {
        TCustomDBGridX::KeyDown(Key, Shift);
        return;
      }
      step = Key == VK_LEFT ? -1 : 1;
      break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    default: TCustomDBGridX::KeyDown(Key, Shift); return;
  }
  // The key is taken here and any search text is forgotten.
  Key = 0;
  FSearchText.clear();
  TDataSet* list = ListDataSet();
  const bool specShown = FSpecRow->Visible();
  // Going up from the first record, or from the special row itself, chooses the special row and
  // puts the list back on its first record.
  if (step < 0 && specShown && (list->Bof() || FSpecRow->Selected)) {
    ChooseSpecRow();
    list->First();
    return;
  }
  // Going down from the special row lands on the first record, as Home does.
  if ((step > 0 && FSpecRow->Selected) || home) {
    list->First();
  } else if (end) {
    list->Last();
  } else {
    // Over a window of buffered records the list may stand elsewhere than on the key's one.
    if (!ListRowsAreRecords()) {
      // A key not found in the buffer is applied again to set the list, and the step is dropped.
      const Integer index = KeyRecordIndex();
      if (index < 0) {
        ApplyKeyValue();
        step = 0;
      } else {
        list->MoveBy(index - GridDataLink()->ActiveRecord());
      }
    }
    const Integer moved = step == 0 ? 0 : list->MoveBy(step);
    // A step up that could not move chooses the special row, when one is shown and not yet
    // selected.
    if (moved == 0 && step < 0 && specShown && !FSpecRow->Selected) {
      ChooseSpecRow();
      return;
    }
  }
  ChooseCurrentRecord();
}

void TDBLookupGridX::KeyPress(QChar& Key) {
  // The search sees the key before the base grid does.
  SearchKeyPressed(Key);
  TCustomDBGridX::KeyPress(Key);
}

void TDBLookupGridX::SearchKeyPressed(QChar Key) {
  // Only a string data or internal-calculated list field is searched.
  TField* field = FListFieldObject;
  if (!field || !(field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) ||
      (field->DataType() != ftString && field->DataType() != ftWideString))
    return;
  // Backspace and Escape empty the search text.
  if (Key == u'\b' || Key.unicode() == 27) {
    FSearchText.clear();
    return;
  }
  if (Key.unicode() < 32 || !CanChangeKey()) return;
  const Cardinal now = GetTickCount();
  // The unsigned tick difference also holds across wrap-around; the pause is measured from the
  // last key typed into any lookup grid.
  if (now - LastSearchTick > SearchRestartInterval) FSearchText.clear();
  LastSearchTick = now;
  // Keys past the search length limit are ignored.
  if (FSearchText.length() >= MaxSearchLength) return;
  const String candidate = FSearchText + Key;
  // A key that matches nothing is dropped, so that the next one goes on from what matched.
  bool found = false;
  try {
    // The text is matched as a case-insensitive prefix of the list field.
    found = ListDataSet()->Locate(field->FieldName(), Variant(candidate), TLocateOptions{loCaseInsensitive, loPartialKey});
    if (found) ChooseKeyValue(CurrentListKey());
  } catch (const Exception&) {
    // A list that cannot search keeps the text typed so far.
    found = true;
  }
  if (found) FSearchText = candidate;
}

// ---- mouse

void TDBLookupGridX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TGridCoord cell = CellAtPoint(X, Y);
  const Integer header = HeaderRowCount();
  // A press in the last header row, below the titles, is on the special row.
  const bool specRowHit = FSpecRow->Visible() && cell.Y == header - 1 && Y > TitleAreaHeight();
  // A tree button opens or closes its node, as the base grid does it; it chooses nothing.
  const bool dataHit = cell.Y >= header && cell.Y < TCustomGridX::RowCount() && cell.X >= 0 &&
                       !HandleTreeButtonClick(X, Y, true);
  if (!dataHit && !specRowHit) {
    TCustomDBGridX::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The mouse-down event is raised here, since the base grid does not see this press.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FSearchText.clear();
  // A press that cannot take the focus to the grid stops here.
  if (CanFocus() && !Focused()) {
    SetFocus();
    if (!Focused()) return;
  }
  if (!CanChangeKey()) return;
  // A double click on the key's row is a double click and chooses nothing.
  if (Shift.Contains(ssDouble) && cell.Y == FWinRecIndex + header) {
    DblClick();
    return;
  }
  // The mouse is captured so the drag keeps choosing rows outside the grid.
  SetMouseCapture(true);
  FTracking = true;
  if (Y > TitleAreaHeight()) ChooseAt(X, Y);
}

// Moves and releases that do not follow a press on the list (title buttons, column sizing)
// are the base grid's.
void TDBLookupGridX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!FTracking) {
    TCustomDBGridX::MouseMove(Shift, X, Y);
    return;
  }
  // During tracking the row under the pointer is chosen, and its position drives the auto-scroll.
  ChooseAt(X, Y);
  FLastTrackY = Y;
  AutoScrollTick();
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridX::StopTracking() {
  // Tracking ends with the timer stopped and the capture released.
  FTracking = false;
  FScrollTimer->SetEnabled(false);
  SetMouseCapture(false);
}

void TDBLookupGridX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!FTracking) {
    TCustomDBGridX::MouseUp(Button, Shift, X, Y);
    return;
  }
  StopTracking();
  // The row under the release is chosen once more.
  if (Y > TitleAreaHeight()) ChooseAt(X, Y);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Zero while no auto-scroll runs.
Cardinal TDBLookupGridX::AutoScrollInterval() const { return FScrollTimer->Enabled() ? FScrollTimer->Interval() : 0; }

void TDBLookupGridX::AutoScrollTick() {
  Integer distance = 0, direction = 0;
  // Distance is measured past the client edge: 5 above the top gives direction -1 and distance 5.
  if (FLastTrackY < 0) {
    direction = -1;
    distance = -FLastTrackY;
  } else if (FLastTrackY >= ClientHeight()) {
    direction = 1;
    distance = FLastTrackY - ClientHeight() + 1;
  }
  // A pointer back inside the client area, or an inactive list, stops the scrolling.
  if (direction == 0 || !FListActive) {
    FScrollTimer->SetEnabled(false);
    return;
  }
  TDataSet* list = ListDataSet();
  // Dragging above the first record chooses the special row; otherwise each tick moves one record
  // and chooses it if the list moved.
  if (FSpecRow->Visible() && direction < 0 && list->Bof()) ChooseSpecRow();
  else if (list->MoveBy(direction) != 0) ChooseCurrentRecord();
  // A far drag scrolls fast, but never in a busy loop.
  FScrollTimer->SetInterval(Cardinal(std::max<Integer>(10, 200 - 15 * distance)));
  FScrollTimer->SetEnabled(true);
}

// The wheel brings the record beyond the window into it and leaves the key alone; rows of
// every record scroll as the base grid scrolls them, unless a shift key is held.
bool TDBLookupGridX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Example: a window of 10 records standing on index 3 moves by 7, one past the window's last
  // record.
  if (ListRowsAreRecords() && (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).IsEmpty())
    TCustomDBGridX::DoMouseWheelDown(Shift, MousePos);
  else if (FListActive)
    ListDataSet()->MoveBy(FWinRecCount - FWinRecIndex);
  return true;
}

bool TDBLookupGridX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (ListRowsAreRecords() && (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).IsEmpty())
    TCustomDBGridX::DoMouseWheelUp(Shift, MousePos);
  else if (FListActive)
    ListDataSet()->MoveBy(-(FWinRecIndex + 1));
  return true;
}

// ---- the vertical scroll bar

void TDBLookupGridX::UpdateVertScrollBar() {
  // Where every record is a row the base scroll bar applies.
  if (ListRowsAreRecords()) return TCustomDBGridX::UpdateVertScrollBar();
  if (!HandleAllocated() || !GridDataLink()) return;
  TScrollInfo info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The defaults, range 0..2 at position 0, stand for an inactive list.
  info.nMax = 2;
  info.nPage = 0;
  info.nPos = 0;
  TDataSet* list = ListDataSet();
  if (GridDataLink()->Active() && list) {
    const Integer dataRows = TCustomGridX::RowCount() - HeaderRowCount();
    if (list->IsSequenced()) {
      // A sequenced list ranges over its records, a page being the data rows, at the record number
      // of the first buffered row less one.
      info.nMax = list->RecordCount() - 1;
      info.nPage = Cardinal(std::max<Integer>(dataRows, 0));
      const TDataSetState state = list->State();
      if (state == dsInactive || state == dsBrowse || state == dsEdit)
        info.nPos = std::max<Integer>(RecNoOfBufferRow(0) - 1, 0);
    } else {
      // Otherwise five places: 0 at the start, 4 at the end, 2 between; a buffer that does not
      // fill the rows has a range of 0.
      info.nMax = GridDataLink()->RecordCount() == dataRows ? 4 : 0;
      info.nPos = list->Bof() ? 0 : list->Eof() ? 4 : 2;
    }
  }
  TDBGridXScrollBar* bar = VertScrollBar();
  const TScrollInfo shown = bar->ReadScrollInfo();
  // The bar is written only when something changed.
  if (shown.nMin != info.nMin || shown.nMax != info.nMax || shown.nPage != info.nPage || shown.nPos != info.nPos)
    bar->WriteScrollInfo(info, true);
  // A bar outside the grid is not shown or hidden here.
  if (!bar->ExtScrollBar()) ShowScrollBar(SB_VERT, bar->VisibleMode() != sbNeverShowX);
}

void TDBLookupGridX::MoveWindowTo(Integer Index) {
  // Example: a window starting at 10 standing on index 3 is at 13; Index 5 moves by -8, and Index
  // 20 with 8 records moves by 14 to 27.
  const Integer first = RecNoOfBufferRow(0) - 1;
  const Integer current = first + FWinRecIndex;
  // Up the record becomes the window's first, down the last of a window starting there.
  if (Index < first) ListDataSet()->MoveBy(Index - current);
  else if (Index > first) ListDataSet()->MoveBy(Index + FWinRecCount - 1 - current);
}

void TDBLookupGridX::WMScroll(TMessage& Message) {
  // Horizontal scrolling and a list with a row for each record are the base grid's.
  if (Message.Msg != WM_VSCROLL || ListRowsAreRecords()) return TCustomDBGridX::WMScroll(Message);
  FSearchText.clear();
  TDataSet* list = ListDataSet();
  if (!GridDataLink()->Active() || !list) return;
  const TWMScroll scroll{Message};
  // Example, window of 10 on index 3: page up moves by -12, 9 above the window's first; page down
  // moves by 15, to 18 past it, so the old last becomes the first.
  const auto pageUp = [&] { list->MoveBy(1 - FWinRecIndex - FWinRecCount); };
  const auto pageDown = [&] { list->MoveBy(2 * FWinRecCount - FWinRecIndex - 2); };
  switch (scroll.ScrollCode()) {
    // A line up goes one before the window's first record, a line down one past its last.
    case SB_LINEUP: list->MoveBy(-FWinRecIndex - 1); break;
    case SB_LINEDOWN: list->MoveBy(FWinRecCount - FWinRecIndex); break;
    case SB_PAGEUP: pageUp(); break;
    case SB_PAGEDOWN: pageDown(); break;
    case SB_THUMBPOSITION:
      // The thumb of a bar of record numbers is dropped where its tracking took the window;
      // one of five places names the first record, a page up, a page down or the last record.
      if (list->IsSequenced()) {
        MoveWindowTo(scroll.Pos());
      } else {
        switch (scroll.Pos()) {
          case 0: list->First(); break;
          case 1: pageUp(); break;
          case 3: pageDown(); break;
          case 4: list->Last(); break;
          default: break;
        }
      }
      break;
    case SB_THUMBTRACK:
      if (list->IsSequenced()) MoveWindowTo(scroll.Pos());
      break;
    case SB_TOP: list->First(); break;
    case SB_BOTTOM: list->Last(); break;
    default: break;
  }
}

// ---- reactions of the grid

void TDBLookupGridX::HandleLinkActiveChange(bool Active) {
  // Nothing is rebound while the grid is being destroyed.
  if (ComponentState().Contains(csDestroying)) return;
  // The list fields are bound before the base grid reacts, so it lays out the new fields.
  BindListFields();
  TCustomDBGridX::HandleLinkActiveChange(Active);
  FitToColumns();
}

void TDBLookupGridX::HandleDataSetChange() {
  TCustomDBGridX::HandleDataSetChange();
  RefreshListWindow();
}

// A refresh of the window that changes the rows asks for no second one.
void TDBLookupGridX::UpdateRowCount() {
  TCustomDBGridX::UpdateRowCount();
  // The window is read again after the base grid has counted its rows.
  RefreshListWindow();
}

void TDBLookupGridX::ScrollByRecords(Integer Distance) {
  // Updates stay locked while the base grid scrolls, and the window is read once afterwards.
  LockUpdates();
  {
    TScopeGuard unlock([this] { UnlockUpdates(); });
    TCustomDBGridX::ScrollByRecords(Distance);
  }
  RefreshListWindow();
}

void TDBLookupGridX::MapDataFields() {
  // Customized columns map their own fields; otherwise exactly the list fields are mapped, in
  // their order.
  if (Columns()->IsCustomized()) {
    TCustomDBGridX::MapDataFields();
    return;
  }
  GridDataLink()->SetSparseMap(false);
  for (TField* field : FListFields) GridDataLink()->AddMapping(field->FieldName());
}

void TDBLookupGridX::CollectShownFields(std::vector<TField*>& List) {
  List.insert(List.end(), FListFields.begin(), FListFields.end());
}

void TDBLookupGridX::SpecRowChanged() {
  // Changes during loading are not drawn.
  if (!ComponentState().Contains(csLoading)) Invalidate();
}

// The key's record shows in the highlight colours, over whatever the cell's handlers chose.
bool TDBLookupGridX::PickDataCellColors(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                        TGridDrawState State) {
  // The key's record is highlighted only while the layout is not locked.
  if (FListActive && !FKeyValue.IsNull() && LayoutLock() == 0) {
    const Variant key = CurrentListKey();
    if (!key.IsNull() && VariantValuesEqual(key, FKeyValue)) {
      Background = clHighlight;
      AFont->SetColor(clHighlightText);
      return true;
    }
  }
  return TCustomDBGridX::PickDataCellColors(DataCol, DataRow, AFont, Background, State);
}

void TDBLookupGridX::PaintUnderTitleCell(Integer ACol, Integer ARow, Integer DataCol, TRect R, TGridDrawState State) {
  // Cells other than a visible special row's cells of real columns are drawn by the base grid.
  if (!FSpecRow->Visible() || ARow != HeaderRowCount() - 1 || DataCol < 0 || DataCol >= Columns()->Count()) {
    TCustomDBGridX::PaintUnderTitleCell(ACol, ARow, DataCol, R, State);
    return;
  }
  auto* column = dynamic_cast<TDBLookupGridColumnX*>(Columns()->Items(DataCol));
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(FSpecRow->Font());
  // A selected special row is drawn in the highlight colours over the column's cell colour.
  TColor background = column ? column->SpecCell()->Color() : FSpecRow->Color();
  if (FSpecRow->Selected) {
    background = clHighlight;
    canvas->Font()->SetColor(clHighlightText);
  }
  canvas->Brush()->SetColor(background);
  canvas->FillRect(R);
  const String text = column ? column->SpecCell()->Text() : FSpecRow->ReadCellText(DataCol);
  // The text writer mirrors the alignment of a right-to-left column, as for the data rows.
  WriteCellText(Columns()->Items(DataCol), R, true, 2, 2, text, Columns()->Items(DataCol)->Alignment(), tlTop, false,
                false);
  // The focus box of a selected special row spans the whole client width.
  if (FSpecRow->Selected) {
    canvas->Font()->SetColor(clWindowText);
    canvas->Brush()->SetColor(clWindow);
    TRect row = R;
    row.Left = 0;
    row.Right = ClientWidth();
    // The box inverts what it covers: each cell draws only its own part of it, so that the
    // parts of a row of several cells join up instead of undoing each other.
    const Integer saved = canvas->SaveState();
    TScopeGuard restore([&] { canvas->RestoreState(saved); });
    canvas->IntersectClipRect(R);
    DrawFocusRect(canvas, row);
  }
}

// ---- the drop-down form

TPopupDataGridX::TPopupDataGridX(TComponent* AOwner) : TDBLookupGridX(AOwner) {
  // The drop-down grid is not shown at design time; it sizes through its grip and shows hints.
  SetControlStyle(ControlStyle() + TControlStyle{csNoDesignVisible});
  FSizeGrip = new TSizeGripX(this);
  FSizeGrip->SetTriangular(true);
  FSizeGrip->SetParent(this);
  SetShowHint(true);
}

void TPopupDataGridX::CreateParams(TCreateParams& Params) {
  TDBLookupGridX::CreateParams(Params);
  // A popup window rather than a child, bordered when it has no 3D look, a topmost tool window
  // that does not take activation.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPSIBLINGS;
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

QWidget* TPopupDataGridX::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  (void)ParentWidget;
  // The widget has no parent and is a frameless, topmost tool window shown without activation and
  // never taking focus.
  QWidget* widget = TDBLookupGridX::CreateWidget(Params, nullptr);
  widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->setFocusPolicy(Qt::NoFocus);
  return widget;
}

void TPopupDataGridX::Resize() {
  TDBLookupGridX::Resize();
  // FSized records that the grid has been sized, and the grip follows the corner.
  FSized = true;
  FSizeGrip->MoveToCorner();
}

void TPopupDataGridX::ApplyKeyValue() {
  TDBLookupGridX::ApplyKeyValue();
  // The owner hears of a key change only during a key or mouse action of the user.
  if (FUserAction && UserKeyChanged) UserKeyChanged(this);
}

void TPopupDataGridX::KeyDown(Word& Key, TShiftState Shift) {
  TFlagOn user(FUserAction);
  TDBLookupGridX::KeyDown(Key, Shift);
}

void TPopupDataGridX::KeyUp(Word& Key, TShiftState Shift) { TDBLookupGridX::KeyUp(Key, Shift); }

void TPopupDataGridX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TFlagOn user(FUserAction);
  // Opening or closing a node of the list's tree is no pick: the release keeps the list open.
  if (Button == mbLeft) FMayClose = !HandleTreeButtonClick(X, Y, true);
  TDBLookupGridX::MouseDown(Button, Shift, X, Y);
  // A press that started sizing or moving (the state it left) is no pick either.
  FStateAtPress = GridState() != msIdle;
}

void TPopupDataGridX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TFlagOn user(FUserAction);
  // Moving with no button held and the grid not read-only chooses the row under the pointer.
  if ((Shift * TShiftState{ssLeft, ssRight, ssMiddle}).IsEmpty() && !ReadOnly()) ChooseAt(X, Y);
  TDBLookupGridX::MouseMove(Shift, X, Y);
}

void TPopupDataGridX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  {
    // The user action ends before the close-up requests below.
    TFlagOn user(FUserAction);
    TDBLookupGridX::MouseUp(Button, Shift, X, Y);
  }
  // Each qualifying release closes at most once: FMayClose is cleared before the request.
  if (FStateAtPress || !FMayClose) return;
  FMayClose = false;
  const TRect client = ClientRect();
  // A release outside the client area asks to close without accepting the choice.
  if (X < 0 || Y < 0 || X >= client.Right || Y >= client.Bottom) {
    if (CloseUpRequest) CloseUpRequest(this, false);
    return;
  }
  const TGridCoord cell = CellAtPoint(X, Y);
  const bool specRow = SpecRow()->Visible() && cell.Y == HeaderRowCount() - 1 && Y > TitleAreaHeight();
  // A release on a list row or on the special row asks to close with the choice accepted.
  if ((cell.Y >= HeaderRowCount() && cell.Y < TCustomGridX::RowCount()) || specRow) {
    if (CloseUpRequest) CloseUpRequest(this, true);
  }
}
