// Where the archive components ask the user: the archive to open, the folder to extract to, a
// file to replace; and what a program without a user answers.
#include "ScriptedQuestions.h"
#include "ZipTestSupport.h"
#include "platform/testing/TestPaths.h"
#include "zip/ZipErrors.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// An archive of one file, a.txt, and a folder where an older a.txt already stands.
struct TExisting {
  // Scratch must stay declared first: members are initialized in declaration order, and Archive
  // and Dest call Scratch.File in their initializers.
  ScratchDir Scratch;
  QString Archive = Scratch.File("a.zip");
  QString Dest = Scratch.File("out");
  // The archive holds "new text" while Dest already has "old text" under the same name, so every
  // extraction into Dest meets an existing file, and the file's content shows which version won.
  TExisting() {
    WriteFile(Scratch.File("src/a.txt"), "new text");
    WriteFile(Dest + "/a.txt", "old text");
    TZipWriter writer;
    writer.SetZipName(Archive);
    writer.SetRootDir(Scratch.File("src"));
    writer.FilesList()->Add("a.txt");
    EXPECT_EQ(writer.CompressFiles(), 1);
  }
  // Each call builds a fresh reader with SetDoAll(true). Setup runs after the name and destination
  // are set and before ExtractFiles, so a test can hook events; the result is ExtractFiles' count.
  Integer Extract(const std::function<void(TZipReader&)>& Setup = {}) {
    TZipReader reader;
    reader.SetZipName(Archive);
    reader.SetDestDir(Dest);
    reader.SetDoAll(true);
    if (Setup) Setup(reader);
    return reader.ExtractFiles();
  }
};

const QString kZipFilter =
    QStringLiteral("Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All Files (*.*)|*.*");

}  // namespace

TEST(ZipQuestions, ANameEndingInAQuestionMarkAsksForTheArchive) {
  ScratchDir scratch;
  const QString chosen = scratch.File("chosen.zip");
  TScriptedQuestions questions;
  TZipReader reader;
  questions.File = [&](String& Name) {
    Name = chosen;
    return true;
  };
  // A name ending in "?" makes SetZipName ask through questions.File, and the chosen name replaces
  // it. The box starts in the folder that comes before the "?".
  reader.SetZipName(scratch.Path() + "/?");
  EXPECT_EQ(reader.ZipName(), chosen);
  // A folder that does not exist is not where the box starts.
  reader.SetZipName("/no/such/folder/?");
  // For a folder that does not exist, the log shows the box starting at QDir::rootPath() instead.
  EXPECT_EQ(questions.Log, QStringList({"File Open a Zip File [" + kZipFilter + "] in " + scratch.Path(),
                                        "File Open a Zip File [" + kZipFilter + "] in " + QDir::rootPath()}));

  // With no File handler the choice counts as cancelled: SetZipName throws EUserCanceled and
  // ZipName keeps the earlier choice.
  questions.File = {};
  try {
    reader.SetZipName("x?");
    FAIL() << "a cancelled choice went unnoticed";
  } catch (const EUserCanceled& e) {
    EXPECT_EQ(e.Message(), "User canceled setting zip file name.");
  }
  EXPECT_EQ(reader.ZipName(), chosen);
}

TEST(ZipQuestions, AQuestionMarkForTheFolderAsksForItAndCreatesANewOneOnlyWhenAgreed) {
  ScratchDir scratch;
  TScriptedQuestions questions;
  TZipReader reader;
  reader.SetDestDir(scratch.Path());
  const QString fresh = scratch.File("fresh/deeper");
  // The same path is picked twice. The first confirmation answers No, so the folder box opens
  // again, now starting from the declined folder. The second answer, Yes, creates fresh/deeper,
  // nested path and all.
  QStringList answers{fresh, fresh};
  questions.Folder = [&](String& Folder) {
    if (answers.isEmpty()) return false;
    Folder = answers.takeFirst();
    return true;
  };
  QList<TQuestionAnswer> agree{TQuestionAnswer::No, TQuestionAnswer::Yes};
  questions.Answer = [&](const String&) { return agree.takeFirst(); };
  reader.SetDestDir("?");
  EXPECT_EQ(reader.DestDir(), fresh);
  EXPECT_TRUE(QDir(fresh).exists());
  EXPECT_EQ(questions.Log, QStringList({"Folder Select Directory from " + scratch.Path(),
                                        "Ask Confirm: The folder \"" + fresh + "\" does not exist. Create it?",
                                        "Folder Select Directory from " + fresh,
                                        "Ask Confirm: The folder \"" + fresh + "\" does not exist. Create it?"}));
  // answers is now empty, so Folder returns false and SetDestDir throws before any confirmation is
  // asked; DestDir keeps fresh.
  try {
    reader.SetDestDir("?");
    FAIL() << "a cancelled choice went unnoticed";
  } catch (const EUserCanceled& e) {
    EXPECT_EQ(e.Message(), "User canceled Set Desination Directory");
  }
  EXPECT_EQ(reader.DestDir(), fresh);
}

TEST(ZipQuestions, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  struct Case {
    bool install;
    TQuestionAnswer answer;
    Integer extracted;
    const char* left;
  };
  // With Yes the new text replaces the old one. With No, and likewise with no question handler at
  // all, nothing is extracted and OnSkippingFile reports srNoOverwrite.
  for (const Case& c : {Case{true, TQuestionAnswer::Yes, 1, "new text"}, Case{true, TQuestionAnswer::No, 0, "old text"},
                        Case{false, TQuestionAnswer::No, 0, "old text"}}) {
    TExisting existing;
    // An optional, so that in the third case no TScriptedQuestions object is constructed at all.
    std::optional<TScriptedQuestions> questions;
    if (c.install) {
      questions.emplace();
      questions->Answer = [&](const String&) { return c.answer; };
    }
    QList<TSkipReason> skipped;
    EXPECT_EQ(existing.Extract([&](TZipReader& Reader) {
      Reader.OnSkippingFile = [&](TObject*, TSkipReason Reason, const String&, Integer, bool&) { skipped << Reason; };
    }), c.extracted);
    EXPECT_EQ(ReadFile(existing.Dest + "/a.txt"), c.left);
    EXPECT_EQ(skipped, c.extracted ? QList<TSkipReason>() : QList<TSkipReason>{srNoOverwrite});
    if (questions) {
      EXPECT_EQ(questions->Log, QStringList{"Ask File Exists Alert: Replace existing file a.txt?"});
      EXPECT_EQ(questions->MostBusy, 1) << "the directory loads under the busy cursor";
      EXPECT_EQ(questions->BusyDepth, 0);
    }
  }
}
