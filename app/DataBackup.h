#pragma once
// Backup archives of the payroll data: every file under the data folder "db"
// of the program folder, stored with its path relative to that folder.
#include "platform/rtl/SysUtils.h"
#include <QStringList>
#include <functional>

class TADOConnection;

MOLI_DECLARE_EXCEPTION(EDataBackupError, Exception)
// A backup location the data folder holds or that holds it; the message says so to the clerk.
MOLI_DECLARE_EXCEPTION(EBackupFolderRefused, EDataBackupError)
// A restore whose data is in place but could not be confirmed on disk.
MOLI_DECLARE_EXCEPTION(EDataRestoreUnsure, EDataBackupError)

// The data folder under AppPath, as it is spelled on disk.
String DataFolder(const String& AppPath);

// Whether the path Inner is the folder Outer or lies inside it; both are taken as spelled.
bool Within(const String& Inner, const String& Outer);

// Why Folder cannot hold backups of the data of AppPath (it lies in the
// data folder, so archives would hold earlier archives and a restore would
// delete later ones; or it holds the data folder), in words for the clerk;
// empty when it can.
String BackupFolderRefusal(const String& AppPath, const String& Folder);

// The first of Stem.GZBK, Stem-2.GZBK, Stem-3.GZBK, ... in Folder that no
// file has, so a backup never takes an earlier one's name.
String FreeArchiveName(const String& Folder, const String& Stem);

// Removes the temporary archives that a backup cut short left in its target
// folder: only the files that backup itself noted as made (in a list in the
// program folder AppPath), never another file of a similar name.
void RemoveCutArchives(const String& AppPath);

// Writes every file under the data folder of AppPath into a whole new
// archive ArchiveName; an existing file of that name is never read or
// updated, only replaced once the new archive is complete. Folders reached
// through symbolic links are backed up like the others, except links that
// lead nowhere or to a folder holding the link; those, names a restore would
// take for folders (a backslash) and what is not a plain file are left out
// and returned, each named with why, in words for the clerk. Work files that
// exports cut short left in the data folder are no data and are left out
// unsaid. The database of
// Connection goes in as a snapshot of its file read within a read
// transaction, so the archive holds a consistent copy of what was committed
// even while the program keeps it open, and is deflated from memory. The
// snapshot must pass SQLite's full integrity check. The archive is written
// beside its final name, forced to disk and read back completely first (every
// file there under a name a restore accepts, every entry's CRC, the database
// equal to the snapshot: decoded again, or proved so piece by piece as it was
// deflated and found in the archive as proved), then named, and its folder
// forced to disk. Raises EBackupFolderRefused for a location BackupFolderRefusal
// refuses, and EDataBackupError naming the file and the system's reason for
// any other failure; an earlier archive is then as it was.
QStringList BackupDataFolder(TADOConnection& Connection, const String& AppPath, const String& ArchiveName);

// The points a restore passes once its data is complete beside the data
// folder: extracted into a work folder, renamed to the fixed name of a
// complete restore, the old data folder moved aside to its fixed name, the
// restored folder in its place, the old data removed, the restore's mark of
// completion removed.
enum TRestoreStep { rsExtracted, rsStaged, rsMovedAside, rsSwapped, rsOldDataRemoved, rsFinished };
using TRestoreStepEvent = std::function<void(TRestoreStep Step)>;

// Replaces the data folder of AppPath by the content of ArchiveName: the
// archive is extracted into a work folder beside the data folder, every
// entry must come out and the database in it must pass the whole check, and
// the whole is forced to disk; the program's lock of the data (ProgramDataLock)
// then takes that folder too (a folder it cannot take stops the restore), and
// only then is Connection closed and the folders swapped by renames, each step
// announced to OnStep. The swap is forced to
// disk before the call returns. The new data folder takes the old one's
// mode. Raises EDataBackupError with the reason in words for the clerk (an
// archive cut short, damaged or foreign, a database found damaged, a file
// that could not be read or written) and leaves the data folder as it was on
// any failure before the swap; EDataRestoreUnsure when the swap was made but
// not confirmed on disk. A process that ends anywhere in it, or old data that
// could not all be removed, leaves folders that RecoverDataFolder puts right.
void RestoreDataFolder(TADOConnection& Connection, const String& AppPath, const String& ArchiveName,
                       const TRestoreStepEvent& OnStep = nullptr);

// Run at start-up before the database is opened: finishes a restore whose
// old data folder was already moved aside, undoes one that had not got that
// far, and removes the work folders of cut backups and restores once the
// data folder is in place, with the work files of cut exports in the data
// folder and the unnamed archives of cut backups in the program's backup
// folder "Bak". Old data beside a data folder that is not proved
// to be a complete restore is never removed: its folder is returned for the
// user to check (empty when there is none). Raises EDataBackupError when a
// folder cannot be renamed; the data is then left where it is.
String RecoverDataFolder(const String& AppPath);
