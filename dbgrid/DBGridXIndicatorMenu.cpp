// The indicator title's menu: the shared menu of every grid with the visible columns and the
// edit commands the centre chooses, followed by copies of the grid's own drop-down menu; and
// a column's own menu on a right click in its cells.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXOutputHooks.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

// Keeps the menu and asks it for a free notice to the grid, so the grid learns when that menu is
// destroyed; a null value only clears the reference.
void TDBGridXIndicatorTitle::SetDropdownMenu(TPopupMenu* Value) {
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(FGrid);
}

// The free notice is asked for only when the column already has a grid, so a menu set before that
// registers none here.
void TColumnX::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value && Grid()) Value->FreeNotification(Grid());
}

namespace {
// Entry 0 of the shared entries, and bit 0 of the centre's IndicatorMenuItems mask, is the
// visible-columns entry.
constexpr Integer VisibleColumnsEntry = 0;
// Captions and actions pair up by position: entry a takes element a - 1 of both arrays, so both
// must follow the order of the action numbers.
const char* const EditEntryCaptions[] = {"剪切", "拷贝", "粘贴", "删除", "全选"};
constexpr TDBGridXEditAction EditEntryActions[] = {geaCutX, geaCopyX, geaPasteX, geaDeleteX, geaSelectAllX};

// Any action not matched, SelectAllAction among them, falls to CanSelectAll.
bool EditActionPossible(TCustomDBGridX* Grid, Integer Action) {
  switch (Action) {
    case TDBGridXMenuItem::CutAction: return Grid->CanCut();
    case TDBGridXMenuItem::CopyAction: return Grid->CanCopy();
    case TDBGridXMenuItem::PasteAction: return Grid->CanPaste();
    case TDBGridXMenuItem::DeleteAction: return Grid->CanDelete();
    default: return Grid->CanSelectAll();
  }
}

// Made on the first call and kept in the globals shared by every grid, so each build, for
// whichever grid, empties and refills this one menu.
TPopupMenu* SharedIndicatorMenu() {
  TDBGridXGlobals& g = DBGridXGlobals();
  if (!g.IndicatorMenu) {
    g.IndicatorMenu = std::make_unique<TPopupMenu>(nullptr);
    g.IndicatorMenu->SetName(QStringLiteral("DBGridXIndicatorTitlePopupMenu"));
  }
  return g.IndicatorMenu.get();
}

// The shared entry Index, made on first use: 0 the visible columns, 1 to 5 the edit commands.
TDBGridXMenuItem* SharedEntry(Integer Index) {
  // Index is not checked; callers pass 0 or an action from CutAction to SelectAllAction.
  std::unique_ptr<TDBGridXMenuItem>& entry = DBGridXGlobals().IndicatorMenuEntries[size_t(Index)];
  if (!entry) {
    entry = std::make_unique<TDBGridXMenuItem>(nullptr);
    // Action = Index is what later lets Click hand the entry's number to RunEditAction.
    entry->SetCaption(Index == VisibleColumnsEntry ? QStringLiteral("Visible columns")
                                                   : QString::fromUtf8(EditEntryCaptions[Index - 1]));
    entry->Action = Index;
  }
  return entry.get();
}
}  // namespace

// An Action of 0, the visible-columns entry, or an entry with no grid yet does nothing more; Grid
// is set at each build, so the grid that built the menu last receives the command.
void TDBGridXMenuItem::Click() {
  TMenuItem::Click();
  if (Action != 0 && Grid) Grid->RunEditAction(Action);
}

// The grid decides, so hiding the last visible column is refused.
void TColumnXMenuItem::Click() {
  TMenuItem::Click();
  if (Column) Column->Grid()->ToggleColumnVisible(Column);
}

// A handler on the centre replaces the default build entirely.
void TDBGridXCenter::BuildIndicatorMenu(TCustomDBGridX* Grid, TPopupMenu*& PopupMenu) {
  if (BuildIndicatorMenuHandler) BuildIndicatorMenuHandler(Grid, PopupMenu);
  else DefaultBuildIndicatorMenu(Grid, PopupMenu);
}

void TDBGridXCenter::DefaultBuildIndicatorMenu(TCustomDBGridX* Grid, TPopupMenu*& PopupMenu) {
  TPopupMenu* menu = SharedIndicatorMenu();
  // The shared entries are only taken off; what the menu owns goes.
  while (menu->Items()->Count() > 0) {
    // Always takes the first item, since deleting or removing one moves the rest up; the loop ends
    // when the menu is empty.
    TMenuItem* item = menu->Items()->Items(0);
    // Column items, the separator and the copies are made with the menu as owner and are deleted;
    // the shared entries are made without one and are only detached, so they live on for the next
    // build.
    if (item->Owner() == menu) delete item;
    else menu->Items()->Remove(item);
  }
  // The menu is handed back even if nothing gets added; IndicatorTitleClick checks its item count.
  PopupMenu = menu;
  if (Grid->IndicatorTitle()->UseGlobalMenu()) {
    if (IndicatorMenuItems & (1 << VisibleColumnsEntry)) {
      TDBGridXMenuItem* columns = SharedEntry(VisibleColumnsEntry);
      columns->Grid = Grid;
      // Empties the entry of the column items of an earlier build before listing this grid's
      // columns.
      columns->Clear();
      for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumnX* column = Grid->Columns()->Items(i);
        // A column with an empty caption gets no item and cannot be shown or hidden from this
        // menu.
        if (column->Title()->Caption().isEmpty()) continue;
        auto* item = new TColumnXMenuItem(menu);
        item->SetCaption(column->Title()->Caption());
        item->SetChecked(column->Visible());
        item->Column = column;
        columns->Add(item);
      }
      menu->Items()->Add(columns);
    }
    // An edit entry is added only when its bit is set, and is enabled only when the grid can do it
    // now and the action is in the grid's EditActions.
    for (Integer action = TDBGridXMenuItem::CutAction; action <= TDBGridXMenuItem::SelectAllAction; ++action) {
      if (!(IndicatorMenuItems & (1 << action))) continue;
      TDBGridXMenuItem* entry = SharedEntry(action);
      entry->Grid = Grid;
      entry->SetEnabled(EditActionPossible(Grid, action) &&
                        Grid->EditActions().Contains(EditEntryActions[action - 1]));
      menu->Items()->Add(entry);
    }
  }
  TPopupMenu* own = Grid->IndicatorTitle()->DropdownMenu();
  if (!own) return;
  // The separator goes in only when shared entries come before the copies, so the menu never
  // starts with a line.
  if (menu->Items()->Count() > 0) {
    auto* line = new TMenuItem(menu);
    line->SetCaption(QStringLiteral("-"));
    menu->Items()->Add(line);
  }
  for (Integer i = 0; i < own->Items()->Count(); ++i) {
    TMenuItem* source = own->Items()->Items(i);
    // The copy is owned by the shared menu and so deleted at the next build; the source stays in
    // the grid's own menu.
    auto* copy = new TMenuItem(menu);
    copy->SetAction(source->Action());
    copy->SetAutoCheck(source->AutoCheck());
    copy->SetAutoHotkeys(source->AutoHotkeys());
    copy->SetAutoLineReduction(source->AutoLineReduction());
    if (source->HasBitmap()) copy->SetBitmap(source->Bitmap());
    copy->SetBreak(source->Break());
    copy->SetCaption(source->Caption());
    copy->SetChecked(source->Checked());
    copy->SetSubMenuImages(source->SubMenuImages());
    copy->SetDefault(source->Default());
    copy->SetEnabled(source->Enabled());
    copy->SetGroupIndex(source->GroupIndex());
    copy->SetHelpContext(source->HelpContext());
    copy->SetHint(source->Hint());
    copy->SetImageIndex(source->ImageIndex());
    copy->SetRadioItem(source->RadioItem());
    copy->SetShortCut(source->ShortCut());
    copy->SetVisible(source->Visible());
    copy->OnClick = source->OnClick;
    copy->OnDrawItem = source->OnDrawItem;
    copy->OnAdvancedDrawItem = source->OnAdvancedDrawItem;
    copy->OnMeasureItem = source->OnMeasureItem;
    menu->Items()->Add(copy);
  }
}

// ---- the grid's side

void TCustomDBGridX::BuildIndicatorMenu(TPopupMenu*& Menu) {
  // The event replaces the default build; the menu it sets may be one IndicatorTitleClick then
  // deletes.
  if (OnBuildIndicatorTitleMenu) OnBuildIndicatorTitleMenu(this, Menu);
  else DefaultBuildIndicatorMenu(Menu);
}

void TCustomDBGridX::DefaultBuildIndicatorMenu(TPopupMenu*& Menu) {
  // Without a centre Menu stays as passed in, null from IndicatorTitleClick, so no menu drops.
  if (FCenter) FCenter->BuildIndicatorMenu(this, Menu);
}

// The last visible column stays.
void TCustomDBGridX::ToggleColumnVisible(TColumnX* Column) {
  // Only hiding is checked; showing a hidden column is always allowed. With one visible column,
  // hiding it returns here.
  if (Column->Visible() && FVisibleColumns.Count() <= 1) return;
  Column->SetVisible(!Column->Visible());
}

// The numbers are those of TDBGridXMenuItem; any other value is ignored.
void TCustomDBGridX::RunEditAction(Integer Action) {
  switch (Action) {
    case TDBGridXMenuItem::CutAction: RunGridOutputHook(goaCutX, this, false); break;
    case TDBGridXMenuItem::CopyAction: RunGridOutputHook(goaCopyX, this, false); break;
    case TDBGridXMenuItem::PasteAction: RunGridOutputHook(goaPasteX, this, false); break;
    case TDBGridXMenuItem::DeleteAction: RunGridOutputHook(goaDeleteSelectionX, this, false); break;
    case TDBGridXMenuItem::SelectAllAction: FSelection->SelectAllCells(); break;
    default: break;
  }
}

// With a title button the indicator title is pressed and drops its menu under itself; a
// title button without a menu stays pressed while the mouse is held. Without one, a
// multi-selecting grid selects every record, and clears again.
void TCustomDBGridX::IndicatorTitleClick() {
  if (FIndicatorTitle->TitleButton()) {
    // Set and repainted before the menu is built, so the title shows pressed while the menu is up.
    FIndicatorTitlePressed = true;
    InvalidateCellArea(0, 0);
    TPopupMenu* menu = nullptr;
    BuildIndicatorMenu(menu);
    const TRect cell = CellRect(0, 0);
    // The menu drops from the bottom-left corner of the indicator title cell, in screen
    // coordinates.
    const TPoint at = ClientToScreen(TPoint(cell.Left, cell.Bottom));
    if (menu && menu->Items()->Count() > 0) {
      menu->SetPopupComponent(this);
      menu->Popup(at.X, at.Y);
      // Deletes only a menu with no owner that is not the shared one; owned menus and the shared
      // menu stay.
      if (!menu->Owner() && menu != DBGridXGlobals().IndicatorMenu.get()) delete menu;
      FIndicatorTitlePressed = false;
      InvalidateCellArea(0, 0);
    } else if (MouseCapture()) {
      // With nothing to drop, the title stays pressed and the mouse state lets the grid's tracking
      // release it.
      FGridMouseState = gmsIndicatorTitlePressed;
      FMouseTracking = true;
    }
    return;
  }
  if (!FOptions.Contains(dgMultiSelect) || !FDataLink->Active() || !FAllowedSelections.Contains(gstAll)) return;
  // With nothing selected every cell is selected; any selection is cleared instead.
  if (FSelection->SelectionKind() == gstNon) FSelection->SelectAllCells();
  else ClearSelection();
}

void TCustomDBGridX::IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                             Integer Y) {
  if (OnIndicatorTitleMouseDown) OnIndicatorTitleMouseDown(this, Cell, Button, Shift, X, Y);
  else IndicatorTitleClick();
}

// A right click in a column's cells shows the column's own menu.
void TCustomDBGridX::DefaultHandler(TMessage& Message) {
  TCustomGridX::DefaultHandler(Message);
  // The base handling runs first; only a right button release goes on.
  if (Message.Msg != WM_RBUTTONUP) return;
  const TPoint p = LParamToPoint(Message.LParam);
  const TGridCoord cell = CellAtPoint(p.X, p.Y);
  const Integer index = GridColToColumnIndex(cell.X);
  // Any row of a column's cells counts, title and footer included; the indicator column does not.
  if (cell.X < FIndicatorColCount || cell.Y < 0 || index >= FColumns->Count()) return;
  TPopupMenu* menu = FColumns->Items(index)->PopupMenu();
  if (!menu || !menu->AutoPopup()) return;
  // Cancels any mouse mode before the menu opens; Result 1 then marks the message as handled.
  Perform(WM_CANCELMODE);
  menu->SetPopupComponent(this);
  const TPoint screen = ClientToScreen(p);
  menu->Popup(screen.X, screen.Y);
  Message.Result = 1;
}
