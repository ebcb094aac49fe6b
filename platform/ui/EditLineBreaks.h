#pragma once
// An edit keeps its text with CR LF line breaks; Qt's text editors use LF.
#include "platform/rtl/Types.h"

inline String ToWidgetText(const String& Value) {
  String text = Value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

inline String FromWidgetText(const String& Value) {
  String text = Value;
  text.replace(u'\n', QStringLiteral("\r\n"));
  return text;
}

// A text editor takes each of these, and a CR LF pair, as one line break.
inline bool IsEditorLineBreak(QChar Ch) {
  return Ch == u'\r' || Ch == u'\n' || Ch == QChar::ParagraphSeparator || Ch == QChar::LineSeparator;
}

// Value as an edit whose window is a text editor keeps it once the editor has it: every line
// break a CR LF pair.
inline String WithEditLineBreaks(const String& Value) {
  String text;
  text.reserve(Value.size());
  for (qsizetype i = 0; i < Value.size(); ++i) {
    if (!IsEditorLineBreak(Value[i])) {
      text += Value[i];
      continue;
    }
    if (Value[i] == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') ++i;
    text += QStringLiteral("\r\n");
  }
  return text;
}
