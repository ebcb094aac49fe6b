#include "app/uDM.h"
#include "app/AppMessages.h"
#include "app/DatabaseFaultText.h"
#include "app/DatabaseCheckMark.h"
#include "app/PayrollDatabase.h"
#include "app/uPub.h"
#include "platform/db/SqliteFileError.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include <QDir>
#include <new>
#include <sqlite3.h>

TDM* DM = nullptr;

namespace {

// What the start tells of a database file the system would not read or write while the
// program opened or checked it (What: "打开" or "检查"). The file may well be sound: a
// restore would put an older backup over it.
String FileFaultMessage(const char* What, const String& ShownName, const EDatabaseFileError& E) {
  if (dynamic_cast<const EDatabaseWriteError*>(&E))
    return QStringLiteral("无法%1工资数据库文件：写入文件时出错。\n数据库文件：%2\n原因：%3\n"
                          "请检查磁盘空间（或网络连接），然后重新启动本程序。")
        .arg(QString::fromUtf8(What), ShownName, E.Message());
  return QStringLiteral("无法%1工资数据库文件：读取文件时出错。\n数据库文件：%2\n原因：%3\n"
                        "请检查磁盘（或网络连接），然后重新启动本程序。")
      .arg(QString::fromUtf8(What), ShownName, E.Message());
}

// What the start tells of a check it could not make for a reason that is no fault of the
// file: memory ran short, or another program kept the file locked. Restoring a backup
// over the file would not help.
String UncheckedMessage(const String& Why, const String& ShownName, const String& WayOut) {
  return QStringLiteral("无法检查工资数据库文件：%1\n数据库文件：%2\n%3").arg(Why, ShownName, WayOut);
}

String ShortOfMemoryMessage(const String& ShownName) {
  return UncheckedMessage(QStringLiteral("内存不足。"), ShownName, QStringLiteral("请关闭其他程序，然后重新启动本程序。"));
}

// Whether SQLite gave up on E for the reason it names Code: only such a failure of the
// check's own says nothing of the file.
bool SqliteSaid(const Exception& E, int Code) {
  return !dynamic_cast<const EPayrollDatabaseDamaged*>(&E) &&
         E.Message().contains(QLatin1String(sqlite3_errstr(Code)));
}

}  // namespace

TPubSettings& Settings() {
  if (!DM) throw EInvalidOperation(QStringLiteral("The program's settings are used before its data module exists"));
  return DM->Settings;
}

TDM::TDM(TComponent* AOwner, bool ReadOnly) : TDM(AOwner, PrepareDatabase(ProgramFolder(), ReadOnly)) {}

TDM::TDM(TComponent* AOwner, TPreparedDatabase Prepared)
    : TComponent(AOwner),
      ADOLocal(new TADOConnection(this)),
      dsQuery(new TADODataSet(this)),
      dsPara(new TADODataSet(this)),
      FReadOnly(Prepared.ReadOnly),
      FPrepared(std::move(Prepared)) {
  ADOLocal->SetLoginPrompt(false);
  dsQuery->SetConnection(ADOLocal);
  dsPara->SetConnection(ADOLocal);
  dsPara->SetCommandText(QStringLiteral("select * from TPara"));
  dsPara->SetCursorType(ctStatic);
  dsPara->SetLockType(ltBatchOptimistic);
  DataModuleCreate();
}

void TDM::DataModuleCreate() {
  Settings.GAppPath = ProgramFolder();
  TPreparedDatabase Prepared = FPrepared ? std::move(*FPrepared) : PrepareDatabase(Settings.GAppPath, FReadOnly);
  FPrepared.reset();
  const String& FileName = Prepared.FileName;
  ADOLocal->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + FileName +
                                QStringLiteral(";Persist Security Info=False") +
                                QStringLiteral(";Jet OLEDB:Database Password=qzvm27153906") +
                                (FReadOnly ? QStringLiteral(";Mode=Read") : String()));
  const String ShownName = QDir::toNativeSeparators(FileName);
  if (!Prepared.KeptAside.isEmpty())
    ShowAppMessage(QStringLiteral("发现一次未完成的数据还原留下的文件夹，其中保存着还原前的数据，程序没有删除它。\n"
                                  "文件夹：%1\n请检查其中的数据，需要时可从该文件夹恢复数据；"
                                  "该文件夹移走之前无法进行数据库还原。")
                       .arg(QDir::toNativeSeparators(Prepared.KeptAside)));
  String Failure = Prepared.Failure;
  if (Failure.isEmpty()) {
    try {
      ADOLocal->Open();
    } catch (const EDatabaseFileError& E) {
      ShowAppMessage(FileFaultMessage("打开", ShownName, E));
      return;
    } catch (const Exception& E) {
      Failure = E.Message();
    }
  }
  if (!Failure.isEmpty()) {
    // The check of a file that cannot be opened has nothing to add.
    ShowAppMessage(QStringLiteral("无法打开工资数据库。\n数据库文件：%1\n原因：%2").arg(ShownName, DatabaseFaultText(Failure)));
    return;
  }
  FShownDatabaseName = ShownName;
  // Reading cannot spoil a damaged file, writing could: the first write waits for the check.
  FDatabaseCheck = std::move(Prepared.Check);
  if (FReadOnly) return;
  FDatabaseFile = FileName;
  ADOLocal->OnFirstWrite = [this](TObject*) { WaitForDatabaseCheck(); };
}

TDM::~TDM() {
  // The outcome of a check nobody asked for is still wanted here.
  if (FDatabaseCheck.valid()) {
    try {
      FDatabaseCheck.get();
      FDatabaseSound = true;
    } catch (const Exception&) {
      FDatabaseSound = false;
    } catch (const std::exception&) {
      FDatabaseSound = false;
    }
  }
  if (FDatabaseFile.isEmpty() || FReadOnly) return;
  if (!FDatabaseSound || !ADOLocal->Connected() || ADOLocal->Database().SawDamage()) {
    // The next start checks the file again.
    ForgetDatabaseChecked(FDatabaseFile);
    return;
  }
  ADOLocal->Close();
  NoteDatabaseChecked(FDatabaseFile);
}

bool TDM::WaitForDatabaseCheck() {
  if (!FDatabaseCheck.valid()) return !FDatabaseDamaged;
  ADOLocal->OnFirstWrite = nullptr;
  const String& ShownName = FShownDatabaseName;
  // Working on a damaged file could spoil what is left of it, and what was read of a file
  // the disk would not give whole may be incomplete: the program goes on without a
  // connection, as for a missing one, and no later statement opens the file again.
  const auto GoWithout = [this](const String& Message) {
    FDatabaseDamaged = true;
    ADOLocal->Close();
    ADOLocal->SetConnectionString(String());
    ShowAppMessage(Message);
    return false;
  };
  try {
    FDatabaseCheck.get();
    FDatabaseSound = true;
  } catch (const EDatabaseFileError& E) {
    return GoWithout(FileFaultMessage("检查", ShownName, E));
  } catch (const std::bad_alloc&) {
    return GoWithout(ShortOfMemoryMessage(ShownName));
  } catch (const EPayrollDatabaseDamaged& E) {
    // Only what the check read and found wrong is damage: a restore is the way out then.
    return GoWithout(QStringLiteral("工资数据库文件已损坏或为空，无法使用。\n数据库文件：%1\n原因：%2\n"
                                    "请通过“数据库维护”菜单的“数据库还原”，从备份文件恢复数据。")
                         .arg(ShownName, DatabaseFaultText(E.Message(), QStringLiteral("文件内容已损坏，数据库自检未通过。"))));
  } catch (const Exception& E) {
    if (SqliteSaid(E, SQLITE_NOMEM)) return GoWithout(ShortOfMemoryMessage(ShownName));
    // The program holding the data kept it locked longer than this one waits (a large save).
    if (SqliteSaid(E, SQLITE_BUSY))
      return GoWithout(UncheckedMessage(QStringLiteral("该文件正被其他程序使用。"), ShownName,
                                        QStringLiteral("请稍后重新启动本程序。")));
    // A check that could not be made says nothing of the file: a restore would put an
    // older backup over data that may well be sound.
    return GoWithout(UncheckedMessage(DatabaseFaultText(E.Message()), ShownName, QStringLiteral("请重新启动本程序。")));
  } catch (const std::exception& E) {
    return GoWithout(UncheckedMessage(String::fromLocal8Bit(E.what()), ShownName, QStringLiteral("请重新启动本程序。")));
  }
  // Read-only by the clerk's choice needs no word; a file nobody may write does.
  if (FReadOnly) return true;
  if (PayrollDatabaseReadOnly(*ADOLocal))
    ShowAppMessage(QStringLiteral("工资数据库文件是只读的，所做的修改将无法保存。\n数据库文件：%1\n"
                                  "请确认该文件及其所在文件夹可以写入。")
                       .arg(ShownName));
  try {
    EnsurePayrollIndexes(*ADOLocal);
  } catch (const Exception&) {
    // A database that cannot take them (read-only) works on without them.
  }
  return true;
}

String TDM::GetDataBySQL(const String& SQL) {
  try {
    dsQuery->Close();
    dsQuery->SetCommandText(SQL);
    dsQuery->Open();
    if (dsQuery->IsEmpty() || dsQuery->FieldCount() == 0) return String();
    return dsQuery->Fields()->Fields(0)->AsString();
  } catch (const Exception&) {
    return String();
  }
}

void TDM::GetDataBySQLToItems(const String& SQL, TStrings* Items, bool ClearFirst) {
  try {
    dsQuery->Close();
    dsQuery->SetCommandText(SQL);
    dsQuery->Open();
  } catch (const Exception&) {
    return;
  }
  QStringList Values;
  try {
    for (dsQuery->First(); !dsQuery->Eof(); dsQuery->Next()) {
      const String Value = dsQuery->Fields()->Fields(0)->AsString();
      if (!Value.isEmpty()) Values.append(Value);
    }
  } catch (const Exception&) {
  }
  // The same items again (one month's names after another's) leave the list as it is.
  if (ClearFirst && Items->Count() == Values.size()) {
    bool Same = true;
    for (Integer I = 0; Same && I < Items->Count(); ++I) Same = !Items->Objects(I) && Items->Strings(I) == Values[I];
    if (Same) return;
  }
  // One change for the whole list: a combo box showing it rebuilds its window once.
  const TUpdateLock<TStrings> Bulk(Items);
  if (ClearFirst) Items->Clear();
  try {
    for (const String& Value : Values) Items->Add(Value);
  } catch (const Exception&) {
  }
}
