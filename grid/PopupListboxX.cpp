/*
 * A drop-down list box that shows in its own top-level window, which never takes activation, so
 * the owner's window keeps the keyboard; an MRU variant adds its own scroll bar. Items come either
 * from the list's own strings or, after SetSourceItems, from an external string list read in
 * virtual mode. When FItemObjects is set, an item's object may be a TPopupListboxItemX, which then
 * takes over that item's drawing, mouse and key handling; other items get the default painting.
 * Moving the mouse with no button held selects the item under it, and typed characters search the
 * items by prefix. A size grip in a corner resizes the list and marks it as sized by the user.
 */
#include "grid/PopupListboxX.h"
#include "grid/GridFoundationX.h"
#include "grid/DropDownX.h"
#include "grid/PaintHelpersX.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/EventSource.h"
#include "platform/ui/HandedPress.h"
#include "platform/ui/SystemColors.h"
#include <QFrame>
#include <QListWidget>
#include <algorithm>

namespace {
// After a typing pause longer than this many milliseconds, the search text starts afresh;
// SearchLimit caps the search text at 32 characters.
constexpr Cardinal SearchPause = 2000;
constexpr Integer SearchLimit = 32;

// The window the items are laid out in, whose points are the list's client points.
QWidget* ItemsWindow(TPopupListboxX* List) {
  // A scroll-area widget lays its items out in its viewport, whose points differ from the frame's;
  // any other widget is used itself.
  auto* area = qobject_cast<QAbstractScrollArea*>(List->Handle());
  return area ? area->viewport() : List->Handle();
}
}  // namespace

// ---- TPopupListboxItemX

bool TPopupListboxItemX::CanFocusItem(TPopupListboxX*, Integer) { return true; }
void TPopupListboxItemX::DrawListItem(TPopupListboxX* List, Integer Index, const TRect& Rect, TOwnerDrawState State) {
  // The default behaviour paints exactly as an item without a behaviour is painted.
  List->PaintItemDefault(Index, Rect, State);
}
void TPopupListboxItemX::ItemMouseDown(TPopupListboxX*, Integer, TPoint, TMouseButton, TShiftState) {}
void TPopupListboxItemX::ItemMouseMove(TPopupListboxX*, Integer, TPoint, TShiftState) {}
void TPopupListboxItemX::ItemMouseUp(TPopupListboxX* List, Integer Index, TPoint, TMouseButton, TShiftState,
                                     bool& CloseFlag) {
  // The release closes the list exactly when ClosesListOnClick says so, and the default always
  // closes it.
  CloseFlag = ClosesListOnClick(List, Index);
}
void TPopupListboxItemX::ItemKeyPress(TPopupListboxX*, Integer, QChar&, TShiftState, bool&) {}
bool TPopupListboxItemX::ClosesListOnClick(TPopupListboxX*, Integer) { return true; }
void TPopupListboxItemX::ExecuteItem(TPopupListboxX*, Integer, TPoint, TShiftState) {}

// Maps a navigation key to the next item index, clamped to 0..Count-1. Any key other than up,
// down, page up, page down and home goes to the last item. Example: Count 10, Index 8, Page 5 and
// VK_NEXT give 13, which is clamped to 9; with Count 0 the result is 0.
Integer ListIndexAfterKey(Word Key, Integer Index, Integer Count, Integer Page) {
  const Integer last = Count - 1;
  Integer next = last;
  switch (Key) {
    case VK_UP: next = Index - 1; break;
    case VK_DOWN: next = Index + 1; break;
    case VK_PRIOR: next = Index - Page; break;
    case VK_NEXT: next = Index + Page; break;
    case VK_HOME: next = 0; break;
    default: break;
  }
  return std::clamp<Integer>(next, 0, std::max<Integer>(last, 0));
}

TPopupListboxItemX* DefaultPopupListboxItem() {
  // One shared instance, with no state of its own, serves every caller.
  static TPopupListboxItemX Item;
  return &Item;
}

// ---- TPopupListboxX

TPopupListboxX::TPopupListboxX(TComponent* AOwner) : TCustomListBox(AOwner) {
  InitializeGridFoundation();
  SetVisible(false);
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawFixed);
  // The row height follows the font's text height, measured on an off-screen bitmap because no
  // window exists yet.
  SetItemHeight(MeasureTextHeight());
  // The grip is a child of the list; MoveToCorner places it again whenever the size changes.
  FSizeGrip = new TSizeGripX(this);
  FSizeGrip->SetParent(this);
  FSizeGrip->SetTriangular(true);
}

void TPopupListboxX::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // Turns the child window into an unparented popup tool window that stays on top and never takes
  // activation, so the owner keeps the focus while the list shows.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPCHILDREN;
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

QWidget* TPopupListboxX::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  // The widget is always created without a parent, whatever ParentWidget is, so that it is a
  // top-level window of its own.
  QWidget* Widget = TCustomListBox::CreateWidget(Params, nullptr);
  (void)ParentWidget;
  // A top-level window that the owner's window keeps the keyboard over.
  Widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  Widget->setAttribute(Qt::WA_ShowWithoutActivating);
  Widget->setFocusPolicy(Qt::NoFocus);
  if (auto* Frame = qobject_cast<QFrame*>(Widget)) {
    // With Ctl3D the frame is a raised panel FBorderWidth wide; without it, a one-pixel box.
    Frame->setFrameStyle(Ctl3D() ? QFrame::WinPanel | QFrame::Raised : QFrame::Box | QFrame::Plain);
    Frame->setLineWidth(Ctl3D() ? FBorderWidth : 1);
  }
  return Widget;
}

void TPopupListboxX::SetImages(TCustomImageList* Value) {
  FImages = Value;
  Invalidate();
}

Integer TPopupListboxX::MeasureTextHeight() const {
  TBitmap Probe(1, 1);
  Probe.Canvas()->SetFont(Font());
  // The sample has glyphs that rise above and drop below the line, so the height covers both.
  return Probe.Canvas()->TextHeight(QStringLiteral("Wg"));
}

// A Rows value below 1 counts as 1.
void TPopupListboxX::SizeToRows(Integer Rows) { SetHeight(std::max<Integer>(Rows, 1) * ItemHeight() + BorderHeight()); }

void TPopupListboxX::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // However far the grip is dragged, the list keeps at least a scroll-bar arrow's size.
  AWidth = std::max(AWidth, GetSystemMetrics(SM_CXVSCROLL));
  AHeight = std::max(AHeight, GetSystemMetrics(SM_CYVSCROLL));
  // When the item height is not set, the measured font height is used, and the division below uses
  // at least 1 so it never divides by zero.
  const Integer RowHeight = ItemHeight() > 0 ? ItemHeight() : MeasureTextHeight();
  // The height snaps down to whole rows, never fewer than one. Example: a border of 4, rows of 16
  // and a requested height of 70 give 4 rows, so the height becomes 68.
  FRows = std::max<Integer>((AHeight - BorderHeight()) / std::max<Integer>(RowHeight, 1), 1);
  // Resized compares against the snapped height, so a call that lands on the current size does not
  // mark the list as sized by the user.
  const bool Resized = AWidth != Width() || BorderHeight() + FRows * RowHeight != Height();
  TCustomListBox::SetBounds(ALeft, ATop, AWidth, BorderHeight() + FRows * RowHeight);
  if (Resized) {
    FUserSized = true;
    if (FSizeGrip) FSizeGrip->MoveToCorner();
  }
}

void TPopupListboxX::SetSourceItems(TStrings* Value) {
  if (Value == FSourceItems) return;
  FSourceItems = Value;
  if (Value) {
    // In virtual mode the list asks for each row's text through OnData, and the strings are never
    // copied; clearing the source switches back to stored owner-drawn items.
    OnData = [this](TWinControl*, Integer Index, String& Data) { Data = GetVirtualItemText(Index); };
    SetStyle(lbVirtualOwnerDraw);
  } else {
    OnData = nullptr;
    SetStyle(lbOwnerDrawFixed);
  }
}

String TPopupListboxX::GetVirtualItemText(Integer Index) const {
  // An out-of-range index, or no source, gives an empty string.
  return FSourceItems && Index >= 0 && Index < FSourceItems->Count() ? FSourceItems->Strings(Index) : String();
}

TObject* TPopupListboxX::GetVirtualItemObject(Integer Index) const {
  return FSourceItems && Index >= 0 && Index < FSourceItems->Count() ? FSourceItems->Objects(Index) : nullptr;
}

TObject* TPopupListboxX::ItemObject(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  // The index is checked against the list's own count first; the object then comes from the source
  // list, if there is one, or else from the list's own items.
  return FSourceItems ? GetVirtualItemObject(Index) : Items()->Objects(Index);
}

TPopupListboxItemX* TPopupListboxX::ItemBehaviour(Integer Index) const {
  // Behaviours are looked up only when FItemObjects is set; an object of another type, or none,
  // gives nullptr, and the item gets the default painting.
  return FItemObjects ? dynamic_cast<TPopupListboxItemX*>(ItemObject(Index)) : nullptr;
}

void TPopupListboxX::RedrawItem(Integer Index) {
  if (Index < 0) return;
  const TRect R = ItemRect(Index);
  InvalidateRect(&R, false);
}

void TPopupListboxX::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (TPopupListboxItemX* Item = ItemBehaviour(Index)) {
    // An item that cannot take the focus is drawn without the focus state.
    if (!Item->CanFocusItem(this, Index)) State.Exclude(odFocused);
    Item->DrawListItem(this, Index, Rect, State);
  } else {
    PaintItemDefault(Index, Rect, State);
  }
}

void TPopupListboxX::PaintItemDefault(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  C->SetFont(Font());
  const bool Selected = State.Contains(odSelected);
  C->Brush()->SetColor(Selected ? clHighlight : Color());
  C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
  const String Text = FSourceItems ? GetVirtualItemText(Index) : ItemText(Index);
  if (!FImages) {
    C->TextRect(Rect, Rect.Left + 2, Rect.Top, Text);
    return;
  }
  // The image column is the image width plus 4 pixels wide, and it sits on the right under
  // right-to-left alignment.
  const Integer Column = FImages->Width() + 4;
  const bool RightToLeft = UseRightToLeftAlignment();
  const TRect ImageRect = RightToLeft ? TRect(Rect.Right - Column, Rect.Top, Rect.Right, Rect.Bottom)
                                      : TRect(Rect.Left, Rect.Top, Rect.Left + Column, Rect.Bottom);
  Integer ImageIndex = Index;
  // The image index defaults to the item index; the handler, called with the owner as sender, may
  // replace it.
  if (OnGetImageIndex) OnGetImageIndex(Owner(), Index, ImageIndex);
  // The whole row is filled before the image is drawn, so the image column shares the row's
  // background.
  C->FillRect(Rect);
  DrawImageCentered(C, ImageRect, FImages, ImageIndex, Selected);
  const TRect TextRect = RightToLeft ? TRect(Rect.Left, Rect.Top, ImageRect.Left, Rect.Bottom)
                                     : TRect(ImageRect.Right, Rect.Top, Rect.Right, Rect.Bottom);
  // Left to right, the text starts at the image width plus 5, one pixel past the column; right to
  // left, it ends 2 pixels before the image column.
  const Integer X = RightToLeft ? Rect.Right - C->TextWidth(Text) - 2 - Column : FImages->Width() + 5;
  C->TextRect(TextRect, X, Rect.Top, Text);
}

void TPopupListboxX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseMove(Shift, X, Y);
  const Integer Item = ItemAtPos(TPoint(X, Y), true);
  const TPoint P(X, Y);
  const bool ButtonHeld = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  // The hover moves the selection only when the mouse really moved, no button is held and an item
  // lies under it; the old and new hot items are then both repainted.
  if (P != FLastMousePos && !ButtonHeld && Item >= 0) {
    SetItemIndex(Item);
    if (Item != FHotItem) {
      RedrawItem(FHotItem);
      RedrawItem(Item);
      FHotItem = Item;
    }
  }
  // Behaviours see every move, but over no item the index is -1, which finds no behaviour.
  if (TPopupListboxItemX* Behaviour = ItemBehaviour(Item)) Behaviour->ItemMouseMove(this, Item, P, Shift);
  FLastMousePos = P;
}

void TPopupListboxX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Reset on each press, so only a behaviour's ItemMouseUp can clear it; without a behaviour it
  // stays true.
  FCloseFlag = true;
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  const Integer Item = ItemAtPos(TPoint(X, Y), true);
  if (TPopupListboxItemX* Behaviour = ItemBehaviour(Item)) Behaviour->ItemMouseDown(this, Item, TPoint(X, Y), Button, Shift);
}

void TPopupListboxX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FCloseFlag = true;
  const Integer Item = ItemAtPos(TPoint(X, Y), true);
  // The behaviour decides FCloseFlag before the inherited handler runs.
  if (TPopupListboxItemX* Behaviour = ItemBehaviour(Item))
    Behaviour->ItemMouseUp(this, Item, TPoint(X, Y), Button, Shift, FCloseFlag);
  TCustomListBox::MouseUp(Button, Shift, X, Y);
}

bool TPopupListboxX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // If no handler took the wheel, the list scrolls by one row; the answer is true either way.
  if (!TCustomListBox::DoMouseWheelDown(Shift, MousePos)) SetTopIndex(TopIndex() + 1);
  return true;
}

bool TPopupListboxX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  // The top index never goes below 0.
  if (!TCustomListBox::DoMouseWheelUp(Shift, MousePos)) SetTopIndex(std::max<Integer>(TopIndex() - 1, 0));
  return true;
}

void TPopupListboxX::KeyPress(QChar& Key) {
  // The item selected at the time sees the key before the inherited handling does.
  if (TPopupListboxItemX* Item = ItemBehaviour(ItemIndex())) {
    bool Close = false;
    Item->ItemKeyPress(this, ItemIndex(), Key, ReadKeyboardShiftState(), Close);
  }
  TCustomListBox::KeyPress(Key);
  // Backspace (8) and Escape (27) drop the search text; a printable character goes into the search
  // and is then cleared, so nothing after this handles it.
  if (Key == QChar(8) || Key == QChar(27)) {
    FSearchText.clear();
  } else if (Key.isPrint()) {
    // Any printable character searches, Chinese text included.
    IncrementalSearch(Key);
    Key = QChar();
  }
}

void TPopupListboxX::IncrementalSearch(QChar Key) {
  const Cardinal Now = GetTickCount();
  // Unsigned subtraction keeps the pause correct even when the tick counter wraps. Example: "b"
  // and then "r" typed within 2 seconds search for "br"; after a longer pause, "r" alone.
  if (Now - FLastKeyTick > SearchPause) FSearchText.clear();
  FLastKeyTick = Now;
  // Past 32 characters, further keys are not added, but the search still runs again.
  if (FSearchText.size() < SearchLimit) FSearchText += Key;
  // The first item whose text starts with the search text, ignoring case, becomes selected;
  // without a match the selection stays where it was.
  for (Integer I = 0; I < Count(); ++I) {
    const String Text = FSourceItems ? GetVirtualItemText(I) : ItemText(I);
    if (Text.startsWith(FSearchText, Qt::CaseInsensitive)) {
      SetItemIndex(I);
      return;
    }
  }
}

void TPopupListboxX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The drop-down reports which side it opened on in WParam, and the grip moves to the matching
    // corner.
    case WM_DROPDOWNSIDEX: FSizeGrip->FlipToSide(Integer(Message.WParam)); return;
    case CM_MOUSEENTER:
    // Entering or leaving the list repaints the selected item, and the message then goes on to the
    // inherited handler.
    case CM_MOUSELEAVE: RedrawItem(ItemIndex()); break;
    case WM_LBUTTONDOWN:
      // A press handed over by the owner (a drag from its edit or button): the items follow the
      // held button from here, and its release chooses as a click in the list does.
      if (!HandlingWindowEvent(this) && HandleAllocated()) {
        // The point in LParam is in client coordinates, which are the items window's coordinates.
        const TPoint p = LParamToPoint(Message.LParam);
        HandOverPress(ItemsWindow(this), QPointF(p.X, p.Y));
        return;
      }
      break;
    case WM_CANCELMODE:
      // Cancel mode ends any handed-over press, so the items stop following the button.
      if (HandleAllocated()) EndHandedOverPress(ItemsWindow(this));
      break;
    default: break;
  }
  TCustomListBox::Dispatch(Message);
  // After the inherited size handling, the grip moves to the new corner and the list counts as
  // sized by the user.
  if (Message.Msg == WM_SIZE) {
    FSizeGrip->MoveToCorner();
    FUserSized = true;
  }
}

// ---- TMRUListboxX

TMRUListboxX::TMRUListboxX(TComponent* AOwner) : TPopupListboxX(AOwner) {
  // This scroll bar takes the place of the widget's own, which CreateWidget switches off, and
  // ScrollBarBounds keeps it clear of the grip.
  FScrollBar = new TScrollBar(this);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetCtl3D(false);
  FScrollBar->SetVisible(false);
  FScrollBar->SetParent(this);
  // Dragging the bar sets the top row directly to the thumb position.
  FScrollBar->OnScroll = [this](TObject*, TScrollCode, Integer& Pos) { SetTopIndex(Pos); };
  // The list box keeps its items in a string list; its own change handling runs first.
  if (auto* Strings = dynamic_cast<TStringList*>(Items()))
    Strings->OnChange = [this, Previous = Strings->OnChange](TObject* Sender) {
      // The earlier handler runs first; the bar then catches up on every change of the items.
      if (Previous) Previous(Sender);
      UpdateScrollBar();
    };
}

QWidget* TMRUListboxX::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  QWidget* Widget = TPopupListboxX::CreateWidget(Params, ParentWidget);
  if (auto* List = qobject_cast<QListWidget*>(Widget)) List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return Widget;
}

TRect TMRUListboxX::ScrollBarBounds() const {
  const Integer W = GetSystemMetrics(SM_CXVSCROLL);
  const Integer GripH = SizeGrip()->Height();
  const TRect Client = ClientRect();
  // With corner 2 the bar stops the grip's height short of the bottom, with corner 1 it starts
  // that far below the top, and with any other corner it runs the full client height.
  switch (SizeGrip()->Corner()) {
    case 2: return TRect(Client.Right - W, 0, Client.Right, Client.Bottom - GripH);
    case 1: return TRect(Client.Right - W, GripH, Client.Right, Client.Bottom);
    default: return TRect(Client.Right - W, 0, Client.Right, Client.Bottom);
  }
}

void TMRUListboxX::PlaceScrollBar() { FScrollBar->SetBoundsRect(ScrollBarBounds()); }

void TMRUListboxX::UpdateScrollBar() {
  PlaceScrollBar();
  FScrollBar->SetPageSize(0);
  // Rows counts the whole rows that fit; the bar shows only when there are more items than rows.
  const Integer Rows = ClientHeight() / std::max<Integer>(ItemHeight(), 1);
  const bool RightSide = SizeGrip()->Corner() == 1 || SizeGrip()->Corner() == 2;
  if (Count() > 0 && Rows < Count()) {
    // The page size is zeroed before the range 0..Count-1 is set and set to Rows afterwards, so
    // the thumb spans the visible rows.
    FScrollBar->SetParams(TopIndex(), 0, Count() - 1);
    FScrollBar->SetPageSize(Rows);
    FScrollBar->SetVisible(true);
    // With the grip at corner 1 or 2, on the bar's side, the grip stops being triangular;
    // elsewhere, and whenever no bar shows, it stays triangular.
    SizeGrip()->SetTriangular(!RightSide);
  } else {
    FScrollBar->SetVisible(false);
    SizeGrip()->SetTriangular(true);
  }
}

bool TMRUListboxX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const bool Handled = TPopupListboxX::DoMouseWheelDown(Shift, MousePos);
  // A wheel scroll moves the top row, so the thumb is synced again.
  UpdateScrollBar();
  return Handled;
}

bool TMRUListboxX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool Handled = TPopupListboxX::DoMouseWheelUp(Shift, MousePos);
  UpdateScrollBar();
  return Handled;
}

void TMRUListboxX::Dispatch(TMessage& Message) {
  TPopupListboxX::Dispatch(Message);
  // Size and side changes move the grip, so the bar is placed and synced again after the inherited
  // handling.
  if (Message.Msg == WM_SIZE || Message.Msg == WM_DROPDOWNSIDEX) UpdateScrollBar();
}
