// The main window over a real payroll database in a scratch program folder,
// with every question to the user scripted.
#include "app/tests/ColumnFit.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/WithoutFileAccessOverride.h"
#include "app/tests/ModalDriver.h"
#include "app/tests/PasswordPromptAnswers.h"
#include "app/tests/TestDataModule.h"
#include "app/LoginPassword.h"
#include "app/uGZBaseSet.h"
#include "app/uGZDetailEdit.h"
#include "app/uGZSetEdit.h"
#include "app/RecordColumns.h"
#include "app/uMain.h"
#include "app/uParaSet.h"
#include "app/uPassInput.h"
#include "app/uReBulid.h"
#include "app/uSelectHisMonth.h"
#include "dbgrid/DBGridXStyle.h"
#include "platform/report/ReportWindows.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/testing/FailingFileOperations.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/StdCtrls.h"
#include "skin/SkinManage.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Turns a UTF-8 literal into the program's String type, so the Chinese names, departments and
// messages in these tests are read as UTF-8 and not as Latin-1.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Takes the file URLs that QDesktopServices would open, so a test can check which page the window
// asked to show without starting a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // Every URL handed to Open, in the order it arrived.
  QList<QUrl> Urls;
public Q_SLOTS:
  // SetUp registers this slot by its name, as a string, so renaming it stops the catching without
  // any compile error.
  void Open(const QUrl& Url) { Urls << Url; }
};

// Fixture for every test here: a recorder for the messages shown, scripted answers for dialogs, a
// manual clock, a test data module that provides the scratch program folder, and the URL catcher.
// All of them are made fresh for each test.
class MainWindowTest : public ::testing::Test {
protected:
  // File URLs go to Browser, and the manual clock becomes the current time, so a dated name such
  // as a backup archive comes out the same on every run.
  void SetUp() override {
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &Browser, "Open");
    TClock::SetCurrent(&Clock);
  }
  // Both global hooks are removed before the checks run, so the URL handler is never left pointing
  // at a member that is about to be destroyed.
  void TearDown() override {
    TClock::SetCurrent(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Each dialog that came up with no scripted answer must be one the test declared as cancelled.
    EXPECT_EQ(Dialogs.Unexpected(), CancelledDialogs);
    // Every scripted answer must have been used; an answer left over means the code under test
    // asked fewer questions than the test expected.
    EXPECT_TRUE(Dialogs.ScriptDone());
  }
  // A main window as the program makes it; the end of the program is recorded.
  std::unique_ptr<TfrmMainGZT> OpenWindow() {
    // The window has no owner; the returned pointer is what keeps it alive.
    auto Window = std::make_unique<TfrmMainGZT>(nullptr);
    // Replaces the program's exit with a counter, so a path that would end the program only raises
    // ProgramEnds and the test can go on checking state.
    Window->EndProcess = [this] { ++ProgramEnds; };
    return Window;
  }
  // Runs SQL straight on the local connection, around the window; the window sees the change only
  // when it reads its lists again.
  void Exec(const String& Sql) { DM->ADOLocal->ExecuteSql(Sql); }
  // Returns the query's answer as text; the tests compare it as text, for example a count of "45".
  String Query(const String& Sql) { return DM->GetDataBySQL(Sql); }
  // The month name is quoted with QuotedStr, so a name that holds quotes is stored as written.
  void AddMonth(const String& Month) {
    Exec(QStringLiteral("insert into TGZMonth (GZMonth) values (%1)").arg(QuotedStr(Month)));
  }
  // The same Pay fills %5 three times, so GZ1, YFTotal and GZTotal are equal. The string arg call
  // fills %1 to %4; the numeric arg then replaces the lowest marker left, which is every %5. It
  // writes Pay with two decimals, so 3000.5 becomes "3000.50".
  void AddRecord(const String& Month, const char* Depart, const char* Name, double Pay, const char* Code = "") {
    Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, EmpCode, ZWName, GZ1, YFTotal, GZTotal) "
                        "values (%1, %2, %3, %4, ' ', %5, %5, %5)")
             .arg(QuotedStr(Month), QuotedStr(U(Depart)), QuotedStr(U(Name)), QuotedStr(U(Code)))
             .arg(Pay, 0, 'f', 2));
  }
  // "name/name/..." of the records in the list, in list order.
  String ListedNames(TfrmMainGZT& Window) {
    // Walks dsGZDetail from First to Eof, which moves its cursor; a test that needs a particular
    // current record must call First, Last or Locate afterwards.
    QStringList Names;
    TDataSet* Records = Window.dsGZDetail;
    // A closed list gives "(closed)", so a list hidden while a password is asked can be told apart
    // from an open list with no records, which gives "".
    if (!Records->Active()) return QStringLiteral("(closed)");
    for (Records->First(); !Records->Eof(); Records->Next())
      Names << Records->FieldByName(QStringLiteral("EmpName"))->AsString();
    return Names.join(u'/');
  }
  // The stored months, newest first, as a new month list shows them; the
  // window's list must hold as many.
  QStringList Months(TfrmMainGZT& Window) {
    // Reads the months straight from the database, newest ID first, and checks the count against
    // the window's own month list.
    TStringList Names;
    DM->GetDataBySQLToItems(QStringLiteral("select GZMonth from TGZMonth order by ID desc"), &Names, true);
    EXPECT_EQ(Window.dsGZMonth->RecordCount(), Names.Count());
    // Text() ends every line with CRLF; dropping empty parts turns "202401\r\n202312\r\n" into
    // exactly two names.
    return Names.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // Scripts the next month picker: it finds the month and presses Select. It must be called before
  // the command that opens the picker. A failed ASSERT inside the lambda only leaves the lambda.
  void ChooseMonthInPicker(const String& Month) {
    WhenModal<TfrmSelectHisMonth>([Month](TfrmSelectHisMonth* Picker) {
      ASSERT_TRUE(Picker->dsMonths->Locate(QStringLiteral("GZMonth"), Month, {}));
      Picker->btnSelect->Click();
    });
  }

  TMessageRecorder Messages;
  TScriptedDialogs Dialogs;
  TManualClock Clock{45306.5};  // 2024-01-15 12:00
  // Owns the scratch program folder and the database the window opens; tests write marker, skin
  // and backup files through Module.Folder().
  TTestDataModule Module;
  UrlCatcher Browser;
  // Counts the calls to EndProcess; tests with several cases set it back to zero before each one.
  int ProgramEnds = 0;
  // Dialogs a test leaves unscripted on purpose: the user cancels them.
  int CancelledDialogs = 0;
};

// A first start is told apart from a later one by whether the NotFirst.txt marker exists in the
// program folder.
TEST_F(MainWindowTest, AFirstStartShowsTheTutorialOnceAndLaterStartsCheckTheBackupFolder) {
  auto Window = OpenWindow();
  EXPECT_EQ(Window->Caption(), U("墨鲤工资条制作打印软件"));
  EXPECT_TRUE(Window->dsGZMonth->IsEmpty());
  // The default pay items are stored under the month name BASE; a new database has 45 of them.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZSet where GZMonth='BASE'")), QStringLiteral("45"));

  // FormActivate is called directly; no real window activation takes place.
  Window->FormActivate(Window.get());
  EXPECT_EQ(Messages.Messages(), QStringList{U("您是首次运行本软件，点击确认按钮然后查看软件使用动画说明！")});
  ASSERT_EQ(Browser.Urls.size(), 1);
  EXPECT_TRUE(Browser.Urls[0].toLocalFile().endsWith(QStringLiteral("/Help/Tessaly.htm")));
  // The marker holds the month grid's column layout.
  QFile Marker(Module.Folder().File(QStringLiteral("NotFirst.txt")));
  ASSERT_TRUE(Marker.open(QIODevice::ReadOnly));
  const String Layout = Module.Folder().File(QStringLiteral("layout"));
  // The grid saves its own column layout to a file, so the marker can be compared byte for byte
  // with what the grid writes.
  Window->DBGridEh1->Columns()->SaveToFile(Layout);
  QFile Expected(Layout);
  ASSERT_TRUE(Expected.open(QIODevice::ReadOnly));
  EXPECT_EQ(Marker.readAll(), Expected.readAll());
  EXPECT_FALSE(Window->Timer1->Enabled());  // the backup folder is checked from the next start on
  // A second activation of the same window must not show the tutorial message again.
  Window->FormActivate(Window.get());  // only the first activation counts
  EXPECT_EQ(Messages.Messages().size(), 1);

  Messages.Clear();
  // The marker file now exists, so this window counts as a later start.
  Window = OpenWindow();
  Integer Reads = 0;
  // Counts every reopening of the record list, to check that activation does not read the list a
  // second time.
  Window->dsGZDetail->BeforeOpen = [&](TDataSet*) { ++Reads; };
  Window->FormActivate(Window.get());
  EXPECT_TRUE(Messages.Messages().isEmpty());
  EXPECT_TRUE(Window->Timer1->Enabled());
  EXPECT_EQ(Reads, 0) << "without a password the list just read is not read again";

  // No backup folder yet: the user is asked for one, and it is remembered.
  const String Chosen = Module.Folder().File(QStringLiteral("backups"));
  QDir().mkpath(Chosen);
  // The next folder picker answers with this folder.
  Dialogs.AnswerFolder(Chosen);
  // The timer handler is called directly instead of waiting for the timer; it turns the timer off
  // after one check.
  Window->Timer1Timer(Window->Timer1);
  EXPECT_FALSE(Window->Timer1->Enabled());
  EXPECT_EQ(Messages.Messages().size(), 1);
  // The chosen folder is kept with a trailing slash, both in the settings and in AutoBakPath.txt.
  EXPECT_EQ(Settings().GAutoBakPath, Chosen + u'/');
  TStringList Saved;
  Saved.LoadFromFile(Module.Folder().File(QStringLiteral("AutoBakPath.txt")));
  EXPECT_EQ(Saved.Strings(0), Chosen + u'/');

  // A remembered folder that exists asks nothing; one that has gone asks again.
  Messages.Clear();
  // Emptying the setting in memory shows that the next check reads the folder back from
  // AutoBakPath.txt.
  Settings().GAutoBakPath.clear();
  Window->Timer1Timer(Window->Timer1);
  EXPECT_TRUE(Messages.Messages().isEmpty());
  EXPECT_EQ(Settings().GAutoBakPath, Chosen + u'/');
  // With the remembered folder gone, the check asks again; the picker has no script, so the user
  // cancels it and a second message explains.
  QDir(Chosen).removeRecursively();
  Window->Timer1Timer(Window->Timer1);
  ++CancelledDialogs;  // the folder picker
  EXPECT_EQ(Messages.Messages().size(), 2);
  EXPECT_EQ(Messages.Messages().last(), U("您没有成功指定自动备份路径，可下次登陆系统提示的时候再指定！"));
}

// The month list runs newest first, and the record list shows the current month's records under
// the three filter boxes.
TEST_F(MainWindowTest, ListsShowTheNewestMonthAndFiltersNarrowItsRecords) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202312"), "销售部", "旧人", 100);
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000, "E01");
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 4000, "E02");
  AddRecord(QStringLiteral("202401"), "生产部", "O'Neil", 5000, "E03");
  Exec(QStringLiteral("update TGZ set SelectStu=1 where EmpCode='E01'"));
  // A NULL mark is included on purpose: in SQLite "is not 0" is true for NULL, so the check below
  // also catches a mark left as NULL.
  Exec(QStringLiteral("update TGZ set SelectStu=NULL where EmpCode='E02'"));
  auto Window = OpenWindow();
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ where SelectStu is not 0")), QStringLiteral("0"))
      << "showing a month clears its print marks";
  EXPECT_EQ(Months(*Window), (QStringList{QStringLiteral("202401"), QStringLiteral("202312")}));
  Window->dsGZMonth->First();
  EXPECT_EQ(ListedNames(*Window), U("O'Neil/李四/张三"));
  EXPECT_EQ(Window->grpDetail->Caption(), U("月度[202401]工资发放明细表"));
  EXPECT_EQ(Window->cmbDepart->Items()->Text(), U("生产部\r\n销售部\r\n"));
  Window->dsGZDetail->First();
  // SortIdx numbers the listed records from 1, so the last of three is 3.
  EXPECT_EQ(Window->dsGZDetail->FieldByName(QStringLiteral("SortIdx"))->AsInteger(), 1);
  Window->dsGZDetail->Last();
  EXPECT_EQ(Window->dsGZDetail->FieldByName(QStringLiteral("SortIdx"))->AsInteger(), 3);

  // Each case gives the department, name and code filter texts and the names expected, joined by
  // slashes.
  struct Case { const char* depart; const char* name; const char* code; const char* listed; };
  // Filters match parts of a value: "生产" matches 生产部 and "E0" matches E01 to E03. Quotes and the
  // characters % and _ are taken literally, so "E0_" matches none of E01, E02 or E03.
  for (const Case& c : std::initializer_list<Case>{{"生产", "", "", "O'Neil/李四"},
                                                   {"", "张", "", "张三"},
                                                   {"", "", "E0", "O'Neil/李四/张三"},
                                                   {"生产部", "", "E02", "李四"},
                                                   {"", "O'N", "", "O'Neil"},
                                                   {"' or '1'='1", "", "", ""},
                                                   // Typed wildcards match only themselves.
                                                   {"%", "", "", ""},
                                                   {"", "_", "", ""},
                                                   {"", "", "E0_", ""}}) {
    Window->cmbDepart->SetText(U(c.depart));
    Window->cmbName->SetText(U(c.name));
    Window->cmbEmpCode->SetText(U(c.code));
    // Calling the month's AfterScroll handler applies the filter boxes again, as switching months
    // does.
    Window->dsGZMonthAfterScroll(Window->dsGZMonth);
    EXPECT_EQ(ListedNames(*Window), U(c.listed)) << c.depart << "|" << c.name << "|" << c.code;
  }
  Window->btnClearFilter->Click();
  EXPECT_EQ(ListedNames(*Window), U("O'Neil/李四/张三"));

  // Next goes to the older month, because months are listed newest first; the name list then holds
  // only that month's names.
  Window->dsGZMonth->Next();
  EXPECT_EQ(ListedNames(*Window), U("旧人"));
  EXPECT_EQ(Window->cmbName->Items()->Text(), U("旧人\r\n"));

  // Back to the newest month: its names reach the list's window at once when it drops down,
  // and the footers' sums walk the records once, not once a footer nor again for the
  // opened list.
  auto* NameBox = qobject_cast<QComboBox*>(Window->cmbName->Handle());
  ASSERT_NE(NameBox, nullptr);
  QList<int> Inserts;
  QObject::connect(NameBox->model(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int First, int Last) { Inserts << Last - First + 1; });
  Integer Recalcs = 0;
  // Counts the full recalculations of the record grid's footers.
  Window->DBGridEh2->OnSumListRecalcAll = [&](TObject*) { ++Recalcs; };
  Window->dsGZMonth->Prior();
  Window->cmbName->SetDroppedDown(true);
  Window->cmbName->SetDroppedDown(false);
  EXPECT_EQ(NameBox->count(), 3);
  // {3} means all three names arrived in one insertion, when the list dropped down.
  EXPECT_EQ(Inserts, QList<int>{3});
  EXPECT_EQ(Recalcs, 1);
  // Column 57 totals GZTotal: 3000 + 4000 + 5000 = 12000.00.
  EXPECT_EQ(Window->DBGridEh2->FooterValueText(0, 57), QStringLiteral("12000.00"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

// Pay items of a month are matched to grid columns by their field name, whatever order they are
// listed in.
TEST_F(MainWindowTest, ItemColumnsFollowTheMonthsItemsByTheirFields) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  // Adds a pay item to month 202401. Going by the titles checked below, type 0 sits under the
  // earnings heading and type 1 under the deductions heading; ShowStu 0 shows the column and 1
  // hides it.
  const auto Item = [this](const char* Field, const char* Name, int Type, int Sort, int Show) {
    Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                        "values ('202401', '%1', %2, %3, %4, %5, ' ')")
             .arg(QLatin1String(Field), QuotedStr(U(Name)))
             .arg(Type)
             .arg(Sort)
             .arg(Show));
  };
  Item("GZ2", "岗位工资", 0, 1, 0);  // listed first, still titles the column of GZ2
  // The lower-case field name still finds the GZ1 column, so field names are matched regardless of
  // letter case.
  Item("gz1", "基本工资", 0, 2, 0);
  // ShowStu 1 hides this item, so column 12 is missing from the shown columns below even though
  // its title is set.
  Item("GZ3", "奖金", 0, 3, 1);
  Item("KK1", "社保", 1, 1, 0);
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100);
  Exec(QStringLiteral("update TGZ set GZ2=50, GZ3=999, KK1=10, YFTotal=0, GZTotal=0"));
  Settings().GPrintDays = 0;
  auto Window = OpenWindow();
  EXPECT_EQ(Window->ColumnTitle(10), U("应发工资|基本工资"));
  EXPECT_EQ(Window->ColumnTitle(11), U("应发工资|岗位工资"));
  EXPECT_EQ(Window->ColumnTitle(12), U("应发工资|奖金"));
  EXPECT_EQ(Window->ColumnTitle(41), U("应扣/代扣工资|社保"));
  const auto Shown = [&Window](Integer From, Integer To) {
    QList<Integer> Columns;
    for (Integer i = From; i <= To; ++i)
      if (Window->ColumnVisible(i)) Columns << i;
    return Columns;
  };
  // Columns 10, 11 and 41 are the three items shown; 40 and 56 are shown whatever the items are.
  EXPECT_EQ(Shown(10, 56), (QList<Integer>{10, 11, 40, 41, 56}));

  // The totals of the list come from the shown items only.
  Window->ReCalcAll();
  EXPECT_EQ(Query(QStringLiteral("select YFTotal || '/' || KKTotal || '/' || GZTotal from TGZ")),
            QStringLiteral("150.0/10.0/140.0"));

  // A month without items of its own shows the default items, all disabled here.
  Window->dsGZMonth->Next();
  EXPECT_EQ(Shown(10, 56), (QList<Integer>{40}));

  // Each GPrintDays mode gives the columns between 7 and 9 that are shown and the title of column
  // 7; ReadyGrid rebuilds the columns for the month after each change.
  struct Case { int mode; QList<Integer> shown; const char* daysTitle; };
  for (const Case& c : std::initializer_list<Case>{{0, {}, "出勤天数"}, {1, {7, 9}, "出勤天数"},
                                                   {2, {7, 8, 9}, "出勤天数"}, {3, {7, 9}, "出勤数"}}) {
    Settings().GPrintDays = c.mode;
    Window->ReadyGrid(QStringLiteral("202401"));
    EXPECT_EQ(Shown(7, 9), c.shown) << c.mode;
    EXPECT_EQ(Window->ColumnTitle(7), U(c.daysTitle)) << c.mode;
  }
}

// The pay items dialog edits the default items, and the list is rebuilt and totalled again once
// the dialog closes.
TEST_F(MainWindowTest, TheListFollowsThePayItemsDialogAndItsTotalsAreComputedAgain) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100);
  Exec(QStringLiteral("update TGZ set YFTotal=0, GZTotal=0"));
  auto Window = OpenWindow();
  EXPECT_FALSE(Window->ColumnVisible(10));  // the default items start disabled
  Window->cmbDepart->SetText(U("销售部"));
  // The inner script is registered from inside the outer one, so it answers the item editor that
  // the items form opens, not a dialog of the main window.
  WhenModal<TfrmGZBaseSet>([](TfrmGZBaseSet* Form) {
    EXPECT_EQ(Form->EditMonth->Text(), QStringLiteral("BASE"));
    WhenModal<TfrmGZSetEdit>([](TfrmGZSetEdit* Edit) {
      Edit->EditName->SetText(U("基本工资"));
      // Index 0 enables the item; column 10 is shown afterwards.
      Edit->cmbUseStu->SetItemIndex(0);
      Edit->btnSave->Click();
    });
    Form->Button3->Click();
    Form->Button1->Click();
  });
  Window->ToolButton21Click(nullptr);
  EXPECT_TRUE(Window->ColumnVisible(10));
  EXPECT_EQ(Window->ColumnTitle(10), U("应发工资|基本工资"));
  // Closing the items dialog also clears the department filter that was typed before it.
  EXPECT_TRUE(Window->cmbDepart->Text().isEmpty());
  EXPECT_EQ(Query(QStringLiteral("select YFTotal || '/' || GZTotal from TGZ")), QStringLiteral("100.0/100.0"));
}

// Month commands ask for a name in an input box and, when adding, for a model month in a picker.
TEST_F(MainWindowTest, MonthsAreAddedRenamedAndDeletedWhateverTheirNames) {
  AddMonth(QStringLiteral("202312"));
  AddRecord(QStringLiteral("202312"), "销售部", "张三", 3000);
  Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                      "values ('202312', 'GZ1', '基本工资', 0, 1, 0, ' ')"));
  auto Window = OpenWindow();

  // Added with the proposed name, modelled on the chosen month.
  Dialogs.AnswerInput(QStringLiteral("202401"));
  ChooseMonthInPicker(QStringLiteral("202312"));
  Window->Button1Click(nullptr);
  EXPECT_EQ(Dialogs.Log().front(), U("Input 请输入新的工资发放月度: 请输入新的工资发放月度："));
  EXPECT_EQ(Months(*Window), (QStringList{QStringLiteral("202401"), QStringLiteral("202312")}));
  EXPECT_EQ(Window->CurrentMonth(), QStringLiteral("202401"));
  EXPECT_EQ(Query(QStringLiteral("select GZName from TGZSet where GZMonth='202401'")), U("基本工资"));

  // Cancel adds nothing; a name that exists in other letters is refused.
  Dialogs.CancelInput();
  Window->Button1Click(nullptr);
  // A name holding quotes and SQL text. With the picker cancelled, the month gets the 45 default
  // items, and the query, with its quotes doubled, finds them under exactly that name.
  Dialogs.AnswerInput(QStringLiteral("x' or '1'='1"));
  WhenModal<TfrmSelectHisMonth>([](TfrmSelectHisMonth* Picker) { Picker->btnCancel->Click(); });
  Window->Button1Click(nullptr);
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZSet where GZMonth='x'' or ''1''=''1'")),
            QStringLiteral("45"));  // no model chosen: the default items
  // The same name in other letter case is refused, so month names are compared without regard to
  // case.
  Dialogs.AnswerInput(QStringLiteral("X' OR '1'='1"));
  Window->Button1Click(nullptr);
  EXPECT_EQ(Messages.Messages().last(), U("名称为[X' OR '1'='1]的月度已经存在！"));
  EXPECT_EQ(Months(*Window).size(), 3);

  // Renamed: records and items follow the month.
  ASSERT_TRUE(Window->dsGZMonth->Locate(QStringLiteral("GZMonth"), Variant(QStringLiteral("202312")), {}));
  Dialogs.AnswerInput(QStringLiteral("2023年12月"));
  // Renaming moves the month's records and items to the new name; none stay under the old one.
  Window->Button2Click(nullptr);
  EXPECT_EQ(Window->CurrentMonth(), U("2023年12月"));
  EXPECT_EQ(ListedNames(*Window), U("张三"));
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ where GZMonth='202312'")), QStringLiteral("0"));
  EXPECT_EQ(Query(U("select GZName from TGZSet where GZMonth='2023年12月'")), U("基本工资"));
  Dialogs.AnswerInput(QStringLiteral("202401"));
  Window->Button2Click(nullptr);
  EXPECT_EQ(Messages.Messages().last(), U("名称为：202401的月度已经存在！"));
  // Renaming a month to its own name is not reported as a name that exists.
  Dialogs.AnswerInput(U("2023年12月"));  // its own name: nothing changes
  Window->Button2Click(nullptr);
  EXPECT_EQ(Window->CurrentMonth(), U("2023年12月"));

  // Deleting the month with the hostile name removes only its own rows; only Yes deletes.
  ASSERT_TRUE(Window->dsGZMonth->Locate(QStringLiteral("GZMonth"), Variant(QStringLiteral("x' or '1'='1")), {}));
  // Cancel on the delete question keeps the month; the month is located again because the list may
  // have moved.
  Dialogs.AnswerMessageBox(IDCANCEL);
  Window->Button3Click(nullptr);
  EXPECT_EQ(Months(*Window).size(), 3);
  ASSERT_TRUE(Window->dsGZMonth->Locate(QStringLiteral("GZMonth"), Variant(QStringLiteral("x' or '1'='1")), {}));
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button3Click(nullptr);
  EXPECT_EQ(Months(*Window), (QStringList{QStringLiteral("202401"), U("2023年12月")}));
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("1"));
  // What is left: the 45 items of each remaining month (completed at start, then copied).
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZSet where GZMonth<>'BASE'")), QStringLiteral("90"));

  // Deleting the last two months leaves an open, empty record list, which gives "" and not
  // "(closed)".
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button3Click(nullptr);
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button3Click(nullptr);
  EXPECT_TRUE(Window->dsGZMonth->IsEmpty());
  EXPECT_EQ(ListedNames(*Window), QString());
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("0"));
}

// BASE names the default items, so it is refused as a month name in any letter case, both when
// adding and when renaming, and the default items stay untouched.
TEST_F(MainWindowTest, NoMonthTakesTheNameOfTheDefaultItems) {
  AddMonth(QStringLiteral("202401"));
  auto Window = OpenWindow();
  const String BaseItems = QStringLiteral("select count(*) from TGZSet where GZMonth='BASE'");
  ASSERT_EQ(Query(BaseItems), QStringLiteral("45"));
  for (const char* Name : {"BASE", "base", "Base"}) {
    Dialogs.AnswerInput(U(Name));
    Window->Button1Click(nullptr);
    EXPECT_EQ(Messages.Messages().last(), U("[%1]是系统默认工资结构的名称，不能作为月度名称！").arg(U(Name)));
    Dialogs.AnswerInput(U(Name));
    Window->Button2Click(nullptr);
    EXPECT_EQ(Messages.Messages().last(), U("[%1]是系统默认工资结构的名称，不能作为月度名称！").arg(U(Name)));
  }
  EXPECT_EQ(Months(*Window), QStringList{QStringLiteral("202401")});
  EXPECT_EQ(Query(BaseItems), QStringLiteral("45"));
}

TEST_F(MainWindowTest, AMonthNamedLikeTheDefaultItemsByAnEarlierVersionNeverTakesThemAway) {
  // Such a month shares the default items: a rename gives the new name a
  // copy, a deletion removes only its records.
  AddMonth(QStringLiteral("202401"));
  // A month named "base", which the window's own commands refuse, is inserted straight into the
  // database.
  AddMonth(QStringLiteral("base"));
  AddRecord(QStringLiteral("202401"), "销售部", "李四", 4000);
  AddRecord(QStringLiteral("base"), "销售部", "张三", 3000);
  auto Window = OpenWindow();
  // Marks one default item, so a copy of the defaults can be told apart from a fresh set: Items
  // gives the item count and how many carry this mark, "45/1" for a full marked copy.
  Exec(QStringLiteral("update TGZSet set GZName='基本工资', CalcStr='[GZ2]*2' where GZMonth='BASE' and GZField1='GZ1'"));
  const auto Items = [this](const char* Month) {
    return Query(QStringLiteral("select count(*) || '/' || sum(GZName = '基本工资' and CalcStr = '[GZ2]*2') "
                                "from TGZSet where GZMonth='%1'")
                     .arg(QLatin1String(Month)));
  };
  ASSERT_EQ(Items("BASE"), QStringLiteral("45/1"));

  ASSERT_TRUE(Window->dsGZMonth->Locate(QStringLiteral("GZMonth"), Variant(QStringLiteral("base")), {}));
  Dialogs.AnswerInput(QStringLiteral("202402"));
  Window->Button2Click(nullptr);
  // The renamed month gets its own copy of the defaults, while BASE keeps all 45, with the mark.
  EXPECT_EQ(Window->CurrentMonth(), QStringLiteral("202402"));
  EXPECT_EQ(ListedNames(*Window), U("张三"));
  EXPECT_EQ(Items("BASE"), QStringLiteral("45/1"));
  EXPECT_EQ(Items("202402"), QStringLiteral("45/1"));

  AddMonth(QStringLiteral("Base"));
  AddRecord(QStringLiteral("Base"), "销售部", "王五", 5000);
  // A new window is opened so that the month inserted straight into the database is listed.
  Window = OpenWindow();
  ASSERT_TRUE(Window->dsGZMonth->Locate(QStringLiteral("GZMonth"), Variant(QStringLiteral("Base")), {}));
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button3Click(nullptr);
  EXPECT_EQ(Months(*Window), (QStringList{QStringLiteral("202402"), QStringLiteral("202401")}));
  // Only the records of the deleted "Base" month are gone, and the default items survive.
  EXPECT_EQ(Query(QStringLiteral("select group_concat(EmpName, '/') from (select EmpName from TGZ order by ID)")),
            U("李四/张三"));
  EXPECT_EQ(Items("BASE"), QStringLiteral("45/1"));

  // A month made afterwards without a model still gets the default items.
  Dialogs.AnswerInput(QStringLiteral("202403"));
  WhenModal<TfrmSelectHisMonth>([](TfrmSelectHisMonth* Picker) { Picker->btnCancel->Click(); });
  Window->Button1Click(nullptr);
  // A month made later without a model gets the current defaults, the marked item included.
  EXPECT_EQ(Items("202403"), QStringLiteral("45/1"));
}

TEST_F(MainWindowTest, AFailedRenameChangesNothing) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  auto Window = OpenWindow();
  // The trigger makes every update of TGZMonth fail, so the rename fails partway through.
  Exec(QStringLiteral("create trigger NoMonthRename before update on TGZMonth begin select raise(abort, 'refused'); end"));
  Dialogs.AnswerInput(QStringLiteral("202402"));
  Window->Button2Click(nullptr);
  EXPECT_EQ(Messages.Messages(), QStringList{U("保存数据发生错误！")});
  // The records were not moved to the new name, so the part of the rename already done was undone
  // with the failure.
  EXPECT_EQ(Query(QStringLiteral("select GZMonth from TGZ")), QStringLiteral("202401"));
  EXPECT_EQ(Window->CurrentMonth(), QStringLiteral("202401"));
  // The failure leaves no transaction open on the connection.
  EXPECT_FALSE(DM->ADOLocal->InTransaction());
}

TEST_F(MainWindowTest, RecordsAreCopiedBetweenMonthsAndDeleted) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202312"), "销售部", "张三", 3000.5, "E01");
  AddRecord(QStringLiteral("202312"), "生产部", "李四", 4000, "E02");
  auto Window = OpenWindow();
  // The newest month is current after opening, and it has no records yet.
  ASSERT_EQ(Window->CurrentMonth(), QStringLiteral("202401"));

  // Month data copy into the empty current month.
  ChooseMonthInPicker(QStringLiteral("202312"));
  // Copies every record of the month chosen in the picker into the current, empty month.
  Window->Button9Click(nullptr);
  EXPECT_EQ(ListedNames(*Window), U("李四/张三"));
  // section(0, 1) keeps GZ1 and EmpCode and drops LOGTime, whose value depends on when the copy
  // ran.
  EXPECT_EQ(Query(QStringLiteral("select GZ1 || '|' || EmpCode || '|' || LOGTime from TGZ where GZMonth='202401' "
                                 "and EmpName='张三'")).section(u'|', 0, 1),
            QStringLiteral("3000.5|E01"));

  // Employee copy of the current record into an existing month; Cancel copies nothing.
  Window->dsGZDetail->First();
  // Yes to the question, then Cancel in the input box: nothing is copied.
  Dialogs.AnswerMessageBox(IDYES);
  Dialogs.CancelInput();
  Window->Button10Click(nullptr);
  Dialogs.AnswerMessageBox(IDYES);
  // A month that does not exist is refused with a message.
  Dialogs.AnswerInput(QStringLiteral("没有的月"));
  Window->Button10Click(nullptr);
  EXPECT_EQ(Messages.Messages().last(), U("您输入的新月度不存在!"));
  Dialogs.AnswerMessageBox(IDYES);
  Dialogs.AnswerInput(QStringLiteral("202312"));
  Window->Button10Click(nullptr);
  // 202312 already had 李四, so the copy makes two.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ where GZMonth='202312' and EmpName='李四'")),
            QStringLiteral("2"));

  // Delete the current record only on Yes.
  Dialogs.AnswerMessageBox(IDNO);
  Window->Button6Click(nullptr);
  EXPECT_EQ(ListedNames(*Window), U("李四/张三"));
  // Last makes 张三 current, and Yes deletes that record alone.
  Window->dsGZDetail->Last();
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button6Click(nullptr);
  EXPECT_EQ(ListedNames(*Window), U("李四"));
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ where GZMonth='202401'")), QStringLiteral("1"));
}

TEST_F(MainWindowTest, RecordsAreAddedAndChangedInTheEditor) {
  AddMonth(QStringLiteral("202401"));
  // Three items: a base pay, a second pay computed as half of the base, and a deduction whose
  // formula is the built-in tax.
  for (const char* Item : {"('GZ1', '基本工资', 0, 1, '')", "('GZ2', '岗位工资', 0, 2, '[基本工资]*0.5')",
                           "('KK1', '个人所得税', 1, 1, '[&个税]')"})
    Exec(QStringLiteral("insert into TGZSet (GZField1, GZName, GZType, SortIdx, CalcStr) values %1")
             .arg(U(Item)));
  // The update has no where clause, so every TGZSet row present at this point moves to 202401 and
  // is shown.
  Exec(QStringLiteral("update TGZSet set GZMonth='202401', ShowStu=0"));
  AddRecord(QStringLiteral("202401"), "销售部", "李四", 3000);
  auto Window = OpenWindow();

  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Editor) {
    Editor->cmbDepart->SetText(U("销售部"));
    Editor->cmbEmpName->SetText(U("张三"));
    TEdit* Basic = Editor->SlotBox(sgEarnings, 0);
    Basic->SetFocus();
    Basic->SetText(QStringLiteral("8000"));
    // Moving focus away from the base box computes the formulas; 8000 × 0.5 gives 4000.00 in the
    // second box.
    Editor->SlotBox(sgEarnings, 1)->SetFocus();  // leaving the box computes formulas and tax
    EXPECT_EQ(Editor->SlotBox(sgEarnings, 1)->Text(), QStringLiteral("4000.00"));
    EXPECT_EQ(Editor->SlotBox(sgDeductions, 0)->Text(), QStringLiteral("490.00"));
    Editor->btnSave->Click();
  });
  Window->Button4Click(nullptr);
  EXPECT_EQ(ListedNames(*Window), U("张三/李四"));
  // GZTotal = 8000 + 4000 − 490 = 11510.
  EXPECT_EQ(Query(U("select GZ2 || '/' || KK1 || '/' || GZTotal from TGZ where EmpName='张三'")),
            QStringLiteral("4000.0/490.0/11510.0"));

  // Changed: the list reloads and the changed record stays current.
  Window->dsGZDetail->SetSort(QStringLiteral("EmpName DESC"));
  ASSERT_TRUE(Window->dsGZDetail->Locate(QStringLiteral("EmpName"), Variant(U("李四")), {}));
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Editor) {
    EXPECT_EQ(Editor->cmbEmpName->Text(), U("李四"));
    Editor->EditQM->SetText(QStringLiteral("changed"));
    Editor->btnSave->Click();
  });
  Window->Button5Click(nullptr);
  EXPECT_EQ(Window->dsGZDetail->FieldByName(QStringLiteral("QM"))->AsString(), QStringLiteral("changed"));
  EXPECT_EQ(Query(U("select QM from TGZ where EmpName='李四'")), QStringLiteral("changed"));
}

// A stored login password is asked once at activation; a wrong or cancelled answer ends the
// program at once.
TEST_F(MainWindowTest, AWrongLoginPasswordEndsTheProgramAtTheFirstAnswer) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  StoreLoginPassword(QStringLiteral("secret"));
  // An empty NotFirst.txt makes this a later start, so the tutorial message does not get in the
  // way.
  QFile(Module.Folder().File(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  // Each case gives the answer typed, whether the prompt is cancelled, and whether the program
  // must end.
  struct Case { const char* answer; bool cancel, ends; };
  for (const Case& c : {Case{"wrong", false, true}, Case{"wrong", true, true}, Case{"", true, true},
                        Case{"secret", false, false}}) {
    SCOPED_TRACE(std::string(c.answer) + (c.cancel ? " cancelled" : " confirmed"));
    Messages.Clear();
    ProgramEnds = 0;
    auto Window = OpenWindow();
    // Answers each password prompt; the callback runs while the prompt is open and checks what the
    // window shows at that moment.
    TPasswordPromptAnswers Prompts(U(c.answer), c.cancel, [&Window](TfrmPassInput* Prompt) {
      EXPECT_FALSE(Window->dsGZDetail->Active()) << "the records are hidden while the login is asked";
      EXPECT_EQ(Prompt->Caption(), U("请输入登陆密码："));
    });
    Window->FormActivate(Window.get());
    // Stops the backup-folder check that a later start turns on, so it does not add a folder
    // dialog.
    Window->Timer1->SetEnabled(false);
    // Finish returns how many prompts came up; 1 means a wrong answer gets no second try.
    EXPECT_EQ(Prompts.Finish(), 1);
    EXPECT_EQ(ProgramEnds, c.ends ? 1 : 0);
    EXPECT_EQ(Messages.Messages(), c.ends ? QStringList{U("密码错误！")} : QStringList());
    // When the program ends, the database connection is closed as well.
    EXPECT_EQ(DM->ADOLocal->Connected(), !c.ends);
    EXPECT_EQ(Window->dsGZDetail->Active(), !c.ends);
  }

  // Restore and clearing ask for it too; a wrong answer ends the command before any dialog.
  auto Window = OpenWindow();
  Messages.Clear();
  // Pointers to member functions, so the restore command and the clearing command run the same
  // check.
  for (const auto Command : {&TfrmMainGZT::MenuItem2Click, &TfrmMainGZT::N2Click}) {
    TPasswordPromptAnswers Prompts(QStringLiteral("guess"), false, [](TfrmPassInput* Prompt) {
      EXPECT_EQ(Prompt->Caption(), U("请输入登陆/管理密码："));
    });
    (Window.get()->*Command)(nullptr);
    EXPECT_EQ(Prompts.Finish(), 1);
  }
  EXPECT_EQ(Messages.Messages(), (QStringList{U("密码错误！"), U("密码错误！")}));
  EXPECT_EQ(ProgramEnds, 0);
}

// GShowFloat 0 shows amounts as whole numbers: 3000.5 is shown as "3001".
TEST_F(MainWindowTest, TheSettingsDialogSavesAndTheListFollows) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000.5);
  auto Window = OpenWindow();
  TField* Pay = Window->dsGZDetail->FieldByName(QStringLiteral("GZ1"));
  EXPECT_EQ(Pay->DisplayText(), QStringLiteral("3000.50"));
  WhenModal<TfrmParaSet>([](TfrmParaSet* Form) {
    Form->cmbShowFloat->SetItemIndex(0);
    Form->btnSave->Click();
  });
  Window->ParaSetClick(nullptr);
  EXPECT_EQ(Settings().GShowFloat, 0);
  // The field is looked up again after the dialog, not reused from before it.
  Pay = Window->dsGZDetail->FieldByName(QStringLiteral("GZ1"));
  EXPECT_EQ(Pay->DisplayText(), QStringLiteral("3001"));
  EXPECT_EQ(Window->dsGZDetail->FieldByName(QStringLiteral("GZTotal"))->DisplayText(), QStringLiteral("3001"));
}

TEST_F(MainWindowTest, ASkinFileFoundAtStartSkinsTheWindow) {
  const QDir Shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/RPT"));
  const QDir Rpt(Module.Folder().File(QStringLiteral("RPT")));
  QDir().mkpath(Rpt.path());
  // RPT/Skin.Skn is the skin file the window loads at start; here it holds the shipped Skin2
  // bytes.
  ASSERT_TRUE(QFile::copy(Shipped.filePath(QStringLiteral("Skin2.skn")), Rpt.filePath(QStringLiteral("Skin.Skn"))));
  QFile File(Rpt.filePath(QStringLiteral("Skin.Skn")));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  auto Window = OpenWindow();
  TSkinData* Skin = Window->SkinData1;
  EXPECT_EQ(Skin->SkinStream(), File.readAll());
  EXPECT_FALSE(Skin->SkinNotBuilt());
  EXPECT_TRUE(Skin->Active());
  // After loading, the skin manager holds a pending command to skin the forms.
  EXPECT_EQ(TSkinManage::Instance()->PendingCommand(), TSkinManage::cmSkinForms);
}

TEST_F(MainWindowTest, AChosenSkinIsBuiltBeforeItReplacesTheCurrentOne) {
  const QDir Shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/RPT"));
  const QDir Rpt(Module.Folder().File(QStringLiteral("RPT")));
  QDir().mkpath(Rpt.path());
  ASSERT_TRUE(QFile::copy(Shipped.filePath(QStringLiteral("Skin.Skn")), Rpt.filePath(QStringLiteral("Skin.Skn"))));
  ASSERT_TRUE(QFile::copy(Shipped.filePath(QStringLiteral("Skin2.skn")), Rpt.filePath(QStringLiteral("Skin2.skn"))));
  // Skin3 holds bytes that are not a skin, and Skin4 is not copied at all; both choices must fail
  // with the copy error and leave Skin.Skn as it was.
  QFile Bad(Rpt.filePath(QStringLiteral("Skin3.skn")));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write("not a skin");
  Bad.close();
  const auto Current = [&Rpt] {
    QFile File(Rpt.filePath(QStringLiteral("Skin.Skn")));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  };
  const QByteArray Before = Current();
  auto Window = OpenWindow();
  EXPECT_FALSE(Window->SkinData1->SkinNotBuilt());

  for (const Integer Number : {3, 4}) {
    Messages.Clear();
    Window->SkinMenuClick(Number);
    EXPECT_EQ(Messages.Messages(), QStringList{U("复制文件发生错误！")}) << Number;
    EXPECT_EQ(Current(), Before) << Number;
  }
  Messages.Clear();
  // A good choice copies its file over Skin.Skn, builds it and keeps it active.
  Window->SkinMenuClick(2);
  EXPECT_EQ(Messages.Messages(), QStringList{U("部分色彩重新启动本软件后生效！")});
  QFile Chosen(Rpt.filePath(QStringLiteral("Skin2.skn")));
  ASSERT_TRUE(Chosen.open(QIODevice::ReadOnly));
  EXPECT_EQ(Current(), Chosen.readAll());
  EXPECT_FALSE(Window->SkinData1->SkinNotBuilt());
  EXPECT_TRUE(Window->SkinData1->Active());
}

TEST_F(MainWindowTest, TheRecordGridSortsByTitleClicksSumsInItsFootersAndDeletesSelections) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000.25);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 4000.5);
  AddRecord(QStringLiteral("202401"), "生产部", "王五", 1000);
  auto Window = OpenWindow();
  TDBGridX* Grid = Window->DBGridEh2;
  const auto Footer = [Grid](Integer Col) { return Grid->FooterValueText(0, Col); };
  // The footers: column 1 holds the label, column 5 the record count, columns 10 and 57 the sums
  // 3000.25 + 4000.5 + 1000 = 8000.75.
  EXPECT_EQ(Footer(1), U("合计"));
  EXPECT_EQ(Footer(5), U("3条"));
  EXPECT_EQ(Footer(10), QStringLiteral("8000.75"));
  EXPECT_EQ(Footer(57), QStringLiteral("8000.75"));
  EXPECT_EQ(Grid->Columns()->Items(10)->DisplayFormat(), QStringLiteral("0.00"));

  // Two clicks on a title sort ascending, then descending; the direction carries over to other columns.
  TColumnX* Pay = Grid->Columns()->Items(10);
  // The first click sorts ascending by pay: 1000, 3000.25, 4000.5, which gives 王五/张三/李四.
  Window->DBGridEh2TitleClick(Pay);
  EXPECT_EQ(ListedNames(*Window), U("王五/张三/李四"));
  EXPECT_EQ(Pay->Title()->SortMarker(), smDownX);
  Window->DBGridEh2TitleClick(Pay);
  EXPECT_EQ(ListedNames(*Window), U("李四/张三/王五"));
  EXPECT_EQ(Pay->Title()->SortMarker(), smUpX);

  // The settings' amount format reaches the columns and footers.
  Settings().GShowFloat = 0;
  Window->SetFloatFormat();
  EXPECT_EQ(Footer(10), QStringLiteral("8001"));

  // Batch delete of the selected rows, on Yes only.
  Window->dsGZDetail->First();
  Grid->RecordBookmarks()->AppendBookmark(Window->dsGZDetail->Bookmark());
  Window->dsGZDetail->Last();
  Grid->RecordBookmarks()->AppendBookmark(Window->dsGZDetail->Bookmark());
  Dialogs.AnswerMessageBox(IDYES);
  Window->N4Click(nullptr);
  EXPECT_EQ(ListedNames(*Window), U("张三"));
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("1"));
}

// A month larger than a screenful shows its first records at once and reads the rest when
// the clerk's next key can wait; its footers total every record from the start, without
// reading the rows, and show the same totals once the rows are read. The scroll bar then
// spans them all.
TEST_F(MainWindowTest, ASwitchedMonthsFootersTotalAllItsRecordsBeforeTheyAreRead) {
  // Enough records to fill more than a screen, in each of two months.
  constexpr int Records = 500;
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  // One transaction around the 1000 inserts keeps them from being committed one at a time.
  DM->ADOLocal->BeginTrans();
  for (int i = 0; i < Records; ++i) {
    AddRecord(QStringLiteral("202312"), "销售部", "甲", 1000 + i * 0.25);
    AddRecord(QStringLiteral("202401"), "生产部", "乙", 2000 + i * 0.5);
  }
  DM->ADOLocal->CommitTrans();
  auto Window = OpenWindow();
  Window->Show();
  TDBGridX* Grid = Window->DBGridEh2;
  // The expected footers: the count text, and the sums of GZ1 and GZTotal with two decimals,
  // computed by SQLite over every record of the month.
  const auto Expected = [this](const char* Month) {
    return std::vector<String>{U("%1条").arg(Records),
                               Query(QStringLiteral("select printf('%.2f', sum(GZ1)) from TGZ where GZMonth='%1'").arg(Month)),
                               Query(QStringLiteral("select printf('%.2f', sum(GZTotal)) from TGZ where GZMonth='%1'").arg(Month))};
  };
  const auto Footers = [Grid] {
    return std::vector<String>{Grid->FooterValueText(0, 5), Grid->FooterValueText(0, 10), Grid->FooterValueText(0, 57)};
  };
  for (const char* Month : {"202312", "202401"}) {
    SCOPED_TRACE(Month);
    // The list starts on the newest month, so Next goes to 202312 first and Prior then comes back
    // to 202401.
    if (String::fromLatin1(Month) == QStringLiteral("202312")) Window->dsGZMonth->Next();
    else Window->dsGZMonth->Prior();
    EXPECT_EQ(Window->CurrentMonth(), String::fromLatin1(Month));
    EXPECT_FALSE(Grid->SumList()->AwaitingRows());
    const std::vector<String> Before = Footers();
    // Right after the switch, only part of the rows has been read, yet the footers already hold
    // the full totals.
    EXPECT_FALSE(Window->dsGZDetail->AllRowsFetched());
    EXPECT_EQ(Before, Expected(Month));
    // Lets the background reading run; up to ten passes of the event loop.
    for (int i = 0; i < 10 && !Window->dsGZDetail->AllRowsFetched(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(Window->dsGZDetail->AllRowsFetched());
    EXPECT_FALSE(Grid->SumList()->AwaitingRows());
    EXPECT_EQ(Footers(), Before);
    TScrollInfo Bar;
    Grid->GetScrollInfo(SB_VERT, Bar);
    // The range covers every record plus one page; for example, a page of 20 rows gives nMax 519.
    EXPECT_EQ(Bar.nMax, Records + Integer(Bar.nPage) - 1);
  }
  // Switching back reads from the start again, and the footers are complete before the rows are.
  Window->dsGZMonth->Next();
  EXPECT_FALSE(Window->dsGZDetail->AllRowsFetched());
  EXPECT_EQ(Footers(), Expected("202312"));
}

// The batch delete deletes what the grid's selection holds: the records picked one by one or,
// after a right click on the grid's corner, every record of the list; with no records
// selected it says so and deletes nothing.
TEST_F(MainWindowTest, BatchDeleteDeletesWhatTheSelectionHoldsOrSaysWhyNot) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202312"), "销售部", "赵六", 2000);
  for (const char* Name : {"张三", "李四", "王五"}) AddRecord(QStringLiteral("202401"), "生产部", Name, 1000);
  QFile(Module.Folder().File(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  auto Window = OpenWindow();
  Window->Show();
  // A click makes its window the active one; the offscreen platform needs to be told.
  QApplication::setActiveWindow(Window->Handle());
  TDBGridX* Grid = Window->DBGridEh2;
  TMenuItem* BatchDelete = nullptr;
  // Finds the batch delete command in the record list's menu by its caption.
  for (Integer i = 0; i < Window->pmDetail->Items()->Count(); ++i)
    if (Window->pmDetail->Items()->Items(i)->Caption() == U("批量删除-先鼠标拖选")) BatchDelete = Window->pmDetail->Items()->Items(i);
  ASSERT_NE(BatchDelete, nullptr);
  const String NothingSelected = U("没有选定整条的工资记录，没有删除任何数据。\n"
                                   "请先用鼠标拖选要删除的记录，或点击表格左上角选中全部记录。");

  // Nothing selected: told, not asked, nothing deleted.
  BatchDelete->Click();
  EXPECT_EQ(Messages.Messages(), QStringList{NothingSelected});
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("4"));

  // A right click on the grid's corner selects every record.
  const TRect Corner = Grid->CellRect(0, 0);
  const TPoint Screen = Grid->ClientToScreen(TPoint((Corner.Left + Corner.Right) / 2, (Corner.Top + Corner.Bottom) / 2));
  const QPointF Global(Screen.X, Screen.Y);
  const QPointF Local = Grid->Handle()->mapFromGlobal(Global);
  QMouseEvent Down(QEvent::MouseButtonPress, Local, Global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(Grid->Handle(), &Down);
  QMouseEvent Up(QEvent::MouseButtonRelease, Local, Global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Grid->Handle(), &Up);
  ASSERT_EQ(Grid->Selection()->SelectionKind(), gstAll);

  // No keeps them; Yes deletes every record of the list and no other month's.
  Dialogs.AnswerMessageBox(IDNO);
  BatchDelete->Click();
  EXPECT_EQ(ListedNames(*Window), U("张三/李四/王五"));  // one department, by name
  Dialogs.AnswerMessageBox(IDYES);
  BatchDelete->Click();
  EXPECT_EQ(ListedNames(*Window), String());
  EXPECT_EQ(Query(QStringLiteral("select group_concat(EmpName) from TGZ")), U("赵六"));
  // Yes adds no message: the only one recorded is still the "nothing selected" message from the
  // first attempt.
  EXPECT_EQ(Messages.Messages(), QStringList{NothingSelected});
}

TEST_F(MainWindowTest, AFailedDeleteLeavesTheListAsTheFileHoldsIt) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000.25);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 4000.5);
  AddRecord(QStringLiteral("202401"), "生产部", "王五", 1000);
  auto Window = OpenWindow();
  TDBGridX* Grid = Window->DBGridEh2;
  const auto Shown = [&] {
    return ListedNames(*Window) + u' ' + Grid->FooterValueText(0, 5) + u' ' + Grid->FooterValueText(0, 10) + u' ' +
           Grid->FooterValueText(0, 57);
  };
  const String AsStored = Shown();
  EXPECT_EQ(AsStored, U("李四/王五/张三 3条 8000.75 8000.75"));
  // The file takes no delete, as a read-only one does not.
  Exec(QStringLiteral("create trigger KeepRecords before delete on TGZ begin "
                      "select raise(abort, 'attempt to write a readonly database'); end"));

  Window->dsGZDetail->First();
  Dialogs.AnswerMessageBox(IDYES);
  Window->Button6Click(nullptr);
  // The single delete reports its own message, and the list, count and sums stay as stored.
  EXPECT_EQ(Messages.Messages().value(0), U("删除数据发生错误！"));
  EXPECT_EQ(Shown(), AsStored);

  Window->dsGZDetail->First();
  Grid->RecordBookmarks()->AppendBookmark(Window->dsGZDetail->Bookmark());
  Window->dsGZDetail->Last();
  Grid->RecordBookmarks()->AppendBookmark(Window->dsGZDetail->Bookmark());
  Dialogs.AnswerMessageBox(IDYES);
  // The batch delete fails with a different message, and it also leaves all three records in
  // place.
  Window->N4Click(nullptr);
  EXPECT_EQ(Messages.Messages().value(1), U("删除数据过程中出现错误！"));
  EXPECT_EQ(Shown(), AsStored);
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("3"));
}

TEST_F(MainWindowTest, ARecordWithACellThatIsNoDateIsListedWithTheCellMarkedAndNamed) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 4000);
  AddRecord(QStringLiteral("202401"), "生产部", "王五", 1000);
  // The first form is a date the list can read; the slash form and the empty text below are not.
  Exec(QStringLiteral("update TGZ set LOGTime='2026-12-12 10:30:00'"));
  Exec(QStringLiteral("update TGZ set LOGTime='2026/12/12 10:30' where EmpName='李四'"));
  Exec(QStringLiteral("update TGZ set LOGTime='' where EmpName='王五'"));
  // The record ID of 李四, which the message must name.
  const String LiSi = Query(QStringLiteral("select ID from TGZ where EmpName='李四'"));
  auto Window = OpenWindow();
  EXPECT_EQ(ListedNames(*Window), U("李四/王五/张三"));
  EXPECT_EQ(Window->DBGridEh2->FooterValueText(0, 5), U("3条"));
  EXPECT_EQ(Window->DBGridEh2->FooterValueText(0, 10), QStringLiteral("8000.00"));
  // A single message covers both unreadable cells, names the cell with text by its record, and the
  // list still loads all three records.
  ASSERT_EQ(Messages.Messages().size(), 1);
  const String Message = Messages.Messages()[0];
  EXPECT_TRUE(Message.startsWith(U("月度[202401]的工资明细中有 2 处数据无法读取"))) << Message.toStdString();
  EXPECT_TRUE(Message.contains(U("生产部 李四（记录号 %1）的“登记时间”：“2026/12/12 10:30”").arg(LiSi)))
      << Message.toStdString();

  // The grid shows the damaged cell marked, and the sound ones as they are.
  TColumnX* Logged = Window->DBGridEh2->Columns()->Items(62);
  // Finds the record, takes the column's display text, runs the cell-params handler, and adds "
  // marked" when the handler paints the unreadable background.
  const auto CellShown = [&](const char* Name) {
    EXPECT_TRUE(Window->dsGZDetail->Locate(QStringLiteral("EmpName"), Variant(U(Name)), {}));
    TColCellParamsX Params;
    Params.Text = Logged->DisplayText();
    Logged->FireGetCellParams(false, &Params);
    return Params.Text + (Params.Background == TfrmMainGZT::UnreadableCellColor ? QStringLiteral(" marked") : String());
  };
  EXPECT_EQ(CellShown("李四"), U("无法读取 marked"));
  EXPECT_EQ(CellShown("王五"), U("无法读取 marked"));
  EXPECT_FALSE(CellShown("张三").contains(U("无法读取"))) << CellShown("张三").toStdString();
  EXPECT_FALSE(CellShown("张三").contains(QStringLiteral("marked")));
  // Shown again, the list marks the cells without naming them once more.
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);
  EXPECT_EQ(Messages.Messages().size(), 1);
  EXPECT_EQ(CellShown("李四"), U("无法读取 marked"));

  // A list that cannot be read at all says so.
  Messages.Clear();
  // With the table renamed the list cannot be read; the rename is undone right after the check.
  Exec(QStringLiteral("alter table TGZ rename to TGZGone"));
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("无法读取月度[202401]的工资明细"))) << Messages.Messages()[0].toStdString();
  Exec(QStringLiteral("alter table TGZGone rename to TGZ"));
}

TEST_F(MainWindowTest, EveryGridOfTheWindowColoursSelectionsThroughTheSharedStyle) {
  auto Window = OpenWindow();
  // Both grids must use the shared style object and be registered with it.
  for (TDBGridX* Grid : {Window->DBGridEh1, Window->DBGridEh2}) {
    EXPECT_EQ(Grid->Style(), GlobalGridStyle()) << Grid->Name().toStdString();
    EXPECT_TRUE(GlobalGridStyle()->IsGridRegistered(Grid)) << Grid->Name().toStdString();
  }
}

TEST_F(MainWindowTest, BackupAndRestoreThroughTheMenus) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  auto Window = OpenWindow();
  // The archive is named after the clock's date.
  const String Archive = Module.Folder().File(QStringLiteral("Bak/20240115.GZBK"));

  // The next save-file dialog answers with this path.
  Dialogs.AnswerFile(Archive);
  Window->MenuItem1Click(nullptr);
  EXPECT_EQ(Messages.Messages(), QStringList{U("数据文件备份成功！\n备份文件：") + QDir::toNativeSeparators(Archive)});
  EXPECT_EQ(Dialogs.Log().back(), U("File  存储工资条数据库"));

  // The data is changed after the backup, so a restore can be seen to bring the backup back.
  AddRecord(QStringLiteral("202401"), "销售部", "李四", 4000);
  Exec(QStringLiteral("delete from TGZ where EmpName='张三'"));

  // A failed restore changes nothing and says why under its fixed text; the program ends
  // all the same. An archive cut short, even to nothing, is told as such, a full disk as a
  // full disk, a file the disk cannot read or a file that cannot be made with the system's
  // reason.
  const String Broken = Module.Folder().File(QStringLiteral("broken.GZBK"));
  QFile::copy(Archive, Broken);
  // Half the archive's length, so it is cut short; the empty file below is the extreme case of
  // that.
  QFile(Broken).resize(QFileInfo(Archive).size() / 2);
  const String Empty = Module.Folder().File(QStringLiteral("empty.GZBK"));
  QFile(Empty).open(QIODevice::WriteOnly);
  int FirstExtractedWrite = 0, FirstExtractedLink = 0;
  {
    // Where the extraction writes first: a restore of the whole archive, its data put back after.
    const TFailingFileOperations Record;
    Dialogs.AnswerFile(Archive);
    Window->MenuItem2Click(nullptr);
    FirstExtractedWrite = int(Record.Log().indexOf(QRegularExpression(QStringLiteral("write .*/db-restore-.*")))) + 1;
    FirstExtractedLink = int(Record.Log().indexOf(QRegularExpression(QStringLiteral("link .*/db-restore-.*")))) + 1;
  }
  ASSERT_GT(FirstExtractedWrite, 0);
  ASSERT_GT(FirstExtractedLink, 0);
  // That restore succeeded, so the data is changed again to the state the failure cases must keep.
  AddRecord(QStringLiteral("202401"), "销售部", "李四", 4000);
  Exec(QStringLiteral("delete from TGZ where EmpName='张三'"));
  const String Fixed = U("数据文件还原失败，确认选择的文件是本系统自动升级文件，或该自动升级文件已损坏！\n"
                         "软件将关闭，请手工重新启动系统。\n");
  // Each case: the archive, the number of the operation that fails (0 for none), the error number,
  // the offset from which reads fail (−1 for none), and the texts the message must hold.
  struct Case { String archive; int failAt; int error; qint64 unreadableFrom; QStringList said; };
  // The system's own texts for a full disk and for an input/output error.
  const QString NoRoom = String::fromLocal8Bit(std::strerror(ENOSPC)), Unreadable = String::fromLocal8Bit(std::strerror(EIO));
  for (const Case& c : std::initializer_list<Case>{
         {Broken, 0, 0, -1, {U("不完整或已损坏")}},
         {Empty, 0, 0, -1, {U("不完整或已损坏")}},
         {Archive, FirstExtractedWrite, ENOSPC, -1, {NoRoom}},
         {Archive, 0, EIO, 0, {U("无法读取备份文件"), Unreadable}},
         {Archive, FirstExtractedLink, EIO, -1, {U("无法建立文件"), Unreadable}}}) {
    ProgramEnds = 0;
    Messages.Clear();
    {
      // The failure lasts only for this block, so the database checks afterwards run with normal
      // file access.
      TFailingFileOperations Fail(c.failAt, c.error);
      if (c.unreadableFrom >= 0) Fail.FailReadsFrom(c.archive, c.unreadableFrom);
      Dialogs.AnswerFile(c.archive);
      Window->MenuItem2Click(nullptr);
    }
    ASSERT_EQ(Messages.Messages().size(), 1) << c.said.join(u' ').toStdString();
    const String Said = Messages.Messages().front();
    EXPECT_TRUE(Said.startsWith(Fixed)) << Said.toStdString();
    // Each reason must appear after the fixed text, not within it.
    for (const String& Reason : c.said) EXPECT_TRUE(Said.mid(Fixed.size()).contains(Reason)) << Said.toStdString();
    EXPECT_FALSE(Said.contains(U("什么也没有"))) << Said.toStdString();
    EXPECT_EQ(ProgramEnds, 1);
    // After every failure the data is the changed state, 李四 only, and not the archive's.
    EXPECT_EQ(Query(QStringLiteral("select group_concat(EmpName) from TGZ")), U("李四"));
  }

  ProgramEnds = 0;
  Messages.Clear();
  Dialogs.AnswerFile(Archive);
  Window->MenuItem2Click(nullptr);
  EXPECT_EQ(Messages.Messages(), QStringList{U("还原数据成功，软件将关闭，请手工重新启动系统。")});
  EXPECT_EQ(ProgramEnds, 1);
  EXPECT_EQ(Query(QStringLiteral("select group_concat(EmpName) from TGZ")), U("张三"));
}

TEST_F(MainWindowTest, CloseOffersABackupIntoTheAutomaticFolder) {
  QFile(Module.Folder().File(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  auto Window = OpenWindow();
  // A later start with the backup-folder check stopped, so no folder dialog comes up.
  Window->FormActivate(Window.get());
  Window->Timer1->SetEnabled(false);
  Window->Show();
  const String Folder = Module.Folder().File(QStringLiteral("auto"));
  QDir().mkpath(Folder);
  // The setting keeps a trailing slash, as the folder check stores it.
  Settings().GAutoBakPath = Folder + u'/';
  Dialogs.AnswerMessageBox(IDYES);
  Window->ToolButton2Click(nullptr);
  // A good backup closes the window without a word.
  const String First = Folder + QStringLiteral("/20240115.GZBK");
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_TRUE(QFileInfo(First).isFile());
  EXPECT_FALSE(Window->Visible());

  // A second close that day keeps the first archive and asks about a new one.
  const QByteArray FirstBytes = [&] {
    QFile File(First);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }();
  Window->Show();
  Messages.Clear();
  Dialogs.AnswerMessageBox(IDYES);
  Window->ToolButton2Click(nullptr);
  // A second archive that day gets the -2 suffix, and the question names it.
  const String Second = Folder + QStringLiteral("/20240115-2.GZBK");
  EXPECT_TRUE(Dialogs.Log().back().contains(QDir::toNativeSeparators(Second))) << Dialogs.Log().back().toStdString();
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_TRUE(QFileInfo(Second).isFile());
  EXPECT_FALSE(Window->Visible());
  QFile Kept(First);
  ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Kept.readAll(), FirstBytes);

  // What a backup leaves out is told before the window closes.
  const String Pipe = Module.Folder().File(QStringLiteral("db/pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  Window->Show();
  Dialogs.AnswerMessageBox(IDYES);
  Window->ToolButton2Click(nullptr);
  // Removed before the checks, so a failed check does not leave the pipe behind.
  ASSERT_TRUE(QFile::remove(Pipe));
  const String Third = Folder + QStringLiteral("/20240115-3.GZBK");
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("数据文件备份成功！\n备份文件：") + QDir::toNativeSeparators(Third) +
                                                U("\n以下项目没有备份：\n") + QDir::toNativeSeparators(Pipe)))
      << Messages.Messages()[0].toStdString();
  EXPECT_FALSE(Window->Visible());

  // A backup that fails keeps the window open without a word.
  Window->Show();
  Messages.Clear();
  {
    // The folder is made read-only for the owner so that the backup cannot be written; the
    // file-access override is turned off for this block.
    const TWithoutFileAccessOverride NoOverride;
    ASSERT_TRUE(QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner));
    Dialogs.AnswerMessageBox(IDYES);
    Window->ToolButton2Click(nullptr);
    // Write access is given back so the scratch folder can be removed.
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_TRUE(Window->Visible());
}

TEST_F(MainWindowTest, ClearingEmptiesMonthsAndRecordsAndEndsTheProgram) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  // A file under db/ContractFile, which clearing must delete while keeping the folders.
  const String Contract = Module.Folder().File(QStringLiteral("db/ContractFile/sub/a.txt"));
  QDir().mkpath(QFileInfo(Contract).absolutePath());
  QFile(Contract).open(QIODevice::WriteOnly);
  auto Window = OpenWindow();

  // Cancelled: the lists reload and nothing goes.
  WhenModal<TfrmReBulid>([this](TfrmReBulid* Form) {
    // Clearing with no item ticked is refused. Ticking the basic data also ticks the business
    // data, and unticking the business data unticks the basic data.
    Form->btnRebuild->Click();
    EXPECT_EQ(Messages.Messages(), QStringList{U("至少需要选择一项清除项目！")});
    Form->chkBasic->SetChecked(true);
    EXPECT_TRUE(Form->chkBusiness->Checked());
    Form->chkBusiness->SetChecked(false);
    EXPECT_FALSE(Form->chkBasic->Checked());
    Form->btnCancel->Click();
  });
  Window->N2Click(nullptr);
  EXPECT_EQ(ProgramEnds, 0);
  // After a cancel the lists are read again, and the month is still there.
  EXPECT_EQ(Months(*Window), QStringList{QStringLiteral("202401")});

  Messages.Clear();
  Dialogs.AnswerMessageBox(IDYES);
  WhenModal<TfrmReBulid>([](TfrmReBulid* Form) {
    Form->chkBusiness->SetChecked(true);
    Form->btnRebuild->Click();
  });
  Window->N2Click(nullptr);
  EXPECT_EQ(Messages.Messages(), QStringList{U("系统重建完成！")});
  EXPECT_EQ(ProgramEnds, 1);
  EXPECT_EQ(Query(QStringLiteral("select (select count(*) from TGZMonth) + (select count(*) from TGZ)")),
            QStringLiteral("0"));
  // Clearing keeps the default items.
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZSet where GZMonth='BASE'")), QStringLiteral("45"));
  EXPECT_FALSE(QFile::exists(Contract));
  EXPECT_TRUE(QDir(QFileInfo(Contract).absolutePath()).exists());
}

TEST_F(MainWindowTest, AFailedRebuildIsReportedAndClearsNothing) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  // Deleting records fails, so clearing fails; the month row must survive too, which shows the
  // whole clearing is undone.
  Exec(QStringLiteral("create trigger KeepRecords before delete on TGZ begin select raise(abort, 'refused'); end"));
  auto Window = OpenWindow();
  Dialogs.AnswerMessageBox(IDYES);
  WhenModal<TfrmReBulid>([](TfrmReBulid* Form) {
    Form->chkBusiness->SetChecked(true);
    Form->btnRebuild->Click();
  });
  Window->N2Click(nullptr);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("系统重建失败"))) << Messages.Messages()[0].toStdString();
  EXPECT_EQ(ProgramEnds, 0);
  EXPECT_EQ(Query(QStringLiteral("select count(*) from TGZMonth")), QStringLiteral("1"));
}

TEST_F(MainWindowTest, AmountsAndMonthsShowWholeAtTheProgramsColumnWidths) {
  AddMonth(U("2026年12月"));
  AddRecord(U("2026年12月"), "销售部", "张三", 99999999.99);
  auto Window = OpenWindow();
  TDBGridX* Grid = Window->DBGridEh2;
  EXPECT_EQ(Grid->FooterValueText(0, 10), QStringLiteral("99999999.99"));
  EXPECT_EQ(Grid->Columns()->Items(57)->DisplayText(), QStringLiteral("99999999.99"));
  // Every amount column must show the widest amount in full at the program's own widths.
  for (Integer i = FirstAmountColumn; i <= LastAmountColumn; ++i)
    EXPECT_TRUE(HoldsWhole(Grid->Columns()->Items(i), QStringLiteral("99999999.99"))) << i;
  EXPECT_TRUE(HoldsWhole(Grid->Columns()->Items(2), U("2026年12月")));
  EXPECT_TRUE(HoldsWhole(Window->DBGridEh1->Columns()->Items(1), U("2026年12月")));
}

// The filter lists are read when the clerk first needs them; what the box then shows is
// what it offered when it was last told.
TEST_F(MainWindowTest, TheFilterListsHoldWhatTheyOfferTheMomentTheClerkUsesThem) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202312"), "销售部", "旧人", 100);
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 4000);
  auto Window = OpenWindow();
  auto* NameBox = qobject_cast<QComboBox*>(Window->cmbName->Handle());
  auto* DepartBox = qobject_cast<QComboBox*>(Window->cmbDepart->Handle());
  ASSERT_TRUE(NameBox && DepartBox);
  const auto Shown = [](QComboBox* Box) {
    QStringList Texts;
    for (int i = 0; i < Box->count(); ++i) Texts << Box->itemText(i);
    return Texts.join(u'/');
  };
  // At the start the name list offers the names of every month.
  Window->cmbName->SetDroppedDown(true);
  Window->cmbName->SetDroppedDown(false);
  EXPECT_EQ(Shown(NameBox), U("张三/旧人/李四"));
  // Giving the department box focus reads the departments.
  QFocusEvent Focus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(DepartBox, &Focus);
  EXPECT_EQ(Shown(DepartBox), U("生产部/销售部"));

  // Another month: its names as soon as a name is typed into the box, which keeps the typing.
  AddRecord(QStringLiteral("202312"), "财务部", "赵六", 100);
  Window->dsGZMonth->Next();
  // A typed key reads the current month's names and keeps what was typed in the box.
  QKeyEvent Typed(QEvent::KeyPress, 0, Qt::NoModifier, U("赵"));
  QApplication::sendEvent(NameBox, &Typed);
  EXPECT_EQ(Shown(NameBox), U("旧人/赵六"));
  EXPECT_EQ(Window->cmbName->Text(), U("赵"));
  EXPECT_EQ(Window->cmbDepart->Items()->Text(), U("生产部\r\n销售部\r\n")) << "departments are read at the start only";
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

// The lists read an index over every month's records; the pages of those scans do not stay
// in the connection's cache (some 2 MB here), and the connection keeps its own cache setting.
TEST_F(MainWindowTest, ReadingTheFilterListsLeavesTheirPagesOutOfTheConnectionsCache) {
  AddMonth(QStringLiteral("202312"));
  AddMonth(QStringLiteral("202401"));
  // Inserts 30000 records numbered 0 to 29999 into one month, with 40 departments (e % 40) and a
  // different name for each.
  Exec(QStringLiteral("with recursive n(e) as (select 0 union all select e + 1 from n where e < 29999) "
                      "insert into TGZ (GZMonth, DepartName, EmpName, ZWName) select '202312', "
                      "printf('部门%02d的一个相当长的名称', e % 40), printf('职员%05d的一个相当长的名字', e), ' ' from n"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 3000);
  const String CacheSetting = Query(QStringLiteral("PRAGMA cache_size"));
  auto Window = OpenWindow();
  // 30000 inserted names plus 张三 make 30001; 40 departments plus 销售部 make 41.
  EXPECT_EQ(Window->cmbName->Items()->Count(), 30001);
  EXPECT_EQ(Window->cmbDepart->Items()->Count(), 41);
  int CacheUsed = 0, Highest = 0;
  // The bytes of page cache the connection uses now; it must stay below 512 KiB after the lists
  // are read.
  sqlite3_db_status(DM->ADOLocal->Database().Handle(), SQLITE_DBSTATUS_CACHE_USED, &CacheUsed, &Highest, 0);
  EXPECT_LT(CacheUsed, 512 * 1024);
  // The connection's cache_size setting must be the same afterwards.
  EXPECT_EQ(Query(QStringLiteral("PRAGMA cache_size")), CacheSetting);
}

TEST_F(MainWindowTest, TheDepartmentListKeepsTheDepartmentsOfTheStartWhenTheRecordsAreReloaded) {
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 100);
  auto Window = OpenWindow();
  EXPECT_EQ(Window->cmbDepart->Items()->IndexOf(U("财务部")), -1);
  // A filter that is typed in and matches both departments.
  Window->cmbDepart->SetText(U("部"));
  AddRecord(QStringLiteral("202401"), "财务部", "赵六", 100);
  Window->dsGZMonthAfterScroll(Window->dsGZMonth);  // what every change of the records ends with
  // The list of departments keeps the start's single department even after the reload.
  EXPECT_EQ(Window->cmbDepart->Items()->Text(), U("销售部\r\n"));
  EXPECT_EQ(Window->cmbDepart->Text(), U("部")) << "the typed filter stays";
  // The filter still applies, and it now finds the new department's record as well.
  EXPECT_EQ(ListedNames(*Window), U("赵六/张三"));
}

TEST_F(MainWindowTest, NoSkinShowsItsKeyColourOnTheMaximisedWindowAndAPreviewFitsAndFillsTheScreen) {
  const QDir Shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/RPT"));
  const QDir Rpt(Module.Folder().File(QStringLiteral("RPT")));
  QDir().mkpath(Rpt.path());
  // Skin.Skn is loaded at start; Skin1 to Skin5 are what the skin menu chooses from.
  for (const char* Name : {"Skin.Skn", "Skin1.skn", "Skin2.skn", "Skin3.skn", "Skin4.skn", "Skin5.skn"})
    ASSERT_TRUE(QFile::copy(Shipped.filePath(QLatin1String(Name)), Rpt.filePath(QLatin1String(Name)))) << Name;
  QFile Marker(Module.Folder().File(QStringLiteral("NotFirst.txt")));
  ASSERT_TRUE(Marker.open(QIODevice::WriteOnly));
  Marker.close();
  AddMonth(QStringLiteral("202401"));
  AddRecord(QStringLiteral("202401"), "销售部", "张三", 12100);
  AddRecord(QStringLiteral("202401"), "生产部", "李四", 20166.3);
  AddRecord(QStringLiteral("202401"), "生产部", "王五", 17000);
  auto Window = OpenWindow();
  Window->SetWindowState(wsMaximized);
  Window->Show();
  QApplication::processEvents();
  Window->Timer1->SetEnabled(false);
  // When MOLI_ARTIFACTS is set, each skinned window is saved as an image there.
  const QString Artifacts = qEnvironmentVariable("MOLI_ARTIFACTS");
  // What the screen shows of a window: its pixels inside its shape.
  const auto Visible = [](TWinControl* Control) {
    QApplication::processEvents();
    QImage Image = Control->Handle()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion Shape = Control->Handle()->mask();
    if (!Shape.isEmpty())
      for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
          if (!Shape.contains(QPoint(x, y))) Image.setPixelColor(x, y, Qt::transparent);
    return Image;
  };
  // Counts the pixels that are exactly opaque magenta.
  const auto KeyColoured = [](const QImage& Image) {
    int Count = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if (Image.pixel(x, y) == qRgba(255, 0, 255, 255)) ++Count;
    return Count;
  };
  // Chooses each skin in turn; each choice shows the notice that some colours change on restart,
  // which makes five messages.
  for (Integer Number = 1; Number <= 5; ++Number) {
    Window->SkinMenuClick(Number);
    ASSERT_TRUE(Window->SkinData1->Active()) << Number;
    // The skin changes when its manager's short timer fires; the test fires it at once.
    TSkinManage* Manager = TSkinManage::Create();
    ASSERT_TRUE(Manager->TimerActive()) << Number;
    // Fires the manager's timer at once instead of waiting for it.
    Manager->TimerTick();
    const QImage Shown = Visible(Window.get());
    EXPECT_EQ(KeyColoured(Shown), 0) << "skin " << Number;
    if (!Artifacts.isEmpty()) {
      QDir().mkpath(Artifacts);
      Shown.save(QDir(Artifacts).filePath(QStringLiteral("main-window-skin%1.png").arg(Number)));
    }
  }
  EXPECT_EQ(Messages.Messages().size(), 5);

  // A preview maximised after it showed takes the whole new area as its shape.
  TRvPreviewForm Preview(nullptr);
  Preview.Show();
  QApplication::processEvents();
  ASSERT_FALSE(Preview.Handle()->mask().isEmpty()) << "the preview wears the skin's frame";
  const QSize Before = Preview.Handle()->size();
  // Opened, it fits the screen, so the page scaled into it is whole.
  EXPECT_LE(Before.height(), Screen->WorkAreaRect().Height());
  EXPECT_LE(Before.width(), Screen->WorkAreaRect().Width());
  Preview.SetWindowState(wsMaximized);
  QApplication::processEvents();
  const QSize After = Preview.Handle()->size();
  ASSERT_TRUE(After.width() > Before.width() || After.height() > Before.height());
  const QRegion Shape = Preview.Handle()->mask();
  // Points three pixels inside the bottom edge and the right edge of the maximised preview must
  // lie within its shape.
  for (const QPoint Outside : {QPoint(After.width() / 2, After.height() - 3), QPoint(After.width() - 3, After.height() / 2)})
    EXPECT_TRUE(Shape.contains(Outside)) << Outside.x() << "," << Outside.y();
  EXPECT_EQ(KeyColoured(Visible(&Preview)), 0);
}

TEST_F(MainWindowTest, TheTutorialPageShipsWithTheProgram) {
  // The page must exist in the source tree with every topic listed, and a copy must sit next to
  // the program.
  const QString Page = moli::testing::SourceDir() + QStringLiteral("/resources/Help/Tessaly.htm");
  QFile File(Page);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const String Html = QString::fromUtf8(File.readAll());
  for (const char* Topic : {"增加月度", "工资项目参数设置", "增加明细", "打印工资条", "数据库备份"})
    EXPECT_TRUE(Html.contains(U(Topic))) << Topic;
  const QString Shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Tessaly.htm");
  EXPECT_TRUE(QFile::exists(Shipped)) << Shipped.toStdString();
}

}  // namespace

#include "MainWindowTests.moc"
