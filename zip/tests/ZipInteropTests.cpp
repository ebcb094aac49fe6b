// Archives travel both ways between our components and the real peers.
#include "ZipTestSupport.h"
#include "platform/testing/TestPaths.h"
#include "zip/Deflate.h"
#include "zip/ParallelDeflate.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <string_view>

using namespace ziptest;
using moli::testing::ScratchDir;

namespace {

// Opens Archive in a new reader and extracts every entry under Dest, overwriting and recreating
// folders. It returns the count from ExtractFiles.
Integer Restore(const QString& Archive, const QString& Dest) {
  TZipReader reader;
  reader.SetDoAll(true);
  reader.ResetArchive();
  reader.SetZipName(Archive);
  reader.SetOverwriteMode(TUZOverwriteMode::Always);
  reader.SetRecreateDirs(true);
  reader.SetDestDir(Dest + "/");
  return reader.ExtractFiles();
}

// The compressed size of each file written, by name.
using TCompressedSizes = QMap<QString, Int64>;

// Writes every "*.*" file under Root with Threads deflate threads. When Sizes is given, OnEndZip
// records each file's compressed size under its bare file name, without folders.
Integer Backup(const QString& Archive, const QString& Root, Integer Threads = 1, TCompressedSizes* Sizes = nullptr) {
  TZipWriter writer;
  writer.SetDeflateThreads(Threads);
  if (Sizes)
    writer.OnEndZip = [Sizes](TObject*, const String& Name, Int64, Int64 Compressed, Int64) {
      Sizes->insert(QFileInfo(Name).fileName(), Compressed);
    };
  writer.SetZipName(Archive);
  writer.SetRelativePaths(true);
  writer.SetRootDir(Root);
  // Clearing first leaves "*.*" as the only pattern.
  writer.FilesList()->Clear();
  writer.FilesList()->Add("*.*");
  return writer.CompressFiles();
}

// Name labels messages and output folders; Program runs with Arguments through RunTool.
struct TPeerTool {
  const char* Name;
  QString Program;
  QStringList Arguments;
};

// Small files are where encoders choose fixed Huffman blocks with back-references.
void AddSmallFiles(const QString& Folder) {
  // Each size also seeds its own text, so no two small files share content.
  for (int size : {1, 4, 17, 60, 150, 333, 700})
    WriteFile(Folder + QString("/small/s%1.txt").arg(size), TextBytes(size, unsigned(size)));
  WriteFile(Folder + "/small/repeat.txt", QByteArray("abcabcabcabcabcabcabc"));
}

// Each of the three testers runs in Folder and must exit with 0.
void ExpectPeersAccept(const QString& Archive, const QString& Folder) {
  const std::vector<TPeerTool> testers = {{"unzip", "unzip", {"-tq", Archive}},
                                          {"python zipfile", "python3", {"-m", "zipfile", "-t", Archive}},
                                          {"7zz", "7zz", {"t", Archive}}};
  for (const TPeerTool& tester : testers) {
    const TProcessResult result = RunTool(tester.Program, tester.Arguments, Folder);
    EXPECT_EQ(result.ExitCode, 0) << tester.Name << result.Output.toStdString();
  }
}

TEST(ZipInterop, ExtractsWhatThePeersWriteByteForByte) {
  ScratchDir scratch;
  const QString src = scratch.File("src");
  MakeCorpus(src);
  AddSmallFiles(src);
  const QString archive = scratch.File("peer.zip");
  // Run in the corpus folder; the archive is ../peer.zip.
  const std::vector<TPeerTool> peers = {
      {"zip -0", "zip", {"-q", "-r", "-0", archive, "."}},
      {"zip -1", "zip", {"-q", "-r", "-1", archive, "."}},
      {"zip -6", "zip", {"-q", "-r", "-6", archive, "."}},
      {"zip -9", "zip", {"-q", "-r", "-9", archive, "."}},
      {"python zipfile", "python3", {"-m", "zipfile", "-c", archive, "VIRE.dat", "notes.txt", "empty.txt", "old", "small"}},
      {"7zz", "7zz", {"a", "-tzip", "-bd", archive, "."}},
      {"7zz -mx=1", "7zz", {"a", "-tzip", "-mx=1", "-bd", archive, "."}},
  };
  for (const TPeerTool& peer : peers) {
    // The archive is removed first because zip and 7zz add to an existing archive instead of
    // starting a new one.
    QFile::remove(archive);
    const TProcessResult made = RunTool(peer.Program, peer.Arguments, src);
    ASSERT_EQ(made.ExitCode, 0) << peer.Name << made.Output.toStdString();
    // For example, "zip -0" extracts into out-zip_-0.
    const QString dest = scratch.File(QString("out-%1").arg(peer.Name).replace(' ', '_'));
    Restore(archive, dest);
    EXPECT_EQ(TreeDiff(Tree(dest), Tree(src)), "") << peer.Name;

    TZipReader lister;
    lister.SetZipName(archive);
    lister.ReadZip();
    QStringList names;
    // The listing must hold the Chinese name decoded correctly, whichever way each peer stored it.
    for (Integer i = 0; i < lister.Count(); ++i) names << lister.Filename(i);
    EXPECT_TRUE(names.contains(QString::fromUtf8("工资表.txt"))) << peer.Name << names.join(',').toStdString();
  }
}

TEST(ZipInterop, PeersAcceptAndExtractWhatWeWrite) {
  ScratchDir scratch;
  const QString src = scratch.File("DB");
  MakeCorpus(src);
  AddSmallFiles(src);
  const QString archive = scratch.File("backup.GZBK");
  // MakeCorpus gives 5 files (see the 5 below) and AddSmallFiles adds 8, seven sized files plus
  // repeat.txt, for 13 in all.
  EXPECT_EQ(Backup(archive, src), 13);
  ExpectPeersAccept(archive, scratch.Path());

  // Python is told the code page of the names and spells them all as we do; the others
  // cannot be told it here.
  const auto into = [&](const char* Name) { return scratch.File(QString("by-") + Name); };
  const std::vector<TPeerTool> extractors = {
      {"unzip", "unzip", {"-q", archive, "-d", into("unzip")}},
      {"7zz", "7zz", {"x", "-bd", "-o" + into("7zz"), archive}},
      {"python", "/usr/bin/python3", {"-m", "zipfile", "--metadata-encoding", "cp936", "-e", archive, into("python")}}};
  for (const TPeerTool& extractor : extractors) {
    const TProcessResult result = RunTool(extractor.Program, extractor.Arguments, scratch.Path());
    ASSERT_EQ(result.ExitCode, 0) << extractor.Name << result.Output.toStdString();
    if (std::string_view(extractor.Name) == "python") EXPECT_EQ(TreeDiff(Tree(into(extractor.Name)), Tree(src)), "");
    else EXPECT_EQ(TreeDiff(TreeByAsciiNames(into(extractor.Name)), ByAsciiNames(Tree(src))), "") << extractor.Name;
  }

  // Names relative to the root: no leading folder, '/' between parts.
  const TProcessResult listing = RunTool("unzip", {"-Z1", archive}, scratch.Path());
  EXPECT_TRUE(listing.Output.split('\n').contains("VIRE.dat")) << listing.Output.toStdString();
  EXPECT_TRUE(listing.Output.split('\n').contains("old/x.dat")) << listing.Output.toStdString();
}

TEST(ZipInterop, UpdatingKeepsUnchangedEntriesReplacesChangedOnesAndAppendsNewFiles) {
  ScratchDir scratch;
  const QString src = scratch.File("DB");
  MakeCorpus(src);
  const QString archive = scratch.File("backup.GZBK");
  ASSERT_EQ(Backup(archive, src), 5);

  // Unchanged files: every entry is kept and nothing counts as added.
  {
    TZipWriter writer;
    int kept = 0;
    // Counts the update reports of uaKeeping.
    writer.OnUpdate = [&](TObject*, TUpdateAction action, Integer) { kept += action == uaKeeping; };
    writer.SetZipName(archive);
    writer.SetRelativePaths(true);
    writer.SetRootDir(src);
    writer.FilesList()->Add("*.*");
    // With nothing changed, no file counts as added, and all 5 entries are reported as kept.
    EXPECT_EQ(writer.CompressFiles(), 0);
    EXPECT_EQ(kept, 5);
  }

  WriteFile(src + "/notes.txt", TextBytes(80000, 99));
  SetModified(src + "/notes.txt", QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  WriteFile(src + "/new/added.bin", RandomBytes(7000, 98));
  const QByteArray gone = ReadFile(src + "/old/x.dat");
  QFile::remove(src + "/old/x.dat");
  // The 2 are notes.txt, replaced after its content and time changed, and new/added.bin. The
  // removed old/x.dat counts for nothing.
  EXPECT_EQ(Backup(archive, src), 2);

  ExpectPeersAccept(archive, scratch.Path());
  const QStringList order = RunTool("unzip", {"-Z1", archive}, scratch.Path()).Output.split('\n', Qt::SkipEmptyParts);
  // 6 entries are the 5 original ones plus the new file.
  EXPECT_EQ(order.size(), 6);
  EXPECT_EQ(order.last(), "new/added.bin");
  // The new file is appended at the end, while the replaced notes.txt keeps its earlier place
  // ahead of old/x.dat.
  EXPECT_LT(order.indexOf("notes.txt"), order.indexOf("old/x.dat"));

  const QString dest = scratch.File("restored");
  ASSERT_EQ(RunTool("unzip", {"-q", archive, "-d", dest}, scratch.Path()).ExitCode, 0);
  QMap<QString, QByteArray> expected = Tree(src);
  expected.insert("old/x.dat", gone);  // deleted files stay in the archive
  EXPECT_EQ(TreeDiff(TreeByAsciiNames(dest), ByAsciiNames(expected)), "");
}

// Files of several pieces go through the threads: what they write is one
// deflate stream per entry that every peer reads, within a percent of one
// thread's size; one thread writes what a single compressor writes.
TEST(ZipInterop, LargeFilesDeflatedOnSeveralThreadsPassEveryPeer) {
  ScratchDir scratch;
  const QString src = scratch.File("DB");
  MakeCorpus(src);
  // Nine whole pieces plus 777 bytes make a tenth, partial piece.
  const int large = int(9 * TParallelDeflater::kPieceSize + 777);
  WriteFile(src + "/large.dat", TextBytes(large, 50));
  // Deflate cannot shrink it: it is stored instead.
  WriteFile(src + "/noise.bin", RandomBytes(int(2 * TParallelDeflater::kPieceSize), 51));

  const QString single = scratch.File("single.GZBK"), parallel = scratch.File("parallel.GZBK");
  TCompressedSizes singleSizes, parallelSizes;
  // The 7 files are the 5 from MakeCorpus plus large.dat and noise.bin.
  ASSERT_EQ(Backup(single, src, 1, &singleSizes), 7);
  ASSERT_EQ(Backup(parallel, src, 4, &parallelSizes), 7);
  ExpectPeersAccept(parallel, scratch.Path());
  const QString dest = scratch.File("restored");
  EXPECT_EQ(Restore(parallel, dest), 7);
  EXPECT_EQ(TreeDiff(Tree(dest), Tree(src)), "");

  const QByteArray largeBytes = ReadFile(src + "/large.dat");
  std::vector<uint8_t> input(largeBytes.begin(), largeBytes.end());
  // Read hands out bytes from At onward and returns fewer than Count near the end, then 0 once
  // Data is used up.
  struct TVectorSource : TByteSource {
    const std::vector<uint8_t>& Data;
    size_t At = 0;
    explicit TVectorSource(const std::vector<uint8_t>& D) : Data(D) {}
    size_t Read(uint8_t* Buffer, size_t Count) override {
      const size_t n = std::min(Count, Data.size() - At);
      std::copy_n(Data.begin() + long(At), n, Buffer);
      At += n;
      return n;
    }
  } source(input);
  struct TCountingSink : TByteSink {
    void Write(const uint8_t*, size_t Count) override { Size += Count; }
    Int64 Size = 0;
  } sink;
  // A single TDeflater at level 6 over the same bytes gives the size that one writer thread must
  // match exactly.
  TDeflater().Deflate(source, sink, 6);
  EXPECT_EQ(singleSizes.value("large.dat"), sink.Size);
  EXPECT_GT(parallelSizes.value("large.dat"), sink.Size);
  // The threaded output may be larger than the single-stream size, but by under 1%.
  EXPECT_LT(double(parallelSizes.value("large.dat")) / double(sink.Size), 1.01);
  // A stored entry's compressed size equals its raw size: two pieces.
  EXPECT_EQ(parallelSizes.value("noise.bin"), Int64(2 * TParallelDeflater::kPieceSize));
}

// Small files are deflated ahead on the threads; one that changes before
// its turn goes in as the writer reads it then.
TEST(ZipInterop, AFileChangedAfterItWasDeflatedAheadGoesInAsItIsThen) {
  ScratchDir scratch;
  const QString src = scratch.File("DB");
  // The names run from f00.txt to f11.txt, and f07.txt starts at 20007 bytes.
  for (int i = 0; i < 12; ++i) WriteFile(src + QString("/f%1.txt").arg(i, 2, 10, QChar('0')), TextBytes(20000 + i, unsigned(i)));
  TZipWriter writer;
  writer.SetDeflateThreads(4);
  writer.SetZipName(scratch.File("ahead.GZBK"));
  writer.SetRelativePaths(true);
  writer.SetRootDir(src);
  writer.FilesList()->Add("*.*");
  // When f07.txt's turn comes, it is overwritten in place with 20007 other bytes. Opened without
  // truncation, its size stays the same and only its content differs from what may have been
  // deflated ahead.
  writer.OnStartZip = [&](TObject*, const String& Name, TZipHeaderInfo&, bool&) {
    if (!Name.endsWith("f07.txt")) return;
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(TextBytes(20007, 1234));
  };
  ASSERT_EQ(writer.CompressFiles(), 12);
  const QString dest = scratch.File("restored");
  EXPECT_EQ(Restore(scratch.File("ahead.GZBK"), dest), 12);
  EXPECT_EQ(TreeDiff(Tree(dest), Tree(src)), "");
  // The restored f07.txt must hold the bytes written in OnStartZip, not those present when the
  // threads first read it.
  EXPECT_EQ(ReadFile(dest + "/f07.txt"), TextBytes(20007, 1234));
}

}  // namespace
