// Column footers: settings that fall back to the grid, and the sum-list item behind each
// sum, average and count footer.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"

namespace {
// Copies Fallback into Own with Own's change handler detached, so the copy neither marks the font
// as assigned nor calls Changed. With no fallback, or an equal font, Own is left as it is.
void CopyFontQuietly(TFont* Own, TFont* Fallback) {
  if (!Fallback || *Own == *Fallback) return;
  TNotifyEvent handler = std::move(Own->OnChange);
  Own->OnChange = nullptr;
  Own->Assign(Fallback);
  Own->OnChange = std::move(handler);
}
}  // namespace

// The column is taken from the owning TColumnFootersX. The grid's footer is repainted for the new
// item.
TColumnFooterX::TColumnFooterX(TCollection* Collection) : TCollectionItem(Collection) {
  if (auto* footers = dynamic_cast<TColumnFootersX*>(Collection)) FColumn = footers->Column();
  Init();
  InvalidateGridFooter();
}

// A footer outside any collection, bound straight to its column, with no footer repaint.
TColumnFooterX::TColumnFooterX(TColumnX* Column) : TCollectionItem(nullptr), FColumn(Column) { Init(); }

// The font starts as a copy of the default. The handler is attached after the copy, so the first
// copy does not count as a user setting.
void TColumnFooterX::Init() {
  FFont = std::make_unique<TFont>();
  CopyFontQuietly(FFont.get(), DefaultFont());
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// Repaints the footer and deletes this footer's sum-list item, if one is found.
TColumnFooterX::~TColumnFooterX() {
  InvalidateGridFooter();
  delete SumItem();
}

// An FSumItemID of -1 means no item. The item is looked up by ID in the grid's sum collection on
// every call, so the result is null when the grid or the item is gone.
TDBSum* TColumnFooterX::SumItem() const {
  TDBSumListProducer* sumList = FSumItemID >= 0 ? SumList() : nullptr;
  return sumList ? static_cast<TDBSum*>(sumList->SumCollection()->FindItemID(FSumItemID)) : nullptr;
}

void TColumnFooterX::InvalidateGridFooter() const {
  TCustomDBGridX* grid = FColumn ? FColumn->Grid() : nullptr;
  if (grid) grid->InvalidateFooter();
}

// Without a column nothing is reported. The collection is notified only when the item belongs to
// one.
void TColumnFooterX::Changed(bool AllItems) {
  if (!FColumn) return;
  if (Collection()) TCollectionItem::Changed(AllItems);
  FColumn->ColumnChanged(AllItems);
}

void TColumnFooterX::SetFont(TFont* Value) {
  FFont->Assign(Value);
  FAssigned.Include(faFont);
}

// Any change to FFont, the Assign in SetFont included, marks the font as assigned and reports a
// change to all items.
void TColumnFooterX::FontChanged() {
  FAssigned.Include(faFont);
  Changed(true);
}

TAlignment TColumnFooterX::DefaultAlignment() const {
  TField* field = FColumn ? FColumn->Field() : nullptr;
  return field ? field->Alignment() : taLeftJustify;
}
// An unassigned setting follows its default. Here that is the field's alignment, or left without a
// field.
TAlignment TColumnFooterX::Alignment() const { return IsAssigned(faAlignment) ? FAlignment : DefaultAlignment(); }
void TColumnFooterX::SetAlignment(TAlignment Value) {
  // Setting the same value again is a no-op only once the setting is assigned. Setting a value
  // equal to the default still marks it assigned, so it stops following the default.
  if (IsAssigned(faAlignment) && Value == FAlignment) return;
  FAlignment = Value;
  FAssigned.Include(faAlignment);
  Changed(false);
}

TColor TColumnFooterX::DefaultColor() const {
  TCustomDBGridX* grid = FColumn ? FColumn->Grid() : nullptr;
  return grid ? grid->FooterColor() : clWindow;
}
TColor TColumnFooterX::Color() const { return IsAssigned(faColor) ? FColor : DefaultColor(); }
void TColumnFooterX::SetColor(TColor Value) {
  if (IsAssigned(faColor) && Value == FColor) return;
  FColor = Value;
  FAssigned.Include(faColor);
  Changed(false);
}

// The default font is the grid's footer font, or the column's font when there is no grid. It is
// null without a column.
TFont* TColumnFooterX::DefaultFont() const {
  if (!FColumn) return nullptr;
  TCustomDBGridX* grid = FColumn->Grid();
  return grid ? grid->FooterFont() : FColumn->Font();
}
TFont* TColumnFooterX::Font() const {
  // An unassigned font is copied from the default on every read, so it follows later changes to
  // the default. The quiet copy keeps this from marking it assigned.
  if (!IsAssigned(faFont)) CopyFontQuietly(FFont.get(), DefaultFont());
  return FFont.get();
}

bool TColumnFooterX::ToolTips() const {
  if (IsAssigned(faToolTips)) return FToolTips;
  TCustomDBGridX* grid = FColumn ? FColumn->Grid() : nullptr;
  return grid && grid->ColumnDefValues()->Footer()->ToolTips();
}
void TColumnFooterX::SetToolTips(bool Value) {
  // Unlike the other setters, this one always marks the setting assigned and reports no change.
  FToolTips = Value;
  FAssigned.Include(faToolTips);
}

void TColumnFooterX::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  Changed(false);
}

void TColumnFooterX::SetEndEllipsis(bool Value) {
  FEndEllipsis = Value;
  Changed(false);
}

void TColumnFooterX::SetValue(const String& Value) {
  FValue = Value;
  Changed(false);
}

void TColumnFooterX::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Changed(false);
}

void TColumnFooterX::SetFieldName(const String& Value) {
  FFieldName = Value;
  SyncSumItem();
  Changed(false);
}

void TColumnFooterX::SetValueType(TFooterValueType Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  SyncSumItem();
  Changed(false);
}

TDBSumListProducer* TColumnFooterX::SumList() const {
  TCustomDBGridX* grid = FColumn ? FColumn->Grid() : nullptr;
  return grid ? grid->SumList() : nullptr;
}

// Keeps one sum-list item for each sum, average or count footer. For other value types it deletes
// the item, and otherwise it updates the existing item or adds one and stores its ID. With no grid
// sum list, nothing happens.
void TColumnFooterX::SyncSumItem() {
  TDBSumListProducer* sumList = SumList();
  if (!sumList) return;
  TDBSum* item = SumItem();
  if (FValueType != fvtSum && FValueType != fvtAvg && FValueType != fvtCount) {
    delete item;
    FSumItemID = -1;
    return;
  }
  const auto setUp = [this](TDBSum* Sum) {
    if (FValueType == fvtCount) {
      Sum->SetGroupOperation(goCount);
      Sum->SetFieldName(String());
      return;
    }
    // The footer's own field name wins; when it is empty, the column's field is used.
    const String fieldName = FFieldName.isEmpty() ? FColumn->FieldName() : FFieldName;
    // The sum list reads its fields by name and fails a recalculation over a name the data
    // set lacks, also the one run as the data set opens, which may come before the grid binds
    // the new fields: the item names its field only while the open data set has it, and
    // sums to 0 until then.
    TDataSet* dataSet = FColumn->Grid()->DataSet();
    const bool fieldShown = dataSet && dataSet->Active() && dataSet->FindField(fieldName);
    Sum->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
    Sum->SetFieldName(fieldShown ? fieldName : String());
  };
  if (item) {
    setUp(item);
    return;
  }
  TDBSumCollection* sums = sumList->SumCollection();
  // The collection stays in update mode only for the Add, until the lock leaves scope.
  TUpdateLock<TDBSumCollection> update(sums);
  item = sums->Add();
  FSumItemID = item->ID();
  setUp(item);
}

// Null when there is no item. Otherwise the scaled sum becomes a Currency variant.
Variant TColumnFooterX::SumValue() const {
  TDBSum* item = SumItem();
  if (!item) return Variant::Null();
  return Variant::FromCurrency(Currency::FromScaled(item->SumValue()));
}

// Alignment, colour and font are copied through their setters, and only where the source assigned
// them, so the rest keep following this footer's defaults. The remaining fields are copied
// directly, followed by one SyncSumItem and one Changed.
void TColumnFooterX::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TColumnFooterX*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (source->IsAssigned(faAlignment)) SetAlignment(source->Alignment());
  if (source->IsAssigned(faColor)) SetColor(source->Color());
  if (source->IsAssigned(faFont)) SetFont(source->Font());
  FEndEllipsis = source->FEndEllipsis;
  FValueType = source->FValueType;
  FFieldName = source->FFieldName;
  FValue = source->FValue;
  FWordWrap = source->FWordWrap;
  FDisplayFormat = source->FDisplayFormat;
  SetToolTips(source->ToolTips());
  SyncSumItem();
  Changed(false);
}

// Clearing every flag makes all settings follow their defaults again. The font is copied back, and
// a change goes to all items only if the font had been assigned.
void TColumnFooterX::RestoreDefaults() {
  const bool hadFont = IsAssigned(faFont);
  FAssigned = {};
  CopyFontQuietly(FFont.get(), DefaultFont());
  Changed(hadFont);
}

TColumnFootersX::TColumnFootersX(TColumnX* Column)
    : TCollection(ItemClassOf<TColumnFooterX>()), FColumn(Column) {}

// The column is the collection's owner.
TPersistent* TColumnFootersX::GetOwner() const { return FColumn; }
