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

// A piece of text that goes in whole or not at all: a character, a surrogate pair, a line
// break (a CR LF pair is one). Width: its characters in Text; Length: in an edit's text,
// which holds every line break as CR LF.
struct TEditTextUnit {
  qsizetype Width;
  qsizetype Length;
};

inline TEditTextUnit EditTextUnitAt(const String& Text, qsizetype Pos) {
  const QChar ch = Text[Pos];
  const bool hasNext = Pos + 1 < Text.size();
  const bool pair = hasNext && ((ch == u'\r' && Text[Pos + 1] == u'\n') ||
                                (ch.isHighSurrogate() && Text[Pos + 1].isLowSurrogate()));
  const qsizetype width = pair ? 2 : 1;
  return {width, IsEditorLineBreak(ch) ? 2 : width};
}

// Text's length once an edit holds it, every line break as CR LF.
inline qsizetype EditTextLength(const String& Text) {
  qsizetype length = 0;
  for (qsizetype pos = 0; pos < Text.size();) {
    const TEditTextUnit unit = EditTextUnitAt(Text, pos);
    length += unit.Length;
    pos += unit.Width;
  }
  return length;
}

// The longest start of Inserted whose length in an edit's text is within Room; it splits no
// line break and no character.
inline String FittedEditText(const String& Inserted, qsizetype Room) {
  qsizetype end = 0;
  while (end < Inserted.size()) {
    const TEditTextUnit unit = EditTextUnitAt(Inserted, end);
    if (unit.Length > Room) break;
    Room -= unit.Length;
    end += unit.Width;
  }
  return Inserted.left(end);
}
