#pragma once
// An object list kept in the order of its Compare, with a policy for equal items, that can
// write its objects to a stream and read them back through the class registry.
#include "platform/rtl/Contnrs.h"
#include <QSet>
#include <functional>

class TStream;

// What the registry knows of a class: how to make an object of it, and how the object reads
// itself from and writes itself to a container's stream.
struct tRegisterRec {
  std::function<TPersistent*()> Create;
  std::function<void(TPersistent& Object, TStream& Stream)> Load;
  std::function<void(const TPersistent& Object, TStream& Stream)> Store;
};

// Registers a class under its ClassName() for container streams; a name registered before
// keeps its first record. Raises EListError for a name longer than 63 characters.
void RegisterObjectClass(const String& ClassName, tRegisterRec Record);
// The record of a registered class, or nullptr.
const tRegisterRec* FindObjectClass(const String& ClassName);

class TSortedObjectList : public TObjectList {
public:
  TSortedObjectList(bool AOwnsObjects, TDuplicates ADuplicates) : TObjectList(AOwnsObjects), FDuplicates(ADuplicates) {}
  // Here, so that the objects the list made go through its own Notify.
  ~TSortedObjectList() override { Clear(); }
  TDuplicates Duplicates() const { return FDuplicates; }

  // Binary search. Found: Index is the equal item (with dupAccept the first
  // of the equal items); else where Key would go.
  bool Find(TObject* Key, Integer& Index) const;
  // Puts AObject in its place. An equal item makes dupIgnore drop it (the
  // caller keeps it), dupError raise EListError "Duplicate Object index",
  // dupAccept insert it before the equal items. Returns whether it went in.
  bool Add(TObject* AObject);
  // Index of an item equal to AObject, or -1.
  Integer IndexOf(TObject* AObject) const;
  // A sorted list decides where its items go: raises EListError.
  [[noreturn]] void Put(Integer Index, TObject* AObject);
  [[noreturn]] void SetItems(Integer Index, TObject* AObject) { Put(Index, AObject); }
  // Direction 1: the item after Object, 0: the one before it; nullptr past either end. A null
  // Object gives the first item (1) or the last (0). Raises EListError for an object not listed.
  TObject* Neighbour(TObject* Object, Integer Direction) const;
  // Frees Object when the list owns its objects.
  virtual void FreeObject(TObject* Object);

  // The container's stream (what its "ObjectContainer" property holds): the duplicates
  // policy and the owns-objects flag (a byte each), the count (4 bytes), then each object as
  // its class name (a length byte and the characters) and what its class's Store writes.
  // Raises EClassNotFound "Source Class <%s> not registered", or "Nil Source Class!" for a
  // null item.
  void StoreToStream(TStream& Stream) const;
  // Reads what StoreToStream wrote and adds the objects, made through the registry. Raises
  // EClassNotFound "Class <%s> not registered" for a class the registry does not know.
  // Objects it made are freed as they leave the list (deleted, or with the list) even when
  // the stream says the list does not own its objects: nobody else knows of them. One
  // taken out by Extract is the caller's.
  void LoadFromStream(TStream& Stream);

protected:
  // The key an item is sorted by: the item itself unless a list says otherwise.
  virtual TObject* KeyOf(TObject* Item) const { return Item; }
  // Negative when Item1 goes before Item2.
  virtual Integer Compare(TObject* Item1, TObject* Item2) const = 0;
  void Notify(void* Ptr, TListNotification Action) override;

private:
  TDuplicates FDuplicates;
  // Objects LoadFromStream made while the list did not own its objects.
  QSet<TObject*> FMadeHere;
};
