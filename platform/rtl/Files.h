#pragma once
// The program folder, case-insensitive path lookup and atomic file replacement.
#include "platform/rtl/SysUtils.h"
#include <QByteArray>

// The executable's folder with a trailing '/'; known before Qt's application object is made.
String ProgramFolder();
// Replaces the program folder (tests point it at a scratch folder); an empty value restores the real one.
void SetProgramFolder(const String& Folder);

// Base joined with Relative, where each folder and file name of Relative is matched
// without case against what is on disk ("db/VIRE.dat" finds "DB/vire.dat"). '\' and
// '/' both separate names. Names not found on disk are kept as written, so the
// result also serves for files about to be created.
String ResolvePath(const String& Base, const String& Relative);

enum TFilePrivacy { fpShared, fpOwnerOnly };

// Replaces Path with Bytes so that readers see either the old or the new file, never a
// mix: the bytes go to a temporary file in the same folder, which is flushed to disk and
// renamed over Path. fpOwnerOnly creates the file with mode 0600 (secrets); otherwise an
// existing file keeps its mode. Raises EFCreateError or EWriteError and leaves the old file,
// except when the folder cannot be flushed after the rename: the new file is then in place
// but not yet safe from a power cut, and EWriteError says so.
void AtomicWriteFile(const String& Path, const QByteArray& Bytes, TFilePrivacy Privacy = fpShared);

// The name AtomicWriteFile was writing when FileName is one of its temporaries (a write cut
// short leaves one behind), else empty.
String AtomicWriteTargetOf(const String& FileName);

// Flushes the file or folder at Path to disk, so that what was written or renamed there
// outlives a power cut; false with errno set when it cannot. A link at Path is followed
// unless FollowLink is false, when it is synced itself.
bool SyncPathToDisk(const String& Path, bool FollowLink = true);
