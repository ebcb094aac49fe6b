/*
 * The edit's recent-values drop-down: FMRUList keeps the list's rows, width, open state and
 * events, and FRecentList is the popup listbox made on first opening. UserEdited asks FMRUList to
 * drop down or close up as the text changes. RecentListOpening then fills the box with matches,
 * sizes it and places it under the text area. While the box is open, RecentListKey moves its
 * selection and closes it on Enter or Escape. RecentListClosed hides it and loads the chosen row.
 */
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"

bool TCustomDBEditX::RecentListOpen() const { return FMRUList->DroppedDown(); }

// Sorted, and flat whatever the parent's look: the list reads the same next to any edit.
TMRUListboxX* TCustomDBEditX::MakeRecentList() {
  auto* list = new TMRUListboxX(this);
  list->SetVisible(false);
  list->SetCtl3D(false);
  list->SetSorted(true);
  list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    RecentListMouseUp(Sender, Button, Shift, X, Y);
  };
  return list;
}

// A release inside the list chooses the row under it; anywhere else it only closes the list.
void TCustomDBEditX::RecentListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Only the left button closes the list; it accepts when the release lies inside the list's
  // client area.
  if (Button == mbLeft) FMRUList->FireCloseUp(PtInRect(FRecentList->ClientRect(), TPoint(X, Y)));
}

void TCustomDBEditX::RecentListOpening() {
  // The listbox is made on first opening and kept for later ones.
  if (!FRecentList) FRecentList = MakeRecentList();
  // Refilling and sizing are the program's doing, not the user's: the flag that tells a
  // size the user chose survives them.
  const bool userSized = FRecentList->UserSized();
  // When CollectMatches returns false, the list closes and no rows are shown.
  if (!FMRUList->CollectMatches(FRecentList->Items(), RecentMatchText())) {
    // The user is typing ahead: the next key refills the list for the text it makes.
    FMRUList->FireCloseUp(false);
    return;
  }
  const Integer matches = FRecentList->Items()->Count();
  // An open list with no matches closes; a closed list with none stays closed.
  if (RecentListOpen() && matches == 0) {
    FMRUList->FireCloseUp(false);
    return;
  }
  if (matches == 0) return;
  // The rows shown are capped at the saved row count. Example: 12 matches with 8 rows shows 8.
  FRecentList->SizeToRows(std::min(matches, FMRUList->Rows()));
  // A first opening takes the edit's color and font, and sizes again because the item height has
  // just changed.
  if (!RecentListOpen()) {
    FRecentList->SetColor(Color());
    FRecentList->Font()->Assign(Font());
    FRecentList->SetItemHeight(FRecentList->MeasureTextHeight());
    FRecentList->SetItemIndex(-1);
    FRecentList->SizeToRows(std::min(matches, FMRUList->Rows()));
    FRecentList->SetWidth(TextAreaRect().Width());
  }
  TRect area = TextAreaRect();
  // The text area is moved to screen coordinates so the popup can be placed under it.
  const TPoint origin = ClientToScreen(TPoint(0, 0));
  OffsetRect(area, origin.X, origin.Y);
  TPoint topLeft;
  PlaceDropDownAtRect(area, FRecentList, 0, topLeft);
  FRecentList->SetBounds(topLeft.X, topLeft.Y, FRecentList->Width(), FRecentList->Height());
  if (RecentListOpen()) {
    FRecentList->SetUserSized(userSized);
    return;
  }
  FRecentList->SetVisible(true);
  FRecentList->SizeGrip()->SetVisible(true);
  FRecentList->UpdateScrollBar();
  FMRUList->SetDroppedDown(true);
  // Each new opening starts as not sized by the user.
  FRecentList->SetUserSized(false);
  // Resizing with the grip saves the new rows and width into FMRUList.
  FRecentList->SizeGrip()->OnParentResized = [this](TSizeGripX*) { RecentListResized(); };
}

void TCustomDBEditX::RecentItemMatches(const String& Item, bool& Accept) {
  Accept = FMRUList->Accepts(Item, RecentMatchText(), this);
}

void TCustomDBEditX::RecentListResized() {
  if (!RecentListOpen()) return;
  FMRUList->SetRows(FRecentList->Rows());
  FMRUList->SetWidth(FRecentList->Width());
}

void TCustomDBEditX::RecentListClosed(bool Accept) {
  if (!RecentListOpen()) return;
  HideDropDownWindow(FRecentList);
  FMRUList->SetDroppedDown(false);
  // Closing always hides the list; a row is loaded only on accept, when the edit is editable and
  // an edit can begin.
  if (!Accept || FReadOnly || !FDataLink->BeginValueEdit()) return;
  const Integer index = FRecentList->ItemIndex();
  // With no row selected, nothing is loaded.
  if (index >= 0) LoadText(FRecentList->Items()->Strings(index));
  if (Focused()) SelectAll();
}

void TCustomDBEditX::UserEdited() {
  // A masked edit counts its empty mask text as blank; an unmasked edit counts an empty string.
  const String blank = IsMasked() ? Engine().TextFromEditText(Engine().EmptyEditText()) : String();
  if (RecentListOpen() && Text() == blank) {
    FMRUList->FireCloseUp(false);
  } else if (FMRUList->Active() && Showing() && Focused() && !FDroppedDown && Text() != blank) {
    FMRUList->FireDropDown();
  }
}

bool TCustomDBEditX::RecentListKey(TMessage& Message) {
  if (!RecentListOpen()) return false;
  const bool key = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
  // With Alt held the characters come as WM_SYSCHAR.
  const bool chr = Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR;
  if (!key && !chr) return false;
  const Word code = Word(Message.WParam);
  // Enter and Escape are consumed on both key-down and character messages, but the list is closed
  // only on the character, so one press closes it once.
  if (code == VK_RETURN || code == VK_ESCAPE) {
    if (chr) FMRUList->FireCloseUp(code == VK_RETURN);
    return true;
  }
  // Alt combinations and character messages go on to the edit.
  if (!key || ReadKeyboardShiftState().Contains(ssAlt)) return false;
  const Integer last = FRecentList->Items()->Count() - 1;
  const Integer index = FRecentList->ItemIndex();
  if ((code == VK_HOME || code == VK_END) && ReadKeyboardShiftState().Contains(ssCtrl)) {
    FRecentList->SetItemIndex(code == VK_HOME ? 0 : last);
    return true;
  }
  switch (code) {
    // With no row selected (index -1), both Up and Down select row 0.
    case VK_UP: FRecentList->SetItemIndex(std::max<Integer>(0, index - 1)); return true;
    case VK_DOWN: FRecentList->SetItemIndex(std::min(last, index + 1)); return true;
    // Page keys move by the saved row count, clamped to the first and last rows.
    case VK_PRIOR: FRecentList->SetItemIndex(std::max<Integer>(0, index - FMRUList->Rows())); return true;
    case VK_NEXT: FRecentList->SetItemIndex(std::min(last, index + FMRUList->Rows())); return true;
    default: return false;
  }
}
