#include "platform/office/xlsreader/BiffWorkbook.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace xls_reader {

namespace {

constexpr std::uint32_t LastRegularSector = 0xFFFFFFFA;
constexpr std::uint16_t RecordFormula = 0x0006, RecordBlank = 0x0201, RecordMulBlank = 0x00BE, RecordEof = 0x000A, RecordDateMode = 0x0022,
                        RecordContinue = 0x003C, RecordCodePage = 0x0042, RecordBoundSheet = 0x0085,
                        RecordMulRk = 0x00BD, RecordRString = 0x00D6, RecordXf = 0x00E0, RecordSst = 0x00FC,
                        RecordLabelSst = 0x00FD, RecordNumber = 0x0203, RecordLabel = 0x0204,
                        RecordBoolErr = 0x0205, RecordString = 0x0207, RecordRk = 0x027E, RecordFormat = 0x041E,
                        RecordBof = 0x0809;
constexpr std::uint16_t BofWorksheet = 0x0010;
// The most an .xls sheet holds.
constexpr std::uint32_t MaxRows = 65536, MaxColumns = 256;
constexpr std::uint32_t NoText = std::numeric_limits<std::uint32_t>::max();

[[noreturn]] void Fail(TReadError Code, const char* What) { throw TBiffError(Code, What); }
[[noreturn]] void Damaged(const char* What) { Fail(reDamagedWorkbook, What); }

std::uint16_t U16(const char* At) {
  return std::uint16_t(std::uint8_t(At[0]) | std::uint8_t(At[1]) << 8);
}
std::uint32_t U32(const char* At) { return std::uint32_t(U16(At)) | std::uint32_t(U16(At + 2)) << 16; }
double F64(const char* At) {
  const std::uint64_t Bits = std::uint64_t(U32(At)) | std::uint64_t(U32(At + 4)) << 32;
  double Value;
  std::memcpy(&Value, &Bits, sizeof Value);
  return Value;
}

// The streams of a compound document, the container of .xls files.
class TCompoundFile {
public:
  explicit TCompoundFile(std::string_view File) : FFile(File) {
    if (File.size() < 512 || std::memcmp(File.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
      Fail(reNotCompoundDocument, "no compound document");
    const std::uint16_t Shift = Field16(0x1E);
    if ((Shift != 9 && Shift != 12) || Field16(0x20) != 6) Fail(reDamagedContainer, "unknown sector sizes");
    FSectorSize = std::size_t(1) << Shift;
    FMiniCutoff = Field32(0x38);
    const std::size_t Sectors = File.size() / FSectorSize;
    const std::uint32_t FatSectorCount = Field32(0x2C);
    if (FatSectorCount > Sectors) Fail(reDamagedContainer, "the sector table is larger than the file");
    std::vector<std::uint32_t> FatSectors;
    for (std::size_t i = 0; i < 109 && FatSectors.size() < FatSectorCount; ++i) FatSectors.push_back(Field32(0x4C + 4 * i));
    std::uint32_t Difat = Field32(0x44);
    for (std::size_t Links = 0; FatSectors.size() < FatSectorCount && Difat <= LastRegularSector; ++Links) {
      if (Links >= Sectors) Fail(reDamagedContainer, "a sector chain loops");
      const char* At = Sector(Difat);
      for (std::size_t i = 0; i < FSectorSize / 4 - 1 && FatSectors.size() < FatSectorCount; ++i)
        FatSectors.push_back(U32(At + 4 * i));
      Difat = U32(At + FSectorSize - 4);
    }
    FFat.reserve(FatSectors.size() * (FSectorSize / 4));
    for (const std::uint32_t Each : FatSectors) {
      const char* At = Sector(Each);
      for (std::size_t i = 0; i < FSectorSize / 4; ++i) FFat.push_back(U32(At + 4 * i));
    }
    FDirectory = Chain(Field32(0x30), WholeChain, false);
    if (FDirectory.size() < 128) Fail(reDamagedContainer, "the directory is missing");
    const std::string MiniFat = Chain(Field32(0x3C), WholeChain, false);
    for (std::size_t At = 0; At + 4 <= MiniFat.size(); At += 4) FMiniFat.push_back(U32(MiniFat.data() + At));
    FMiniStream = Chain(U32(FDirectory.data() + 116), U32(FDirectory.data() + 120), false);
  }

  // Whether a stream of that name (ASCII, letter case ignored) exists, and its
  // bytes: in place in the file when its sectors follow each other there, else
  // copied into Copy.
  bool Stream(std::string_view Name, std::string_view& Bytes, TLargeBytes& Copy) const {
    for (std::size_t Entry = 0; Entry + 128 <= FDirectory.size(); Entry += 128) {
      const char* At = FDirectory.data() + Entry;
      if (At[66] != 2) continue;
      const std::size_t Units = std::min<std::size_t>(U16(At + 64), 64) / 2;
      if (Units != Name.size() + 1) continue;
      bool Same = true;
      for (std::size_t i = 0; i < Name.size() && Same; ++i) {
        const std::uint16_t Unit = U16(At + 2 * i);
        Same = Unit < 128 && std::tolower(Unit) == std::tolower(static_cast<unsigned char>(Name[i]));
      }
      if (!Same) continue;
      const std::uint32_t Start = U32(At + 116), Size = U32(At + 120);
      if (Size >= FMiniCutoff && InOnePiece(Start, Size)) {
        Bytes = FFile.substr((std::size_t(Start) + 1) * FSectorSize, Size);
        return true;
      }
      const std::string Chained = Chain(Start, Size, Size < FMiniCutoff);
      Copy.Resize(0);
      Copy.append(Chained);
      Bytes = Copy.View();
      return true;
    }
    return false;
  }

private:
  static constexpr std::size_t WholeChain = std::size_t(-1);

  // Whether the Size bytes of the chain from Start lie in consecutive sectors of the file.
  bool InOnePiece(std::uint32_t Start, std::size_t Size) const {
    const std::size_t Sectors = (Size + FSectorSize - 1) / FSectorSize;
    if (Start > LastRegularSector || (std::size_t(Start) + 1 + Sectors) * FSectorSize > FFile.size()) return false;
    for (std::size_t i = 0; i + 1 < Sectors; ++i)
      if (std::size_t(Start) + i >= FFat.size() || FFat[Start + i] != Start + i + 1) return false;
    return true;
  }

  std::uint16_t Field16(std::size_t At) const { return U16(FFile.data() + At); }
  std::uint32_t Field32(std::size_t At) const { return U32(FFile.data() + At); }
  const char* Sector(std::uint32_t Index) const {
    const std::size_t At = (std::size_t(Index) + 1) * FSectorSize;
    if (Index > LastRegularSector || At + FSectorSize > FFile.size()) Fail(reDamagedContainer, "a sector lies outside the file");
    return FFile.data() + At;
  }

  // Size bytes (or all, for WholeChain) of the chain from Start, in sectors of
  // the file or of the mini stream. A chain never has more links than its
  // source has sectors, which also ends a chain that loops.
  std::string Chain(std::uint32_t Start, std::size_t Size, bool Mini) const {
    const std::size_t Source = Mini ? FMiniStream.size() : FFile.size();
    if (Size != WholeChain && Size > Source) Fail(reDamagedContainer, "a stream is larger than the file");
    const std::size_t Unit = Mini ? 64 : FSectorSize;
    const std::vector<std::uint32_t>& Table = Mini ? FMiniFat : FFat;
    const std::size_t MaxLinks = Source / Unit;
    std::string Bytes;
    if (Size != WholeChain) Bytes.reserve(Size + Unit);
    std::uint32_t Next = Start;
    for (std::size_t Links = 0; (Size == WholeChain || Bytes.size() < Size) && Next <= LastRegularSector; ++Links) {
      if (Links >= MaxLinks) Fail(reDamagedContainer, "a sector chain loops");
      if (Mini) {
        const std::size_t At = std::size_t(Next) * Unit;
        if (At + Unit > FMiniStream.size()) Fail(reDamagedContainer, "a sector lies outside the mini stream");
        Bytes.append(FMiniStream.data() + At, Unit);
      } else {
        Bytes.append(Sector(Next), Unit);
      }
      if (Next >= Table.size()) Fail(reDamagedContainer, "a sector chain leaves its table");
      Next = Table[Next];
    }
    if (Size == WholeChain) return Bytes;
    if (Bytes.size() < Size) Fail(reDamagedContainer, "a stream ends early");
    Bytes.resize(Size);
    return Bytes;
  }

  std::string_view FFile;
  std::size_t FSectorSize = 512;
  std::uint32_t FMiniCutoff = 4096;
  std::vector<std::uint32_t> FFat, FMiniFat;
  std::string FDirectory, FMiniStream;
};

// The records of a BIFF stream from one offset on.
class TRecords {
public:
  TRecords(std::string_view Stream, std::size_t At) : FStream(Stream), FNext(At) {}
  bool Next() {
    if (FNext + 4 > FStream.size()) return false;
    Type = U16(FStream.data() + FNext);
    Size = U16(FStream.data() + FNext + 2);
    Data = FStream.data() + FNext + 4;
    if (FNext + 4 + Size > FStream.size()) Damaged("a record runs past the end of the workbook");
    FNext += 4 + Size;
    return true;
  }
  // The type of the record that follows, without moving to it.
  std::uint16_t PeekType() const { return FNext + 4 <= FStream.size() ? U16(FStream.data() + FNext) : 0; }
  void Need(std::size_t Bytes) const {
    if (Size < Bytes) Damaged("a record is too short");
  }

  // Length bytes of the record from Offset on, which it must hold.
  std::string_view Bytes(std::size_t Offset, std::size_t Length) const {
    Need(Offset + Length);
    return std::string_view(Data + Offset, Length);
  }

  std::uint16_t Type = 0;
  std::size_t Size = 0;
  const char* Data = nullptr;

private:
  std::string_view FStream;
  std::size_t FNext;
};

// A record's data from some place on, going on into the CONTINUE records
// after it, as the shared strings and long texts do.
class TPieces {
public:
  TPieces(TRecords& Records, std::size_t From) : FRecords(Records) {
    FAt = Records.Data + std::min(From, Records.Size);
    FEnd = Records.Data + Records.Size;
  }
  std::uint8_t U8() {
    if (FAt == FEnd) NextPiece();
    return std::uint8_t(*FAt++);
  }
  std::uint16_t U16() {
    const std::uint8_t Low = U8();
    return std::uint16_t(Low | U8() << 8);
  }
  std::uint32_t U32() {
    const std::uint16_t Low = U16();
    return Low | std::uint32_t(U16()) << 16;
  }
  void Skip(std::size_t Bytes) {
    while (Bytes > 0) {
      if (FAt == FEnd) NextPiece();
      const std::size_t Step = std::min(Bytes, std::size_t(FEnd - FAt));
      FAt += Step;
      Bytes -= Step;
    }
  }
  // Count characters, one byte each or UTF-16 when Wide, appended to Out as
  // UTF-8. Where they go on in the next piece, it starts with its own width flag.
  template <class TOut>
  void Characters(std::size_t Count, bool Wide, TOut& Out) {
    std::uint32_t High = 0;  // a surrogate waiting for its pair
    while (Count > 0) {
      if (FAt == FEnd) {
        NextPiece();
        Wide = (std::uint8_t(*FAt++) & 1) != 0;
        continue;
      }
      if (!Wide) {
        const std::size_t Step = std::min(Count, std::size_t(FEnd - FAt));
        for (std::size_t i = 0; i < Step; ++i) Put(std::uint8_t(FAt[i]), Out);
        FAt += Step;
        Count -= Step;
        continue;
      }
      if (FEnd - FAt < 2) Damaged("a character is cut in two");
      const std::uint32_t Unit = xls_reader::U16(FAt);
      FAt += 2;
      --Count;
      if (High != 0) {
        if (Unit >= 0xDC00 && Unit < 0xE000) {
          Put(0x10000 + ((High - 0xD800) << 10) + (Unit - 0xDC00), Out);
          High = 0;
          continue;
        }
        Put(0xFFFD, Out);
        High = 0;
      }
      if (Unit >= 0xD800 && Unit < 0xDC00) High = Unit;
      else Put(Unit >= 0xDC00 && Unit < 0xE000 ? 0xFFFD : Unit, Out);
    }
    if (High != 0) Put(0xFFFD, Out);
  }

  // Count bytes as they lie, going on into CONTINUE records as a BIFF5 text does.
  void Bytes(std::size_t Count, std::string& Out) {
    while (Count > 0) {
      if (FAt == FEnd) NextPiece();
      const std::size_t Step = std::min(Count, std::size_t(FEnd - FAt));
      Out.append(FAt, Step);
      FAt += Step;
      Count -= Step;
    }
  }

private:
  void NextPiece() {
    do {
      if (FRecords.PeekType() != RecordContinue || !FRecords.Next()) Damaged("a text ends early");
    } while (FRecords.Size == 0);
    FAt = FRecords.Data;
    FEnd = FRecords.Data + FRecords.Size;
  }
  template <class TOut>
  static void Put(std::uint32_t Code, TOut& Out) {
    if (Code < 0x80) {
      Out.push_back(char(Code));
    } else if (Code < 0x800) {
      Out.push_back(char(0xC0 | Code >> 6));
      Out.push_back(char(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
      Out.push_back(char(0xE0 | Code >> 12));
      Out.push_back(char(0x80 | (Code >> 6 & 0x3F)));
      Out.push_back(char(0x80 | (Code & 0x3F)));
    } else {
      Out.push_back(char(0xF0 | Code >> 18));
      Out.push_back(char(0x80 | (Code >> 12 & 0x3F)));
      Out.push_back(char(0x80 | (Code >> 6 & 0x3F)));
      Out.push_back(char(0x80 | (Code & 0x3F)));
    }
  }

  TRecords& FRecords;
  const char* FAt;
  const char* FEnd;
};

// A text with a 16-bit character count and its flags, as cells and formats hold it.
template <class TOut>
void UnicodeText(TPieces& Pieces, TOut& Out) {
  const std::uint16_t Count = Pieces.U16();
  const std::uint8_t Flags = Pieces.U8();
  const std::uint16_t Runs = (Flags & 8) ? Pieces.U16() : 0;
  const std::uint32_t Extra = (Flags & 4) ? Pieces.U32() : 0;
  Pieces.Characters(Count, (Flags & 1) != 0, Out);
  Pieces.Skip(std::size_t(Runs) * 4 + Extra);
}

// A BIFF5 cell's text: its 16-bit length at CountAt in the record, then
// that many bytes in the code page, which go on into CONTINUE records when
// the record cannot hold them. Gathered first, so that a character split
// between records stays whole.
void CodePageCellText(const TCodePageText& Page, TRecords& Record, std::size_t CountAt, std::string& Out) {
  TPieces Pieces(Record, CountAt);
  const std::uint16_t Count = Pieces.U16();
  std::string Bytes;
  Pieces.Bytes(Count, Bytes);
  Page.Append(Bytes, Out);
}

// What a built-in number format the workbook need not spell out shows:
// 14 to 22 and 45 to 47 everywhere (46 a duration), 27 to 36 and 50 to 58 the East Asian
// dates ("yyyy\"年\"m\"月\"d\"日\"") and times ("h\"时\"mm\"分\"").
int BuiltInFormatShows(std::uint16_t Format) {
  if ((Format >= 14 && Format <= 17) || (Format >= 27 && Format <= 31) || Format == 36 ||
      (Format >= 50 && Format <= 54) || Format == 57 || Format == 58)
    return ShowsDate;
  if (Format == 46) return ShowsTime | ShowsElapsedHours;  // "[h]:mm:ss"
  if ((Format >= 18 && Format <= 21) || Format == 45 || Format == 47 || (Format >= 32 && Format <= 35) ||
      Format == 55 || Format == 56)
    return ShowsTime;
  return Format == 22 ? ShowsDate | ShowsTime : 0;
}

// The code page a BIFF5 workbook's globals name, from Records on; 1252 when they name none.
std::uint16_t GlobalsCodePage(TRecords Records) {
  while (Records.Next() && Records.Type != RecordEof) {
    if (Records.Type != RecordCodePage) continue;
    Records.Need(2);
    return U16(Records.Data);
  }
  return 1252;
}

const char* ErrorName(std::uint8_t Code) {
  switch (Code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERROR!";
  }
}

double RkValue(std::uint32_t Rk) {
  double Value;
  if (Rk & 2) {
    Value = double(std::int32_t(Rk) >> 2);
  } else {
    const std::uint64_t Bits = std::uint64_t(Rk & 0xFFFFFFFC) << 32;
    std::memcpy(&Value, &Bits, sizeof Value);
  }
  return (Rk & 1) ? Value / 100 : Value;
}

// The proleptic Gregorian date Days after 1970-01-01.
void CivilFromDays(std::int64_t Days, int& Year, int& Month, int& Day) {
  Days += 719468;
  const std::int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const std::int64_t DayOfEra = Days - Era * 146097;
  const std::int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const std::int64_t Shifted = (5 * DayOfYear + 2) / 153;
  Day = int(DayOfYear - (153 * Shifted + 2) / 5 + 1);
  Month = int(Shifted < 10 ? Shifted + 3 : Shifted - 9);
  Year = int(YearOfEra + Era * 400 + (Month <= 2));
}

// Whether a record ends the wait for a formula's text result: a cell's or the sheet's end.
bool EndsFormulaText(std::uint16_t Type) {
  switch (Type) {
    case RecordFormula:
    case RecordEof:
    case RecordNumber:
    case RecordRk:
    case RecordMulRk:
    case RecordLabelSst:
    case RecordLabel:
    case RecordRString:
    case RecordBoolErr:
    case RecordBlank:
    case RecordMulBlank: return true;
    default: return false;
  }
}

// Hands on one sheet's cells.
class TSheetBuilder {
public:
  TSheetBuilder(TBiffSheet& Sheet, TCellSink& Sink, std::size_t SharedStrings)
      : FSheet(Sheet), FSink(Sink), FShared(SharedStrings, NoText) {}

  void Number(std::uint32_t Row, std::uint32_t Column, double Value) {
    TStreamCell Cell{ckNumber, 0, 0, 0, 0};
    std::memcpy(&Cell.Value, &Value, sizeof Value);
    Put(Row, Column, Cell);
  }
  void Text(std::uint32_t Row, std::uint32_t Column, std::string_view Utf8, TCellKind Kind = ckText) {
    if (Utf8.empty() || !Inside(Row, Column)) return;
    Put(Row, Column, TStreamCell{std::uint8_t(Kind), 0, 0, std::uint32_t(Utf8.size()), FSheet.Texts.size()});
    FSheet.Texts.append(Utf8);
  }
  // A shared string, whose bytes go into the sheet's texts once however many cells show it.
  void SharedText(std::uint32_t Row, std::uint32_t Column, std::uint32_t Index, std::string_view Utf8) {
    if (Utf8.empty() || !Inside(Row, Column)) return;
    if (FShared[Index] == NoText) {
      if (FSheet.Texts.size() >= NoText) Damaged("the sheet's texts are too long");
      FShared[Index] = std::uint32_t(FSheet.Texts.size());
      FSheet.Texts.append(Utf8);
    }
    Put(Row, Column, TStreamCell{ckText, 0, 0, std::uint32_t(Utf8.size()), FShared[Index]});
  }

  // A formula whose text result the workbook does not hold.
  void NoResult(std::uint32_t Row, std::uint32_t Column) { Put(Row, Column, TStreamCell{ckNoResult, 0, 0, 0, 0}); }

private:
  bool Inside(std::uint32_t Row, std::uint32_t Column) const { return Row < FSheet.Rows && Column < FSheet.Columns; }
  void Put(std::uint32_t Row, std::uint32_t Column, TStreamCell Cell) {
    if (!Inside(Row, Column)) return;
    Cell.Row = std::uint16_t(Row);
    Cell.Column = std::uint8_t(Column);
    FSink.Cell(Cell);
  }

  TBiffSheet& FSheet;
  TCellSink& FSink;
  std::vector<std::uint32_t> FShared;  // where each shared string starts in the sheet's texts
};

}  // namespace

int FormatShowsDateTime(std::string_view Format) {
  int Parts = 0;
  char Previous = 0;  // the last of d, y, h and s seen
  const auto Lower = [](char C) { return char(C >= 'A' && C <= 'Z' ? C + 32 : C); };
  const auto StartsWith = [&](std::size_t At, std::string_view Word) {
    if (At + Word.size() > Format.size()) return false;
    for (std::size_t i = 0; i < Word.size(); ++i)
      if (Lower(Format[At + i]) != Word[i]) return false;
    return true;
  };
  for (std::size_t i = 0; i < Format.size(); ++i) {
    const char C = Lower(Format[i]);
    if (C == '"') {
      const std::size_t End = Format.find('"', i + 1);
      i = End == std::string_view::npos ? Format.size() : End;
    } else if (C == '\\' || C == '_' || C == '*') {
      ++i;
    } else if (C == '[') {
      const std::size_t End = Format.find(']', i + 1);
      const std::string_view Code = Format.substr(i + 1, End == std::string_view::npos ? std::string_view::npos : End - i - 1);
      // Elapsed hours, minutes or seconds, after which "mm" is minutes ("[h]:mm"),
      // counted by the first of them; colours, conditions and locales show nothing.
      if (!Code.empty() && Code.find_first_not_of("hHmMsS") == std::string_view::npos) {
        if ((Parts & ShowsElapsed) == 0) {
          const char Unit = Lower(Code[0]);
          Parts |= Unit == 'h' ? ShowsElapsedHours : Unit == 'm' ? ShowsElapsedMinutes : ShowsElapsedSeconds;
        }
        Parts |= ShowsTime;
        Previous = 'h';
      }
      i = End == std::string_view::npos ? Format.size() : End;
    } else if (StartsWith(i, "am/pm")) {
      i += 4;
    } else if (StartsWith(i, "a/p")) {
      i += 2;
    } else if (C == 'd' || C == 'y') {
      Parts |= ShowsDate;
      Previous = C;
    } else if (C == 'h' || C == 's') {
      Parts |= ShowsTime;
      Previous = C;
    } else if (C == 'm') {
      // Minutes after hours or before seconds, else the month.
      const std::size_t Next = Format.find_first_of("dDyYhHsS", i);
      const bool Minutes = Previous == 'h' || (Next != std::string_view::npos && Lower(Format[Next]) == 's');
      Parts |= Minutes ? ShowsTime : ShowsDate;
      while (i + 1 < Format.size() && Lower(Format[i + 1]) == 'm') ++i;
    }
  }
  return Parts;
}

std::string SerialDateText(double Serial, bool Date1904, int Parts) {
  if (!std::isfinite(Serial) || Serial < 0 || Serial >= 2958466 || Parts == 0) return std::string();
  // To the nearest second. A product rounded onto half a second goes the way
  // the exact one lies, which the product's rounding error tells.
  const double Product = Serial * 86400;
  double Nearest = std::round(Product);
  if (Product - std::floor(Product) == 0.5) {
    const double Error = std::fma(Serial, 86400, -Product);
    if (Error != 0) Nearest = Error > 0 ? std::ceil(Product) : std::floor(Product);
  }
  const std::int64_t Seconds = std::int64_t(Nearest);
  char Text[32];
  if (Parts & ShowsElapsed) {
    // The whole duration in the format's largest unit, the smaller ones below it.
    const long long Whole = Seconds;
    int Length = 0;
    if (Parts & ShowsElapsedHours)
      Length = std::snprintf(Text, sizeof Text, "%02lld:%02d:%02d", Whole / 3600, int(Whole / 60 % 60), int(Whole % 60));
    else if (Parts & ShowsElapsedMinutes)
      Length = std::snprintf(Text, sizeof Text, "%02lld:%02d", Whole / 60, int(Whole % 60));
    else
      Length = std::snprintf(Text, sizeof Text, "%lld", Whole);
    return std::string(Text, std::size_t(Length));
  }
  std::int64_t Days = Seconds / 86400;
  const std::int64_t Time = Seconds % 86400;
  // Day 0 of the 1900 system is no calendar date: only a time of day.
  if (Days == 0 && !Date1904) Parts = ShowsTime;
  // Days from 1970-01-01. The 1900 system counts 1900-02-29, which never was, as day 60.
  int Year = 1900, Month = 2, Day = 29;
  if (Date1904) {
    CivilFromDays(Days - 24107, Year, Month, Day);
  } else if (Days != 60) {
    CivilFromDays(Days - (Days < 60 ? 25568 : 25569), Year, Month, Day);
  }
  if (Year > 9999) return std::string();
  int Length = 0;
  if (Parts & ShowsDate) Length += std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Year, Month, Day);
  if (Parts == (ShowsDate | ShowsTime)) Text[Length++] = ' ';
  if (Parts & ShowsTime)
    Length += std::snprintf(Text + Length, sizeof Text - std::size_t(Length), "%02d:%02d:%02d", int(Time / 3600),
                            int(Time / 60 % 60), int(Time % 60));
  return std::string(Text, std::size_t(Length));
}

TBiffWorkbook::TBiffWorkbook(std::string_view File) {
  if (File.size() >= 8 && U16(File.data()) == RecordBof) {
    // A bare stream, not in a compound document: what the grid library's quick export writes.
    FStream = File;
  } else {
    const TCompoundFile Container(File);
    // A workbook saved for both kinds holds both streams; the later kind is read then.
    if (!Container.Stream("Workbook", FStream, FStreamCopy) && !Container.Stream("Book", FStream, FStreamCopy))
      Fail(reNoWorkbookStream, "no workbook stream");
  }
  TRecords Records(FStream, 0);
  if (!Records.Next() || Records.Type != RecordBof || Records.Size < 4)
    Fail(reUnknownBiffVersion, "the workbook stream starts with no BOF record");
  const std::uint16_t Version = U16(Records.Data);
  // A worksheet stream on its own is a workbook of that one sheet, without a name.
  const bool OneSheet = U16(Records.Data + 2) == BofWorksheet;
  if (Version == 0x0500 || (Version == 0 && OneSheet)) {
    try {
      FCodePage = std::make_unique<TCodePageText>(GlobalsCodePage(Records));
    } catch (const TUnknownCodePage&) {
      Fail(reUnknownCodePage, "the workbook's code page is unknown");
    }
  } else if (Version != 0x0600) {
    Fail(reUnknownBiffVersion, "the workbook stream is neither BIFF8 nor BIFF5");
  }
  if (OneSheet) FSheets.push_back(TSheetEntry{std::string(), 0});
  TLargeBytes Pool;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Strings;
  std::vector<std::uint16_t> CellFormats;
  std::unordered_map<std::uint16_t, int> Formats;
  std::string Text;
  while (Records.Next() && Records.Type != RecordEof) {
    switch (Records.Type) {
      case RecordBoundSheet: {
        Records.Need(FCodePage ? 7 : 8);
        const std::uint32_t Offset = U32(Records.Data);
        const bool Worksheet = std::uint8_t(Records.Data[5]) == 0;
        const std::uint8_t Count = std::uint8_t(Records.Data[6]);
        Text.clear();
        if (FCodePage) {
          FCodePage->Append(Records.Bytes(7, Count), Text);
        } else {
          TPieces Pieces(Records, 7);
          const bool Wide = (Pieces.U8() & 1) != 0;
          Pieces.Characters(Count, Wide, Text);
        }
        if (Worksheet) FSheets.push_back(TSheetEntry{Text, Offset});
        break;
      }
      case RecordSst: {
        Records.Need(8);
        const std::uint32_t Unique = U32(Records.Data + 4);
        TPieces Pieces(Records, 8);
        // Every string takes at least three bytes, which bounds what is reserved.
        Strings.reserve(std::min<std::size_t>(Unique, FStream.size() / 3));
        for (std::uint32_t i = 0; i < Unique; ++i) {
          const std::size_t Start = Pool.size();
          UnicodeText(Pieces, Pool);
          if (Pool.size() >= NoText) Damaged("the shared strings are too long");
          Strings.emplace_back(std::uint32_t(Start), std::uint32_t(Pool.size() - Start));
        }
        break;
      }
      case RecordXf:
        Records.Need(4);
        CellFormats.push_back(U16(Records.Data + 2));
        break;
      case RecordFormat: {
        Records.Need(2);
        Text.clear();
        if (FCodePage) {
          Records.Need(3);
          FCodePage->Append(Records.Bytes(3, std::uint8_t(Records.Data[2])), Text);
        } else {
          TPieces Pieces(Records, 2);
          UnicodeText(Pieces, Text);
        }
        Formats[U16(Records.Data)] = FormatShowsDateTime(Text);
        break;
      }
      case RecordDateMode:
        Records.Need(2);
        FDate1904 = U16(Records.Data) == 1;
        break;
      default: break;
    }
  }
  FStringPool = std::move(Pool);
  FStrings = std::move(Strings);
  FCellShows.reserve(CellFormats.size());
  for (const std::uint16_t Format : CellFormats) {
    const auto Found = Formats.find(Format);
    int Parts = 0;
    if (Found != Formats.end()) Parts = Found->second;
    else Parts = BuiltInFormatShows(Format);
    FCellShows.push_back(std::uint8_t(Parts));
  }
}

TBiffSheet TBiffWorkbook::SheetSize(std::size_t Index) const {
  TRecords Records(FStream, FSheets[Index].Offset);
  if (!Records.Next() || Records.Type != RecordBof) Damaged("a sheet does not start where the workbook says");
  TBiffSheet Sheet;
  int Depth = 1;
  while (Depth > 0 && Records.Next()) {
    if (Records.Type == RecordBof) ++Depth;
    if (Records.Type == RecordEof) --Depth;
    if (Depth != 1 || Records.Size < 4) continue;
    std::uint32_t LastRow = 0, LastColumn = 0;
    switch (Records.Type) {
      case RecordMulRk:
        Records.Need(6);
        LastRow = U16(Records.Data) + 1u;
        LastColumn = U16(Records.Data + Records.Size - 2) + 1u;
        break;
      case RecordNumber:
      case RecordRk:
      case RecordLabelSst:
      case RecordLabel:
      case RecordRString:
      case RecordBoolErr:
      case RecordFormula:
        LastRow = U16(Records.Data) + 1u;
        LastColumn = U16(Records.Data + 2) + 1u;
        break;
      default: continue;
    }
    if (LastRow > MaxRows || LastColumn > MaxColumns) Damaged("a sheet is larger than a sheet can be");
    Sheet.Rows = std::max(Sheet.Rows, LastRow);
    Sheet.Columns = std::max(Sheet.Columns, LastColumn);
  }
  if (Sheet.Rows == 0 || Sheet.Columns == 0) Sheet.Rows = Sheet.Columns = 0;
  return Sheet;
}

void TBiffWorkbook::ReadCells(std::size_t Index, TBiffSheet& Sheet, TCellSink& Sink) const {
  const std::uint32_t Offset = FSheets[Index].Offset;
  TSheetBuilder Cells(Sheet, Sink, FStrings.size());
  const auto NumberCell = [&](std::uint32_t Row, std::uint32_t Column, std::uint16_t Format, double Value) {
    const int Parts = Format < FCellShows.size() ? FCellShows[Format] : 0;
    if (Parts != 0) {
      const std::string Date = SerialDateText(Value, FDate1904, Parts);
      if (!Date.empty()) return Cells.Text(Row, Column, Date);
    }
    Cells.Number(Row, Column, Value);
  };
  std::string Text;
  // The cell whose formula's text result follows in a STRING record.
  std::uint32_t TextRow = MaxRows, TextColumn = MaxColumns;
  TRecords Cell(FStream, Offset);
  Cell.Next();
  int Depth = 1;
  while (Depth > 0 && Cell.Next()) {
    // A formula's text result comes before the next cell; when none came the workbook lacks it.
    if (Depth == 1 && TextRow != MaxRows && EndsFormulaText(Cell.Type)) {
      Cells.NoResult(TextRow, TextColumn);
      TextRow = MaxRows;
    }
    if (Cell.Type == RecordBof) ++Depth;
    if (Cell.Type == RecordEof) --Depth;
    if (Depth != 1) continue;
    const char* Data = Cell.Data;
    switch (Cell.Type) {
      case RecordNumber:
        Cell.Need(14);
        NumberCell(U16(Data), U16(Data + 2), U16(Data + 4), F64(Data + 6));
        break;
      case RecordRk:
        Cell.Need(10);
        NumberCell(U16(Data), U16(Data + 2), U16(Data + 4), RkValue(U32(Data + 6)));
        break;
      case RecordMulRk: {
        const std::uint32_t Row = U16(Data), First = U16(Data + 2);
        for (std::size_t At = 4, Column = First; At + 6 + 2 <= Cell.Size; At += 6, ++Column)
          NumberCell(Row, std::uint32_t(Column), U16(Data + At), RkValue(U32(Data + At + 2)));
        break;
      }
      case RecordLabelSst: {
        Cell.Need(10);
        const std::uint32_t String = U32(Data + 6);
        if (String >= FStrings.size()) Damaged("a cell names a shared string the workbook does not have");
        const auto [Start, Length] = FStrings[String];
        Cells.SharedText(U16(Data), U16(Data + 2), String, FStringPool.View().substr(Start, Length));
        break;
      }
      case RecordLabel:
      case RecordRString: {
        Text.clear();
        if (FCodePage) {
          Cell.Need(8);
          CodePageCellText(*FCodePage, Cell, 6, Text);
        } else {
          Cell.Need(9);
          TPieces Pieces(Cell, 6);
          UnicodeText(Pieces, Text);
        }
        Cells.Text(U16(Data), U16(Data + 2), Text);
        break;
      }
      case RecordBoolErr:
        Cell.Need(8);
        if (Data[7] != 0) Cells.Text(U16(Data), U16(Data + 2), ErrorName(std::uint8_t(Data[6])), ckError);
        else Cells.Text(U16(Data), U16(Data + 2), Data[6] != 0 ? "TRUE" : "FALSE");
        break;
      case RecordFormula: {
        Cell.Need(20);
        const std::uint32_t Row = U16(Data), Column = U16(Data + 2);
        if (U16(Data + 12) != 0xFFFF) {
          NumberCell(Row, Column, U16(Data + 4), F64(Data + 6));
          break;
        }
        switch (Data[6]) {
          case 0:  // the text follows in a STRING record
            TextRow = Row;
            TextColumn = Column;
            break;
          case 1: Cells.Text(Row, Column, Data[8] != 0 ? "TRUE" : "FALSE"); break;
          case 2: Cells.Text(Row, Column, ErrorName(std::uint8_t(Data[8])), ckError); break;
          case 3: break;
          default: Cells.Text(Row, Column, "#ERROR!", ckError); break;
        }
        break;
      }
      case RecordString: {
        if (TextRow == MaxRows) break;
        Text.clear();
        if (FCodePage) {
          Cell.Need(2);
          CodePageCellText(*FCodePage, Cell, 0, Text);
        } else {
          Cell.Need(3);
          TPieces Pieces(Cell, 0);
          const std::uint16_t Count = Pieces.U16();
          const bool Wide = (Pieces.U8() & 1) != 0;
          Pieces.Characters(Count, Wide, Text);
        }
        Cells.Text(TextRow, TextColumn, Text);
        TextRow = MaxRows;
        break;
      }
      default: break;
    }
  }
}

}  // namespace xls_reader
