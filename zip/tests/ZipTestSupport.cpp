/*
 * Shared helpers for the zip tests: running external tools in a folder, writing and reading files,
 * making repeatable text and random content from seeds, building a one-file archive and a
 * five-file corpus, and comparing folders as maps from relative path to bytes. Folders are read
 * into maps by Tree or TreeByAsciiNames, and TreeDiff compares two maps. ByAsciiNames rekeys a
 * Tree map so that it can be compared with one from TreeByAsciiNames. WriteFile ends by calling
 * SetModified, so every file it writes carries the same modification time.
 */
#include "ZipTestSupport.h"
#include "zip/ZipWriter.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace ziptest {

// Output merges stdout and stderr. The wait is at most 120 seconds, and a process that crashes
// reports -1 in place of its exit code.
TProcessResult RunTool(const QString& Program, const QStringList& Arguments, const QString& Folder) {
  QProcess process;
  process.setWorkingDirectory(Folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(Program, Arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// The script runs through python3 -c in Folder and gets Archive as its first argument. The ASSERT
// returns only from this helper, with the tool's output attached.
void CraftArchive(const QString& Folder, const QString& Archive, const QString& Script) {
  const TProcessResult made = RunTool("python3", {"-c", Script, Archive}, Folder);
  ASSERT_EQ(made.ExitCode, 0) << made.Output.toStdString();
}

// Creates any missing parent folders first. The fixed time keeps the files' timestamps independent
// of the clock.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
  file.write(Bytes);
  file.close();
  SetModified(Path, QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
}

// Opened for writing because setFileTime works on an open file.
void SetModified(const QString& Path, const QDateTime& When) {
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(When, QFileDevice::FileModificationTime));
}

// An unreadable or missing file yields an empty array, which compares equal to the contents of an
// empty file.
QByteArray ReadFile(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whole words are appended until there are at least Size bytes, then the result is cut to exactly
// Size, possibly in the middle of a multibyte character. mt19937 is fully specified by the
// standard, so the same Seed always gives the same bytes.
QByteArray TextBytes(int Size, unsigned Seed) {
  static const char* words[] = {"工资 ", "salary ", "net ", "tax ", "department ", "0.00 ", "1234.50 ", "\r\n", "name,", "扣款"};
  std::mt19937 rng(Seed);
  QByteArray out;
  while (out.size() < Size) out += words[rng() % 10];
  out.truncate(Size);
  return out;
}

// Each byte is the low 8 bits of one generator output. The buffer is left uninitialized because
// every byte is overwritten.
QByteArray RandomBytes(int Size, unsigned Seed) {
  std::mt19937 rng(Seed);
  QByteArray out(Size, Qt::Uninitialized);
  for (char& c : out) c = char(rng());
  return out;
}

// Returns the path even if the entry count differs; the EXPECT only records a failure.
QString OneFileArchive(const QString& Folder, const QByteArray& Content, const QString& Password) {
  WriteFile(Folder + "/src/data.bin", Content);
  const QString archive = Folder + "/a.zip";
  TZipWriter writer;
  writer.SetZipName(archive);
  writer.SetRootDir(Folder + "/src");
  writer.SetPassword(Password);
  writer.FilesList()->Add("data.bin");
  EXPECT_EQ(writer.CompressFiles(), 1);
  return archive;
}

// Five files, so extractions of the corpus expect 5: one empty, and two under old/, one of them
// with a non-ASCII name; VIRE.dat is 100000 bytes.
void MakeCorpus(const QString& Folder) {
  WriteFile(Folder + "/VIRE.dat", RandomBytes(40000, 1) + TextBytes(60000, 2));
  WriteFile(Folder + "/notes.txt", TextBytes(120000, 3));
  WriteFile(Folder + "/empty.txt", QByteArray());
  WriteFile(Folder + "/old/x.dat", RandomBytes(5000, 4));
  WriteFile(Folder + "/old/deeper/" + QString::fromUtf8("工资表.txt"), TextBytes(3000, 5));
}

// Keys are paths relative to Folder with "/" separators, so trees from different folders compare.
// Hidden files are included; folders themselves never appear, so empty ones are ignored.
QMap<QString, QByteArray> Tree(const QString& Folder) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    tree.insert(QDir(Folder).relativeFilePath(path), ReadFile(path));
  }
  return tree;
}

namespace {

// Any byte of 0x80 or above turns the whole name into "<non-ASCII>", so such names in one folder
// share one key. The folder part is kept as given.
QString AsciiKey(const QString& Folder, const QByteArray& Name) {
  const bool ascii = std::all_of(Name.begin(), Name.end(), [](char c) { return uchar(c) < 0x80; });
  return (Folder.isEmpty() ? QString() : Folder + "/") + (ascii ? QString::fromLatin1(Name) : QString("<non-ASCII>"));
}

}  // namespace

// File names are taken as the raw bytes of std::filesystem paths and passed to AsciiKey. Only
// regular files are listed.
QMap<QString, QByteArray> TreeByAsciiNames(const QString& Folder) {
  namespace fs = std::filesystem;
  const fs::path root(Folder.toStdString());
  QMap<QString, QByteArray> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(root);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const QString folder = QString::fromStdString(relative.parent_path().string());
    tree.insert(AsciiKey(folder, QByteArray::fromStdString(relative.filename().string())), QByteArray::fromStdString(bytes));
  }
  return tree;
}

QMap<QString, QByteArray> ByAsciiNames(const QMap<QString, QByteArray>& Tree) {
  QMap<QString, QByteArray> keyed;
  for (auto it = Tree.begin(); it != Tree.end(); ++it) {
    // With no slash, lastIndexOf gives -1, and the clamp gives an empty folder with the whole key
    // as the name. "old/deeper/工资表.txt" becomes "old/deeper/<non-ASCII>".
    const qsizetype slash = it.key().lastIndexOf('/');
    keyed.insert(AsciiKey(it.key().left(std::max<qsizetype>(slash, 0)), it.key().mid(slash + 1).toUtf8()), it.value());
  }
  return keyed;
}

// Lists "missing" and "differs" entries in Expected's key order, then "extra" ones. An empty
// string means the trees are identical, which is what the tests compare against.
std::string TreeDiff(const QMap<QString, QByteArray>& Actual, const QMap<QString, QByteArray>& Expected) {
  QStringList diff;
  for (auto it = Expected.begin(); it != Expected.end(); ++it) {
    if (!Actual.contains(it.key())) diff << "missing " + it.key();
    else if (Actual.value(it.key()) != it.value()) diff << "differs " + it.key();
  }
  for (auto it = Actual.begin(); it != Actual.end(); ++it)
    if (!Expected.contains(it.key())) diff << "extra " + it.key();
  return diff.join("; ").toStdString();
}

}  // namespace ziptest
