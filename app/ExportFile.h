#pragma once
// Where an exported workbook goes and how it gets there: written whole under a hidden
// temporary name beside its final place, put on disk, and only then given a name that no
// other file in the folder holds, so a full disk or a kill leaves no cut workbook behind
// and two exports in one second do not overwrite each other.
#include "platform/rtl/Types.h"

// The folder exports are written to: the data folder "DB"; for a copy that opened the
// data read-only (another program owns that folder), a folder the clerk chooses, or the
// temporary folder when the clerk chooses none or chooses one inside the data folder.
String ExportFolder();

// Whether FileName (without its folder) is the hidden work file of an export, or the
// temporary its writer keeps beside it: one that is still there when no export runs was
// left by an export cut short and holds no finished workbook.
bool IsExportWorkFile(const String& FileName);

class TExportFile {
public:
  // Reserves a temporary file in Folder for an export of the kind Extension (".xls").
  // Raises EFCreateError when Folder takes no file.
  TExportFile(const String& Folder, const String& Extension);
  // Removes the temporary file of an export that was not published.
  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Where the writer writes the workbook.
  const String& WorkName() const { return FWorkName; }
  // Puts the written workbook on disk and names it "tmp" + the local time as
  // "yyMMddHHmmss" (+ "_2", "_3", … where that name is taken) + the extension; returns
  // the name. Raises EWriteError or EFCreateError, leaving nothing in the folder.
  String Publish();

private:
  String FFolder;
  String FExtension;
  String FWorkName;
  bool FPublished = false;
};
