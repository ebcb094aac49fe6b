// Entries of a compression method the reader lacks: the extraction says so in a
// box and decodes nothing for them, so an empty one comes out as an empty file
// and any other fails its CRC check and is left out, with nothing left behind;
// a stream is refused naming the method.
#include "ScriptedQuestions.h"
#include "ZipTestSupport.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipErrors.h"
#include "zip/ZipReader.h"
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// An archive of one file, its method then changed to Method in both headers,
// and its CRC to Crc when given.
QString ArchiveOfMethod(const ScratchDir& Scratch, uint16_t Method, const QByteArray& Content, const QString& Password,
                        std::optional<uint32_t> Crc) {
  const QString archive = OneFileArchive(Scratch.Path(), Content, Password);
  QByteArray bytes = ReadFile(archive);
  const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
  EXPECT_GT(central, 0);
  qToLittleEndian<uint16_t>(Method, bytes.data() + 8);
  qToLittleEndian<uint16_t>(Method, bytes.data() + central + 10);
  if (Crc) {
    qToLittleEndian<uint32_t>(*Crc, bytes.data() + 14);
    qToLittleEndian<uint32_t>(*Crc, bytes.data() + central + 16);
  }
  WriteFile(archive, bytes);
  return archive;
}

TEST(ZipUnknownMethod, AnEmptyEntryIsExtractedAndAnyOtherIsLeftOutAsABadCRC) {
  struct Case {
    const char* What;
    uint16_t Method;
    QByteArray Content;
    const char* Password;
    std::optional<uint32_t> Crc;
    Integer Extracted;
    int BadCrcs;
    int PasswordAsks;  // as for any encrypted entry whose CRC does not match
  };
  const Case cases[] = {
      {"empty, BZip2", 12, "", "", {}, 1, 0, 0},
      {"empty, unnamed method", 77, "", "", {}, 1, 0, 0},
      {"empty, encrypted", 14, "", "pa55", {}, 1, 0, 0},
      {"data, BZip2", 12, TextBytes(3000, 1), "", {}, 0, 1, 0},
      {"data, unnamed method", 77, "x", "", {}, 0, 1, 0},
      {"data, encrypted", 14, TextBytes(3000, 2), "pa55", {}, 0, 0, 1},
      {"data, stored CRC 0", 77, TextBytes(300, 3), "", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    ScratchDir scratch;
    const QString archive = ArchiveOfMethod(scratch, c.Method, c.Content, c.Password, c.Crc);
    const QString dest = scratch.File("dest");
    TScriptedQuestions questions;
    TZipReader reader;
    reader.SetZipName(archive);
    reader.SetDoAll(true);
    reader.SetDestDir(dest);
    reader.SetPassword(c.Password);
    int asks = 0, badCrcs = 0;
    reader.OnBadPassword = [&](TObject*, Integer, String&) { ++asks; };
    reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, Integer) { ++badCrcs; };
    const String method = QStringLiteral("method %1").arg(c.Method);
    EXPECT_EQ(reader.ExtractFiles(), c.Extracted) << c.What;
    EXPECT_EQ(questions.Log, QStringList{"Tell Zip Error: Unknown Compression Method"}) << c.What;
    EXPECT_EQ(asks, c.PasswordAsks) << c.What;
    EXPECT_EQ(badCrcs, c.BadCrcs) << c.What;
    const QMap<QString, QByteArray> left = c.Extracted ? QMap<QString, QByteArray>{{"data.bin", ""}} : QMap<QString, QByteArray>{};
    EXPECT_EQ(TreeDiff(Tree(dest), left), "") << c.What;

    // A stream is filled without asking anybody.
    questions.Log.clear();
    TMemoryStream stream;
    if (c.Content.isEmpty()) {
      EXPECT_NO_THROW(reader.ExtractToStream(0, stream)) << c.What;
    } else {
      try {
        reader.ExtractToStream(0, stream);
        ADD_FAILURE() << c.What << ": extracted to a stream";
      } catch (const EUnsupportedZipMethod& e) {
        EXPECT_TRUE(e.Message().contains(method)) << c.What << ": " << e.Message().toStdString();
      }
    }
    EXPECT_EQ(stream.Size(), 0) << c.What;
    EXPECT_TRUE(questions.Log.isEmpty()) << c.What;
  }
}

}  // namespace
