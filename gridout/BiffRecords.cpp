/*
 * Builds BIFF records in a TByteBuffer. Each writer reserves room with Room, fills it through the
 * little-endian Put helpers and commits with Advance at the pointer those return. A label is
 * written in two steps: BeginLabel leaves zero lengths, the caller appends text, and EndLabel
 * patches the lengths in place by offset. ConvertToWorkbook rewrites a finished worksheet stream
 * as workbook globals naming one sheet, followed by that sheet's records with code page 936 labels
 * turned into wide labels.
 */
#include "gridout/BiffRecords.h"
#include "gridout/AnsiText.h"
#include <algorithm>
#include <cstring>

namespace BiffRecords {

namespace {

// Head of a label record: 4-byte record head, row, column, format index and the 16-bit text
// length.
constexpr size_t LabelHeadSize = 12;

// Low byte first; returns the position just past the two bytes.
char* Put16(char* Out, Word Value) {
  Out[0] = char(Value & 0xFF);
  Out[1] = char(Value >> 8);
  return Out + 2;
}

// Low word first, so 0x12345678 is written as 78 56 34 12.
char* Put32(char* Out, quint32 Value) { return Put16(Put16(Out, Word(Value & 0xFFFF)), Word(Value >> 16)); }

// A record's id and length, and a cell record's row, column and format index.
char* PutHead(char* Out, Word Id, Word Length) { return Put16(Put16(Out, Id), Length); }

// Ten bytes: record head, then row, column and format index.
char* PutCellHead(char* Out, Word Id, Word Length, Word Row, Word Col, Word Xf) {
  return Put16(Put16(Put16(PutHead(Out, Id, Length), Row), Col), Xf);
}

// The length of the longest run of whole code page 936 characters from Text that fits
// Limit bytes.
size_t CutAtCharacter(const char* Text, size_t Size, size_t Limit) {
  // A byte from 0x81 to 0xFE leads a two-byte character when another byte follows it. A lead byte
  // at the very end counts as one. For bytes 41 B0 A1 C4 E3 with Limit 3: 41 gives 1, then B0 A1
  // gives 3, then the next step would reach 5, beyond 3, so the result is 3.
  size_t cut = 0;
  while (cut < Size) {
    const auto lead = static_cast<unsigned char>(Text[cut]);
    const size_t next = cut + (lead >= 0x81 && lead <= 0xFE && cut + 1 < Size ? 2 : 1);
    if (next > Limit) break;
    cut = next;
  }
  return cut;
}

}  // namespace

void WriteBof(TByteBuffer& Out) {
  // Eight body bytes: version word 0, stream type 0x0010 (the type ConvertToWorkbook also gives
  // the sheet), then two zero words.
  char* p = PutHead(Out.Room(12), 0x0809, 8);
  p = Put16(Put16(Put16(Put16(p, 0x0000), 0x0010), 0x0000), 0x0000);
  Out.Advance(p);
}

void WriteCodePage(TByteBuffer& Out) { Out.Advance(Put16(PutHead(Out.Room(6), 0x0042, 2), 936)); }

void WriteEof(TByteBuffer& Out) { Out.Advance(PutHead(Out.Room(4), 0x000A, 0)); }

void WriteBlank(TByteBuffer& Out, Word Row, Word Col) {
  Out.Advance(PutCellHead(Out.Room(10), 0x0201, 6, Row, Col, 0x0017));
}

// memcpy takes the double's bit pattern without aliasing its storage; the low half is written
// first.
void WriteNumber(TByteBuffer& Out, Word Row, Word Col, double Value) {
  quint64 bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  char* p = PutCellHead(Out.Room(18), 0x0203, 14, Row, Col, 0);
  Out.Advance(Put32(Put32(p, quint32(bits & 0xFFFFFFFFu)), quint32(bits >> 32)));
}

void WriteRk(TByteBuffer& Out, Word Row, Word Col, Integer Value) {
  char* p = PutCellHead(Out.Room(14), 0x027E, 10, Row, Col, 0);
  // The value shifted left two bits with bit 1 set; for example, 5 becomes 22 and -1 wraps to
  // 0xFFFFFFFE. Bits above 30 are lost, so callers check FitsRk first.
  Out.Advance(Put32(p, quint32(Value) * 4u + 2u));
}

// Returns the record's offset, which EndLabel needs; the lengths stay 8 and 0 until then.
size_t BeginLabel(TByteBuffer& Out, Word Row, Word Col) {
  const size_t start = Out.Size();
  Out.Advance(Put16(PutCellHead(Out.Room(LabelHeadSize), 0x0204, 8, Row, Col, 0), 0));
  return start;
}

void EndLabel(TByteBuffer& Out, size_t Start) {
  const char* text = Out.Data() + Start + LabelHeadSize;
  size_t length = Out.Size() - Start - LabelHeadSize;
  // Text of 5 bytes gives a record length of 13 and a text length of 5. An over-long text is first
  // cut back to whole characters within MaxLabelBytes and the buffer truncated, so both lengths
  // match the bytes kept.
  if (length > size_t(MaxLabelBytes)) {
    length = CutAtCharacter(text, length, size_t(MaxLabelBytes));
    Out.Truncate(Start + LabelHeadSize + length);
  }
  Put16(Out.Data() + Start + 2, Word(8 + length));
  Put16(Out.Data() + Start + 10, Word(length));
}

void WriteLabel(TByteBuffer& Out, Word Row, Word Col, const QByteArray& AnsiText) {
  const size_t start = BeginLabel(Out, Row, Col);
  Out.Append(AnsiText.constData(), size_t(AnsiText.size()));
  EndLabel(Out, start);
}

bool FitsRk(Int64 Value) { return Value >= MinRk && Value <= MaxRk; }

void WriteWideLabel(TByteBuffer& Out, Word Row, Word Col, QStringView Text) {
  qsizetype count = std::min<qsizetype>(Text.size(), MaxWideLabelChars);
  // When the cap falls right after a high surrogate, that unit is dropped too, so a pair is never
  // split.
  if (count < Text.size() && count > 0 && Text[count - 1].isHighSurrogate()) --count;
  const QStringView text = Text.left(count);
  const bool narrow = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
  // "abc" is narrow: 3 text bytes, a record length of 12, and room for 16 bytes including the flag
  // byte.
  const size_t textBytes = size_t(count) * (narrow ? 1 : 2);
  char* p = PutCellHead(Out.Room(LabelHeadSize + 1 + textBytes), 0x0204, Word(9 + textBytes), Row, Col, 0);
  p = Put16(p, Word(count));
  *p++ = narrow ? 0 : 1;
  for (const QChar c : text) {
    if (narrow) *p++ = char(c.unicode());
    else p = Put16(p, c.unicode());
  }
  Out.Advance(p);
}

namespace {

constexpr Word BofId = 0x0809, LabelId = 0x0204, CodePageId = 0x0042;

Word Get16(const char* In) { return Word(uchar(In[0]) | uchar(In[1]) << 8); }

void WriteBof8(TByteBuffer& Out, Word StreamType) {
  char* p = PutHead(Out.Room(12), BofId, 8);
  Out.Advance(Put16(Put16(Put16(Put16(p, 0x0600), StreamType), 0x0000), 0x0000));
}

}  // namespace

// The globals are a BOF of type 0x0005, CODEPAGE 1200 and one sheet record, then EOF. The sheet's
// BOF follows, then the copied records.
void ConvertToWorkbook(TByteBuffer& Stream, const std::vector<size_t>& WideLabels) {
  static const QByteArray SheetName = QByteArrayLiteral("Sheet1");
  TByteBuffer out;
  WriteBof8(out, 0x0005);
  out.Advance(Put16(PutHead(out.Room(6), CodePageId, 2), 1200));
  // The sheet's place: the globals' BOF, CODEPAGE, this record and their EOF come first.
  const size_t sheetRecordSize = 4 + 8 + size_t(SheetName.size());
  // The sheet record holds the offset of the sheet's BOF. Here out already has 18 bytes, the
  // record takes 18 and the EOF 4, so the offset is 40.
  const size_t sheetStart = out.Size() + sheetRecordSize + 4;
  char* p = PutHead(out.Room(sheetRecordSize), 0x0085, Word(sheetRecordSize - 4));
  p = Put32(p, quint32(sheetStart));
  *p++ = 0;  // visible
  *p++ = 0;  // a worksheet
  *p++ = char(SheetName.size());
  *p++ = 0;  // 8-bit characters
  std::memcpy(p, SheetName.constData(), size_t(SheetName.size()));
  out.Advance(p + SheetName.size());
  WriteEof(out);
  WriteBof8(out, 0x0010);

  // WideLabels holds ascending offsets in the original stream; wide moves forward with at, so each
  // offset is matched once.
  auto wide = WideLabels.begin();
  size_t at = 0;
  // Records are read while a whole 4-byte head remains; each one's length comes from its own head.
  while (at + 4 <= Stream.Size()) {
    const char* record = Stream.Data() + at;
    const Word id = Get16(record);
    const size_t length = Get16(record + 2);
    const size_t next = at + 4 + length;
    while (wide != WideLabels.end() && *wide < at) ++wide;
    if (id == BofId || id == CodePageId) {
      // The sheet's own BOF is written above; the globals say the code page.
    } else if (id == LabelId && !(wide != WideLabels.end() && *wide == at)) {
      // Text length sits at byte 10, and the text starts right after the 12-byte head.
      const size_t textLength = Get16(record + 10);
      WriteWideLabel(out, Get16(record + 4), Get16(record + 6),
                     FromAnsiText(QByteArray(record + LabelHeadSize, qsizetype(textLength))));
    } else {
      out.Append(record, 4 + length);
    }
    at = next;
  }
  // The built workbook replaces the stream's contents.
  Stream.Clear();
  Stream.Append(out.Data(), out.Size());
}

}  // namespace BiffRecords
