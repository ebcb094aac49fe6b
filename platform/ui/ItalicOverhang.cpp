#include "platform/ui/ItalicOverhang.h"
#include "platform/rtl/SysUtils.h"
#include <QRawFont>
#include <QtEndian>

namespace {

// The horizontal header of an outline face holds the caret slope as two big-endian 16-bit
// numbers: the rise at byte 18, the run at byte 20.
constexpr qsizetype CaretSlopeRiseOffset = 18, CaretSlopeRunOffset = 20;

qint16 ReadInt16(const QByteArray& Table, qsizetype Offset) {
  return qFromBigEndian<qint16>(reinterpret_cast<const uchar*>(Table.constData() + Offset));
}

}  // namespace

Integer ItalicOverhang(const TCanvas* Canvas) {
  const TFont* font = Canvas->Font();
  if (!font->Style().Contains(fsItalic)) return 0;
  const QByteArray header = QRawFont::fromFont(font->ToQFont()).fontTable("hhea");
  if (header.size() < CaretSlopeRunOffset + 2) return 0;
  const Integer rise = ReadInt16(header, CaretSlopeRiseOffset), run = ReadInt16(header, CaretSlopeRunOffset);
  if (rise == 0) return 0;
  const TTextMetric metrics = Canvas->TextMetrics();
  return MulDiv(metrics.tmHeight - metrics.tmInternalLeading, run, rise);
}
