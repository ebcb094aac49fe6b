#include "platform/ui/MenuStyle.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The item the option stands for: menus hand the style an item's text, not its action, and
// items of equal text measure alike.
TMenuItem* ItemOfOption(const QMenu* Menu, const QStyleOptionMenuItem& Option) {
  for (QAction* action : Menu->actions())
    if (!action->isSeparator() && action->text() == Option.text) return TMenu::ItemOfAction(action);
  return nullptr;
}

void Measure(TMenuItem* Item, TCanvas* Canvas, Integer& Width, Integer& Height) {
  TMenu* menu = Item->GetParentMenu();
  auto* owner = dynamic_cast<TMainMenu*>(menu) ? dynamic_cast<TWinControl*>(menu->Owner()) : nullptr;
  if (owner && !owner->ComponentState().Contains(csDestroying)) {
    TMeasureItemStruct record;
    record.itemWidth = Width;
    record.itemHeight = Height;
    record.itemData = Item;
    record.Canvas = Canvas;
    if (owner->Perform(WM_MEASUREITEM, 0, LPARAM(&record)) != 0) {
      Width = record.itemWidth;
      Height = record.itemHeight;
      return;
    }
  }
  Item->MeasureItem(Canvas, Width, Height);
}

// The font the menu gives the item.
void UseOptionFont(TFont* Font, const QStyleOptionMenuItem& Option) {
  Font->SetName(Option.font.family());
  if (Option.font.pointSize() > 0) Font->SetSize(Option.font.pointSize());
  Font->SetStyle(Option.font.bold() ? TFontStyles{fsBold} : TFontStyles{});
}

// A separator is drawn as an etched line 4 pixels below its top, two rows high; it gets as
// much room under the line as above it.
constexpr int SeparatorHeight = 10;

class TMenuItemStyle : public QProxyStyle {
public:
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size, const QWidget* Widget) const override {
    const QSize measured = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    const auto* option = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    const auto* menu = qobject_cast<const QMenu*>(Widget);
    if (Type != CT_MenuItem || !option || !menu) return measured;
    if (option->menuItemType == QStyleOptionMenuItem::Separator)
      return QSize(measured.width(), std::max(measured.height(), SeparatorHeight));
    TMenuItem* item = ItemOfOption(menu, *option);
    if (!item) return measured;
    TBitmap scratch(1, 1);
    UseOptionFont(scratch.Canvas()->Font(), *option);
    Integer width = measured.width(), height = measured.height();
    try {
      Measure(item, scratch.Canvas(), width, height);
    } catch (...) {
      // Measured from inside Qt's menu layout: no exception may cross Qt's event loop.
      if (Application) Application->HandleException(nullptr);
    }
    return QSize(width, height);
  }

  // Items with a drawing handler draw themselves over the menu's background.
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const override {
    const auto* option = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    const auto* menu = qobject_cast<const QMenu*>(Widget);
    TMenuItem* item = Element == CE_MenuItem && option && menu && option->menuItemType != QStyleOptionMenuItem::Separator
                          ? ItemOfOption(menu, *option)
                          : nullptr;
    if (!item || !item->OwnerDraw()) {
      QProxyStyle::drawControl(Element, Option, Painter, Widget);
      return;
    }
    TOwnerDrawState state;
    if (option->state & State_Selected) state.Include(odSelected);
    if (!(option->state & State_Enabled)) state += TOwnerDrawState{odDisabled, odGrayed};
    if (option->checked) state.Include(odChecked);
    if (item->Default()) state.Include(odDefault);
    const QRect r = option->rect;
    Painter->save();
    TControlCanvas canvas(nullptr);
    canvas.BeginPaint(Painter, TPoint(0, 0), QRegion(r));
    UseOptionFont(canvas.Font(), *option);
    try {
      item->AdvancedDrawItem(&canvas, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
    } catch (...) {
      // Drawn from inside Qt's menu painting: no exception may cross Qt's event loop.
      if (Application) Application->HandleException(nullptr);
    }
    canvas.EndPaint();
    Painter->restore();
  }
};

}  // namespace

void MeasureThroughItems(QMenu* Menu) {
  // One style serves every menu; it lives as long as the application.
  static QPointer<TMenuItemStyle> style;
  if (!style) {
    style = new TMenuItemStyle();
    style->setParent(qApp);
  }
  Menu->setStyle(style);
}
