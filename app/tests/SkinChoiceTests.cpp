/*
 * Checks that choosing a numbered skin copies RPT/SkinN.skn over RPT/Skin.Skn only when that
 * package builds. A damaged or absent choice leaves the file in use unchanged byte for byte, keeps
 * the skin data inactive and records the one copy-error message. A good choice replaces the file,
 * points the skin data at it, activates it and records the restart notice instead.
 */
#include "MessageRecorder.h"
#include "ScratchPayrollDb.h"
#include "app/SkinChoice.h"
#include "skin/SkinData.h"
#include "skin/DefaultSkin.h"
#include <QDir>
#include <QFile>

namespace {

// Turns a UTF-8 literal into a String so the expected messages can be written in the source as
// they read.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Gives empty bytes when the file cannot be opened, so comparing a missing file fails the
// expectation instead of throwing.
QByteArray FileBytes(const String& FileName) {
  QFile File(FileName);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

TEST(SkinChoice, AChosenSkinReplacesTheStartSkinOnlyWhenItBuilds) {
  TScratchPayrollDb Db;
  const String Rpt = Settings().GAppPath + QStringLiteral("RPT/");
  ASSERT_TRUE(QDir().mkpath(Rpt));
  // The default package is the skin known to build; its first half is the damaged copy.
  const QByteArray Good = DefaultSkinPackage();
  const QByteArray Current = QByteArrayLiteral("the skin in use");
  AtomicWriteFile(Rpt + QStringLiteral("Skin.Skn"), Current);
  AtomicWriteFile(Rpt + QStringLiteral("Skin3.skn"), Good);
  AtomicWriteFile(Rpt + QStringLiteral("Skin4.skn"), Good.left(Good.size() / 2));  // a damaged copy

  TSkinData SkinData(nullptr);
  TMessageRecorder Messages;
  // The recorder is cleared after each refusal because each pass must leave exactly one message.
  for (Integer Refused : {4, 5}) {  // damaged, missing
    ChooseSkin(Refused, &SkinData);
    EXPECT_EQ(Messages.Messages(), QStringList{U("复制文件发生错误！")}) << Refused;
    EXPECT_EQ(FileBytes(Rpt + QStringLiteral("Skin.Skn")), Current) << Refused;
    EXPECT_FALSE(SkinData.Active());
    Messages.Clear();
  }

  ChooseSkin(3, &SkinData);
  EXPECT_EQ(Messages.Messages(), QStringList{U("部分色彩重新启动本软件后生效！")});
  EXPECT_EQ(FileBytes(Rpt + QStringLiteral("Skin.Skn")), Good);
  EXPECT_EQ(SkinData.SkinFile(), Rpt + QStringLiteral("Skin.Skn"));
  EXPECT_FALSE(SkinData.SkinNotBuilt());
  EXPECT_TRUE(SkinData.Active());
  // Skin.Skn, Skin3.skn and Skin4.skn make three; a fourth entry would be a copy left over from
  // the replacement.
  EXPECT_EQ(QDir(Rpt).entryList(QDir::Files).size(), 3);  // no temporary file left
}

}  // namespace
