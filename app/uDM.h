#pragma once
// The data module: the one connection to the payroll database that every
// window uses, the settings data set, the program's settings and the two
// query helpers.
#include "app/PreparedDatabase.h"
#include "app/uPub.h"
#include "platform/db/ADODB.h"
#include <future>
#include <optional>

class TDM : public TComponent {
public:
  // Sets the program folder and connects (DataModuleCreate); with ReadOnly (another
  // program holds the data folder) the database is opened read-only and the data
  // folder, the file and its check note are left as that program keeps them.
  explicit TDM(TComponent* AOwner = nullptr, bool ReadOnly = false);
  // The same with the database the program made ready, and began to check, before it
  // started anything else (with Prepared's ReadOnly).
  TDM(TComponent* AOwner, TPreparedDatabase Prepared);
  // Closes the connection; a file that was found sound, and read without a fault
  // since, is noted as checked for the next start.
  ~TDM() override;

  // Sets the program folder and connects to "db/VIRE.dat" under it, creating
  // the file with its tables first when it is missing (PrepareDatabase, unless
  // the data module was made with a prepared one not yet used). A failure is
  // shown with the file and the reason, and the program goes on without a
  // connection. The file is checked for damage on a connection of its own while
  // the program goes on starting and reading it (see WaitForDatabaseCheck).
  void DataModuleCreate();
  // The outcome of the check of the file, once: a damaged file is shown and
  // closed for good, a read-only one is shown, and the list indexes are added.
  // The connection's first statement that may change the file waits for it,
  // and so must whatever shows what was read. False when the file was found
  // damaged: a failure to read it is then told by that message alone.
  bool WaitForDatabaseCheck();

  // First field of the first row as text; empty when there is no row or the
  // statement fails.
  String GetDataBySQL(const String& SQL);
  // Appends the first field of every row that is not empty to Items, in query
  // order; with ClearFirst the list is emptied once the query has opened. A
  // failing query leaves the list as it was; a failure half-way keeps the
  // rows added so far.
  void GetDataBySQLToItems(const String& SQL, TStrings* Items, bool ClearFirst);

  // The data is open read-only because another program holds it.
  bool ReadOnly() const { return FReadOnly; }

  TADOConnection* ADOLocal;
  // Scratch data set of the query helpers; left open on the last query.
  TADODataSet* dsQuery;
  // The settings row; stays open once opened.
  TADODataSet* dsPara;
  // The program's settings; a data module starts with the empty ones.
  TPubSettings Settings;

private:
  bool FReadOnly;
  std::optional<TPreparedDatabase> FPrepared;
  std::future<void> FDatabaseCheck;
  // The check found the file sound (or it was as this program left it).
  bool FDatabaseSound = false;
  bool FDatabaseDamaged = false;
  String FShownDatabaseName;
  String FDatabaseFile;
};

extern TDM* DM;
