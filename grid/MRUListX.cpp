/*
 * Keeps the recently used values of an edit or grid column in a string list, oldest first and
 * newest last. AddRecent moves a known value to the end or appends a new one, and trims the oldest
 * beyond Limit. CollectMatches fills a drop-down list with the entries that begin with typed text,
 * through Accepts and the optional filter hook. The remaining hooks report activation, drop-down
 * and close-up to the owning control.
 */
#include "grid/MRUListX.h"
#include "grid/PlatformShimsX.h"
#include "platform/ui/PendingMessages.h"
#include "platform/rtl/ScopeGuards.h"

TMRUListX::TMRUListX(TPersistent* AOwner) : FItems(std::make_unique<TStringList>()), FOwner(AOwner) {}

TMRUListX::~TMRUListX() = default;

void TMRUListX::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TMRUListX*>(Source);
  // A source of any other type goes to the base class.
  if (!Other) return TPersistent::Assign(Source);
  // Activity goes through its setter, so the hook fires when it changes; the limit is set after
  // the items, so it can trim them.
  SetActive(Other->FActive);
  SetItems(Other->FItems.get());
  SetLimit(Other->FLimit);
  FRows = Other->FRows;
  FCaseSensitive = Other->FCaseSensitive;
}

void TMRUListX::SetActive(bool Value) {
  // The hook fires only on a real change.
  if (Value == FActive) return;
  FActive = Value;
  if (OnActiveChangedHook) OnActiveChangedHook(this);
}

void TMRUListX::SetLimit(Integer Value) {
  if (Value == FLimit) return;
  // Lowering the limit trims at once.
  FLimit = Value;
  TrimToLimit();
}

void TMRUListX::AddRecent(const String& Value) {
  if (Value.trimmed().isEmpty()) return;
  for (Integer I = 0; I < FItems->Count(); ++I) {
    const String Entry = FItems->Strings(I);
    // Case-sensitive lists compare exactly; otherwise the platform's case-insensitive comparison
    // decides.
    if (FCaseSensitive ? Entry == Value : PlatformCompareText(Entry, Value) == 0) {
      FItems->Move(I, FItems->Count() - 1);
      return;
    }
  }
  FItems->Add(Value);
  TrimToLimit();
}

// Removes from the front, the oldest entries; a limit of 0 or less empties the list.
void TMRUListX::TrimToLimit() {
  while (FItems->Count() > FLimit) FItems->Delete(0);
}

bool TMRUListX::CollectMatches(TStrings* Target, const String& Text) {
  TUpdateLock lock(Target);
  Target->Clear();
  for (Integer I = 0; I < FItems->Count(); ++I) {
    const String Entry = FItems->Strings(I);
    if (Accepts(Entry, Text, this)) Target->Add(Entry);
    // The check also runs at the first entry. On false, Target keeps the matches found so far.
    if (I % 100 == 0 && KeyDownPending()) return false;
  }
  return true;
}

bool TMRUListX::Accepts(const String& Entry, const String& Text, TObject* Sender) {
  // The entry is cut to the text's length. For example, "abc" against "ab" compares "ab"; an entry
  // shorter than the text cannot match.
  const String Head = Entry.left(Text.size());
  bool Accept = FCaseSensitive ? PlatformCompareStr(Head, Text) == 0 : PlatformCompareText(Head, Text) == 0;
  if (OnFilterHook) OnFilterHook(Sender, Entry, Accept);
  return Accept;
}

void TMRUListX::FireCloseUp(bool Accept) {
  if (OnCloseUpHook) OnCloseUpHook(this, Accept);
}

void TMRUListX::FireDropDown() {
  if (OnDropDownHook) OnDropDownHook(this);
}
