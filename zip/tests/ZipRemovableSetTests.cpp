// Sets spanned over removable disks: one drive, the disks swapped in it when the user is asked
// to, every part under the archive's name; written, read back here and by 7-Zip.
#include "ZipTestSupport.h"
#include "platform/rtl/UserQuestions.h"
#include "platform/testing/TestPaths.h"
#include "zip/RemovableMedia.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// A folder standing for the drive of a small removable disk. Inserting a disk puts its files
// in the folder; those of the disk taken out go back on the shelf.
class TDiskDrive : public TRemovableMedia {
public:
  TDiskDrive(const QString& Drive, const QString& Shelf, Int64 Capacity)
      : FDrive(Drive), FShelf(Shelf), FCapacity(Capacity), FPrevious(Install(this)) {
    QDir().mkpath(Drive);
  }
  ~TDiskDrive() override { Install(FPrevious); }

  bool IsRemovable(const String& Path) const override { return Path.startsWith(FDrive); }
  Int64 FreeSpace(const String&) const override {
    Int64 used = 0;
    for (const QFileInfo& file : QDir(FDrive).entryInfoList(QDir::Files | QDir::Hidden)) used += file.size();
    return FCapacity - used;
  }
  String Label(const String&) const override { return Labels.value(In); }

  void Insert(int Disk) {
    if (Disk == In) return;
    Move(FDrive, Slot(In));
    Move(Slot(Disk), FDrive);
    In = Disk;
  }
  // The files of every disk, the one in the drive included.
  QMap<int, QStringList> Disks() const {
    QMap<int, QStringList> disks;
    disks[In] = QDir(FDrive).entryList(QDir::Files, QDir::Name);
    for (const QString& slot : QDir(FShelf).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (slot.mid(4).toInt() != In) disks[slot.mid(4).toInt()] = QDir(FShelf + "/" + slot).entryList(QDir::Files, QDir::Name);
    return disks;
  }
  QString Slot(int Disk) const { return QStringLiteral("%1/disk%2").arg(FShelf).arg(Disk); }

  QMap<int, QString> Labels;
  int In = 1;

private:
  static void Move(const QString& From, const QString& To) {
    QDir().mkpath(To);
    for (const QString& name : QDir(From).entryList(QDir::Files | QDir::Hidden))
      EXPECT_TRUE(QFile::rename(From + "/" + name, To + "/" + name)) << name.toStdString();
  }
  QString FDrive, FShelf;
  Int64 FCapacity;
  const TRemovableMedia* FPrevious;
};

// The user: inserts the disk asked for (or refuses when told to), as the drive allows.
class TUser : public TUserQuestions {
public:
  explicit TUser(TDiskDrive& Drive) : FDrive(Drive), FPrevious(Install(this)) {}
  ~TUser() override { Install(FPrevious); }
  TQuestionAnswer Ask(const String& Text, const String&, TQuestionButtons) override {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Please insert disk (\\d+) of the multi-disk set\\.$")).match(Text);
    EXPECT_TRUE(m.hasMatch()) << Text.toStdString();
    const int disk = m.captured(1).toInt();
    Asked << disk;
    if (Refuse == disk) return TQuestionAnswer::Cancel;
    if (BeforeInsert) BeforeInsert(disk);
    FDrive.Insert(disk);
    return TQuestionAnswer::Ok;
  }
  void Inform(const String& Text, const String&) override { Told << Text; }

  QList<int> Asked;
  QStringList Told;
  int Refuse = 0;
  std::function<void(int Disk)> BeforeInsert;

private:
  TDiskDrive& FDrive;
  TUserQuestions* FPrevious;
};

class ZipRemovableSets : public ::testing::Test {
protected:
  void SetUp() override { MakeCorpus(Src); }

  Integer WriteSet(bool ConfigCopy) {
    TZipWriter writer;
    writer.SetZipName(Drive.Path() + "/set.zip");
    writer.SetRelativePaths(true);
    writer.SetRootDir(Src);
    writer.SetTempPath(Scratch.File("temp"));
    QDir().mkpath(Scratch.File("temp"));
    writer.MultiZipInfo()->MultiMode = mmSpan;
    writer.MultiZipInfo()->SaveZipInfoOnFirstDisk = ConfigCopy;
    writer.SetZipComment("pay database");
    writer.FilesList()->Add("*.*");
    const Integer added = writer.CompressFiles();
    EXPECT_EQ(QDir(Scratch.File("temp")).entryList(QDir::Files), QStringList()) << "temporary files left";
    return added;
  }

  std::string ExtractSet(const QString& Dest) {
    TZipReader reader;
    reader.SetZipName(Drive.Path() + "/set.zip");
    reader.SetDoAll(true);
    reader.SetRecreateDirs(true);
    reader.SetDestDir(Scratch.File(Dest));
    EXPECT_EQ(reader.ExtractFiles(), 5);
    EXPECT_EQ(reader.MultiMode(), mmSpan);
    EXPECT_EQ(reader.ZipComment(), "pay database");
    return TreeDiff(Tree(Scratch.File(Dest)), Tree(Src));
  }

  ScratchDir Scratch;
  ScratchDir Drive;
  const QString Src = Scratch.File("src");
  TDiskDrive Media{Drive.Path(), Scratch.File("shelf"), 30000};
  TUser User{Media};
};

}  // namespace

TEST_F(ZipRemovableSets, ASetWrittenOverSeveralDisksIsReadBackAskingForEachDisk) {
  for (const bool configCopy : {false, true}) {
    SCOPED_TRACE(configCopy);
    ScratchDir again;
    User.Asked.clear();
    ASSERT_EQ(WriteSet(configCopy), 5);
    const QMap<int, QStringList> disks = Media.Disks();
    ASSERT_GE(disks.size(), 3);
    QList<int> expected;
    for (int disk = 2; disk <= disks.size(); ++disk) expected << disk;
    if (configCopy) expected << 1;
    EXPECT_EQ(User.Asked, expected);
    for (auto it = disks.begin(); it != disks.end(); ++it) {
      const QStringList files = configCopy && it.key() == 1 ? QStringList{"set.zfc", "set.zip"} : QStringList{"set.zip"};
      EXPECT_EQ(it.value(), files) << it.key();
    }
    for (int disk = 1; disk <= disks.size(); ++disk)
      EXPECT_LE(QFileInfo((disk == Media.In ? Drive.Path() : Media.Slot(disk)) + "/set.zip").size(), 30000) << disk;

    // Read from the disk in the drive: the last one, or the first through the directory copy.
    User.Asked.clear();
    EXPECT_EQ(ExtractSet(configCopy ? "viaCopy" : "fromLast"), "");
    // Every disk not in the drive was asked for.
    EXPECT_TRUE(User.Asked.contains(configCopy ? int(disks.size()) : 1));
    EXPECT_TRUE(User.Told.isEmpty());

    // The peer reads the parts once they carry the names it expects.
    const QString peer = again.File("peer");
    QDir().mkpath(peer);
    for (int disk = 1; disk <= disks.size(); ++disk) {
      const QString from = (disk == Media.In ? Drive.Path() : Media.Slot(disk)) + "/set.zip";
      const QString to = disk == disks.size() ? QString("set.zip") : QString("set.z%1").arg(disk, 2, 10, QChar('0'));
      ASSERT_TRUE(QFile::copy(from, peer + "/" + to));
    }
    const TProcessResult tested = RunTool("7zz", {"x", "-bd", "-oout", "set.zip"}, peer);
    ASSERT_EQ(tested.ExitCode, 0) << tested.Output.toStdString();
    EXPECT_EQ(TreeDiff(TreeByAsciiNames(peer + "/out"), ByAsciiNames(Tree(Src))), "");
    // Info-ZIP joins the parts into one archive and tests every entry of it.
    const TProcessResult joined = RunTool("zip", {"-q", "-s", "0", "set.zip", "--out", "joined.zip"}, peer);
    ASSERT_EQ(joined.ExitCode, 0) << joined.Output.toStdString();
    EXPECT_EQ(RunTool("unzip", {"-tq", "joined.zip"}, peer).ExitCode, 0);

    // Clear the disks for the next round.
    for (int disk = 1; disk <= disks.size(); ++disk) QDir(Media.Slot(disk)).removeRecursively();
    for (const QString& name : QDir(Drive.Path()).entryList(QDir::Files)) QFile::remove(Drive.Path() + "/" + name);
    Media.In = 1;
  }
}

TEST_F(ZipRemovableSets, ADiskWhoseLabelNamesAnotherIsAskedForAgain) {
  ASSERT_EQ(WriteSet(false), 5);
  const int last = Media.In;
  for (int disk = 1; disk <= last; ++disk) Media.Labels[disk] = QStringLiteral("PKBACK# %1").arg(disk, 3, 10, QChar('0'));
  // The first time disk 2 is asked for, the disk in the drive is labelled as disk 3.
  bool wrongOnce = true;
  User.BeforeInsert = [&](int Disk) {
    if (Disk == 2) Media.Labels[2] = wrongOnce ? QStringLiteral("PKBACK# 003") : QStringLiteral("PKBACK# 002");
    if (Disk == 2) wrongOnce = false;
  };
  User.Asked.clear();
  EXPECT_EQ(ExtractSet("labelled"), "");
  EXPECT_EQ(User.Asked.count(2), 2) << "a disk labelled for another part was accepted";
}

TEST_F(ZipRemovableSets, RefusingADiskCancelsTheReadOrTheWrite) {
  ASSERT_EQ(WriteSet(false), 5);
  User.Refuse = 1;
  TZipReader reader;
  reader.SetZipName(Drive.Path() + "/set.zip");
  reader.SetDoAll(true);
  reader.SetDestDir(Scratch.File("refused"));
  try {
    reader.ExtractFiles();
    FAIL() << "a refused disk went unnoticed";
  } catch (const EUserCanceled& e) {
    EXPECT_EQ(e.Message(), "User canceled loading new disk.");
  }

  User.Refuse = 2;
  Media.Insert(1);
  TZipWriter writer;
  writer.SetZipName(Drive.Path() + "/other.zip");
  writer.SetRootDir(Src);
  writer.MultiZipInfo()->MultiMode = mmSpan;
  writer.FilesList()->Add("*.*");
  try {
    writer.CompressFiles();
    FAIL() << "a refused disk went unnoticed";
  } catch (const EUserCanceled& e) {
    EXPECT_EQ(e.Message(), "User canceled Zip operation");
  }
}

TEST(ZipRemovableMedia, ALabelNamesADiskByItsLastThreeDigitsWithinElevenCharacters) {
  EXPECT_TRUE(LabelNamesDisk("PKBACK# 002", 2));
  EXPECT_FALSE(LabelNamesDisk("PKBACK# 002", 3));
  EXPECT_FALSE(LabelNamesDisk("PKBACK# 0002x", 2));
  EXPECT_TRUE(LabelNamesDisk("DISK012", 12));
  // A folder on the machine's own disk is not removable; its free space is known.
  ScratchDir scratch;
  EXPECT_FALSE(TRemovableMedia::Current().IsRemovable(scratch.Path()));
  EXPECT_GT(TRemovableMedia::Current().FreeSpace(scratch.File("new.zip")), 0);
}
