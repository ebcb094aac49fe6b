#pragma once
// A note beside the payroll database that the file passed the damage check and has not
// changed since, but by this program's own statements: a start that finds the file as
// the note describes it need not check every page again. Any change from outside (a
// copy, a restore, an editor, a write cut short) leaves another file behind, whose
// device, inode, size and change times no longer match, and the next start checks it.
// Damage on the disk changes none of those: the note also holds a checksum of the bytes,
// which a start compares by reading the file once, far less work than the check.
#include "platform/rtl/Types.h"

// The note's file for DatabaseFile: a companion the backups leave out.
String DatabaseCheckMarkFile(const String& DatabaseFile);
// Whether DatabaseFile is still the file the note describes, by its device, inode, size
// and times, with no journal of a write cut short beside it.
bool DatabaseUnchangedSinceChecked(const String& DatabaseFile);
// DatabaseUnchangedSinceChecked, and the file's bytes still have the noted digest; reads
// the whole file.
bool DatabaseContentAsNoted(const String& DatabaseFile);
// Notes DatabaseFile as it is now, after it was checked and this program has closed
// it. A file changed too recently to tell a later change by its times is not noted;
// the note is replaced whole, and a note that cannot be written is left out (the next
// start then checks).
void NoteDatabaseChecked(const String& DatabaseFile);
// Takes the note away: the file is to be checked at the next start.
void ForgetDatabaseChecked(const String& DatabaseFile);
