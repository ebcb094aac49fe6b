#pragma once
// Skinned menus. A popup menu (a Qt menu: a popup menu's or a drop-down of the menu bar) gets
// its frame and background from the skin's MenuBackground element and its items from the
// MenuItem element; the form's menu bar is drawn from the MenuBar element with its captions.
// Qt keeps laying out the items, tracking the mouse and the keyboard (Left and Right move
// between the bar's drop-downs, wrapping round), so what is hit is always what is drawn. The
// bar's accelerators are the form's, not Qt's: Alt+letter reaches the form's controls first. A drop-down of the bar opens with its first item selected.
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "skin/SkinModel.h"
#include <QMenuBar>
#include <QObject>
#include <QPointer>

class QMenu;
class TSkinData;
class TSkinForm;

class TSkinPopMenu : public QObject {
public:
  // Watches Menu (and goes with it). FrameComponent gives the menu's frame and background from
  // its MenuBackground element while it is registered and the manager is on; without one the
  // menu keeps its own frame. The items are drawn in the skin where a skinned form draws them
  // (its own menus, see TSkinForm::MenuOfDrawnItem), else they stay as the menu draws them.
  TSkinPopMenu(QMenu* Menu, TSkinData* FrameComponent);
  // The painter watching Menu, or nullptr.
  static const TSkinPopMenu* Of(const QMenu* Menu);
  // Menu's frame is the skin's: it is of a kind that is skinned.
  static bool IsSkinned(const QMenu* Menu);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The model that gives the frame now, or nullptr.
  const TSkinModel* FrameSkin() const;
  QMenu* FMenu;
  TSkinData* FComponent;
};

class TSkinMenuBar : public QObject {
public:
  TSkinMenuBar(QMenuBar* Bar, TSkinForm* Form);
  ~TSkinMenuBar() override;
  // Draws the Area of the bar (bar coordinates) into Work, which takes the bar's size.
  bool Paint(TBitmap& Work, const QRect& Area) const;
  QMenuBar* Bar() const { return FBar; }
  // A drop-down of the bar is open.
  bool MenuTracking() const;
  // DropDown, the bar's, has just opened: once it has started, its first item is selected,
  // however it was opened.
  void StartTracking(QMenu* DropDown);
  // The caption Action of the bar shows, with its accelerator mark.
  static String Caption(const QAction* Action);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QPointer<QMenuBar> FBar;
  TSkinForm* FForm;
  // The bar as last composed, without highlights or captions, and the size and frame it is for.
  mutable TBitmap FBackground;
  mutable QSize FBackgroundSize;
  mutable Integer FBackgroundFrame = 0;
};

// Hides the separators among Item's sub-items that stand first, last or right after another
// separator, and shows again the last separator of each run between visible items.
void TidySeparators(TMenuItem* Item);
// Item is one of Parent's sub-items at any depth; Item is compared only, never read.
bool MenuHolds(const TMenuItem* Parent, const TMenuItem* Item);
