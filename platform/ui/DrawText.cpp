/*
 * Lays out and draws text inside a rectangle following DT_ format flags. TTextLayout measures
 * lines with tab stops, splits them into tab-separated segments and wraps paragraphs. LayOutText
 * uses it to turn the text into lines, strip '&' prefixes, shorten lines with an ellipsis and
 * place each line. PlaceTextLines returns those placements. DrawTextEx either reports the size
 * with DT_CALCRECT or paints each line, its background and its mnemonic underline with the
 * canvas's font and brush.
 */
#include "platform/ui/PlacedTextLines.h"
#include "platform/ui/TextAdvance.h"
#include <QFontMetrics>

namespace {

struct TTextLine {
  String Text;
  Integer MnemonicIndex = -1;  // index of the character to underline, -1 for none
};

// Removes single '&' prefixes ("&&" stands for one '&') and remembers the underlined character.
TTextLine StripPrefix(const String& Text, bool KeepPrefix) {
  // For "&File" the result is "File" with MnemonicIndex 0; "A&&B" gives "A&B" and no underline; a
  // trailing '&' is kept as an ordinary character, and only the first mnemonic is remembered.
  TTextLine line;
  if (KeepPrefix) {
    line.Text = Text;
    return line;
  }
  line.Text.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&' && i + 1 < Text.size()) {
      ++i;
      if (Text[i] != u'&' && line.MnemonicIndex < 0) line.MnemonicIndex = Integer(line.Text.size());
    }
    line.Text += Text[i];
  }
  return line;
}

class TTextLayout {
public:
  // The layout keeps references to Font and Fm, so it must not outlive them; a TabChars of zero or
  // below means 8 characters per tab stop.
  TTextLayout(const QFont& Font, const QFontMetrics& Fm, Cardinal Format, Integer TabChars)
      : FFont(Font), FFm(Fm), FFormat(Format), FTabChars(TabChars > 0 ? TabChars : 8) {}

  Integer Width(const String& Text) const {
    if (!(FFormat & DT_EXPANDTABS) || !Text.contains(u'\t')) return TextAdvance(FFont, Text);
    Integer x = 0;
    const QStringList parts = Text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      x += TextAdvance(FFont, parts[i]);
      // A tab moves x to the next multiple of TabWidth, always forward: with a tab width of 64, an
      // x of 20 becomes 64 and an x of 64 becomes 128.
      if (i + 1 < parts.size()) x = (x / TabWidth() + 1) * TabWidth();
    }
    return x;
  }

  // Segments of a line with their x offsets, tabs expanded.
  std::vector<std::pair<Integer, String>> Segments(const String& Text) const {
    if (!Text.contains(u'\t')) return {{0, Text}};
    if (!(FFormat & DT_EXPANDTABS)) return {{0, String(Text).replace(u'\t', u' ')}};
    std::vector<std::pair<Integer, String>> out;
    Integer x = 0;
    const QStringList parts = Text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      out.emplace_back(x, parts[i]);
      x += TextAdvance(FFont, parts[i]);
      if (i + 1 < parts.size()) x = (x / TabWidth() + 1) * TabWidth();
    }
    return out;
  }

  // Breaks one paragraph into lines no wider than MaxWidth: at spaces, and between
  // ideographs, which need no space to break. A word wider than the line stays whole
  // unless the edit-control flag asks for breaking it.
  QStringList Wrap(const String& Paragraph, Integer MaxWidth) const {
    QStringList lines;
    String current;
    qsizetype i = 0;
    while (i < Paragraph.size()) {
      qsizetype j = i;
      // A token is one ideograph, or a run of other non-space characters with the spaces after it;
      // spaces at a paragraph's start form a token of their own.
      if (IsIdeograph(Paragraph[i])) {
        j = i + 1;
      } else {
        while (j < Paragraph.size() && Paragraph[j] != u' ' && !IsIdeograph(Paragraph[j])) ++j;
        while (j < Paragraph.size() && Paragraph[j] == u' ') ++j;
        if (j == i) j = i + 1;
      }
      const String word = Paragraph.mid(i, j - i);
      const String candidate = current + word;
      // Fitting is judged without trailing spaces, so spaces at a line's end never force a break,
      // and an empty line takes any word, however wide.
      if (current.isEmpty() || Width(TrimmedRight(candidate)) <= MaxWidth) {
        current = candidate;
      } else {
        lines << TrimmedRight(current);
        current = word;
      }
      // Characters come off the end until the head fits, but at least one stays; the rest carries
      // on as the current line.
      if ((FFormat & DT_EDITCONTROL) && Width(TrimmedRight(current)) > MaxWidth && current.size() > 1) {
        String head = current;
        while (head.size() > 1 && Width(head) > MaxWidth) head.chop(1);
        lines << head;
        current = current.mid(head.size());
      }
      i = j;
    }
    // An empty paragraph still yields one empty line, so blank lines keep their height.
    lines << TrimmedRight(current);
    return lines;
  }

private:
  static bool IsIdeograph(QChar c) { return c.unicode() >= 0x2E80; }
  static String TrimmedRight(const String& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
  }
  // Measured only for a text with tabs to expand: most texts have none, and reading a
  // font's average width can load more of the font than drawing needs.
  Integer TabWidth() const { return std::max(1, FFm.averageCharWidth() * FTabChars); }

  const QFont& FFont;
  const QFontMetrics& FFm;
  Cardinal FFormat;
  Integer FTabChars;
};

}  // namespace

String EllipsizeText(TCanvas* Canvas, const String& Text, Integer Width) {
  const QFont font = Canvas->Font()->ToQFont();
  if (TextAdvance(font, Text) <= Width) return Text;
  const String dots = QStringLiteral("...");
  String head = Text;
  while (!head.isEmpty() && TextAdvance(font, head + dots) > Width) head.chop(1);
  return head + dots;
}

namespace {

// The lines of a text as DrawTextEx lays them out in R, each with its place.
struct TLaidOutText {
  std::vector<TTextLine> Lines;
  std::vector<TRect> Places;
  Integer LineHeight = 0;
  Integer Widest = 0;
  Integer Margins = 0;  // left and right together
};

TLaidOutText LayOutText(TCanvas* Canvas, const QFont& Font, const QFontMetrics& Fm, const String& Text, const TRect& R,
                        Cardinal Format, TDrawTextParams* Params) {
  const TTextLayout layout(Font, Fm, Format, Params ? Params->iTabLength : 0);
  const Integer leftMargin = Params ? Params->iLeftMargin : 0;
  const Integer rightMargin = Params ? Params->iRightMargin : 0;
  // box is R shrunk by the margins; wrapping, ellipsis and alignment use it, while clipping in
  // DrawTextEx uses R itself.
  const TRect box(R.Left + leftMargin, R.Top, R.Right - rightMargin, R.Bottom);
  TLaidOutText text;
  text.Margins = leftMargin + rightMargin;
  text.LineHeight = Fm.height() + ((Format & DT_EXTERNALLEADING) ? std::max(0, Fm.leading()) : 0);

  // Lines: one for single-line text (line breaks show as nothing), else one per paragraph,
  // each wrapped to the box width when word breaking.
  std::vector<TTextLine>& lines = text.Lines;
  if (Format & DT_SINGLELINE) {
    String flat = Text;
    flat.remove(u'\r').replace(u'\n', u' ');
    lines.push_back(StripPrefix(flat, Format & DT_NOPREFIX));
  } else {
    String normal = Text;
    // CR LF and a lone CR become LF first, so "a\r\nb" splits into two paragraphs, not three.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const String& paragraph : normal.split(u'\n')) {
      const TTextLine stripped = StripPrefix(paragraph, Format & DT_NOPREFIX);
      if (Format & DT_WORDBREAK) {
        // Wrapped pieces carry no mnemonic index, so word-broken text draws no underline; an
        // ellipsized line loses its index too.
        for (const String& piece : layout.Wrap(stripped.Text, box.Width())) lines.push_back({piece, -1});
      } else {
        lines.push_back(stripped);
      }
    }
  }
  if (Format & DT_END_ELLIPSIS)
    for (TTextLine& line : lines)
      if (layout.Width(line.Text) > box.Width()) line = {EllipsizeText(Canvas, line.Text, box.Width()), -1};

  Integer top = box.Top;
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER) top = box.Top + (box.Height() - text.LineHeight) / 2;
    else if (Format & DT_BOTTOM) top = box.Bottom - text.LineHeight;
  }
  for (const TTextLine& line : lines) {
    const Integer w = layout.Width(line.Text);
    text.Widest = std::max(text.Widest, w);
    Integer x = box.Left;
    if (Format & DT_CENTER) x = box.Left + (box.Width() - w) / 2;
    else if (Format & DT_RIGHT) x = box.Right - w;
    text.Places.emplace_back(x, top, x + w, top + text.LineHeight);
    top += text.LineHeight;
  }
  return text;
}
}  // namespace

std::vector<TPlacedTextLine> PlaceTextLines(TCanvas* Canvas, const String& Text, const TRect& R, Cardinal Format,
                                            TDrawTextParams* Params) {
  const QFont font = Canvas->Font()->ToQFont();
  const QFontMetrics fm(font);
  const TLaidOutText text = LayOutText(Canvas, font, fm, Text, R, Format, Params);
  std::vector<TPlacedTextLine> placed;
  for (size_t i = 0; i < text.Lines.size(); ++i) placed.push_back({text.Lines[i].Text, text.Places[i]});
  return placed;
}

Integer DrawTextEx(TCanvas* Canvas, const String& Text, TRect& R, Cardinal Format, TDrawTextParams* Params) {
  const QFont font = Canvas->Font()->ToQFont();
  const QFontMetrics fm(font);
  const TTextLayout layout(font, fm, Format, Params ? Params->iTabLength : 0);
  const TLaidOutText text = LayOutText(Canvas, font, fm, Text, R, Format, Params);
  if (Params) Params->uiLengthDrawn = Cardinal(Text.size());

  const Integer textHeight = text.LineHeight * Integer(text.Lines.size());
  if (Format & DT_CALCRECT) {
    // With DT_CALCRECT nothing is drawn: R is set to the widest line plus the margins and to line
    // count times line height, three lines of 16 giving 48.
    R.Right = R.Left + text.Margins + text.Widest;
    R.Bottom = R.Top + textHeight;
    return textHeight;
  }

  QPainter* p = Canvas->Handle();
  if (p) {
    p->save();
    // Intersecting with an existing clip keeps the text inside any area the caller already clipped
    // to; save and restore put the painter's state back afterwards.
    if (!(Format & DT_NOCLIP)) p->setClipRect(QRect(R.Left, R.Top, R.Width(), R.Height()), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const bool opaque = Canvas->Brush()->Style() != bsClear;
    const bool rtl = Format & DT_RTLREADING;
    p->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    p->setPen(ColorToQColor(Canvas->Font()->Color()));
    for (size_t i = 0; i < text.Lines.size(); ++i) {
      const TTextLine& line = text.Lines[i];
      const TRect& place = text.Places[i];
      if (opaque) p->fillRect(QRect(place.Left, place.Top, place.Width(), place.Height()), Canvas->Brush()->ToQBrush());
      // Each segment fits the box its width was measured for, so it is drawn from its
      // baseline: laying it out in a box would shape it once more.
      for (const auto& [offset, segment] : layout.Segments(line.Text))
        p->drawText(QPointF(place.Left + offset, place.Top + fm.ascent()), segment);
      if (line.MnemonicIndex >= 0 && !(Format & DT_HIDEPREFIX)) {
        // The underline is one pixel high, one pixel below the baseline, as wide as the mnemonic
        // character, in the pen's colour.
        const Integer ux = place.Left + layout.Width(line.Text.left(line.MnemonicIndex));
        const Integer uw = fm.horizontalAdvance(line.Text.mid(line.MnemonicIndex, 1));
        p->fillRect(QRect(ux, place.Top + fm.ascent() + 1, uw, 1), p->pen().color());
      }
    }
    p->restore();
  }
  const Integer top = text.Places.empty() ? R.Top : text.Places.front().Top;
  // For a single line aligned down the box, the height counts from R.Top to the line's bottom: in
  // the centred example above, 12 + 16 = 28.
  if (Format & DT_SINGLELINE && (Format & (DT_VCENTER | DT_BOTTOM))) return top + text.LineHeight - R.Top;
  return textHeight;
}

Integer DrawText(TCanvas* Canvas, const String& Text, TRect& R, Cardinal Format) {
  // Without params there are no margins, and tab stops fall every 8 average character widths.
  return DrawTextEx(Canvas, Text, R, Format, nullptr);
}
