/*
 * Draws the window icon in code at four pixel sizes and gathers them into one QIcon, which picks
 * the size nearest to what each place asks for.
 */
#include "app/ProgramIcon.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A white carp on a red tile, drawn at Size pixels.
QPixmap IconPixmap(int Size) {
  QPixmap pixmap(Size, Size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes are laid out on a 32-unit grid, so at Size 16 each unit is half a pixel.
  p.scale(Size / 32.0, Size / 32.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC8, 0x32, 0x1E));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  p.setBrush(Qt::white);
  QPainterPath fish;
  fish.moveTo(5, 16);
  fish.cubicTo(9, 7, 19, 7, 23, 16);
  fish.cubicTo(19, 25, 9, 25, 5, 16);
  fish.moveTo(21, 16);
  fish.lineTo(28, 9);
  fish.lineTo(27, 16);
  fish.lineTo(28, 23);
  fish.closeSubpath();
  // The tail starts at x 21, inside the body that ends at 23; simplified merges the overlap, which
  // the path's odd-even fill would otherwise leave unpainted.
  p.drawPath(fish.simplified());
  p.setBrush(QColor(0xC8, 0x32, 0x1E));
  // The eye is a dot in the tile's red, painted over the white body.
  p.drawEllipse(QPointF(9.5, 14.5), 1.5, 1.5);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(IconPixmap(size));
  return icon;
}
