// The archive components' side of split sets: reading all parts as one
// stream, and the directory copy (".zfc") of a set opened without its end record.
#include "zip/RemovableMedia.h"
#include "zip/ZipErrors.h"
#include "zip/ZipReader.h"
#include "zip/ZipSpan.h"
#include <QFileInfo>

namespace {

TGetNextDiskEvent NextDiskHandler(TZipReader& Reader) {
  if (Reader.OnGetNextDisk) return Reader.OnGetNextDisk;
  return [&Reader](TObject*, Integer NextDisk, String& FName) { DefaultGetNextDisk(Reader.MultiMode(), NextDisk, FName); };
}

// Whether Name itself holds the end record of the set with DiskCount parts.
bool HoldsEndRecord(const String& Name, Integer DiskCount) {
  TLFNFileStream file(Name, 8192, false, fmOpenRead | fmShareDenyWrite);
  TEndCentral end;
  return end.Find(&file) && end.ThisDiskNumber + 1 == DiskCount;
}

}  // namespace

Int64 TZipReader::ArchiveOffset(Integer Disk, Int64 Offset) const {
  const auto* span = dynamic_cast<const TZipSpanReadStream*>(FArchive.get());
  return span ? span->Offset(Disk, Offset) : Offset;
}

std::unique_ptr<TS_BufferStream> TZipReader::OpenSpannedSet() {
  const Integer disks = FEndCentral.ThisDiskNumber + 1;
  if (FMultiMode == mmSpan)
    return std::make_unique<TZipSpanReadStream>(disks, FCurrentDisk, FZipName, [this](Integer Disk) {
      InsertDisk(Disk + 1);
      return FZipName;
    });
  return std::make_unique<TZipSpanReadStream>(FZipName, HoldsEndRecord(FZipName, disks), disks, NextDiskHandler(*this),
                                              this);
}

String TZipReader::AskForDisk(Integer Disk, const String& Current) {
  String name = Current;
  NextDiskHandler(*this)(this, Disk, name);
  return name;
}

void TZipReader::SwitchToDisk(Integer Disk) {
  FArchive.reset();
  InsertDisk(Disk);
}

void TZipReader::InsertDisk(Integer Disk) {
  // The user answers the components' own question for a removable disk and may cancel it;
  // any other answer that names the same unusable file twice in a row will not change.
  const bool userAsked = FMultiMode == mmSpan && !OnGetNextDisk;
  String refused;
  for (;;) {
    const String name = AskForDisk(Disk, FZipName);
    if (name.isEmpty()) throw EUserCanceled(QStringLiteral("User canceled loading new disk."));
    bool usable = QFileInfo(name).isFile();
    if (usable && FMultiMode == mmSpan && CheckDiskLabels()) {
      const String label = TRemovableMedia::Current().Label(name);
      usable = label.isEmpty() || LabelNamesDisk(label, Disk);
    }
    if (usable) {
      FZipName = name;
      FCurrentDisk = Disk - 1;
      StampArchive();
      return;
    }
    if (!userAsked && name == refused)
      throw EIncompleteZip(QStringLiteral("Part %1 of the multi-disk set is missing: %2").arg(Disk).arg(name));
    refused = name;
  }
}

void TZipReader::SwitchToSpannedSet() {
  FArchive = OpenSpannedSet();
  // The comment's offset was found on the last part.
  FEndCentral.CommentOffset = ArchiveOffset(FEndCentral.ThisDiskNumber, FEndCentral.CommentOffset);
}

bool TZipReader::LoadFromConfigCopy() {
  const String name = ZipConfigName(FZipName);
  if (!QFileInfo(name).isFile()) return false;
  auto copy = std::make_unique<TLFNFileStream>(name, 8192, false, fmOpenRead | fmShareDenyWrite);
  TEndCentral end;
  if (!end.Find(copy.get()) || end.ThisDiskNumber == 0 || end.ThisDiskNumber > 999) return false;
  FEndCentral.Assign(&end);
  FArchive = std::move(copy);
  if (!ReadCentralDirectory(0, FEndCentral.TotalEntries)) {
    ResetArchive();
    throw EBadZipFile(QStringLiteral("Not a valid zip file!"));
  }
  // The comments' offsets point into the copy, so they are read from it now.
  for (Integer i = 0; i < FDirectory->Count(); ++i) LoadEntryComment(*FDirectory->Entry(i));
  LoadZipComment();
  FMultiMode = TRemovableMedia::Current().IsRemovable(FZipName) ? mmSpan : mmBlocks;
  FCurrentDisk = 0;
  FArchive = OpenSpannedSet();
  return true;
}
