/*
 * Paints skinned scroll bars in place of Qt's own by filtering a QScrollBar's events, and turns
 * mouse presses on them into slider actions. The free functions map between a scroll range and a
 * thumb's pixel span, and between a point and the bar's parts. TWScrollbar finds the bar for its
 * control or scroll area and watches it. On each paint it builds a TLook snapshot with LookNow and
 * draws it with Draw only when neither of its two kept pictures matches. Press, Repeat, Drag and
 * Release share FMouseDown, FLastScrollCode and the cursor and thumb taken at the press; HideCover
 * ends any press when the bar goes away.
 */
#include "skin/SkinScrollCover.h"
#include "platform/ui/PropertyAccess.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemColors.h"
#include "skin/SkinControl.h"
#include "skin/SkinData.h"
#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// Frames in the skin's arrow strip; Draw picks one by number out of this many.
constexpr Integer ArrowFrames = 23;

// The 64-bit product keeps track × page from overflowing; a zero divisor gives 0 instead of
// dividing.
Integer MulDivClamped(Integer A, Integer B, Integer C) { return C == 0 ? 0 : Integer(qint64(A) * B / C); }
}  // namespace

// The skin image's own height is used unless it differs from the arrow size by more than 2: image
// 17 with arrow 16 gives 17, while image 20 gives 16.
Integer ScrollBarThickness(Integer ImageHeight, Integer ArrowSize) {
  return std::abs(ImageHeight - ArrowSize) > 2 ? ArrowSize : ImageHeight;
}

TScrollThumb ThumbOfRange(Integer Length, Integer Arrow, Integer Min, Integer Max, Integer Page, Integer Position) {
  const Integer track = std::max(0, Length - 2 * Arrow);
  TScrollThumb t;
  if (Page > 0) {
    // The thumb covers the page's share of the track and travels over the rest of it, so
    // that the range's last position puts it against the second arrow.
    const Integer span = Max - Min + 1;
    // Example: Length 200 and Arrow 16 give a track of 168; Min 0, Max 99 and Page 10 give span
    // 100, length 16 and travel 90. Position 45 gives offset 152·45/90 = 76, so the thumb spans 92
    // to 108. Position 90 puts its end at 184, against the second arrow.
    const Integer length = span > 0 ? std::min(track, MulDivClamped(track, Page, span)) : track;
    const Integer travel = span - Page;
    const Integer offset = travel > 0 ? MulDivClamped(track - length, std::clamp(Position - Min, 0, travel), travel) : 0;
    t.Start = Arrow + offset;
    t.End = t.Start + length;
  } else {
    // Without a page the thumb is one arrow long, shortened to the track, and Min to Max maps onto
    // the rest of the track; an empty range leaves it against the first arrow.
    const Integer length = std::min(Arrow, track);
    const Integer travel = track - length;
    const Integer offset = Max > Min ? MulDivClamped(travel, std::clamp(Position - Min, 0, Max - Min), Max - Min) : 0;
    t.Start = Arrow + offset;
    t.End = t.Start + length;
  }
  return t;
}

Integer PositionOfThumb(Integer Start, Integer Length, Integer Arrow, const TScrollRange& Range) {
  const Integer first = Range.Min;
  // last is the highest position that still moves the thumb, Max − Page + 1 with a page, and never
  // below Min.
  const Integer last = std::max(first, Range.Page > 0 ? Range.Max - Range.Page + 1 : Range.Max);
  auto startAt = [&](Integer p) { return ThumbOfRange(Length, Arrow, Range.Min, Range.Max, Range.Page, p).Start; };
  // Thumb starts grow with the position: the first position starting at or after Start.
  Integer lo = first, hi = last;
  while (lo < hi) {
    const Integer mid = lo + (hi - lo) / 2;
    if (startAt(mid) < Start) lo = mid + 1;
    else hi = mid;
  }
  // Of the two positions around Start, the closer one wins; a tie goes to the later one.
  if (lo > first && Start - startAt(lo - 1) < startAt(lo) - Start) return lo - 1;
  return lo;
}

// Parts are tested in order along the bar, so a point on the thumb is never taken for the page
// area; from Length − Arrow on is the second arrow.
Integer ScrollHitPart(Integer Along, Integer Arrow, const TScrollThumb& Thumb, Integer Length) {
  if (Along < Arrow) return SB_LINEUP;
  if (Along < Thumb.Start) return SB_PAGEUP;
  if (Along < Thumb.End) return SB_THUMBTRACK;
  if (Along < Length - Arrow) return SB_PAGEDOWN;
  return SB_LINEDOWN;
}

TScrollThumb TrackThumb(const TScrollThumb& AtPress, Integer Delta, Integer Arrow, Integer Length) {
  const Integer length = AtPress.Length();
  // The thumb keeps its length and its start stays between the arrows; when the thumb is longer
  // than the track, last falls to Arrow and the thumb stays put.
  const Integer last = std::max(Arrow, Length - Arrow - length);
  TScrollThumb t;
  t.Start = std::clamp(AtPress.Start + Delta, Arrow, last);
  t.End = t.Start + length;
  return t;
}

TWScrollbar::TWScrollbar(TSkinControl* Owner) : FOwner(Owner), FArrowSize(GetSystemMetrics(SM_CXHSCROLL)) {
  // Press starts the timer at 300 ms; from the first repeat on it fires every 50 ms until Release
  // or Repeat stops it.
  QObject::connect(&FRepeat, &QTimer::timeout, this, [this] {
    FRepeat.setInterval(50);
    Repeat();
  });
}

// Detaches from the watched bar: the filter is removed and the bar is repainted.
TWScrollbar::~TWScrollbar() { Watch(nullptr); }

TWinControl* TWScrollbar::Target() const { return dynamic_cast<TWinControl*>(FOwner->Control()); }

void TWScrollbar::AttachToControl(Integer Kind) {
  FKind = Kind;
  // An orientation of 1 means vertical everywhere below. For a control it comes from its Kind
  // property: sbhorizontal gives 0, any other value gives 1, and no property gives 2.
  FOrientation = Kind;
  if (Kind == skControl) {
    const String kind = GetEnumPropName(Target(), QStringLiteral("Kind")).toLower();
    FOrientation = kind.isEmpty() ? 2 : kind == QStringLiteral("sbhorizontal") ? 0 : 1;
  }
  UpdatePosition();
}

void TWScrollbar::AttachToWindow(QAbstractScrollArea* Window, Integer Kind) {
  FOnWindow = true;
  FWindow = Window;
  FKind = Kind;
  FOrientation = Kind;
  UpdatePosition();
}

QWidget* TWScrollbar::ScrolledWidget() const {
  if (FOnWindow) return FWindow;
  TWinControl* target = Target();
  return target && target->HandleAllocated() ? target->Handle() : nullptr;
}

// A frame scroll bar of the control is preferred over one inside a wrapped scroll area; a
// skControl target must itself be the QScrollBar.
QScrollBar* TWScrollbar::FindBar() const {
  if (FOnWindow) {
    if (!FWindow) return nullptr;
    return FKind == skVertical ? FWindow->verticalScrollBar() : FWindow->horizontalScrollBar();
  }
  TWinControl* target = Target();
  if (!target || !target->HandleAllocated()) return nullptr;
  if (FKind == skControl) return qobject_cast<QScrollBar*>(target->Handle());
  const Integer which = FKind == skVertical ? SB_VERT : SB_HORZ;
  if (auto* frameBar = qobject_cast<QScrollBar*>(target->ScrollBarWidget(which))) return frameBar;
  // A wrapped scroll area (a memo, a list) keeps its bars inside the widget.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target->Handle()))
    return which == SB_VERT ? area->verticalScrollBar() : area->horizontalScrollBar();
  return nullptr;
}

void TWScrollbar::Watch(QScrollBar* Bar) {
  // Watching the same bar again changes nothing. Otherwise the old bar loses the filter and both
  // bars are repainted, the old one without the skin and the new one with it.
  if (FBar == Bar) return;
  if (FBar) {
    FBar->removeEventFilter(this);
    FBar->update();
  }
  FBar = Bar;
  if (FBar) {
    FBar->installEventFilter(this);
    FBar->update();
  }
}

void TWScrollbar::HideCover() {
  const bool wasShown = FShown;
  // A press in progress is released first, so the slider is not left down and the repeat timer
  // stops.
  if (FMouseDown && FBar) Release();
  FShown = false;
  if (wasShown && FBar) FBar->update();
}

void TWScrollbar::UpdatePosition() {
  QScrollBar* bar = FindBar();
  TWinControl* target = Target();
  Watch(bar);
  // For a control, the bar counts as shown only when the control is visible and the bar is visible
  // within the control's widget.
  const bool shown = FOnWindow ? bar && bar->isVisibleTo(FWindow) : bar && target && target->Visible() && bar->isVisibleTo(target->Handle());
  if (!shown) {
    HideCover();
    return;
  }
  // A newly covered bar is repainted so the skin replaces what Qt drew.
  if (!FShown) bar->update();
  FShown = true;
}

void TWScrollbar::Repaint() {
  if (FBar) FBar->update();
}

bool TWScrollbar::ReadInfo(TInfo& Info) const {
  TWinControl* target = Target();
  QWidget* scrolled = ScrolledWidget();
  // Nothing is read while the bar is hidden within the scrolled widget or has no length, and such
  // a bar is then not drawn from the skin.
  if (!FBar || !scrolled || !FBar->isVisibleTo(scrolled)) return false;
  Info.Length = FOrientation == 1 ? FBar->height() : FBar->width();
  if (Info.Length <= 0) return false;
  Info.Arrow = FArrowSize;
  // The bar's slider position is the one shown, also while its thumb is dragged.
  TScrollRange& r = Info.Range;
  r.Position = FBar->sliderPosition();
  const Integer which = FKind == skVertical ? SB_VERT : SB_HORZ;
  if (FKind == skControl) {
    auto* control = dynamic_cast<TScrollBar*>(target);
    if (!control) return false;
    r.Min = control->Min();
    r.Max = control->Max();
    r.Page = control->PageSize();
  } else if (!FOnWindow && target && target->ScrollBarWidget(which) == FBar) {
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    target->GetScrollInfo(which, si);
    r.Min = si.nMin;
    r.Max = si.nMax;
    r.Page = Integer(si.nPage);
  } else {
    r.Page = FBar->pageStep();
    r.Min = FBar->minimum();
    // Qt's maximum is the last slider position; adding page − 1 gives the same range rule as
    // above. Minimum 0, maximum 90 and page step 10 become Max 99, whose last thumb position is
    // 90.
    r.Max = FBar->maximum() + r.Page - 1;
  }
  Info.Thumb = ThumbOfRange(Info.Length, Info.Arrow, r.Min, r.Max, r.Page, r.Position);
  // A bar with no room to scroll is drawn disabled even if Qt enables it.
  Info.Enabled = FBar->isEnabled() && r.Max > r.Min;
  return true;
}

bool TWScrollbar::Skinned() const {
  const TSkinModel* skin = FOwner->Skin();
  return FShown && skin && skin->Scrollbar && !skin->Scrollbar->Image.Empty();
}

// Collects every value that affects the pixels, so two equal looks draw the same picture; images
// enter through their cache keys.
bool TWScrollbar::LookNow(TLook& Look) const {
  const TSkinModel* skin = FOwner->Skin();
  if (!Skinned()) return false;
  TInfo info;
  if (!ReadInfo(info)) return false;
  Look = TLook();
  Look.Width = FBar->width();
  Look.Height = FBar->height();
  Look.Vertical = FOrientation == 1;
  Look.Length = info.Length;
  Look.Arrow = info.Arrow;
  Look.Thickness = ScrollBarThickness(skin->Scrollbar->Image.Height(), info.Arrow);
  Look.Enabled = info.Enabled;
  Look.Face = skin->ButtonFace;
  Look.ArrowsImage = skin->Scrollbar->Image.Image().cacheKey();
  Look.FirstPressed = FMouseDown && FLastScrollCode == SB_LINEUP;
  Look.SecondPressed = FMouseDown && FLastScrollCode == SB_LINEDOWN;
  const TDataSkinObject* track = Look.Vertical ? skin->VertScroll.get() : skin->HorzScroll.get();
  // The track is drawn only when the bar is longer than its two arrows.
  if (track && !track->Image.Empty() && info.Length > 2 * info.Arrow) {
    Look.Track = track;
    Look.TrackImage = track->Image.Image().cacheKey();
    Look.TrackMargins = track->Margins();
    Look.TrackTrans = track->Trans == 1;
    Look.TrackTile = skin->HorzScroll && skin->HorzScroll->Tile == 1;
  }
  // A disabled bar is drawn without a thumb.
  if (!info.Enabled) return true;
  // Thumb: it follows the cursor while it is dragged.
  Look.Dragging = FMouseDown && FLastScrollCode == SB_THUMBTRACK;
  // While dragging, the thumb follows the cursor's offset since the press rather than the slider
  // position.
  Look.Thumb = Look.Dragging ? TrackThumb(FThumbAtPress, FCursorNow - FCursorAtPress, info.Arrow, info.Length) : info.Thumb;
  const TDataSkinObject* thumbImage = Look.Vertical ? skin->VertScrollThumb.get() : skin->HorzScrollThumb.get();
  const TDataSkinObject* thumbKeys = skin->HorzScrollThumb.get();
  if (thumbImage && thumbKeys && !thumbImage->Image.Empty() && Look.Thumb.Length() > 0) {
    Look.ThumbObject = thumbImage;
    Look.ThumbImage = thumbImage->Image.Image().cacheKey();
    Look.ThumbMargins = thumbImage->Margins();
    Look.ThumbFrames = std::max(thumbKeys->FrameCount, 1);
    Look.ThumbTrans = thumbKeys->Trans == 1;
  }
  return true;
}

bool TWScrollbar::Draw(const TLook& Look, TBitmap& Work) const {
  const TSkinModel* skin = FOwner->Skin();
  // Work is sized to the bar; an empty bar draws nothing and the paint is left to Qt.
  Work.SetSize(Look.Width, Look.Height);
  if (Work.Empty()) return false;
  TCanvas* c = Work.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Look.Face);
  c->FillRect(TRect(0, 0, Work.Width(), Work.Height()));
  auto along = [&](Integer from, Integer to) {
    return Look.Vertical ? TRect(0, from, Look.Thickness, to) : TRect(from, 0, to, Look.Thickness);
  };
  const Integer length = Look.Length;
  // Track: the whole bar but the arrows, in its enabled or disabled frame.
  if (Look.Track)
    DrawSkinImage(c, along(Look.Arrow, length - Look.Arrow), Look.Track->Image, Look.TrackMargins, Look.Enabled ? 1 : 3, 4,
                  Look.TrackTrans, Look.TrackTile, false);
  // Arrows: halves of the bar when it is shorter than two of them.
  const Integer arrow = length < 2 * Look.Arrow ? length / 2 : Look.Arrow;
  // Horizontal arrows use frames 1 and 5 and vertical ones 9 and 13; a pressed arrow takes the
  // frame after its own.
  const Integer firstFrame = Look.Vertical ? 9 : 1, secondFrame = Look.Vertical ? 13 : 5;
  DrawSkinFrame(c, along(0, arrow), skin->Scrollbar->Image, firstFrame + (Look.FirstPressed ? 1 : 0), ArrowFrames, true);
  DrawSkinFrame(c, along(length - arrow, length), skin->Scrollbar->Image, secondFrame + (Look.SecondPressed ? 1 : 0),
                ArrowFrames, true);
  // The thumb uses frame 2 while dragged and frame 1 otherwise.
  if (Look.ThumbObject)
    DrawSkinImage(c, along(Look.Thumb.Start, Look.Thumb.End), Look.ThumbObject->Image, Look.ThumbMargins,
                  Look.Dragging ? 2 : 1, Look.ThumbFrames, Look.ThumbTrans, false, false);
  return true;
}

bool TWScrollbar::Paint(TBitmap& Work) const {
  TLook look;
  return LookNow(look) && Draw(look, Work);
}

void TWScrollbar::Press(const QPoint& Local, const QPoint& Global) {
  TInfo info;
  // Presses on a disabled or unreadable bar do nothing, though the filter still consumes them.
  if (!ReadInfo(info) || !info.Enabled) return;
  const bool vertical = FOrientation == 1;
  // Cursor positions are kept in global coordinates, and only their difference since the press
  // moves the thumb.
  FCursorAtPress = vertical ? Global.y() : Global.x();
  FCursorNow = FCursorAtPress;
  FThumbAtPress = info.Thumb;
  FPressAlong = vertical ? Local.y() : Local.x();
  // The arrow is shrunk to half the length as in Draw, so hits match the halves drawn on a short
  // bar.
  FLastScrollCode = ScrollHitPart(FPressAlong, std::min(info.Arrow, info.Length / 2), info.Thumb, info.Length);
  FMouseDown = true;
  // A thumb press holds the slider down until Release; any other part acts at once and then again
  // from the timer.
  if (FLastScrollCode == SB_THUMBTRACK) {
    FBar->setSliderDown(true);
  } else {
    Repeat();
    FRepeat.start(300);
  }
  FBar->update();
}

void TWScrollbar::Repeat() {
  if (!FMouseDown || !FBar) {
    FRepeat.stop();
    return;
  }
  TInfo info;
  if (!ReadInfo(info)) return;
  switch (FLastScrollCode) {
    case SB_LINEUP: FBar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: FBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP:
      // Paging goes on only while the press point still lies before the thumb (after it for page
      // down), so it stops once the thumb reaches the cursor.
      if (FPressAlong < info.Thumb.Start) FBar->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case SB_PAGEDOWN:
      if (FPressAlong >= info.Thumb.End) FBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    default: break;
  }
  FBar->update();
}

void TWScrollbar::Drag(const QPoint& Global) {
  FCursorNow = FOrientation == 1 ? Global.y() : Global.x();
  if (FLastScrollCode == SB_THUMBTRACK) {
    TInfo info;
    if (!ReadInfo(info)) return;
    const TScrollThumb thumb = TrackThumb(FThumbAtPress, FCursorNow - FCursorAtPress, info.Arrow, info.Length);
    // The dragged thumb's start is turned back into the nearest range position.
    FBar->setSliderPosition(PositionOfThumb(thumb.Start, info.Length, info.Arrow, info.Range));
  }
  FBar->update();
}

void TWScrollbar::Release() {
  FRepeat.stop();
  const bool dragged = FLastScrollCode == SB_THUMBTRACK;
  FMouseDown = false;
  if (dragged) FBar->setSliderDown(false);
  FBar->update();
}

bool TWScrollbar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FBar) return false;
  if (Event->type() == QEvent::Show || Event->type() == QEvent::Hide) {
    // A bar switched on or off by its window is covered or left at once.
    if (Event->type() == QEvent::Hide) HideCover();
    else UpdatePosition();
    // Show and Hide are always passed on to the bar.
    return false;
  }
  // An unskinned bar gets its other events as usual.
  if (!Skinned()) return false;
  switch (Event->type()) {
    case QEvent::Paint: {
      // A bar that looks as it did when last drawn is not composed from the skin again:
      // a window's every paint repaints its bars.
      TLook look;
      if (!LookNow(look)) return false;
      TDrawn* drawn = nullptr;
      for (TDrawn& kept : FDrawn)
        if (kept.Valid && kept.Look == look) drawn = &kept;
      if (!drawn) {
        // The slot not used last is overwritten, so the two most recent looks stay kept; it is
        // marked invalid first, so a failed draw leaves no stale match.
        drawn = &FDrawn[1 - FLatest];
        drawn->Valid = false;
        if (!Draw(look, drawn->Picture)) return false;
        drawn->Look = look;
        drawn->Valid = true;
      }
      FLatest = size_t(drawn - FDrawn.data());
      QPainter p(FBar);
      p.drawImage(0, 0, drawn->Picture.Image());
      // Returning true keeps Qt from painting the bar over the skin.
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // A double click counts as a press; every press event is consumed, so the bar does not
      // scroll on its own.
      if (mouse->button() == Qt::LeftButton && !FMouseDown) Press(mouse->position().toPoint(), mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      if (FMouseDown) Drag(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && FMouseDown) Release();
      return true;
    default: return false;
  }
}
