#pragma once
// The payroll database file: where it lives and how a new one is made.
#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

class SqliteDatabase;
class TADOConnection;

// "db/VIRE.dat" under the program folder AppPath.
String DatabaseFileName(const String& AppPath);
// The database file inside a data folder ("VIRE.dat").
String DatabaseFileOfFolder(const String& DataFolder);
// Creates FileName with the payroll tables, the settings row and the current
// tax brackets. The file appears only once complete; raises EDatabaseError or
// EFCreateError when it cannot be made.
void CreatePayrollDatabase(const String& FileName);
// Adds the indexes the lists read by to a database made without them; the
// name and department lists, a month's names and a month's records in the
// main window's order then come without a sort.
void EnsurePayrollIndexes(TADOConnection& Connection);
// A database without the payroll tables: a file that is no payroll database, or one
// that lost them; not a failure to look.
MOLI_DECLARE_EXCEPTION(EPayrollTablesMissing, EDatabaseError)
// What the whole check of a payroll database found wrong in what it read.
MOLI_DECLARE_EXCEPTION(EPayrollDatabaseDamaged, EDatabaseError)
// The whole check of the payroll database file FileName on every core: SQLite's full
// integrity check (every page and record, and every index against its table) and the
// payroll tables. A journal an unclean end left is rolled back first. The parts of the
// check read the file each on its own connection: a file another program may write
// meanwhile is checked as a snapshot (TDatabaseSnapshot) with CheckPayrollDatabaseImage.
// Raises EPayrollDatabaseDamaged saying what is wrong, EDatabaseFileError with the
// system's reason where the file could not be read, and any other failure of the check
// (memory) as it is.
void CheckPayrollDatabaseFile(const String& FileName);
// The same of a database image held in memory.
void CheckPayrollDatabaseImage(const QByteArray& Image);
// Raises EPayrollTablesMissing naming the payroll tables Database lacks, and
// EDatabaseError when it cannot look.
void CheckPayrollTables(SqliteDatabase& Database);
// True when changes to the open database of Connection cannot be saved:
// SQLite opened the file read-only, or the folder holding it takes no new
// files (SQLite writes its journal there).
bool PayrollDatabaseReadOnly(TADOConnection& Connection);
