#include "zip/ZipSpan.h"
#include "platform/rtl/UserQuestions.h"
#include "zip/RemovableMedia.h"
#include "zip/ZipErrors.h"
#include "zip/ZipFileUtils.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace {

String WithExtension(const String& Name, const String& Extension) {
  const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\')));
  return (dot > slash ? Name.left(dot) : Name) + Extension;
}

[[noreturn]] void NoRoom(const String& Why) {
  throw ENotEnoughRoom(QStringLiteral("Not enough room to write archive: ") + Why);
}

}  // namespace

void TMultiZipInfo::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TMultiZipInfo*>(Source))
    *this = *other;
  else
    TPersistent::Assign(Source);
}

String ZipPartName(const String& ZipName, Integer Disk) {
  return WithExtension(ZipName, QStringLiteral(".%1").arg(Disk, 3, 10, QLatin1Char('0')));
}

String ZipConfigName(const String& ZipName) { return WithExtension(ZipName, QStringLiteral(".zfc")); }

void DefaultGetNextDisk(TMultiMode Mode, Integer NextDisk, String& FName) {
  if (Mode != mmSpan) {
    FName = ZipPartName(FName, NextDisk);
    return;
  }
  const TNormalCursorWhileAsking normalCursor;
  if (TUserQuestions::Current().Ask(QStringLiteral("Please insert disk %1 of the multi-disk set.").arg(NextDisk),
                                    String(), TQuestionButtons::OkCancel) != TQuestionAnswer::Ok)
    FName.clear();
}

String AskForPart(Integer Disk, const String& Current, const TGetNextDiskEvent& Ask, TObject* Sender) {
  String missing;
  for (;;) {
    String name = Current;
    Ask(Sender, Disk, name);
    if (name.isEmpty()) throw EUserCanceled(QStringLiteral("User canceled loading new disk."));
    if (QFileInfo(name).isFile()) return name;
    if (name == missing)
      throw EIncompleteZip(QStringLiteral("Part %1 of the multi-disk set is missing: %2").arg(Disk).arg(name));
    missing = name;
  }
}

// ---------------------------------------------------------------- reading

class TZipSpanReadStream::TParts : public TStream {
public:
  virtual Int64 Offset(Integer Disk, Int64 OffsetOnDisk) const = 0;
  virtual Integer DiskCount() const = 0;
  Integer Write(const void*, Integer) override { return 0; }
};

// Block files, all present: the parts follow each other in one run of positions.
class TZipSpanReadStream::TJoinedParts : public TParts {
public:
  QStringList Names;
  std::vector<Int64> Starts;  // one more than Names: the total at the end

  Integer Read(void* Buffer, Integer Count) override {
    auto* out = static_cast<char*>(Buffer);
    Integer done = 0;
    while (done < Count && FPos < Starts.back()) {
      const size_t part = size_t(std::upper_bound(Starts.begin(), Starts.end(), FPos) - Starts.begin()) - 1;
      Open(part);
      FFile->Seek(FPos - Starts[part], soBeginning);
      const Int64 want = std::min<Int64>(Count - done, Starts[part + 1] - FPos);
      const Integer n = FFile->Read(out + done, Integer(want));
      if (n <= 0) break;
      done += n;
      FPos += n;
    }
    return done;
  }

  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : Starts.back();
    FPos = std::max<Int64>(0, base + Offset);
    return FPos;
  }

  Int64 Offset(Integer Disk, Int64 OffsetOnDisk) const override {
    if (Disk < 0 || Disk >= DiskCount()) throw EBadZipFile(QStringLiteral("Not a valid zip file!"));
    return Starts[size_t(Disk)] + OffsetOnDisk;
  }
  Integer DiskCount() const override { return Integer(Names.size()); }

private:
  void Open(size_t Part) {
    if (FFile && FOpen == Part) return;
    FFile.reset();
    FFile = std::make_unique<TFileStream>(Names[qsizetype(Part)], fmOpenRead | fmShareDenyWrite);
    FOpen = Part;
  }

  Int64 FPos = 0;
  size_t FOpen = 0;
  std::unique_ptr<TFileStream> FFile;
};

// A set spanned over removable disks: only the part on the disk in the drive can be read, so
// each part has 4 GiB of positions of its own (part n starts at n << 32) and a read that
// reaches another part has that disk inserted first. A read past a part's end goes on at the
// start of the next one.
class TZipSpanReadStream::TSwappedParts : public TParts {
public:
  TSwappedParts(Integer DiskCount, Integer CurrentDisk, const String& CurrentName, TInsertDisk Insert)
      : FDiskCount(DiskCount), FDisk(CurrentDisk), FName(CurrentName), FInsert(std::move(Insert)) {}

  Integer Read(void* Buffer, Integer Count) override {
    auto* out = static_cast<char*>(Buffer);
    Integer done = 0;
    while (done < Count && DiskAt(FPos) < FDiskCount) {
      const Integer disk = DiskAt(FPos);
      Open(disk);
      FFile->Seek(FPos & kPartMask, soBeginning);
      const Integer n = FFile->Read(out + done, Count - done);
      if (n <= 0) {
        // One read never joins two parts: a buffer over this stream counts back from the
        // position it reached, which must lie in the part its bytes came from.
        if (done > 0) break;
        FPos = Int64(disk + 1) << kPartBits;
        continue;
      }
      done += n;
      FPos += n;
    }
    return done;
  }

  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : Int64(FDiskCount) << kPartBits;
    FPos = std::max<Int64>(0, base + Offset);
    return FPos;
  }

  Int64 Offset(Integer Disk, Int64 OffsetOnDisk) const override { return (Int64(Disk) << kPartBits) + OffsetOnDisk; }
  Integer DiskCount() const override { return FDiskCount; }

private:
  static constexpr int kPartBits = 32;
  static constexpr Int64 kPartMask = (Int64(1) << kPartBits) - 1;
  static Integer DiskAt(Int64 Position) { return Integer(Position >> kPartBits); }

  void Open(Integer Disk) {
    if (FFile && FDisk == Disk) return;
    FFile.reset();
    if (FDisk != Disk) {
      FName = FInsert(Disk);
      FDisk = Disk;
    }
    FFile = std::make_unique<TFileStream>(FName, fmOpenRead | fmShareDenyWrite);
  }

  Integer FDiskCount;
  Integer FDisk;
  String FName;
  TInsertDisk FInsert;
  Int64 FPos = 0;
  std::unique_ptr<TFileStream> FFile;
};

TZipSpanReadStream::TZipSpanReadStream(std::unique_ptr<TParts> Parts)
    : TS_BufferStream(Parts.get(), 8192), FParts(std::move(Parts)) {}

TZipSpanReadStream::TZipSpanReadStream(Integer DiskCount, Integer CurrentDisk, const String& CurrentName,
                                       TInsertDisk Insert)
    : TZipSpanReadStream(std::make_unique<TSwappedParts>(DiskCount, CurrentDisk, CurrentName, std::move(Insert))) {}

TZipSpanReadStream::TZipSpanReadStream(const String& ZipName, bool ZipNameIsLast, Integer DiskCount,
                                       const TGetNextDiskEvent& Ask, TObject* Sender)
    : TZipSpanReadStream(std::make_unique<TJoinedParts>()) {
  auto& parts = static_cast<TJoinedParts&>(*FParts);
  parts.Starts.push_back(0);
  for (Integer disk = 0; disk < DiskCount; ++disk) {
    const String name = disk == DiskCount - 1 && ZipNameIsLast ? ZipName : AskForPart(disk + 1, ZipName, Ask, Sender);
    parts.Names.append(name);
    parts.Starts.push_back(parts.Starts.back() + QFileInfo(name).size());
  }
}

TZipSpanReadStream::~TZipSpanReadStream() = default;

Int64 TZipSpanReadStream::Offset(Integer Disk, Int64 OffsetOnDisk) const { return FParts->Offset(Disk, OffsetOnDisk); }

Integer TZipSpanReadStream::DiskCount() const { return FParts->DiskCount(); }

// ---------------------------------------------------------------- writing

class TZipSpanWriteStream::TPartWriter : public TStream {
public:
  TPartWriter(const String& ZipName, const TMultiZipInfo& Info, Int64 FirstRoom, TGetNextDiskEvent Ask,
              TPrepareNextDiskEvent Prepare, TObject* Sender)
      : FInfo(Info), FZipName(ZipName), FAsk(std::move(Ask)), FPrepare(std::move(Prepare)), FSender(Sender),
        FFirstRoom(FirstRoom) {
    StartPart();
  }

  Integer Read(void* Buffer, Integer Count) override { return FFile->Read(Buffer, Count); }

  // Takes nothing once the set is finished, discarded or dropped.
  Integer Write(const void* Buffer, Integer Count) override {
    if (FClosed) return 0;
    const auto* in = static_cast<const char*>(Buffer);
    Integer done = 0;
    while (done < Count) {
      if (FRoom <= 0) StartPart();
      const Integer want = Integer(std::min<Int64>(Count - done, FRoom));
      const Integer n = FFile->Write(in + done, want);
      if (n > 0) {
        done += n;
        FRoom -= n;
      }
      if (n < want) break;
    }
    return done;
  }

  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override { return FFile->Seek(Offset, Origin); }

  void KeepTogether(Int64 Bytes) {
    if (Bytes < FRoom) return;
    StartPart();
    if (Bytes > FRoom) NoRoom(QStringLiteral("a part holds %1 bytes, less than one header").arg(FRoom));
  }

  void WriteAt(Integer Disk, Int64 OffsetOnDisk, const QByteArray& Bytes) {
    const auto put = [&](TStream& Stream) {
      Stream.Seek(OffsetOnDisk, soBeginning);
      if (Stream.Write(Bytes.constData(), Integer(Bytes.size())) != Bytes.size())
        NoRoom(QStringLiteral("cannot rewrite part %1").arg(Disk + 1));
    };
    if (Disk == CurrentDisk()) {
      const Int64 here = FFile->Position();
      put(*FFile);
      FFile->Seek(here, soBeginning);
    } else if (FInfo.MultiMode == mmSpan) {
      NoRoom(QStringLiteral("disk %1 is no longer in the drive").arg(Disk + 1));
    } else {
      TFileStream earlier(FParts.at(Disk), fmOpenReadWrite);
      put(earlier);
    }
  }

  Integer CurrentDisk() const { return Integer(FParts.size()) - 1; }

  String Finish() {
    Close();
    if (FInfo.MultiMode == mmSpan) {
      NameDiskPart();
    } else if (FParts.first() != FZipName && FParts.size() == 1) {
      MoveOrCopyFile(FParts.first(), FZipName);
      FParts.first() = FZipName;
    }
    return FParts.last();
  }

  // Deletes what this write made and can still reach: every block; of a spanned set the
  // part being written (the disks before it are no longer in the drive).
  void Discard() {
    Close();
    FPending.reset();
    if (FInfo.MultiMode != mmSpan)
      for (const String& part : FParts) QFile::remove(part);
    FParts.clear();
  }

  void Close() {
    FFile.reset();
    FClosed = true;
  }

private:
  struct TFileIdentity {
    dev_t Device;
    ino_t Inode;
    bool operator==(const TFileIdentity&) const = default;
  };
  static bool IdentityOf(const String& Name, TFileIdentity& Identity) {
    struct stat st {};
    if (::stat(QFile::encodeName(Name).constData(), &st) != 0) return false;
    Identity = {st.st_dev, st.st_ino};
    return true;
  }

  void StartPart() {
    const Integer number = Integer(FParts.size()) + 1;
    if (number > 999) NoRoom(QStringLiteral("a split set holds at most 999 parts"));
    FFile.reset();
    if (FInfo.MultiMode == mmSpan) {
      StartDisk(number);
      return;
    }
    const Int64 room = number == 1 ? FFirstRoom : FInfo.BlockSize;
    if (room <= 0) NoRoom(QStringLiteral("blocks of %1 bytes hold nothing").arg(room));
    const String name = ZipPartName(FZipName, number);
    FFile = std::make_unique<TFileStream>(name, fmCreate);
    FParts.append(name);
    FRoom = room;
  }

  // The part on the disk in the drive grows unnamed and takes its name once it is complete,
  // before the next disk is asked for: the disk may be taken out then, so nothing of it may
  // stay open or pending. A failed write thus leaves an older file of that name whole until
  // its disk is complete.
  void StartDisk(Integer Number) {
    String name = FZipName;
    Int64 room = FFirstRoom;
    if (Number > 1) {
      NameDiskPart();
      if (FAsk)
        FAsk(FSender, Number, name);
      else
        DefaultGetNextDisk(mmSpan, Number, name);
      if (name.isEmpty()) throw EUserCanceled(QStringLiteral("User canceled Zip operation"));
      // The same disk still in the drive (or another part's own file) would be overwritten.
      TFileIdentity identity;
      if (IdentityOf(name, identity) && std::find(FNamed.begin(), FNamed.end(), identity) != FNamed.end())
        NoRoom(QStringLiteral("disk %1 names a part already written: %2").arg(Number).arg(name));
      QFile::remove(name);
      if (FPrepare) FPrepare(FSender, Number);
      room = TRemovableMedia::Current().FreeSpace(name);
    }
    FPending = std::make_unique<TPendingFile>(QFileInfo(name).absolutePath());
    FFile = std::make_unique<TFileStream>(FPending->Path(), fmCreate);
    FParts.append(name);
    FRoom = room;
  }

  // The part is on the disk before the user is told to take the disk out.
  void NameDiskPart() {
    if (!FPending) return;
    FFile.reset();
    FPending->Sync();
    FPending->Commit(FParts.last());
    SyncFolder(QFileInfo(FParts.last()).absolutePath());
    FPending.reset();
    TFileIdentity identity;
    if (IdentityOf(FParts.last(), identity)) FNamed.push_back(identity);
  }

  const TMultiZipInfo& FInfo;
  String FZipName;
  TGetNextDiskEvent FAsk;
  TPrepareNextDiskEvent FPrepare;
  TObject* FSender;
  QStringList FParts;
  std::unique_ptr<TFileStream> FFile;
  // The spanned part being written, and the parts already named on their disks.
  std::unique_ptr<TPendingFile> FPending;
  std::vector<TFileIdentity> FNamed;
  Int64 FRoom = 0;
  Int64 FFirstRoom;
  bool FClosed = false;
};

TZipSpanWriteStream::TZipSpanWriteStream(std::unique_ptr<TPartWriter> Parts)
    : TS_BufferStream(Parts.get(), 65536), FParts(std::move(Parts)) {}

TZipSpanWriteStream::TZipSpanWriteStream(const String& ZipName, const TMultiZipInfo& Info, Int64 FirstRoom,
                                         TGetNextDiskEvent Ask, TPrepareNextDiskEvent Prepare, TObject* Sender)
    : TZipSpanWriteStream(
          std::make_unique<TPartWriter>(ZipName, Info, FirstRoom, std::move(Ask), std::move(Prepare), Sender)) {}

// A set neither finished nor discarded keeps the parts written so far and
// drops the bytes still buffered: writing them could need a new part, and
// a destructor cannot report that. The buffer is emptied here, while the
// parts it writes to still exist.
TZipSpanWriteStream::~TZipSpanWriteStream() {
  FParts->Close();
  Release();
}

// Pending bytes are written before the part's room is looked at.
TZipSpanWriteStream::TPartWriter& TZipSpanWriteStream::Flushed() {
  if (!FlushBuffer()) NoRoom(QStringLiteral("a part could not be written"));
  return *FParts;
}

void TZipSpanWriteStream::KeepTogether(Int64 Bytes) { Flushed().KeepTogether(Bytes); }

void TZipSpanWriteStream::WriteAt(Integer Disk, Int64 OffsetOnDisk, const QByteArray& Bytes) {
  Flushed().WriteAt(Disk, OffsetOnDisk, Bytes);
}

Integer TZipSpanWriteStream::CurrentDisk() { return Flushed().CurrentDisk(); }

String TZipSpanWriteStream::Finish() { return Flushed().Finish(); }

void TZipSpanWriteStream::Discard() {
  FParts->Discard();
  FlushBuffer();  // drops what is still buffered: the parts take nothing now
}

Int64 FirstPartRoom(TMultiZipInfo& Info, const String& ZipName, Integer Files, bool StorePaths, Integer CommentLength) {
  if (Info.MultiMode == mmBlocks) return Info.FirstBlockSize;
  if (Info.SaveZipInfoOnFirstDisk) Info.SaveOnFirstDisk += Files * (StorePaths ? 83 : 58) + CommentLength + 2070;
  return TRemovableMedia::Current().FreeSpace(ZipName) - Info.SaveOnFirstDisk;
}

void PlaceLocalHeader(TS_BufferStream& Output, TZipHeaderInfo& Entry) {
  auto* span = dynamic_cast<TZipSpanWriteStream*>(&Output);
  if (!span) return;
  span->KeepTogether(Entry.LocalSize());
  Entry.DiskNumberStart = uint16_t(span->CurrentDisk());
}

Int64 RewriteLocalHeader(TS_BufferStream& Output, TZipHeaderInfo& Entry) {
  const uint32_t offset = Entry.LocalHeaderOffset;
  if (auto* span = dynamic_cast<TZipSpanWriteStream*>(&Output)) {
    // The data may have moved on to later parts: the header is patched in its own part.
    TMemoryStream header;
    Entry.WriteLocal(&header);
    Entry.LocalHeaderOffset = offset;
    span->WriteAt(Entry.DiskNumberStart, offset, header.Bytes());
    return span->Position();
  }
  const Int64 end = Output.Position();
  // Data still buffered is written here, where a failure is known for what it is.
  if (!Output.FlushBuffer()) RaiseNotEnoughRoom();
  Output.Seek(offset, soBeginning);
  Entry.WriteLocal(&Output);
  Output.Seek(end, soBeginning);
  return end;
}

bool WriteSplitDirectory(TS_BufferStream& Output, TSortedZip& Directory, TEndCentral& End) {
  auto* span = dynamic_cast<TZipSpanWriteStream*>(&Output);
  if (!span) return false;
  Int64 size = 0;
  uint16_t onThisDisk = 0;
  // Keeps Bytes on one part; a new part restarts the count of headers on it.
  const auto keep = [&](Int64 Bytes) {
    const Integer disk = span->CurrentDisk();
    span->KeepTogether(Bytes);
    if (span->CurrentDisk() != disk) onThisDisk = 0;
  };
  for (Integer i = 0; i < Directory.Count(); ++i) {
    TZipHeaderInfo* entry = Directory.Entry(i);
    keep(entry->CentralSize());
    if (i == 0) {
      End.CentralDirDisk = uint16_t(span->CurrentDisk());
      End.CentralDirOffset = uint32_t(span->Position());
    }
    entry->WriteCentral(span);
    size += entry->CentralSize();
    ++onThisDisk;
  }
  keep(End.RecordSize());
  if (Directory.Count() == 0) {
    End.CentralDirDisk = uint16_t(span->CurrentDisk());
    End.CentralDirOffset = uint32_t(span->Position());
  }
  End.ThisDiskNumber = uint16_t(span->CurrentDisk());
  End.EntriesOnThisDisk = onThisDisk;
  End.TotalEntries = uint16_t(Directory.Count());
  End.CentralDirSize = uint32_t(size);
  End.Write(span);
  return true;
}

bool WriteZipConfigFile(const String& ZipName, TSortedZip& Directory, const TEndCentral& End) {
  const String name = ZipConfigName(ZipName);
  std::unique_ptr<TLFNFileStream> copy;
  try {
    copy = std::make_unique<TLFNFileStream>(name, 65536, true, fmCreate);
  } catch (const Exception&) {
    TUserQuestions::Current().Inform(QStringLiteral("Unable to create Zip Configuration File to disk"), String());
    return false;
  }
  try {
    for (Integer i = 0; i < Directory.Count(); ++i) Directory.Entry(i)->WriteCentral(copy.get());
    End.Write(copy.get());
    if (copy->FlushBuffer()) return true;
  } catch (const Exception&) {
  }
  copy.reset();
  QFile::remove(name);
  TUserQuestions::Current().Inform(QStringLiteral("Unable to save Zip Configuration File to disk"), String());
  return false;
}
