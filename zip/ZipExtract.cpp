#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/UserQuestions.h"
#include "zip/CrcStream.h"
#include "zip/Inflate.h"
#include "zip/OldMethods.h"
#include "zip/ZipCrc32.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include "zip/ZipMasks.h"
#include "zip/ZipReader.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sys/stat.h>

namespace {

// The name of a compression method the reader does not decode, as zip tools call it.
String MethodName(uint16_t Method) {
  switch (Method) {
    case 9: return QStringLiteral("Deflate64");
    case 10: return QStringLiteral("PKWARE DCL Implode");
    case 12: return QStringLiteral("BZip2");
    case 14: return QStringLiteral("LZMA");
    case 93: return QStringLiteral("Zstandard");
    case 95: return QStringLiteral("XZ");
    case 98: return QStringLiteral("PPMd");
    case 99: return QStringLiteral("AES");
    default: return QStringLiteral("unknown");
  }
}

bool IsDecodedMethod(uint16_t Method) {
  return Method == kMethodStored || Method == kMethodDeflated || IsOlderMethod(Method);
}

// An entry that did not decode: one of a method the reader lacks says so, any other is damaged.
[[noreturn]] void RaiseUndecoded(const TZipHeaderInfo& Entry) {
  const uint16_t method = Entry.CompressionMethod;
  if (!IsDecodedMethod(method))
    throw EUnsupportedZipMethod(QStringLiteral("Compression method %1 (%2) is not supported: %3")
                                    .arg(method)
                                    .arg(MethodName(method), Entry.StoredName()));
  throw EBadZipEntry(QStringLiteral("Damaged archive entry: %1").arg(Entry.StoredName()));
}

constexpr Integer kBlock = 32768;
constexpr uint32_t kDosReadOnly = 0x01;
constexpr int kUnixHost = 3;

// The entry's compressed bytes, read in blocks; a short read means the
// archive ends early.
class TEntrySource : public TByteSource {
public:
  TEntrySource(TStream* Archive, uint32_t Size, std::function<void()> Pump)
      : FArchive(Archive), FLeft(Size), FPump(std::move(Pump)) {}
  size_t Read(uint8_t* Buffer, size_t Count) override {
    if (FLeft == 0) return 0;
    FPump();
    const Integer want = Integer(std::min<size_t>({Count, size_t(FLeft), size_t(kBlock)}));
    if (FArchive->Read(Buffer, want) != want) throw EFatalUnzipError(QStringLiteral("Premature end of file reached"));
    FLeft -= uint32_t(want);
    return size_t(want);
  }
private:
  TStream* FArchive;
  uint32_t FLeft;
  std::function<void()> FPump;
};

// A failed write of decoded bytes (a full disk, a file size limit): the
// system's reason, never mistaken for damage in the archive.
[[noreturn]] void WriteFailed(const String& StoredName) {
  throw ECantWriteUCF(QStringLiteral("Cant write uncompressed file %1: %2").arg(StoredName, SystemErrorText()));
}

// A name made on a system with drive letters that starts at a drive's root
// or current folder ("C:\x", "C:x").
bool HasDrivePrefix(const String& Name) {
  return Name.size() >= 2 && Name[1] == u':' && Name[0].unicode() < 128 && Name[0].isLetter();
}

[[noreturn]] void RefuseUnsafe(const String& StoredName) {
  if (StoredName.contains(QChar(0)))
    throw EUnsafeZipEntry(QStringLiteral("Entry name holds a NUL character: %1").arg(QString(StoredName).replace(QChar(0), u'?')));
  throw EUnsafeZipEntry(QStringLiteral("Entry name leads outside the destination folder: %1").arg(StoredName));
}

// A stored folder's parts below the extraction folder. A folder that starts
// at a root ("\\x", "C:\\x", "C:x") is taken from that root, and always below a
// separator: "C:x" must not become a sibling of the extraction folder named
// after it. A '..' part could climb out and is refused.
QStringList PartsBelowTarget(const String& Directory, const String& StoredName) {
  String dir = QString(Directory).replace(u'\\', u'/');
  if (HasDrivePrefix(dir)) dir = dir.mid(2);
  QStringList parts;
  for (const String& part : dir.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QStringLiteral(".")) continue;
    if (part == QStringLiteral("..")) RefuseUnsafe(StoredName);
    parts << part;
  }
  return parts;
}

// An entry's file name, refused when it cannot be a file: a NUL would cut
// the name short where the system takes it.
const String& CheckedFileName(const TZipHeaderInfo& Entry) {
  const String& name = Entry.FileName();
  if (Entry.StoredName().contains(QChar(0)) || name == QStringLiteral(".") || name == QStringLiteral(".."))
    RefuseUnsafe(Entry.StoredName());
  return name;
}

mode_t ProcessUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Unix hosts keep the file mode in the high word; every host may set the
// MS-DOS read-only bit in the low byte. An entry whose name is written in an
// MS-DOS code page says MS-DOS host but keeps its Unix mode: a high word with
// file-type bits is a mode whatever the host. A symbolic link's mode (0777)
// says nothing about the plain file it becomes here: that gets the mode of a
// new file, never writable by everybody.
QFile::Permissions StoredPermissions(const TZipHeaderInfo& Entry) {
  int owner = 6, group = 4, other = 4;
  uint32_t mode = Entry.ExternalAttributes >> 16;
  const bool unixMode = (Entry.VersionMadeBy >> 8) == kUnixHost ? mode != 0 : (mode & S_IFMT) != 0;
  if (unixMode && (mode & S_IFMT) == S_IFLNK) mode = 0666 & ~ProcessUmask() & ~0002u;
  if (unixMode) {
    owner = (mode >> 6) & 7;
    group = (mode >> 3) & 7;
    other = mode & 7;
  }
  if (Entry.ExternalAttributes & kDosReadOnly) {
    owner &= ~2;
    group &= ~2;
    other &= ~2;
  }
  return QFile::Permissions::fromInt(owner << 12 | owner << 8 | group << 4 | other);
}

// Without the entry's attributes the file gets what a file written in place
// would: a file it replaces keeps its mode, a new one gets the mode of a new
// file. The file is decoded under a private name made for the owner alone.
QFile::Permissions CreatedFilePermissions(const String& Target) {
  if (QFileInfo::exists(Target)) return QFile::permissions(Target);
  const mode_t mode = 0666 & ~ProcessUmask();
  const int owner = (mode >> 6) & 7, group = (mode >> 3) & 7, other = mode & 7;
  return QFile::Permissions::fromInt(owner << 12 | owner << 8 | group << 4 | other);
}

}  // namespace

struct TZipReader::TRun {
  Integer Extracted = 0;
  Integer ToDo = 0;
};

Integer TZipReader::ExtractFiles() {
  FBusy = true;
  const TScopeGuard busy([this] { FBusy = false; });
  if (FDestDir == QStringLiteral("?")) return 0;
  try {
    ReadZip();
    OpenArchive();
  } catch (...) {
    // An archive that cannot be read ends the call as a run that extracted nothing.
    FFilesList->Clear();
    if (OnUnZipComplete) OnUnZipComplete(this, 0);
    throw;
  }
  // A run that raises part way lets go of the archive as one that ends does.
  const TScopeGuard closed([this] { CloseArchive(); });
  return RunExtraction();
}

QStringList TZipReader::EntryPaths() {
  ReadZip();
  QStringList paths;
  TSortedZip* entries = Presented();
  for (Integer i = 0; entries && i < entries->Count(); ++i) {
    const TZipHeaderInfo& entry = *entries->Entry(i);
    QStringList parts = PartsBelowTarget(entry.Directory(), entry.StoredName());
    if (!entry.IsFolder()) parts << CheckedFileName(entry);
    if (parts.isEmpty()) RefuseUnsafe(entry.StoredName());
    paths << parts.join(u'/') + (entry.IsFolder() ? QStringLiteral("/") : QString());
  }
  return paths;
}

Integer TZipReader::RunExtraction() {
  TRun run;
  const bool keepOpen = FKeepZipOpen;
  FKeepZipOpen = true;
  // The parts of a split set are visited in order: the run goes in archive
  // order whatever the presented one.
  std::unique_ptr<TSortedZip> presented = FMultiMode != mmNone ? std::move(FSorted) : nullptr;
  const TScopeGuard finish([&] {
    FFilesList->Clear();
    if (presented) FSorted = std::move(presented);
    if (OnUnZipComplete) OnUnZipComplete(this, run.Extracted);
    FKeepZipOpen = keepOpen;
  });
  if (!FDestDir.isEmpty() && !QDir(FDestDir).exists() && !QDir().mkpath(FDestDir))
    throw ECantWriteUCF(QStringLiteral("Cant write uncompressed file"));
  ChooseEntries(run);
  bool stop = false;
  if (OnStartUnZipInfo) OnStartUnZipInfo(this, run.ToDo, FTotalBytes, stop);
  if (run.ToDo > 0 && !stop) {
    // DoAll takes every entry, also the folder entries left unchosen without RecreateDirs.
    TSortedZip* entries = Presented();
    const auto taken = [&](Integer Index) { return FDoAll || entries->Entry(Index)->MatchFlag; };
    for (Integer i = 0; i < entries->Count(); ++i)
      if (taken(i)) DestinationFile(*entries->Entry(i));
    RefuseOverlappingEntries();
    for (Integer i = 0; i < entries->Count(); ++i)
      if (taken(i)) ExtractEntry(run, i);
  }
  return run.Extracted;
}

void TZipReader::ChooseEntries(TRun& Run) {
  FTotalBytes = FBytesDone = 0;
  TSortedZip* entries = Presented();
  if (!entries) return;
  for (Integer i = 0; i < entries->Count(); ++i) {
    TZipHeaderInfo* e = entries->Entry(i);
    e->MatchFlag = FDoAll ? 1 : 0;
    if (!e->IsFolder() || FRecreateDirs) {
      for (Integer k = 0; k < FFilesList->Count() && !e->MatchFlag; ++k)
        if (MatchesMask(QString(FFilesList->Strings(k)).replace(u'/', u'\\'), e->StoredName())) e->MatchFlag = 1;
    }
    if (e->IsFolder() && !FRecreateDirs) e->MatchFlag = 0;
    if (e->MatchFlag) {
      FTotalBytes += e->UncompressedSize;
      ++Run.ToDo;
    }
  }
}

void TZipReader::RefuseOverlappingEntries() {
  // Archive order: each entry's local header and data must end before the
  // next entry starts. Entries that share data can expand a small archive
  // without bound.
  for (Integer i = 0; i + 1 < FDirectory->Count(); ++i) {
    const TZipHeaderInfo& entry = *FDirectory->Entry(i);
    const TZipHeaderInfo& next = *FDirectory->Entry(i + 1);
    const Int64 end = ArchiveOffset(entry.DiskNumberStart, entry.LocalHeaderOffset) + kLocalHeaderSize + entry.CompressedSize;
    if (end > ArchiveOffset(next.DiskNumberStart, next.LocalHeaderOffset))
      throw EBadZipFile(QStringLiteral("Archive entries overlap (possible zip bomb): %1").arg(next.StoredName()));
  }
}

// The stored folder, less RootDir, taken under DestDir.
String TZipReader::DestinationFolder(const TZipHeaderInfo& Entry) const {
  String base = FDestDir.isEmpty() ? QDir::currentPath() : FDestDir;
  if (!base.endsWith(u'/')) base += u'/';
  if (!FRecreateDirs || Entry.Directory().isEmpty()) return base;
  String dir = QString(Entry.Directory()).replace(u'\\', u'/');
  String root = QString(FRootDir).replace(u'\\', u'/');
  // A RootDir given as an absolute folder of this system names stored
  // folders, which keep no leading separator. Archives made elsewhere may spell
  // the root folder in other letters: it is taken off all the same.
  if (!dir.startsWith(root, Qt::CaseInsensitive))
    while (root.startsWith(u'/')) root.remove(0, 1);
  if (!root.isEmpty() && dir.startsWith(root, Qt::CaseInsensitive)) dir = dir.mid(root.size());
  const QStringList parts = PartsBelowTarget(dir, Entry.StoredName());
  return parts.isEmpty() ? base : base + parts.join(u'/') + u'/';
}

// The file an entry becomes; refused before anything is written when its
// name could not stay a file under DestDir.
String TZipReader::DestinationFile(const TZipHeaderInfo& Entry) const {
  const String& name = CheckedFileName(Entry);
  return DestinationFolder(Entry) + name;
}

bool TZipReader::MayOverwrite(Integer Index, const TZipHeaderInfo& Entry, String& FName) {
  const QFileInfo existing(FName);
  if (FOverwriteMode == TUZOverwriteMode::Always || !existing.exists()) return true;
  TDateTime entryDate = 0;
  DosDateTimeToDateTime(Entry.FileDateTime, entryDate);
  TDateTime fileDate = 0;
  DosDateTimeToDateTime(FileDosDateTime(FName), fileDate);
  switch (FOverwriteMode) {
    case TUZOverwriteMode::Prompt: {
      bool overwrite = false;
      if (OnPromptForOverwrite)
        OnPromptForOverwrite(this, overwrite, Index, FName);
      else
        overwrite = TUserQuestions::Current().Ask(QStringLiteral("Replace existing file %1?").arg(Entry.FileName()),
                                                  QStringLiteral("File Exists Alert"),
                                                  TQuestionButtons::YesNo) == TQuestionAnswer::Yes;
      return overwrite;
    }
    case TUZOverwriteMode::Never: return false;
    case TUZOverwriteMode::ifNewer: return entryDate > fileDate;
    case TUZOverwriteMode::ifOlder: return entryDate < fileDate;
    case TUZOverwriteMode::Always: return true;
  }
  return false;
}

void TZipReader::ExtractEntry(TRun& Run, Integer Index) {
  const TZipHeaderInfo& entry = *Presented()->Entry(Index);
  auto skipped = [&](TSkipReason Reason, const String& Name, const String& Cause = String()) {
    FSkipCause = Cause;
    const TScopeGuard told([this] { FSkipCause.clear(); });
    bool retry = false;
    if (OnSkippingFile) OnSkippingFile(this, Reason, Name, Index, retry);
    --Run.ToDo;
  };
  auto skip = [&](TSkipReason Reason, const String& Name, const String& Cause = String()) {
    skipped(Reason, Name, Cause);
    FTotalBytes -= entry.UncompressedSize;
  };
  const String folder = DestinationFolder(entry);
  // A folder reached through a symbolic link could be anywhere.
  const String base = QFileInfo(FDestDir.isEmpty() ? QDir::currentPath() : FDestDir).absoluteFilePath();
  for (String path = QFileInfo(folder + u'x').absolutePath(); path.size() > base.size(); path = QFileInfo(path).path())
    if (QFileInfo(path).isSymLink()) RefuseUnsafe(entry.StoredName());

  if (entry.IsFolder()) {
    // A folder that could not be made is not extracted: counting it would let a caller take
    // a partial extraction for a whole one.
    if (FRecreateDirs && !QDir().mkpath(folder)) {
      skipped(srCreateError, folder, QStringLiteral("Cannot create folder %1").arg(folder));
      return;
    }
    ++Run.Extracted;
    return;
  }
  String fname = folder + CheckedFileName(entry);
  bool skipIt = false;
  if (OnStartUnZip) OnStartUnZip(this, Index, fname, skipIt);
  if (skipIt) return;
  if (const String startFolder = QFileInfo(fname).absolutePath(); !QDir(startFolder).exists()) QDir().mkpath(startFolder);

  if (entry.IsEncrypted() && !PasswordAccepted(Index, entry)) {
    skip(srBadPassword, entry.StoredName());
    return;
  }
  if (!MayOverwrite(Index, entry, fname)) {
    skip(srNoOverwrite, fname);
    return;
  }
  // The owner's write bit stands for the read-only attribute: a test of
  // access rights would let the super-user replace read-only files unasked.
  const QFileInfo existing(fname);
  if (existing.exists() && !existing.permissions().testFlag(QFile::WriteOwner)) {
    if (!FReplaceReadOnly || !QFile::setPermissions(fname, QFile::permissions(fname) | QFile::WriteOwner)) {
      skip(srCreateError, fname, QStringLiteral("The file is read-only: %1").arg(fname));
      return;
    }
  }
  // Decoded beside the target, which the overwrite question may have renamed.
  std::unique_ptr<TPendingFile> pending;
  try {
    pending = std::make_unique<TPendingFile>(QFileInfo(fname).absolutePath());
  } catch (const EFCreateError& e) {
    skip(srCreateError, fname, e.Message());
    return;
  }
  // An entry of a method the reader lacks decodes to nothing: the checks below refuse it
  // unless it is empty.
  if (!IsDecodedMethod(entry.CompressionMethod))
    TUserQuestions::Current().Inform(QStringLiteral("Unknown Compression Method"), QStringLiteral("Zip Error"));
  uint32_t crc = 0;
  if (!DecodeEntry(entry, pending->Path(), crc) || crc != entry.Crc32) {
    pending.reset();
    // A wrong password can pass the one-byte check; it shows here.
    if (entry.IsEncrypted()) {
      // The entry was counted in the total and its bytes were written: only the file count drops.
      if (AskNewPassword(Index))
        ExtractEntry(Run, Index);
      else
        skipped(srBadPassword, entry.StoredName());
      return;
    }
    // The entry's bytes stay in the total: they were read, as the progress told.
    if (OnBadCRC) OnBadCRC(this, crc, entry.Crc32, Index);
    --Run.ToDo;
    return;
  }
  SetFileDosDateTime(pending->Path(), entry.FileDateTime);
  QFile::setPermissions(pending->Path(), FRetainAttributes ? StoredPermissions(entry) : CreatedFilePermissions(fname));
  try {
    pending->Commit(fname);
  } catch (const EFCreateError& e) {
    skip(srCreateError, fname, e.Message());
    return;
  }
  ++Run.Extracted;
  if (OnEndUnZip) OnEndUnZip(this, Index, fname);
}

void TZipReader::ExtractToStream(Integer Index, TStream& Output) {
  FBusy = true;
  const TScopeGuard busy([this] { FBusy = false; });
  ReadZip();
  CheckIndex(Index);
  OpenArchive();
  const TScopeGuard close([this] { CloseArchive(); });
  const TZipHeaderInfo& entry = *Presented()->Entry(Index);
  uint32_t crc = 0;
  if (!DecodeEntry(entry, Output, crc) || crc != entry.Crc32) RaiseUndecoded(entry);
}

bool TZipReader::EntryIsAsProved(Integer Index, const TProvedEntry& Proof) {
  FBusy = true;
  const TScopeGuard busy([this] { FBusy = false; });
  ReadZip();
  CheckIndex(Index);
  OpenArchive();
  const TScopeGuard close([this] { CloseArchive(); });
  const TZipHeaderInfo& entry = *Presented()->Entry(Index);
  if (entry.CompressionMethod != kMethodDeflated || entry.IsEncrypted() || entry.HasDataDescriptor() ||
      entry.CompressedSize != Proof.CompressedSize || entry.UncompressedSize != Proof.Size || entry.Crc32 != Proof.Crc)
    return false;
  FArchive->Seek(ArchiveOffset(entry.DiskNumberStart, entry.LocalHeaderOffset), soBeginning);
  TZipHeaderInfo local;
  if (!local.ReadLocal(FArchive.get()) || local.CompressionMethod != kMethodDeflated || local.IsEncrypted() ||
      local.HasDataDescriptor() || local.Crc32 != Proof.Crc || local.CompressedSize != Proof.CompressedSize ||
      local.UncompressedSize != Proof.Size)
    return false;
  FArchive->Seek(local.LocalExtraLength, soCurrent);
  std::vector<uint8_t> block(kBlock);
  uint32_t running = 0xFFFFFFFFu;
  for (uint64_t left = Proof.CompressedSize; left > 0;) {
    const Integer n = Integer(std::min<uint64_t>(left, block.size()));
    if (FArchive->Read(block.data(), n) != n) return false;
    running = ZipCrcUpdate(running, block.data(), size_t(n));
    left -= uint64_t(n);
  }
  return ~running == Proof.CompressedCrc;
}

bool TZipReader::DecodeEntry(const TZipHeaderInfo& Entry, const String& Target, uint32_t& Crc) {
  TLFNFileStream output(Target, kBlock, FFlushFilesOnClose, fmCreate);
  return DecodeEntry(Entry, output, Crc);
}

bool TZipReader::DecodeEntry(const TZipHeaderInfo& Entry, TStream& Output, uint32_t& Crc) {
  FArchive->Seek(ArchiveOffset(Entry.DiskNumberStart, Entry.LocalHeaderOffset), soBeginning);
  uint8_t header[kLocalHeaderSize];
  if (FArchive->Read(header, kLocalHeaderSize) != kLocalHeaderSize || qFromLittleEndian<uint32_t>(header) != kLocalHeaderSignature)
    throw EBadZipFile(QStringLiteral("Not a valid zip file!"));
  const Int64 skip = Int64(qFromLittleEndian<uint16_t>(header + 26)) + qFromLittleEndian<uint16_t>(header + 28);
  FArchive->Seek(skip, soCurrent);

  FFileBytesDone = 0;
  TEntrySource source(FArchive.get(), Entry.CompressedSize, [this] { PumpMessages(); });
  const std::unique_ptr<TByteSource> decrypted = Entry.IsEncrypted() ? DecryptedSource(source, Entry) : nullptr;
  TByteSource& input = decrypted ? *decrypted : source;
  // The decoded bytes: never more than the entry declares.
  TCrcStream sink(
      Output, Entry.UncompressedSize,
      [] { throw EBiggerThanUncompressed(QStringLiteral("File is larger than uncompressed size!")); },
      [&Entry] { WriteFailed(Entry.StoredName()); },
      [this, &Entry](Int64 Done, Int64 Bytes) { ReportProgress(Done, Entry.UncompressedSize, Bytes); });
  bool ok = false;
  switch (Entry.CompressionMethod) {
    case kMethodStored:
      try {
        uint8_t block[kBlock];
        for (size_t n; (n = input.Read(block, kBlock)) > 0;) sink.Write(block, n);
        ok = true;
      } catch (const EBiggerThanUncompressed&) {
        ok = false;  // more data than the entry declares is a failed decode
      }
      break;
    default:
      try {
        if (Entry.CompressionMethod == kMethodDeflated) {
          ok = Inflate(input, sink) == TInflateResult::Ok;
        } else {
          // A method the reader lacks writes nothing and meets the size and
          // CRC checks like any other: an empty entry passes them, any other
          // is refused naming its method.
          ok = DecodeOlderMethod(Entry.CompressionMethod, Entry.Flags, Entry.UncompressedSize, input, sink) ||
               Entry.UncompressedSize == 0;
        }
      } catch (const EUserCanceled&) {
        throw;
      } catch (const ECantWriteUCF&) {
        throw;
      } catch (const EReadError&) {
        throw;  // an archive the disk cannot read is not damaged
      } catch (const EFatalUnzipError&) {
        // An archive that ends inside an entry is cut short, not damaged, except inside
        // deflated data, where running out of input is how a broken stream shows.
        if (Entry.CompressionMethod != kMethodDeflated) throw;
        ok = false;
      } catch (const Exception&) {
        ok = false;  // an oversized or undecodable entry is a failed decode
      }
      break;
  }
  if (auto* buffered = dynamic_cast<TS_BufferStream*>(&Output); buffered && !buffered->FlushBuffer())
    WriteFailed(Entry.StoredName());
  Crc = sink.Crc();
  return ok && sink.Count() == Entry.UncompressedSize;
}
