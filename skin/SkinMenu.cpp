#include "skin/SkinMenu.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/SystemColors.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"
#include "skin/SkinImage.h"
#include "skin/SkinManage.h"
#include "skin/SkinRangeControls.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionMenuItem>

namespace {
constexpr TColor Magenta = TColor(0xFF00FF);
constexpr Integer MenuItemFrames = 5;
constexpr Integer GlyphSize = 16;

void UseFont(TCanvas* Canvas, const QFont& Font) {
  Canvas->Font()->SetName(Font.family());
  if (Font.pointSize() > 0) Canvas->Font()->SetSize(Font.pointSize());
  Canvas->Font()->SetStyle(Font.bold() ? TFontStyles{fsBold} : TFontStyles{});
}

// Frame 2 of the MenuItem strip over the whole of R: the ends at their widths, the middle
// stretched; an item lower than the frame takes the frame's lowest rows, a taller one has the
// frame stretched down to its height. Magenta stays unpainted.
void DrawMenuSeparator(TCanvas* Canvas, const TRect& R, const TDataSkinObject& Element) {
  const QImage& image = Element.Image.Image();
  const Integer fw = image.width() / MenuItemFrames, fh = image.height();
  if (fw <= 0 || fh <= 0 || R.Width() <= 0 || R.Height() <= 0) return;
  const Integer h = std::min(R.Height(), fh), top = fh - h;
  const Integer left = std::min(Element.LeftWidth, fw), right = std::min(Element.RightWidth, fw - left);
  TBitmap piece(R.Width(), R.Height());
  {
    QImage target = piece.Image().convertToFormat(QImage::Format_RGB32);
    QPainter p(&target);
    const Integer x0 = fw;  // frame 2 starts one frame in
    p.drawImage(QRect(0, 0, left, R.Height()), image, QRect(x0, top, left, h));
    p.drawImage(QRect(R.Width() - right, 0, right, R.Height()), image, QRect(x0 + fw - right, top, right, h));
    p.drawImage(QRect(left, 0, std::max(0, R.Width() - left - right), R.Height()), image,
                QRect(x0 + left, top, std::max(1, fw - left - right), h));
    p.end();
    piece.SetImage(target);
  }
  DrawMaskedBitmap(Canvas, R, piece, Magenta);
}

void DrawCheckMark(TCanvas* Canvas, const TRect& Square) {
  const Integer x = Square.Left + (Square.Width() - 7) / 2 + 1, y = Square.Top + (Square.Height() - 7) / 2 + 1;
  for (Integer i = 0; i < 3; ++i) {
    Canvas->MoveTo(x, y + 2 + i);
    Canvas->LineTo(x + 2, y + 4 + i);
    Canvas->LineTo(x + 7, y - 1 + i);
  }
}

// An enabled item's text in the highlight text colour when selected, else in the menu text
// colour; a disabled one's in the skin's shadow, or the system's when that is the text colour.
TColor MenuTextColour(const QAction* Action, bool Selected, const TSkinModel& Skin) {
  if (!Action->isEnabled()) return Skin.ButtonShadow == Skin.MenuText ? clBtnShadow : Skin.ButtonShadow;
  return Selected ? Skin.HilightText : Skin.MenuText;
}

// One text of an item (its caption or its shortcut) with Flags in R: the default item's in
// bold. Measuring an empty text measures a blank, so that it has a line's height; a separator's
// text "-" is drawn as an etched line 4 pixels below the top of R.
void DrawMenuText(TCanvas* Canvas, const QAction* Action, Cardinal Flags, bool Selected, TRect& R, const String& Text,
                  const TSkinModel& Skin) {
  const bool measuring = Flags & DT_CALCRECT;
  if (!measuring && Action->isSeparator()) {
    TRect line(R.Left, R.Top + 4, R.Right, R.Bottom);
    DrawEdge(Canvas, line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const String text = measuring && (Text.isEmpty() || Text == QStringLiteral("&")) ? Text + u' ' : Text;
  Canvas->Brush()->SetStyle(bsClear);
  // The menu gives the default item a bold font.
  Canvas->Font()->SetStyle(Action->font().bold() ? TFontStyles{fsBold} : TFontStyles{});
  Canvas->Font()->SetColor(MenuTextColour(Action, Selected, Skin));
  DrawText(Canvas, text, R, Flags);
}

// The square behind a checked item's glyph: a checker of the face and highlight colours in a
// sunken edge, so that the glyph shows it is checked.
void DrawCheckedSquare(TCanvas* Canvas, const TRect& Square) {
  const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
  for (Integer y = Square.Top; y < Square.Bottom; ++y)
    for (Integer x = Square.Left; x < Square.Right; ++x) Canvas->SetPixel(x, y, (x + y) % 2 ? light : face);
  TRect edge = Square;
  DrawEdge(Canvas, edge, BDR_SUNKENOUTER, BF_RECT);
}

// An item's own bitmap from the square's corner, clipped to it, with its transparent colour
// left unpainted: as it is for an enabled item, in the embossed look of disabled images for a
// disabled one.
void DrawItemBitmap(TCanvas* Canvas, const TRect& Square, const TBitmap& Bitmap, bool Enabled) {
  if (Enabled) {
    DrawMaskedBitmap(Canvas, Square, Bitmap, Bitmap.TransparentColor());
    return;
  }
  const Integer w = std::min(Bitmap.Width(), Square.Width()), h = std::min(Bitmap.Height(), Square.Height());
  if (w <= 0 || h <= 0) return;
  DrawDisabledImage(Canvas, Square.Left, Square.Top, MaskedImage(Bitmap.Image().copy(0, 0, w, h), Bitmap.TransparentColor()));
}

// What one item shows, as the menu's items hold it: the item (nullptr for a separator or an
// entry the menu has no item for) and the image list that serves it.
struct TMenuEntry {
  const QAction* Action;
  const TMenuItem* Item;
  TCustomImageList* Images;
};

// Check mark or glyph, caption and shortcut of one item, in the skin's menu colours; a
// right-to-left menu has them mirrored (glyph at the right, shortcut at the left). The glyph
// square is as wide as the item's images, and at least 16 pixels for a checked item. The glyph
// is the image its images hold at its index, else its own bitmap; a checked item without
// either shows the check mark.
void DrawMenuItemContent(TCanvas* Canvas, const TMenuEntry& Entry, const TRect& R, bool Selected, const TSkinModel& Skin,
                         bool RightToLeft) {
  const QAction* action = Entry.Action;
  const Integer leftWidth = Skin.MenuItem ? Skin.MenuItem->LeftWidth : 0;
  const Integer listWidth = Entry.Images ? Entry.Images->Width() : GlyphSize;
  const Integer glyph = action->isChecked() ? std::max(GlyphSize, listWidth) : listWidth;
  // A separator has no glyph square: its line runs from where a caption would start.
  const Integer side = action->isSeparator() ? 0 : glyph;
  const Integer squareLeft = RightToLeft ? R.Right - 1 - leftWidth - side : R.Left + 1 + leftWidth;
  const TRect square(squareLeft, R.Top + 1, squareLeft + side, R.Top + 1 + side);
  const Integer imageIndex = Entry.Item ? Entry.Item->ImageIndex() : -1;
  const bool hasImage = Entry.Images && imageIndex >= 0 && imageIndex < Entry.Images->Count();
  const bool hasBitmap = !hasImage && !action->isSeparator() && Entry.Item && Entry.Item->HasBitmap();
  if ((hasImage || hasBitmap) && action->isChecked()) DrawCheckedSquare(Canvas, square);
  if (hasImage) {
    Entry.Images->Draw(Canvas, square.Left, square.Top, imageIndex, action->isEnabled());
  } else if (hasBitmap) {
    DrawItemBitmap(Canvas, square, *Entry.Item->Bitmap(), action->isEnabled());
  } else if (action->isChecked()) {
    Canvas->Pen()->SetColor(clBtnText);
    DrawCheckMark(Canvas, square);
  }
  const String text = action->isSeparator() ? QStringLiteral("-") : action->text();
  const qsizetype tab = text.indexOf(u'\t');
  const String caption = tab < 0 ? text : text.left(tab);
  const String shortcut = tab < 0 ? String() : text.mid(tab + 1);
  const Cardinal flags = DT_EXPANDTABS | DT_SINGLELINE | (RightToLeft ? DT_RIGHT : 0);
  const TRect area = RightToLeft ? TRect(R.Left + 1, R.Top, square.Left - 3, R.Bottom) : TRect(square.Right + 3, R.Top, R.Right - 1, R.Bottom);
  TRect m = area;
  DrawMenuText(Canvas, action, flags | DT_CALCRECT | DT_NOCLIP, Selected, m, caption, Skin);
  const Integer th = m.Height();
  TRect t(area.Left, R.Top + (R.Height() - th) / 2, area.Right, R.Top + (R.Height() - th) / 2 + th);
  DrawMenuText(Canvas, action, flags, Selected, t, caption, Skin);
  if (action->isSeparator()) return;
  if (!shortcut.isEmpty()) {
    const Cardinal shortcutFlags = DT_EXPANDTABS | DT_SINGLELINE;
    if (RightToLeft) {
      TRect s(R.Left + 10, t.Top, area.Right - m.Width(), t.Bottom);
      DrawMenuText(Canvas, action, shortcutFlags, Selected, s, shortcut, Skin);
    } else {
      TRect s(area.Left + m.Width(), t.Top, R.Right - 11, t.Bottom);
      DrawMenuText(Canvas, action, shortcutFlags | DT_RIGHT, Selected, s, shortcut, Skin);
    }
  }
  Canvas->Pen()->SetColor(MenuTextColour(action, Selected, Skin));
  if (action->menu()) {
    if (RightToLeft) DrawUpDownArrow(Canvas, R.Left + 6, R.Top + R.Height() / 2, 2);
    else DrawUpDownArrow(Canvas, R.Right - 7, R.Top + R.Height() / 2, 3);
  }
}

// An item of a skin without the MenuItem element: on the highlight colour when selected, else
// on the menu colour.
void DrawPlainMenuItem(TCanvas* Canvas, const TMenuEntry& Entry, const TRect& R, bool Selected, const TSkinModel& Skin,
                       bool RightToLeft) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Selected ? Skin.Hilight : Skin.Menu);
  Canvas->FillRect(R);
  DrawMenuItemContent(Canvas, Entry, R, Selected, Skin, RightToLeft);
}

// One item of a popup menu, at Place in the menu, on a canvas of the item's size. Over the
// menu's skinned background (Background, of the whole menu; the skin's menu colour without one)
// an item gets the MenuItem element's frame 4 when selected, else 1, and its content; a
// separator gets the element's separator frame.
void DrawPopupMenuItem(TCanvas* Canvas, const TMenuEntry& Entry, const TRect& Place, bool Selected, const TSkinModel& Skin,
                       bool RightToLeft, TBitmap* Background) {
  const TRect R(0, 0, Place.Width(), Place.Height());
  if (!Skin.MenuItem || Skin.MenuItem->Image.Empty()) {
    DrawPlainMenuItem(Canvas, Entry, R, Selected, Skin, RightToLeft);
    return;
  }
  if (Background) {
    Canvas->CopyRect(R, Background->Canvas(), Place);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Skin.Menu);
    Canvas->FillRect(R);
  }
  const TDataSkinObject& item = *Skin.MenuItem;
  if (Entry.Action->isSeparator()) {
    DrawMenuSeparator(Canvas, R, item);
    return;
  }
  DrawSkinImage(Canvas, R, item.Image, item.Margins(), Selected ? 4 : 1, MenuItemFrames, item.Trans == 1, item.Tile == 1, false);
  DrawMenuItemContent(Canvas, Entry, R, Selected, Skin, RightToLeft);
}

const TSkinModel* BuiltModel(const TSkinData* Data) { return Data && !Data->SkinNotBuilt() ? &Data->Model() : nullptr; }

}  // namespace

// ---- popup menus

TSkinPopMenu::TSkinPopMenu(QMenu* Menu, TSkinData* FrameComponent) : QObject(Menu), FMenu(Menu), FComponent(FrameComponent) {
  FMenu->installEventFilter(this);
}

const TSkinPopMenu* TSkinPopMenu::Of(const QMenu* Menu) {
  for (const QObject* o : Menu->children())
    if (const auto* painter = dynamic_cast<const TSkinPopMenu*>(o)) return painter;
  return nullptr;
}

bool TSkinPopMenu::IsSkinned(const QMenu* Menu) {
  const TSkinPopMenu* painter = Of(Menu);
  return painter && painter->FComponent;
}

const TSkinModel* TSkinPopMenu::FrameSkin() const {
  const TSkinManage* manager = TSkinManage::Instance();
  TSkinData* data = manager && manager->Enabled() && FComponent && manager->Registered(FComponent) ? FComponent : nullptr;
  if (!data || !data->Active()) return nullptr;
  const TSkinModel* skin = BuiltModel(data);
  return skin && skin->MenuBackground && !skin->MenuBackground->Image.Empty() ? skin : nullptr;
}

bool TSkinPopMenu::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FMenu || Event->type() != QEvent::Paint) return false;
  const TSkinModel* frameSkin = FrameSkin();
  const TSkinManage* manager = TSkinManage::Instance();
  const auto [drawer, drawnMenu] = manager ? manager->ItemDrawer(FMenu) : std::pair<TSkinForm*, const TMenu*>{};
  const TSkinModel* itemSkin = drawer ? BuiltModel(drawer->SkinData()) : nullptr;
  const Integer w = FMenu->width(), h = FMenu->height();
  if ((!frameSkin && !itemSkin) || w <= 0 || h <= 0) return false;
  // What the skin leaves to the menu (its frame, or its items) the menu paints first.
  if (!frameSkin || !itemSkin) static_cast<QObject*>(FMenu)->event(Event);
  TBitmap work(w, h);
  std::unique_ptr<TBitmap> background;
  QRegion covered;
  if (frameSkin) {
    const TDataSkinObject& element = *frameSkin->MenuBackground;
    background = BuildSkinImage(TRect(0, 0, w, h), element.Image, element.Margins(), 1, 1, element.Tile == 1, false);
    if (background) work.Canvas()->Draw(0, 0, background.get());
    // Without skinned items only the three-pixel frame is the skin's.
    covered = itemSkin ? QRegion(0, 0, w, h) : QRegion(0, 0, w, h).subtracted(QRegion(3, 3, w - 6, h - 6));
  }
  if (itemSkin) {
    const bool rightToLeft = FMenu->layoutDirection() == Qt::RightToLeft;
    for (QAction* action : FMenu->actions()) {
      const QRect g = FMenu->actionGeometry(action);
      if (!action->isVisible() || g.isEmpty()) continue;
      // The item's own pointer is read only once the drawing form has found it in its menu.
      const TMenuItem* item = TMenu::ItemOfAction(action);
      if (item && !MenuHolds(drawnMenu->Items(), item)) item = nullptr;
      const TMenuEntry entry{action, item, item ? ImagesForItem(item) : drawnMenu->Images()};
      TBitmap piece(g.width(), g.height());
      UseFont(piece.Canvas(), action->font().resolve(FMenu->font()));
      const bool selected = !action->isSeparator() && action == FMenu->activeAction();
      const TRect place(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
      DrawPopupMenuItem(piece.Canvas(), entry, place, selected, *itemSkin, rightToLeft, background.get());
      work.Canvas()->Draw(g.left(), g.top(), &piece);
      covered += g;
    }
    // Without the skin's frame the menu keeps its own round the items: at least the border of
    // its panel, which styles draw under the items' edges.
    if (!frameSkin) {
      const int frame = std::max(1, FMenu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, FMenu));
      covered &= QRect(frame, frame, w - 2 * frame, h - 2 * frame);
    }
  }
  QPainter p(FMenu);
  p.setClipRegion(covered);
  p.drawImage(0, 0, work.Image());
  return true;
}

// ---- the menu bar

namespace {
// The caption a bar item showed before the skin took its accelerator away from Qt.
const char* const CaptionProperty = "moliSkinnedCaption";

// Text with no accelerator for Qt to take as its shortcut; a doubled "&" stays a plain one.
String WithoutAccelerator(const String& Text) {
  String result;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] != u'&') {
      result += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == u'&') {
      result += QStringLiteral("&&");
      ++i;
    }
  }
  return result;
}
// The application's look, except that a bar item without a caption takes no room: the bar
// lays out no cell for it, so the mouse cannot find it where nothing is drawn.
class TCaptionlessItemStyle : public QProxyStyle {
public:
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size, const QWidget* Widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (Type == CT_MenuBarItem && item && item->text.isEmpty() && item->icon.isNull()) return QSize();
    return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
  }
};

QStyle* CaptionlessItemStyle() {
  static QPointer<TCaptionlessItemStyle> style;
  if (!style) {
    style = new TCaptionlessItemStyle;
    style->setParent(qApp);
  }
  return style;
}
}  // namespace

TSkinMenuBar::TSkinMenuBar(QMenuBar* Bar, TSkinForm* Form) : FBar(Bar), FForm(Form) {
  // Qt's bar would take Alt and an item's letter as its own shortcut before the focused control
  // or any control's accelerator saw the key; the skinned form opens the item by its letter
  // once the form's controls have left the key.
  for (QAction* action : FBar->actions()) {
    action->setProperty(CaptionProperty, action->text());
    action->setText(WithoutAccelerator(action->text()));
  }
  FBar->setStyle(CaptionlessItemStyle());
  FBar->installEventFilter(this);
  FBar->update();
}

TSkinMenuBar::~TSkinMenuBar() {
  if (FBar) {
    for (QAction* action : FBar->actions()) {
      action->setText(Caption(action));
      action->setProperty(CaptionProperty, QVariant());
    }
    FBar->removeEventFilter(this);
    FBar->setStyle(nullptr);
    FBar->update();
  }
}

String TSkinMenuBar::Caption(const QAction* Action) {
  const QVariant caption = Action->property(CaptionProperty);
  return caption.isValid() ? caption.toString() : Action->text();
}

bool TSkinMenuBar::Paint(TBitmap& Work, const QRect& Area) const {
  TSkinData* data = FForm->SkinData();
  if (!data || data->SkinNotBuilt()) return false;
  const TSkinModel& skin = data->Model();
  const Integer w = FBar->width(), h = FBar->height();
  if (w <= 0 || h <= 0) return false;
  const TRect whole(0, 0, w, h);
  // The bar without highlights or captions is composed once for its size and frame (a new skin
  // makes a new painter); a hover or press only copies back the part under the items it changed.
  const Integer frame = FForm->IsActive() ? 1 : 2;
  if (FBackgroundSize != QSize(w, h) || FBackgroundFrame != frame) {
    FBackground.SetSize(w, h);
    TCanvas* b = FBackground.Canvas();
    if (skin.MenuBar && !skin.MenuBar->Image.Empty()) {
      const TDataSkinObject& e = *skin.MenuBar;
      if (e.Tile == 1) DrawSkinImage(b, whole, e.Image, e.Margins(), frame, 2, false, false, true);
      else DrawSkinStrip(b, whole, e.Image, e.Margins(), frame, 2, false, true);
    } else {
      b->Brush()->SetStyle(bsSolid);
      b->Brush()->SetColor(skin.Menubar);
      b->FillRect(whole);
    }
    FBackgroundSize = QSize(w, h);
    FBackgroundFrame = frame;
  }
  Work.SetSize(w, h);
  TCanvas* c = Work.Canvas();
  c->IntersectClipRect(TRect(Area.left(), Area.top(), Area.right() + 1, Area.bottom() + 1));
  c->CopyRect(whole, FBackground.Canvas(), whole);
  for (QAction* action : FBar->actions()) {
    const QRect g = FBar->actionGeometry(action);
    const String caption = Caption(action);
    if (!action->isVisible() || g.isEmpty() || caption.isEmpty() || !g.intersects(Area)) continue;
    const TRect r(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
    if (action == FBar->activeAction()) {
      // Hot or pressed (its drop-down open): a one-pixel frame in the highlight colour.
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(skin.ButtonHilight);
      c->FrameRect(r);
    }
    UseFont(c, FBar->font());
    c->Font()->SetColor(action->isEnabled() ? skin.MenuBarText : skin.ButtonShadow);
    DrawCentredText(c, r, caption, action->isEnabled(), DT_CENTER);
  }
  return true;
}

bool TSkinMenuBar::MenuTracking() const {
  if (!FBar) return false;
  for (const QAction* action : FBar->actions())
    if (action->menu() && action->menu()->isVisible()) return true;
  return false;
}

void TSkinMenuBar::StartTracking(QMenu* DropDown) {
  // The first turn of the loop after the drop-down opened presses Down in it, which selects its
  // first item. Qt selects that item itself when the keyboard opened the drop-down; a Down
  // then would move on to the second.
  QMetaObject::invokeMethod(this, [menu = QPointer<QMenu>(DropDown)] {
    if (!menu || !menu->isVisible() || menu->activeAction()) return;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(menu, &down);
  }, Qt::QueuedConnection);
}

bool TSkinMenuBar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FBar || Event->type() != QEvent::Paint) return false;
  const QRect area = static_cast<QPaintEvent*>(Event)->rect();
  TBitmap work;
  if (!Paint(work, area)) return false;
  QPainter p(FBar);
  p.drawImage(area.topLeft(), work.Image(), area);
  return true;
}

// ---- separators

void TidySeparators(TMenuItem* Item) {
  if (!Item) return;
  Integer first = -1, last = -1;
  for (Integer i = 0; i < Item->Count(); ++i) {
    const TMenuItem* sub = Item->Items(i);
    if (sub->Visible() && !sub->IsLine()) {
      if (first < 0) first = i;
      last = i;
    }
  }
  std::vector<TMenuItem*> run;
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* sub = Item->Items(i);
    if (sub->IsLine()) {
      sub->SetVisible(false);
      if (i > first && i < last) run.push_back(sub);
      continue;
    }
    if (!sub->Visible()) continue;
    if (!run.empty()) run.back()->SetVisible(true);
    run.clear();
  }
}

bool MenuHolds(const TMenuItem* Parent, const TMenuItem* Item) {
  for (Integer i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i) == Item || MenuHolds(Parent->Items(i), Item)) return true;
  return false;
}
