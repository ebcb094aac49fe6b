/*
 * Builds a zip archive from FilesList. Write first turns the list into paths (ExpandFilesList,
 * ExpandMask). When an archive of ZipName already exists and the write is not split, its entries
 * are walked in stored order: each is copied raw (KeepEntry) or replaced from its file (AddFile),
 * and the remaining paths are then appended. Each file's bytes pass through WriteEntryData: a
 * CRC-counting input, an optional encrypting sink, and then storing, serial deflate, parallel
 * deflate or a result deflated ahead. The state of one call lives in TWriteRun. Whole archives go
 * to a pending file that is committed over ZipName only after syncing and OnCheckArchive; split
 * sets go to TZipSpanWriteStream.
 */
#include "zip/ZipWriter.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/UserQuestions.h"
#include "platform/rtl/WorkerThreads.h"
#include "zip/CrcStream.h"
#include "zip/Deflate.h"
#include "zip/DeflateAhead.h"
#include "zip/DirSearch.h"
#include "zip/ParallelDeflate.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include "zip/ZipMasks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <future>

namespace {

// Block size used for every raw copy loop and for stored data.
constexpr Integer kBlock = 32768;
// DOS attribute bits in the low byte of the external attributes: read-only, folder and archive.
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kDosFolder = 0x10;
constexpr uint32_t kDosArchive = 0x20;
// Largest value a 32-bit size or offset field of the format can hold; every size and the archive
// end are checked against it.
constexpr Int64 kMaxSize = 0xFFFFFFFF;
// Largest count the 16-bit entry-count fields of the end record can hold; Append refuses more.
constexpr Integer kMaxEntries = 0xFFFF;

// Entries are made on a Unix host: the high word of the external attributes
// carries the file's type and mode, which peers on this platform expect. An entry
// whose name is written in the OEM code page says MS-DOS instead (its record sees to it).
constexpr uint16_t kMadeByUnix = (3 << 8) | 20;

// Packs the Unix type and permission bits into the high word and DOS bits into the low word.
// Example: a regular file with rw-r--r-- gives mode 0100644 and DOS 0x20, so the result is
// (0100644 << 16) | 0x20. A folder without owner write gives DOS 0x10 | 0x01.
uint32_t UnixAttributes(const QFileInfo& Info, bool Folder) {
  // A path that does not exist (a folder line need not) gets owner read, write and execute by
  // default.
  const QFile::Permissions p = Info.exists() ? Info.permissions() : QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  uint32_t mode = Folder ? 040000 : 0100000;
  const std::pair<QFile::Permission, uint32_t> bits[] = {
      {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100}, {QFile::ReadGroup, 040}, {QFile::WriteGroup, 020},
      {QFile::ExeGroup, 010},   {QFile::ReadOther, 04},    {QFile::WriteOther, 02},  {QFile::ExeOther, 01}};
  for (const auto& [permission, bit] : bits)
    if (p.testFlag(permission)) mode |= bit;
  uint32_t dos = Folder ? kDosFolder : kDosArchive;
  // Read-only in DOS terms follows only the owner write bit.
  if (!(mode & 0200)) dos |= kDosReadOnly;
  return (mode << 16) | dos;
}

// Every short write in this file ends here, so running out of space always raises the same error.
[[noreturn]] void NoRoom() { RaiseNotEnoughRoom(); }

// Works on a copy, so the caller's string keeps its backslashes.
String Slashed(const String& Path) { return QString(Path).replace(u'\\', u'/'); }

// Final sink of an entry's data. Written counts every byte that reached the archive, an encryption
// header included, and becomes the compressed size.
class TArchiveSink : public TByteSink {
public:
  TArchiveSink(TStream* Output, std::function<void()> Pump) : FOutput(Output), FPump(std::move(Pump)) {}
  void Write(const uint8_t* Buffer, size_t Count) override {
    if (FOutput->Write(Buffer, Integer(Count)) != Integer(Count)) NoRoom();
    Written += Count;
    // Pumps after each write, so long deflates keep the caller responsive.
    FPump();
  }
  uint64_t Written = 0;
private:
  TStream* FOutput;
  std::function<void()> FPump;
};

}  // namespace

// State of one Write call, destroyed with it. Lines are the paths still to add;
// ProcessExistingEntries removes each line it matches, so the main loop never adds the same file
// twice.
struct TZipWriter::TWriteRun {
  QStringList Lines;
  QStringList DisposeList;
  std::unique_ptr<TSortedZip> NewDirectory = std::make_unique<TSortedZip>(ByNone, true, dupError);
  // Stored names taken so far; file names are case-sensitive here.
  QSet<String> Names;
  // Starts blank, or as a copy of the old end record so that its comment carries over; the counts
  // and offsets are set in WriteDirectory.
  TEndCentral End;
  std::unique_ptr<TPendingFile> Pending;
  std::unique_ptr<TS_BufferStream> Output;
  // Files added or replaced; kept entries do not count. This is what Write returns.
  Integer Added = 0;
};

TZipWriter::TZipWriter(TComponent* AOwner)
    : TZipReader(AOwner), FExcludeList(std::make_unique<TStringList>()), FNoCompressList(std::make_unique<TStringList>()) {}

TZipWriter::~TZipWriter() = default;

// Clearing StorePaths also clears the two options that depend on it, so setting RelativePaths and
// then clearing StorePaths leaves both off.
void TZipWriter::SetStorePaths(bool Value) {
  FStorePaths = Value;
  if (!Value) FStoreVolumes = FRelativePaths = false;
}

void TZipWriter::SetRelativePaths(bool Value) {
  FRelativePaths = Value;
  if (Value) FStorePaths = FRecurse = true;
}

void TZipWriter::SetStoreVolumes(bool Value) {
  FStoreVolumes = Value;
  if (Value) FStorePaths = true;
}

// A blank name returns 0 before anything is opened. OnZipComplete fires only when Write returns,
// not when it throws.
Integer TZipWriter::CompressFiles() {
  if (ZipName().trimmed().isEmpty()) return 0;
  const Integer count = Write();
  if (OnZipComplete) OnZipComplete(this, count);
  return count;
}

Integer TZipWriter::Write() {
  FBusy = true;
  const TZipSortMode mode = SortMode();
  // KeepZipOpen is forced on and sorting turned off for the run, so directory indices follow
  // archive order (OnUpdate reports them); the guard restores both.
  const bool keepOpen = KeepZipOpen();
  SetKeepZipOpen(true);
  Sort(ByNone);
  TWriteRun run;
  FProved.clear();
  // Runs on success and on every throw. After success Output and Pending are already gone, so a
  // discard of split parts happens only on failure. FilesList is cleared either way.
  const TScopeGuard finish([&] {
    if (auto* parts = dynamic_cast<TZipSpanWriteStream*>(run.Output.get())) parts->Discard();
    run.Output.reset();
    run.Pending.reset();
    FDeflater.reset();
    FParallelDeflater.reset();
    FDeflateAhead.reset();
    Sort(mode);
    SetKeepZipOpen(keepOpen);
    CloseArchive();
    FBusy = false;
    FilesList()->Clear();
  });
  FTotalBytes = FBytesDone = 0;
  const bool split = FMultiZipInfo->MultiMode != mmNone;
  // Only a whole, non-new archive whose file exists is rebuilt; a split write always makes a new
  // set from the files alone.
  const bool rebuilding = !split && !FNewArchive && QFileInfo::exists(ZipName());
  if (rebuilding) OpenArchive();
  if (FilesList()->Count() > 0) ExpandFilesList(run);

  if (split) {
    // The first part's room is computed from the number of paths, whether paths are stored and the
    // comment length.
    const Int64 room = FirstPartRoom(*FMultiZipInfo, ZipName(), Integer(run.Lines.size()), FStorePaths,
                                     FEndCentral.CommentLength);
    run.Output = std::make_unique<TZipSpanWriteStream>(ZipName(), *FMultiZipInfo, room, OnGetNextDisk,
                                                       OnPrepareNextDisk, this);
  } else {
    // The new archive grows beside the old one, so the final rename is atomic.
    run.Pending = std::make_unique<TPendingFile>(QFileInfo(ZipName()).absolutePath(), [this](const String& Name) {
      if (OnTempFileNamed) OnTempFileNamed(this, Name);
    });
    run.Output = std::make_unique<TLFNFileStream>(run.Pending->Path(), 65536, false, fmCreate);
  }
  // The old comment goes into the new end record when rebuilding or when it was changed; the entry
  // counts are zeroed because the new directory sets them.
  if (rebuilding || FEndCentral.CommentModified) {
    if (rebuilding) LoadZipComment();
    run.End.Assign(&FEndCentral);
    run.End.EntriesOnThisDisk = run.End.TotalEntries = 0;
    run.End.CommentModified = false;
  }
  if (!run.Lines.isEmpty()) {
    bool stop = false;
    // The handler receives the end record by reference and may edit it or stop the run before any
    // data is written.
    if (OnStartZipInfo) OnStartZipInfo(this, Integer(run.Lines.size()), FTotalBytes, run.End, stop);
    if (stop) throw EUserCanceled(QStringLiteral("User canceled Zip operation"));
  }
  // Small files are deflated ahead only for a whole new archive; rebuilding or splitting never
  // starts it.
  if (!split && !rebuilding) StartDeflateAhead(run.Lines);
  // Old entries go first, so kept and replaced entries stay in their original order and new files
  // follow them.
  if (rebuilding) ProcessExistingEntries(run);
  for (const String& line : QStringList(run.Lines)) {
    auto entry = NewEntry();
    // Lines that AddFile refuses (missing, unopenable, duplicate or skipped) are neither counted
    // nor disposed.
    if (!AddFile(run, line, *entry)) continue;
    Append(run, std::move(entry));
    ++run.Added;
    if (FDispose) run.DisposeList << line;
  }
  WriteDirectory(run);
  // The flush comes before the position is read, so size is the true logical end of the written
  // data.
  if (!run.Output->FlushBuffer()) NoRoom();
  const Int64 size = run.Output->Position();
  // A split set is known by the name of its last part from now on.
  if (split) SetZipName(static_cast<TZipSpanWriteStream&>(*run.Output).Finish());
  SetLoadedSet(split ? FMultiZipInfo->MultiMode : mmNone, run.End.ThisDiskNumber);
  run.Output.reset();
  // The old archive is closed before the new file is renamed over it.
  CloseArchive(true);
  if (!split) {
    // Data stored again after deflate grew it may leave bytes past the end. Only such a
    // file is cut: cutting one to its own length made the file system write it out on
    // this thread before returning, time the read-back below shares with the sync.
    if (QFileInfo(run.Pending->Path()).size() != size && !QFile::resize(run.Pending->Path(), size)) NoRoom();
    // The archive is read back while it goes to disk; it takes its name only
    // once both are done (a check that fails waits for the disk too).
    std::future<void> synced = StartOrDefer([&run] { run.Pending->Sync(); });
    if (OnCheckArchive) OnCheckArchive(this, run.Pending->Path());
    // Rethrows any sync failure, so a failed sync stops the commit.
    synced.get();
    run.Pending->Commit(ZipName());
    // Syncing the folder makes the rename itself durable.
    SyncFolder(QFileInfo(ZipName()).absolutePath());
  }

  // The in-memory directory and end record switch to the new archive only after the commit; up to
  // there a throw leaves both describing the old one.
  FSorted.reset();
  FDirectory = std::move(run.NewDirectory);
  FEndCentral.Assign(&run.End);
  FEndCentral.CommentModified = false;  // the comment is the written archive's now
  StampArchive();
  // The directory copy goes to the first part only for a set with more than one part; with spanned
  // disks, disk 1 is asked for first.
  if (split && FMultiZipInfo->SaveZipInfoOnFirstDisk && FEndCentral.ThisDiskNumber > 0) {
    if (MultiMode() == mmSpan) {
      const TBusyCursor busy;
      SwitchToDisk(1);
    }
    WriteZipConfigFile(ZipName(), *FDirectory, FEndCentral);
  }
  // Sources are removed only after everything above succeeded. OnDisposeFile can keep a file, and
  // a failed removal is ignored.
  for (const String& file : run.DisposeList) {
    bool skip = false;
    if (OnDisposeFile) OnDisposeFile(this, file, skip);
    if (!skip) QFile::remove(file);
  }
  if (OnTotalPercentDone) OnTotalPercentDone(this, 100);
  return run.Added;
}

bool TZipWriter::MatchesList(const TStringList& List, const String& Path) {
  const String path = Slashed(Path);
  const String name = path.mid(path.lastIndexOf(u'/') + 1);
  for (Integer i = 0; i < List.Count(); ++i) {
    const String mask = Slashed(List.Strings(i));
    if (MatchesMask(mask, mask.contains(u'/') ? path : name)) return true;
  }
  return false;
}

bool TZipWriter::IsExcluded(const String& Path) const { return MatchesList(*FExcludeList, Path); }

// A linear scan of the old directory by stored name; false when no directory is loaded.
bool TZipWriter::InArchive(const String& StoredName) const {
  for (Integer i = 0; FDirectory && i < FDirectory->Count(); ++i)
    if (FDirectory->Entry(i)->StoredName() == StoredName) return true;
  return false;
}

// Example with StorePaths and RootDir "C:/data/": "C:/data/docs/a.txt" gets Directory "docs\" with
// RelativePaths, otherwise "data\docs\" once the drive and leading slash are dropped. Without
// StorePaths the Directory is empty. A folder path ending in '/' gets an empty FileName.
void TZipWriter::ApplyStoredName(TZipHeaderInfo& Entry, const String& Path) const {
  const String path = Slashed(Path);
  const qsizetype slash = path.lastIndexOf(u'/');
  String dir;
  if (FStorePaths) {
    dir = path.left(slash + 1);
    const String root = Slashed(RootDir());
    // The prefix test is case-sensitive and works on slashed forms of both strings.
    if (FRelativePaths && !root.isEmpty() && dir.startsWith(root)) dir = dir.mid(root.size());
    if (!FStoreVolumes) {
      if (dir.size() >= 2 && dir[1] == u':') dir.remove(0, 2);
      if (dir.startsWith(u'/')) dir.remove(0, 1);
    }
  }
  Entry.SetFileName(path.mid(slash + 1));
  Entry.SetDirectory(dir.replace(u'/', u'\\'));
}

// Uses a throwaway entry, so matching and freshening apply exactly the naming rules AddFile
// stores.
String TZipWriter::StoredNameOf(const String& Path) const {
  TZipHeaderInfo entry;
  ApplyStoredName(entry, Path);
  return entry.StoredName();
}

// Lines ending in '/' are folders, kept without any existence or exclusion check. Wildcard lines
// are expanded after all plain ones, so their files follow in Lines. Plain names without a slash
// are taken under RootDir.
void TZipWriter::ExpandFilesList(TWriteRun& Run) {
  QStringList masks;
  for (Integer i = 0; i < FilesList()->Count(); ++i) {
    const String line = Slashed(FilesList()->Strings(i));
    if (line.endsWith(u'/')) {
      Run.Lines << line;
    } else if (IsWildcardName(line)) {
      masks << line;
    } else {
      const String path = line.contains(u'/') ? line : Slashed(RootDir()) + line;
      if (IsExcluded(path)) continue;
      const QFileInfo info(path);
      if (!info.exists()) {
        if (OnNoSuchFile) OnNoSuchFile(this, path);
        continue;
      }
      // Freshen only updates: a file whose stored name the archive lacks is dropped.
      if (FZipAction == zaFreshen && !InArchive(StoredNameOf(path))) continue;
      FTotalBytes += info.size();
      Run.Lines << path;
    }
  }
  for (const String& mask : masks) ExpandMask(mask, Run.Lines);
}

// A leading '|' turns recursion off for this mask and '>' turns it on, overriding Recurse. The
// folder comes from the mask, else RootDir, else the current directory.
void TZipWriter::ExpandMask(String Mask, QStringList& Lines) {
  bool recurse = FRecurse;
  if (Mask.startsWith(u'|') || Mask.startsWith(u'>')) {
    recurse = Mask.startsWith(u'>');
    Mask.remove(0, 1);
  }
  const qsizetype slash = Mask.lastIndexOf(u'/');
  String folder = slash >= 0 ? Mask.left(slash + 1) : Slashed(RootDir());
  if (folder.isEmpty()) folder = QDir::currentPath() + u'/';
  String name = Mask.mid(slash + 1);
  // With "*.*" mapped to "*", names without a dot match too.
  if (name == QStringLiteral("*.*")) name = QStringLiteral("*");
  if (!IsWildcardName(folder) && !QDir(folder).exists()) return;
  const String archive = QFileInfo(ZipName()).absoluteFilePath();
  TDirSearch search(folder, recurse, name);
  Int64 size = 0;
  for (String file; !(file = search.NextFile(size)).isEmpty();) {
    if (OnRecursingFile) OnRecursingFile(this, file);
    if (file.endsWith(u'/')) {
      if (recurse && FAddDirEntriesOnRecurse) Lines << file;
      continue;
    }
    // The archive being written is never added into itself.
    if (IsExcluded(file) || QFileInfo(file).absoluteFilePath() == archive) continue;
    if (FZipAction == zaFreshen && !InArchive(StoredNameOf(file))) continue;
    Lines << file;
    FTotalBytes += size;
    PumpMessages();
  }
}

// Each old entry is matched to the first line with the same stored name, a linear search per
// entry. An unmatched entry is copied as it is; a matched line is taken out of Lines so the main
// loop skips it.
void TZipWriter::ProcessExistingEntries(TWriteRun& Run) {
  for (Integer i = 0; i < FDirectory->Count(); ++i) {
    auto entry = NewEntry();
    entry->Assign(FDirectory->Entry(i));
    LoadEntryComment(*entry);
    qsizetype match = -1;
    for (qsizetype k = 0; k < Run.Lines.size() && match < 0; ++k)
      if (StoredNameOf(Run.Lines[k]) == entry->StoredName()) match = k;
    if (match < 0) {
      KeepEntry(Run, *entry);
      Append(Run, std::move(entry));
      continue;
    }
    const String line = Run.Lines.takeAt(match);
    TDateTime entryDate = 0, fileDate = 0;
    DosDateTimeToDateTime(entry->FileDateTime, entryDate);
    DosDateTimeToDateTime(FileDosDateTime(line), fileDate);
    // Dates are compared after conversion from DOS form, which has 2-second steps. An entry at
    // least as new as the file is kept unless the action is replace, and its source can still be
    // disposed.
    if (FZipAction != zaReplace && entryDate >= fileDate) {
      if (OnUpdate) OnUpdate(this, uaKeeping, i);
      if (FDispose) Run.DisposeList << line;
      KeepEntry(Run, *entry);
      Append(Run, std::move(entry));
      continue;
    }
    if (OnUpdate) OnUpdate(this, uaReplacing, i);
    auto fresh = NewEntry();
    if (AddFile(Run, line, *fresh)) {
      Append(Run, std::move(fresh));
      ++Run.Added;
      if (FDispose) Run.DisposeList << line;
    } else {
      // A file that cannot be read now must not cost the copy the archive has.
      KeepEntry(Run, *entry);
      Append(Run, std::move(entry));
    }
  }
}

// Copies an entry's compressed bytes without decoding them. The new local header is built from the
// central-directory fields and followed by the old local extra field, which it reads from the old
// local header.
void TZipWriter::KeepEntry(TWriteRun& Run, TZipHeaderInfo& Entry) {
  uint8_t header[kLocalHeaderSize];
  FArchive->Seek(ArchiveOffset(Entry.DiskNumberStart, Entry.LocalHeaderOffset), soBeginning);
  if (FArchive->Read(header, kLocalHeaderSize) != kLocalHeaderSize || qFromLittleEndian<uint32_t>(header) != kLocalHeaderSignature)
    throw EBadZipFile(QStringLiteral("Not a valid zip file!"));
  // Offsets 26 and 28 of a local header hold the name and extra field lengths; the name is skipped
  // because WriteLocal writes it from the entry.
  FArchive->Seek(qFromLittleEndian<uint16_t>(header + 26), soCurrent);
  QByteArray localExtra(qFromLittleEndian<uint16_t>(header + 28), Qt::Uninitialized);
  if (FArchive->Read(localExtra.data(), Integer(localExtra.size())) != Integer(localExtra.size()))
    throw EFatalUnzipError(QStringLiteral("Premature end of file reached"));
  Entry.LocalExtraLength = uint16_t(localExtra.size());
  // The sizes go into the new local header, so no descriptor has to follow the data.
  if (!Entry.IsEncrypted()) Entry.Flags &= uint16_t(~kFlagDataDescriptor);
  // The rebuilt archive is a single file, so every entry starts on disk 0.
  Entry.DiskNumberStart = 0;
  Entry.WriteLocal(Run.Output.get());
  if (Run.Output->Write(localExtra.constData(), Integer(localExtra.size())) != Integer(localExtra.size())) NoRoom();
  uint8_t block[kBlock];
  // Exactly CompressedSize bytes follow the local extra field; a short read means the old archive
  // is cut off.
  for (uint32_t left = Entry.CompressedSize; left > 0;) {
    const Integer n = Integer(std::min<uint32_t>(left, kBlock));
    if (FArchive->Read(block, n) != n) throw EFatalUnzipError(QStringLiteral("Premature end of file reached"));
    if (Run.Output->Write(block, n) != n) NoRoom();
    left -= uint32_t(n);
  }
  // An encrypted entry keeps the flag (its check byte comes from the time), so
  // readers look for a descriptor after its data: it gets one.
  if (Entry.HasDataDescriptor()) {
    // A data descriptor: signature, CRC, compressed size and uncompressed size, 4 bytes each, all
    // little-endian.
    uint8_t descriptor[16];
    qToLittleEndian<uint32_t>(0x08074b50, descriptor);
    qToLittleEndian<uint32_t>(Entry.Crc32, descriptor + 4);
    qToLittleEndian<uint32_t>(Entry.CompressedSize, descriptor + 8);
    qToLittleEndian<uint32_t>(Entry.UncompressedSize, descriptor + 12);
    if (Run.Output->Write(descriptor, 16) != 16) NoRoom();
  }
}

// Fills Entry and writes it to the output; returns false without writing anything when the file is
// gone, cannot be opened and no retry is asked, its stored name is already taken, or OnStartZip
// skips it. Folders get a stored entry with no data.
bool TZipWriter::AddFile(TWriteRun& Run, const String& Line, TZipHeaderInfo& Entry) {
  const bool folder = Line.endsWith(u'/');
  const QFileInfo info(Line);
  std::unique_ptr<TStream> source;
  Int64 size = 0;
  Entry.FileDateTime = FileDosDateTime(Line);
  Entry.VersionMadeBy = kMadeByUnix;
  if (folder) {
    Entry.CompressionMethod = kMethodStored;
    Entry.InternalAttributes = 0;
    Entry.Crc32 = 0;
    Entry.ExternalAttributes = UnixAttributes(info, true);
  } else {
    if (!info.exists()) return false;
    Entry.ExternalAttributes = UnixAttributes(info, false);
    if (OnOpenSource) source = OnOpenSource(this, Line);
    // The size comes from the stream OnOpenSource returned, else from the file on disk.
    size = source ? source->Size() : info.size();
    // OnSkippingFile decides after each open failure whether to try again; no retry skips the
    // file.
    for (; !source;) {
      try {
        source = std::make_unique<TLFNFileStream>(Line, 8192, false, fmOpenRead | fmShareDenyNone);
        break;
      } catch (const EFOpenError&) {
        bool retry = false;
        if (OnSkippingFile) OnSkippingFile(this, srFileOpenError, Line, -1, retry);
        if (!retry) return false;
      }
    }
    if (size > kMaxSize) throw EZipTooLarge(QStringLiteral("File larger than 4 GiB: %1").arg(Line));
    Entry.UncompressedSize = uint32_t(size);
    // A placeholder: WriteEntryData sets the internal attributes again for every file.
    Entry.InternalAttributes = 2;
  }
  ApplyStoredName(Entry, Line);
  Entry.DiskNumberStart = 0;
  // Names collects kept, replaced and added entries alike, so a second source with the same stored
  // name is refused. The retry flag is not read here.
  if (Run.Names.contains(Entry.StoredName())) {
    bool retry = false;
    if (OnSkippingFile) OnSkippingFile(this, srNoOverwrite, Line, -1, retry);
    FTotalBytes -= size;
    return false;
  }
  bool skip = false;
  if (OnStartZip) OnStartZip(this, Line, Entry, skip);
  if (skip) {
    FTotalBytes -= size;
    return false;
  }
  // Pack level 0, or a match in NoCompressList, stores the file.
  const bool store = FPackLevel == 0 || MatchesList(*FNoCompressList, Line);
  if (!folder) Entry.CompressionMethod = store ? kMethodStored : kMethodDeflated;
  if (!folder && FMultiZipInfo->MultiMode == mmSpan) return AddThroughTempFile(Run, *source, Line, size, Entry, store);
  PlaceLocalHeader(*Run.Output, Entry);
  Entry.WriteLocal(Run.Output.get());
  if (folder) {
    if (OnEndZip) OnEndZip(this, Line, 0, 0, 0);
    return true;
  }

  const Int64 dataStart = Run.Output->Position();
  TEntryData data = WriteEntryData(Run, *source, Line, size, Entry, store);
  // Deflate can make incompressible data larger: such an entry is stored
  // instead, unless the data already went on to later parts of a split set.
  if (!store && data.Written > uint64_t(data.Read) && !dynamic_cast<TZipSpanWriteStream*>(Run.Output.get())) {
    if (!Run.Output->FlushBuffer()) NoRoom();
    Run.Output->Seek(dataStart, soBeginning);
    FBytesDone -= data.Read;
    data = WriteEntryData(Run, *source, Line, size, Entry, true);
  }
  // Any entry whose data passes 4 GiB raises instead of wrapping the 32-bit field.
  if (data.Written > uint64_t(kMaxSize)) throw EZipTooLarge(QStringLiteral("The archive would pass 4 GiB"));
  Entry.CompressedSize = uint32_t(data.Written);
  // What was read counts, should the file have changed since it was listed.
  Entry.UncompressedSize = uint32_t(data.Read);
  Entry.Crc32 = data.Crc;
  // Patches the header written before the data with the final CRC and sizes, and returns the end
  // position reported to OnEndZip.
  const Int64 end = RewriteLocalHeader(*Run.Output, Entry);
  if (OnEndZip) OnEndZip(this, Line, Entry.UncompressedSize, Entry.CompressedSize, end);
  return true;
}

// Output is swapped for a temporary file while the data is written, and the guard swaps it back
// even on a throw. The local header then goes to the disks once with its final values, followed by
// a copy of the temporary file. The file is removed on every exit.
bool TZipWriter::AddThroughTempFile(TWriteRun& Run, TStream& Source, const String& Line, Int64 Size,
                                    TZipHeaderInfo& Entry, bool Store) {
  const String temp = TempFileName(FTempPath.isEmpty() ? QDir::tempPath() : FTempPath);
  const TScopeGuard removeTemp([&temp] { QFile::remove(temp); });
  TEntryData data{};
  {
    std::unique_ptr<TS_BufferStream> aside = std::make_unique<TLFNFileStream>(temp, 65536, true, fmCreate);
    std::swap(Run.Output, aside);
    const TScopeGuard back([&] { std::swap(Run.Output, aside); });
    data = WriteEntryData(Run, Source, Line, Size, Entry, Store);
    if (!Store && data.Written > uint64_t(data.Read)) {
      if (!Run.Output->FlushBuffer()) NoRoom();
      // The temporary file holds only this entry, so a stored rerun starts again at offset 0.
      Run.Output->Seek(0, soBeginning);
      FBytesDone -= data.Read;
      data = WriteEntryData(Run, Source, Line, Size, Entry, true);
    }
    if (!Run.Output->FlushBuffer()) NoRoom();
  }
  if (data.Written > uint64_t(kMaxSize)) throw EZipTooLarge(QStringLiteral("The archive would pass 4 GiB"));
  Entry.CompressedSize = uint32_t(data.Written);
  Entry.UncompressedSize = uint32_t(data.Read);
  Entry.Crc32 = data.Crc;
  PlaceLocalHeader(*Run.Output, Entry);
  Entry.WriteLocal(Run.Output.get());
  TFileStream compressed(temp, fmOpenRead);
  uint8_t block[kBlock];
  for (uint64_t left = data.Written; left > 0;) {
    const Integer n = Integer(std::min<uint64_t>(left, kBlock));
    if (compressed.Read(block, n) != n) throw EFatalUnzipError(QStringLiteral("Premature end of file reached"));
    if (Run.Output->Write(block, n) != n) NoRoom();
    left -= uint64_t(n);
    PumpMessages();
  }
  if (OnEndZip) OnEndZip(this, Line, Entry.UncompressedSize, Entry.CompressedSize, Run.Output->Position());
  return true;
}

// Keys in FProved are stored names with backslash folders, so '/' is converted before the lookup.
// FProved is emptied at the start of each Write.
std::optional<TProvedEntry> TZipWriter::ProvedEntry(const String& StoredName) const {
  String stored = StoredName;
  const auto found = FProved.find(stored.replace(u'/', u'\\'));
  if (found == FProved.end()) return std::nullopt;
  return found->second;
}

// Rewinds Source and clears the method, level, encryption and proved state, so a second call for
// the same entry starts clean. The input is capped at 4 GiB and throws past it, which catches a
// file that grew after it was listed.
TZipWriter::TEntryData TZipWriter::WriteEntryData(TWriteRun& Run, TStream& Source, const String& Line, Int64 Size,
                                                  TZipHeaderInfo& Entry, bool Store) {
  Source.Seek(0, soBeginning);
  FFileBytesDone = 0;
  FProved.erase(Entry.StoredName());
  Entry.CompressionMethod = Store ? kMethodStored : kMethodDeflated;
  Entry.Flags &= uint16_t(~(kFlagEncrypted | TDeflater::LevelFlags(FPackLevel)));
  // A file past the format's 4 GiB is refused, whatever its size was when listed.
  TCrcStream input(
      Source, uint64_t(kMaxSize), [&Line] { throw EZipTooLarge(QStringLiteral("File larger than 4 GiB: %1").arg(Line)); },
      nullptr, [this, Size](Int64 Done, Int64 Bytes) { ReportProgress(Done, Size, Bytes); });
  TArchiveSink output(Run.Output.get(), [this] { PumpMessages(); });
  const std::unique_ptr<TByteSink> sealed = EncryptingSink(Source, output, Entry);
  // With a Password the data passes through the encrypting sink, which wraps the counting one, so
  // Written includes the encryption header.
  TByteSink& sink = sealed ? *sealed : static_cast<TByteSink&>(output);
  if (Store) {
    uint8_t block[kBlock];
    for (size_t n; (n = input.Read(block, kBlock)) > 0;) sink.Write(block, n);
    // Stored entries get internal attributes 0.
    Entry.InternalAttributes = 0;
  } else {
    TDeflateResult result;
    // The choice rests on the listed size. Large files go to parallel pieces, other files to their
    // deflated-ahead result when one was started, and everything else to the single deflater,
    // which is made on first use and kept for the run.
    if (FDeflateThreads > 1 && uint64_t(Size) >= TParallelDeflater::kPieceSize) {
      if (!FParallelDeflater) FParallelDeflater = std::make_unique<TParallelDeflater>(FDeflateThreads);
      result = FParallelDeflater->Deflate(input, sink, FPackLevel);
      // What was proved is the deflate data, not the encrypted bytes written.
      if (result.PiecesProved && !sealed)
        FProved[Entry.StoredName()] = {result.CompressedSize, result.CompressedCrc, input.Count(), input.Crc()};
    } else if (FDeflateAhead) {
      result = DeflateSmallFile(input, sink, Line);
    } else {
      if (!FDeflater) FDeflater = std::make_unique<TDeflater>();
      result = FDeflater->Deflate(input, sink, FPackLevel);
    }
    // The level's flags are the deflate's from its start: a file it gives back to be
    // stored keeps them.
    Entry.Flags |= TDeflater::LevelFlags(FPackLevel);
    // A deflater that gives data back as stored changes only the method.
    if (result.Stored) Entry.CompressionMethod = kMethodStored;
    Entry.InternalAttributes = result.Text ? 1 : 0;
  }
  return {output.Written, Int64(input.Count()), input.Crc()};
}

// Needs at least two threads and a nonzero pack level. Only existing regular files below one
// parallel piece and outside NoCompressList qualify, and fewer than two of them starts nothing.
void TZipWriter::StartDeflateAhead(const QStringList& Lines) {
  if (FDeflateThreads < 2 || FPackLevel == 0) return;
  QStringList small;
  for (const String& line : Lines) {
    if (line.endsWith(u'/') || MatchesList(*FNoCompressList, line)) continue;
    const QFileInfo info(line);
    if (info.isFile() && uint64_t(info.size()) < TParallelDeflater::kPieceSize) small << line;
  }
  if (small.size() > 1) FDeflateAhead = std::make_unique<TDeflateAhead>(small, FDeflateThreads, FPackLevel);
}

TDeflateResult TZipWriter::DeflateSmallFile(TCrcStream& Input, TByteSink& Output, const String& Line) {
  // Read as far as a small file goes: one that grew since it was listed is
  // deflated from what was read and the rest of it.
  std::vector<uint8_t> bytes;
  const TScopeGuard forget([&bytes] { std::fill(bytes.begin(), bytes.end(), 0); });
  bool whole = false;
  uint8_t block[kBlock];
  // Reads until end of file or until about one piece is held; each pass adds up to kBlock, so the
  // buffer can pass kPieceSize by less than one block.
  while (!whole && bytes.size() < TParallelDeflater::kPieceSize) {
    const size_t n = Input.Read(block, kBlock);
    bytes.insert(bytes.end(), block, block + n);
    whole = n == 0;
  }
  const std::unique_ptr<TDeflateAhead::TDeflated> ahead = FDeflateAhead->Take(Line);
  // The ahead result is used only when the whole file was read and level, size and CRC all match.
  // Example: a file listed at 10 KB that is now 12 KB fails the size test and is deflated again
  // here.
  if (whole && ahead && ahead->Level == FPackLevel && ahead->Size == Input.Count() && ahead->Crc == Input.Crc()) {
    Output.Write(ahead->Output.data(), ahead->Output.size());
    return ahead->Result;
  }
  // The file changed since, or could not be read ahead: what is read now goes in.
  class TReadOnSource : public TByteSource {
  public:
    TReadOnSource(const std::vector<uint8_t>& Read, TByteSource& Rest) : FRead(Read), FRest(Rest) {}
    size_t Read(uint8_t* Buffer, size_t Count) override {
      if (FAt == FRead.size()) return FRest.Read(Buffer, Count);
      const size_t n = std::min(Count, FRead.size() - FAt);
      std::copy_n(FRead.begin() + long(FAt), n, Buffer);
      FAt += n;
      return n;
    }
  private:
    const std::vector<uint8_t>& FRead;
    TByteSource& FRest;
    size_t FAt = 0;
  } source(bytes, Input);
  if (!FDeflater) FDeflater = std::make_unique<TDeflater>();
  return FDeflater->Deflate(source, Output, FPackLevel);
}

// The limit is checked before the add, so the directory never holds more than 65535 entries. The
// name is recorded for AddFile's duplicate check, and the directory takes ownership of the entry.
void TZipWriter::Append(TWriteRun& Run, std::unique_ptr<TZipHeaderInfo> Entry) {
  if (Run.NewDirectory->Count() >= kMaxEntries) throw EZipTooLarge(QStringLiteral("More than 65535 entries"));
  Run.Names.insert(Entry->StoredName());
  Run.NewDirectory->Add(Entry.release());
}

// When WriteSplitDirectory returns true the split stream has written the directory and end record
// itself. Otherwise the central entries follow the data in order and the end record keeps the
// comment held by End.
void TZipWriter::WriteDirectory(TWriteRun& Run) {
  if (WriteSplitDirectory(*Run.Output, *Run.NewDirectory, Run.End)) return;
  const Int64 offset = Run.Output->Position();
  for (Integer i = 0; i < Run.NewDirectory->Count(); ++i) Run.NewDirectory->Entry(i)->WriteCentral(Run.Output.get());
  const Int64 end = Run.Output->Position();
  if (end > kMaxSize) throw EZipTooLarge(QStringLiteral("The archive would pass 4 GiB"));
  Run.End.ThisDiskNumber = Run.End.CentralDirDisk = 0;
  // The count fits 16 bits because Append caps it at 65535.
  Run.End.EntriesOnThisDisk = Run.End.TotalEntries = uint16_t(Run.NewDirectory->Count());
  Run.End.CentralDirOffset = uint32_t(offset);
  Run.End.CentralDirSize = uint32_t(end - offset);
  Run.End.Write(Run.Output.get());
}
