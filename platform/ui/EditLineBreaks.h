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
