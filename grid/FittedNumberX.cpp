#include "grid/FittedNumberX.h"

namespace {

bool IsSign(QChar C) { return C == u'-' || C == u'+'; }
bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }
bool IsSpace(QChar C) { return C == u' ' || (C >= u'\t' && C <= u'\r'); }

// Past the digits (and, with Commas, thousands separators) from At.
qsizetype PastDigits(const String& Text, qsizetype At, bool Commas) {
  while (At < Text.size() && (IsDigit(Text[At]) || (Commas && Text[At] == u','))) ++At;
  return At;
}

}  // namespace

// Asked for every amount a grid paints, so read by hand rather than by a regular expression.
bool IsNumberText(const String& Text) {
  const qsizetype End = Text.size();
  qsizetype At = 0;
  while (At < End && IsSpace(Text[At])) ++At;
  if (At < End && IsSign(Text[At])) ++At;
  if (At < End && (Text[At] == u'￥' || Text[At] == u'$')) ++At;
  if (At < End && IsSign(Text[At])) ++At;
  if (At < End && IsDigit(Text[At])) {
    At = PastDigits(Text, At + 1, true);
    if (At < End && Text[At] == u'.') At = PastDigits(Text, At + 1, false);
  } else if (At + 1 < End && Text[At] == u'.' && IsDigit(Text[At + 1])) {
    At = PastDigits(Text, At + 1, false);
  } else {
    return false;
  }
  if (At < End && Text[At] == u'%') ++At;
  while (At < End && IsSpace(Text[At])) ++At;
  return At == End;
}

String FittedNumberText(TCanvas* Canvas, const String& Text, Integer Room) {
  if (!IsNumberText(Text) || Canvas->TextWidth(Text) <= Room) return Text;
  return QStringLiteral("###");
}
