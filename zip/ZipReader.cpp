/*
 * Loads a zip archive's directory and serves entry names, dates and comments from it. OpenArchive
 * compares the file's modification time and size with the stamp taken at the last load, and
 * reloads only when they differ. The directory comes from the end record, with the 64-bit end
 * record when the counts overflow, and then from the central directory. When that fails, it is
 * rebuilt by scanning local headers and merged with any central headers still readable. FSorted
 * lists the same entry objects as FDirectory and is rebuilt after each load. Comments are read
 * lazily, except in split sets, where they are read during the load.
 */
#include "zip/ZipReader.h"
#include "platform/rtl/Encodings.h"
#include "platform/rtl/UserQuestions.h"
#include "zip/RemovableMedia.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

const QString kNotAZip = QStringLiteral("Not a valid zip file!");

bool EndsWithSeparator(const String& S) { return S.endsWith(u'/') || S.endsWith(u'\\'); }

String DecodeComment(const QByteArray& Bytes) { return DecodeLegacyText(Bytes); }

}  // namespace

TZipReader::TZipReader(TComponent* AOwner) : TComponent(AOwner), FFilesList(std::make_unique<TStringList>()) {}

TZipReader::~TZipReader() { ResetArchive(); }

namespace {

// The archive the user picks for a name ending in '?', looked for first in that name's folder.
String AskForArchive(const String& Value) {
  // Replacing the trailing '?' with 'x' gives QFileInfo a file part to strip. For example,
  // "C:/zips/?" yields the folder "C:/zips".
  const String folder = QFileInfo(Value.chopped(1) + u'x').path();
  // A bare "?" names no folder, so the dialog then starts at the root.
  const bool named = Value.contains(u'/') || Value.contains(u'\\');
  String chosen;
  if (!TUserQuestions::Current().ChooseFileToOpen(
          QStringLiteral("Open a Zip File"),
          QStringLiteral("Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All Files (*.*)|*.*"),
          named && QDir(folder).exists() ? folder : QDir::rootPath(), chosen))
    throw EUserCanceled(QStringLiteral("User canceled setting zip file name."));
  return chosen;
}

// The folder the user picks for a DestDir of "?", starting at Current when it exists. A folder
// that does not exist yet is created once the user agrees; declining asks for a folder again.
String AskForFolder(const String& Current) {
  String folder = !Current.isEmpty() && QDir(Current).exists() ? Current : QDir::currentPath();
  for (;;) {
    if (!TUserQuestions::Current().ChooseFolder(QStringLiteral("Select Directory"), folder))
      throw EUserCanceled(QStringLiteral("User canceled Set Desination Directory"));
    if (QDir(folder).exists()) return folder;
    if (TUserQuestions::Current().Ask(QStringLiteral("The folder \"%1\" does not exist. Create it?").arg(folder),
                                      QStringLiteral("Confirm"), TQuestionButtons::YesNo) == TQuestionAnswer::Yes) {
      if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\": %2").arg(folder, SystemErrorText()));
      return folder;
    }
  }
}

}  // namespace

void TZipReader::SetZipName(const String& AValue) {
  const String Value = AValue.endsWith(u'?') ? AskForArchive(AValue) : AValue;
  if (Value == FZipName) return;
  FZipName = Value;
  // The stamp is cleared along with the directory, so the next OpenArchive loads the new file
  // instead of reusing the old directory.
  FSorted.reset();
  FDirectory.reset();
  FEndCentral.SetDefaults();
  FStamp = TArchiveStamp{};
  FArchive.reset();
}

void TZipReader::SetDestDir(const String& Value) {
  FDestDir = Value == QStringLiteral("?") ? AskForFolder(FDestDir) : Value;
  while (FDestDir.size() > 1 && EndsWithSeparator(FDestDir)) FDestDir.chop(1);
}

void TZipReader::SetRootDir(const String& Value) {
  FRootDir = Value;
  // The root is stored with a trailing separator so that names can be appended to it directly.
  if (!FRootDir.isEmpty() && !EndsWithSeparator(FRootDir)) FRootDir += u'/';
}

Integer TZipReader::Count() const { return FDirectory ? FDirectory->Count() : 0; }

void TZipReader::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("Index %1 is out of range").arg(Index));
}

String TZipReader::Filename(Integer Index) const {
  CheckIndex(Index);
  return Presented()->Entry(Index)->FileName();
}

TDateTime TZipReader::DateTime(Integer Index) const {
  CheckIndex(Index);
  TDateTime result;
  // When the stored date names no real day, the current time is returned instead of failing.
  return DosDateTimeToDateTime(Presented()->Entry(Index)->FileDateTime, result) ? result : Now();
}

// Reads up to Count bytes at Offset and then puts the stream position back, so callers that are
// walking the stream are not disturbed. A short read returns fewer bytes.
QByteArray TZipReader::ReadBytesAt(Int64 Offset, Integer Count) {
  QByteArray bytes(Count, Qt::Uninitialized);
  const Int64 position = FArchive->Position();
  FArchive->Seek(Offset, soBeginning);
  const Integer got = FArchive->Read(bytes.data(), Count);
  FArchive->Seek(position, soBeginning);
  bytes.truncate(got);
  return bytes;
}

void TZipReader::LoadEntryComment(TZipHeaderInfo& Entry) {
  if (!Entry.HasComment() || Entry.CommentLoaded()) return;
  const QByteArray header = ReadBytesAt(Entry.CentralHeaderOffset, kCentralHeaderSize);
  if (header.size() < kCentralHeaderSize) throw EBadZipFile(kNotAZip);
  const auto* h = reinterpret_cast<const uint8_t*>(header.constData());
  // The name length and extra length fields of the central header tell how far past the fixed
  // header the comment begins.
  const Int64 skip = Int64(qFromLittleEndian<uint16_t>(h + 28)) + qFromLittleEndian<uint16_t>(h + 30);
  const QByteArray comment = ReadBytesAt(Entry.CentralHeaderOffset + kCentralHeaderSize + skip, Entry.FileCommentLength);
  if (comment.size() != Entry.FileCommentLength) throw EBadZipFile(kNotAZip);
  Entry.MarkCommentLoaded(comment);
}

void TZipReader::LoadZipComment() {
  if (!FEndCentral.HasComment() || FEndCentral.CommentLoaded()) return;
  // A comment length that runs past the file is cut to what is there.
  FEndCentral.MarkCommentLoaded(ReadBytesAt(FEndCentral.CommentOffset, FEndCentral.CommentLength));
}

String TZipReader::FileComment(Integer Index) {
  CheckIndex(Index);
  TZipHeaderInfo* entry = Presented()->Entry(Index);
  if (entry->HasComment() && !entry->CommentLoaded()) {
    // Opening may reload the directory when the file has changed on disk, so the entry is looked
    // up before this call.
    OpenArchive();
    LoadEntryComment(*entry);
    CloseArchive();
  }
  return DecodeComment(entry->FileComment());
}

void TZipReader::SetFileComment(Integer Index, const String& Value) {
  CheckIndex(Index);
  TZipHeaderInfo* entry = Presented()->Entry(Index);
  const QByteArray bytes = Value.toUtf8();
  // A comment that has never been loaded is always replaced, since there is nothing to compare it
  // with.
  if (entry->CommentLoaded() && entry->FileComment() == bytes) return;
  entry->SetFileComment(bytes);
  // Flags the end record, so the changed entry comment is noticed as a change to the archive's
  // directory data.
  FEndCentral.CommentModified = true;
}

String TZipReader::ZipComment() {
  if (FEndCentral.HasComment() && !FEndCentral.CommentLoaded() && !FZipName.isEmpty()) {
    OpenArchive();
    LoadZipComment();
    CloseArchive();
  }
  return DecodeComment(FEndCentral.Comment());
}

void TZipReader::SetZipComment(const String& Value) {
  const QByteArray bytes = Value.toUtf8();
  if (FEndCentral.CommentLoaded() && FEndCentral.Comment() == bytes) return;
  FEndCentral.SetComment(bytes);
}

TZipReader::TArchiveStamp TZipReader::CurrentStamp() const {
  const QFileInfo info(FZipName);
  // A missing file gets size -1, so it never matches the stamp of an empty file.
  return {info.lastModified(), info.exists() ? info.size() : -1};
}

void TZipReader::StampArchive() { FStamp = CurrentStamp(); }

void TZipReader::OpenArchive() {
  // current is true only when a directory is loaded and the file's time and size still match the
  // stamp.
  const bool current = FDirectory && CurrentStamp() == FStamp;
  if (!FArchive || !current)
    FArchive = current && FEndCentral.ThisDiskNumber > 0
                   ? OpenSpannedSet()
                   : std::make_unique<TLFNFileStream>(FZipName, 8192, false, fmOpenRead | fmShareDenyWrite);
  // A changed or unloaded archive is always read through the plain file stream first.
  // LoadDirectory switches to the spanned set once the end record shows several disks.
  if (!current) LoadDirectory();
}

void TZipReader::CloseArchive(bool Force) {
  if (Force || !FKeepZipOpen) FArchive.reset();
}

void TZipReader::ReadZip() {
  const TBusyCursor busy;
  try {
    OpenArchive();
  } catch (const EIncompleteZip&) {
    // Left for the next open to raise to whoever asks for the entries.
    CloseArchive(true);
    return;
  } catch (...) {
    // Any other failure leaves no half-loaded directory or open archive behind.
    ResetArchive();
    throw;
  }
  CloseArchive();
}

void TZipReader::ResetArchive() {
  FArchive.reset();
  // FSorted holds pointers into FDirectory, so it is dropped first.
  FSorted.reset();
  FDirectory.reset();
  FEndCentral.SetDefaults();
  FStamp = TArchiveStamp{};
  FMultiMode = mmNone;
  FCurrentDisk = 0;
  FZipName.clear();
}

void TZipReader::Sort(TZipSortMode Mode) {
  FSorted.reset();
  FSortMode = Mode;
  if (Mode == ByNone || !FDirectory) return;
  // The sorted view accepts duplicates, so entries that compare equal under the sort key are all
  // listed.
  FSorted = std::make_unique<TSortedZip>(Mode, false, dupAccept);
  for (Integer i = 0; i < FDirectory->Count(); ++i) FSorted->Add(FDirectory->Entry(i));
}

void TZipReader::PumpMessages() const {
  if (FDoProcessMessages && QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Bytes adds to the running total. The file percentage comes from FileDone of FileTotal, and the
// overall percentage from the running total of FTotalBytes.
void TZipReader::ReportProgress(Int64 FileDone, Int64 FileTotal, Int64 Bytes) {
  FBytesDone += Bytes;
  if (OnFilePercentDone) OnFilePercentDone(this, Percent64(FileTotal, FileDone));
  if (OnTotalPercentDone) OnTotalPercentDone(this, Percent64(FTotalBytes, FBytesDone));
}

void TZipReader::LoadDirectory() {
  FStamp = CurrentStamp();
  FSorted.reset();
  FDirectory.reset();
  FEndCentral.SetDefaults();
  bool found = FEndCentral.Find(FArchive.get());
  // An end record with more than 999 disks, a directory on a later disk than the end record, or an
  // offset with its top bit set is treated as not found.
  if (found && (FEndCentral.ThisDiskNumber > 999 || FEndCentral.CentralDirDisk > 999 ||
                FEndCentral.ThisDiskNumber < FEndCentral.CentralDirDisk || int32_t(FEndCentral.CentralDirOffset) < 0))
    found = false;
  if (!found && LoadFromConfigCopy()) {
    Sort(FSortMode);
    return;
  }
  if (!found) {
    // The handler runs before the mode is read, so it is given the chance to choose how the damage
    // is handled.
    if (OnInCompleteZip) OnInCompleteZip(this, FIncompleteZipMode);
    switch (FIncompleteZipMode) {
      case izAssumeNotAZip: throw ENotAZipFile(kNotAZip);
      case izAssumeMulti: throw EIncompleteZip(QStringLiteral("Incomplete Zip File"));
      case izAssumeBad:
        if (!RebuildFromLocalHeaders()) {
          ResetArchive();
          throw EBadZipFile(kNotAZip);
        }
        Sort(FSortMode);
        return;
    }
  }
  FCurrentDisk = FEndCentral.ThisDiskNumber;
  // Disk 0 means a single file. A later disk means a split set, which counts as spanned on
  // removable media and as blocks otherwise.
  FMultiMode = FEndCentral.ThisDiskNumber == 0                            ? mmNone
               : TRemovableMedia::Current().IsRemovable(FZipName) ? mmSpan
                                                                           : mmBlocks;
  if (FMultiMode != mmNone) SwitchToSpannedSet();
  Int64 offset = ArchiveOffset(FEndCentral.CentralDirDisk, FEndCentral.CentralDirOffset);
  Int64 entries = FEndCentral.TotalEntries;
  ReadZip64End(offset, entries);
  if (!ReadCentralDirectory(offset, entries)) {
    if (!RebuildFromLocalHeaders()) {
      ResetArchive();
      throw EBadZipFile(kNotAZip);
    }
    // Entries rebuilt from local headers are enriched with whatever central headers can still be
    // read.
    MergeCentralHeaders(offset, entries);
  }
  // Comments of a split set are read while the disks holding them are at hand.
  if (FMultiMode != mmNone) {
    for (Integer i = 0; i < FDirectory->Count(); ++i) LoadEntryComment(*FDirectory->Entry(i));
    LoadZipComment();
  }
  Sort(FSortMode);
}

void TZipReader::ReadZip64End(Int64& Offset, Int64& Entries) {
  // Only the overflow markers in the count or the offset call for the 64-bit end record.
  if (FEndCentral.TotalEntries != 0xFFFF && FEndCentral.CentralDirOffset != 0xFFFFFFFF) return;
  if (FEndCentral.EndOffset < kZip64LocatorSize) return;
  // The locator sits right before the end record and points at the 64-bit end record.
  const QByteArray locator = ReadBytesAt(FEndCentral.EndOffset - kZip64LocatorSize, kZip64LocatorSize);
  if (locator.size() != kZip64LocatorSize || qFromLittleEndian<uint32_t>(locator.constData()) != kZip64LocatorSignature)
    return;
  const auto recordOffset = qFromLittleEndian<uint64_t>(locator.constData() + 8);
  // A record said to start at or after the end record cannot be right. It is read as empty and
  // rejected as a bad file.
  const QByteArray record = recordOffset < uint64_t(FEndCentral.EndOffset) ? ReadBytesAt(Int64(recordOffset), kZip64EndSize)
                                                                          : QByteArray();
  if (record.size() != kZip64EndSize || qFromLittleEndian<uint32_t>(record.constData()) != kZip64EndSignature)
    throw EBadZipFile(kNotAZip);
  // Reads the total entry count and the directory offset from the 64-bit end record.
  const auto entries = qFromLittleEndian<uint64_t>(record.constData() + 32);
  const auto offset = qFromLittleEndian<uint64_t>(record.constData() + 48);
  if (entries > 0x7FFFFFFF || offset > 0xFFFFFFFF)
    throw EZipTooLarge(QStringLiteral("The archive's directory lies beyond 4 GiB"));
  Entries = Int64(entries);
  Offset = ArchiveOffset(FEndCentral.CentralDirDisk, Int64(offset));
}

void TZipReader::SetOEMCodePage(Integer Value) {
  const auto unavailable = [Value] { return EEncodingError(QStringLiteral("Code page %1 is not available").arg(Value)); };
  if (Value <= 0 || Value > 0xFFFF) throw unavailable();
  try {
    // A trial conversion of one character shows whether the code page can be used, before it is
    // stored.
    CodePageToString(QByteArrayLiteral("A"), uint16_t(Value));
  } catch (const EEncodingError&) {
    throw unavailable();
  }
  FOEMCodePage = Value;
}

std::unique_ptr<TZipHeaderInfo> TZipReader::NewEntry() const {
  auto entry = std::make_unique<TZipHeaderInfo>();
  entry->OEMConvert = FOEMConvert ? 1 : 0;
  entry->OEMCodePage = uint16_t(FOEMCodePage);
  return entry;
}

bool TZipReader::ReadCentralDirectory(Int64 Offset, Int64 Entries) {
  FDirectory = std::make_unique<TSortedZip>(ByNone, true, dupError);
  FArchive->Seek(Offset, soBeginning);
  for (Int64 i = 0; i < Entries; ++i) {
    auto entry = NewEntry();
    if (!entry->ReadCentral(FArchive.get())) return false;
    // Any all-ones size or offset means the real value is stored in a 64-bit extra field, and such
    // entries are refused.
    if (entry->CompressedSize == 0xFFFFFFFF || entry->UncompressedSize == 0xFFFFFFFF || entry->LocalHeaderOffset == 0xFFFFFFFF)
      throw EZipTooLarge(QStringLiteral("Entry larger than 4 GiB: %1").arg(entry->StoredName()));
    // Skips the comment; only its length is kept, and the text is read on demand by
    // LoadEntryComment.
    FArchive->Seek(entry->FileCommentLength, soCurrent);
    try {
      FDirectory->Add(entry.get());
    } catch (const EListError&) {
      return false;  // two entries claim one local header
    }
    // The directory now holds the entry, so the local owner lets it go.
    entry.release();
  }
  // A count that wrapped at 65 536 without a 64-bit end record: the rest
  // of the directory follows, and taking the count would drop entries unseen.
  uint8_t next[4];
  if (FArchive->Read(next, 4) == 4 && qFromLittleEndian<uint32_t>(next) == kCentralHeaderSignature)
    throw EZipTooLarge(QStringLiteral("More than 65535 entries"));
  return true;
}

bool TZipReader::RebuildFromLocalHeaders() {
  FDirectory.reset();
  const Int64 size = FArchive->Seek(0, soEnd);
  // For a name ending in .exe, the scan starts 14000 bytes in rather than at the start.
  const Int64 start = QFileInfo(FZipName).suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0 ? 14000 : 0;
  FArchive->Seek(start, soBeginning);
  static const uint8_t signature[4] = {0x50, 0x4B, 0x03, 0x04};
  int matched = 0;
  Int64 scanned = 0;
  for (;;) {
    uint8_t b;
    if (FArchive->Read(&b, 1) != 1) return false;
    // Events are pumped every 10240 bytes, so the interface keeps responding during a long scan.
    if (++scanned % 10240 == 0) PumpMessages();
    // On a mismatch, a byte that itself starts the signature restarts the match at 1. For example,
    // 50 50 4B 03 04 still matches from the second byte.
    matched = b == signature[matched] ? matched + 1 : (b == signature[0] ? 1 : 0);
    if (matched < 4) continue;
    uint8_t version[2];
    if (FArchive->Read(version, 2) != 2) return false;
    // A match counts as a header only when the second byte after it is below 10. Otherwise those
    // two bytes are stepped back over and scanned again.
    if (version[1] < 10) break;
    FArchive->Seek(-2, soCurrent);
    matched = 0;
  }
  // Steps back over the signature and the two bytes after it, so ReadLocal reads the header from
  // its start.
  FArchive->Seek(-6, soCurrent);
  FDirectory = std::make_unique<TSortedZip>(ByNone, true, dupError);
  for (;;) {
    auto entry = NewEntry();
    if (!entry->ReadLocal(FArchive.get())) break;
    // The next header is expected right after this entry's extra field and data, plus a 16-byte
    // data descriptor when the entry has one.
    const Int64 next = FArchive->Position() + entry->LocalExtraLength + Int64(entry->CompressedSize) +
                       (entry->HasDataDescriptor() ? 16 : 0);
    FDirectory->Add(entry.release());
    if (next > size) break;
    FArchive->Seek(next, soBeginning);
  }
  FEndCentral.ThisDiskNumber = 0;
  // The end record is rebuilt so that the directory offset points just past the last entry read
  // and the count covers the entries found, each capped to its field's width.
  FEndCentral.CentralDirOffset = uint32_t(std::min<Int64>(FArchive->Position(), 0xFFFFFFFF));
  FEndCentral.TotalEntries = uint16_t(std::min<Integer>(FDirectory->Count(), 0xFFFF));
  return true;
}

void TZipReader::MergeCentralHeaders(Int64 Offset, Int64 Entries) {
  auto merged = std::make_unique<TSortedZip>(ByNone, true, dupError);
  FArchive->Seek(Offset, soBeginning);
  for (Int64 i = 0; i < Entries; ++i) {
    auto central = NewEntry();
    if (!central->ReadCentral(FArchive.get())) break;
    FArchive->Seek(central->FileCommentLength, soCurrent);
    const Integer index = FDirectory->IndexOf(central.get());
    // A central header with no matching local entry, or one already merged, is skipped.
    if (index < 0 || merged->IndexOf(central.get()) >= 0) continue;
    // The offset found by the scan is kept, since the central record's own offset may be damaged.
    central->LocalHeaderOffset = FDirectory->Entry(index)->LocalHeaderOffset;
    merged->Add(central.release());
  }
  // Local headers without a readable central header still describe their data.
  for (Integer i = 0; i < FDirectory->Count(); ++i) {
    TZipHeaderInfo* local = FDirectory->Entry(i);
    if (merged->IndexOf(local) >= 0) continue;
    auto copy = NewEntry();
    copy->Assign(local);
    merged->Add(copy.release());
  }
  FDirectory = std::move(merged);
}
