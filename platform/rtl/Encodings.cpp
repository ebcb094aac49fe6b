/*
 * Converts between String's UTF-16 text and bytes: UTF-8 and UTF-16LE go through Qt's stateless
 * decoders and encoders, while GBK (code page 936) and other numbered code pages go through iconv
 * wrapped in TIconv. Strict conversions raise EEncodingError naming the first bad byte or
 * character; the substituting forms replace each rejected byte instead. Encoding to GBK goes
 * character by character through a process-wide table that TGbkCodes fills lazily from iconv, and
 * falls back to a whole-string iconv pass when surrogates appear. Converters used often are kept
 * per thread; the others are opened on each call.
 */
#include "platform/rtl/Encodings.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

// Code page 936 is converted through glibc's iconv: Qt's own converters cover only the Unicode forms.
constexpr const char* Cp936 = "CP936";

class TIconv {
public:
  TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From)) {
    if (FHandle == reinterpret_cast<iconv_t>(-1))
      throw EEncodingError(QStringLiteral("The conversion from %1 to %2 is not available")
                               .arg(QLatin1String(From), QLatin1String(To)));
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts all of Input. On a byte or character that cannot be converted, returns
  // false with Offset at it, having converted what came before.
  bool Convert(const QByteArray& Input, QByteArray& Output, qsizetype& Offset) {
    // Resets the converter's state, so a failure in an earlier call leaves nothing behind.
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(Input.constData()) + Offset;
    size_t inLeft = size_t(Input.size() - Offset);
    // Works through a 4096-byte buffer, resuming at the Offset passed in. E2BIG only means the
    // buffer filled, so its bytes are kept and the loop goes on. Any other failure stops with
    // Offset at the first unconverted byte: 10 input bytes that go bad at the seventh leave Offset
    // 6.
    while (inLeft > 0) {
      char buffer[4096];
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(FHandle, &in, &inLeft, &out, &outLeft);
      Output.append(buffer, qsizetype(sizeof buffer - outLeft));
      Offset = in - Input.constData();
      if (rc == size_t(-1) && errno != E2BIG) return false;
    }
    return true;
  }
private:
  iconv_t FHandle;
};

[[noreturn]] void RaiseNoGbkCode(const String& S, qsizetype Index) {
  throw EEncodingError(QStringLiteral("The character \"%1\" at position %2 has no GBK code")
                           .arg(S.mid(Index, S[Index].isHighSurrogate() ? 2 : 1))
                           .arg(Index + 1));
}

// Text with surrogates, whose pairs and strays iconv judges as a whole.
QByteArray EncodeGbkThroughIconv(const String& S, bool Strict) {
  thread_local TIconv conv(Cp936, "UTF-16LE");
  const QByteArray input = StringToUtf16LE(S);
  QByteArray output;
  qsizetype offset = 0;
  while (!conv.Convert(input, output, offset)) {
    // Offset counts bytes, two per UTF-16 unit, so byte 6 is character 3. A high surrogate
    // followed by another unit is skipped as a pair (4 bytes) and anything else as one unit (2
    // bytes), each leaving one '?'.
    const qsizetype index = offset / 2;
    if (Strict) RaiseNoGbkCode(S, index);
    output.append('?');
    offset += S[index].isHighSurrogate() && index + 1 < S.size() ? 4 : 2;
  }
  return output;
}

// The code of each character of the basic plane, asked of iconv the first time the
// character is met: the code page has no shift states, so a character's bytes never
// depend on its neighbours. An entry holds the byte count above the bytes; 0 marks a
// character not asked yet.
class TGbkCodes {
public:
  // All ones marks a character without a one- or two-byte code. Its count half, 0xFFFF, is never a
  // real count, and a real entry is never 0 because its count is 1 or 2.
  static constexpr uint32_t NoCode = 0xFFFFFFFFu;
  uint32_t CodeOf(char16_t Char) {
    std::atomic<uint32_t>& entry = FCodes[Char];
    uint32_t code = entry.load(std::memory_order_relaxed);
    // Relaxed order is enough: two threads that meet a new character at the same time may both ask
    // iconv, and each stores the same code.
    if (code == 0) {
      code = Ask(Char);
      entry.store(code, std::memory_order_relaxed);
    }
    return code;
  }
private:
  static uint32_t Ask(char16_t Char) {
    thread_local TIconv conv(Cp936, "UTF-16LE");
    const QByteArray input(reinterpret_cast<const char*>(&Char), 2);
    QByteArray output;
    qsizetype offset = 0;
    if (!conv.Convert(input, output, offset) || output.isEmpty() || output.size() > 2) return NoCode;
    uint32_t code = uint32_t(output.size()) << 16;
    // Shifts each byte in below the one before it and keeps the count above them: bytes 0xB0 then
    // 0xA1 give 0x0002B0A1.
    for (const char byte : output) code = (code & 0xFFFF0000u) | ((code & 0xFFu) << 8) | uchar(byte);
    return code;
  }
  std::atomic<uint32_t> FCodes[0x10000] = {};
};

TGbkCodes& GbkCodes() {
  static TGbkCodes codes;
  return codes;
}

QByteArray EncodeGbk(const String& S, bool Strict) {
  TGbkCodes& codes = GbkCodes();
  QByteArray output;
  // No character of the basic plane takes more than two bytes here, so this reserve is never
  // outgrown.
  output.reserve(S.size() * 2);
  for (qsizetype i = 0; i < S.size(); ++i) {
    const char16_t c = S[i].unicode();
    if (c < 0x80) {
      output.append(char(c));
      continue;
    }
    // A surrogate anywhere sends the whole string through iconv again and drops what was encoded
    // so far, because a pair must be judged together.
    if (QChar::isSurrogate(c)) return EncodeGbkThroughIconv(S, Strict);
    const uint32_t code = codes.CodeOf(c);
    if (code == TGbkCodes::NoCode) {
      if (Strict) RaiseNoGbkCode(S, i);
      output.append('?');
    } else if (code >> 16 == 2) {
      output.append(char(code >> 8 & 0xFF));
      output.append(char(code & 0xFF));
    } else {
      output.append(char(code & 0xFF));
    }
  }
  return output;
}

String Decode(QStringDecoder::Encoding Encoding, const QByteArray& Bytes, const String& Failure) {
  // Stateless decoding judges the bytes on their own; any invalid sequence sets hasError, and the
  // decoded text is discarded in favour of the exception.
  QStringDecoder decoder(Encoding, QStringDecoder::Flag::Stateless);
  String decoded = decoder.decode(Bytes);
  if (decoder.hasError()) throw EEncodingError(Failure);
  return decoded;
}

}  // namespace

bool IsValidUtf8(const QByteArray& Bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const String decoded = decoder.decode(Bytes);
  return !decoder.hasError();
}

String Utf8ToString(const QByteArray& Bytes) {
  return Decode(QStringDecoder::Utf8, Bytes, QStringLiteral("The text is not valid UTF-8"));
}

QByteArray StringToUtf8(const String& S) {
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  QByteArray encoded = encoder.encode(S);
  if (encoder.hasError()) throw EEncodingError(QStringLiteral("The text holds an unpaired surrogate"));
  return encoded;
}

String GbkToString(const QByteArray& Bytes) {
  thread_local TIconv conv("UTF-16LE", Cp936);
  QByteArray output;
  qsizetype offset = 0;
  if (!conv.Convert(Bytes, output, offset))
    throw EEncodingError(QStringLiteral("The text is not valid GBK (byte %1)").arg(offset + 1));
  return Utf16LEToString(output);
}

String CodePageToString(const QByteArray& Bytes, uint16_t CodePage) {
  if (CodePage == 936) return GbkToString(Bytes);
  // The iconv name is "CP" followed by the number, so 1252 gives "CP1252". A code page iconv lacks
  // raises EEncodingError from the TIconv constructor.
  TIconv conv("UTF-16LE", QByteArrayLiteral("CP").append(QByteArray::number(CodePage)).constData());
  QByteArray output;
  qsizetype offset = 0;
  if (!conv.Convert(Bytes, output, offset))
    throw EEncodingError(QStringLiteral("The text is not valid in code page %1 (byte %2)").arg(CodePage).arg(offset + 1));
  return Utf16LEToString(output);
}

String CodePageToStringSubstituting(const QByteArray& Bytes, uint16_t CodePage,
                                    const std::function<String(uint8_t Byte)>& Substitute) {
  // Code page 936 is the common case (every name of an archive): its converter is kept.
  thread_local TIconv gbk("UTF-16LE", Cp936);
  std::optional<TIconv> other;
  if (CodePage != 936) other.emplace("UTF-16LE", QByteArrayLiteral("CP").append(QByteArray::number(CodePage)).constData());
  TIconv& conv = other ? *other : gbk;
  QByteArray output;
  qsizetype offset = 0;
  // Each byte iconv rejects is replaced by Substitute's text, and conversion resumes one byte
  // later, so every rejected byte is substituted on its own.
  while (!conv.Convert(Bytes, output, offset)) {
    output.append(StringToUtf16LE(Substitute(uint8_t(Bytes[offset]))));
    ++offset;
  }
  return Utf16LEToString(output);
}

String GbkToStringLenient(const QByteArray& Bytes) {
  return CodePageToStringSubstituting(Bytes, 936, [](uint8_t) { return String(QChar(0xFFFD)); });
}

QByteArray StringToGbk(const String& S) { return EncodeGbk(S, true); }

QByteArray StringToCodePage(const String& S, uint16_t CodePage) {
  if (CodePage == 936) return StringToGbk(S);
  TIconv conv(QByteArrayLiteral("CP").append(QByteArray::number(CodePage)).constData(), "UTF-16LE");
  const QByteArray input = StringToUtf16LE(S);
  QByteArray output;
  qsizetype offset = 0;
  if (!conv.Convert(input, output, offset))
    throw EEncodingError(QStringLiteral("The character at position %1 has no code in code page %2").arg(offset / 2 + 1).arg(CodePage));
  return output;
}

TGbkCode GbkCodeOf(char16_t Char) {
  const uint32_t code = GbkCodes().CodeOf(Char);
  // The count says how many of the bytes are used; 0 means no code, with both bytes 0.
  if (code == TGbkCodes::NoCode) return {0, {0, 0}};
  if (code >> 16 == 2) return {2, {char(code >> 8 & 0xFF), char(code & 0xFF)}};
  return {1, {char(code & 0xFF), 0}};
}

String Utf16LEToString(const QByteArray& Bytes) {
  if (Bytes.size() % 2 != 0) throw EEncodingError(QStringLiteral("UTF-16 text has an odd number of bytes"));
  return Decode(QStringDecoder::Utf16LE, Bytes, QStringLiteral("The text is not valid UTF-16"));
}

QByteArray StringToUtf16LE(const String& S) {
  QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
  return encoder.encode(S);
}

String DecodeLegacyText(const QByteArray& Bytes) {
  static const QByteArray Bom("\xEF\xBB\xBF");
  // Valid UTF-8 is taken first, and a leading byte-order mark is dropped only on this path.
  // Anything else must be valid GBK, or GbkToString raises.
  if (IsValidUtf8(Bytes)) return String::fromUtf8(Bytes.startsWith(Bom) ? Bytes.mid(3) : Bytes);
  return GbkToString(Bytes);
}

// Width is the count of GBK bytes. ASCII characters, and characters without a code (written as
// '?'), count 1; two-byte characters count 2. So "a" plus one two-byte character is 3.
Integer DisplayWidth(const String& S) { return Integer(EncodeGbk(S, false).size()); }
