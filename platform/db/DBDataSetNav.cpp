// The cursor, the data links' buffer window, bookmarks and searches.
//
// The window is a run of FRecordCount consecutive view positions starting at FFirst;
// the cursor is the window row FActiveRecord. Links keep their own first row inside the
// window; a link moves that row by the Info of scroll events, which counts how far the
// window itself slid (negative when it slid towards the end).
#include "platform/db/DB.h"
#include <algorithm>

void TDataSet::ClearWindow() {
  FFirst = 0;
  FRecordCount = 0;
  FActiveRecord = 0;
  FBof = true;
  FEof = true;
}

// Expects 0 <= Position < view size and FBufferCount >= 1. Rows the window cannot take below the
// cursor are taken from above. For example, with a buffer of 5, 10 rows, Position 8 and RowsAbove
// 1: above = 1, below = 1, then above grows by 2 to 3, giving FFirst 5, FRecordCount 5 and
// FActiveRecord 3.
void TDataSet::FillWindowAround(Integer Position, Integer RowsAbove) {
  const Integer n = Integer(FView.size());
  Integer above = std::clamp(RowsAbove, 0, std::min(Position, FBufferCount - 1));
  const Integer below = std::min(FBufferCount - above - 1, n - Position - 1);
  above += std::min(FBufferCount - above - below - 1, Position - above);
  FFirst = Position - above;
  FRecordCount = above + 1 + below;
  FActiveRecord = above;
}

void TDataSet::Resync(Integer Position, bool Center) {
  if (FView.empty()) {
    ClearWindow();
  } else {
    const Integer p = std::clamp(Position, 0, Integer(FView.size()) - 1);
    // Centring puts the cursor on the middle row: a buffer of 5 leaves 2 rows above it.
    FillWindowAround(p, Center ? (FBufferCount - 1) / 2 : FActiveRecord);
    FBof = false;
    FEof = false;
  }
  DataEvent(deDataSetChange, 0);
}

void TDataSet::RefreshWindow() {
  FCalcCache.clear();
  Resync(CursorPosition(), false);
}

void TDataSet::UpdateBufferCount() {
  Integer wanted = 1;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks) wanted = std::max(wanted, link->FBufferCount);
  SetBufferCount(wanted);
}

void TDataSet::SetBufferCount(Integer Value) {
  if (Value == FBufferCount) return;
  auto adjustLinks = [&](Integer delta) {
    if (delta == 0) return;
    for (TDataSource* source : FDataSources)
      for (TDataLink* link : source->FDataLinks)
        if (link->FActive) link->FFirstRecord = std::max(0, link->FFirstRecord + delta);
  };
  if (!Active()) {
    // While closed, only the number is kept; the next open builds the window.
    FBufferCount = Value;
    return;
  }
  if (Value < FBufferCount && FRecordCount > 0) {
    // Drop rows above the first row any link shows, then rows below, keeping the cursor.
    Integer delta = FActiveRecord;
    for (TDataSource* source : FDataSources)
      for (TDataLink* link : source->FDataLinks)
        if (link->FActive) delta = std::min(delta, link->FFirstRecord);
    delta = std::max(delta, FActiveRecord - Value + 1);
    FFirst += delta;
    FActiveRecord -= delta;
    FRecordCount = std::min(FRecordCount - delta, Value);
    adjustLinks(-delta);
  }
  FBufferCount = Value;
  // Growing first reads rows up to the new window end if they are pending.
  NeedRows(FFirst + FBufferCount);
  const Integer n = Integer(FView.size());
  while (FRecordCount < FBufferCount && FFirst + FRecordCount < n) ++FRecordCount;
  Integer prior = 0;
  while (FRecordCount < FBufferCount && FFirst > 0) {
    --FFirst;
    ++FRecordCount;
    ++FActiveRecord;
    ++prior;
  }
  // Rows fetched above shift the old ones down; each link then takes as much of the
  // window as it can see while keeping the cursor in view.
  adjustLinks(prior);
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks)
      if (link->FActive) link->KeepActiveInWindow(FRecordCount);
}

void TDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  FFirst = 0;
  FActiveRecord = 0;
  // Does not read pending rows; the window is built from the rows read so far.
  FRecordCount = std::min<Integer>(FBufferCount, Integer(FView.size()));
  FBof = true;
  FEof = FView.empty();
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  // The last row is only known once every row is read.
  FetchAll();
  Fire(BeforeScroll);
  const Integer n = Integer(FView.size());
  FFirst = std::max(0, n - FBufferCount);
  FRecordCount = n - FFirst;
  FActiveRecord = std::max(0, FRecordCount - 1);
  FBof = n == 0;
  FEof = true;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

// Returns how many rows the cursor actually moved. For example, with a buffer of 5, FFirst 0, a
// full window, the cursor at row 3 of 10 and Distance 4: one step moves inside the window, nothing
// can grow, and the window slides 3. This gives FFirst 3 and FActiveRecord 4, and the scroll event
// carries Info -3.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  Integer moved = 0;
  Fire(BeforeScroll);
  // Pending rows are read only when the target lies beyond the rows read so far.
  if (Distance > 0 && int64_t(CursorPosition()) + Distance >= int64_t(FView.size())) FetchAll();
  // Moving forward at Eof, or back at Bof, returns 0 without a scroll event.
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    FBof = false;
    FEof = false;
    // Worked out in one go: the cursor first moves inside the window, then the window grows
    // to its buffer size, then it slides.
    Integer slid = 0;
    const Integer n = Integer(FView.size());
    if (Distance > 0) {
      const Integer after = std::max(0, n - 1 - CursorPosition());
      const Integer steps = std::min(Distance, after);
      FEof = Distance > after;
      Integer rest = steps - std::clamp(FRecordCount - 1 - FActiveRecord, 0, steps);
      FActiveRecord += steps - rest;
      if (rest > 0) {
        const Integer grown = std::min({rest, FBufferCount - FRecordCount, n - FFirst - FRecordCount});
        FRecordCount += grown;
        rest -= grown;
        FFirst += rest;
        slid = -rest;
        FActiveRecord = FRecordCount - 1;
      }
      moved = steps;
    } else {
      const Integer before = CursorPosition();
      const Integer steps = std::min(-int64_t(Distance), int64_t(before));
      FBof = -int64_t(Distance) > before;
      const Integer rest = steps - std::min(steps, FActiveRecord);
      FActiveRecord -= steps - rest;
      if (rest > 0) {
        FFirst -= rest;
        // Sliding towards the start can also grow a short window, up to the buffer size.
        FRecordCount = std::min(FBufferCount, FRecordCount + rest);
        slid = rest;
        FActiveRecord = 0;
      }
      moved = -steps;
    }
    DataEvent(deDataSetScroll, slid);
    Fire(AfterScroll);
  }
  return moved;
}

// Looks only at the window, so it never reads pending rows.
bool TDataSet::IsEmpty() const { return FRecordCount == 0; }

Integer TDataSet::RecordCount() const {
  if (!Active()) return 0;
  // Counting needs every row, so pending rows are read first.
  FetchAll();
  return Integer(FView.size());
}

Integer TDataSet::RecNo() const {
  TRowId row = 0;
  if (!Active() || !ReadRow(row)) return -1;
  const Integer p = PositionOf(row);
  // 1-based; -1 when there is no row or the row is not in the view.
  return p < 0 ? -1 : p + 1;
}

void TDataSet::SetRecNo(Integer Value) {
  CheckBrowseMode();
  NeedRows(Value);
  if (FView.empty() || Value == RecNo()) return;
  Fire(BeforeScroll);
  // Clamped, so 0 goes to the first row and values beyond the count go to the last; the target row
  // is centred in the window.
  Resync(std::clamp(Value, 1, Integer(FView.size())) - 1, true);
  Fire(AfterScroll);
}

Integer TDataSet::PositionOf(TRowId Row) const {
  // The map from store slot to view position is rebuilt lazily, in one pass over the view, after
  // any change that moves positions.
  if (!FPositionsValid) {
    FPositionOfRow.assign(FStore.RowSlots(), -1);
    for (size_t i = 0; i < FView.size(); ++i) FPositionOfRow[FView[i]] = int32_t(i);
    FPositionsValid = true;
  }
  // Hidden slots, the snapshot and unknown ids all give -1.
  return Row < FPositionOfRow.size() ? FPositionOfRow[Row] : -1;
}

// A row added or taken at the end moves no other row, so the position map
// stays valid with that one entry changed: appending row after row (an
// import) never rebuilds it. Elsewhere every later position moves and the map
// is rebuilt when next asked.
void TDataSet::RemoveFromView(Integer Position) {
  const TRowId row = FView[size_t(Position)];
  ViewChanging();
  FView.erase(FView.begin() + Position);
  if (FPositionsValid && size_t(Position) == FView.size()) {
    if (row < FPositionOfRow.size()) FPositionOfRow[row] = -1;
  } else {
    FPositionsValid = false;
  }
}

void TDataSet::InsertIntoView(Integer Position, TRowId Row) {
  ViewChanging();
  FView.insert(FView.begin() + Position, Row);
  if (FPositionsValid && size_t(Position) + 1 == FView.size()) {
    if (Row >= FPositionOfRow.size()) FPositionOfRow.resize(size_t(Row) + 1, -1);
    FPositionOfRow[Row] = int32_t(Position);
  } else {
    FPositionsValid = false;
  }
}

// ---------------------------------------------------------------------------------------
// Bookmarks: the open's generation and the row id, as three UTF-16 units.

namespace {
TBookmarkStr EncodeBookmark(Word Generation, TRowId Row) {
  // Unit 0 holds the generation, unit 1 the low 16 bits of the row and unit 2 the next 16. For
  // example, row 0x12345 gives units 0x2345 and 0x0001.
  TBookmarkStr mark(3, QChar());
  mark[0] = QChar(char16_t(Generation));
  mark[1] = QChar(char16_t(Row & 0xFFFF));
  mark[2] = QChar(char16_t(Row >> 16));
  return mark;
}
}  // namespace

TBookmarkStr TDataSet::Bookmark() const {
  TRowId row = 0;
  if (!Active() || !ReadRow(row)) return TBookmarkStr();
  return EncodeBookmark(FGeneration, row);
}

bool TDataSet::DecodeBookmark(const TBookmarkStr& Value, TRowId& Row) const {
  if (Value.size() != 3 || Value[0].unicode() != FGeneration) return false;
  Row = TRowId(Value[1].unicode()) | (TRowId(Value[2].unicode()) << 16);
  // Rejects the wrong length, another open's generation and ids past the store. Whether the row is
  // still in the view is left to callers, through PositionOf.
  return Row < FStore.RowSlots();
}

bool TDataSet::BookmarkValid(const TBookmarkStr& Value) const {
  TRowId row = 0;
  return Active() && DecodeBookmark(Value, row) && PositionOf(row) >= 0;
}

void TDataSet::SetBookmark(const TBookmarkStr& Value) {
  CheckBrowseMode();
  TRowId row = 0;
  if (!DecodeBookmark(Value, row) || PositionOf(row) < 0) Error(QStringLiteral("Record not found"));
  Fire(BeforeScroll);
  Resync(PositionOf(row), true);
  Fire(AfterScroll);
}

Integer TDataSet::CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B) const {
  TRowId a = 0, b = 0;
  const bool validA = DecodeBookmark(A, a), validB = DecodeBookmark(B, b);
  // Invalid bookmarks sort before valid ones, and two invalid ones are equal.
  if (!validA || !validB) return validA == validB ? 0 : (validA ? 1 : -1);
  const Integer pa = PositionOf(a), pb = PositionOf(b);
  if (pa >= 0 && pb >= 0) return pa == pb ? 0 : (pa < pb ? -1 : 1);
  // Rows no longer in the view fall back to comparing row ids.
  return a == b ? 0 : (a < b ? -1 : 1);
}

std::shared_ptr<const TDataSetView> TDataSet::View() const {
  // One handle is shared until the view next changes; it reads FView live through FLive.
  if (!FViewHandle) {
    FViewHandle = std::make_shared<TDataSetView>();
    FViewHandle->FOwner = this;
    FViewHandle->FLive = &FView;
    FViewHandle->FGeneration = FGeneration;
  }
  return FViewHandle;
}

void TDataSet::ViewChanging() {
  if (!FViewHandle) return;
  // A handle still held elsewhere keeps a frozen copy of the rows as they were; the next View call
  // makes a fresh one.
  if (FViewHandle.use_count() > 1) FViewHandle->FFrozen = FView;
  FViewHandle->FLive = nullptr;
  FViewHandle.reset();
}

Integer TDataSet::ViewPosition(const TBookmarkStr& Bookmark) const {
  TRowId row = 0;
  return Active() && DecodeBookmark(Bookmark, row) ? PositionOf(row) : -1;
}

TBookmarkStr TDataSet::BookmarkAt(const TDataSetView& View, Integer Position) const {
  return EncodeBookmark(View.FGeneration, View.Rows().at(size_t(Position)));
}

Integer TDataSet::CurrentPosition(const TDataSetView& View, Integer Position) const {
  // Maps a position in a possibly frozen view to the live view. It gives -1 for another data set's
  // view, an earlier open, a position out of range, or a row no longer shown.
  if (!Active() || View.FOwner != this || View.FGeneration != FGeneration || Position < 0 || Position >= View.Count()) return -1;
  return PositionOf(View.Rows()[size_t(Position)]);
}

// ---------------------------------------------------------------------------------------
// Searches

namespace {

bool KeyMatches(const Variant& Value, const Variant& Key, TLocateOptions Options) {
  // A clear value matches only a clear key.
  if (VarIsClear(Key) || VarIsClear(Value)) return VarIsClear(Key) && VarIsClear(Value);
  if (Value.VarType() == varString || Key.VarType() == varString) {
    const Qt::CaseSensitivity cs = Options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const String text = VarToStr(Value), key = VarToStr(Key);
    // A partial key matches as a text prefix.
    if (Options.Contains(loPartialKey)) return text.startsWith(key, cs);
    if (text.compare(key, cs) == 0) return true;
    // When only one side is a string and the texts differ, the comparison falls through to the
    // value comparison below.
    if (Value.VarType() == varString && Key.VarType() == varString) return false;
  }
  return VarCompareValue(Value, Key) == vrEqual;
}

}  // namespace

std::optional<TRowId> TDataSet::FindRow(const std::vector<TField*>& Keys, const Variant& Values,
                                        TLocateOptions Options) const {
  // Scans the view in order and returns the first match; no key fields give no match.
  if (Keys.empty()) return std::nullopt;
  FetchAll();
  const bool single = Keys.size() == 1;
  if (!single && (!Values.IsArray() || Values.ArrayLength() != int(Keys.size())))
    Error(QStringLiteral("Key values do not match the key fields"));
  for (TRowId row : FView) {
    bool all = true;
    for (size_t i = 0; i < Keys.size() && all; ++i) {
      // A single key accepts either a plain value or a one-element array.
      const Variant& key = single ? (Values.IsArray() && Values.ArrayLength() == 1 ? Values[0] : Values) : Values[int(i)];
      all = KeyMatches(ValueAt(row, Keys[i]), key, Options);
    }
    if (all) return row;
  }
  return std::nullopt;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> keys;
  GetFieldList(keys, KeyFields);
  const std::optional<TRowId> row = FindRow(keys, KeyValues, Options);
  // When nothing matches, the cursor stays put and no scroll events fire.
  if (!row) return false;
  Fire(BeforeScroll);
  Resync(PositionOf(*row), true);
  Fire(AfterScroll);
  return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  CheckActive();
  std::vector<TField*> keys, results;
  GetFieldList(keys, KeyFields);
  GetFieldList(results, ResultFields);
  // Does not move the cursor; it matches exactly and case-sensitively, with default options.
  const std::optional<TRowId> row = FindRow(keys, KeyValues, TLocateOptions());
  if (!row) return Variant::Null();
  if (results.size() == 1) return ValueAt(*row, results[0]);
  std::vector<Variant> values;
  for (TField* f : results) values.push_back(ValueAt(*row, f));
  return Variant::Array(std::move(values));
}
