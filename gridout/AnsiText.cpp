/*
 * Converts text to and from the code page that StringToGbk and GbkToString work with, and reports
 * whether every character had a code there. The append functions write straight into a byte buffer
 * one character at a time. On input they can't handle that way, such as a surrogate or an unusual
 * UTF-8 sequence, they drop what they wrote and encode the whole text again through EncodesToAnsi
 * and ToAnsiText. Characters the code page lacks become '?'. Decoding falls back to Latin-1 when
 * the bytes don't decode.
 */
#include "gridout/AnsiText.h"
#include "platform/rtl/Encodings.h"

namespace {

// Empty text counts as plain ASCII.
bool IsPlainAscii(const String& Text) {
  for (const QChar c : Text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// One basic-plane character other than a surrogate; '?' where the code page lacks it, which
// clears Exact.
char* PutAnsiChar(char* Out, char16_t Char, bool& Exact) {
  // Count is 0 when the character has no code, and otherwise 1 or 2 bytes.
  const TGbkCode code = GbkCodeOf(Char);
  if (code.Count == 0) {
    *Out++ = '?';
    Exact = false;
  } else {
    *Out++ = code.Bytes[0];
    if (code.Count == 2) *Out++ = code.Bytes[1];
  }
  return Out;
}

bool AppendWhole(TByteBuffer& Out, size_t Start, const String& Text) {
  // Drops the bytes the fast path already wrote past Start.
  Out.Truncate(Start);
  QByteArray bytes;
  const bool exact = EncodesToAnsi(Text, bytes);
  // When the whole text fails, it is encoded character by character with '?' for the gaps.
  if (!exact) bytes = ToAnsiText(Text);
  Out.Append(bytes.constData(), size_t(bytes.size()));
  return exact;
}

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

}  // namespace

bool EncodesToAnsi(const String& Text, QByteArray& Ansi) {
  if (IsPlainAscii(Text)) {
    // ASCII maps byte for byte, so Latin-1 gives the same bytes without the encoder.
    Ansi = Text.toLatin1();
    return true;
  }
  try {
    Ansi = StringToGbk(Text);
    return true;
  } catch (const EEncodingError&) {
    return false;
  }
}

QByteArray ToAnsiText(const String& Text) {
  QByteArray whole;
  // Text that encodes whole is returned as is; only failing text goes character by character.
  if (EncodesToAnsi(Text, whole)) return whole;
  QByteArray out;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    // A high surrogate is taken together with the next unit when one follows, and any other unit
    // is tried alone.
    const qsizetype n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
    QByteArray one;
    out += EncodesToAnsi(Text.mid(i, n), one) ? one : QByteArray("?");
    i += n - 1;
  }
  return out;
}

bool AppendAnsiText(TByteBuffer& Out, QStringView Text) {
  const size_t start = Out.Size();
  // Each UTF-16 unit takes at most two bytes here, so twice the length is room enough.
  char* out = Out.Room(size_t(Text.size()) * 2);
  bool exact = true;
  for (const QChar c : Text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *out++ = char(u);
    } else if (QChar::isSurrogate(u)) {
      // A surrogate needs its pair, so the whole text is redone from start.
      return AppendWhole(Out, start, Text.toString());
    } else {
      out = PutAnsiChar(out, u, exact);
    }
  }
  // Only the bytes up to out are kept.
  Out.Advance(out);
  return exact;
}

// A character takes at least as many bytes in UTF-8 as in the code page, so the UTF-8
// length is room enough. A leading byte-order mark is dropped, as the decoding to a
// string drops it.
bool AppendAnsiUtf8(TByteBuffer& Out, std::string_view Utf8) {
  const size_t start = Out.Size();
  bool exact = true;
  char* out = Out.Room(Utf8.size());
  const auto* in = reinterpret_cast<const unsigned char*>(Utf8.data());
  const auto* end = in + Utf8.size();
  if (Utf8.starts_with("\xEF\xBB\xBF")) in += 3;
  while (in < end) {
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *out++ = char(lead);
      ++in;
      continue;
    }
    char16_t u = 0;
    // Leads 0xC0 and 0xC1 are left out because they only start overlong forms. For example, C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF && end - in >= 2 && IsContinuation(in[1])) {
      u = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
      in += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && end - in >= 3 && IsContinuation(in[1]) && IsContinuation(in[2])) {
      u = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
      // Overlong three-byte forms and encoded surrogates stop the fast path.
      if (u < 0x800 || QChar::isSurrogate(u)) break;
      in += 3;
    } else {
      // Four-byte forms, stray continuation bytes and cut-off sequences all end up here.
      break;
    }
    out = PutAnsiChar(out, u, exact);
  }
  // Leftover input means the fast path stopped, so the whole UTF-8 text is decoded and encoded
  // again from start.
  if (in < end) return AppendWhole(Out, start, String::fromUtf8(Utf8.data(), qsizetype(Utf8.size())));
  Out.Advance(out);
  return exact;
}

String FromAnsiText(const QByteArray& Ansi) {
  try {
    return GbkToString(Ansi);
  } catch (const EEncodingError&) {
    // Latin-1 gives a character for every byte, so this fallback does not fail.
    return QString::fromLatin1(Ansi);
  }
}
