// Data set life cycle, fields and their values, state and notifications.
#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"
#include "platform/db/StillListed.h"
#include "platform/rtl/WorkerThreads.h"
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

// The store stays empty here; InitStore or AdoptStore gives it its columns and rows once the field
// defs are known.
TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(new TFields(this)), FFieldDefs(new TFieldDefs) {}

TDataSet::~TDataSet() {
  // Marked as going first, so that whoever learns of it below does not call back into the
  // parts of a derived data set already destroyed.
  Destroying();
  // Destroying the context object drops any idle fetch still queued through QTimer::singleShot
  // with it, so that lambda can never run on a data set being torn down.
  FIdleFetchContext.reset();
  // Close quietly: handlers may belong to objects already gone, so no events run here,
  // but the sources and links still learn that the data set is going.
  FState = dsInactive;
  // Iterates over a copy, since a source detaching itself may take itself out of FDataSources
  // while the loop runs.
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) source->SetDataSet(nullptr);
  // Only the default fields are owned here and deleted; the persistent fields left in the list
  // just lose their back pointer, and clearing the list of plain pointers deletes nothing.
  FDefaultFieldsOwned.clear();
  for (TField* field : FFields->FList) field->FDataSet = nullptr;
  FFields->FList.clear();
  // Any view handle still held elsewhere gets its frozen copy of the rows now, before FView itself
  // is destroyed.
  ViewChanging();
}

void TDataSet::CheckActive() const {
  if (!Active()) Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) Error(QStringLiteral("Cannot modify a read-only dataset"));
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool Value) {
  // Setting the current state again does nothing, so no open or close events fire twice.
  if (Value == Active()) return;
  if (Value) DoOpen();
  else DoClose();
}

// Maps each field type to one of three store column kinds. Integers and booleans share the integer
// kind, and date and time types are kept as doubles beside floats and currency. Everything else
// falls to bytes: for example ftDate gives Float, and a string type reaches the default and gives
// Bytes.
TStoreKind TDataSet::StoreKindOf(TFieldType Type) {
  switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean: return TStoreKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TStoreKind::Float;
    default: return TStoreKind::Bytes;
  }
}

// Builds one store column per field def, in def order, so column i matches FieldDefs item i. This
// is the same index BindFields gives each field as its FStoreColumn.
void TDataSet::InitStore() {
  std::vector<TStoreKind> kinds;
  for (Integer i = 0; i < FFieldDefs->Count(); ++i) kinds.push_back(StoreKindOf(FFieldDefs->Items(i)->DataType()));
  FStore.Reset(kinds);
  FHidden.clear();
}

namespace {
// The rows a data set showed before, when many, go on a thread of their own: giving their
// memory back (the heap trimmed, its pages unmapped) takes long enough to be felt where a
// data set opens on other rows, as the list does on another month.
void ReleaseStore(RecordStore&& Store) {
  // A store under 1 MiB (1 << 20 bytes) is freed here on the calling thread, when the temporary
  // bound to Store ends.
  constexpr size_t ManyBytes = size_t(1) << 20;
  if (Store.MemoryUsage() < ManyBytes) return;
  // One worker thread is shared by every data set and created on the first large release, so large
  // releases run one after another.
  static TWorkerPool releaser(1);
  // The store is moved into the task, and resetting it inside the task does the release on the
  // worker thread.
  releaser.Start([rows = std::make_shared<RecordStore>(std::move(Store))]() mutable { rows.reset(); });
}
}  // namespace

// The old store goes through ReleaseStore, and every slot of the new one starts visible: FHidden
// gets one false per slot.
void TDataSet::AdoptStore(RecordStore&& Rows) {
  ReleaseStore(std::exchange(FStore, std::move(Rows)));
  FHidden.assign(FStore.RowSlots(), false);
}

// Keeps FHidden at exactly one entry per store slot; every row added through here starts visible.
TRowId TDataSet::AddStoreRow() {
  const TRowId row = FStore.AddRow();
  FHidden.push_back(false);
  return row;
}

// InternalOpen fills the field defs and the store, and may leave FRowsPending set when rows remain
// unread. BindFields then ties fields to store columns, and the sort keys and filter are prepared
// before BuildView orders the rows.
void TDataSet::DoOpen() {
  Fire(BeforeOpen);
  FFieldDefs->Clear();
  try {
    InternalOpen();
    BindFields();
    // An empty sort text gives no keys, so the view keeps store order.
    FSortKeys = FSort.isEmpty() ? std::vector<std::pair<int, bool>>() : ParseSortText(FSort);
    if (FFiltered) PrepareFilter();
    else FFilterExpr.reset();
    // Computed before the fetch decision below, which compares the rows read so far with
    // FBufferCount.
    UpdateBufferCount();
    // Sorted or filtered rows show in an order only all of them give, and the first rows
    // read must fill the links' windows.
    if (FRowsPending && (!FSortKeys.empty() || FFiltered || Integer(FStore.RowSlots()) < FBufferCount)) {
      FRowsPending = false;
      // For example, with a buffer count of 20 and only 12 rows read, everything is read here,
      // since the first window could not be filled.
      InternalFetchAll();
      // Keeps FHidden one entry per slot after the rows just read; they start visible.
      FHidden.resize(FStore.RowSlots(), false);
    }
    BuildView();
  } catch (...) {
    // A failed open leaves the data set closed, as it was, whatever step failed.
    FRowsPending = false;
    InternalClose();
    DestroyDefaultFields();
    FFieldDefs->Clear();
    FStore.Reset({});
    FHidden.clear();
    ViewChanging();
    FView.clear();
    FPositionsValid = false;
    throw;
  }
  // Bumped only after a successful open. Bookmarks carry the generation in their first unit, so
  // bookmarks from an earlier open stop decoding, and idle fetches queued by an earlier open do
  // nothing.
  ++FGeneration;
  // The snapshot and edit rows were slots of the previous store.
  FSnapshot.reset();
  FEditRow.reset();
  FModified = false;
  UpdateBufferCount();
  // Rows still unread after the open are read once the event loop is next idle.
  if (FRowsPending) ScheduleIdleFetch();
  FFirst = 0;
  FActiveRecord = 0;
  // The window starts at the first row with as many rows as the buffer allows: for example, a
  // buffer of 20 over 5 rows gives FRecordCount 5.
  FRecordCount = std::min<Integer>(FBufferCount, Integer(FView.size()));
  FBof = true;
  FEof = FView.empty();
  SetState(dsBrowse);
  Fire(AfterOpen);
  // AfterScroll fires only when there is a current record.
  if (!IsEmpty()) Fire(AfterScroll);
}

void TDataSet::DoClose() {
  Fire(BeforeClose);
  // Links learn of the state change while the rows are still there; the data is dropped only
  // afterwards.
  SetState(dsInactive);
  // Clearing FRowsPending makes any queued idle fetch return without reading.
  FRowsPending = false;
  // A failure kept from this open must not block reading on the next one.
  FFetchError.reset();
  InternalClose();
  FEditRow.reset();
  FSnapshot.reset();
  FReadAtRows.clear();
  ViewChanging();
  FView.clear();
  FPositionsValid = false;
  FCalcCache.clear();
  FStore.Reset({});
  FHidden.clear();
  FFilterExpr.reset();
  ClearWindow();
  DestroyDefaultFields();
  FFieldDefs->Clear();
  Fire(AfterClose);
}

// ---------------------------------------------------------------------------------------
// Rows read in parts

void TDataSet::ScheduleIdleFetch() {
  // Made once and reused by later opens; the destructor resets it.
  if (!FIdleFetchContext) FIdleFetchContext = std::make_unique<QObject>();
  // A call left from an earlier open finds another generation and does nothing.
  QTimer::singleShot(0, FIdleFetchContext.get(), [this, generation = FGeneration] {
    // Also stops after a recorded failure, since FetchAll would only raise the kept error again.
    if (generation != FGeneration || !FRowsPending || FFetchError) return;
    try {
      FetchAll();
    } catch (const Exception&) {
      // Nobody waits here to be told: the failure is kept, and whatever needs the rows
      // raises it.
    }
  });
}

void TDataSet::FetchAll() const {
  // The const_cast lets const readers such as RecordCount and FindRow pull in the remaining rows.
  if (FRowsPending) const_cast<TDataSet*>(this)->ReadPendingRows();
}

void TDataSet::NeedRows(Integer Count) const {
  // Reads all pending rows, not just Count of them, when the view is shorter than Count. For
  // example, a Count of 30 with 20 rows in view reads the rest. With nothing pending, it does
  // nothing even if the view is short.
  if (FRowsPending && Integer(FView.size()) < Count) FetchAll();
}

void TDataSet::ReadPendingRows() {
  // A failure already recorded is raised again without a new attempt.
  if (FFetchError) Error(*FFetchError);
  // This is the first slot the fetch adds; rows below it are already in the view.
  const TRowId first = TRowId(FStore.RowSlots());
  try {
    InternalFetchAll();
  } catch (const Exception& E) {
    // Rows read before the failure stay out of sight: the records are incomplete either way.
    FHidden.resize(FStore.RowSlots(), true);
    FFetchError = QStringLiteral("The rest of the records could not be read: ") + E.Message();
    Error(*FFetchError);
  }
  // Cleared only on success, so after a failure the kept error answers every later request.
  FRowsPending = false;
  FHidden.resize(FStore.RowSlots(), false);
  // Appended at the end, where no row read earlier moves: neither the cursor nor a
  // bookmark changes its row.
  ViewChanging();
  // Each new slot goes into the view in store order.
  for (TRowId row = first; row < FStore.RowSlots(); ++row) FView.push_back(row);
  FPositionsValid = false;
  FCalcCache.clear();
  // The window is refilled around the cursor, keeping its window row, so links can show rows that
  // are now available below it.
  FillWindowAround(CursorPosition(), FActiveRecord);
  DataEvent(deDataSetChange, 0);
  Fire(AfterFetchAll);
}

// ---------------------------------------------------------------------------------------
// Fields

void TDataSet::AddField(TField* Field) {
  // The field is not tied to a store column until the next BindFields.
  FFields->FList.push_back(Field);
  Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field) {
  auto& list = FFields->FList;
  // Erase-remove drops every occurrence of the field, not only the first.
  list.erase(std::remove(list.begin(), list.end(), Field), list.end());
  Field->FDataSet = nullptr;
}

bool TDataSet::DefaultFields() const {
  // Also true when there are no fields at all, since all_of holds on an empty range.
  return std::all_of(FFields->FList.begin(), FFields->FList.end(), [](const TField* f) { return f->FDefault; });
}

// Orders the fields as the defs are ordered. Persistent data fields are matched to defs by name,
// ignoring case, and a default field is created for each def left unmatched. The remaining
// non-data fields follow with calculated indices. For example, defs ID and NAME with persistent
// fields "name" (data) and "Total" (calculated) give ID (column 0), name (column 1), then Total
// (column -1, calc index 0).
void TDataSet::BindFields() {
  std::vector<TField*> ordered;
  // A working copy: matched fields are removed from it, so what remains afterwards are the fields
  // no def claimed.
  std::vector<TField*> persistent = FFields->FList;
  for (Integer i = 0; i < FFieldDefs->Count(); ++i) {
    const TFieldDef* def = FFieldDefs->Items(i);
    auto it = std::find_if(persistent.begin(), persistent.end(), [&](const TField* f) {
      return f->FFieldKind == fkData && f->FFieldName.compare(def->Name(), Qt::CaseInsensitive) == 0;
    });
    TField* field = nullptr;
    if (it != persistent.end()) {
      field = *it;
      persistent.erase(it);
    } else {
      // Created with no owner; the data set owns it through FDefaultFieldsOwned.
      std::unique_ptr<TField> made = CreateFieldOfType(def->DataType(), nullptr);
      made->FFieldName = def->Name();
      made->FDataType = def->DataType();
      if (def->Size() > 0) made->FSize = def->Size();
      made->FRequired = def->Required();
      made->FDefault = true;
      made->FDataSet = this;
      field = made.get();
      FDefaultFieldsOwned.push_back(std::move(made));
    }
    field->FStoreColumn = i;
    field->FFieldNo = i + 1;
    ordered.push_back(field);
  }
  FCalcCount = 0;
  for (TField* field : persistent) {
    if (field->FFieldKind == fkData) {
      // A persistent data field with no matching def fails the open, and the default fields made
      // so far are destroyed before the error is raised.
      DestroyDefaultFields();
      Error(QStringLiteral("Field '%1' not found").arg(field->FFieldName));
    }
    field->FStoreColumn = -1;
    field->FFieldNo = 0;
    field->FCalcIndex = FCalcCount++;
    ordered.push_back(field);
  }
  // The new order puts the def columns first, then the calculated fields in their earlier relative
  // order.
  FFields->FList = ordered;
}

void TDataSet::DestroyDefaultFields() {
  // Deleting a field removes it from the list and tells whoever asked to be notified.
  FDefaultFieldsOwned.clear();
  // Persistent fields keep their place in the list but lose their store column, so their reads
  // give Null.
  for (TField* field : FFields->FList) field->FStoreColumn = -1;
  FCalcCount = 0;
}

void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const {
  // ExtractFieldName advances pos (1-based) past each name. Empty names are skipped, and the
  // results are appended to List without clearing it.
  Integer pos = 1;
  while (pos <= FieldNames.size()) {
    const String name = ExtractFieldName(FieldNames, pos);
    if (!name.isEmpty()) List.push_back(FieldByName(name));
  }
}

Variant TDataSet::FieldValues(const String& FieldNames) const {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  // One name gives the plain value; several give an array in name order, and no names give an
  // empty array.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->Value());
  return Variant::Array(std::move(values));
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value) {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.size() == 1) {
    fields[0]->SetValue(Value);
    return;
  }
  // A Value for which VarIsClear holds goes to every field; otherwise element i goes to field i.
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i]->SetValue(VarIsClear(Value) ? Value : Value[int(i)]);
}

// ---------------------------------------------------------------------------------------
// Values

bool TDataSet::ReadRow(TRowId& Row) const {
  // A field read during OnCalcFields refers to the row being calculated.
  if (FState == dsCalcFields && FCalcRow) {
    Row = *FCalcRow;
    return true;
  }
  if (!FReadAtRows.empty()) {
    // Next, the innermost BeginReadAt row is used, and only after that the cursor row.
    Row = FReadAtRows.back();
    return true;
  }
  // With an empty window, or the cursor outside it, there is no row to read.
  if (FActiveRecord < 0 || FActiveRecord >= FRecordCount) return false;
  Row = FView[size_t(FFirst + FActiveRecord)];
  return true;
}

// BeginReadAt and EndReadAt nest like a stack; each Begin must be paired with an End.
void TDataSet::BeginReadAt(Integer Position) {
  if (Position < 0 || Position >= Integer(FView.size()))
    Error(QStringLiteral("Record index out of range: %1").arg(Position));
  FReadAtRows.push_back(FView[size_t(Position)]);
}

void TDataSet::EndReadAt() {
  if (!FReadAtRows.empty()) FReadAtRows.pop_back();
}

Variant TDataSet::StoreValue(TRowId Row, const TField* Field) const {
  const int col = Field->FStoreColumn;
  // A negative column marks a calculated or lookup field, which has no stored value.
  if (col < 0 || FStore.IsNull(Row, col)) return Variant::Null();
  switch (FStore.Kind(col)) {
    case TStoreKind::Integer: {
      const Int64 v = FStore.GetInt(Row, col);
      switch (Field->DataType()) {
        // Any nonzero integer reads back as true.
        case ftBoolean: return Variant(v != 0);
        case ftLargeint: return Variant(v);
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
          // SQLite keeps 64-bit integers in any integer column: a value beyond 32 bits stays whole.
          return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? Variant(int(v))
                                                                                             : Variant(v);
        default: return Variant(v);
      }
    }
    case TStoreKind::Float: {
      const double v = FStore.GetFloat(Row, col);
      // Currency types are stored as doubles and converted back to Currency on read.
      if (IsCurrencyType(Field->DataType())) return Variant::FromCurrency(Currency::FromDouble(v));
      switch (Field->DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: return Variant::FromDate(v);
        default: return Variant(v);
      }
    }
    case TStoreKind::Bytes: {
      const std::string_view bytes = FStore.GetBytes(Row, col);
      // Bytes are decoded as UTF-8, matching how WriteStore encodes text.
      return Variant(String::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    }
  }
  return Variant::Null();
}

bool TDataSet::ReadStoredRow(TStoredRow& Row) const {
  if (!Active() || !ReadRow(Row.Row)) return false;
  Row.Store = &FStore;
  return true;
}

bool TDataSet::ReadStoredView(TStoredView& View) const {
  if (!Active()) return false;
  // Reads all pending rows first, so the copied row list is complete.
  FetchAll();
  View.Store = &FStore;
  View.Rows = FView;
  return true;
}

// The base data set reports that it cannot read columns apart.
bool TDataSet::ReadColumnsApart(const std::vector<int>&, const TStoredBlockVisitor&) const { return false; }

QByteArray TDataSet::GetFieldBytes(const TField* Field) const {
  TRowId row = 0;
  if (!Active() || !ReadRow(row)) return QByteArray();
  const int col = Field->FStoreColumn;
  // Fields that are not byte columns give the UTF-8 text of their value; byte columns give their
  // raw bytes without a round trip through text.
  if (col < 0 || FStore.Kind(col) != TStoreKind::Bytes) return VarToStr(ValueAt(row, Field)).toUtf8();
  // A null byte column gives an empty array, the same as having no row.
  if (FStore.IsNull(row, col)) return QByteArray();
  const std::string_view bytes = FStore.GetBytes(row, col);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void TDataSet::WriteStore(TRowId Row, const TField* Field, const Variant& Value) {
  // The column must be 0 or more; callers only call this for stored fields.
  const int col = Field->FStoreColumn;
  if (VarIsClear(Value)) {
    FStore.SetNull(Row, col);
    return;
  }
  switch (FStore.Kind(col)) {
    case TStoreKind::Integer:
      // Booleans are stored as 1 or 0; any other value is stored as a 64-bit integer.
      FStore.SetInt(Row, col, Value.VarType() == varBoolean ? (Value.AsBoolean() ? 1 : 0) : Value.AsInt64());
      break;
    case TStoreKind::Float:
      // A date value is stored as its date-time double.
      FStore.SetFloat(Row, col, Value.VarType() == varDate ? Value.AsDateTime() : Value.AsDouble());
      break;
    case TStoreKind::Bytes: {
      // Everything that reaches a byte column is stored as the UTF-8 of its string form.
      const QByteArray utf8 = Value.AsString().toUtf8();
      FStore.SetBytes(Row, col, std::string_view(utf8.constData(), size_t(utf8.size())));
      break;
    }
  }
}

Variant TDataSet::ValueAt(TRowId Row, const TField* Field) const {
  if (Field->FStoreColumn >= 0) return StoreValue(Row, Field);
  if (Field->FCalcIndex < 0) return Variant::Null();
  // While this row is being calculated, reads come from the vector being filled, so OnCalcFields
  // sees the values it set earlier in the same pass.
  if (FState == dsCalcFields && FCalcRow == Row && FCalcTarget) return (*FCalcTarget)[size_t(Field->FCalcIndex)];
  return CalcValues(Row)[size_t(Field->FCalcIndex)];
}

Variant TDataSet::GetFieldValue(const TField* Field) const {
  TRowId row = 0;
  if (!Active() || !ReadRow(row)) return Variant::Null();
  return ValueAt(row, Field);
}

// Results are kept per row id and reused until FCalcCache is cleared or the row's entry is erased,
// as post, cancel, refresh and stored field changes do.
const std::vector<Variant>& TDataSet::CalcValues(TRowId Row) const {
  auto it = FCalcCache.find(Row);
  if (it != FCalcCache.end()) return it->second;
  std::vector<Variant> values(size_t(FCalcCount), Variant::Null());
  CalculateRow(Row, values);
  return FCalcCache.emplace(Row, std::move(values)).first->second;
}

void TDataSet::CalculateRow(TRowId Row, std::vector<Variant>& Values) const {
  auto* self = const_cast<TDataSet*>(this);
  // The previous calculation context is saved and restored by the guard even when a handler
  // throws, so a calculation started inside another one leaves the outer one intact.
  const TDataSetState savedState = FState;
  const std::optional<TRowId> savedRow = FCalcRow;
  std::vector<Variant>* savedTarget = FCalcTarget;
  TScopeGuard restore([&] {
    self->FState = savedState;
    FCalcRow = savedRow;
    self->FCalcTarget = savedTarget;
  });
  // In dsCalcFields, ReadRow answers with this row and SetFieldValue writes into Values.
  self->FState = dsCalcFields;
  FCalcRow = Row;
  self->FCalcTarget = &Values;
  for (TField* field : FFields->FList) {
    // Lookup fields are filled before OnCalcFields runs, so the handler can read them; lookups
    // that are skipped stay Null.
    if (field->FFieldKind != fkLookup || !field->FLookupDataSet || !field->FLookupDataSet->Active()) continue;
    const Variant keys = FieldValues(field->FKeyFields);
    Values[size_t(field->FCalcIndex)] =
        field->FLookupDataSet->Lookup(field->FLookupKeyFields, keys, field->FLookupResultField);
  }
  if (OnCalcFields) self->OnCalcFields(self);
}

void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
  // During calculation, only calculated or lookup fields accept writes, and they go into the row's
  // value vector.
  if (FState == dsCalcFields) {
    if (Field->FCalcIndex < 0 || !FCalcTarget)
      Error(QStringLiteral("Field '%1' cannot be modified").arg(Field->DisplayName()));
    (*FCalcTarget)[size_t(Field->FCalcIndex)] = Value;
    return;
  }
  if (!InEditModes(FState)) Error(QStringLiteral("Dataset not in edit or insert mode"));
  if (Field->ReadOnly() || (Field->FStoreColumn < 0 && Field->FCalcIndex < 0))
    Error(QStringLiteral("Field '%1' cannot be modified").arg(Field->DisplayName()));
  // FEditRow is set whenever the state is an edit mode, by Edit and InsertRow.
  const TRowId row = *FEditRow;
  if (Field->FStoreColumn < 0) {
    // A calculated or lookup value written while editing (a grid showing the text it
    // chose) stands until the row is calculated again.
    const_cast<std::vector<Variant>&>(CalcValues(row))[size_t(Field->FCalcIndex)] = Value;
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
    if (Field->OnChange) Field->OnChange(Field);
    return;
  }
  // The old value is captured so a value rejected by OnValidate can be put back.
  const Variant old = StoreValue(row, Field);
  ChangeStoredField(
      Field, [&](TRowId Row) { WriteStore(Row, Field, Value); }, [&](TRowId Row) { WriteStore(Row, Field, old); });
}

// Writes the value, then validates it, and undoes the write if validation throws. The cached
// calculated values are dropped only on success so they are recomputed. The deFieldChange event on
// a data field sets FModified in DataEvent.
void TDataSet::ChangeStoredField(TField* Field, const std::function<void(TRowId)>& Write,
                                 const std::function<void(TRowId)>& Undo) {
  const TRowId row = *FEditRow;
  Write(row);
  if (Field->OnValidate) {
    try {
      Field->OnValidate(Field);
    } catch (...) {
      // A rejected value does not stay in the record.
      Undo(row);
      throw;
    }
  }
  FCalcCache.erase(row);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
  if (Field->OnChange) Field->OnChange(Field);
}

void TDataSet::SetFieldBytes(TField* Field, const QByteArray& Bytes) {
  const int col = Field->FStoreColumn;
  // During calculation, for calculated fields, and for columns that are not bytes, the bytes go
  // through SetFieldValue as UTF-8 text.
  if (FState == dsCalcFields || col < 0 || FStore.Kind(col) != TStoreKind::Bytes)
    return SetFieldValue(Field, Variant(String::fromUtf8(Bytes)));
  if (!InEditModes(FState)) Error(QStringLiteral("Dataset not in edit or insert mode"));
  if (Field->ReadOnly()) Error(QStringLiteral("Field '%1' cannot be modified").arg(Field->DisplayName()));
  const bool wasNull = FStore.IsNull(*FEditRow, col);
  const std::string_view stored = FStore.GetBytes(*FEditRow, col);
  // Copied, since a string_view does not own its bytes and the write below may change them.
  const std::string old(stored.data(), stored.size());
  ChangeStoredField(
      Field, [&](TRowId Row) { FStore.SetBytes(Row, col, std::string_view(Bytes.constData(), size_t(Bytes.size()))); },
      [&](TRowId Row) {
        // Null is tracked apart from the bytes, so an undo restores null rather than empty bytes.
        if (wasNull)
          FStore.SetNull(Row, col);
        else
          FStore.SetBytes(Row, col, old);
      });
}

// ---------------------------------------------------------------------------------------
// State and notifications

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  // Reopening while controls are disabled may bring other fields: links rebuild then.
  if (ControlsDisabled() && FState == dsInactive) FEnableEvent = deLayoutChange;
  FState = Value;
  // Every state change resets FModified.
  FModified = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  // Disabled controls and block reads silence links; the modified flag below is still kept up to
  // date.
  bool notify = !ControlsDisabled() && FState != dsBlockRead;
  switch (Event) {
    case deFieldChange:
      if (reinterpret_cast<TField*>(Info)->FFieldKind == fkData) FModified = true;
      break;
    case deUpdateState:
      if (ControlsDisabled()) {
        // While controls are disabled, a state change is still sent, as deDisabledStateChange with
        // Info 1 when active and 0 when inactive.
        Event = deDisabledStateChange;
        Info = FState != dsInactive ? 1 : 0;
        notify = true;
      }
      break;
    default:
      break;
  }
  if (!notify) return;
  // A handler may free data sources of this data set.
  ForEachStillListed(FDataSources, [&](TDataSource* Source) { Source->DataEvent(Event, Info); });
}

// Calls nest through a counter; the state and the event to send later are recorded only at the
// outermost call.
void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // Extra calls are ignored. The last call reports a changed state, then sends the pending event
  // (deDataSetChange, or deLayoutChange after a reopen while disabled) if the data set was active
  // both before and now.
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

void TDataSet::UpdateRecord() {
  if (!InEditModes(FState)) Error(QStringLiteral("Dataset not in edit or insert mode"));
  // deUpdateRecord lets links write their pending edits into the fields before a post.
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  // Unsaved edits are posted when something changed and cancelled otherwise; other states are left
  // as they are.
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  }
}

void TDataSet::AddDataSource(TDataSource* Source) {
  FDataSources.push_back(Source);
  Source->FDataSet = this;
  // A new source's links may need a larger window.
  UpdateBufferCount();
  Source->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  // The source is detached before UpdateState, so it sees itself without a data set.
  Source->FDataSet = nullptr;
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
  Source->UpdateState();
  UpdateBufferCount();
}
