#pragma once
// The skinning of one top-level form: it draws the form's frame, caption and caption
// buttons from the skin's border images, shapes the window where the borders are magenta,
// answers the frame's hit tests and clicks, and hands every control of the form to a
// control painter. It steps in front of the form's messages through its WindowProc.
#include "platform/ui/Forms.h"
#include "skin/SkinCaptionButtons.h"
#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenuBar;
class QTimer;
class TPopupMenu;
class TMenu;
class TMenuItem;
class TSkinControl;
class TSkinData;
class TDataSkinBorder;
class TSkinButton;
class TSkinMenuBar;
class TSkinSizer;

class TSkinForm : public TComponent {
public:
  enum TLifeState { lsAttaching = 0, lsSkinned = 1, lsReApplying = 3, lsDestroying = 4, lsResizing = 5, lsGone = 6 };
  enum TBorderKind { bkSizeable = 0, bkSingle = 1, bkNoCaption = 2, bkDialog = 3 };
  enum TWindowStateKind { wkNormal = 0, wkMaximised = 1, wkMinimised = 2 };
  // Bits of CaptionButtonsAllowed.
  static constexpr Byte cbMaximise = 1, cbMinimise = 2, cbSystemMenu = 8;

  TSkinForm();
  ~TSkinForm() override;
  String ClassName() const override { return QStringLiteral("TSkinForm"); }

  // Hooks the form (once). With xcMainMenu the form draws its own skinned frame when its
  // window is still to be shown or already draws its own frame; otherwise only its controls
  // are painted.
  void AttachToForm(TSkinData* Skin, TCustomForm* Form);
  // Gives the form its frame, WindowProc, colour and controls back, keeping its client size.
  void Detach();
  // Frame widths and caption buttons from the current model.
  void RebuildFrame();
  void RefreshCaptionButtons();
  // Caption buttons made anew from the model's: a rebuilt model frees the ones they stood for.
  void MakeCaptionButtons();
  // New colours and painters, and the frame resized to the skin (command 3 and SKIN_REAPPLY).
  void ReApply();
  // Sets the frame insets and keeps the client size (re-applying keeps the current one).
  void ResizeToSkin(bool ReApplying);
  // The client area lies inside the skin's borders (the window's size stays).
  void ApplyFrameInsets();
  void MakeRegion();
  bool CaptionButtonVisible(size_t Index) const;
  // The caption button under a window point, else nullptr.
  TWinSysButton* ButtonAt(TPoint WindowPoint) const;
  // Runs what the button's action stands for, at the screen point.
  void ButtonAction(const TWinSysButton& Button, TPoint ScreenPoint);
  // Paints the skinned frame on a canvas of the whole window.
  void PaintFrame(TCanvas* Canvas);
  void HoverTimerTick();
  // The hover timer runs while the window is active and skinned.
  bool HoverTimerActive() const;
  // Repaints the frame (the caption and buttons follow a state change).
  void InvalidateFrame();

  // Menu items in the skinned drawing: MeasureMenuItem widens an item of the form's menu bar
  // beyond its own measure (the form answers WM_MEASUREITEM with it); MenuItemMeasureEvent is
  // the measuring the form gives the items of its popup menus that have none.
  void MeasureMenuItem(TMenuItem* Item, TCanvas* Canvas, Integer& Width, Integer& Height);
  void MenuItemMeasureEvent(TObject* Sender, TCanvas* Canvas, Integer& Width, Integer& Height);
  // The menu of the form's that Item belongs to when the form draws Item in the skin: its
  // system menu, its own popup menus not tagged DisableTag (with xcPopupMenu), and the drop-
  // downs of its main menus (of its bar with a skinned frame, of any with xcMenuItem); else
  // nullptr. Item is compared only, never read.
  const TMenu* MenuOfDrawnItem(const TMenuItem* Item) const;
  // The items of the popup menus the form owns (and with xcMenuItem of its main menus' drop-
  // downs) are measured by the form, or no longer.
  void MeasureMenus(bool On);

  // Painters of this form's controls. The list takes Painter and owns it from then on; a
  // painter already in it is left as it is (true answers that it was there).
  bool AddPainter(TSkinControl* Painter);
  // Takes Painter out of the list (nullptr when it is not there): the caller owns it then.
  std::unique_ptr<TSkinControl> RemovePainter(TSkinControl* Painter);
  TSkinControl* FindPainter(const TControl* Control) const;
  void FreeDeadPainters();
  void FreeAllPainters();
  const std::vector<std::unique_ptr<TSkinControl>>& Painters() const { return FPainters; }
  // Dispatches the controls owned by Container, then its windowed controls whose windows exist
  // in tab order, to painters, and the form's size boxes to size-box painters.
  void SkinControls(TWinControl* Container);
  const std::vector<std::unique_ptr<TSkinSizer>>& SizeBoxes() const { return FSizeBoxes; }

  TCustomForm* Control() const { return FControl; }
  TSkinData* SkinData() const { return FSkinData; }
  bool FrameSkinned() const { return FFrameSkinned; }
  bool AttachFinished() const { return FAttachFinished; }
  Integer LifeState() const { return FLifeState; }
  bool IsActive() const { return FActive; }
  Integer WindowState() const { return FWindowState; }
  Integer BorderKind() const { return FBorderKind; }
  Byte CaptionButtonsAllowed() const { return FCaptionButtonsAllowed; }
  bool IsDialogBox() const { return FIsDialogBox; }
  Integer LeftBorder() const { return FLeftBorder; }
  Integer TopBorder() const { return FTopBorder; }
  Integer RightBorder() const { return FRightBorder; }
  Integer BottomBorder() const { return FBottomBorder; }
  Integer MenuBarHeight() const;
  const std::vector<std::unique_ptr<TWinSysButton>>& CaptionButtons() const { return FCaptionButtons; }
  TNCObject* HotObject() const { return FHotObject; }
  void SetHotObject(TNCObject* Value) { FHotObject = Value; }
  const TRect& CaptionTextRect() const { return FCaptionTextRect; }
  // Left edge of the rightmost right-aligned caption button (0 when there is none): a popup
  // window's caption text runs up to 5 pixels before it.
  Integer CaptionClipX() const { return FCaptionClipX; }
  // The form no longer draws its caption and frame itself (false), or again (true).
  void CaptionStyle(bool Restore);
  bool CaptionRestored() const { return FCaptionRestored; }
  // The one button painter the mouse is over; it hears the mouse leave when another button
  // becomes hot or the form is deactivated.
  TSkinButton* HotButton() const { return FHotButton; }
  void SetHotButton(TSkinButton* Value) { FHotButton = Value; }
  bool HasRegion() const { return FHasRegion; }
  // The engine's own system menu (Tag 33333), or nullptr for a window without a system menu.
  TPopupMenu* SystemMenuPopup() const { return FSystemMenuPopup.get(); }
  // The window point (frame included) of a screen point.
  TPoint WindowPoint(TPoint ScreenPoint) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FormWndProc(TMessage& Message);
  bool FrameMessage(TMessage& Message);
  void FinishAttach();
  void ReadWindowState();
  void DispatchControl(TControl* Control, TWinControl* Container);
  bool Skin3rdDispatch(TControl* Control, TWinControl* Container);
  void Attach(std::unique_ptr<TSkinControl> Painter, TControl* Control, bool Recolour);
  // Gives the children of Container that have no painter yet one from MakePainter.
  void AttachToChildren(TWinControl* Container, const std::function<std::unique_ptr<TSkinControl>(TControl*)>& MakePainter);
  // Dispatches the controls Container owns and draws the popup menus it owns.
  void WalkContainer(TWinControl* Container);
  void DispatchWindowsInTabOrder(TWinControl* Parent);
  // The popup menus Container owns are drawn and measured by the form (with xcPopupMenu).
  void DrawPopupMenusOf(TWinControl* Container);
  // Bare size-grip windows of the form get a size-box painter.
  void DispatchSizeBoxes();
  void StyleMenuBar(bool Skinned);
  // The form handles a change of its menu (it builds its bar again) with the frame unpainted.
  void PassMenuChanged(TMessage& Message);
  Integer MenuItemLeftWidth() const;
  // Gives Item the form's measuring when it has none, or takes the form's back.
  void SetMeasuring(TMenuItem* Item, bool On);
  // Takes the form's measuring back from every item that has it.
  void StopMeasuring();
  // The form draws and measures the items of Popup, one of its own popup menus.
  bool DrawsPopupMenu(const TPopupMenu* Popup) const;
  // The window's menu is the skin's; else it shows as a plain menu.
  bool SkinsSystemMenu() const;
  // The form's popup menus are left to draw themselves (a rich-edit form of another library);
  // its main menu's drop-downs still follow the skin's menu-item switch.
  bool KeepsOwnPopupMenus() const;
  bool MeasureItemMessage(TMessage& Message);
  // Tidies the separators of the menu bar's drop-downs.
  void TidyMenu();
  // Tidies the separators of Item's drop-down, as the form's menu change it makes.
  void TidyDropDown(TMenuItem* Item);
  void FitDialogToCaption(Integer& Width);
  void PaintBorderPart(TCanvas* Canvas, const TDataSkinBorder& Border, const TRect& Target, bool Vertical) const;
  std::unique_ptr<TBitmap> RenderBorderPart(const TDataSkinBorder& Border, TSize Size, bool Vertical) const;
  void PaintCaption(TCanvas* Canvas, Integer W, Integer H);
  // Makes CaptionCache the caption strip of a W x H window (kept while nothing in it changed);
  // false when the window has no caption to paint.
  bool UpdateCaptionCache(Integer W, Integer H);
  // The frame's images are made again on the next paint (a new skin, new colours, new frame).
  void ForgetFrameImages();
  // Places the caption buttons in a W wide window; RightToLeft when its caption reads from the right.
  void LayoutCaptionButtons(Integer W, bool RightToLeft);
  void PaintCaptionButtons(TCanvas* Canvas);
  // Reads the window's icon; IconBitmap holds it at the small-icon size on magenta, or the
  // program's icon when the window has none.
  void LoadWindowIcon();
  // The window-menu button shows the window's icon at the small-icon size, else IconBitmap.
  void PaintWindowIcon(TCanvas* Canvas, const TRect& Button) const;
  void NcMouse(TMessage& Message);
  void Maximise();
  void Minimise();
  void Restore();
  // The form's own system menu (none for a window without one), made when the attach finishes.
  void BuildSystemMenu();
  void SystemMenuAt(TPoint ScreenPoint);
  // Carries out a window command; true when it is consumed here and goes no further.
  bool SysCommand(WPARAM Command, LPARAM Key);
  // The skinned bar opens the drop-down of Item, one of the bar's items (WM_INITMENUPOPUP with
  // BarIndex its place): the item's click runs through its menu command and the drop-down is
  // tracked. False when Item is not the bar's.
  bool OpenMenuBarItem(TMenuItem* Item, LPARAM BarIndex);
  // Alt or F10 alone: the bar's first item opens its drop-down (runs its command without one);
  // false when the bar has no item.
  bool OpenFirstMenuBarItem();
  // Alt and Char that the form's controls left: the first enabled, visible bar item with Char
  // as its accelerator opens its drop-down (runs its command without one); false when there
  // is none.
  bool OpenMenuBarAccelerator(Word Char);
  // Opens Action of Bar as a click on it does.
  void OpenBarAction(QMenuBar* Bar, QAction* Action);

  TCustomForm* FControl = nullptr;
  TSkinData* FSkinData = nullptr;
  TWndMethod FSavedWindowProc;
  bool FHooked = false;
  bool FFrameSkinned = false;
  bool FAttachFinished = false;
  bool FDialogFitted = false;
  bool FActive = true;
  bool FIsDialogBox = false;
  Integer FLifeState = lsAttaching;
  Integer FWindowState = wkNormal;
  Integer FBorderKind = bkSizeable;
  Byte FCaptionButtonsAllowed = 0;
  TSize FFormClientSize;  // the client size the form had before it was skinned
  Integer FLeftBorder = 0, FTopBorder = 0, FRightBorder = 0, FBottomBorder = 0;
  TRect FCaptionTextRect;
  Integer FCaptionClipX = 0;
  bool FCaptionRestored = false;
  TSkinButton* FHotButton = nullptr;
  Integer FRegionWidth = 0, FRegionHeight = 0;
  bool FHasRegion = false;
  TColor FSavedColor = clNone;
  Cardinal FLastSysMenuTick = 0;
  std::unique_ptr<TFont> FCaptionFont;
  QIcon FWindowIcon;
  Integer FSmallIconSize = 0;
  std::unique_ptr<TBitmap> FIconBitmap;
  // The frame's images as last painted, kept for the paints that show them unchanged: the
  // borders while the window's size and activation stay, the caption while its text and
  // buttons stay too.
  struct TBorderImagesKey {
    Integer Width = 0, Height = 0;
    bool Active = false;
    bool operator==(const TBorderImagesKey&) const = default;
  };
  struct TCaptionImageKey {
    TBorderImagesKey Borders;
    bool RightToLeft = false;
    Integer ClipX = 0;  // where a popup window's text ends, 0 where the title says
    String Text;
    std::vector<Integer> ButtonStates;  // 0 for a hidden button
    bool operator==(const TCaptionImageKey&) const = default;
  };
  std::optional<TBorderImagesKey> FBorderImagesKey;
  std::unique_ptr<TBitmap> FLeftPart, FRightPart, FBottomPart;
  std::optional<TCaptionImageKey> FCaptionImageKey;
  std::unique_ptr<TBitmap> FCaptionCache;
  std::unique_ptr<TPopupMenu> FSystemMenuPopup;
  std::vector<std::unique_ptr<TWinSysButton>> FCaptionButtons;
  std::vector<std::unique_ptr<TSkinControl>> FPainters;
  // The popup menus of the walked containers that the form draws; each tells the form when it goes.
  std::vector<TPopupMenu*> FDrawnPopups;
  std::vector<std::unique_ptr<TSkinSizer>> FSizeBoxes;
  TNCObject* FHotObject = nullptr;
  std::unique_ptr<QTimer> FHoverTimer;
  std::unique_ptr<TSkinMenuBar> FMenuBarPainter;
  // TidyMenu runs: the separators it shows or hides are part of the change it tidies after.
  bool FTidyingMenu = false;
};
