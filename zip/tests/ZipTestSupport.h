#pragma once
// Shared helpers of the archive tests: a small corpus on disk, running the
// peer tools, and comparing folder trees.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <string>

namespace ziptest {

struct TProcessResult {
  int ExitCode = -1;
  QString Output;
};

// Runs Program with Arguments in Folder and waits for it.
TProcessResult RunTool(const QString& Program, const QStringList& Arguments, const QString& Folder);

// Runs a Python script in Folder that writes an archive to the path given as its argument.
void CraftArchive(const QString& Folder, const QString& Archive, const QString& Script);

// Writes the file and dates it 2024-01-02 10:00 local time.
void WriteFile(const QString& Path, const QByteArray& Bytes);
void SetModified(const QString& Path, const QDateTime& When);
QByteArray ReadFile(const QString& Path);

// Text-like and random bytes of the given size, the same for the same seed.
QByteArray TextBytes(int Size, unsigned Seed);
QByteArray RandomBytes(int Size, unsigned Seed);

// Writes Folder/a.zip of one file, data.bin holding Content, encrypted when
// Password is not empty; returns the archive's path.
QString OneFileArchive(const QString& Folder, const QByteArray& Content, const QString& Password = {});

// Fills Folder with a few files: text, binary, empty, non-ASCII named, in subfolders.
void MakeCorpus(const QString& Folder);

// Relative path -> content of every file under Folder (folders end in '/' with empty content).
QMap<QString, QByteArray> Tree(const QString& Folder);
// Empty when both trees hold the same files with the same bytes, else the differing names.
std::string TreeDiff(const QMap<QString, QByteArray>& Actual, const QMap<QString, QByteArray>& Expected);

// Our archives write non-ASCII names in the OEM code page (936), which the peers on this
// system cannot be told (unzip, 7zz): each spells such a name its own way. These two key a
// file whose name is not plain ASCII as "<folder>/<non-ASCII>", so that such a peer's tree
// is compared by its ASCII names and by every file's bytes. The first reads the folder by
// its raw name bytes.
QMap<QString, QByteArray> TreeByAsciiNames(const QString& Folder);
QMap<QString, QByteArray> ByAsciiNames(const QMap<QString, QByteArray>& Tree);

}  // namespace ziptest
