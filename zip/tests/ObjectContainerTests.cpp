// The library's sorted object containers: order and duplicates, neighbours, refusals, and
// their objects written to a stream and read back through the class registry.
#include "zip/SortedObjectList.h"
#include "zip/ZipErrors.h"
#include <QList>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Alive counts constructed minus destroyed instances, so the tests can see which objects a list
// frees.
class TPayItem : public TPersistent {
public:
  explicit TPayItem(int32_t Code = 0, QByteArray Name = {}) : Code(Code), Name(std::move(Name)) { ++Alive; }
  ~TPayItem() override { --Alive; }
  String ClassName() const override { return QStringLiteral("TPayItem"); }
  static inline int Alive = 0;
  int32_t Code;
  QByteArray Name;
};

// This class is never registered, so storing it must fail with EClassNotFound.
class TUnregistered : public TPersistent {
public:
  String ClassName() const override { return QStringLiteral("TUnregistered"); }
};

class TPayItems : public TSortedObjectList {
public:
  explicit TPayItems(TDuplicates Duplicates = dupError) : TSortedObjectList(true, Duplicates) {}
  // The cast holds only while every item is a TPayItem; the mixed list in the refusal test is
  // never read through it.
  TPayItem* Item(Integer Index) const { return static_cast<TPayItem*>(Items(Index)); }

protected:
  // Orders items by Code alone: comparing 3 with 1 gives 2, which is positive, so 3 sorts after 1.
  // Equal codes count as duplicates under the list's duplicate rule.
  Integer Compare(TObject* Item1, TObject* Item2) const override {
    return static_cast<TPayItem*>(Item1)->Code - static_cast<TPayItem*>(Item2)->Code;
  }
};

// Registers a factory, a reader and a writer under the class name. The reader must take fields in
// the writer's order: Code, then the name's byte length, then its bytes. Both integers are
// little-endian int32.
void RegisterPayItem() {
  RegisterObjectClass(QStringLiteral("TPayItem"), {[] { return new TPayItem; },
                                                   [](TPersistent& Object, TStream& Stream) {
                                                     auto& item = static_cast<TPayItem&>(Object);
                                                     item.Code = Stream.ReadLittleEndian<int32_t>();
                                                     // The name is sized from the stored length before
                                                     // its bytes are read into it.
                                                     item.Name.resize(Stream.ReadLittleEndian<int32_t>());
                                                     Stream.ReadBuffer(item.Name.data(), Integer(item.Name.size()));
                                                   },
                                                   [](const TPersistent& Object, TStream& Stream) {
                                                     const auto& item = static_cast<const TPayItem&>(Object);
                                                     Stream.WriteLittleEndian<int32_t>(item.Code);
                                                     Stream.WriteLittleEndian<int32_t>(int32_t(item.Name.size()));
                                                     Stream.WriteBuffer(item.Name);
                                                   }});
}

QList<int> Codes(const TPayItems& Items) {
  QList<int> codes;
  for (Integer i = 0; i < Items.Count(); ++i) codes << Items.Item(i)->Code;
  return codes;
}

}  // namespace

TEST(ObjectContainers, WriteTheirObjectsAndReadThemBackByClassName) {
  RegisterPayItem();
  TPayItems items(dupAccept);
  // Items are added out of order (3, 1, 2) with non-ASCII names, to check the sorting and that
  // multi-byte names survive the stream.
  for (const auto& [code, name] : std::initializer_list<std::pair<int, const char*>>{{3, "岗位工资"}, {1, "基本工资"}, {2, "绩效"}})
    items.Add(new TPayItem(code, QByteArray(name)));
  TMemoryStream stream;
  items.StoreToStream(stream);

  stream.Seek(0, soBeginning);
  // This list is built with dupError, yet after loading it reports dupAccept. The stream therefore
  // carries the duplicate rule, and loading replaces the constructor's rule.
  TPayItems back(dupError);
  back.LoadFromStream(stream);
  EXPECT_EQ(Codes(back), QList<int>({1, 2, 3}));
  // Index 2 holds code 3, the first item added.
  EXPECT_EQ(back.Item(2)->Name, QByteArray("岗位工资"));
  EXPECT_EQ(back.Duplicates(), dupAccept);
  EXPECT_TRUE(back.OwnsObjects());
}

TEST(ObjectContainers, RefuseWhatTheyCannotKeepOrName) {
  RegisterPayItem();
  TPayItems items(dupError);
  items.Add(new TPayItem(1));
  items.Add(new TPayItem(2));
  TPayItem twin(2);
  // Code 2 is already present, so dupError refuses the twin and the count stays at 2; the twin is
  // never owned by the list.
  EXPECT_THROW(items.Add(&twin), EListError);
  EXPECT_EQ(items.Count(), 2);
  TPayItem refused(9);
  try {
    items.Put(0, &refused);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot <Put> an Object in a sorted list!"));
  }

  // Neighbours: the next and the previous item, the ends from nothing, nothing past them.
  EXPECT_EQ(items.Neighbour(items.Item(0), 1), items.Item(1));
  EXPECT_EQ(items.Neighbour(items.Item(1), 1), nullptr);
  EXPECT_EQ(items.Neighbour(items.Item(0), 0), nullptr);
  EXPECT_EQ(items.Neighbour(nullptr, 1), items.Item(0));
  EXPECT_EQ(items.Neighbour(nullptr, 0), items.Item(1));
  try {
    // The twin has the same Code as the second item but is a different object, and it is still
    // refused. An equal key therefore does not count as membership.
    items.Neighbour(&twin, 1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("tObject TPayItem not in item list"));
  }

  // Only registered classes travel, in either direction.
  TPayItems mixed(dupAccept);
  mixed.Add(new TPayItem(1));
  auto* stranger = new TUnregistered;
  // Calling the base class Add bypasses the sorted Add, putting an unregistered object into the
  // list.
  mixed.TObjectList::Add(stranger);
  TMemoryStream stream;
  try {
    mixed.StoreToStream(stream);
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Source Class <TUnregistered> not registered"));
  }
  TMemoryStream foreign;
  // A hand-made stream whose class name matches no registration. The length 15 is passed
  // explicitly so the embedded zero bytes stay in the QByteArray instead of ending it.
  foreign.WriteBuffer(QByteArray("\x01\x01\x01\x00\x00\x00\x08TMissing", 15));
  foreign.Seek(0, soBeginning);
  TPayItems back(dupError);
  try {
    back.LoadFromStream(foreign);
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class <TMissing> not registered"));
  }
}

// A stream that says the list does not own its objects still leaves no object without an
// owner: those the list made go as they leave it, or with it; one extracted is the caller's.
TEST(ObjectContainers, ObjectsMadeFromAStreamOfANonOwningListAreFreedWithTheList) {
  RegisterPayItem();
  TMemoryStream stream;
  {
    TPayItems items(dupError);
    // Because the list does not own its objects, it must leave the stack objects alone when it
    // goes out of scope.
    items.SetOwnsObjects(false);
    TPayItem first(1), second(2), third(3);
    for (TPayItem* item : {&first, &second, &third}) items.Add(item);
    items.StoreToStream(stream);
  }
  // Takes a snapshot after the stack objects are gone, so later counts show only what loading
  // created.
  const int before = TPayItem::Alive;
  std::unique_ptr<TObject> extracted;
  {
    stream.Seek(0, soBeginning);
    TPayItems back(dupError);
    back.LoadFromStream(stream);
    EXPECT_FALSE(back.OwnsObjects());
    EXPECT_EQ(Codes(back), QList<int>({1, 2, 3}));
    // Loading created three new objects, even though the stream records a non-owning list.
    EXPECT_EQ(TPayItem::Alive, before + 3);
    // Delete frees the removed object even though OwnsObjects is false.
    back.Delete(0);
    EXPECT_EQ(TPayItem::Alive, before + 2);
    // Items(0) is now code 2. Extract takes it out without freeing it and the unique_ptr becomes
    // its owner. Leaving the scope therefore frees only code 3, and one instance remains.
    extracted.reset(back.Extract(back.Items(0)));
  }
  EXPECT_EQ(TPayItem::Alive, before + 1);
  EXPECT_EQ(static_cast<TPayItem*>(extracted.get())->Code, 2);
}
