/*
 * Turns a tree of menu items into Qt menus and routes choices back to the items. Each item takes a
 * unique command id from a process-wide pool when it is built and returns it when it is destroyed.
 * Items keep their sub-items in a vector and reach their TMenu only through the root's FMenu.
 * Changes to the caption, state, bi-di mode or tree are reported to the owning form as
 * CM_MENUCHANGED. BuildMenu reads the tree each time a menu is shown, and TrackPopup then maps the
 * chosen QAction back to its item through the action's data.
 */
#include "platform/ui/Menus.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/MenuStyle.h"
#include <QAction>
#include <QMenu>
#include <QSet>

// ---- shortcuts

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Only keys in the low byte can be combined with the modifier bits; any higher key gives scNone.
  if (Key & 0xFF00) return scNone;
  // Ctrl+S, for example, is 0x53 | scCtrl = 0x4053.
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  // Bits between the key byte and the modifier bits are dropped.
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

namespace {

String KeyName(Word Key) {
  // Digits and capital letters name themselves; other printable keys fall through to the switch.
  if ((Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z')) return QString(QChar(char16_t(Key)));
  // F1 gives "F1" and F24 gives "F24".
  if (Key >= VK_F1 && Key <= VK_F24) return QStringLiteral("F%1").arg(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) return QStringLiteral("Num %1").arg(Key - VK_NUMPAD0);
  switch (Key) {
    case VK_BACK: return QStringLiteral("BkSp");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("PgUp");
    case VK_NEXT: return QStringLiteral("PgDn");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_DELETE: return QStringLiteral("Del");
    case VK_ADD: return QStringLiteral("Num +");
    case VK_SUBTRACT: return QStringLiteral("Num -");
    case VK_MULTIPLY: return QStringLiteral("Num *");
    case VK_DIVIDE: return QStringLiteral("Num /");
    default: return {};
  }
}

}  // namespace

String ShortCutToText(TShortCut ShortCut) {
  // A shortcut whose key has no name gives no text at all, even with modifiers set; 0x4053 gives
  // "Ctrl+S".
  const String key = KeyName(ShortCut & 0xFF);
  if (key.isEmpty()) return {};
  String text;
  // Modifiers are always written in the order Shift, Ctrl, Alt.
  if (ShortCut & scShift) text += QStringLiteral("Shift+");
  if (ShortCut & scCtrl) text += QStringLiteral("Ctrl+");
  if (ShortCut & scAlt) text += QStringLiteral("Alt+");
  return text + key;
}

// ---- TMenuItem

namespace {

// Command ids in use; they stay below the window commands (0xF000 and up), so that a menu
// command is never taken for one of them.
constexpr Word LastCommand = 0xEFFF;

struct TCommandPool {
  // Sized one past LastCommand so that LastCommand itself can be indexed; index 0 is never handed
  // out because Next starts at 1 and wraps back to 1.
  std::vector<bool> Used = std::vector<bool>(LastCommand + 1);
  Word Next = 1;
};

// Never freed: items held by other statics may go after it at the end of the program.
TCommandPool& Commands() {
  static auto* pool = new TCommandPool;
  return *pool;
}

Word TakeCommand() {
  TCommandPool& pool = Commands();
  // Ids are taken round-robin from Next, so a freed id is not reused until the pool wraps. When
  // Next is 0xEFFF, that id is tried and Next becomes 1. After LastCommand tries with no free id,
  // the pool is full.
  for (Integer tried = 0; tried < LastCommand; ++tried) {
    const Word command = pool.Next;
    pool.Next = command == LastCommand ? 1 : command + 1;
    if (!pool.Used[command]) {
      pool.Used[command] = true;
      return command;
    }
  }
  throw EMenuError(QStringLiteral("菜单项太多"));
}

}  // namespace

// The command is taken in the initializer, so a full pool throws before the item exists.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(TakeCommand()) {}

TMenuItem::~TMenuItem() {
  // The id is returned first, so it is free again even while the rest of the teardown runs.
  Commands().Used[FCommand] = false;
  Destroying();
  // These two calls drop this item from the action's client list and from the image list's free
  // notifications.
  SetAction(nullptr);
  SetSubMenuImages(nullptr);
  // Detaching tells the parent's menu about the change, through Remove.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();
}

// Throws for any index outside 0..Count()-1 instead of returning nullptr.
TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("菜单项索引越界 (%1)").arg(Index));
  return FItems[size_t(Index)];
}

namespace {
// The control owning the menu Item belongs to (its form) hears of the change, so that a menu
// bar already built shows it.
void MenuChanged(TMenu* Menu) {
  // Only a menu whose owner is a windowed control is told of changes; a detached tree, whose
  // GetParentMenu is nullptr, tells no one.
  auto* owner = Menu ? dynamic_cast<TWinControl*>(Menu->Owner()) : nullptr;
  // No message is sent while the menu or its owner is being destroyed.
  if (!owner || Menu->ComponentState().Contains(csDestroying) || owner->ComponentState().Contains(csDestroying)) return;
  owner->Perform(CM_MENUCHANGED, 0, LPARAM(Menu));
}

void MenuChanged(const TMenuItem* Item) { MenuChanged(Item->GetParentMenu()); }
}  // namespace

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// A null Item is ignored.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  // Walking up from this, with this included, refuses to insert an item into itself or any of its
  // own descendants.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(QStringLiteral("菜单项不能加入它自己的子菜单"));
  // Removing from the old parent first matters when the item moves within this same parent: the
  // clamp then uses the count without it.
  if (Item->FParent) Item->FParent->Remove(Item);
  // An out-of-range Index is not an error: -1 inserts first and a large value appends.
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(this);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  MenuChanged(this);
}

// Delete frees the item, and the item's destructor removes it from this list.
void TMenuItem::Delete(Integer Index) { delete Items(Index); }

// Each child's destructor calls Remove on this item, so back() changes on every pass and the loop
// ends.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

// The first match wins; "&Open" and "OPEN" find the same item.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String wanted = StripHotkey(ACaption);
  for (TMenuItem* item : FItems)
    if (StripHotkey(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

// The item is removed before it is inserted, so Value counts positions without it. Moving the
// first of three items to 2 places it last.
void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  parent->Remove(this);
  parent->Insert(Value, this);
}

// Only the root item has FMenu set, so the walk must reach the top.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged(this);
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged(this);
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged(this);
}

void TMenuItem::SetChecked(bool Value) {
  if (ApplyChecked(Value)) MenuChanged(this);
}

bool TMenuItem::ApplyChecked(bool Value) {
  // std::exchange returns the old value, so changed is true only when Checked actually flips.
  bool changed = std::exchange(FChecked, Value) != Value;
  // Only checking clears the group, and only among radio items under the same parent with the same
  // GroupIndex.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
        changed |= std::exchange(sibling->FChecked, false);
  return changed;
}

void TMenuItem::SetAction(TAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->RemoveClient(this);
  FAction = Value;
  if (!Value) return;
  Value->AddClient(this);
  ActionChanged();
}

void TMenuItem::ActionChanged() {
  if (!FAction) return;
  // The change is computed before the fields are overwritten. Hint, image and shortcut are copied
  // but do not count as a change.
  bool changed = FCaption != FAction->Caption() || FEnabled != FAction->Enabled() || FVisible != FAction->Visible();
  FCaption = FAction->Caption();
  FEnabled = FAction->Enabled();
  FVisible = FAction->Visible();
  FHint = FAction->Hint();
  FImageIndex = FAction->ImageIndex();
  FShortCut = FAction->ShortCut();
  changed |= ApplyChecked(FAction->Checked());
  // Only a real change tells the form as a direct one does: a menu updates its items' actions
  // each time it opens, and an update that changes nothing must not fill it again.
  if (changed) MenuChanged(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  // Without a handler, Width and Height stay as the menu measured them.
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State) {
  // OnAdvancedDrawItem wins when both are set; OnDrawItem only learns whether the item is
  // selected.
  if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
  else if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
}

TBitmap* TMenuItem::Bitmap() const {
  // Created lazily through the mutable member, so a const getter can hand out a bitmap that can be
  // changed.
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }

// Unlike Bitmap, this never creates the bitmap.
bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  // The free notification moves from the old list to the new one, so Notification can clear the
  // pointer when the current list is freed.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

namespace {
// Flag followed through maParent up to the menu's own, which decides for the top items.
template <class TFlagOf, class TMenuFlagOf>
bool IsAutomatic(const TMenuItem* Item, TFlagOf FlagOf, TMenuFlagOf MenuFlagOf) {
  // The walk starts at the item itself and goes up through its parents, the root included; the
  // first flag that is not maParent decides. With an item set to maParent under a parent set to
  // maManual, the result is manual.
  for (const TMenuItem* item = Item; item; item = item->Parent())
    if (FlagOf(item) != maParent) return FlagOf(item) == maAutomatic;
  // Only a chain that is maParent all the way up falls to the menu; a detached item then counts as
  // manual.
  const TMenu* menu = Item->GetParentMenu();
  return menu && MenuFlagOf(menu) == maAutomatic;
}
}  // namespace

bool TMenuItem::IsAutomaticHotkeys() const {
  return IsAutomatic(this, [](const TMenuItem* Item) { return Item->AutoHotkeys(); },
                     [](const TMenu* Menu) { return Menu->AutoHotkeys(); });
}

bool TMenuItem::IsAutomaticLineReduction() const {
  return IsAutomatic(this, [](const TMenuItem* Item) { return Item->AutoLineReduction(); },
                     [](const TMenu* Menu) { return Menu->AutoLineReduction(); });
}

void TMenuItem::Click() {
  // A radio item is always checked by a click, never unchecked; any other AutoCheck item toggles.
  if (FAutoCheck) SetChecked(FRadioItem || !FChecked);
  // OnClick replaces the action: when it is set, the action is not executed.
  if (OnClick) OnClick(this);
  else if (FAction) FAction->Execute();
}

// ---- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The root has no owner and belongs to the menu only through FMenu, which lets GetParentMenu
  // find the menu from any item.
  FItems->FMenu = this;
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  MenuChanged(this);
}

TMenu::~TMenu() {
  Destroying();
  // The items are freed here, while the menu still exists, because their removal reaches the menu
  // through FMenu.
  FItems.reset();
}

void TMenu::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

namespace {

// The first of Parent's sub-items, at any depth, that Matches.
TMenuItem* FindItemIn(const TMenuItem* Parent, const std::function<bool(const TMenuItem*)>& Matches) {
  // The search is depth-first and looks at an item before its sub-items, so the item nearest the
  // top in document order wins.
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (Matches(item)) return item;
    if (TMenuItem* found = FindItemIn(item, Matches)) return found;
  }
  return nullptr;
}

}  // namespace

TMenuItem* TMenu::FindShortCut(TShortCut ShortCut) const {
  // Without this check, scNone would match every item that has no shortcut.
  if (ShortCut == scNone) return nullptr;
  return FindItemIn(FItems.get(), [ShortCut](const TMenuItem* Item) { return Item->ShortCut() == ShortCut; });
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItemIn(FItems.get(), [ACommand](const TMenuItem* Item) { return Item->Command() == ACommand; });
  // A disabled item counts as not handled, even though it was found.
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(const TMenuItem* Item) {
  // Item is compared by address only, so a pointer that is not in the tree is never dereferenced.
  TMenuItem* item = FindItemIn(FItems.get(), [Item](const TMenuItem* Candidate) { return Candidate == Item; });
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

TMenuItem* TMenu::ItemOfAction(const QAction* Action) {
  // Actions that do not carry an item, and a null result from a dismissed menu, give nullptr.
  return Action ? static_cast<TMenuItem*>(Action->data().value<void*>()) : nullptr;
}

namespace {

// The captions of Parent's visible sub-items as the menu shows them: with automatic
// accelerators, each caption without one gets the first letter or digit no sibling uses.
std::vector<String> ShownCaptions(const TMenuItem* Parent, const std::vector<TMenuItem*>& Items) {
  std::vector<String> captions;
  for (const TMenuItem* item : Items) captions.push_back(item->Caption());
  // Without automatic hotkeys, the captions are returned as written.
  if (!Parent->IsAutomaticHotkeys()) return captions;
  QSet<QChar> used;
  for (const String& caption : captions)
    if (const QChar key = GetHotkey(caption); !key.isNull()) used.insert(key.toUpper());
  for (size_t i = 0; i < Items.size(); ++i) {
    String& caption = captions[i];
    // Separators and captions that already have an accelerator keep their text.
    if (Items[i]->IsLine() || !GetHotkey(caption).isNull()) continue;
    for (qsizetype at = 0; at < caption.length(); ++at) {
      const QChar key = caption[at].toUpper();
      // Only ASCII letters and digits qualify; "&" goes before the character in its original case.
      // With "Open" and "Options", the result is "&Open" and "O&ptions".
      const bool candidate = (key >= u'A' && key <= u'Z') || (key >= u'0' && key <= u'9');
      if (!candidate || used.contains(key)) continue;
      used.insert(key);
      caption.insert(at, u'&');
      break;
    }
  }
  return captions;
}

// Parent's sub-items the menu shows: the visible ones, without redundant separators when
// Parent reduces them.
std::vector<TMenuItem*> ShownItems(const TMenuItem* Parent) {
  std::vector<TMenuItem*> items;
  const bool reduce = Parent->IsAutomaticLineReduction();
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (!item->Visible()) continue;
    // Hidden items are skipped before separators are reduced, so separators around a hidden item
    // merge. [-, A, -, -, B, -] shows as A, -, B.
    if (reduce && item->IsLine() && (items.empty() || items.back()->IsLine())) continue;
    items.push_back(item);
  }
  if (reduce && !items.empty() && items.back()->IsLine()) items.pop_back();
  return items;
}

// Parent's sub-items take their glyphs from the nearest item from Parent up that has images
// of its own, else from MenuImages.
TCustomImageList* SubItemImages(const TMenuItem* Parent, TCustomImageList* MenuImages) {
  // The search starts at Parent itself, so a parent's own SubMenuImages serve its sub-items.
  for (const TMenuItem* p = Parent; p; p = p->Parent())
    if (p->SubMenuImages()) return p->SubMenuImages();
  return MenuImages;
}

// Bitmap as an icon, its transparent colour see-through.
QIcon BitmapIcon(TBitmap* Bitmap) {
  QImage image = Bitmap->Image().convertToFormat(QImage::Format_ARGB32);
  // Alpha is forced on both sides, so the comparison uses only RGB; a matching pixel becomes 0,
  // which is fully transparent.
  const QRgb key = ColorToQColor(Bitmap->TransparentColor()).rgb() | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

TCustomImageList* ImagesForItem(const TMenuItem* Item) {
  const TMenu* menu = Item->GetParentMenu();
  // Item's images are chosen by its parent; the root item has no parent and falls back to the
  // menu's images.
  return SubItemImages(Item->Parent(), menu ? menu->Images() : nullptr);
}

std::unique_ptr<QMenu> TMenu::BuildMenu(TMenuItem* Item, QWidget* Parent) const {
  auto menu = std::make_unique<QMenu>(Parent);
  std::function<void(QMenu*, TMenuItem*)> fill = [&](QMenu* target, TMenuItem* parent) {
    // Every level, sub-menus included, is measured through its items and mirrored for
    // right-to-left.
    MeasureThroughItems(target);
    if (IsRightToLeft()) target->setLayoutDirection(Qt::RightToLeft);
    TCustomImageList* images = SubItemImages(parent, FImages);
    const std::vector<TMenuItem*> items = ShownItems(parent);
    // captions[i] belongs to items[i]; both vectors come from the same shown list.
    const std::vector<String> captions = ShownCaptions(parent, items);
    for (size_t i = 0; i < items.size(); ++i) {
      TMenuItem* item = items[i];
      if (item->IsLine()) {
        target->addSeparator();
        continue;
      }
      // The text after a tab is shown as the shortcut column.
      String text = captions[i];
      if (item->ShortCut() != scNone) text += u'\t' + ShortCutToText(item->ShortCut());
      QAction* action;
      if (item->Count() > 0) {
        // A sub-menu created by addMenu is owned by target, so only the top QMenu needs the
        // unique_ptr.
        QMenu* sub = target->addMenu(text);
        fill(sub, item);
        action = sub->menuAction();
      } else {
        action = target->addAction(text);
      }
      // ItemOfAction reads this pointer back; the item must outlive the built menu.
      action->setData(QVariant::fromValue<void*>(item));
      action->setEnabled(item->Enabled());
      action->setStatusTip(item->Hint());
      // Radio and AutoCheck items stay checkable while unchecked, so Qt can draw their check
      // state.
      if (item->Checked() || item->RadioItem() || item->AutoCheck()) {
        action->setCheckable(true);
        action->setChecked(item->Checked());
      }
      if (item->Default()) {
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
      }
      // An ImageIndex outside the list falls through to the item's own bitmap.
      if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
        TBitmap icon;
        // The image is drawn onto a fully transparent surface of the list's size, so only the
        // glyph shows.
        QImage transparent(images->Width(), images->Height(), QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        icon.SetImage(transparent);
        images->Draw(icon.Canvas(), 0, 0, item->ImageIndex(), item->Enabled());
        action->setIcon(QIcon(QPixmap::fromImage(icon.Image())));
      } else if (item->HasBitmap()) {
        action->setIcon(BitmapIcon(item->Bitmap()));
      }
    }
  };
  fill(menu.get(), Item);
  return menu;
}

// ---- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  // Clears the popup component when it is freed, so PopupComponent never returns a freed control.
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(Integer X, Integer Y) { TrackPopup(X, Y); }

namespace {

// Items linked to actions show the actions' state as it is now.
void UpdateActions(TMenuItem* Parent) {
  // Every action in the tree is updated, including those of hidden items and sub-items.
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (item->Action()) item->Action()->Update();
    UpdateActions(item);
  }
}

}  // namespace

TMenuItem* TPopupMenu::TrackPopup(Integer X, Integer Y) {
  // OnPopup runs before the actions update and the menu is built, so items it changes show in this
  // opening.
  if (OnPopup) OnPopup(this);
  UpdateActions(Items());
  std::unique_ptr<QMenu> menu = BuildMenu(Items(), nullptr);
  // A menu with nothing to show is not opened.
  if (menu->isEmpty()) return nullptr;
  QPoint at(X, Y);
  // paRight puts the menu's right edge at X and paCenter its middle, using the width the menu
  // would take.
  if (FAlignment == paRight) at.rx() -= menu->sizeHint().width();
  else if (FAlignment == paCenter) at.rx() -= menu->sizeHint().width() / 2;
  TMenuItem* chosen = ItemOfAction(menu->exec(at));
  // The menu, with every sub-menu it owns, is freed before the click runs.
  menu.reset();
  // The click runs once the menu is gone, as after any menu choice.
  if (chosen && chosen->Enabled()) chosen->Click();
  // Enabled is read again after the click, so an item whose click disables it is not returned.
  return chosen && chosen->Enabled() ? chosen : nullptr;
}
