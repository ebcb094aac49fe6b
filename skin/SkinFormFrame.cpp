// The skinned form's message handling: its frame, caption and caption buttons painted from
// the skin's border images, the window region cut where the borders are magenta, the frame's
// hit tests and clicks, and the window commands the buttons stand for.
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/Menus.h"
#include "skin/SkinButtons.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"
#include "skin/SkinImage.h"
#include "skin/SkinManage.h"
#include "skin/SkinMenu.h"
#include "skin/SkinMessages.h"
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <optional>
#include <utility>

namespace {
constexpr TColor Magenta = TColor(0xFF00FF);
bool IconAction(Integer Action) { return Action == 3 || Action == 11; }
// Put around the window text in the caption.
const auto CaptionPrefix = QStringLiteral("  ");
const auto CaptionSuffix = QStringLiteral(" ");
}  // namespace

TPoint TSkinForm::WindowPoint(TPoint ScreenPoint) const {
  if (!FControl) return ScreenPoint;
  const TPoint c = FControl->ScreenToClient(ScreenPoint);
  const TRect inWindow = FControl->ClientRectInWindow();
  return {c.X + inWindow.Left, c.Y + inWindow.Top};
}

void TSkinForm::InvalidateFrame() {
  if (FControl && FControl->HandleAllocated()) FControl->Handle()->update();
}

void TSkinForm::FormWndProc(TMessage& Message) {
  // A form that is going keeps its messages to itself: the skin's handling reads the form's
  // state, and once the form's own destructor has run the object is no longer a form, while
  // its controls, going after it, still send it messages.
  if (FLifeState == lsDestroying || FControl->ComponentState().Contains(csDestroying)) {
    FLifeState = lsDestroying;
    FSavedWindowProc(Message);
    return;
  }
  switch (Message.Msg) {
    case SKIN_FINISHATTACH: FinishAttach(); return;
    case SKIN_ISSKINNED: Message.Result = 1; return;
    case SKIN_REAPPLY:
      // The form's own hook, there only for a skinned frame, re-applies the skin.
      if (!FFrameSkinned) break;
      ReApply();
      return;
    case CM_DEACTIVATE:
      // The mouse is over no button of an inactive form.
      if (TSkinButton* hot = std::exchange(FHotButton, nullptr)) TSkinControl::SendMouseLeave(hot);
      break;
    case WM_MEASUREITEM:
      if (MeasureItemMessage(Message)) return;
      break;
    case WM_INITMENUPOPUP:
      // A drop-down of the skinned bar is the bar's to open: it runs the item's click itself,
      // so the message goes no further.
      if (OpenMenuBarItem(reinterpret_cast<TMenuItem*>(Message.WParam), Message.LParam)) return;
      break;
    case CM_DIALOGCHAR:
      // The form's controls take their accelerators first; Alt alone with a letter none took
      // opens the bar item it marks, also while a control holds the mouse. Other keys reach
      // the bar through SC_KEYMENU.
      FSavedWindowProc(Message);
      if (Message.Result == 0 && FFrameSkinned &&
          KeyDataToShiftState(Message.LParam) * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssAlt} &&
          OpenMenuBarAccelerator(Word(Message.WParam)))
        Message.Result = 1;
      return;
    case CM_MENUCHANGED: {
      // The form makes its bar again. The skinned bar takes it (from the tidied menu) only while
      // the component asks for menu updates; otherwise the form's new bar shows as the form
      // draws it, and the skinned one waits for a change after updates are asked for again.
      if (FTidyingMenu) return;
      const bool takeMenu = FFrameSkinned && FMenuBarPainter && FSkinData->MenuUpdate();
      if (takeMenu) TidyMenu();
      PassMenuChanged(Message);
      // A bar kept, its drop-downs filled again, keeps its painter and an open drop-down's tracking.
      QWidget* bar = FControl->MenuBarWidget();
      if (takeMenu && bar && FMenuBarPainter->Bar() != bar) StyleMenuBar(true);
      return;
    }
    case WM_NCPAINT:
      if (FLifeState == lsAttaching) {
        Message.Result = 0;
        return;
      }
      break;
    default: break;
  }
  if (!FFrameSkinned || !FrameMessage(Message)) FSavedWindowProc(Message);
}

void TSkinForm::PassMenuChanged(TMessage& Message) {
  bool& painting = FSkinData->Model().NCPaintEnabled;
  const bool wasPainting = std::exchange(painting, false);
  TScopeGuard restore([&] { painting = wasPainting; });
  FSavedWindowProc(Message);
}

bool TSkinForm::FrameMessage(TMessage& Message) {
  const auto passOn = [&] { FSavedWindowProc(Message); };
  if (Message.Msg != WM_SYSCOMMAND) ReadWindowState();
  switch (Message.Msg) {
    case WM_SIZE:
      passOn();
      ReadWindowState();
      if (FWindowState != wkMinimised && (FLifeState == lsSkinned || FLifeState == lsReApplying)) MakeRegion();
      return true;
    case CM_ACTIVATE:
    case CM_DEACTIVATE:
      FActive = Message.Msg == CM_ACTIVATE;
      if (FActive) FHoverTimer->start();
      else FHoverTimer->stop();
      passOn();
      InvalidateFrame();
      return true;
    case WM_SYSCOMMAND:
      if (SysCommand(Message.WParam, Message.LParam)) Message.Result = 1;
      else passOn();
      return true;
    case CM_TEXTCHANGED: passOn(); InvalidateFrame(); return true;
    case SKIN_PAINTFRAME: InvalidateFrame(); return true;
    default: break;
  }
  if (FWindowState == wkMinimised || FLifeState == lsAttaching) return false;
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      passOn();
      if (Message.Result != HTNOWHERE && Message.Result != HTCAPTION) return true;
      const TPoint p = WindowPoint(TWMNCHitTest{Message}.Pos());
      if (p.Y > 3) {
        Message.Result = HTCAPTION;
        if (p.Y > FTopBorder && MenuBarHeight() > 0) Message.Result = HTMENU;
      }
      return true;
    }
    case WM_NCPAINT:
      if (FBorderKind != bkNoCaption && FSkinData->Model().NCPaintEnabled)
        PaintFrame(reinterpret_cast<TCanvas*>(Message.WParam));
      Message.Result = 0;
      return true;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: NcMouse(Message); return true;
    default: return false;
  }
}

// ---- caption buttons

bool TSkinForm::CaptionButtonVisible(size_t Index) const {
  const TDataSkinSysButton& b = *FCaptionButtons.at(Index)->SkinButton;
  const bool maximised = FWindowState == wkMaximised;
  const bool sysMenu = FCaptionButtonsAllowed & cbSystemMenu, maxBox = FCaptionButtonsAllowed & cbMaximise,
             minBox = FCaptionButtonsAllowed & cbMinimise;
  const bool dialogFrame = FBorderKind == bkDialog && !FIsDialogBox;
  auto common = [&](Integer v, bool second) -> std::optional<bool> {
    switch (v) {
      case 1: return maximised;
      case 2: return !maximised;
      case 3: return FActive;
      case 4: return !FActive;
      case 6: return second ? maxBox : maxBox && sysMenu;
      case 7: return !maxBox;
      case 8: return second ? minBox : minBox && sysMenu;
      case 9: return !minBox;
      case 200: return dialogFrame;
      default: return std::nullopt;
    }
  };
  bool first;
  if (b.Visibility == 0) first = b.Action != 0 || sysMenu;
  else if (b.Visibility == -1) first = true;  // such a button is ruled by Visibility1 alone
  else if (auto v = common(b.Visibility, false)) first = *v;
  else if (b.Visibility == 100) first = false;  // no MDI frames here
  else if (b.Visibility >= 201 && b.Visibility <= 999) first = true;
  else if (b.Visibility >= 1000 && b.Visibility <= 2000)
    first = FControl && FControl->Perform(SKIN_BUTTONVISIBLE, WPARAM(b.Visibility), LPARAM(b.Action)) > 0;
  else first = false;
  bool second;
  if (b.Visibility1 == 0) second = true;
  else if (b.Visibility1 == 100) second = first;
  else if (auto v = common(b.Visibility1, true)) second = *v;
  else second = b.Visibility1 >= 201 && b.Visibility1 <= 2000;
  if (!first || !second) return false;
  if (b.Action == 1 && !maxBox) return false;
  if (b.Action == 2 && !minBox) return false;
  if ((IconAction(b.Action) || b.Action == 12) && FBorderKind == bkDialog) return false;
  return true;
}

void TSkinForm::LayoutCaptionButtons(Integer W, bool RightToLeft) {
  const TSkinModel& m = FSkinData->Model();
  FCaptionClipX = 0;
  for (size_t i = 0; i < FCaptionButtons.size(); ++i) {
    TWinSysButton& button = *FCaptionButtons[i];
    const TDataSkinSysButton& b = *button.SkinButton;
    button.Visible = CaptionButtonVisible(i);
    button.Rect = TRect();
    if (!button.Visible || b.Image.Empty()) continue;
    const Integer bw = b.Image.Width() / std::max(b.FrameCount, 1), bh = b.Image.Height();
    TPoint at{0, 0};
    switch (b.Align) {
      case 0: at = {b.Xcoord, b.Ycoord}; break;
      case 1: at = {W - b.Xcoord, b.Ycoord}; break;
      case 2:
      case 8: at = {FCaptionTextRect.Left - bw - b.Xcoord, b.Ycoord}; break;
      case 3:
      case 9: at = {FCaptionTextRect.Right + b.Xcoord, b.Ycoord}; break;
      case 100: {
        const Integer menuBarLeft = m.MenuBar ? m.MenuBar->LeftWidth : 0;
        // Menu-bar buttons keep to the end where the menu bar's items do not start.
        const Integer x = RightToLeft ? b.Xcoord + menuBarLeft + FLeftBorder : W - b.Xcoord - FRightBorder - menuBarLeft;
        at = {x, FTopBorder + (MenuBarHeight() - bh) / 2};
        break;
      }
      default: break;
    }
    button.Rect = Bounds(at.X, at.Y, bw, bh);
    if (b.Align == 1 && at.X > FCaptionClipX) FCaptionClipX = at.X;
  }
}

void TSkinForm::PaintCaptionButtons(TCanvas* Canvas) {
  for (const auto& button : FCaptionButtons) {
    const TDataSkinSysButton& b = *button->SkinButton;
    if (!button->Visible || b.Image.Empty() || b.Align == 100) continue;
    if (IconAction(b.Action)) {
      PaintWindowIcon(Canvas, button->Rect);
      continue;
    }
    Integer frame = FActive || b.FrameCount < 4 ? 1 : 4;
    if (FActive && button->State != TNCObject::stNormal && button->State <= b.FrameCount) frame = button->State;
    DrawSkinFrame(Canvas, button->Rect, b.Image, frame, std::max(b.FrameCount, 1), true);
  }
}

void TSkinForm::LoadWindowIcon() {
  FCaptionImageKey.reset();  // the caption shows the icon just read
  FSmallIconSize = GetSystemMetrics(SM_CXSMICON);
  FWindowIcon = FControl && FControl->HandleAllocated() ? FControl->Handle()->windowIcon() : QIcon();
  // The window's own icon is drawn straight from it; the bitmap stands in only without one.
  if (!FWindowIcon.isNull()) {
    FIconBitmap.reset();
    return;
  }
  FIconBitmap = std::make_unique<TBitmap>(FSmallIconSize, GetSystemMetrics(SM_CYSMICON));
  TCanvas* c = FIconBitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Magenta);
  c->FillRect(TRect(0, 0, FIconBitmap->Width(), FIconBitmap->Height()));
  if (TSkinManage* manager = TSkinManage::Instance())
    for (const TSkinData* component : manager->Components())
      if (component->SkinFormtype() == sfMainform && !component->AppIcon().Empty()) {
        FIconBitmap->SetImage(component->AppIcon().Image());
        return;
      }
}

void TSkinForm::PaintWindowIcon(TCanvas* Canvas, const TRect& Button) const {
  if (FWindowIcon.isNull()) {
    if (FIconBitmap) DrawMaskedBitmap(Canvas, Bounds(Button.Left, Button.Top, FIconBitmap->Width(), FIconBitmap->Height()), *FIconBitmap, Magenta);
    return;
  }
  // The icon copied to the small-icon size, drawn over the caption with its own transparency.
  const Integer size = FSmallIconSize;
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    FWindowIcon.paint(&p, QRect(0, 0, size, size));
  }
  Canvas->DrawImage(Bounds(Button.Left, Button.Top, size, size), icon, TRect(0, 0, size, size));
}

TWinSysButton* TSkinForm::ButtonAt(TPoint WindowPoint) const {
  for (const auto& button : FCaptionButtons)
    if (button->Visible && button->SkinButton->Action >= 0 && PtInRect(button->Rect, WindowPoint)) return button.get();
  return nullptr;
}

void TSkinForm::ButtonAction(const TWinSysButton& Button, TPoint ScreenPoint) {
  const Integer action = Button.SkinButton->Action;
  switch (action) {
    case 0:
      FHoverTimer->stop();
      PostMessage(FControl, WM_SYSCOMMAND, SC_CLOSE);
      return;
    case 1:
    case 22: Maximise(); return;
    case 2:
    case 23: Minimise(); return;
    case 3:
    case 11:
    case 12: SystemMenuAt({ScreenPoint.X + 1, ScreenPoint.Y + 1}); return;
    case 7: case 8: case 9: case 60: case 61: case 62: return;  // the buttons of a maximised MDI child
    default: PostMessage(FControl, SKIN_CAPTIONACTION, WPARAM(action), 0); return;
  }
}

void TSkinForm::Maximise() {
  if (FWindowState == wkMaximised) {
    Restore();
    return;
  }
  FWindowState = wkMaximised;
  PostMessage(FControl, WM_SYSCOMMAND, SC_MAXIMIZE);
  FHotObject = nullptr;
}

void TSkinForm::Minimise() {
  if (FWindowState == wkMinimised) {
    Restore();
    return;
  }
  FWindowState = wkMinimised;
  PostMessage(FControl, WM_SYSCOMMAND, SC_MINIMIZE);
}

void TSkinForm::Restore() {
  FWindowState = wkNormal;
  PostMessage(FControl, WM_SYSCOMMAND, SC_RESTORE);
}

bool TSkinForm::SysCommand(WPARAM Command, LPARAM Key) {
  // The layer leaves window commands to whoever sends them: the skinned frame carries them out.
  switch (Command & 0xFFF0) {
    // While a drop-down of the bar is open, the keys are the drop-down's.
    case SC_KEYMENU:
      if (FMenuBarPainter && FMenuBarPainter->MenuTracking()) break;
      // Alt+Space: the window's menu at the client area's top-left corner.
      if (Key == LPARAM(' ')) {
        SystemMenuAt(FControl->ClientToScreen(TPoint{0, 0}));
        break;
      }
      // Alt+"-" asks for a child window's menu, which is not the bar's; a control holding the
      // mouse keeps the bar shut.
      if (Key == LPARAM('-') || GetCaptureControl()) break;
      // Alt or F10 alone: the bar's first drop-down; Alt and a character: the item it marks.
      if (Key == 0 ? OpenFirstMenuBarItem() : OpenMenuBarAccelerator(Word(Key))) return true;
      break;
    case SC_MINIMIZE: FWindowState = wkMinimised; FControl->SetWindowState(wsMinimized); break;
    case SC_MAXIMIZE: FWindowState = wkMaximised; FControl->SetWindowState(wsMaximized); break;
    case SC_RESTORE: FWindowState = wkNormal; FControl->SetWindowState(wsNormal); break;
    case SC_CLOSE: FControl->Close(); break;
    default: break;
  }
  return false;
}

void TSkinForm::BuildSystemMenu() {
  FSystemMenuPopup.reset();
  if (!(FCaptionButtonsAllowed & cbSystemMenu)) return;
  FSystemMenuPopup = std::make_unique<TPopupMenu>(nullptr);
  FSystemMenuPopup->SetTag(33333);
  // The items carry their glyph's index as their tag; a window without a maximise or minimise
  // box has no such item.
  struct TEntry { const char* Caption; WPARAM Command; Integer Tag; };
  const bool maxBox = FCaptionButtonsAllowed & cbMaximise, minBox = FCaptionButtonsAllowed & cbMinimise;
  for (const TEntry& e : {TEntry{" Restore ", SC_RESTORE, 0}, TEntry{" Maximize ", SC_MAXIMIZE, 1},
                          TEntry{" Minimize ", SC_MINIMIZE, 2}, TEntry{"-", 0, 100}, TEntry{" Close ", SC_CLOSE, 3}}) {
    if ((e.Command == SC_MAXIMIZE && !maxBox) || (e.Command == SC_MINIMIZE && !minBox)) continue;
    auto* item = new TMenuItem(FSystemMenuPopup.get());
    item->SetCaption(QString::fromLatin1(e.Caption));
    item->SetTag(e.Tag);
    item->SetImageIndex(e.Tag);
    if (e.Command == SC_CLOSE) item->SetShortCut(ShortCut(Word(VK_F1 + 3), {ssAlt}));
    if (e.Command == SC_CLOSE) {
      item->OnClick = [this](TObject*) {
        FHoverTimer->stop();
        PostMessage(FControl, WM_CLOSE);
      };
    } else if (e.Command) {
      TCustomForm* form = FControl;
      const WPARAM command = e.Command;
      item->OnClick = [form, command](TObject*) { PostMessage(form, WM_SYSCOMMAND, command); };
    }
    FSystemMenuPopup->Items()->Add(item);
    SetMeasuring(item, SkinsSystemMenu());
  }
}

void TSkinForm::SystemMenuAt(TPoint ScreenPoint) {
  const Cardinal now = GetTickCount();
  if (FLastSysMenuTick != 0 && now - FLastSysMenuTick <= Cardinal(QApplication::doubleClickInterval())) {
    // A second request within the double-click time: a double click on the icon closes.
    if (FHotObject) {
      FHoverTimer->stop();
      PostMessage(FControl, WM_CLOSE);
    }
    return;
  }
  FLastSysMenuTick = now;
  // A window without a system menu has no menu to show.
  if (!FSystemMenuPopup) return;
  // Restore, maximise and minimise are offered unless the window is in that state already.
  for (Integer i = 0; i < FSystemMenuPopup->Items()->Count(); ++i) {
    TMenuItem* item = FSystemMenuPopup->Items()->Items(i);
    if (item->Tag() == 0) item->SetEnabled(FWindowState != wkNormal);
    else if (item->Tag() == 1) item->SetEnabled(FWindowState != wkMaximised);
    else if (item->Tag() == 2) item->SetEnabled(FWindowState != wkMinimised);
  }
  // The glyphs are drawn when a menu first shows them.
  FSystemMenuPopup->SetImages(FSkinData ? FSkinData->MenuGlyphs() : nullptr);
  TSkinManage* manager = TSkinManage::Instance();
  if (manager) manager->SetPopupKind(TSkinManage::pkSystemMenu);
  FSystemMenuPopup->Popup(ScreenPoint.X, ScreenPoint.Y);
  if (manager) manager->SetPopupKind(TSkinManage::pkPopup);
}

void TSkinForm::NcMouse(TMessage& Message) {
  const TPoint screen = LParamToPoint(Message.LParam);
  TWinSysButton* button = ButtonAt(WindowPoint(screen));
  switch (Message.Msg) {
    case WM_NCMOUSEMOVE:
      if (!FActive) break;
      if (button) {
        button->Hover();
        Message.Result = 0;
        return;
      }
      if (FHotObject) FHotObject->Leave();
      break;
    case WM_NCLBUTTONDOWN:
      if (button) {
        // The press ends here; one elsewhere on the frame goes on to the form, which does this itself.
        FControl->FramePressed();
        if (!FActive) FControl->Handle()->activateWindow();
        button->Press();
        return;
      }
      // A maximised window is not dragged by its caption.
      if (FWindowState == wkMaximised && FActive && Message.WParam == WPARAM(HTCAPTION)) Message.WParam = HTMENU;
      break;
    case WM_NCLBUTTONUP:
      if (button) {
        if (button == FHotObject) {
          button->Release();
          ButtonAction(*button, screen);
        }
        return;
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      if (button) {
        if (IconAction(button->SkinButton->Action)) {
          FHoverTimer->stop();
          PostMessage(FControl, WM_SYSCOMMAND, SC_CLOSE);
        }
        return;
      }
      if (FWindowState != wkNormal) {
        Restore();
        return;
      }
      if (FCaptionButtonsAllowed & cbMaximise) {
        Maximise();
        return;
      }
      break;
    case WM_NCRBUTTONDOWN:
      if (Message.WParam == WPARAM(HTCAPTION)) {
        SystemMenuAt(screen);
        return;
      }
      break;
    default: break;
  }
  FSavedWindowProc(Message);
}

bool TSkinForm::HoverTimerActive() const { return FHoverTimer && FHoverTimer->isActive(); }

void TSkinForm::HoverTimerTick() {
  // While a drop-down of the bar is open the mouse is the drop-down's: what is hot stays so.
  if (!FControl || !FHotObject || (FMenuBarPainter && FMenuBarPainter->MenuTracking())) return;
  if (!PtInRect(FHotObject->Rect, WindowPoint(GetCursorPos()))) FHotObject->Leave();
}

// ---- frame painting

std::unique_ptr<TBitmap> TSkinForm::RenderBorderPart(const TDataSkinBorder& Border, TSize Size, bool Vertical) const {
  if (Size.cx <= 0 || Size.cy <= 0 || Border.Image.Empty()) return nullptr;
  const Integer frames = std::max(Border.FrameCount, 1);
  const Integer frame = FActive || frames == 1 ? 1 : 2;
  return BuildSkinImage(TRect(0, 0, Size.cx, Size.cy), Border.Image, Border.Margins(), frame, frames, Border.Tile != 1, Vertical);
}

void TSkinForm::ForgetFrameImages() {
  FBorderImagesKey.reset();
  FCaptionImageKey.reset();
  FLeftPart.reset();
  FRightPart.reset();
  FBottomPart.reset();
  FCaptionCache.reset();
}

void TSkinForm::PaintFrame(TCanvas* Canvas) {
  if (!Canvas || !FControl || (FLifeState != lsSkinned && FLifeState != lsReApplying) || FBorderKind == bkNoCaption) return;
  // A paint of the client area alone leaves the frame as it stands.
  if (Canvas->ClipRect().IsEmpty()) return;
  try {
    const TSkinModel& m = FSkinData->Model();
    const Integer W = FControl->Width(), H = FControl->Height();
    const TBorderImagesKey key{W, H, FActive};
    if (FBorderImagesKey != key) {
      FBorderImagesKey.reset();
      FLeftPart = RenderBorderPart(*m.Left, {FLeftBorder, H}, false);
      FRightPart = RenderBorderPart(*m.Right, {FRightBorder, H}, false);
      FBottomPart = RenderBorderPart(*m.Bottom, {W - FLeftBorder - FRightBorder, FBottomBorder}, true);
      FBorderImagesKey = key;
    }
    if (FLeftPart) Canvas->Draw(0, 0, FLeftPart.get());
    if (FRightPart) Canvas->Draw(W - FRightBorder, 0, FRightPart.get());
    if (FBottomPart) Canvas->Draw(FLeftBorder, H - FBottomBorder, FBottomPart.get());
    PaintCaption(Canvas, W, H);
    if (MenuBarHeight() > 0 && !FControl->MenuBarWidget()) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(m.ButtonFace);
      Canvas->FillRect(TRect(FLeftBorder, FTopBorder, W - FRightBorder, FTopBorder + MenuBarHeight()));
    }
  } catch (...) {
    // A frame that cannot be drawn stays as it was; the window keeps working.
  }
}

void TSkinForm::PaintCaption(TCanvas* Canvas, Integer W, Integer H) {
  if (UpdateCaptionCache(W, H)) Canvas->Draw(0, 0, FCaptionCache.get());
}

bool TSkinForm::UpdateCaptionCache(Integer W, Integer H) {
  if (FTopBorder <= 0 || W <= 0) return false;
  const TSkinModel& m = FSkinData->Model();
  const TDataSkinTitle& title = *m.Title;
  const String text = CaptionPrefix + FControl->Caption() + CaptionSuffix;
  const TCreateParams window = FControl->WindowParams();
  // A window with its scroll bar on the left has its caption at the right whatever the skin's
  // alignment: its style says so, also where the form gives itself that style.
  const bool rightToLeft = window.ExStyle & WS_EX_LEFTSCROLLBAR;
  // A popup window lets its text run up to the rightmost button as the last paint placed it;
  // others stop where the skin's title says.
  const Integer clipX = (window.Style & WS_POPUP) && FCaptionClipX > 5 ? FCaptionClipX - 5 : 0;
  TCaptionImageKey key{{W, H, FActive}, rightToLeft, clipX, text, {}};
  for (size_t i = 0; i < FCaptionButtons.size(); ++i)
    key.ButtonStates.push_back(CaptionButtonVisible(i) ? FCaptionButtons[i]->State : 0);
  if (FCaptionCache && FCaptionImageKey == key) return true;
  FCaptionImageKey.reset();
  FCaptionCache = std::make_unique<TBitmap>(W, FTopBorder);
  TCanvas* c = FCaptionCache->Canvas();
  if (FLeftPart) c->Draw(0, 0, FLeftPart.get());
  if (FRightPart) c->Draw(W - FRightBorder, 0, FRightPart.get());
  if (const auto top = RenderBorderPart(*m.Top, {W - FLeftBorder - FRightBorder, FTopBorder}, true))
    c->Draw(FLeftBorder, 0, top.get());

  const TRect caption(FLeftBorder, 0, W - FRightBorder, FTopBorder);
  c->Font()->Assign(FCaptionFont.get());
  c->Font()->SetColor(FActive ? m.TitleTextActive : m.TitleTextNoActive);
  c->Brush()->SetStyle(bsClear);
  TRect t(caption.Left, caption.Top, caption.Left, caption.Top);
  DrawText(c, text, t, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
  t.Right += title.TXTBackleft + title.TXTBackRight;
  const Integer free = caption.Width() - t.Width();
  Integer dx = 0;
  switch (rightToLeft ? 2 : title.TextAlignment) {
    case 0: dx = title.TextShift(); break;
    case 1: dx = free / 2; break;
    case 2: dx = free - title.TextRightClip(); break;
    default: break;
  }
  const Integer dy = (caption.Height() - t.Height()) / 2 + title.TextShiftVert() / 2;
  OffsetRect(t, dx, dy);
  t.Right = std::min(t.Right, clipX > 0 ? clipX : caption.Right - title.TextRightClip());
  if (FBorderKind == bkDialog && title.TextAlignment == 0) t.Left -= 16;
  FCaptionTextRect = t;
  if (!title.Image.Empty())
    DrawSkinStrip(c, TRect(t.Left, caption.Top, t.Right, caption.Bottom), title.Image,
                  TSkinMargins{title.TXTBackleft, 0, title.TXTBackRight, 0}, FActive ? 1 : 2, 2, true, true);
  TRect textRect(t.Left + title.TXTBackleft, t.Top, t.Right - title.TXTBackRight, t.Bottom);
  if (textRect.Right > textRect.Left)
    DrawText(c, text, textRect, DT_SINGLELINE | DT_END_ELLIPSIS | (rightToLeft ? DT_RIGHT : 0));

  LayoutCaptionButtons(W, rightToLeft);
  PaintCaptionButtons(c);
  FCaptionImageKey = key;
  return true;
}

void TSkinForm::MakeRegion() {
  // A maximised window shows its whole frame here too, so it is cut to shape like any other.
  if (!FControl || !FFrameSkinned || FLifeState == lsGone) return;
  const Integer W = FControl->Width(), H = FControl->Height();
  if (W <= 0 || H <= 0) return;
  if (FHasRegion && W == FRegionWidth && H == FRegionHeight && FLifeState != lsReApplying) return;
  const TSkinModel& m = FSkinData->Model();
  const bool transparent = m.Left->Trans || m.Right->Trans || m.Top->Trans || m.Bottom->Trans;
  if (!transparent) {
    const TRegion whole(TRect(0, 0, W, H));
    FControl->SetWindowRgn(&whole);
    FHasRegion = true;
    FRegionWidth = FRegionHeight = 0;
    return;
  }
  TRegion region(TRect(FLeftBorder, FTopBorder, W - FRightBorder, H - FBottomBorder));
  if (FBorderKind != bkNoCaption) {
    auto piece = [&](const TDataSkinBorder& border, bool shaped, TSize size, bool vertical, TPoint at) {
      const TRect plain = Bounds(at.X, at.Y, size.cx, size.cy);
      if (shaped)
        if (const auto image = RenderBorderPart(border, size, vertical))
          return BitmapToRegion(*image, at.X, at.Y, Magenta, 1, 1, 1);
      return TRegion(plain);
    };
    const TSize topSize{W - FLeftBorder - FRightBorder, FTopBorder};
    const TRegion left = piece(*m.Left, m.Left->Trans == 1 && H > 1, {FLeftBorder, H}, false, {0, 0});
    const TRegion right = piece(*m.Right, m.Right->Trans == 1 && H > 1, {FRightBorder, H}, false, {W - FRightBorder, 0});
    const TRegion bottom = piece(*m.Bottom, m.Bottom->Trans == 1 && FBottomBorder >= 2,
                                 {W - FLeftBorder - FRightBorder, FBottomBorder}, true, {FLeftBorder, H - FBottomBorder});
    // The top piece is the caption as it is painted at this size: caption buttons and the
    // title's back standing on the border's key colour stay part of the window.
    auto topPiece = [&] {
      if (m.Top->Trans == 1 && FTopBorder > 1 && topSize.cx > 0 && UpdateCaptionCache(W, H)) {
        const QImage strip = FCaptionCache->Image().copy(FLeftBorder, 0, topSize.cx, topSize.cy);
        TBitmap stripBitmap;
        stripBitmap.SetImage(strip);
        return BitmapToRegion(stripBitmap, FLeftBorder, 0, Magenta, 1, 1, 1);
      }
      return TRegion(Bounds(FLeftBorder, 0, topSize.cx, topSize.cy));
    };
    const TRegion top = topPiece();
    for (const TRegion* part : {&left, &right, &top, &bottom}) region.Combine(region, *part, RGN_OR);
  }
  FControl->SetWindowRgn(&region);
  FHasRegion = true;
  FRegionWidth = W;
  FRegionHeight = H;
}
