/*
 * Keeps objects ordered by Compare on their KeyOf, with a binary search used for both insertion
 * and lookup. Streaming goes through a registry that maps class names to records. Loading reads
 * the duplicate mode and ownership flag, then for each object creates it from its registered name,
 * fills it with Load and inserts it through Add. Objects that loading makes for a list that does
 * not own its items are recorded in FMadeHere, and Notify deletes them when they are deleted from
 * the list.
 */
#include "zip/SortedObjectList.h"
#include "zip/ZipErrors.h"
#include <QMap>

namespace {

// The stored name length is a single byte, and this bound keeps every registered name below it.
constexpr qsizetype kMaxClassName = 63;

QMap<String, tRegisterRec>& Registry() {
  static QMap<String, tRegisterRec> registry;
  return registry;
}

void WriteByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

uint8_t ReadByte(TStream& Stream) {
  uint8_t value = 0;
  Stream.ReadBuffer(&value, 1);
  return value;
}

}  // namespace

void RegisterObjectClass(const String& ClassName, tRegisterRec Record) {
  if (ClassName.size() > kMaxClassName)
    throw EListError(QStringLiteral("Class name longer than %1 characters: %2").arg(kMaxClassName).arg(ClassName));
  // A name keeps the record it was first registered with, and later registrations of it are
  // ignored.
  if (!Registry().contains(ClassName)) Registry().insert(ClassName, std::move(Record));
}

const tRegisterRec* FindObjectClass(const String& ClassName) {
  const auto it = Registry().constFind(ClassName);
  return it == Registry().constEnd() ? nullptr : &*it;
}

bool TSortedObjectList::Find(TObject* Key, Integer& Index) const {
  Integer low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const Integer mid = (low + high) / 2;
    const Integer c = Compare(Items(mid), Key);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        // Without dupAccept the loop stops at the match it hit. With dupAccept it keeps searching
        // left: for keys [1,2,2,3] and key 2, Index ends at 1, the first equal item.
        if (FDuplicates != dupAccept) low = mid;
      }
    }
  }
  // When nothing is found, low is the position where Key would be inserted.
  Index = low;
  return found;
}

bool TSortedObjectList::Add(TObject* AObject) {
  Integer index;
  // Under dupAccept a found key is inserted before the items equal to it.
  if (Find(KeyOf(AObject), index)) {
    if (FDuplicates == dupIgnore) return false;
    if (FDuplicates == dupError) throw EListError(QStringLiteral("Duplicate Object index"));
  }
  TObjectList::Insert(index, AObject);
  return true;
}

Integer TSortedObjectList::IndexOf(TObject* AObject) const {
  Integer index;
  // The key search can return an item with an equal key that is not AObject itself.
  return Find(KeyOf(AObject), index) ? index : -1;
}

void TSortedObjectList::Put(Integer, TObject*) {
  throw EListError(QStringLiteral("Cannot <Put> an Object in a sorted list!"));
}

TObject* TSortedObjectList::Neighbour(TObject* Object, Integer Direction) const {
  // A null Object starts a walk: Direction 1 gives the first item, any other value the last.
  if (!Object) return Direction == 1 ? First() : Last();
  // The position comes from the base list's IndexOf rather than from the key search.
  const Integer index = TObjectList::IndexOf(Object);
  if (index < 0) {
    const auto* persistent = dynamic_cast<const TPersistent*>(Object);
    throw EListError(QStringLiteral("tObject %1 not in item list")
                         .arg(persistent ? persistent->ClassName() : QStringLiteral("TObject")));
  }
  const Integer next = Direction == 1 ? index + 1 : index - 1;
  return next < 0 || next >= Count() ? nullptr : Items(next);
}

void TSortedObjectList::Notify(void* Ptr, TListNotification Action) {
  auto* object = static_cast<TObject*>(Ptr);
  // An object made here leaves FMadeHere on every action except lnAdded. It is deleted only on
  // lnDeleted from a list that does not own its items.
  const bool madeHere = Action != lnAdded && FMadeHere.remove(object);
  TObjectList::Notify(Ptr, Action);
  if (madeHere && Action == lnDeleted && !OwnsObjects()) delete object;
}

void TSortedObjectList::FreeObject(TObject* Object) {
  if (OwnsObjects()) delete Object;
}

void TSortedObjectList::StoreToStream(TStream& Stream) const {
  WriteByte(Stream, uint8_t(FDuplicates));
  WriteByte(Stream, OwnsObjects() ? 1 : 0);
  // The layout is a duplicate-mode byte, an ownership byte, a little-endian 32-bit count, then for
  // each object a name-length byte, its Latin-1 name and the record's Store output.
  Stream.WriteLittleEndian<int32_t>(Count());
  for (Integer i = 0; i < Count(); ++i) {
    const auto* object = dynamic_cast<const TPersistent*>(Items(i));
    if (!Items(i)) throw EClassNotFound(QStringLiteral("Nil Source Class!"));
    const String name = object ? object->ClassName() : QStringLiteral("TObject");
    const tRegisterRec* record = FindObjectClass(name);
    if (!object || !record) throw EClassNotFound(QStringLiteral("Source Class <%1> not registered").arg(name));
    const QByteArray bytes = name.toLatin1();
    WriteByte(Stream, uint8_t(bytes.size()));
    Stream.WriteBuffer(bytes);
    record->Store(*object, Stream);
  }
}

void TSortedObjectList::LoadFromStream(TStream& Stream) {
  // A mode byte above dupError is clamped to dupError.
  FDuplicates = TDuplicates(std::min<uint8_t>(ReadByte(Stream), dupError));
  SetOwnsObjects(ReadByte(Stream) != 0);
  const auto count = Stream.ReadLittleEndian<int32_t>();
  for (int32_t i = 0; i < count; ++i) {
    // A length byte from 0 to 255 sizes the name buffer, which ReadBuffer then fills.
    QByteArray name(ReadByte(Stream), Qt::Uninitialized);
    Stream.ReadBuffer(name.data(), Integer(name.size()));
    const tRegisterRec* record = FindObjectClass(QString::fromLatin1(name));
    if (!record) throw EClassNotFound(QStringLiteral("Class <%1> not registered").arg(QString::fromLatin1(name)));
    std::unique_ptr<TPersistent> object(record->Create());
    record->Load(*object, Stream);
    // An object that Add refuses under dupIgnore is freed by the unique_ptr at continue. An
    // accepted one is released to the list, or to FMadeHere when the list does not own it.
    if (!Add(object.get())) continue;
    if (!OwnsObjects()) FMadeHere.insert(object.get());
    object.release();
  }
}
