// Attaching a skinned form: what it changes on the form and gives back, its frame metrics
// and caption buttons, and the hand-over of its controls to painters.
#include "skin/SkinForm.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PropertyAccess.h"
#include "platform/ui/SystemFonts.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"
#include "skin/SkinBars.h"
#include "skin/SkinBitButtons.h"
#include "skin/SkinButtons.h"
#include "skin/SkinCheckRadio.h"
#include "skin/SkinContainers.h"
#include "skin/SkinEdits.h"
#include "skin/SkinData.h"
#include "skin/SkinManage.h"
#include "skin/SkinMenu.h"
#include "skin/SkinMessages.h"
#include "skin/SkinObjImage.h"
#include "skin/SkinRangeControls.h"
#include "skin/SkinScrollbars.h"
#include "skin/SkinSizer.h"
#include "skin/SkinTabs.h"
#include "skin/SkinToolBar.h"
#include <QMenuBar>
#include <QPalette>
#include <QSizeGrip>
#include <QTimer>
#include <algorithm>

namespace {
// A FrameCount of 0 or less counts as 1. Example: a 48-pixel top strip with 2 frames gives a
// 24-pixel border.
Integer FrameSize(Integer Length, Integer FrameCount) { return Length / std::max(FrameCount, 1); }

// A grid: a control that publishes the colour of its fixed cells.
bool IsGrid(TControl* Control) {
  // Only whether the property can be read matters; the value is discarded.
  Integer colour = 0;
  auto* publisher = dynamic_cast<const IPublishedProperties*>(Control);
  return publisher && publisher->ReadOrdProperty(QStringLiteral("FixedColor"), colour);
}

// The colour is written as decimal text through the property layer.
void SetFixedColor(TControl* Grid, TColor Colour) { SetPropByText(Grid, QStringLiteral("FixedColor"), QString::number(Colour)); }

// A control other than a form whose frame carries a scroll bar (a scrolling window).
bool HasFrameScrollBars(TControl* Control) {
  // Reflects only the bars visible at the time of the call.
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  return windowed && !dynamic_cast<TCustomForm*>(Control) &&
         (windowed->ScrollBarVisible(SB_VERT) || windowed->ScrollBarVisible(SB_HORZ));
}

// The scroll-bar painter a child of an embedding container gets: a cover for a scroll-bar
// control, covers for the bars of a control that scrolls, none for others.
std::unique_ptr<TSkinControl> ScrollingPainter(TControl* Control) {
  // A scroll-bar control is matched first, so it gets the cover and never the frame painter.
  if (dynamic_cast<TScrollBar*>(Control)) return std::make_unique<TSkinScControl>();
  if (dynamic_cast<TCustomMemo*>(Control) || dynamic_cast<TCustomListBox*>(Control) || IsGrid(Control) ||
      HasFrameScrollBars(Control))
    return std::make_unique<TSkinScrollbar>();
  return nullptr;
}
}  // namespace

TSkinForm::TSkinForm() : TComponent(nullptr), FCaptionFont(std::make_unique<TFont>()) {
  // The system's caption font, its bold thickened from the regular face.
  SystemCaptionFont(FCaptionFont.get());
  FCaptionFont->SetThickenedBold(true);
}

// Painters are detached and freed before the form hook is removed; the saved WindowProc is
// restored only if the hook is still in place.
TSkinForm::~TSkinForm() {
  FreeAllPainters();
  StopMeasuring();
  if (FControl) {
    if (FHooked) FControl->WindowProc = FSavedWindowProc;
    FControl->RemoveFreeNotification(this);
  }
}

void TSkinForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Any removed component leaves FDrawnPopups. When the form itself goes, the hover timer is
  // stopped so no later tick touches it.
  if (Operation == opRemove) std::erase(FDrawnPopups, AComponent);
  if (Operation == opRemove && AComponent == FControl) {
    FControl = nullptr;
    FHooked = false;
    FSavedWindowProc = nullptr;
    if (FHoverTimer) FHoverTimer->stop();
    FLifeState = lsGone;
  }
}

// Zero unless the skin draws the frame.
Integer TSkinForm::MenuBarHeight() const { return FFrameSkinned && FControl ? FControl->MenuBarHeight() : 0; }

void TSkinForm::ReadWindowState() {
  if (!FControl) return;
  switch (FControl->WindowState()) {
    case wsMaximized: FWindowState = wkMaximised; break;
    case wsMinimized: FWindowState = wkMinimised; break;
    // Every state other than maximised or minimised counts as normal.
    default: FWindowState = wkNormal; break;
  }
}

void TSkinForm::AttachToForm(TSkinData* Skin, TCustomForm* Form) {
  // A second attach while one form is held does nothing.
  if (FControl) return;
  if (TSkinManage* manager = TSkinManage::Instance()) manager->MarkStarted();
  FControl = Form;
  FSkinData = Skin;
  Form->FreeNotification(this);
  // The 250 ms hover timer is created here but started only by FinishAttach, and only while the
  // form is active.
  FHoverTimer = std::make_unique<QTimer>();
  FHoverTimer->setInterval(250);
  QObject::connect(FHoverTimer.get(), &QTimer::timeout, [this] { HoverTimerTick(); });
  SetPropByText(Form, QStringLiteral("AutoScroll"), QStringLiteral("False"));
  // The frame can only become the skin's while the window is still to be shown, or when it
  // already draws its own: a shown window's frame kind never changes (it would end a modal loop).
  FFrameSkinned = Skin->SkinControls().Contains(xcMainMenu) && (!Form->Showing() || Form->FrameIsOurs());
  const TCreateParams window = Form->WindowParams();
  FCaptionButtonsAllowed = 0;
  if (window.Style & WS_SYSMENU) FCaptionButtonsAllowed |= cbSystemMenu;
  if (window.Style & WS_MINIMIZEBOX) FCaptionButtonsAllowed |= cbMinimise;
  if (window.Style & WS_MAXIMIZEBOX) FCaptionButtonsAllowed |= cbMaximise;
  // A caption needs both bits of WS_CAPTION; a window with only a border or only a dialog frame
  // counts as captionless.
  if ((window.Style & WS_CAPTION) != WS_CAPTION) FBorderKind = bkNoCaption;
  else if (window.Style & WS_THICKFRAME) FBorderKind = bkSizeable;
  else if (window.Style & DS_MODALFRAME) FBorderKind = bkDialog;
  else FBorderKind = bkSingle;
  // The extended modal-frame flag overrides a sizeable or single choice made above.
  if (window.ExStyle & WS_EX_DLGMODALFRAME) FBorderKind = bkDialog;
  const String windowClass = Form->ClassName();
  // Dialogs by these class names are forced to the dialog border and later widened to fit their
  // caption.
  if (windowClass == QStringLiteral("#32770") || windowClass == QStringLiteral("TMessageForm")) {
    FBorderKind = bkDialog;
    FIsDialogBox = true;
  }
  ReadWindowState();
  // Recorded before the frame changes, so the first ResizeToSkin can keep the client area the form
  // was made with.
  FFormClientSize = {Form->ClientWidth(), Form->ClientHeight()};
  FSavedWindowProc = Form->WindowProc;
  // Installed after the old handler is saved; FSavedWindowProc is what Detach and the destructor
  // put back.
  Form->WindowProc = [this](TMessage& M) { FormWndProc(M); };
  FHooked = true;
  if (FFrameSkinned) {
    CaptionStyle(false);
    RebuildFrame();
  } else {
    // With a native frame there is nothing left for FinishAttach to fit, so the form counts as
    // skinned now.
    FLifeState = lsSkinned;
  }
  FSavedColor = Form->Color();
  Form->SetColor(Skin->Model().ButtonFace);
}

// FCaptionRestored records which way the frame was last switched.
void TSkinForm::CaptionStyle(bool Restore) {
  if (!FControl) return;
  FCaptionRestored = Restore;
  // A shown window keeps a plain frame of the layer's own; one not yet shown gets its native frame back.
  FControl->SetSelfDrawnFrame(!Restore);
}

// Each border is one frame of its edge strip: heights for top and bottom, widths for left and
// right. A captionless window gets no borders. The caption buttons are then remade for the current
// model.
void TSkinForm::RebuildFrame() {
  if (!FSkinData || FSkinData->SkinNotBuilt()) return;
  TSkinModel& m = FSkinData->Model();
  if (FBorderKind == bkNoCaption) {
    FLeftBorder = FTopBorder = FRightBorder = FBottomBorder = 0;
  } else {
    FTopBorder = FrameSize(m.Top->Image.Height(), m.Top->FrameCount);
    FLeftBorder = FrameSize(m.Left->Image.Width(), m.Left->FrameCount);
    FRightBorder = FrameSize(m.Right->Image.Width(), m.Right->FrameCount);
    FBottomBorder = FrameSize(m.Bottom->Image.Height(), m.Bottom->FrameCount);
  }
  MakeCaptionButtons();
}

// Old buttons and frame images are dropped even when no skin is built, so no button outlives the
// model element it stood for. One TWinSysButton is made per caption button of the model.
void TSkinForm::MakeCaptionButtons() {
  ForgetFrameImages();
  RefreshCaptionButtons();
  if (!FSkinData || FSkinData->SkinNotBuilt()) return;
  bool windowMenuButton = false;
  for (const auto& button : FSkinData->Model().CaptionButtons) {
    FCaptionButtons.push_back(std::make_unique<TWinSysButton>(this, button.get()));
    windowMenuButton = windowMenuButton || button->Action == 3 || button->Action == 11;
  }
  // Finishing an attach reads the icon anyway; buttons made before that need no reading of their own.
  if (windowMenuButton && FAttachFinished) LoadWindowIcon();
}

// A hot object that points at a button about to be freed is cleared first, so hover tracking keeps
// no dangling pointer.
void TSkinForm::RefreshCaptionButtons() {
  for (const auto& b : FCaptionButtons)
    if (FHotObject == b.get()) FHotObject = nullptr;
  FCaptionButtons.clear();
}

void TSkinForm::StyleMenuBar(bool Skinned) {
  // The old bar painter is always dropped first. Unskinning gives the bar a default palette and
  // turns off background filling.
  FMenuBarPainter.reset();
  QWidget* bar = FControl ? FControl->MenuBarWidget() : nullptr;
  if (!bar) return;
  if (!Skinned) {
    bar->setPalette(QPalette());
    bar->setAutoFillBackground(false);
    return;
  }
  const TSkinModel& m = FSkinData->Model();
  QPalette palette = bar->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
    palette.setColor(role, ColorToQColor(m.Menubar));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(role, ColorToQColor(m.MenuBarText));
  palette.setColor(QPalette::Highlight, ColorToQColor(m.Hilight));
  palette.setColor(QPalette::HighlightedText, ColorToQColor(m.HilightText));
  bar->setPalette(palette);
  // Auto-fill makes the bar paint its whole background in the palette's window colour.
  bar->setAutoFillBackground(true);
  if (auto* menuBar = qobject_cast<QMenuBar*>(bar)) FMenuBarPainter = std::make_unique<TSkinMenuBar>(menuBar, this);
}

void TSkinForm::TidyMenu() {
  TMainMenu* menu = FControl ? FControl->Menu() : nullptr;
  if (!menu) return;
  // Only the top-level items are passed on.
  for (Integer i = 0; i < menu->Items()->Count(); ++i) TidyDropDown(menu->Items()->Items(i));
}

void TSkinForm::TidyDropDown(TMenuItem* Item) {
  FTidyingMenu = true;
  // The guard clears FTidyingMenu even if TidySeparators throws.
  TScopeGuard tidied([this] { FTidyingMenu = false; });
  TidySeparators(Item);
}

// The icon, system menu and controls are handled on every call. The menu bar, fitting and region
// work happens only while the state is still lsAttaching.
void TSkinForm::FinishAttach() {
  if (!FControl) return;
  FAttachFinished = true;
  LoadWindowIcon();
  BuildSystemMenu();
  SkinControls(FControl);
  if (FLifeState == lsAttaching) {
    // The bar is made again from the tidied menu, then skinned.
    if (FFrameSkinned && FControl->Menu()) {
      TidyMenu();
      TMessage changed{CM_MENUCHANGED, 0, LPARAM(static_cast<TMenu*>(FControl->Menu())), 0};
      PassMenuChanged(changed);
    }
    StyleMenuBar(true);
    // Only a top-level window with a caption is resized, and not while minimised. A minimised one
    // gets the insets alone so it restores with the skin's borders.
    if (!FControl->Parent() && FBorderKind != bkNoCaption && FWindowState != wkMinimised) {
      FLifeState = lsResizing;
      ResizeToSkin(false);
      FLifeState = lsSkinned;
    } else if (!FControl->Parent() && FBorderKind != bkNoCaption) {
      // A window skinned while minimised has the skin's borders when it is restored.
      ApplyFrameInsets();
    }
    MakeRegion();
  }
  FLifeState = lsSkinned;
  if (FActive) FHoverTimer->start();
  InvalidateFrame();
}

// FDialogFitted is set first, so fitting is tried only once even when nothing grows. The needed
// width is text shift plus caption width in the caption font plus right clip, and Width only ever
// grows. Example: Width 200, needed 260 gives shift 30 and Width 260.
void TSkinForm::FitDialogToCaption(Integer& Width) {
  FDialogFitted = true;
  const TDataSkinTitle& title = *FSkinData->Model().Title;
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(FCaptionFont.get());
  const Integer needed = title.TextShift() + measure.Canvas()->TextWidth(FControl->Caption()) + title.TextRightClip();
  if (Width >= needed) return;
  // The child windows move right by half the growth; graphic controls stay where they are.
  const Integer shift = (needed - Width) / 2;
  for (Integer i = 0; i < FControl->ControlCount(); ++i)
    if (auto* window = dynamic_cast<TWinControl*>(FControl->Controls(i))) window->SetLeft(window->Left() + shift);
  Width = needed;
}

void TSkinForm::ApplyFrameInsets() {
  if (!FControl || !FFrameSkinned) return;
  // The rectangle carries border widths (left, top, right, bottom), not coordinates.
  const TRect insets(FLeftBorder, FTopBorder, FRightBorder, FBottomBorder);
  FControl->SetFrameInsets(&insets);
}

// A maximised window gets only the insets; its bounds stay. Example: client 300×200 with borders
// 4, 24, 4, 4 and a 20-pixel menu bar gives 308×248.
void TSkinForm::ResizeToSkin(bool ReApplying) {
  if (!FControl || !FFrameSkinned) return;
  // The first fitting keeps the client area the form was made with; a re-apply keeps the current one.
  const Integer clientWidth = ReApplying ? FControl->ClientWidth() : FFormClientSize.cx;
  const Integer clientHeight = ReApplying ? FControl->ClientHeight() : FFormClientSize.cy;
  ApplyFrameInsets();
  if (FWindowState == wkMaximised) return;
  Integer width = clientWidth + FLeftBorder + FRightBorder;
  const Integer height = clientHeight + FTopBorder + FBottomBorder + MenuBarHeight();
  if (FIsDialogBox && !FDialogFitted && !ReApplying) FitDialogToCaption(width);
  FControl->SetBounds(FControl->Left(), FControl->Top(), width, height);
}

void TSkinForm::ReApply() {
  if (!FControl) return;
  const TSkinModel& m = FSkinData->Model();
  FControl->SetColor(m.ButtonFace);
  // Forms and grids owned by the form are recoloured too: owned forms get the new face, grids
  // their fixed cells.
  for (Integer i = 0; i < FControl->ComponentCount(); ++i) {
    TComponent* owned = FControl->Components(i);
    if (auto* form = dynamic_cast<TCustomForm*>(owned)) form->SetColor(m.ButtonFace);
    else if (auto* grid = dynamic_cast<TControl*>(owned); grid && IsGrid(grid)) SetFixedColor(grid, m.ButtonFace);
  }
  // Painters whose control is gone are skipped; they are freed on the next SkinControls.
  for (const auto& painter : FPainters)
    if (painter->LifeState() != TSkinControl::lsGone) painter->SkinChanged();
  for (const auto& sizer : FSizeBoxes) sizer->SkinChanged();
  FLifeState = lsReApplying;
  ForgetFrameImages();
  if (FFrameSkinned) {
    MeasureMenus(true);
    StyleMenuBar(true);
    ResizeToSkin(true);
    // One pixel taller and back: the form lays itself out anew under the new frame. Not a
    // maximised window: resizing it would end the maximised state.
    if (FWindowState != wkMaximised) {
      FControl->SetHeight(FControl->Height() + 1);
      FControl->SetHeight(FControl->Height() - 1);
    }
    MakeRegion();
    InvalidateFrame();
  }
  FLifeState = lsSkinned;
}

// The hover timer and system-menu popup go first, and the hook is removed before the painters are
// freed.
void TSkinForm::Detach() {
  if (!FControl) return;
  FHoverTimer->stop();
  FSystemMenuPopup.reset();
  if (FHooked) {
    FControl->WindowProc = FSavedWindowProc;
    FHooked = false;
  }
  FreeAllPainters();
  MeasureMenus(false);
  FControl->SetColor(FSavedColor);
  if (FFrameSkinned) {
    StyleMenuBar(false);
    // The client size is read while the skin's frame still holds. After the native frame returns,
    // the new bounds are that client size plus the native frame's own difference between outer and
    // client size, so the client area is kept.
    const Integer clientWidth = FControl->ClientWidth(), clientHeight = FControl->ClientHeight();
    FControl->SetWindowRgn(nullptr);
    FHasRegion = false;
    CaptionStyle(true);
    FControl->SetFrameInsets(nullptr);
    if (FWindowState != wkMaximised) {
      const Integer frameWidth = FControl->Width() - FControl->ClientWidth();
      const Integer frameHeight = FControl->Height() - FControl->ClientHeight();
      FControl->SetBounds(FControl->Left(), FControl->Top(), clientWidth + frameWidth, clientHeight + frameHeight);
    }
    ForgetFrameImages();
  }
  FControl->Invalidate();
  FControl->RemoveFreeNotification(this);
  // Clearing FControl makes a second Detach return at once.
  FControl = nullptr;
}

// ---- painters

bool TSkinForm::AddPainter(TSkinControl* Painter) {
  // True means the painter was listed already and nothing was added; otherwise the list takes
  // ownership and false is returned. DispatchControl uses this to avoid attaching a returned
  // painter twice.
  if (std::any_of(FPainters.begin(), FPainters.end(), [&](const auto& p) { return p.get() == Painter; })) return true;
  FPainters.emplace_back(Painter);
  return false;
}

// Ownership passes back to the caller; null when the painter is not listed.
std::unique_ptr<TSkinControl> TSkinForm::RemovePainter(TSkinControl* Painter) {
  const auto found = std::find_if(FPainters.begin(), FPainters.end(), [&](const auto& p) { return p.get() == Painter; });
  if (found == FPainters.end()) return nullptr;
  std::unique_ptr<TSkinControl> removed = std::move(*found);
  FPainters.erase(found);
  return removed;
}

TSkinControl* TSkinForm::FindPainter(const TControl* Control) const {
  for (const auto& p : FPainters)
    if (p->Control() == Control && p->LifeState() != TSkinControl::lsGone) return p.get();
  return nullptr;
}

void TSkinForm::FreeDeadPainters() {
  // Run at the start of each SkinControls pass.
  std::erase_if(FPainters, [](const auto& p) { return p->LifeState() == TSkinControl::lsGone; });
}

void TSkinForm::FreeAllPainters() {
  for (const auto& p : FPainters)
    if (p->LifeState() != TSkinControl::lsGone) p->Detach();
  // The last painter attached sits first in the WindowProc chain: it goes first.
  while (!FPainters.empty()) FPainters.pop_back();
  FSizeBoxes.clear();
}

void TSkinForm::Attach(std::unique_ptr<TSkinControl> Painter, TControl* Control, bool Recolour) {
  // The list owns the painter before AttachControl runs, so a painter whose attach throws is still
  // freed with the others.
  TSkinControl* painter = Painter.release();
  AddPainter(painter);
  painter->AttachControl(Control, this, FSkinData, Recolour);
}

void TSkinForm::AttachToChildren(TWinControl* Container,
                                 const std::function<std::unique_ptr<TSkinControl>(TControl*)>& MakePainter) {
  if (!Container) return;
  for (Integer i = 0; i < Container->ControlCount(); ++i) {
    TControl* child = Container->Controls(i);
    // Children that already have a painter are skipped, as are those MakePainter returns null for;
    // new ones are never recoloured.
    if (FindPainter(child)) continue;
    if (std::unique_ptr<TSkinControl> painter = MakePainter(child)) Attach(std::move(painter), child, false);
  }
}


void TSkinForm::WalkContainer(TWinControl* Container) {
  // Walks the components the container owns, not its child controls, so an owned control is found
  // wherever it sits.
  for (Integer i = 0; i < Container->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(Container->Components(i))) DispatchControl(control, Container);
  DrawPopupMenusOf(Container);
}

void TSkinForm::DispatchWindowsInTabOrder(TWinControl* Parent) {
  std::vector<TWinControl*> windows;
  Parent->GetTabOrderList(windows);
  for (TWinControl* window : windows)
    if (window->HandleAllocated() && window->Perform(SKIN_ISSKINNED) != 1) DispatchControl(window, FControl);
}

void TSkinForm::SkinControls(TWinControl* Container) {
  FreeDeadPainters();
  WalkContainer(Container);
  // Menus are measured only when the pass covers the form itself.
  if (Container == FControl) MeasureMenus(true);
  // Windowed controls on the form that it does not own are still on it.
  DispatchWindowsInTabOrder(Container);
  DispatchSizeBoxes();
}

void TSkinForm::DispatchSizeBoxes() {
  if (!FControl || !FControl->HandleAllocated()) return;
  // Sizers whose grip is gone are dropped first. Every QSizeGrip below the form's widget then gets
  // one sizer, if IsSizeBox accepts it.
  std::erase_if(FSizeBoxes, [](const auto& sizer) { return !sizer->Window(); });
  for (QSizeGrip* grip : FControl->Handle()->findChildren<QSizeGrip*>()) {
    const bool painted = std::any_of(FSizeBoxes.begin(), FSizeBoxes.end(), [&](const auto& s) { return s->Window() == grip; });
    if (!painted && IsSizeBox(grip)) FSizeBoxes.push_back(std::make_unique<TSkinSizer>(grip, this));
  }
}

bool TSkinForm::Skin3rdDispatch(TControl* Control, TWinControl* Container) {
  // The match ignores case, and the first matching line wins. Example: the line
  // "TMyGrid=EmbedScrollbar" for class TMyGrid matches prefix "tmygrid=", giving kind
  // "embedscrollbar" (at most 50 characters).
  const String prefix = Control->ClassName().toLower() + QLatin1Char('=');
  String kind;
  bool found = false;
  TStrings* lines = FSkinData->Skin3rd();
  for (Integer i = 0; i < lines->Count() && !found; ++i) {
    const String line = lines->Strings(i).toLower();
    if (line.startsWith(prefix)) {
      kind = line.mid(line.indexOf(QLatin1Char('=')) + 1, 50);
      found = true;
    }
  }
  // Any matched line returns true below, even with an unknown kind or a switched-off control type,
  // so the built-in table is never tried for that control.
  if (!found) return false;
  const TSkinControlTypes types = FSkinData->SkinControls();
  if (kind == QStringLiteral("panel") && types.Contains(xcPanel)) {
    SetPropByText(Control, QStringLiteral("Transparent"), QStringLiteral("True"));
    Attach(std::make_unique<TSkinBox>(), Control, true);
  } else if (kind == QStringLiteral("button") && types.Contains(xcButton)) {
    Attach(std::make_unique<TSkinButton>(), Control, false);
  } else if (kind == QStringLiteral("bitbtn") && types.Contains(xcButton)) {
    Attach(std::make_unique<TSkinBitButton>(), Control, false);
  } else if (kind == QStringLiteral("speedbutton") && types.Contains(xcSpeedButton)) {
    Attach(std::make_unique<TSkinSpeedButton>(), Control, false);
  } else if (kind == QStringLiteral("trackbar") && types.Contains(xcButton)) {
    SetPropByText(Control, QStringLiteral("Transparent"), QStringLiteral("True"));
    Attach(std::make_unique<TSkinTrackBar>(), Control, false);
  } else if (kind == QStringLiteral("tab") && types.Contains(xcTab) && FSkinData->Model().Tabs) {
    Attach(std::make_unique<TSkinTab>(), Control, false);
  } else if (kind == QStringLiteral("scrollbar") && types.Contains(xcScrollbar)) {
    Attach(std::make_unique<TSkinScrollbar>(), Control, false);
    // Controls owned by the covered window are walked as well.
    if (auto* container = dynamic_cast<TWinControl*>(Control)) WalkContainer(container);
  } else if (kind == QStringLiteral("checkbox") && types.Contains(xcCheckBox)) {
    Attach(std::make_unique<TSkinCheckBox>(), Control, false);
  } else if (kind == QStringLiteral("radiobutton") && types.Contains(xcRadioButton)) {
    Attach(std::make_unique<TSkinRadioButton>(), Control, false);
  } else if (kind == QStringLiteral("progress") && types.Contains(xcProgress)) {
    Attach(std::make_unique<TSkinProgress>(), Control, false);
  } else if (kind == QStringLiteral("combobox") && types.Contains(xcCombo)) {
    Attach(std::make_unique<TSkinComBox>(), Control, false);
  } else if (kind == QStringLiteral("edit") && types.Contains(xcEdit)) {
    // Only an edit with a frame around its client area has one to redraw.
    if (Control->Width() > Control->ClientWidth() || Control->Height() > Control->ClientHeight())
      Attach(std::make_unique<TSkinEdit>(), Control, false);
  } else if (kind == QStringLiteral("groupbox") && types.Contains(xcGroupBox)) {
    Attach(std::make_unique<TSkinGroupBox>(), Control, true);
  } else if (kind == QStringLiteral("embedscrollbar") && types.Contains(xcScrollbar)) {
    // Children get a cover for a scroll-bar control, a scroll-bar painter for a scrolling control,
    // or nothing.
    AttachToChildren(dynamic_cast<TWinControl*>(Control), ScrollingPainter);
  } else if (kind == QStringLiteral("radiogroup") && types.Contains(xcGroupBox)) {
    if (types.Contains(xcRadioButton))
      AttachToChildren(dynamic_cast<TWinControl*>(Control), [](TControl*) { return std::make_unique<TSkinObjImage>(2); });
    Attach(std::make_unique<TSkinGroupBox>(), Control, true);
  } else if (kind == QStringLiteral("checkgroup") && types.Contains(xcPanel)) {
    if (types.Contains(xcRadioButton))
      AttachToChildren(dynamic_cast<TWinControl*>(Control), [](TControl*) { return std::make_unique<TSkinObjImage>(1); });
    if (types.Contains(xcGroupBox)) Attach(std::make_unique<TSkinGroupBox>(), Control, true);
  } else if (kind == QStringLiteral("container")) {
    if (auto* container = dynamic_cast<TWinControl*>(Control))
      for (Integer i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        // Each child without a painter is looked up in the lines again; a child with no line of
        // its own gets nothing.
        if (!FindPainter(child)) Skin3rdDispatch(child, Container);
      }
  }
  return true;
}

void TSkinForm::DispatchControl(TControl* Control, TWinControl* Container) {
  // Controls tagged with DisableTag and controls without a parent are never skinned.
  if (!FSkinData || Control->Tag() == FSkinData->DisableTag() || !Control->Parent()) return;
  if (FindPainter(Control) || Control->Perform(SKIN_ISSKINNED) == 1) return;
  // A windowed control is skinned on its window: one whose window cannot be made is skipped.
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    try {
      // Forcing the handle here means a windowed control whose window cannot be made is skipped
      // before any painter is attached.
      windowed->HandleNeeded();
    } catch (const Exception&) {
      return;
    }
  }
  if (FSkinData->OnSkinControl) {
    TComponent* chosen = nullptr;
    // The class name is handed over in upper case. A null result, or anything other than a
    // painter, falls through to the lines and the built-in table.
    FSkinData->OnSkinControl(this, FSkinData, Container, Control, Control->ClassName().toUpper(), chosen);
    if (auto* painter = dynamic_cast<TSkinControl*>(chosen)) {
      // A painter handed back again is in the list already: it stays attached where it is.
      if (!AddPainter(painter)) painter->AttachControl(Control, this, FSkinData, painter->Recolour());
      if (auto* panel = dynamic_cast<TCustomPanel*>(Control)) WalkContainer(panel);
      return;
    }
  }
  if (Skin3rdDispatch(Control, Container)) return;
  const String upper = Control->ClassName().toUpper();
  // Controls of these classes never get a painter.
  if (upper == QStringLiteral("TDBCOMBOBOXX") || upper == QStringLiteral("TFRDESIGNERPAGE") || upper == QStringLiteral("TFRPBOX")) return;
  const TSkinControlTypes types = FSkinData->SkinControls();
  const TSkinModel& m = FSkinData->Model();
  const TDataSkinButton& buttons = *m.Buttons;
  const bool tabsSkinned = types.Contains(xcTab) && m.Tabs;
  // The first row whose control and condition both hold decides. A check box, radio button or
  // button painter draws nothing without its glyph or face image while it keeps the control
  // from painting: without that image the control keeps drawing itself.
  if (dynamic_cast<TCustomTabControl*>(Control) && tabsSkinned) {
    Attach(std::make_unique<TSkinTab>(), Control, false);
  } else if (dynamic_cast<TToolButton*>(Control)) {
    // Tool buttons are drawn by their tool bar's painter.
  } else if (dynamic_cast<TTabSheet*>(Control) && tabsSkinned) {
    Attach(std::make_unique<TSkinTabSheet>(), Control, false);
  } else if (dynamic_cast<TCustomCheckBox*>(Control) && types.Contains(xcCheckBox)) {
    if (!buttons.CheckButton.Empty()) Attach(std::make_unique<TSkinCheckBox>(), Control, false);
  } else if (dynamic_cast<TCustomUpDown*>(Control) && types.Contains(xcSpin)) {
    Attach(std::make_unique<TSkinUpDown>(), Control, false);
  } else if (auto* radioGroup = dynamic_cast<TCustomRadioGroup*>(Control); radioGroup && types.Contains(xcRadioButton)) {
    if (!buttons.RadioButton.Empty())
      AttachToChildren(radioGroup, [](TControl*) { return std::make_unique<TSkinRadioButton>(); });
    Attach(std::make_unique<TSkinGroupBox>(), Control, true);
  } else if (auto* groupBox = dynamic_cast<TCustomGroupBox*>(Control); groupBox && types.Contains(xcPanel)) {
    Attach(std::make_unique<TSkinGroupBox>(), Control, true);
    WalkContainer(groupBox);
  } else if (dynamic_cast<TRadioButton*>(Control) && types.Contains(xcRadioButton)) {
    if (!buttons.RadioButton.Empty()) Attach(std::make_unique<TSkinRadioButton>(), Control, false);
  } else if (dynamic_cast<TCustomLabel*>(Control)) {
    // Labels get no painter; they are only made transparent so the skinned face shows behind them.
    SetPropByText(Control, QStringLiteral("Transparent"), QStringLiteral("True"));
  } else if (dynamic_cast<TToolBar*>(Control) && types.Contains(xcToolbar)) {
    // The bar keeps its own colour: a skin that keeps tool bars' backgrounds shows it.
    Attach(std::make_unique<TSkinToolBar>(), Control, false);
  } else if (dynamic_cast<TStatusBar*>(Control) && types.Contains(xcStatusBar)) {
    Attach(std::make_unique<TSkinStatusBar>(), Control, false);
  } else if (dynamic_cast<TScrollBar*>(Control) && types.Contains(xcScrollbar)) {
    Attach(std::make_unique<TSkinScControl>(), Control, false);
  } else if (dynamic_cast<TCustomComboBox*>(Control) && types.Contains(xcCombo)) {
    Attach(std::make_unique<TSkinComBox>(), Control, false);
  } else if (upper == QStringLiteral("TRICHEDIT") && types.Contains(xcScrollbar)) {
    Attach(std::make_unique<TSkinScrollbar>(), Control, false);
  } else if (dynamic_cast<TSpeedButton*>(Control) && types.Contains(xcSpeedButton)) {
    Attach(std::make_unique<TSkinSpeedButton>(), Control, false);
  } else if (auto* panel = dynamic_cast<TCustomPanel*>(Control); panel && types.Contains(xcPanel)) {
    Attach(std::make_unique<TSkinBox>(), Control, true);
    WalkContainer(panel);
  } else if (dynamic_cast<TCustomMemo*>(Control) && types.Contains(xcScrollbar)) {
    // Memos are skinned through their scroll bars, not as edits.
    Attach(std::make_unique<TSkinScrollbar>(), Control, false);
  } else if (IsGrid(Control) && types.Contains(xcScrollbar)) {
    // A grid's bars may only appear later (records added, the grid narrowed): it is covered anyway.
    Attach(std::make_unique<TSkinScrollbar>(), Control, false);
    // Besides its painter, the grid's fixed cells take the skin's button face.
    SetFixedColor(Control, m.ButtonFace);
  } else if ((dynamic_cast<TCustomListBox*>(Control) || HasFrameScrollBars(Control)) && types.Contains(xcScrollbar)) {
    Attach(std::make_unique<TSkinScrollbar>(), Control, false);
  } else if (dynamic_cast<TButton*>(Control) && types.Contains(xcButton)) {
    // A button with a glyph has the painter that draws glyphs.
    if (buttons.Image.Empty()) return;
    if (dynamic_cast<TBitBtn*>(Control)) Attach(std::make_unique<TSkinBitButton>(), Control, false);
    else Attach(std::make_unique<TSkinButton>(), Control, false);
  } else if ((dynamic_cast<TCustomEdit*>(Control) || dynamic_cast<TSpinEdit*>(Control)) && types.Contains(xcEdit)) {
    // A spin edit is an edit whose painter also skins its buttons.
    Attach(std::make_unique<TSkinEdit>(), Control, false);
  } else if (auto* form = dynamic_cast<TCustomForm*>(Control)) {
    // A form placed as a child gets a box painter, and the controls it owns are walked.
    Attach(std::make_unique<TSkinBox>(), Control, true);
    WalkContainer(form);
  }
}
