// A slip hit by a failing disk at any call is either whole, on disk and
// under its name, or reported and absent: a broken slip is never made.
#include "app/EleSlips.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstring>

namespace {

String BuiltTemplate(const char* Name) {
  return QFileInfo(qEnvironmentVariable("MOLI_PROGRAM")).absolutePath() + QStringLiteral("/RPT/") + QLatin1String(Name);
}

// Info-ZIP's test of every entry's data, and the filled sheet as it reads it.
QByteArray SheetOfIntactSlip(const String& Slip) {
  QProcess Test;
  Test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), Slip});
  if (!Test.waitForFinished(60000) || Test.exitCode() != 0) return QByteArray("(damaged)");
  QProcess Sheet;
  Sheet.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Slip, QStringLiteral("xl/worksheets/sheet1.xml")});
  Sheet.waitForFinished(60000);
  return Sheet.readAllStandardOutput();
}

TEST(SlipFileFaults, AFailedCallAtAnyPointLeavesAWholeSlipOrNoneAndAReason) {
  const TSlipTemplate Template(BuiltTemplate("GZBill.xlsx"));
  const moli::testing::ScratchDir Folder;
  const String Slip = Folder.File(QStringLiteral("0001_张三.xlsx"));
  const auto Fill = [](const String& Text) { return TSheetCell{Text + QStringLiteral("填"), false}; };
  Template.Fill(Slip, Fill);
  const QByteArray Sheet = SheetOfIntactSlip(Slip);
  ASSERT_TRUE(Sheet.contains("填")) << Sheet.left(200).toStdString();
  {
    // The slip takes its name only after its bytes, and its folder goes to disk after that.
    const TFailingFileOperations Record;
    Template.Fill(Slip, Fill);
    const QStringList Log = Record.Log();
    const qsizetype Named = Log.indexOf(QStringLiteral("rename %1.part %1").arg(Slip));
    ASSERT_GE(Named, 0) << Log.join(u'\n').toStdString();
    EXPECT_FALSE(Log.mid(0, Named).filter(QStringLiteral("fsync ")).isEmpty()) << Log.join(u'\n').toStdString();
    EXPECT_TRUE(Log.mid(Named).contains(QStringLiteral("fsync ") + QFileInfo(Folder.Path()).canonicalFilePath()))
        << Log.join(u'\n').toStdString();
  }

  for (int FailAt = 1;; ++FailAt) {
    ASSERT_LT(FailAt, 1000);
    QFile::remove(Slip);
    const int Errno = FailAt % 2 ? EIO : ENOSPC;
    String Reason;
    bool Failed = false;
    String Call;
    {
      TFailingFileOperations Fail(FailAt, Errno);
      try {
        Template.Fill(Slip, Fill);
      } catch (const Exception& E) {
        Reason = E.Message();
      }
      Failed = Fail.Failed();
      Call = Fail.FailedCall();
    }
    if (!Failed) break;
    if (Reason.isEmpty()) {
      // Only a failed close, after the bytes were handed over, may pass without a word.
      EXPECT_TRUE(Call.startsWith(QStringLiteral("close "))) << FailAt << ": " << Call.toStdString();
      EXPECT_EQ(SheetOfIntactSlip(Slip), Sheet) << FailAt;
    } else if (QFileInfo::exists(Slip)) {
      // Named, but its folder not confirmed on disk: the caller drops it.
      EXPECT_TRUE(Call.startsWith(QStringLiteral("fsync "))) << FailAt << ": " << Reason.toStdString();
      EXPECT_EQ(SheetOfIntactSlip(Slip), Sheet) << FailAt;
    }
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QFileInfo::exists(Slip) ? QStringList{QFileInfo(Slip).fileName()} : QStringList())
        << FailAt << ": " << Reason.toStdString();
  }
}

// A template part that does not come out whole is named as the reason the template cannot be
// read; it is never taken for a part the template lacks.
TEST(SlipFileFaults, ATemplateWithADamagedPartIsRefusedNamingThePart) {
  const moli::testing::ScratchDir Folder;
  const String Damaged = Folder.File(QStringLiteral("GZBill.xlsx"));
  QFile Built(BuiltTemplate("GZBill.xlsx"));
  ASSERT_TRUE(Built.open(QIODevice::ReadOnly));
  QByteArray Bytes = Built.readAll();
  const QByteArray Sheet("xl/worksheets/sheet1.xml");
  const qsizetype Name = Bytes.indexOf(Sheet);
  ASSERT_GE(Name, 30);
  const qsizetype Data = Name + Sheet.size() + qFromLittleEndian<quint16>(Bytes.constData() + Name - 2);
  Bytes[Data + 100] = char(Bytes[Data + 100] ^ 0x5A);
  QFile Copy(Damaged);
  ASSERT_TRUE(Copy.open(QIODevice::WriteOnly));
  Copy.write(Bytes);
  Copy.close();
  try {
    const TSlipTemplate Template(Damaged);
    ADD_FAILURE() << "a damaged template was read";
  } catch (const ESlipTemplateError& E) {
    EXPECT_TRUE(E.Message().startsWith(QStringLiteral("工资条模板文件不能读取："))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains(QStringLiteral("sheet1.xml"))) << E.Message().toStdString();
  }
}

}  // namespace
