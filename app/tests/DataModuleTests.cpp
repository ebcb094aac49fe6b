/*
 * Tests the data module on a program folder made fresh for each test. They cover the database and
 * seed rows of a first start, the reading of settings and tax brackets, the query helpers, how pay
 * item sets are completed and copied per month, and how an unusable, damaged, empty or read-only
 * database is reported. The fixture's TTestDataModule supplies the scratch folder, and the helpers
 * run their statements through the global DM, so a test's own SQL and the code under test share
 * one connection. TMessageRecorder collects each message shown, and a test that needs another
 * start builds a further TDM on the same folder.
 */
#include "app/AppSettings.h"
#include "app/PayItemSets.h"
#include "app/PayrollDatabase.h"
#include "app/TaxBrackets.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/TestDataModule.h"
#include "app/tests/WithoutFileAccessOverride.h"
#include "app/uDM.h"
#include "app/uPub.h"
#include "platform/rtl/Files.h"
#include "platform/testing/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The tests' Chinese literals are UTF-8 bytes, so each goes through fromUtf8 before it is compared
// or inserted.
String U(const char* Text) { return QString::fromUtf8(Text); }

// A program folder of its own with the data module of a first start.
class DataModuleTest : public ::testing::Test {
protected:
  // Gives the first column of the first row: the query at 504 yields only the first of several
  // names, and no row or a failing statement gives an empty string.
  String Query(const String& Sql) { return DM->GetDataBySQL(Sql); }
  // Where is pasted in unquoted, so the caller quotes its literals, as 'O''Brien月' at 534.
  int Count(const String& Where) { return Query(QStringLiteral("select count(*) from TGZSet where ") + Where).toInt(); }
  void Exec(const String& Sql) { DM->ADOLocal->ExecuteSql(Sql); }
  // GZType is taken from the field name: one starting with K in either case is 1, any other is 0,
  // so "KK3" gives 1 and "gz2" gives 0. A null Formula is stored as SQL NULL, while "" is stored
  // as an empty string.
  void AddItem(const String& Month, const char* Field, const char* Name, int Sort, int Show, const char* Formula) {
    Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                        "values (%1, %2, %3, %4, %5, %6, %7)")
             .arg(QuotedStr(Month), QuotedStr(U(Field)), QuotedStr(U(Name)))
             .arg(U(Field).startsWith(u'K', Qt::CaseInsensitive) ? 1 : 0)
             .arg(Sort)
             .arg(Show)
             .arg(Formula ? QuotedStr(U(Formula)) : QStringLiteral("NULL")));
  }
  // "GZField1|GZName|SortIdx|ShowStu|CalcStr" of a month's items in key order.
  QStringList Items(const String& Month) {
    // TStringList::Text ends every line with CRLF, as 509 shows, so SkipEmptyParts drops the empty
    // piece after the last one.
    TStringList Rows;
    DM->GetDataBySQLToItems(QStringLiteral("select GZField1 || '|' || GZName || '|' || SortIdx || '|' || ShowStu || "
                                           "'|' || CalcStr from TGZSet where GZMonth=%1 order by ID")
                                .arg(QuotedStr(Month)),
                            &Rows, true);
    return Rows.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  // Messages is declared before Module so it is built first and records what the module shows
  // while it is made; it is also destroyed after the module.
  TMessageRecorder Messages;
  TTestDataModule Module;
  // The reference is valid because Module is built before this member is initialised.
  const moli::testing::ScratchDir& Folder = Module.Folder();
};

TEST_F(DataModuleTest, FirstStartCreatesTheDatabaseWithItsSeedRows) {
  EXPECT_TRUE(Messages.Messages().isEmpty());
  EXPECT_EQ(Settings().GAppPath, Folder.Path() + u'/');
  EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("db/VIRE.dat"))));
  EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("db/VIRE.dat.new"))));
  EXPECT_TRUE(DM->ADOLocal->ConnectionString().contains(Folder.File(QStringLiteral("db/VIRE.dat"))));

  EXPECT_EQ(Query(QStringLiteral("select count(*) from TPara")), QStringLiteral("1"));
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGSModel")), QStringLiteral("7"));
  EXPECT_EQ(Query(QStringLiteral("select YNSTotal || '/' || SLRate || '/' || SQKCS from TGSModel where ClassIdx=4")),
            QStringLiteral("35000.0/25.0/2660.0"));
  // Every record column is there.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from (select OneDayMOney, GZ30, YFTotal, KK15, GZTotal, QM, "
                                 "MobileCode, BankNo, EMail, LOGTime, SelectStu from TGZ)")),
            QStringLiteral("0"));

  // A stale value is set first so the test shows that LoadRegPara overwrites it.
  Settings().GLogPass = QStringLiteral("stale");
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(Settings().GLogPass, QString());  // the initial "729" counts as no password
  EXPECT_EQ(Settings().GGSLimit, 5000);
  EXPECT_EQ(Settings().GTopPos, 2);
  EXPECT_EQ(Settings().GShowFloat, 1);
  EXPECT_EQ(AmountFormat(), QStringLiteral("0.00"));
  EXPECT_EQ(double(Settings().GPageWidth), 210.0);

  // A second start finds the file and leaves it as it is.
  Exec(QStringLiteral("update TPara set EntName='甲公司'"));
  // A second data module opened while DM still holds the file: it must find the row written
  // through DM.
  TDM Again;
  EXPECT_EQ(Again.GetDataBySQL(QStringLiteral("select EntName from TPara")), U("甲公司"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(DataModuleTest, TaxBracketsAreReadInBracketOrder) {
  std::vector<TTaxBracket> Brackets = ReadTaxBrackets();
  ASSERT_EQ(Brackets.size(), 7u);
  // The expected 90 is 3% of the 3000 by which 8000 exceeds the 5000 limit.
  EXPECT_EQ(double(IncomeTax(8000, 5000, Brackets)), 90.0);
  EXPECT_GE(double(Brackets.back().YNSTotal), 1e9);

  // Renumbering the first bracket to 99 moves it to the end. Brackets therefore follow ClassIdx,
  // not amount: the 12000 bracket comes first and the 3000 one last.
  Exec(QStringLiteral("update TGSModel set ClassIdx=99 where ClassIdx=1"));
  Brackets = ReadTaxBrackets();
  EXPECT_EQ(double(Brackets.front().YNSTotal), 12000.0);
  EXPECT_EQ(double(Brackets.back().YNSTotal), 3000.0);

  // The connection is closed before the file is removed; a missing database then yields no
  // brackets.
  DM->ADOLocal->Close();
  ASSERT_TRUE(QFile::remove(DatabaseFileName(Settings().GAppPath)));
  EXPECT_TRUE(ReadTaxBrackets().empty());
}

TEST_F(DataModuleTest, LoadRegParaStopsAtTheFirstUnreadableColumn) {
  Exec(QStringLiteral("update TPara set PageWidth=NULL, NameOnTitle=1, LogPass='secret', EntName='乙公司'"));
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(double(Settings().GPageWidth), 0.0);  // a null reads as 0 and the reading goes on
  EXPECT_EQ(Settings().GNameOnTitle, 1);
  EXPECT_EQ(Settings().GLogPass, QStringLiteral("secret"));

  DM->dsPara->Close();
  Exec(QStringLiteral("alter table TPara drop column TopPos"));
  Exec(QStringLiteral("update TPara set GSLimit=3500, LogPass='other'"));
  // A value the database cannot supply, so the test can tell whether the missing TopPos column
  // overwrote it.
  Settings().GTopPos = 7;
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(Settings().GGSLimit, 3500);                      // read before the missing column
  EXPECT_EQ(Settings().GTopPos, 7);                          // missing: keeps its value
  EXPECT_EQ(Settings().GLogPass, QStringLiteral("secret"));  // after it: not read
}

TEST_F(DataModuleTest, TheListIndexesAreAddedToADatabaseMadeWithoutThem) {
  const String Indexes = QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                        "('TGZ_EmpName', 'TGZ_DepartName', 'TGZ_GZMonth_EmpName', "
                                        "'TGZ_GZMonth_DepartName_EmpName')");
  EXPECT_EQ(Query(Indexes), QStringLiteral("4"));
  for (const char* Name : {"TGZ_EmpName", "TGZ_DepartName", "TGZ_GZMonth_EmpName", "TGZ_GZMonth_DepartName_EmpName"})
    Exec(QStringLiteral("drop index %1").arg(QLatin1String(Name)));
  ASSERT_EQ(Query(Indexes), QStringLiteral("0"));
  // A new start on the database stripped of its indexes; they are counted only after its check has
  // finished.
  TDM Restarted;
  Restarted.WaitForDatabaseCheck();
  EXPECT_EQ(Restarted.GetDataBySQL(Indexes), QStringLiteral("4"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(DataModuleTest, QueryHelpersFollowTheirEdgeCases) {
  // A duplicate name, an empty name and, at 500, a NULL name test what the list helpers skip and
  // keep.
  for (const char* Name : {"张三", "", "李四", "张三"})
    Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName) values ('202401', 'A', %1)").arg(QuotedStr(U(Name))));
  Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName) values ('202401', 'A', NULL)"));

  EXPECT_EQ(Query(QStringLiteral("select EmpName from TGZ where GZMonth='none'")), QString());
  EXPECT_EQ(Query(QStringLiteral("select nonsense from")), QString());
  EXPECT_EQ(Query(QStringLiteral("select EmpName from TGZ order by ID")), U("张三"));

  TStringList List;
  List.Add(QStringLiteral("old"));
  DM->GetDataBySQLToItems(QStringLiteral("select EmpName from TGZ order by ID"), &List, false);
  // With false the old entry stays. Of the five rows, the empty and NULL names are absent, leaving
  // three names.
  EXPECT_EQ(List.Text(), U("old\r\n张三\r\n李四\r\n张三\r\n"));
  DM->GetDataBySQLToItems(QStringLiteral("select broken from nowhere"), &List, true);
  EXPECT_EQ(List.Count(), 4);  // a failing query does not clear the list
  DM->GetDataBySQLToItems(QStringLiteral("select distinct EmpName from TGZ order by EmpName"), &List, true);
  // Cleared first, then distinct sorted names: NULL, '', 李四 and 张三 come back, and only the two
  // non-empty ones remain.
  EXPECT_EQ(List.Count(), 2);
}

TEST_F(DataModuleTest, StructUpdateCompletesBaseAndMonthsWithItemsOnly) {
  AddItem(QStringLiteral("BASE"), "GZ1", "基本工资", 1, 0, "");
  Exec(QStringLiteral("insert into TGZMonth (GZMonth) values ('202401'), ('202402'), ('O''Brien月'), ('a2403')"));
  AddItem(QStringLiteral("202401"), "gz2", "岗位工资", 2, 0, "[基本工资]*0.5");
  AddItem(QStringLiteral("202401"), "KK3", "社保", 3, 0, nullptr);
  AddItem(U("O'Brien月"), "GZ1", "基本工资", 1, 0, "");
  AddItem(QStringLiteral("A2403"), "GZ1", "基本工资", 1, 0, "");  // the month's items under another case

  StructUpdate();
  // 45 items in all: the given GZ1 plus 29 added pay items with SortIdx 2 to 30 make 30, and the
  // 15 deduction items make the rest (30 + 15).
  EXPECT_EQ(Count(QStringLiteral("GZMonth='BASE'")), 45);
  EXPECT_EQ(Count(QStringLiteral("GZMonth='BASE' and GZType=0 and ShowStu=1 and SortIdx between 2 and 30")), 29);
  EXPECT_EQ(Count(QStringLiteral("GZMonth='BASE' and GZType=1 and ShowStu=1 and GZName='工资项目'")), 15);
  EXPECT_EQ(Query(QStringLiteral("select GZName from TGZSet where GZMonth='BASE' and GZField1='GZ1'")), U("基本工资"));
  EXPECT_EQ(Query(QStringLiteral("select SortIdx from TGZSet where GZMonth='BASE' and GZField1='KK9'")),
            QStringLiteral("9"));
  // The month's lower-case "gz2" is taken as GZ2, so no second GZ2 is added.
  EXPECT_EQ(Count(QStringLiteral("GZMonth='202401'")), 45);  // lower-case "gz2" counts as present
  EXPECT_EQ(Count(QStringLiteral("GZMonth='202401' and upper(GZField1)='GZ2'")), 1);
  EXPECT_EQ(Count(QStringLiteral("GZMonth='202402'")), 0);   // a month without items keeps using BASE
  EXPECT_EQ(Count(QStringLiteral("GZMonth='O''Brien月'")), 45);
  // The items were added under "A2403", yet the month spelled 'a2403' counts the full set.
  EXPECT_EQ(Count(QStringLiteral("GZMonth='a2403'")), 45);

  StructUpdate();
  // A second run adds nothing: four months with 45 items each make 180, and 202402 still has none.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZSet")), QStringLiteral("180"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(DataModuleTest, AddBaseGZSetCopiesTheModelMonthOrBase) {
  AddItem(QStringLiteral("BASE"), "GZ1", "基本工资", 1, 0, " ");
  AddItem(QStringLiteral("202401"), "GZ5", "绩效", 5, 0, "[基本工资]*0.2");
  AddItem(QStringLiteral("202401"), "GZ1", "基本工资", 1, 1, "");
  AddItem(QStringLiteral("202401"), "KK9", "个税", 9, 0, "[&个税]");
  AddItem(U("O'Brien月"), "GZ3", "旧项目", 3, 0, " ");

  // The copy replaces the target's own GZ3 item and keeps the model month's ID order, not SortIdx
  // order. An empty CalcStr in the model arrives as a single space.
  ASSERT_TRUE(AddBaseGZSet(U("O'Brien月"), QStringLiteral("202401")));
  EXPECT_EQ(Items(U("O'Brien月")), (QStringList{U("GZ5|绩效|5|0|[基本工资]*0.2"), U("GZ1|基本工资|1|1| "),
                                                U("KK9|个税|9|0|[&个税]")}));
  EXPECT_EQ(Count(QStringLiteral("GZMonth='O''Brien月' and GZType=1")), 1);
  EXPECT_EQ(Items(QStringLiteral("202401")).size(), 3);

  // A model month with no items of its own falls back to BASE.
  ASSERT_TRUE(AddBaseGZSet(QStringLiteral("202403"), QStringLiteral("空月")));
  EXPECT_EQ(Items(QStringLiteral("202403")), QStringList{U("GZ1|基本工资|1|0| ")});
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(DataModuleTest, AddBaseGZSetTreatsMonthNamesWithoutCase) {
  AddItem(QStringLiteral("BASE"), "GZ1", "基本工资", 1, 0, " ");
  AddItem(QStringLiteral("2024a"), "GZ2", "津贴", 2, 0, " ");
  struct Case { const char* target; const char* source; const char* month; };
  // Each case names a target that is, without case, the same month as its source or as BASE. The
  // items stay as they were, and the binary count shows they keep a single row under the month's
  // own spelling.
  for (const Case& c : std::initializer_list<Case>{{"base", "BASE", "BASE"}, {"Base", "nothing", "BASE"}, {"2024A", "2024a", "2024a"}}) {
    const QStringList before = Items(U(c.month));
    ASSERT_TRUE(AddBaseGZSet(U(c.target), U(c.source))) << c.target;
    EXPECT_EQ(Items(U(c.month)), before) << c.target;
    // The rows keep the month's own spelling.
    EXPECT_EQ(Count(QStringLiteral("GZMonth=%1 COLLATE BINARY").arg(QuotedStr(U(c.month)))), 1) << c.target;
  }
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(DataModuleTest, AFailedAddBaseGZSetKeepsTheMonthsItems) {
  AddItem(QStringLiteral("202401"), "GZ1", "基本工资", 1, 0, " ");
  AddItem(QStringLiteral("202402"), "GZ2", "原有项目", 2, 0, " ");
  // The trigger makes every insert fail, so the copy aborts after any removal of the month's old
  // items.
  Exec(QStringLiteral("create trigger NoNewItems before insert on TGZSet "
                      "begin select raise(abort, 'refused'); end"));
  EXPECT_FALSE(AddBaseGZSet(QStringLiteral("202402"), QStringLiteral("202401")));
  EXPECT_EQ(Messages.Messages(), QStringList{U("增加新月度的工资项目模板失败！")});
  // The month's old item is still there and no transaction is left open, so the failed copy
  // changed nothing.
  EXPECT_EQ(Items(QStringLiteral("202402")), QStringList{U("GZ2|原有项目|2|0| ")});
  EXPECT_FALSE(DM->ADOLocal->InTransaction());
}

TEST(DataModule, AnUnusableDatabaseIsReportedAndQueriesComeBackEmpty) {
  moli::testing::ScratchDir Scratch;
  // Words of the engine's reasons in the folder's name are no reason.
  const String ProgramPath = Scratch.File(QStringLiteral("disk full, locked, busy and readonly"));
  ASSERT_TRUE(QDir().mkpath(ProgramPath));
  struct {
    String Path;
    String File(const String& Name) const { return Path + u'/' + Name; }
  } const Folder{ProgramPath};
  {
    // A plain file named db stands where the data folder must be made, so the database cannot be
    // opened.
    QFile Blocker(Folder.File(QStringLiteral("db")));  // a file where the database folder should be
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  }
  SetProgramFolder(Folder.Path + u'/');
  TMessageRecorder Messages;
  {
    TDM Module;
    // LoadRegPara, StructUpdate and AddBaseGZSet work through DM, so DM points at this module and
    // is cleared before the module is destroyed.
    DM = &Module;
    // The message names the file and what went wrong with it.
    ASSERT_EQ(Messages.Messages().size(), 1);
    const String Message = Messages.Messages().front();
    EXPECT_TRUE(Message.startsWith(U("无法打开工资数据库"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QDir::toNativeSeparators(Folder.File(QStringLiteral("db/VIRE.dat"))))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("原因："))) << Message.toStdString();
    for (const char* Misread : {"磁盘空间已满", "正被其他程序使用", "只读"})
      EXPECT_FALSE(Message.contains(QString::fromUtf8(Misread))) << Message.toStdString();
    EXPECT_FALSE(Module.ADOLocal->Connected());
    EXPECT_EQ(Module.GetDataBySQL(QStringLiteral("select count(*) from TPara")), QString());
    // A value that a failed LoadRegPara must leave untouched.
    Settings().GGSLimit = 1234;
    EXPECT_FALSE(LoadRegPara());
    EXPECT_EQ(Settings().GGSLimit, 1234);
    StructUpdate();
    EXPECT_FALSE(AddBaseGZSet(QStringLiteral("202401"), QStringLiteral("BASE")));
    DM = nullptr;
  }
  SetProgramFolder(String());
}

// The check of the file goes on while the program starts; the first write waits for it, and
// so does the main window before it shows anything.
TEST_F(DataModuleTest, ADamagedOrEmptyDatabaseIsReportedWithTheWayOutAndKeptAsItIs) {
  // 3000 rows with 40 random bytes each spread the data over many pages, so the 8192 bytes
  // overwritten from the middle land inside the data.
  Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into TGZ (GZMonth, EmpName, QM) select '202401', 'e' || i, hex(randomblob(40)) from n"));
  DM->ADOLocal->Close();
  const String FileName = DatabaseFileName(Settings().GAppPath);
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  QByteArray Damaged = File.readAll();
  File.close();
  // A fixed seed gives the same damage on every run.
  QRandomGenerator Noise(39);
  for (qsizetype i = Damaged.size() / 2; i < Damaged.size() / 2 + 8192; ++i) Damaged[i] = char(Noise.bounded(256));

  // A second copy, which only reads, checks a snapshot of the file: what it cannot take
  // for a database is damage too.
  struct Case { QByteArray Content; bool ByWriting, ReadOnly; };
  // Three cases: damage found by the first write, an empty file found by the check, and damage
  // found by a read-only second copy checking its snapshot.
  for (const Case& c : {Case{Damaged, true, false}, Case{QByteArray(), false, false}, Case{Damaged, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.Content.size() << " bytes, read-only " << c.ReadOnly);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(c.Content);
    File.close();
    Messages.Clear();
    TDM Again(nullptr, c.ReadOnly);
    if (c.ByWriting)
      EXPECT_THROW(Again.ADOLocal->ExecuteSql(QStringLiteral("create table Later (A)")), EDatabaseError);
    else
      Again.WaitForDatabaseCheck();
    ASSERT_EQ(Messages.Messages().size(), 1) << c.Content.size();
    const String Message = Messages.Messages().front();
    EXPECT_TRUE(Message.startsWith(U("工资数据库文件已损坏或为空"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(U("数据库还原"))) << Message.toStdString();
    // The reason is the clerk's language, not the engine's.
    const String Reason = Message.section(U("原因："), 1).section(u'\n', 0, 0);
    // The reason must be non-empty and contain no run of three or more Latin letters, which would
    // come from the engine's own text.
    EXPECT_FALSE(Reason.isEmpty() || Reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << Message.toStdString();
    EXPECT_FALSE(Again.ADOLocal->Connected());
    // Nor does a later statement open the file again.
    EXPECT_EQ(Again.GetDataBySQL(QStringLiteral("select count(*) from TPara")), QString());
    EXPECT_THROW(Again.ADOLocal->ExecuteSql(QStringLiteral("create table Later (A)")), EDatabaseError);
    EXPECT_FALSE(Again.ADOLocal->Connected());
    // Waiting again after the outcome was shown must not show it a second time.
    Again.WaitForDatabaseCheck();
    EXPECT_EQ(Messages.Messages().size(), 1) << "the outcome is shown once";
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), c.Content);  // neither replaced nor written to
    File.close();
  }
}

TEST_F(DataModuleTest, AReadOnlyDatabaseIsReportedAtStart) {
  DM->ADOLocal->Close();
  const String FileName = DatabaseFileName(Settings().GAppPath);
  struct Case { String path; mode_t readOnly, writable; };
  // The file alone, then its folder, is made read-only. Writable modes are put back after each
  // case, so later cases and the scratch folder's removal are not blocked.
  for (const Case& c : {Case{FileName, 0444, 0644}, Case{ExtractFileDir(FileName), 0555, 0755}}) {
    ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.readOnly), 0);
    Messages.Clear();
    {
      const TWithoutFileAccessOverride NoOverride;
      TDM Again;
      // Reads still work on a read-only database; only the message at the start reports the
      // read-only state.
      EXPECT_EQ(Again.GetDataBySQL(QStringLiteral("select count(*) from TPara")), QStringLiteral("1"));
      Again.WaitForDatabaseCheck();
      ASSERT_EQ(Messages.Messages().size(), 1) << c.path.toStdString();
      EXPECT_TRUE(Messages.Messages().front().startsWith(U("工资数据库文件是只读的"))) << c.path.toStdString();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.writable), 0);
  }
}

TEST_F(DataModuleTest, ReadyParaReadsTheVendorFileWithDefaults) {
  // Without an IIS.INI file, the brand, vendor name and home page still get non-empty defaults.
  ReadyPara();
  EXPECT_EQ(Settings().GBrand, U("墨鲤"));
  EXPECT_FALSE(Settings().GVendorName.isEmpty());
  EXPECT_FALSE(Settings().GVendorHomePage.isEmpty());

  QFile Ini(Folder.File(QStringLiteral("IIS.INI")));
  ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
  // The section [Last] is written with CRLF line ends. HomePage is left out to show that an absent
  // key keeps its default.
  Ini.write(QString::fromUtf8("[Last]\r\nEntName=某软件公司\r\nBrand=青鱼\r\n").toUtf8());
  Ini.close();
  ReadyPara();
  EXPECT_EQ(Settings().GVendorName, U("某软件公司"));
  EXPECT_EQ(Settings().GBrand, U("青鱼"));
  EXPECT_FALSE(Settings().GVendorHomePage.isEmpty());
}

}  // namespace
