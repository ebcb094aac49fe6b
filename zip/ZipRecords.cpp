/*
 * Reads and writes the fixed zip records (the central and local entry headers and the
 * end-of-central-directory record) as little-endian fields at fixed offsets, and orders entries
 * for presentation. Entry names are decoded from UTF-8 or an OEM code page on read. On write they
 * are re-encoded in the first form that reproduces them: ASCII, then the OEM code page, then
 * UTF-8. FileNameLength follows that form whenever the name, directory or code page changes.
 * Comments are held as raw bytes with a loaded flag, so they can be filled in after the headers.
 * TSortedZip::Compare gives each sort mode its order.
 */
#include "zip/ZipRecords.h"
#include "platform/rtl/Encodings.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include <QtEndian>
#include <type_traits>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

uint16_t Get16(const uint8_t* p) { return qFromLittleEndian<uint16_t>(p); }
uint32_t Get32(const uint8_t* p) { return qFromLittleEndian<uint32_t>(p); }

// Little-endian header bytes under construction.
class THeaderBytes {
public:
  // Low byte first; only the low 16 bits of v are kept, so a wider value is silently cut.
  void U16(uint32_t v) { Bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Raw(const QByteArray& b) { Bytes.append(b); }
  // A short write raises through RaiseNotEnoughRoom, so a header is never left half-written
  // without notice.
  void WriteTo(TStream* Stream) const {
    if (Stream->Write(Bytes.constData(), Integer(Bytes.size())) != Integer(Bytes.size())) RaiseNotEnoughRoom();
  }
  QByteArray Bytes;
};

// True only when all Count bytes arrived; callers that fail rewind the stream themselves.
bool ReadExactly(TStream* Stream, void* Buffer, Integer Count) { return Stream->Read(Buffer, Count) == Count; }

// A name in an OEM code page. A byte that starts no character there stands as '%' and its
// two hex digits: the rest of the name reads as it should, and names that differ only in
// such bytes stay different names.
String OemName(const QByteArray& Raw, uint16_t CodePage) {
  // Each unconvertible byte becomes '%' and two upper-case hex digits. For example, byte 171
  // formats as "ab" and is upper-cased to "%AB".
  return CodePageToStringSubstituting(Raw, CodePage, [](uint8_t Byte) {
    return QStringLiteral("%%1").arg(Byte, 2, 16, QChar(u'0')).toUpper();
  });
}

// Names flagged UTF-8 are UTF-8; names from the OEM code page are converted from it; the
// rest are UTF-8 when valid, else code page 936.
String DecodeName(const QByteArray& Raw, bool Utf8, bool FromOem, uint16_t CodePage) {
  // The UTF-8 flag wins over everything else. A name not taken from the OEM page that is not valid
  // UTF-8 falls back to code page 936 whatever OEMCodePage says.
  if (Utf8 || (!FromOem && IsValidUtf8(Raw))) return String::fromUtf8(Raw);
  return OemName(Raw, FromOem ? CodePage : 936);
}

// Copies From into To when both are records of class T; a header record keeps what its
// component set of how it reads names.
template <typename T> bool CopyRecord(TPersistent* From, TPersistent* To) {
  auto* from = dynamic_cast<T*>(From);
  auto* to = dynamic_cast<T*>(To);
  if (!from || !to) return false;
  // OEMConvert and OEMCodePage describe how the receiving component reads names, not the entry, so
  // they survive the copy.
  if constexpr (std::is_same_v<T, TZipHeaderInfo>) {
    const uint8_t convert = to->OEMConvert;
    const uint16_t codePage = to->OEMCodePage;
    *to = *from;
    to->OEMConvert = convert;
    to->OEMCodePage = codePage;
  } else {
    // Whether the comment was changed through a component belongs to that component's record.
    const bool commentModified = to->CommentModified;
    *to = *from;
    to->CommentModified = commentModified;
  }
  return true;
}

// Every character is below 0x80, so toLatin1 yields exactly one byte per character.
bool IsAscii(const String& S) {
  return std::all_of(S.begin(), S.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Name in the code page CodePage, when the code page holds it and gives it back unchanged.
std::optional<QByteArray> OemBytes(const String& Name, uint16_t CodePage) {
  // The round trip rejects a conversion that lost or substituted characters. A code page without a
  // converter also ends in nullopt, so WrittenName falls back to UTF-8.
  try {
    QByteArray bytes = StringToCodePage(Name, CodePage);
    if (CodePageToString(bytes, CodePage) == Name) return bytes;
  } catch (const EEncodingError&) {
  }
  return std::nullopt;
}

}  // namespace

// ---- TZipHeaderInfo ----

void TZipHeaderInfo::SetDefaults() {
  // A fresh record is a deflated entry with no name, extra data or comment, and its comment counts
  // as not loaded.
  VersionMadeBy = 20;
  VersionNeeded = 20;
  Flags = 0;
  CompressionMethod = kMethodDeflated;
  FileDateTime = 0;
  Crc32 = 0xFFFFFFFF;
  CompressedSize = 0;
  UncompressedSize = 0;
  FileNameLength = 0;
  CentralExtraLength = 0;
  LocalExtraLength = 0;
  FileCommentLength = 0;
  DiskNumberStart = 0;
  InternalAttributes = 1;
  ExternalAttributes = 0x20;
  LocalHeaderOffset = 0;
  CentralHeaderOffset = 0;
  MatchFlag = 0;
  CentralExtra.clear();
  FFileName.clear();
  FDirectory.clear();
  FFileComment.clear();
  FCommentLoaded = false;
}

// The copy's name may be written in another code page than the original's: its length
// follows its own.
void TZipHeaderInfo::Assign(TPersistent* Source) {
  // A source that is not a header record goes to the base Assign. Otherwise the length is
  // recomputed, because this record's code page may encode the name to a different byte count.
  if (!CopyRecord<TZipHeaderInfo>(Source, this)) return TPersistent::Assign(Source);
  UpdateNameLength();
}

void TZipHeaderInfo::AssignTo(TPersistent* Dest) {
  if (!CopyRecord<TZipHeaderInfo>(this, Dest)) return TPersistent::AssignTo(Dest);
  static_cast<TZipHeaderInfo*>(Dest)->UpdateNameLength();
}

void TZipHeaderInfo::SetName(const QByteArray& Raw, bool Utf8, bool FromOem) {
  // Slashes become backslashes before splitting. "docs/a.txt" gives Directory "docs\" and FileName
  // "a.txt"; with no separator, lastIndexOf gives -1, so Directory is empty and FileName is the
  // whole name.
  String name = DecodeName(Raw, Utf8, FromOem, OEMCodePage);
  name.replace(u'/', u'\\');
  const qsizetype slash = name.lastIndexOf(u'\\');
  FDirectory = name.left(slash + 1);
  FFileName = name.mid(slash + 1);
  UpdateNameLength();
}

bool TZipHeaderInfo::ReadCentral(TStream* Stream) {
  const Int64 start = Stream->Position();
  uint8_t h[kCentralHeaderSize];
  // The signature is checked before any field is assigned, so a failed read leaves the record
  // untouched and the stream at its start.
  if (!ReadExactly(Stream, h, kCentralHeaderSize) || Get32(h) != kCentralHeaderSignature) {
    Stream->Seek(start, soBeginning);
    return false;
  }
  // The name and extra lengths sit at offsets 28 and 30. The comment that follows them is not read
  // here; only its length is kept, and the comment is loaded later.
  QByteArray name(Get16(h + 28), Qt::Uninitialized);
  QByteArray extra(Get16(h + 30), Qt::Uninitialized);
  if (!ReadExactly(Stream, name.data(), Integer(name.size())) || !ReadExactly(Stream, extra.data(), Integer(extra.size()))) {
    Stream->Seek(start, soBeginning);
    return false;
  }
  VersionMadeBy = Get16(h + 4);
  VersionNeeded = Get16(h + 6);
  Flags = Get16(h + 8);
  CompressionMethod = Get16(h + 10);
  FileDateTime = ClampDosDateTime(Get32(h + 12));
  Crc32 = Get32(h + 16);
  CompressedSize = Get32(h + 20);
  UncompressedSize = Get32(h + 24);
  CentralExtraLength = Get16(h + 30);
  FileCommentLength = Get16(h + 32);
  DiskNumberStart = Get16(h + 34);
  InternalAttributes = Get16(h + 36);
  ExternalAttributes = Get32(h + 38);
  LocalHeaderOffset = Get32(h + 42);
  CentralHeaderOffset = int32_t(start);
  LocalExtraLength = 0;
  MatchFlag = 0;
  CentralExtra = extra;
  FFileComment.clear();
  FCommentLoaded = false;
  // Only a name made on an MS-DOS host, where the high byte of VersionMadeBy is 0, is read from
  // the OEM page. For example, 0x0314 has host byte 3, so it is read as UTF-8 or code page 936.
  SetName(name, Flags & kFlagUtf8Name, OEMConvert && (VersionMadeBy >> 8) == 0);
  return true;
}

bool TZipHeaderInfo::ReadLocal(TStream* Stream) {
  const Int64 start = Stream->Position();
  uint8_t h[kLocalHeaderSize];
  if (!ReadExactly(Stream, h, kLocalHeaderSize) || Get32(h) != kLocalHeaderSignature) {
    Stream->Seek(start, soBeginning);
    return false;
  }
  QByteArray name(Get16(h + 26), Qt::Uninitialized);
  if (!ReadExactly(Stream, name.data(), Integer(name.size()))) {
    Stream->Seek(start, soBeginning);
    return false;
  }
  // A local header carries no version-made-by, attributes, disk or comment, so these are zeroed.
  // Its name is taken as OEM whenever OEMConvert is set.
  VersionMadeBy = 0;
  VersionNeeded = Get16(h + 4);
  Flags = Get16(h + 6);
  CompressionMethod = Get16(h + 8);
  FileDateTime = ClampDosDateTime(Get32(h + 10));
  Crc32 = Get32(h + 14);
  CompressedSize = Get32(h + 18);
  UncompressedSize = Get32(h + 22);
  LocalExtraLength = Get16(h + 28);
  CentralExtraLength = 0;
  FileCommentLength = 0;
  DiskNumberStart = 0;
  InternalAttributes = 0;
  ExternalAttributes = 0;
  LocalHeaderOffset = uint32_t(start);
  MatchFlag = 0;
  CentralExtra.clear();
  FFileComment.clear();
  FCommentLoaded = false;
  SetName(name, Flags & kFlagUtf8Name, OEMConvert);
  return true;
}

TZipHeaderInfo::TWrittenName TZipHeaderInfo::WrittenName() const {
  String name = StoredName();
  name.replace(u'\\', u'/');
  // Forms are tried in the order ASCII, then OEM (only with OEMConvert and a lossless round trip),
  // then UTF-8.
  if (IsAscii(name)) return {name.toLatin1(), wnAscii};
  if (OEMConvert)
    if (std::optional<QByteArray> oem = OemBytes(name, OEMCodePage)) return {*oem, wnOem};
  return {name.toUtf8(), wnUtf8};
}

// The UTF-8 flag is set only for the UTF-8 form and cleared otherwise, so readers decode the bytes
// as they were written.
uint16_t TZipHeaderInfo::WrittenFlags(const TWrittenName& Name) const {
  // A record read from a flagged name may now be written in another form: the flag follows the bytes.
  return Name.Form == wnUtf8 ? uint16_t(Flags | kFlagUtf8Name) : uint16_t(Flags & ~kFlagUtf8Name);
}

void TZipHeaderInfo::UpdateNameLength() {
  // The length is capped at the 16-bit field's limit. A longer name still raises EZipTooLarge when
  // either header is written.
  FileNameLength = uint16_t(std::min<qsizetype>(WrittenName().Bytes.size(), 0xFFFF));
}

void TZipHeaderInfo::WriteCentral(TStream* Stream) {
  const TWrittenName written = WrittenName();
  const QByteArray& name = written.Bytes;
  if (name.size() > 0xFFFF) throw EZipTooLarge(QStringLiteral("Entry name too long: %1").arg(StoredName()));
  // Readers take a name without the UTF-8 flag from the OEM code page only when it comes
  // from an MS-DOS host. The record says what its header says, so that extracting from it
  // goes as from the archive read afresh.
  if (written.Form == wnOem) VersionMadeBy &= 0xFF;
  THeaderBytes b;
  b.U32(kCentralHeaderSignature);
  b.U16(VersionMadeBy);
  b.U16(VersionNeeded);
  b.U16(WrittenFlags(written));
  b.U16(CompressionMethod);
  b.U32(FileDateTime);
  b.U32(Crc32);
  b.U32(CompressedSize);
  b.U32(UncompressedSize);
  // The length fields come from the bytes actually appended, not from the stored length members.
  b.U16(uint16_t(name.size()));
  b.U16(uint16_t(CentralExtra.size()));
  b.U16(uint16_t(FFileComment.size()));
  b.U16(DiskNumberStart);
  b.U16(InternalAttributes);
  b.U32(ExternalAttributes);
  b.U32(LocalHeaderOffset);
  b.Raw(name);
  b.Raw(CentralExtra);
  b.Raw(FFileComment);
  b.WriteTo(Stream);
}

void TZipHeaderInfo::WriteLocal(TStream* Stream) {
  const Int64 offset = Stream->Position();
  // The offset must fit the 32-bit field. It is recorded here so that the central header written
  // afterwards points at this local header.
  if (offset > Int64(0xFFFFFFFF)) throw EZipTooLarge(QStringLiteral("The archive would pass 4 GiB"));
  LocalHeaderOffset = uint32_t(offset);
  const TWrittenName written = WrittenName();
  const QByteArray& name = written.Bytes;
  if (name.size() > 0xFFFF) throw EZipTooLarge(QStringLiteral("Entry name too long: %1").arg(StoredName()));
  THeaderBytes b;
  b.U32(kLocalHeaderSignature);
  b.U16(VersionNeeded);
  b.U16(WrittenFlags(written));
  b.U16(CompressionMethod);
  b.U32(FileDateTime);
  b.U32(Crc32);
  b.U32(CompressedSize);
  b.U32(UncompressedSize);
  b.U16(uint16_t(name.size()));
  b.U16(LocalExtraLength);
  b.Raw(name);
  b.WriteTo(Stream);
}

void TZipHeaderInfo::SetFileName(const String& Value) {
  // An unchanged value leaves FileNameLength alone; a changed one recomputes it from the new
  // written form.
  if (Value == FFileName) return;
  FFileName = Value;
  UpdateNameLength();
}

void TZipHeaderInfo::SetDirectory(const String& Value) {
  String dir = Value;
  // A trailing backslash is added, so "a" and "a\" are the same directory; an empty value stays
  // empty, meaning no folder.
  if (!dir.isEmpty() && !dir.endsWith(u'\\')) dir += u'\\';
  if (dir == FDirectory) return;
  FDirectory = dir;
  UpdateNameLength();
}

void TZipHeaderInfo::SetFileComment(const QByteArray& Value) {
  // The comment is cut to 0xFFFF bytes, the most its 16-bit length field holds.
  FFileComment = Value.left(0xFFFF);
  FileCommentLength = uint16_t(FFileComment.size());
  FCommentLoaded = true;
}

// Unlike SetFileComment, this keeps the bytes as given and leaves FileCommentLength as read from
// the header.
void TZipHeaderInfo::MarkCommentLoaded(const QByteArray& Value) {
  FFileComment = Value;
  FCommentLoaded = true;
}

// ---- TEndCentral ----

void TEndCentral::SetDefaults() {
  Signature = kEndCentralSignature;
  ThisDiskNumber = CentralDirDisk = EntriesOnThisDisk = TotalEntries = 0;
  CentralDirSize = CentralDirOffset = 0;
  CommentLength = 0;
  EndOffset = 0;
  CommentOffset = 0;
  CommentModified = false;
  FComment.clear();
  FCommentLoaded = false;
}

void TEndCentral::Assign(TPersistent* Source) {
  if (!CopyRecord<TEndCentral>(Source, this)) TPersistent::Assign(Source);
}

void TEndCentral::AssignTo(TPersistent* Dest) {
  if (!CopyRecord<TEndCentral>(this, Dest)) TPersistent::AssignTo(Dest);
}

bool TEndCentral::Find(TStream* Stream) {
  const Int64 size = Stream->Seek(0, soEnd);
  // An empty stream counts as found, and Find returns true without changing any field.
  if (size == 0) return true;
  if (size < kEndCentralSize) return false;
  // The record must lie within its fixed size plus the largest possible comment from the end. For
  // example, a 100-byte file gives a 100-byte window.
  const Int64 window = std::min<Int64>(size, 0xFFFF + kEndCentralSize);
  std::vector<uint8_t> tail(size_t(window), 0);
  Stream->Seek(size - window, soBeginning);
  if (!ReadExactly(Stream, tail.data(), Integer(window))) return false;
  // The scan runs backward from the last place a whole record fits, so the signature nearest the
  // end wins. The p[0] test filters cheaply before the 32-bit compare.
  for (Int64 i = window - kEndCentralSize; i >= 0; --i) {
    const uint8_t* p = tail.data() + i;
    if (p[0] != 0x50 || Get32(p) != kEndCentralSignature) continue;
    ThisDiskNumber = Get16(p + 4);
    CentralDirDisk = Get16(p + 6);
    EntriesOnThisDisk = Get16(p + 8);
    TotalEntries = Get16(p + 10);
    CentralDirSize = Get32(p + 12);
    CentralDirOffset = Get32(p + 16);
    CommentLength = Get16(p + 20);
    // EndOffset is an absolute stream position, and the comment starts right after the fixed part.
    EndOffset = size - window + i;
    CommentOffset = EndOffset + kEndCentralSize;
    FComment.clear();
    FCommentLoaded = false;
    return true;
  }
  return false;
}

void TEndCentral::Write(TStream* Stream) const {
  THeaderBytes b;
  b.U32(Signature);
  b.U16(ThisDiskNumber);
  b.U16(CentralDirDisk);
  b.U16(EntriesOnThisDisk);
  b.U16(TotalEntries);
  b.U32(CentralDirSize);
  b.U32(CentralDirOffset);
  // The comment length written is that of the comment bytes held, not CommentLength.
  b.U16(uint16_t(FComment.size()));
  b.Raw(FComment);
  b.WriteTo(Stream);
}

void TEndCentral::SetComment(const QByteArray& Value) {
  FComment = Value.left(0xFFFF);
  CommentLength = uint16_t(FComment.size());
  FCommentLoaded = true;
  // Unlike MarkCommentLoaded, this also flags the comment as changed.
  CommentModified = true;
}

void TEndCentral::MarkCommentLoaded(const QByteArray& Value) {
  FComment = Value;
  FCommentLoaded = true;
}

// ---- TSortedZip ----

namespace {

TDateTime EntryDate(const TZipHeaderInfo* e) {
  TDateTime d = 0;
  // A stored value that names no real date sorts as 0.
  return DosDateTimeToDateTime(e->FileDateTime, d) ? d : 0;
}

int Rate(const TZipHeaderInfo* e) {
  // Compressed size as a percentage of the original, rounded and capped at 100. For example, 300
  // of 1000 gives 30; an empty entry gives 0.
  if (e->UncompressedSize == 0) return 0;
  return int(std::min<double>(100, std::nearbyint(double(e->CompressedSize) * 100.0 / e->UncompressedSize)));
}

// Largest first; equal values go before (-1) so that a newcomer lands first among equals.
template <typename T> Integer Descending(T a, T b) { return a > b ? -1 : (a < b ? 1 : -1); }

}  // namespace

Integer TSortedZip::Compare(TObject* Item1, TObject* Item2) const {
  const auto* a = static_cast<const TZipHeaderInfo*>(Item1);
  const auto* b = static_cast<const TZipHeaderInfo*>(Item2);
  switch (FSortMode) {
    // Name comparisons ignore letter case, and ByName compares the full stored name, folder
    // included.
    case ByName: return a->StoredName().compare(b->StoredName(), Qt::CaseInsensitive);
    case ByFileName: return a->FileName().compare(b->FileName(), Qt::CaseInsensitive);
    case ByDirectoryName: return a->Directory().compare(b->Directory(), Qt::CaseInsensitive);
    case ByDate: return Descending(EntryDate(a), EntryDate(b));
    case ByCompressedSize: return Descending(a->CompressedSize, b->CompressedSize);
    case ByUnCompressedSize: return Descending(a->UncompressedSize, b->UncompressedSize);
    case ByRate: return Descending(Rate(a), Rate(b));
    case ByNone:
      // Archive order: by starting disk, then by local header offset. The result is 0 only for
      // entries at the same position.
      if (a->DiskNumberStart != b->DiskNumberStart) return a->DiskNumberStart < b->DiskNumberStart ? -1 : 1;
      if (a->LocalHeaderOffset != b->LocalHeaderOffset) return a->LocalHeaderOffset < b->LocalHeaderOffset ? -1 : 1;
      return 0;
  }
  return 0;
}
