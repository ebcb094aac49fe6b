/*
 * Emulates a clipboard of numbered formats on top of Qt's QClipboard and QMimeData. Text and
 * Unicode text map to the mime data's text plus a private ANSI type, registered names get numbers
 * from 0xC000 up, and the CSV and RTF names map to standard text types. Writes collect in a
 * pending QMimeData that is handed to the system clipboard when the outermost Close runs. Reads
 * look first at an override, then at the pending data, then at the system clipboard. Bytes are
 * converted between code page 936, UTF-16LE and UTF-8 at this boundary, so callers get back the
 * bytes they gave.
 */
#include "platform/ui/Clipbrd.h"
#include "platform/rtl/Encodings.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>

namespace {

constexpr Word FirstRegisteredFormat = 0xC000;
const char* const AnsiTextMime = "application/x-moli-ansi-text";
const QString CsvMime = QStringLiteral("text/csv");
const QString RtfMime = QStringLiteral("text/rtf");

std::vector<String>& RegisteredNames() {
  static std::vector<String> names;
  return names;
}

// Where a format lives in the mime data: well-known names get the types other programs
// read; the rest follow Qt's convention for named formats.
String MimeType(Word Format) {
  // For formats below 0xC000 this subtraction wraps to a huge value, and the first test below
  // catches them. The third registered name is 0xC002, which gives index 2.
  const size_t index = size_t(Format - FirstRegisteredFormat);
  // An unregistered number such as CF_BITMAP (2) gets a private type that carries the number in
  // decimal.
  if (Format < FirstRegisteredFormat || index >= RegisteredNames().size()) return QStringLiteral("application/x-moli-format-%1").arg(Format);
  const String& name = RegisteredNames()[index];
  if (name.compare(QStringLiteral("Csv"), Qt::CaseInsensitive) == 0) return CsvMime;
  if (name.compare(QStringLiteral("Rich Text Format"), Qt::CaseInsensitive) == 0) return RtfMime;
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

bool IsTextMime(const String& Mime) { return Mime == CsvMime || Mime == RtfMime; }

QByteArray UpToZero(const QByteArray& Data, int UnitSize) {
  // Cuts the data at the first unit of UnitSize bytes that are all zero, checking only at
  // multiples of UnitSize. With size 2, a UTF-16 character whose high byte is zero does not end
  // the text: "A\0\0\0" gives "A\0".
  for (qsizetype i = 0; i + UnitSize <= Data.size(); i += UnitSize) {
    bool zero = true;
    for (int k = 0; k < UnitSize; ++k) zero = zero && Data[i + k] == 0;
    if (zero) return Data.left(i);
  }
  return Data;
}

// Characters the code page lacks become '?', as the system's own conversion does.
QByteArray ToAnsi(const String& Text) {
  try {
    return StringToGbk(Text);
  } catch (const EEncodingError&) {
    QByteArray out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
      // A surrogate pair is converted as one unit, so a character the code page lacks becomes a
      // single '?'.
      const qsizetype n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
      try {
        out += StringToGbk(Text.mid(i, n));
      } catch (const EEncodingError&) {
        out += '?';
      }
      i += n - 1;
    }
    return out;
  }
}

String FromAnsi(const QByteArray& Bytes) {
  try {
    return GbkToString(Bytes);
  } catch (const EEncodingError&) {
    // Bytes that are not valid in code page 936 are read as Latin-1, one character per byte, so
    // decoding never fails.
    return QString::fromLatin1(Bytes);
  }
}

}  // namespace

Word RegisterClipboardFormat(const String& Name) {
  auto& names = RegisteredNames();
  // Names match case-insensitively, so "csv" and "CSV" share one number. Numbers are handed out in
  // order of first registration and last for the life of the process.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].compare(Name, Qt::CaseInsensitive) == 0) return Word(FirstRegisteredFormat + i);
  names.push_back(Name);
  return Word(FirstRegisteredFormat + names.size() - 1);
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

void TClipboard::Open() { ++FOpenCount; }

void TClipboard::Close() {
  if (FOpenCount == 0) return;
  // Only the outermost Close commits, and a Close without a matching Open is ignored.
  if (--FOpenCount == 0) Commit();
}

void TClipboard::Clear() {
  delete FPending;
  // Inside Open, fresh empty data replaces what was pending so that later sets start clean;
  // outside, nothing stays pending. In both cases the system clipboard is cleared at once.
  FPending = FOpenCount > 0 ? new QMimeData() : nullptr;
  QGuiApplication::clipboard()->clear();
}

QMimeData* TClipboard::Writable() {
  if (!FPending) FPending = new QMimeData();
  return FPending;
}

void TClipboard::Commit() {
  if (!FPending) return;
  // Handing the data over ends this object's ownership, so the pointer is dropped rather than
  // deleted.
  QGuiApplication::clipboard()->setMimeData(FPending);  // the clipboard takes it over
  FPending = nullptr;
}

const QMimeData* TClipboard::Readable() const {
  // An override hides both the pending writes and the system clipboard for as long as it is set.
  if (FReadOverride) return FReadOverride;
  if (FPending) return FPending;
  return QGuiApplication::clipboard()->mimeData();
}

bool TClipboard::HasFormat(Word Format) const {
  const QMimeData* data = Readable();
  if (!data) return false;
  // Either text format counts as present when plain text or ANSI bytes exist, since each can be
  // converted to the other.
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return data->hasText() || data->hasFormat(AnsiTextMime);
  return data->hasFormat(MimeType(Format));
}

String TClipboard::AsText() const {
  const QMimeData* data = Readable();
  if (!data) return String();
  if (data->hasText()) return data->text();
  // Only ANSI bytes are present here, so they are decoded up to their first zero.
  return FromAnsi(UpToZero(data->data(AnsiTextMime), 1));
}

void TClipboard::SetAsText(const String& Value) {
  // The Open/Close pair makes a lone SetAsText commit at once, while inside an outer Open it only
  // adds to the pending data. Removing the ANSI bytes makes a later CF_TEXT read derive from this
  // text instead of from older bytes.
  Open();
  Writable()->setText(Value);
  Writable()->removeFormat(AnsiTextMime);
  Close();
}

QByteArray TClipboard::GetAsBytes(Word Format) const {
  const QMimeData* data = Readable();
  if (!data) return {};
  if (Format == CF_TEXT) {
    if (data->hasFormat(AnsiTextMime)) return data->data(AnsiTextMime);
    // Text converted to ANSI gets a terminating zero, while stored ANSI bytes come back exactly as
    // they were set.
    return data->hasText() ? ToAnsi(data->text()) + '\0' : QByteArray();
  }
  if (Format == CF_UNICODETEXT) {
    if (!data->hasText()) return {};
    // Two zero bytes make the UTF-16LE terminator one whole code unit.
    return StringToUtf16LE(data->text()) + QByteArray(2, '\0');
  }
  const String mime = MimeType(Format);
  if (IsTextMime(mime)) {
    if (!data->hasFormat(mime)) return {};
    // Handed back as the program put it: code page 936 (CSV) or ASCII (RTF), NUL-ended.
    const QByteArray utf8 = data->data(mime);
    return (mime == CsvMime ? ToAnsi(String::fromUtf8(utf8)) : utf8) + '\0';
  }
  // Other formats come back byte for byte, and empty when absent.
  return data->data(mime);
}

void TClipboard::SetAsBytes(Word Format, const QByteArray& Data) {
  Open();
  QMimeData* data = Writable();
  if (Format == CF_TEXT) {
    // The raw bytes are stored as given, zero included, so GetAsBytes(CF_TEXT) returns them
    // unchanged.
    data->setData(AnsiTextMime, Data);
    // Other programs read the text; Unicode text put on later takes its place.
    if (!data->hasText()) data->setText(FromAnsi(UpToZero(Data, 1)));
  } else if (Format == CF_UNICODETEXT) {
    // Decodes UTF-16LE up to the first zero code unit. This replaces any text, including text that
    // an earlier CF_TEXT set derived.
    data->setText(Utf16LEToString(UpToZero(Data, 2)));
  } else if (const String mime = MimeType(Format); IsTextMime(mime)) {
    // Other programs read text formats as UTF-8 without the terminator.
    const QByteArray text = UpToZero(Data, 1);
    // CSV is decoded from code page 936 and stored as UTF-8; RTF bytes are stored as they are.
    data->setData(mime, mime == CsvMime ? FromAnsi(text).toUtf8() : text);
  } else {
    data->setData(mime, Data);
  }
  Close();
}

TClipboardTextOverride::TClipboardTextOverride(const String& Text)
    : FData(std::make_unique<QMimeData>()), FPrevious(Clipboard()->FReadOverride) {
  FData->setText(Text);
  Clipboard()->FReadOverride = FData.get();
}

TClipboardTextOverride::~TClipboardTextOverride() { Clipboard()->FReadOverride = FPrevious; }
