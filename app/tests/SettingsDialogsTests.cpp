/*
 * Tests of the settings dialog, the stored login password and its prompt, and the about box, each
 * against a scratch payroll database whose TPara row the dialogs read and write. A modal dialog is
 * driven by a WhenModal callback registered before the call that opens it: ShowParaSet,
 * ShowPassSet or CheckPassword. Everything the code shows as a message is caught by a
 * TMessageRecorder so the tests can compare it. After a save, LoadRegPara reloads the row so that
 * the values returned by Settings() can be checked against what was stored.
 */
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "PasswordPromptAnswers.h"
#include "ScratchPayrollDb.h"
#include "app/About.h"
#include "app/LoginPassword.h"
#include "app/uParaSet.h"
#include "app/uPassInput.h"
#include "app/uPassSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"

namespace {

String U(const char* Text) { return QString::fromUtf8(Text); }

class SettingsDialogTest : public ::testing::Test {
protected:
  // Builds one query that joins the named TPara columns with "|" and shows a NULL as the word
  // null, so a whole row compares as one string; "EntName,TopPos" becomes select ifnull(EntName,
  // 'null') || '|' || ifnull(TopPos, 'null') from TPara.
  String Para(const char* Columns) {
    QStringList Values;
    for (const String& Column : U(Columns).split(u',')) Values << QStringLiteral("ifnull(%1, 'null')").arg(Column);
    return Db.Query(QStringLiteral("select %1 from TPara").arg(Values.join(QStringLiteral(" || '|' || "))));
  }
  TScratchPayrollDb Db;
  TMessageRecorder Messages;
};

TEST_F(SettingsDialogTest, ShowsTheSettingsRowAndDefaultsForEmptyValues) {
  {
    // The inner scope destroys this first form before the row is changed, so the second form reads
    // the nulled values through its own ReadyData.
    TfrmParaSet Form(nullptr);
    Form.ReadyData();
    EXPECT_EQ(Form.EditBillHeight->Text(), QStringLiteral("296.78"));
    EXPECT_EQ(Form.EditPageWidth->Text(), QStringLiteral("210.00"));
    // The text is padded to three places before the point, the width that "210.00" fills.
    EXPECT_EQ(Form.EditParagraph->Text(), QStringLiteral("  5.00"));
    EXPECT_EQ(Form.cmbShowFloat->ItemIndex(), 1);
    EXPECT_EQ(Form.cmbShowXH->ItemIndex(), 1);
    EXPECT_EQ(Form.udTopPos->Position(), 2);
    // The caption is the position in tenths of an inch: 2 × 2.54 = 5.08 mm, and later 20 × 2.54 =
    // 50.80 mm.
    EXPECT_EQ(Form.lblTopPosMM->Caption(), U("合 5.08 毫米"));
  }
  // With these columns nulled, BillHeight and PageWidth fall back to 296.78 and 210.00 while
  // Paragraph and StepTitleGrid fall back to 0.00; ShowXH is set to 7, a value the list has no
  // entry for.
  Db.Exec(QStringLiteral("update TPara set EntName=NULL, BillHeight=NULL, Paragraph=NULL, StepTitleGrid=NULL, "
                         "PageWidth=NULL, TopPos=NULL, PrintDays=NULL, ShowFloat=NULL, ShowXH=7"));
  TfrmParaSet Form(nullptr);
  Form.ReadyData();
  EXPECT_EQ(Form.EditEntName->Text(), QString());
  EXPECT_EQ(Form.EditBillHeight->Text(), QStringLiteral("296.78"));
  EXPECT_EQ(Form.EditParagraph->Text(), QStringLiteral("  0.00"));
  EXPECT_EQ(Form.EditStepTitleGrid->Text(), QStringLiteral("  0.00"));
  EXPECT_EQ(Form.EditPageWidth->Text(), QStringLiteral("210.00"));
  EXPECT_EQ(Form.udTopPos->Position(), 2);
  for (TComboBox* List : {Form.cmbPrintDays, Form.cmbShowFloat}) EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(Form.cmbShowXH->ItemIndex(), -1) << "a value the list has no entry for selects none";
}

TEST_F(SettingsDialogTest, SavesTheRowAndTheLoadedSettingsFollow) {
  // The callback runs once the dialog is open modally inside ShowParaSet below, and it ends with
  // Save.
  WhenModal<TfrmParaSet>([](TfrmParaSet* Form) {
    Form->EditEntName->SetText(U("  甲's 公司 "));
    // The second entry of the paper-height menu fills in the height 209.85.
    Form->pmPaperHeight->Items()->Items(1)->Click();  // A5
    EXPECT_EQ(Form->EditBillHeight->Text(), QStringLiteral("209.85"));
    Form->cmbPrintDays->SetItemIndex(3);
    Form->cmbJJUnit->SetText(U("吨"));
    Form->cmbShowFloat->SetItemIndex(0);
    Form->cmbPrintOrientation->SetItemIndex(1);
    // Twenty-five steps up leave the position at 20, so the up-down stops at 20.
    for (int i = 0; i < 25; ++i) Form->udTopPos->Step(btNext);
    EXPECT_EQ(Form->udTopPos->Position(), 20);
    EXPECT_EQ(Form->lblTopPosMM->Caption(), U("合 50.80 毫米"));
    // The margin may also be typed into its box.
    EXPECT_FALSE(Form->EditTopPos->ReadOnly());
    // The typed 15 replaces the 20 from the up-down, and 15 is what gets stored as TopPos.
    Form->EditTopPos->SetText(QStringLiteral("15"));
    Form->EditPageWidth->SetText(QStringLiteral("100"));
    // The A4 button overwrites the 100 typed just before it.
    Form->btnA4Width->Click();
    // "210" laid into the mask "999.99", its empty places shown as "_".
    EXPECT_EQ(Form->EditPageWidth->EditText(), QStringLiteral("210.__"));
    Form->EditParagraph->SetText(QStringLiteral("12.5"));
    Form->btnSave->Click();
  });
  EXPECT_TRUE(ShowParaSet());
  // The company name is stored without its leading and trailing spaces but keeps its apostrophe,
  // and PageWidth and Paragraph come back as reals (210.0, 12.5).
  EXPECT_EQ(Para("EntName,BillHeight,PrintDays,JJUnit,ShowFloat,PrintOrientation,TopPos,PageWidth,Paragraph"),
            U("甲's 公司|209.85|3|吨|0|1|15|210.0|12.5"));
  EXPECT_EQ(Settings().GEntName, U("甲's 公司"));
  ASSERT_TRUE(LoadRegPara());  // the reopened settings row carries the new values
  // ShowFloat saved as entry 0 gives the amount format "0" once the row is reloaded.
  EXPECT_EQ(AmountFormat(), QStringLiteral("0"));
  EXPECT_EQ(Settings().GPrintDays, 3);
  EXPECT_EQ(Settings().GTopPos, 15);

  // Cancel makes ShowParaSet return false, leaves the stored name as it was and shows no message.
  WhenModal<TfrmParaSet>([](TfrmParaSet* Form) {
    Form->EditEntName->SetText(U("乙公司"));
    Form->btnCancel->Click();
  });
  EXPECT_FALSE(ShowParaSet());
  EXPECT_EQ(Para("EntName"), U("甲's 公司"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(SettingsDialogTest, RefusesAShortPaperAndPieceworkWithoutUnit) {
  // Each case gives the height, the print-days entry and the unit, then the message expected or
  // null when the save passes, and the stored BillHeight|JJUnit or null when the row must stay
  // 296.78|old.
  struct Case { const char* height; int mode; const char* unit; const char* message; const char* stored; };
  // 42.99 falls below the 43 mm minimum and 43 passes; mode 3 with a unit of only spaces is
  // refused as having no unit, while mode 2 with an empty unit saves and stores a single space.
  for (const Case& c : std::initializer_list<Case>{
         {"42.99", 0, "件", "工资条的最小高度为43毫米！", nullptr},
         {"43", 0, "件", nullptr, "43.0|件"},
         {"100", 3, "  ", "您选择了其他计件，请指定计件单位！", nullptr},
         {"100", 2, "", nullptr, "100.0| "}}) {
    // The row is reset on each pass, so a refused case cannot pass by finding values that an
    // earlier case stored.
    Db.Exec(QStringLiteral("update TPara set BillHeight=296.78, JJUnit='old'"));
    TfrmParaSet Form(nullptr);
    Form.ReadyData();
    Form.EditBillHeight->SetText(U(c.height));
    Form.cmbPrintDays->SetItemIndex(c.mode);
    Form.cmbJJUnit->SetText(U(c.unit));
    Messages.Clear();
    Form.btnSave->Click();
    EXPECT_EQ(Messages.Messages(), c.message ? QStringList{U(c.message)} : QStringList{}) << c.height;
    // A refused save leaves ModalResult at mrNone, so the dialog stays open.
    EXPECT_EQ(Form.ModalResult(), c.message ? mrNone : mrOk) << c.height;
    EXPECT_EQ(Para("BillHeight,JJUnit"), c.stored ? U(c.stored) : QStringLiteral("296.78|old")) << c.height;
  }
  // A write the database refuses is reported and the dialog stays.
  Db.Exec(QStringLiteral("create trigger refuse before update on TPara begin select raise(abort, 'refused'); end"));
  TfrmParaSet Form(nullptr);
  Form.ReadyData();
  Messages.Clear();
  EXPECT_FALSE(Form.SaveData());
  EXPECT_EQ(Messages.Messages(), QStringList{U("存储数据发生错误！")});
}

TEST(PasswordStorage, HashesRealPasswordsAndKeepsTheNoPasswordValues) {
  // The empty text and "729" both count as no password and are stored unchanged.
  for (const char* None : {"", "729"}) {
    EXPECT_TRUE(IsNoPassword(U(None)));
    EXPECT_EQ(StoredPasswordOf(U(None)), U(None));
  }
  const String Stored = StoredPasswordOf(U("秘密 pass"));
  EXPECT_TRUE(IsHashedPassword(Stored));
  EXPECT_FALSE(Stored.contains(U("秘密")));
  EXPECT_NE(StoredPasswordOf(U("秘密 pass")), Stored);  // a fresh salt each time
  // A hash matches only the exact text, a clear-text value is compared exactly, "729" matches
  // itself, and the last two malformed pbkdf2 strings (a count that is not a number, a missing
  // part) match nothing.
  struct Case { String stored; const char* entered; bool matches; };
  for (const Case& c : std::initializer_list<Case>{{Stored, "秘密 pass", true},
                                                   {Stored, "秘密 Pass", false},
                                                   {Stored, "", false},
                                                   {U("clear"), "clear", true},
                                                   {U("clear"), "Clear", false},
                                                   {U("729"), "729", true},
                                                   {QStringLiteral("pbkdf2-sha256$x$AA==$AA=="), "x", false},
                                                   {QStringLiteral("pbkdf2-sha256$1$AA=="), "x", false}})
    EXPECT_EQ(PasswordMatches(c.stored, U(c.entered)), c.matches) << c.stored.toStdString() << " / " << c.entered;
}

class PasswordTest : public SettingsDialogTest {
protected:
  // Answers the password prompt with Answer, checking its caption and hint.
  static void AnswerPrompt(const String& Expected, const String& Answer) {
    // Only registers the callback; the next CheckPassword must open the prompt for it to run.
    WhenModal<TfrmPassInput>([Expected, Answer](TfrmPassInput* Form) {
      EXPECT_EQ(Form->Caption(), Expected);
      EXPECT_EQ(Form->lblHint->Caption(), Expected);
      EXPECT_EQ(Form->EditPass->PasswordChar(), u'*');
      Form->EditPass->SetText(Answer);
      Form->btnOK->Click();
    });
  }
  const String Login = U("请输入登陆密码：");
};

TEST_F(PasswordTest, ThePasswordIsAskedOnceAndAWrongAnswerFailsTheCheck) {
  // The new password is stored first and the settings reloaded, so CheckPassword sees it.
  StoreLoginPassword(QStringLiteral("abc"));
  ASSERT_TRUE(LoadRegPara());
  struct Case {
    const char* Answer;
    bool Cancel, Passed;
  };
  // A cancelled answer passes or fails on its text alone, as the two "abc" cases show.
  for (const Case& C : {Case{"ab", false, false}, Case{"ab", true, false}, Case{"", true, false},
                        Case{"abc", false, true}, Case{"abc", true, true}}) {
    SCOPED_TRACE(std::string(C.Answer) + (C.Cancel ? " cancelled" : " confirmed"));
    Messages.Clear();
    TPasswordPromptAnswers Prompts(U(C.Answer), C.Cancel,
                                   [this](TfrmPassInput* Form) { EXPECT_EQ(Form->Caption(), Login); });
    EXPECT_EQ(CheckPassword(Login), C.Passed);
    // Finish returns the number of prompts shown; each check asks once, and a wrong answer is not
    // asked again.
    EXPECT_EQ(Prompts.Finish(), 1);
    EXPECT_EQ(Messages.Messages(), C.Passed ? QStringList() : QStringList{U("密码错误！")});
  }
}

TEST_F(PasswordTest, ChangingThePasswordStoresAHashAndTheCheckAsksForIt) {
  EXPECT_TRUE(CheckPassword(Login));  // "729": no prompt
  WhenModal<TfrmPassSet>([this](TfrmPassSet* Form) {
    EXPECT_EQ(Form->Caption(), U("参数修改密码设置"));
    Form->EditOldPass->SetText(QStringLiteral("729"));
    Form->EditNewPass->SetText(QStringLiteral("abc"));
    Form->EditConfirmPass->SetText(QStringLiteral("abd"));
    Form->btnOK->Click();
    EXPECT_EQ(Messages.Messages().last(), U("新密码与确认输入的新密码不一致！"));
    // A confirmation that differs clears both new-password boxes; a wrong old password, next,
    // clears only the old box and keeps the dialog open.
    EXPECT_EQ(Form->EditNewPass->Text() + Form->EditConfirmPass->Text(), QString());
    Form->EditOldPass->SetText(QStringLiteral("72"));
    Form->EditNewPass->SetText(QStringLiteral("abc"));
    Form->EditConfirmPass->SetText(QStringLiteral("abc"));
    Form->btnOK->Click();
    EXPECT_EQ(Messages.Messages().last(), U("要修改密码，必须输入正确的原密码！"));
    EXPECT_EQ(Form->EditOldPass->Text(), QString());
    EXPECT_EQ(Form->ModalResult(), mrNone);
    Form->EditOldPass->SetText(QStringLiteral("729"));
    // Only the old box is filled again; the new boxes still hold "abc" from the second try.
    Form->btnOK->Click();
  });
  ShowPassSet();
  EXPECT_EQ(Messages.Messages().last(), U("修改密码成功！"));
  const String Stored = Db.Query(QStringLiteral("select LogPass from TPara"));
  EXPECT_TRUE(IsHashedPassword(Stored));
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(Settings().GLogPass, Stored);

  // CheckPassword puts the text it is given in the prompt's caption and hint, so each prompt is
  // answered with the caption that check will use.
  AnswerPrompt(Login, QStringLiteral("abd"));
  EXPECT_FALSE(CheckPassword(Login));
  EXPECT_EQ(Messages.Messages().last(), U("密码错误！"));
  AnswerPrompt(U("请输入登陆/管理密码："), QStringLiteral("abc"));
  Messages.Clear();
  EXPECT_TRUE(CheckPassword(U("请输入登陆/管理密码：")));
  EXPECT_TRUE(Messages.Messages().isEmpty());

  // Setting it to an empty text removes the prompt again.
  WhenModal<TfrmPassSet>([](TfrmPassSet* Form) {
    Form->EditOldPass->SetText(QStringLiteral("abc"));
    Form->btnOK->Click();
  });
  ShowPassSet();
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(Settings().GLogPass, QString());
  EXPECT_TRUE(CheckPassword(Login));
}

TEST_F(PasswordTest, AClearTextPasswordIsAcceptedOnceAndStoredHashed) {
  Db.Exec(QStringLiteral("update TPara set LogPass='old pass'"));
  {
    // A read-only second copy cannot store the hash: it lets the clerk in without a word and
    // leaves the password to the copy that writes.
    TDM* const Writing = DM;
    // The second data module is opened read-only and its database check is awaited before it takes
    // DM's place; the guard puts the writing module back even when an ASSERT leaves the block
    // early.
    TDM ReadOnly(nullptr, true);
    ReadOnly.WaitForDatabaseCheck();
    DM = &ReadOnly;
    TScopeGuard Back([Writing] { DM = Writing; });
    ASSERT_TRUE(LoadRegPara());
    AnswerPrompt(Login, QStringLiteral("old pass"));
    EXPECT_TRUE(CheckPassword(Login));
    EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  }
  EXPECT_EQ(Db.Query(QStringLiteral("select LogPass from TPara")), QStringLiteral("old pass"));
  // Closing dsPara makes LoadRegPara read the row again from the writing module, which still holds
  // the clear text.
  DM->dsPara->Close();
  ASSERT_TRUE(LoadRegPara());
  AnswerPrompt(Login, QStringLiteral("old pass"));
  EXPECT_TRUE(CheckPassword(Login));
  // A clear-text match through the writing module replaces the stored value with a hash.
  const String Stored = Db.Query(QStringLiteral("select LogPass from TPara"));
  EXPECT_TRUE(IsHashedPassword(Stored));
  ASSERT_TRUE(LoadRegPara());
  EXPECT_EQ(Settings().GLogPass, Stored);
  // The stored hash accepts the same answer as the clear text did.
  AnswerPrompt(Login, QStringLiteral("old pass"));
  EXPECT_TRUE(CheckPassword(Login));
  // The prompt's Cancel hands back what was typed, which is checked like any answer.
  WhenModal<TfrmPassInput>([](TfrmPassInput* Form) { Form->btnCancel->Click(); });
  EXPECT_FALSE(CheckPassword(Login));
  EXPECT_EQ(Messages.Messages(), QStringList{U("密码错误！")});
}

TEST_F(SettingsDialogTest, AboutBoxShowsBrandVersionAndVendor) {
  ReadyPara();
  // The version is changed after ReadyPara and still appears in the box, so the box reads it from
  // the row when it is built.
  Db.Exec(QStringLiteral("update TPara set ClientVer='2.5'"));
  TfrmAbout Form(nullptr);
  EXPECT_EQ(Form.lblTitle->Caption(), Settings().GBrand + U("工资条制作打印软件"));
  EXPECT_EQ(Form.lblVersion->Caption(), U("版本：2.5"));
  EXPECT_EQ(Form.lblHomePage->Caption(), Settings().GVendorHomePage);
  EXPECT_EQ(Form.lblVendor->Caption(), Settings().GVendorName);
  EXPECT_EQ(Form.imgLogo->Picture()->Width(), 64);
}

}  // namespace
