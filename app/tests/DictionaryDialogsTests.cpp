/*
 * Drives the pay item, income tax bracket and job title dictionary dialogs against a scratch
 * payroll database, then checks what reaches its tables and files. Each modal dialog is scripted
 * with WhenModal before the click that shows it. Message box answers are queued ahead in
 * TScriptedDialogs, and shown texts are read back from TMessageRecorder, so tests compare exact
 * wording. Item and Brackets read stored rows back as compact strings. EditEarning and
 * EditSecondEarningAndFirstDeduction replay the editor steps that the save test and the
 * failed-save test share.
 */
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "ScratchPayrollDb.h"
#include "app/PayItemSets.h"
#include "app/uGSBaseSet.h"
#include "app/uGSBaseSetEdit.h"
#include "dbgrid/DBGridX.h"
#include "app/uGZBaseSet.h"
#include "app/uGZSetEdit.h"
#include "app/uZWDict.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Turns a UTF-8 literal into a String; the Chinese captions and messages below are compared
// through it.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Members are built before the constructor body runs, so the scratch database, recorder and
// scripted dialogs already exist when StructUpdate is called for each test.
class DictionaryDialogTest : public ::testing::Test {
protected:
  DictionaryDialogTest() { StructUpdate(); }
  // Reads one item of a month as "name|ShowStu|CalcStr", with a null formula shown as empty; for
  // example "岗位津贴|1|[基本工资]*0.1". Month goes through QuotedStr, while Field is pasted in as is, so
  // it is only given literal field names.
  String Item(const String& Month, const char* Field) {
    return Db.Query(QStringLiteral("select GZName || '|' || ShowStu || '|' || ifnull(CalcStr, '') from TGZSet "
                                   "where GZMonth=%1 and GZField1='%2'")
                        .arg(QuotedStr(Month), QLatin1String(Field)));
  }
  // Gives every bracket in ClassIdx order as "level:YNSTotal/YNSTotalNJ/SLRate/SQKCS", joined by
  // spaces. section(u' ', 7) therefore starts at the eighth bracket, and section(u'/', 3) picks
  // SQKCS.
  String Brackets() {
    return Db.Query(QStringLiteral("select group_concat(ClassIdx || ':' || YNSTotal || '/' || YNSTotalNJ || '/' || "
                                   "SLRate || '/' || SQKCS, ' ') from (select * from TGSModel order by ClassIdx)"));
  }
  // Opens the item editor from Form's earnings grid on the item at Row and lets Steps work in it.
  static void EditEarning(TfrmGZBaseSet* Form, Integer Row, std::function<void(TfrmGZSetEdit*)> Steps) {
    Form->dsEarnings->First();
    Form->dsEarnings->MoveBy(Row);
    // Registered before Button3 is clicked, because that click opens the editor modally on the
    // current earnings row.
    WhenModal<TfrmGZSetEdit>(std::move(Steps));
    Form->Button3->Click();
  }
  // The second earning becomes "岗位津贴" (hidden, with a formula), the first deduction "餐费".
  static void EditSecondEarningAndFirstDeduction(TfrmGZBaseSet* Form) {
    EditEarning(Form, 1, [](TfrmGZSetEdit* Edit) {
      Edit->EditName->SetText(U("岗位津贴"));
      // Item index 1 is stored as ShowStu 1, as the first test reads back.
      Edit->cmbUseStu->SetItemIndex(1);
      Edit->EditCalcStr->SetText(U("[基本工资]*0.1"));
      Edit->btnSave->Click();
    });
    // Button4 edits the current deduction row, so First makes it the one stored as KK1.
    Form->dsDeductions->First();
    WhenModal<TfrmGZSetEdit>([](TfrmGZSetEdit* Edit) {
      Edit->EditName->SetText(U("餐费"));
      Edit->btnSave->Click();
    });
    Form->Button4->Click();
  }
  TScratchPayrollDb Db;
  TMessageRecorder Messages;
  TScriptedDialogs Dialogs;
};

// Month 201901 has no items of its own, so the list opens on BASE, and Button1 saves both edits to
// BASE in one go.
TEST_F(DictionaryDialogTest, AMonthWithoutItemsEditsAndSavesTheBaseItemsTogether) {
  // Taken before any edit, so the last check shows that the first save really changed GZ2.
  const String Before = Item(QStringLiteral("BASE"), "GZ2");
  WhenModal<TfrmGZBaseSet>([](TfrmGZBaseSet* Form) {
    EXPECT_EQ(Form->EditMonth->Text(), QStringLiteral("BASE"));
    EditSecondEarningAndFirstDeduction(Form);
    Form->Button1->Click();
  });
  // Returns true because the scripted list was closed with Button1.
  EXPECT_TRUE(ShowGZBaseSet(QStringLiteral("201901")));
  EXPECT_EQ(Item(QStringLiteral("BASE"), "GZ2"), U("岗位津贴|1|[基本工资]*0.1"));
  EXPECT_EQ(Item(QStringLiteral("BASE"), "KK1").section(u'|', 0, 0), U("餐费"));

  // Cancel, in the editor or in the list, writes nothing.
  WhenModal<TfrmGZBaseSet>([](TfrmGZBaseSet* Form) {
    EditEarning(Form, 1, [](TfrmGZSetEdit* Edit) {
      Edit->EditName->SetText(U("不要"));
      Edit->btnCancel->Click();
    });
    // The grid still holds the name saved earlier, so the editor's Cancel left the row unchanged.
    EXPECT_EQ(Form->dsEarnings->FieldByName(QStringLiteral("GZName"))->AsString(), U("岗位津贴"));
    EditEarning(Form, 1, [](TfrmGZSetEdit* Edit) {
      Edit->EditName->SetText(U("也不要"));
      Edit->btnSave->Click();
    });
    // Button2 closes the list. The second name, already saved in the editor, is dropped, and
    // ShowGZBaseSet returns false.
    Form->Button2->Click();
  });
  EXPECT_FALSE(ShowGZBaseSet(QStringLiteral("BASE")));
  EXPECT_EQ(Item(QStringLiteral("BASE"), "GZ2"), U("岗位津贴|1|[基本工资]*0.1"));
  EXPECT_NE(Before, Item(QStringLiteral("BASE"), "GZ2"));
}

TEST_F(DictionaryDialogTest, AMonthsOwnItemsAreQuotedAndAMissingCaptionIsRefused) {
  // The apostrophe checks that the month is quoted wherever it goes into SQL, and the non-ASCII
  // part checks the text round-trips.
  const String Month = QStringLiteral("O'Brien月");
  // Copies every BASE item into the new month, so the list shows that month's own rows: 30
  // earnings and 15 deductions.
  Db.Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                         "select %1, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr from TGZSet where GZMonth='BASE'")
              .arg(QuotedStr(Month)));
  WhenModal<TfrmGZBaseSet>([&Month, this](TfrmGZBaseSet* Form) {
    EXPECT_EQ(Form->EditMonth->Text(), Month);
    EXPECT_EQ(Form->dsEarnings->RecordCount(), 30);
    EXPECT_EQ(Form->dsDeductions->RecordCount(), 15);
    EditEarning(Form, 0, [this](TfrmGZSetEdit* Edit) {
      // An empty name is refused with a message, and the editor stays open (ModalResult is not
      // mrOk). The same editor then takes a valid name.
      Edit->EditName->SetText(String());
      Edit->btnSave->Click();
      EXPECT_EQ(Messages.Messages().last(), U("请务必输入工资项目名称！"));
      EXPECT_FALSE(Edit->ModalResult() == mrOk);
      Edit->EditName->SetText(U("底薪"));
      Edit->btnSave->Click();
    });
    Form->Button1->Click();
  });
  EXPECT_TRUE(ShowGZBaseSet(Month));
  EXPECT_EQ(Item(Month, "GZ1").section(u'|', 0, 0), U("底薪"));
  // Only the month's own copy changes; BASE keeps its name.
  EXPECT_NE(Item(QStringLiteral("BASE"), "GZ1").section(u'|', 0, 0), U("底薪"));
}

TEST_F(DictionaryDialogTest, AFailedSaveKeepsEveryEditAndShowsTheError) {
  // The trigger aborts every update of a deduction row (GZType 1), so the save fails partway.
  Db.Exec(QStringLiteral("create trigger refuse before update on TGZSet when new.GZType = 1 "
                         "begin select raise(abort, 'deductions refused'); end"));
  WhenModal<TfrmGZBaseSet>([this](TfrmGZBaseSet* Form) {
    EditSecondEarningAndFirstDeduction(Form);
    Form->Button1->Click();
    EXPECT_EQ(Messages.Messages(), QStringList{U("存储数据发生错误！")});
    EXPECT_NE(Form->ModalResult(), mrOk);
    // The earning was not written either, although only deductions are refused: the failed save
    // leaves no part of the edits in the table.
    EXPECT_NE(Item(QStringLiteral("BASE"), "GZ2").section(u'|', 0, 0), U("岗位津贴"));
    // Both edits are still in the lists, and a second save once the database
    // takes them writes both.
    Form->dsEarnings->First();
    Form->dsEarnings->MoveBy(1);
    EXPECT_EQ(Form->dsEarnings->FieldByName(QStringLiteral("GZName"))->AsString(), U("岗位津贴"));
    Form->dsDeductions->First();
    EXPECT_EQ(Form->dsDeductions->FieldByName(QStringLiteral("GZName"))->AsString(), U("餐费"));
    // Once the trigger is gone, Button1 on the same open list writes both edits kept in its
    // datasets.
    Db.Exec(QStringLiteral("drop trigger refuse"));
    Form->Button1->Click();
  });
  EXPECT_TRUE(ShowGZBaseSet(QStringLiteral("BASE")));
  EXPECT_EQ(Item(QStringLiteral("BASE"), "GZ2").section(u'|', 0, 0), U("岗位津贴"));
  EXPECT_EQ(Item(QStringLiteral("BASE"), "KK1").section(u'|', 0, 0), U("餐费"));
}

TEST_F(DictionaryDialogTest, ACaptionNamingTheIncomeTaxOffersTheTaxFormula) {
  // Each case pairs a caption with the answer given to the question and the formula expected
  // afterwards.
  struct Case {
    const char* Caption;
    Integer Answer;
    const char* Formula;
  };
  // "个人所得税" answered Yes gets "[&个税]" and a hint. "代扣个税" answered No keeps "[a]". "税金" asks
  // nothing, so its queued Yes stays unused and the formula stays "[a]".
  for (const Case& C : {Case{"个人所得税", IDYES, "[&个税]"}, Case{"代扣个税", IDNO, "[a]"}, Case{"税金", IDYES, "[a]"}}) {
    SCOPED_TRACE(C.Caption);
    // Built without showing it; EditNameExit is called directly, as if focus had left the name
    // field.
    TfrmGZSetEdit Edit(nullptr);
    Edit.EditCalcStr->SetText(QStringLiteral("[a]"));
    Edit.EditName->SetText(U(C.Caption));
    Dialogs.AnswerMessageBox(C.Answer);
    // Cleared per case, so the expected list holds only this case's hint or nothing.
    Messages.Clear();
    Edit.EditNameExit();
    EXPECT_EQ(Edit.EditCalcStr->Text(), U(C.Formula));
    EXPECT_EQ(Messages.Messages(), QString::fromUtf8(C.Formula) == QStringLiteral("[&个税]")
                                       ? QStringList{U("请打开功能 [系统参数设置]\\[个人所得税规则设置] 设置缴税规则和不纳税上限。")}
                                       : QStringList());
  }
  // No message box came up without a scripted answer.
  EXPECT_EQ(Dialogs.Unexpected(), 0);
  EXPECT_FALSE(Dialogs.ScriptDone());  // "税金" holds no "个": nobody was asked
}

TEST_F(DictionaryDialogTest, BracketsAreAddedAboveEditedAndDeletedFromTheTop) {
  const String Seeded = Brackets();
  TfrmGSBaseSet Form(nullptr);
  Form.ReadyData();
  // Seven seeded brackets, so a new one gets level 8.
  ASSERT_EQ(Form.dsGSModel->RecordCount(), 7);
  // A read-only row-select grid with a footer row.
  EXPECT_TRUE(Form.DBGridEh1->ReadOnly());
  EXPECT_TRUE(Form.DBGridEh1->Options().Contains(dgRowSelect));
  EXPECT_EQ(Form.DBGridEh1->FooterRowCount(), 1);
  // Brackets are changed through the buttons only: a double-click on a row opens nothing.
  EXPECT_FALSE(Form.DBGridEh1->OnDblClick);
  WhenModal<TfrmGSBaseSetEdit>([](TfrmGSBaseSetEdit* Edit) {
    // The level defaults to the one after the highest: index 7 is level 8, as the comment says.
    EXPECT_EQ(Edit->cmbClassIdx->ItemIndex(), 7);  // level 8
    EXPECT_EQ(Edit->EditYNSTotal->EditMask(), QStringLiteral("999999999.99;1;_"));
    EXPECT_EQ(Edit->EditSLRate->EditMask(), QStringLiteral("99.99;1;_"));
    EXPECT_EQ(Edit->EditSQKCS->EditMask(), QStringLiteral("999999999.99;1;_"));
    Edit->EditYNSTotal->SetText(QStringLiteral("2000000"));
    Edit->EditSLRate->SetText(QStringLiteral("50"));
    Edit->EditSQKCS->SetText(QStringLiteral("1000"));
    Edit->btnOk->Click();
  });
  Form.cmdAdd->Click();
  // The new bracket is stored as level 8, and YNSTotalNJ matches YNSTotal at 2000000.0.
  EXPECT_EQ(Brackets().section(u' ', 7), QStringLiteral("8:2000000.0/2000000.0/50.0/1000.0"));

  // Editing shows the current bracket in two decimals and keeps its level.
  Form.dsGSModel->First();
  WhenModal<TfrmGSBaseSetEdit>([](TfrmGSBaseSetEdit* Edit) {
    EXPECT_EQ(Edit->cmbClassIdx->ItemIndex(), 0);
    EXPECT_EQ(NormalizeNumText(Edit->EditSLRate->Text()), QStringLiteral("3.00"));
    Edit->EditSQKCS->SetText(QStringLiteral("5"));
    Edit->btnOk->Click();
  });
  Form.cmdEdit->Click();
  // The first bracket's SQKCS is now 5.0, while its level stayed 1.
  EXPECT_EQ(Brackets().section(u' ', 0, 0).section(u'/', 3), QStringLiteral("5.0"));

  // A ninth is taken, a tenth refused.
  WhenModal<TfrmGSBaseSetEdit>([](TfrmGSBaseSetEdit* Edit) {
    // With eight brackets, the next default is index 8, level 9.
    EXPECT_EQ(Edit->cmbClassIdx->ItemIndex(), 8);
    Edit->btnOk->Click();
  });
  Form.cmdAdd->Click();
  // A tenth Add shows the limit message and inserts nothing, so the count stays 9.
  Form.cmdAdd->Click();
  EXPECT_EQ(Messages.Messages().last(), U("个税等级最多只能设置9级！"));
  EXPECT_EQ(Form.dsGSModel->RecordCount(), 9);

  // Delete asks about the highest level whatever is selected; only Yes deletes.
  Form.dsGSModel->First();
  // No keeps all nine, even though the cursor is on level 1.
  Dialogs.AnswerMessageBox(IDNO);
  Form.cmdDelete->Click();
  EXPECT_EQ(Form.dsGSModel->RecordCount(), 9);
  // Two Yes answers are queued for the two deletes that follow, in order. Each delete removes the
  // current highest level, so levels 9 and 8 go.
  Dialogs.AnswerMessageBox(IDYES);
  Dialogs.AnswerMessageBox(IDYES);
  Form.cmdDelete->Click();
  Form.cmdDelete->Click();
  EXPECT_EQ(Dialogs.Log().back(), U("MessageBox ") + Application->Title() + U(": 将删除最后1条，是否继续？"));
  // Levels 2 to 7 match the seed again, and level 1 keeps its edited SQKCS, so nothing but the top
  // levels was removed.
  EXPECT_EQ(Brackets().section(u' ', 1), Seeded.section(u' ', 1));
  EXPECT_EQ(Brackets().section(u' ', 0, 0).section(u'/', 3), QStringLiteral("5.0"));
}

TEST_F(DictionaryDialogTest, TheThresholdIsWrittenOnLeavingItsField) {
  TfrmGSBaseSet Form(nullptr);
  Form.ReadyData();
  // The field shows the stored GSLimit when ReadyData fills it.
  EXPECT_EQ(Form.EditGSLimit->EditMask(), QStringLiteral("9999999.99;1;_"));
  EXPECT_EQ(NormalizeNumText(Form.EditGSLimit->Text()), Db.Query(QStringLiteral("select GSLimit from TPara")));
  // Leaving the field writes the typed value; an empty field is stored as 0.
  for (const auto& [Typed, Stored] : {std::pair{"3500", "3500"}, std::pair{"", "0"}}) {
    Form.EditGSLimit->SetText(QString::fromLatin1(Typed));
    Form.EditGSLimitExit();
    EXPECT_EQ(Db.Query(QStringLiteral("select GSLimit from TPara")), QString::fromLatin1(Stored)) << Typed;
  }
}

TEST_F(DictionaryDialogTest, JobTitlesAreFetchedSavedAndReadBack) {
  // Two records hold '出纳' and one holds a single space, so each title appears twice or once among
  // the records.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName) values "
                         "('202401', 'A', 'x', '出纳'), ('202401', 'A', 'y', ' '), ('202401', 'B', 'z', '出纳')"));
  {
    TfrmZWDict Form(nullptr);
    EXPECT_EQ(Form.EditZW->Lines()->Count(), 0);
    // The fetched list is distinct: the space and '出纳' each appear once, space first, with CRLF
    // line ends.
    Form.cmdAutoClick();
    EXPECT_EQ(Form.EditZW->Lines()->Text(), U(" \r\n出纳\r\n"));
    Form.EditZW->Lines()->Add(U("主管"));
    // Saves the lines to zw.txt under GAppPath and closes the window with mrOk.
    Form.cmdSHClick();
    EXPECT_EQ(Form.ModalResult(), mrOk);
  }
  EXPECT_TRUE(FileExists(ResolvePath(Settings().GAppPath, QStringLiteral("zw.txt"))));
  // A new window reads the saved file on construction, including the added '主管'.
  TfrmZWDict Again(nullptr);
  EXPECT_EQ(Again.EditZW->Lines()->Text(), U(" \r\n出纳\r\n主管\r\n"));

  // A file that cannot be replaced keeps the window open with the reason.
  const String File = JobTitlesFile();
  // The file is replaced by a directory of the same name, so writing it must fail.
  ASSERT_TRUE(QFile::remove(File));
  ASSERT_TRUE(QDir().mkdir(File));
  Again.EditZW->Lines()->Add(U("会计"));
  Again.cmdSHClick();
  EXPECT_EQ(Messages.Messages().last(), U("存储数据发生错误，确认当前系统操作员有对本软件安装路径下的写入权限！"));
  // The failed write leaves ModalResult unset, so the window stays open.
  EXPECT_NE(Again.ModalResult(), mrOk);
}

}  // namespace

TEST_F(DictionaryDialogTest, TheBracketsGoToAWorkbookAndTheListStaysUsable) {
  QStringList Opened;
  // The shell-open step is swapped for a recorder, so the exported workbook is captured instead of
  // opened. The old procedure is restored right after the click, before any ASSERT can return
  // early.
  const TShellOpenProc Previous = SetShellOpenProc([&](const String& File, const String&) { Opened << File; });
  TfrmGSBaseSet Form(nullptr);
  Form.ReadyData();
  Form.cmdExcel->Click();
  SetShellOpenProc(Previous);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(QFileInfo(Opened[0]).isFile()) << Opened[0].toStdString();
  EXPECT_TRUE(Opened[0].endsWith(QStringLiteral(".xls")));
  QFile Sheet(Opened[0]);
  ASSERT_TRUE(Sheet.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Sheet.read(2) == QByteArray("\x09\x08", 2));  // a BIFF worksheet begins with BOF
  const QString Artifacts = qEnvironmentVariable("MOLI_ARTIFACTS");
  // With MOLI_ARTIFACTS set, the workbook is kept there; the old copy is removed first because
  // QFile::copy does not overwrite an existing file.
  if (!Artifacts.isEmpty() && QDir().mkpath(Artifacts)) {
    QFile::remove(QDir(Artifacts).filePath(QStringLiteral("brackets.xls")));
    QFile::copy(Opened[0], QDir(Artifacts).filePath(QStringLiteral("brackets.xls")));
  }
  // The export left the grid enabled and showed no message.
  EXPECT_TRUE(Form.DBGridEh1->Enabled());
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

namespace {

TEST_F(DictionaryDialogTest, TheNoteOnBaseStaysAsWrittenWhetherOrNotAnyItemIsEnabled) {
  const String Note = U("BASE为基本的工资项，新增月度后，则可为指定月度设置与基本项不同的工资项。");
  // Precondition: every BASE item starts out shown.
  ASSERT_EQ(Db.Query(QStringLiteral("select count(*) from TGZSet where GZMonth='BASE' and ShowStu=0")), QStringLiteral("0"));
  for (const bool AnyEnabled : {false, true}) {
    // In the second pass one deduction is hidden, and the note must stay the same.
    if (AnyEnabled) DM->ADOLocal->ExecuteSql(QStringLiteral("update TGZSet set ShowStu=0 where GZMonth='BASE' and GZField1='KK1'"));
    TfrmGZBaseSet Form(nullptr);
    ASSERT_TRUE(Form.ReadyData(QStringLiteral("BASE")));
    EXPECT_EQ(Form.lblNote->Caption(), Note) << AnyEnabled;
  }
}

}  // namespace
