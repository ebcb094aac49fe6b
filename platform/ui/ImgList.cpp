/*
 * Keeps images of one fixed size as ARGB pieces cut from strips, and draws them in several styles.
 * Masks, given as a mask bitmap or a key colour, become fully transparent pixels when an image is
 * added, so drawing relies only on alpha. Change links register with one list and are told of
 * every change. The list and each link clear their pointers to each other when either is
 * destroyed.
 */
#include "platform/ui/ImgList.h"
#include <algorithm>

namespace {

// The image's shape in one colour.
QImage Shape(const QImage& Image, TColor Color) {
  // Each pixel with any alpha becomes Color, fully opaque; fully transparent pixels stay
  // transparent, giving a one-colour silhouette.
  QImage shape = Image.convertToFormat(QImage::Format_ARGB32);
  const QRgb c = ColorToQColor(Color).rgb() | 0xFF000000u;
  for (int y = 0; y < shape.height(); ++y)
    for (int x = 0; x < shape.width(); ++x)
      if (qAlpha(shape.pixel(x, y)) != 0) shape.setPixel(x, y, c);
  return shape;
}

}  // namespace

QImage MaskedImage(const QImage& Image, TColor MaskColor) {
  // Key and pixel are both compared with alpha forced to 255. A pixel whose RGB matches MaskColor
  // becomes transparent, and every other pixel becomes opaque.
  const QRgb key = ColorToQColor(MaskColor).rgb() | 0xFF000000u;
  QImage img = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y) | 0xFF000000u;
      img.setPixel(x, y, p == key ? 0 : p);
    }
  return img;
}

void DrawDisabledImage(TCanvas* Canvas, Integer X, Integer Y, const QImage& Image) {
  const TRect whole(0, 0, Image.width(), Image.height());
  // The highlight silhouette goes one pixel down and right, then the shadow is drawn over it,
  // giving an embossed look.
  Canvas->DrawImage(Bounds(X + 1, Y + 1, Image.width(), Image.height()), Shape(Image, clBtnHighlight), whole);
  Canvas->DrawImage(Bounds(X, Y, Image.width(), Image.height()), Shape(Image, clBtnShadow), whole);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Controls that hear of the list going let go of it through UnRegisterChanges, which needs
  // the list of links still there.
  Destroying();
  SendFreeNotifications();
  // Links that outlive the list are detached, so their destructors do not call back into it.
  for (TChangeLink* link : FChangeLinks) link->FSender = nullptr;
}

TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TCustomImageList::RegisterChanges(TChangeLink* Link) {
  // Registering twice with the same list does nothing. A link held by another list is moved, since
  // a link has only one sender.
  if (Link->FSender == this) return;
  if (Link->FSender) Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FChangeLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
  FChangeLinks.erase(std::remove(FChangeLinks.begin(), FChangeLinks.end(), Link), FChangeLinks.end());
  if (Link->FSender == this) Link->FSender = nullptr;
}

void TCustomImageList::Changed() {
  if (OnChange) OnChange(this);
  // A watcher may let go of the list while it is told.
  for (TChangeLink* link : std::vector<TChangeLink*>(FChangeLinks))
    if (link->FSender == this && link->OnChange) link->OnChange(this);
}

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  // Sizes below 1 are raised to 1, which keeps the division in Split from dividing by zero. Any
  // size change drops all images.
  FWidth = std::max(1, AWidth);
  FHeight = std::max(1, AHeight);
  FImages.clear();
  Changed();
}

void TCustomImageList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}

std::vector<QImage> TCustomImageList::Split(const QImage& Image) const {
  std::vector<QImage> out;
  // Makes width / FWidth pieces, at least one. A 40-wide strip with FWidth 16 gives 2 pieces and
  // drops columns 32 to 39. A 10-wide image gives one piece padded with transparency.
  const Integer n = std::max(1, Image.width() / FWidth);
  for (Integer i = 0; i < n; ++i) {
    QImage piece(FWidth, FHeight, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    for (int y = 0; y < std::min(FHeight, Image.height()); ++y)
      for (int x = 0; x < FWidth && i * FWidth + x < Image.width(); ++x) piece.setPixel(x, y, Image.pixel(i * FWidth + x, y));
    out.push_back(piece);
  }
  return out;
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  QImage img = Image->Image().convertToFormat(QImage::Format_ARGB32);
  if (Mask && !Mask->Empty()) {
    const QImage mask = Mask->Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height() && y < mask.height(); ++y)
      for (int x = 0; x < img.width() && x < mask.width(); ++x)
        if (qGray(mask.pixel(x, y)) >= 128) img.setPixel(x, y, 0);
  } else {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, img.pixel(x, y) | 0xFF000000u);
  }
  const Integer first = Count();
  for (QImage& piece : Split(img)) FImages.push_back(std::move(piece));
  Changed();
  // Returns the index of the first piece added, or -1 for a missing or empty bitmap.
  return first;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  // clDefault takes the bitmap's own transparent colour.
  const QImage img = MaskedImage(Image->Image(), MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
  const Integer first = Count();
  for (QImage& piece : Split(img)) FImages.push_back(std::move(piece));
  Changed();
  return first;
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  // The new pieces are appended, the first is moved into Index, and the list is cut back to its
  // old count. Only one image is replaced, and any extra pieces are discarded.
  const Integer added = Add(Image, Mask);
  if (added < 0) return;
  FImages[size_t(Index)] = FImages[size_t(added)];
  FImages.resize(size_t(added));
  Changed();
}

void TCustomImageList::Delete(Integer Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Changed();
}

void TCustomImageList::Clear() {
  FImages.clear();
  Changed();
}

void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) const {
  CheckIndex(Index);
  QImage out(FWidth, FHeight, QImage::Format_RGB32);
  // A clNone background gives white under the image, since the result has no alpha.
  out.fill(ColorToQColor(FBkColor == clNone ? clWhite : FBkColor));
  QPainter p(&out);
  p.drawImage(0, 0, FImages[size_t(Index)]);
  p.end();
  Image->SetImage(out);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle Style, TImageType Type, bool Enabled) {
  // An out-of-range index draws nothing, unlike GetBitmap and Delete, which raise.
  if (Index < 0 || Index >= Count()) return;
  const QImage& src = FImages[size_t(Index)];
  const TRect whole = Bounds(0, 0, FWidth, FHeight);
  if (FBkColor != clNone && Style != dsTransparent) {
    Canvas->Brush()->SetColor(FBkColor);
    Canvas->FillRect(Bounds(X, Y, FWidth, FHeight));
  }
  // Mask type, then the disabled state, take precedence over the drawing style.
  if (Type == itMask) {
    Canvas->DrawImage(Bounds(X, Y, FWidth, FHeight), Shape(src, clBlack), whole);
    return;
  }
  if (!Enabled) {
    DrawDisabledImage(Canvas, X, Y, src);
    return;
  }
  // Focus mixes in 25% of the blend colour and selected mixes in 50%, pixel by pixel: red 200 with
  // blend red 0 at 50% gives 100. Transparent pixels stay, and mixed pixels become opaque.
  if (Style == dsFocus || Style == dsSelected) {
    const QColor blend = ColorToQColor(FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor);
    const int percent = Style == dsFocus ? 25 : 50;
    QImage mixed = src;
    for (int y = 0; y < mixed.height(); ++y)
      for (int x = 0; x < mixed.width(); ++x) {
        const QRgb p = mixed.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        auto mix = [&](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
        mixed.setPixel(x, y, qRgba(mix(qRed(p), blend.red()), mix(qGreen(p), blend.green()), mix(qBlue(p), blend.blue()), 255));
      }
    Canvas->DrawImage(Bounds(X, Y, FWidth, FHeight), mixed, whole);
    return;
  }
  Canvas->DrawImage(Bounds(X, Y, FWidth, FHeight), src, whole);
}
