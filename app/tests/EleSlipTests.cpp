/*
 * Tests the electronic pay slip feature: choosing a template and a file name, filling
 * placeholders, writing one workbook per employee, and mailing the slips through a local SMTP
 * peer. The pure helpers are checked with case tables. The window tests build TfrmEleEleGZBill
 * through the fixture's Window on a scratch database of three records and a scratch output folder.
 * Generation with Button2Click comes before mailing with cmdEmailClick, and the tests replace the
 * Pause hook to look at status text between mails or to act mid-run. Workbook content is read with
 * unzip and with openpyxl through python3.
 */
#include "MessageRecorder.h"
#include "ScratchPayrollDb.h"
#include "app/EleSlips.h"
#include "app/uEleGZBill.h"
#include "app/uDM.h"
#include "platform/rtl/Files.h"
#include "platform/testing/SmtpPeer.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// Turns a UTF-8 literal into a String for the Chinese captions, names and messages.
String U(const char* Text) { return QString::fromUtf8(Text); }

// The built templates beside the program.
String BuiltTemplate(const char* Name) {
  // MOLI_PROGRAM gives the built program's path; the templates lie in RPT beside it.
  return QFileInfo(qEnvironmentVariable("MOLI_PROGRAM")).absolutePath() + QStringLiteral("/RPT/") + QLatin1String(Name);
}

// Streams the first worksheet's XML to standard output with unzip -p. Failures are recorded as
// test failures, not thrown, so callers still get whatever output there was.
QByteArray SheetXml(const String& Workbook) {
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Workbook, QStringLiteral("xl/worksheets/sheet1.xml")});
  EXPECT_TRUE(Unzip.waitForFinished(60000));
  EXPECT_EQ(Unzip.exitCode(), 0) << Workbook.toStdString();
  return Unzip.readAllStandardOutput();
}

// Info-ZIP's test of every entry's data.
bool ArchiveIntact(const String& Workbook) {
  // -tq checks every entry's CRC quietly; only a zero exit within 60 seconds counts as intact.
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), Workbook});
  return Unzip.waitForFinished(60000) && Unzip.exitCode() == 0;
}

// Holds the process to files of at most Bytes while it lives; writes beyond
// fail with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    // SIGXFSZ is ignored first; otherwise its default action would end the test process at the
    // first write past the limit.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    // Only the soft limit is lowered; the hard limit is kept so the destructor can raise it again.
    const rlimit Limited{Bytes, FOld.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &Limited), 0);
  }
  ~TFileSizeLimit() {
    // The limit is restored before the handler, so no write can exceed a lowered limit while
    // SIGXFSZ again has its old action.
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

}  // namespace

TEST(EleSlips, TemplateNamesAndSlipFileNames) {
  // days, then k deductions and g earnings, as the later call passes the counts in that order.
  struct Case { const char* days; Integer k, g; const char* name; };
  // With days "0", the counts choose the template. No deductions gives GZBillNoKK, 5 deductions
  // and 10 earnings give GZBill, and 11 deductions or 21 earnings give GZBill30_15. Days "1" gives
  // the day template; "2" and "3" give the hour template.
  for (const Case& c : std::initializer_list<Case>{{"0", 0, 30, "GZBillNoKK.xlsx"},   {"0", 5, 10, "GZBill.xlsx"},
                                                   {"0", 1, 11, "GZBill20_5.xlsx"},   {"0", 6, 10, "GZBill10_10.xlsx"},
                                                   {"0", 10, 11, "GZBill20_10.xlsx"}, {"0", 11, 1, "GZBill30_15.xlsx"},
                                                   {"0", 5, 21, "GZBill30_15.xlsx"}, {"0", 10, 30, "GZBill30_15.xlsx"},
                                                   {"1", 11, 30, "GZBillWithDay.xlsx"}, {"2", 0, 0, "GZBillWithHour.xlsx"},
                                                   {"3", 1, 1, "GZBillWithHour.xlsx"}}) {
    EXPECT_EQ(EleSlipTemplateName(U(c.days), c.k, c.g), U(c.name)) << c.days << " " << c.k << " " << c.g;
    // Every name the function can return must exist among the built templates.
    EXPECT_TRUE(QFileInfo::exists(BuiltTemplate(c.name))) << c.name;
  }
  // A four-digit running number and an underscore go before the name, with or without a trailing
  // slash on the folder. Path separators and dot runs become underscores, so "../../etc/x" cannot
  // leave the folder.
  EXPECT_EQ(SlipFileName(QStringLiteral("/tmp/s"), 1, U("张三")), U("/tmp/s/0001_张三.xlsx"));
  EXPECT_EQ(SlipFileName(QStringLiteral("/tmp/s/"), 12, U("../../etc/x")), U("/tmp/s/0012_____etc_x.xlsx"));
  EXPECT_EQ(SlipFileName(QStringLiteral("/tmp/s"), 3, U("a\\b..")), U("/tmp/s/0003_a_b_.xlsx"));
  // Control characters and marks that reorder or hide text; other scripts stay.
  struct NameCase { const char16_t* Name; const char16_t* File; };
  // An override mark, isolates, a right-to-left mark, a line separator, tab, newline, DEL and a
  // tag character each become '_'. Letters with accents, Arabic script and emoji stay.
  for (const NameCase& c : std::initializer_list<NameCase>{
           {u"\u202Eslx.exe", u"0015__slx.exe.xlsx"}, {u"张\u2066三\u2069", u"0015_张_三_.xlsx"},
           {u"a\tb\nc\x7F", u"0015_a_b_c_.xlsx"}, {u"x\u200Fy\u2028z", u"0015_x_y_z.xlsx"},
           {u"\U000E0041\u0645\u062D\u0645\u062F", u"0015__\u0645\u062D\u0645\u062F.xlsx"},
           {u"Zoë 😀", u"0015_Zoë 😀.xlsx"}})
    EXPECT_EQ(SlipFileName(QStringLiteral("/tmp/s"), 15, String::fromUtf16(c.Name)),
              QStringLiteral("/tmp/s/") + String::fromUtf16(c.File))
        << String::fromUtf16(c.Name).toStdString();
}

TEST(EleSlips, PlaceholdersAreReplacedOnceInOrderWithDashesForBlanks) {
  // "[EmpCode]" holds only spaces, so it counts as blank.
  const TSlipValues Values{{U("[EmpName]"), U("张三")}, {U("[EmpCode]"), U("  ")}, {U("[GZ1]"), U("100.00")}};
  struct Case { const char* text; const char* expected; };
  // Each placeholder is replaced at its first occurrence only: the second "[EmpName]" stays. A
  // blank value gives "-", and placeholders with no value, like "[GZ10]" or "[备注]", stay as
  // written.
  for (const Case& c : std::initializer_list<Case>{{"[EmpName]", "张三"},
                                                   {"姓名:[EmpName] [EmpName]", "姓名:张三 [EmpName]"},
                                                   {"[EmpCode]", "-"},
                                                   {"[GZ1]/[GZ10]/[工资项目7]/[KK2]/[扣款项目15]", "100.00/[GZ10]/[工资项目7]/[KK2]/[扣款项目15]"},
                                                   {"[备注]", "[备注]"},
                                                   {"plain", "plain"}})
    EXPECT_EQ(ReplacePlaceholders(U(c.text), Values), U(c.expected)) << c.text;
}

class EleSlipWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The company name and two-decimal display are set before the window is built, since the slip
    // shows "墨鲤科技" and "5000.00".
    Settings().GEntName = U("墨鲤科技");
    Settings().GShowFloat = 1;
    Exec(U("insert into TGZMonth (GZMonth) values ('202401')"));
    // Three earnings and one deduction for 202401; GZ2 has ShowStu 1 and is hidden.
    for (const auto& [Field, Name, Type, Hidden] : std::initializer_list<std::tuple<const char*, const char*, int, int>>{
             {"GZ1", "基本工资", 0, 0}, {"GZ2", "奖金", 0, 1}, {"GZ3", "补贴", 0, 0}, {"KK1", "社保", 1, 0}})
      Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                          "values ('202401', '%1', %2, %3, 1, %4, ' ')")
               .arg(QLatin1String(Field), QuotedStr(U(Name)))
               .arg(Type)
               .arg(Hidden));
    AddRecord("研发", "张三", "E01", "zhang@example.com", 5000);
    // Li has no code, so his slip shows "-". Wang's address has no '@', so mailing skips him.
    AddRecord("研发", "李明", "", "li.ming@example.com", 6000);
    AddRecord("财务", "王五", "E03", "wang-at-example.com", 7000);
  }
  void Exec(const String& Sql) { Db.Exec(Sql); }
  void AddRecord(const char* Depart, const char* Name, const char* Code, const char* Mail, int Base) {
    // GZ2 is 300, GZ3 200.5 and KK1 100. YFTotal is Base+200.5, leaving out the hidden 300, and
    // GZTotal is Base+100.5. For Base 5000 that gives 5200.50 and 5100.50.
    Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, EmpCode, ZWName, GZ1, GZ2, GZ3, KK1, YFTotal, "
                        "KKTotal, GZTotal, QM, EMail) values ('202401', %1, %2, %3, ' ', %4, 300, 200.5, 100, %5, 100, %6, "
                        "'', %7)")
             .arg(QuotedStr(U(Depart)), QuotedStr(U(Name)), QuotedStr(U(Code)))
             .arg(Base)
             .arg(Base + 200.5)
             .arg(Base + 100.5)
             .arg(QuotedStr(U(Mail))));
  }
  std::unique_ptr<TfrmEleEleGZBill> Window(const String& Template) {
    auto Form = std::make_unique<TfrmEleEleGZBill>(nullptr, U("202401"), Template);
    Form->FormShow();
    // The scratch folder is set after FormShow, so nothing FormShow puts into the fields replaces
    // it.
    Form->EditPath->SetText(Out.Path());
    return Form;
  }

  TScratchPayrollDb Db;
  moli::testing::ScratchDir Out;
  TScriptedDialogs Dialogs;
  TMessageRecorder Messages;
};

TEST_F(EleSlipWindowTest, GeneratesOneSlipPerEmployeeWithTheirValuesInDepartmentAndNameOrder) {
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  // Answers the one question generation asks at its end with No.
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  EXPECT_EQ(Messages.Messages(), QStringList{U("生成工资条结束！")});
  // Slips made out of slips due.
  EXPECT_EQ(Form->lblHint->Caption(), U("3/3"));
  // Slips are made once per opening of the window; mailing them is open again.
  EXPECT_FALSE(Form->Button2->Enabled());
  EXPECT_TRUE(Form->cmdEmail->Enabled());
  // Ordered by department, then name, as their texts compare: 研发 before 财务, 张三 before 李明.
  const QStringList Expected{U("0001_张三.xlsx"), U("0002_李明.xlsx"), U("0003_王五.xlsx")};
  // The records become 0001 to 0003 in this order.
  EXPECT_EQ(QDir(Out.Path()).entryList(QDir::Files, QDir::Name), Expected);
  const String Slip = Out.File(U("0001_张三.xlsx"));
  ASSERT_TRUE(ArchiveIntact(Slip));
  const String Xml = String::fromUtf8(SheetXml(Slip));
  for (const char* Text : {"墨鲤科技", "202401", "张三", "E01", "基本工资", "5000.00", "补贴", "200.50", "社保",
                           "100.00", "5200.50", "5100.50", ">1<"})
    EXPECT_TRUE(Xml.contains(U(Text))) << Text;
  // GZ2's caption must not reach the slip.
  EXPECT_FALSE(Xml.contains(U("奖金"))) << "a hidden item shows as -";
  // The slots of items the month does not have keep their placeholders.
  EXPECT_TRUE(Xml.contains(U("[工资项目4]")) && Xml.contains(U("[KK2]"))) << Xml.toStdString();
  // Slots that were filled lose their placeholders.
  EXPECT_FALSE(Xml.contains(U("[工资项目1]")) || Xml.contains(U("[GZ3]")) || Xml.contains(U("[EmpName]")));
  // Another reader finds the amounts as numbers in the template's format, the name as text.
  QProcess Python;
  // openpyxl reads C4 (name), D4 (GZ1) and F4 (GZ3) with their type and number format.
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys\n"
                                                     "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                     "for ref in ('C4', 'D4', 'F4'):\n"
                                                     "  cell = sheet[ref]\n"
                                                     "  print(type(cell.value).__name__, cell.value, cell.number_format)\n"),
                Slip});
  ASSERT_TRUE(Python.waitForFinished(60000));
  EXPECT_EQ(String::fromUtf8(Python.readAllStandardOutput()), U("str 张三 General\nfloat 5000.0 0.00\nfloat 200.5 0.00\n"))
      << Python.readAllStandardError().toStdString();
  // Blank code and remark become "-"; the header row stays as the template has it.
  const String Li = String::fromUtf8(SheetXml(Out.File(U("0002_李明.xlsx"))));
  // Li's blank code is written as a preserved "-" string cell.
  EXPECT_TRUE(Li.contains(QStringLiteral("<t xml:space=\"preserve\">-</t>")));
  EXPECT_TRUE(Li.contains(U("工资条")));
  EXPECT_EQ(Dialogs.Unexpected(), 0);
}

// A name holding a right-to-left override names its slip with the mark replaced; the record
// keeps the name as typed.
TEST_F(EleSlipWindowTest, ASlipsFileNameShowsWhatItIs) {
  const String Typed = String::fromUtf16(u"王五\u202Eslx.exe");
  // Only the stored name gets the mark; the other records stay as seeded.
  Exec(QStringLiteral("update TGZ set EmpName=%1 where EmpCode='E03'").arg(QuotedStr(Typed)));
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  EXPECT_EQ(Messages.Messages(), QStringList{U("生成工资条结束！")});
  // The override mark becomes '_', so the file shows its real .xlsx ending.
  EXPECT_TRUE(QDir(Out.Path()).entryList(QDir::Files).contains(U("0003_王五_slx.exe.xlsx")))
      << QDir(Out.Path()).entryList(QDir::Files).join(u' ').toStdString();
  EXPECT_EQ(DM->GetDataBySQL(QStringLiteral("select EmpName from TGZ where EmpCode='E03'")), Typed);
}

TEST_F(EleSlipWindowTest, AMissingTemplateIsReportedBeforeAnySlipAndNoFolderMeansNoWork) {
  // The template path lies in the scratch folder, where no RPT folder exists.
  auto Form = Window(Out.File(U("RPT/GZBill.xlsx")));
  Form->Button2Click();
  ASSERT_EQ(Messages.Messages().size(), 1);
  // One message about the template, and the folder is still empty: the check runs before any slip
  // is written.
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("工资条模板文件不存在"))) << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(QDir(Out.Path()).entryList(QDir::Files).isEmpty());
  Messages.Clear();
  // With no folder, generation and mailing each refuse with their own message, in call order.
  Form->EditPath->SetText(String());
  Form->Button2Click();
  Form->cmdEmailClick();
  EXPECT_EQ(Messages.Messages(), (QStringList{U("请指定电子工资条的存放路径！"), U("工资条存放路径尚未指定！")}));
}

TEST_F(EleSlipWindowTest, MailsEachSlipOverOneSessionReportingRefusalsAndSkippedAddresses) {
  moli::testing::ScratchDir PeerDir;
  moli::testing::SmtpPeer Peer(PeerDir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"),
                                                {QStringLiteral("zhang@example.com")}});
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  Messages.Clear();
  Form->le_smtp->SetText(QStringLiteral("127.0.0.1"));
  Form->le_port->SetText(QString::number(Peer.Port()));
  Form->le_user->SetText(QStringLiteral("payroll"));
  Form->le_pass->SetText(QStringLiteral("s3cret"));
  Form->le_email->SetText(QStringLiteral("hr@example.com"));
  Form->le_title->SetText(U("2024年1月工资条"));
  Form->cb_authentication->SetChecked(true);
  // The peer's CA file is used to check the peer's certificate.
  Form->CaFile = Peer.CaFile();
  QList<Cardinal> Pauses;
  QStringList Statuses, AttachmentFields;
  // Pause runs between mails with its wait in milliseconds. The hook records the status bar and
  // attachment field at that moment, and no real wait happens.
  Form->Pause = [&](Cardinal Milliseconds) {
    Pauses << Milliseconds;
    Statuses << Form->StatusBar1->SimpleText();
    AttachmentFields << Form->ledAttachment->Text();
  };
  Form->cmdEmailClick();
  // The attachment field follows the run, also to a record whose address is refused.
  AttachmentFields << Form->ledAttachment->Text();
  // The field shows Wang's slip too, although his address is skipped.
  EXPECT_EQ(AttachmentFields, (QStringList{Out.File(U("0001_张三.xlsx")), Out.File(U("0002_李明.xlsx")),
                                      Out.File(U("0003_王五.xlsx"))}));

  // Each failure shows as it happens.
  ASSERT_EQ(Statuses.size(), 2);
  EXPECT_TRUE(Statuses[0].startsWith(U("发送失败 (1/3) zhang@example.com：邮件服务器拒绝（550"))) << Statuses[0].toStdString();
  EXPECT_EQ(Statuses[1], U("正在发送... (2/3) li.ming@example.com"));
  EXPECT_EQ(Pauses, (QList<Cardinal>{300, 300}));
  ASSERT_EQ(Messages.Messages().size(), 1);
  const String Report = Messages.Messages()[0];
  // Zhang refused, Li sent, Wang skipped for his address.
  EXPECT_TRUE(Report.startsWith(U("发送完成：成功 1 封，失败 1 封，跳过 1 封。"))) << Report.toStdString();
  EXPECT_TRUE(Report.contains(U("0001 张三 <zhang@example.com>：发送失败，邮件服务器拒绝（550"))) << Report.toStdString();
  EXPECT_TRUE(Report.contains(QStringLiteral("550"))) << Report.toStdString();
  EXPECT_TRUE(Report.contains(U("0003 王五 <wang-at-example.com>：邮件地址无效"))) << Report.toStdString();

  const QStringList Mails = Peer.Mails();
  // Only Li's mail reached the peer.
  ASSERT_EQ(Mails.size(), 1);
  moli::testing::ScratchDir Attached;
  const QJsonObject Mail = moli::testing::ReadMail(Mails[0], Attached.Path());
  EXPECT_EQ(Mail[QStringLiteral("subject")].toString(), U("2024年1月工资条"));
  const QJsonArray Attachments = Mail[QStringLiteral("attachments")].toArray();
  ASSERT_EQ(Attachments.size(), 1);
  const String Name = Attachments[0].toObject()[QStringLiteral("name")].toString();
  EXPECT_EQ(Name, U("0002_李明.xlsx"));
  // Li's YFTotal is 6000+200.5, so the attached sheet holds 6200.50.
  EXPECT_TRUE(String::fromUtf8(SheetXml(Attached.File(Name))).contains(U("6200.50")));

  // The settings file holds the password: only its owner may read it.
  const QFileInfo Ini(ResolvePath(Settings().GAppPath, QStringLiteral("comm.ini")));
  ASSERT_TRUE(Ini.exists());
  // No group or other read or write bits on comm.ini.
  EXPECT_EQ(Ini.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
  auto Reopened = Window(BuiltTemplate("GZBill.xlsx"));
  // A new window reads back the saved password and the login choice.
  EXPECT_EQ(Reopened->le_pass->Text(), QStringLiteral("s3cret"));
  EXPECT_TRUE(Reopened->cb_authentication->Checked());
}

TEST_F(EleSlipWindowTest, AFreshInstallationStartsOnPort25WithoutSubjectOrLogin) {
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  EXPECT_EQ(Form->le_port->Text(), QStringLiteral("25"));
  EXPECT_TRUE(Form->le_title->Text().isEmpty());
  EXPECT_FALSE(Form->cb_authentication->Checked());
  // A fresh installation already has a server name filled in.
  EXPECT_FALSE(Form->le_smtp->Text().isEmpty());
  // A dialog without caption buttons: "关闭" closes it, also during a mail run, which has no button of its own.
  EXPECT_EQ(Form->BorderStyle(), bsDialog);
  EXPECT_FALSE(Form->BorderIcons().Contains(biSystemMenu));
  QStringList Buttons;
  // Collects button captions in component order, so the list also checks which buttons exist.
  for (Integer i = 0; i < Form->ComponentCount(); ++i)
    if (auto* Button = dynamic_cast<TButton*>(Form->Components(i))) Buttons << Button->Caption();
  EXPECT_EQ(Buttons, (QStringList{U("选择"), U("1:开始生成"), U("2:发送邮件"), U("关闭")}));
}

TEST_F(EleSlipWindowTest, ASlipThatCannotBeWrittenWholeIsNeitherLeftUnderItsNameNorMailed) {
  // Li's remark makes his slip much larger than the others: random letters do not compress.
  String Remark;
  // 96 KiB of random lowercase letters barely compress, so Li's slip grows far beyond the others.
  for (int i = 0; i < 96 * 1024; ++i) Remark += QChar(u'a' + QRandomGenerator::global()->bounded(26));
  Exec(QStringLiteral("update TGZ set QM=%1 where EmpName=%2").arg(QuotedStr(Remark), QuotedStr(U("李明"))));
  moli::testing::ScratchDir PeerDir;
  // The peer refuses no address here.
  moli::testing::SmtpPeer Peer(PeerDir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {}});
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  Form->le_smtp->SetText(QStringLiteral("127.0.0.1"));
  Form->le_port->SetText(QString::number(Peer.Port()));
  Form->le_user->SetText(QStringLiteral("payroll"));
  Form->le_pass->SetText(QStringLiteral("s3cret"));
  Form->le_email->SetText(QStringLiteral("hr@example.com"));
  Form->cb_authentication->SetChecked(true);
  Form->CaFile = Peer.CaFile();
  // A no-op Pause makes the mailing runs below take no waits.
  Form->Pause = [](Cardinal) {};
  const String LiSlip = Out.File(U("0002_李明.xlsx"));

  // A first run makes every slip; a second run under a file-size limit cannot
  // write Li's again, and must not leave the older one to be mailed in its place.
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  ASSERT_TRUE(ArchiveIntact(LiSlip));
  Messages.Clear();
  {
    // Template size plus 48 KiB lets the small slips fit while Li's does not. The limit ends with
    // the block, before anything is checked.
    TFileSizeLimit Limit(rlim_t(QFileInfo(BuiltTemplate("GZBill.xlsx")).size() + 48 * 1024));
    Dialogs.AnswerMessageBox(mrNo);
    Form->Button2Click();
  }
  ASSERT_EQ(Messages.Messages().size(), 1);
  // The report counts 2 made and 1 failed, and names Li's record.
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("生成工资条结束：成功 2 份，失败 1 份。"))) << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(Messages.Messages()[0].contains(U("0002 李明"))) << Messages.Messages()[0].toStdString();
  // Li's old slip from the first run is gone too, not left under its name.
  EXPECT_EQ(QDir(Out.Path()).entryList(QDir::Files, QDir::Name), (QStringList{U("0001_张三.xlsx"), U("0003_王五.xlsx")}));
  for (const char* Slip : {"0001_张三.xlsx", "0003_王五.xlsx"}) EXPECT_TRUE(ArchiveIntact(Out.File(U(Slip)))) << Slip;

  // Every slip is checked before the first mail: nobody is mailed while one is missing.
  Messages.Clear();
  Form->cmdEmailClick();
  ASSERT_EQ(Messages.Messages().size(), 1);
  // Mailing names the missing file and refuses before sending anything.
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("指定工资条存放路径下没找到按当前工资数据生成的工资条Excel文件"))) << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(Messages.Messages()[0].contains(U("0002_李明.xlsx")));
  EXPECT_TRUE(Peer.Mails().isEmpty());

  // Made again without the limit, the run reports every mail: sent, and not sent for its address.
  Messages.Clear();
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  Messages.Clear();
  Form->cmdEmailClick();
  ASSERT_EQ(Messages.Messages().size(), 1);
  // The report lists every record in running-number order with its outcome.
  EXPECT_EQ(Messages.Messages()[0], U("发送完成：成功 2 封，失败 0 封，跳过 1 封。\n"
                                      "0001 张三 <zhang@example.com>：已发送\n"
                                      "0002 李明 <li.ming@example.com>：已发送\n"
                                      "0003 王五 <wang-at-example.com>：邮件地址无效，未发送"));
  ASSERT_EQ(Peer.Mails().size(), 2);
  moli::testing::ScratchDir Attached;
  const QJsonObject Mail = moli::testing::ReadMail(Peer.Mails()[1], Attached.Path());
  const String Name = Mail[QStringLiteral("attachments")].toArray()[0].toObject()[QStringLiteral("name")].toString();
  // Mails()[1] is read as Li's mail, and its attachment holds the start of his remark, so the new
  // slip was sent.
  EXPECT_TRUE(String::fromUtf8(SheetXml(Attached.File(Name))).contains(Remark.left(64)));
}

namespace {

// Caption (row 3) and value (row 4) of every column of a slip, as openpyxl reads them.
QJsonArray SlipColumns(const String& Slip) {
  // Prints column pairs of row 3 and row 4 as JSON; ensure_ascii=False keeps Chinese captions
  // unescaped for QJsonDocument.
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import json, openpyxl, sys\n"
                               "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "print(json.dumps([[sheet.cell(3, c).value, sheet.cell(4, c).value]\n"
                               "                  for c in range(1, sheet.max_column + 1)], ensure_ascii=False))\n"),
                Slip});
  EXPECT_TRUE(Python.waitForFinished(60000));
  EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(Python.readAllStandardOutput()).array();
}

}  // namespace

TEST_F(EleSlipWindowTest, EveryShownItemIsOnTheSlipAndTheItemsAddUpToTheTotals) {
  struct Case { const char* what; QList<int> earnings; QList<int> deductions; };
  QList<int> TwentyFive;
  for (int i = 1; i <= 25; ++i) TwentyFive << i;
  // Each case lists the shown earnings and deductions; every other item of the 30 and 15 is
  // inserted hidden.
  for (const Case& c : std::initializer_list<Case>{{"应发项11 shown while 应发项3 is not", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2}},
                                                   {"items numbered far beyond the slots", {1, 15, 30}, {1, 7, 9}},
                                                   {"more earnings than 20", TwentyFive, {1, 2, 3}},
                                                   {"no deductions", {5, 30}, {}}}) {
    // Every case starts from empty item and record tables.
    Exec(U("delete from TGZSet"));
    Exec(U("delete from TGZ"));
    // Hidden items carry amounts too: a slip must neither show nor add them.
    QStringList Fields, Values;
    double Earned = 0, Deducted = 0;
    for (const bool Earnings : {true, false}) {
      for (int i = 1; i <= (Earnings ? 30 : 15); ++i) {
        const bool Shown = (Earnings ? c.earnings : c.deductions).contains(i);
        const String Field = (Earnings ? QStringLiteral("GZ") : QStringLiteral("KK")) + QString::number(i);
        // GZi holds 100i+0.25 and KKi 10i+0.5; GZ3 is 300.25 and KK2 is 20.50. Hidden items get
        // amounts too.
        const double Amount = Earnings ? 100 * i + 0.25 : 10 * i + 0.5;
        Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                            "values ('202401', '%1', '%2%3', %4, %3, %5, ' ')")
                 .arg(Field, Earnings ? U("应发项") : U("扣款项"))
                 .arg(i)
                 .arg(Earnings ? 0 : 1)
                 .arg(Shown ? 0 : 1));
        Fields << Field;
        Values << QString::number(Amount, 'f', 2);
        // Totals add shown items only. For case four (earnings 5 and 30, no deductions) that is
        // 500.25+3000.25 = 3500.50 earned and 0 deducted.
        if (Shown) (Earnings ? Earned : Deducted) += Amount;
      }
    }
    // The one record holds all 45 amounts, with totals that match the shown items.
    Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, EmpCode, EMail, YFTotal, KKTotal, GZTotal, %1) "
                        "values ('202401', 'x', 'y', 'E1', 'y@example.com', %2, %3, %4, %5)")
             .arg(Fields.join(u','), QString::number(Earned, 'f', 2), QString::number(Deducted, 'f', 2),
                  QString::number(Earned - Deducted, 'f', 2), Values.join(u',')));
    // The template comes from EleSlipTemplateName with the shown counts, as the program picks it;
    // toLatin1 fits BuiltTemplate's const char* parameter.
    const String Template = BuiltTemplate(
        EleSlipTemplateName(QStringLiteral("0"), Integer(c.deductions.size()), Integer(c.earnings.size())).toLatin1().constData());
    auto Form = Window(Template);
    Dialogs.AnswerMessageBox(mrNo);
    Messages.Clear();
    Form->Button2Click();
    ASSERT_EQ(Messages.Messages(), QStringList{U("生成工资条结束！")}) << c.what;

    QMap<String, double> OnSlip;
    double EarnedOnSlip = 0, DeductedOnSlip = 0, EarnedTotal = -1, DeductedTotal = -1;
    // One employee 'y', so the only slip is 0001_y.xlsx.
    for (const QJsonValue& Column : SlipColumns(Out.File(U("0001_y.xlsx")))) {
      const String Caption = Column.toArray()[0].toString();
      const QJsonValue Value = Column.toArray()[1];
      if (Caption == U("应发合计")) EarnedTotal = Value.toDouble();
      if (Caption == U("扣款合计")) DeductedTotal = Value.toDouble();
      // Only item columns are counted; the totals were taken from their captions above.
      if (!Caption.startsWith(U("应发项")) && !Caption.startsWith(U("扣款项"))) continue;
      // Each shown item fills one slot only.
      EXPECT_FALSE(OnSlip.contains(Caption)) << c.what << ": " << Caption.toStdString();
      OnSlip.insert(Caption, Value.toDouble());
      (Caption.startsWith(U("应发项")) ? EarnedOnSlip : DeductedOnSlip) += Value.toDouble();
    }
    QMap<String, double> Expected;
    for (int i : c.earnings) Expected.insert(U("应发项") + QString::number(i), 100 * i + 0.25);
    for (int i : c.deductions) Expected.insert(U("扣款项") + QString::number(i), 10 * i + 0.5);
    EXPECT_EQ(OnSlip, Expected) << c.what;
    EXPECT_DOUBLE_EQ(EarnedOnSlip, EarnedTotal) << c.what;
    // Without deductions the template may have no deduction total, which then stays -1, so this
    // check is skipped.
    if (!c.deductions.isEmpty()) {
      EXPECT_DOUBLE_EQ(DeductedOnSlip, DeductedTotal) << c.what;
    }
  }
}

namespace {

// Points the window at the local peer, with or without login, and makes Pause return at once.
void PointAt(TfrmEleEleGZBill& Form, const moli::testing::SmtpPeer& Peer, bool Login) {
  Form.le_smtp->SetText(QStringLiteral("127.0.0.1"));
  Form.le_port->SetText(QString::number(Peer.Port()));
  Form.le_user->SetText(QStringLiteral("payroll"));
  Form.le_pass->SetText(QStringLiteral("s3cret"));
  Form.le_email->SetText(QStringLiteral("hr@example.com"));
  Form.cb_authentication->SetChecked(Login);
  Form.CaFile = Peer.CaFile();
  Form.Pause = [](Cardinal) {};
}

// The address each stored mail went to, with the sheet of its attachment.
QMap<String, String> MailedSheets(const moli::testing::SmtpPeer& Peer) {
  QMap<String, String> Sheets;
  for (const QString& Mail : Peer.Mails()) {
    // Each mail gets its own folder, so attachments with the same name do not collide.
    moli::testing::ScratchDir Attached;
    const QJsonObject Read = moli::testing::ReadMail(Mail, Attached.Path());
    const String Name = Read[QStringLiteral("attachments")].toArray()[0].toObject()[QStringLiteral("name")].toString();
    // Keyed by recipient, so the two 张伟 records are told apart by address.
    Sheets.insert(Read[QStringLiteral("to")].toString(), String::fromUtf8(SheetXml(Attached.File(Name))));
  }
  return Sheets;
}

}  // namespace

TEST_F(EleSlipWindowTest, OnlySlipsMadeFromTheRecordsAsTheyStandNowAreMailedEachToItsOwnRecord) {
  Exec(U("delete from TGZ"));
  // Two employees share a name; their slips differ only by running number and department.
  AddRecord("研发", "张伟", "E01", "zw.rd@example.com", 5000);
  AddRecord("财务", "张伟", "E02", "zw.fin@example.com", 9000);
  moli::testing::ScratchDir PeerDir;
  moli::testing::SmtpPeer Peer(PeerDir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {}});
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  PointAt(*Form, Peer, true);
  // Makes all slips again, answering No at the end, and drops the finish message.
  const auto Generate = [&] {
    Dialogs.AnswerMessageBox(mrNo);
    Form->Button2Click();
    Messages.Clear();
  };
  // Mailing must refuse with one message naming Why and send nothing.
  const auto RefusedFor = [&](const char* Why) {
    Form->cmdEmailClick();
    ASSERT_EQ(Messages.Messages().size(), 1) << Why;
    EXPECT_TRUE(Messages.Messages()[0].startsWith(U("指定工资条存放路径下没找到按当前工资数据生成的工资条Excel文件")))
        << Messages.Messages()[0].toStdString();
    EXPECT_TRUE(Messages.Messages()[0].contains(U(Why))) << Messages.Messages()[0].toStdString();
    EXPECT_TRUE(Peer.Mails().isEmpty()) << Why;
    Messages.Clear();
  };

  // A pay change after the slips were made: nothing goes until they are made again.
  Generate();
  // GZ1 and both totals change together, so only the changed amount makes the slip out of date.
  Exec(U("update TGZ set GZ1=5500, YFTotal=5700.5, GZTotal=5600.5 where EmpCode='E01'"));
  RefusedFor("0001_张伟.xlsx：工资数据在生成后已改变");
  // The two 张伟 swap departments, and with them their running numbers and slip names.
  Generate();
  // Swapping departments also swaps the running numbers in the slips' names: each file now belongs
  // to the other 张伟.
  Exec(U("update TGZ set DepartName = case EmpCode when 'E01' then '财务' else '研发' end"));
  RefusedFor("工资数据在生成后已改变");
  // A slip file replaced by another after it was made.
  Generate();
  ASSERT_TRUE(QFile::remove(Out.File(U("0001_张伟.xlsx"))));
  // Li's slip stays in place; 0001 is swapped for a byte copy of 0002, and that counts as a
  // changed file.
  ASSERT_TRUE(QFile::copy(Out.File(U("0002_张伟.xlsx")), Out.File(U("0001_张伟.xlsx"))));
  RefusedFor("0001_张伟.xlsx：文件在生成后被改动");

  // Every slip went out: the run ends in the status bar, without a report.
  Generate();
  Form->cmdEmailClick();
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
  EXPECT_EQ(Form->StatusBar1->SimpleText(), U("发送完成..."));
  const QMap<String, String> Sheets = MailedSheets(Peer);
  ASSERT_EQ(Sheets.size(), 2);
  // After the swap and the new slips, E01 is paid 5500 and that slip goes to E01's own address.
  EXPECT_TRUE(Sheets.value(QStringLiteral("zw.rd@example.com")).contains(QStringLiteral("5500.00")));
  EXPECT_TRUE(Sheets.value(QStringLiteral("zw.fin@example.com")).contains(QStringLiteral("9000.00")));
  // 张伟 in 财务 did not get E01's slip.
  EXPECT_FALSE(Sheets.value(QStringLiteral("zw.fin@example.com")).contains(QStringLiteral("5500.00")));
}

TEST_F(EleSlipWindowTest, ARunStopsOnCloseIgnoresASecondClickAndGivesUpOnAStoppedServerWithOneMessage) {
  // Four more records share one valid address, making seven records, of which Wang is skipped.
  for (const char* Name : {"赵一", "钱二", "孙三", "周四"}) AddRecord("研发", Name, "", "staff@example.com", 4000);
  moli::testing::ScratchDir PeerDir;
  moli::testing::SmtpPeer Peer(PeerDir.Path(), {false, QStringLiteral("payroll"), QStringLiteral("s3cret"), {}});
  // After the first mail the clerk clicks "2:发送邮件" again, then closes the window shown
  // as the program shows it: by "关闭", or through the window system (its close box, Alt+F4).
  struct TCase {
    const char* Way;
    std::function<void(TfrmEleEleGZBill&)> Close;
  };
  const TCase Cases[] = {
      {"关闭", [](TfrmEleEleGZBill& Form) { Form.btnClose->Click(); }},
      {"window system",
       [](TfrmEleEleGZBill& Form) {
         QCloseEvent Close;
         // A QCloseEvent sent straight to the window's handle stands for a close from the window
         // system.
         QCoreApplication::sendEvent(Form.Handle(), &Close);
       }},
  };
  for (const TCase& Case : Cases) {
    auto Form = Window(BuiltTemplate("GZBill.xlsx"));
    PointAt(*Form, Peer, true);
    Dialogs.AnswerMessageBox(mrNo);
    Form->Button2Click();
    Messages.Clear();
    const auto Mailed = Peer.Mails().size();
    // Shown, the window has read its settings back: the run points at the server again.
    QTimer::singleShot(0, [&] {
      PointAt(*Form, Peer, true);
      Form->Pause = [&](Cardinal) {
        // While the run is going, the button is disabled and a second click does nothing.
        EXPECT_TRUE(Form->Sending());
        EXPECT_FALSE(Form->cmdEmail->Enabled());
        Form->cmdEmailClick();
        Case.Close(*Form);
      };
      Form->cmdEmailClick();
    });
    // Closing in the middle of the run ends ShowModal with mrCancel.
    EXPECT_EQ(Form->ShowModal(), mrCancel) << Case.Way;
    ASSERT_EQ(Messages.Messages().size(), 1) << Case.Way;
    // One mail went out; the six records not yet sent, Wang included, count as skipped.
    EXPECT_TRUE(Messages.Messages()[0].startsWith(U("发送已停止：成功 1 封，失败 0 封，跳过 6 封。\n")))
        << Case.Way << Messages.Messages()[0].toStdString();
    EXPECT_TRUE(Messages.Messages()[0].contains(U("：已发送\n"))) << Case.Way << Messages.Messages()[0].toStdString();
    EXPECT_EQ(Peer.Mails().size(), Mailed + 1) << Case.Way;
    // After a stop, the window is out of its sending state and the button is enabled again.
    EXPECT_FALSE(Form->Sending()) << Case.Way;
    EXPECT_TRUE(Form->cmdEmail->Enabled()) << Case.Way;
  }

  // The server is stopped after the second mail of a new run.
  auto Again = Window(BuiltTemplate("GZBill.xlsx"));
  PointAt(*Again, Peer, true);
  const auto Mailed = Peer.Mails().size();
  int Pauses = 0;
  QStringList Statuses;
  Again->Pause = [&](Cardinal) {
    Statuses << Again->StatusBar1->SimpleText();
    // The peer stops at the second pause, right after the second mail was sent.
    if (++Pauses == 2) Peer.Stop();
  };
  Messages.Clear();
  Again->cmdEmailClick();
  ASSERT_EQ(Messages.Messages().size(), 1);
  const String Report = Messages.Messages()[0];
  // Three failures in a row end the run. The 7 records split as 2 sent, 3 failed and 2 skipped,
  // and the report begins with the reason.
  EXPECT_TRUE(Report.startsWith(U("无法连接邮件服务器，发送已停止：成功 2 封，失败 3 封，跳过 2 封。\n连续 3 封邮件无法送到邮件服务器（")))
      << Report.toStdString();
  // Reasons speak Chinese; no library text.
  for (const char* English : {"Couldn't", "Failed", "connect to"}) EXPECT_FALSE(Report.contains(QLatin1String(English))) << Report.toStdString();
  // The third pause comes after the first failure, shown as record 3 of 7.
  EXPECT_TRUE(Statuses.size() >= 3 && Statuses[2].startsWith(U("发送失败 (3/7)"))) << Statuses.join(u'|').toStdString();
  EXPECT_EQ(Peer.Mails().size(), Mailed + 2);
}

TEST_F(EleSlipWindowTest, AStallingServerCostsOneShortWaitPerMailAndStopEndsAWaitAtOnce) {
  for (const char* Name : {"赵一", "钱二"}) AddRecord("研发", Name, "", "staff@example.com", 4000);
  moli::testing::ScratchDir PeerDir;
  moli::testing::SmtpPeerOptions Options;
  // The peer stops answering after MAIL FROM, so each mail waits out the command timeout.
  Options.StallAfterMailFrom = true;
  moli::testing::SmtpPeer Peer(PeerDir.Path(), Options);
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  PointAt(*Form, Peer, false);
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  Messages.Clear();

  // A one-unit timeout keeps each of the three waits before the give-up short; the run must end
  // well under 20 seconds.
  Form->CommandTimeout = 1;
  QElapsedTimer Clock;
  Clock.start();
  Form->cmdEmailClick();
  EXPECT_LT(Clock.elapsed(), 20000);
  // Three stalls, then the three-in-a-row rule stops the run; the other 2 records are skipped.
  EXPECT_EQ(Peer.StalledMails(), 3);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("无法连接邮件服务器，发送已停止：成功 0 封，失败 3 封，跳过 2 封。")))
      << Messages.Messages()[0].toStdString();
  EXPECT_TRUE(Messages.Messages()[0].contains(U("没有应答"))) << Messages.Messages()[0].toStdString();
  // The report names no SMTP reply code.
  EXPECT_FALSE(Messages.Messages()[0].contains(QStringLiteral("250"))) << Messages.Messages()[0].toStdString();

  // With a long wait allowed, closing the window ends the wait on the server.
  Messages.Clear();
  // A timeout too long to wait out, so only the close can end the stalled wait quickly.
  Form->CommandTimeout = 120;
  QTimer Watch;
  // This timer can only fire because the run handles events while it waits. It closes the window
  // once the second run's first mail stalls, as the fourth stall in total.
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (Peer.StalledMails() > 3) Form->btnClose->Click();
  });
  Watch.start(50);
  Clock.restart();
  Form->cmdEmailClick();
  EXPECT_LT(Clock.elapsed(), 15000);
  ASSERT_EQ(Messages.Messages().size(), 1);
  // The stopped mail is counted as skipped, not failed: 0 sent, 0 failed, all 5 skipped.
  EXPECT_TRUE(Messages.Messages()[0].startsWith(U("发送已停止：成功 0 封，失败 0 封，跳过 5 封。"))) << Messages.Messages()[0].toStdString();
}

TEST_F(EleSlipWindowTest, WithoutEncryptionSalariesGoInPlainTextOnlyWhenTheClerkSaysSo) {
  moli::testing::ScratchDir PeerDir;
  moli::testing::SmtpPeerOptions Options;
  // The peer offers no encryption, so the window asks before sending in plain text.
  Options.Plain = true;
  moli::testing::SmtpPeer Peer(PeerDir.Path(), Options);
  auto Form = Window(BuiltTemplate("GZBill.xlsx"));
  PointAt(*Form, Peer, false);
  Dialogs.AnswerMessageBox(mrNo);
  Form->Button2Click();
  Messages.Clear();

  // No to the question sends nothing and shows no message, only the question.
  Dialogs.AnswerMessageBox(mrNo);
  Form->cmdEmailClick();
  EXPECT_TRUE(Peer.Mails().isEmpty());
  EXPECT_TRUE(Dialogs.Log().back().contains(U("不支持加密连接"))) << Dialogs.Log().back().toStdString();
  EXPECT_TRUE(Dialogs.Log().back().contains(U("是否仍然以明文发送工资条？")));
  EXPECT_TRUE(Messages.Messages().isEmpty());

  Dialogs.AnswerMessageBox(mrYes);
  Form->cmdEmailClick();
  // Yes sends to both valid addresses; Wang is skipped.
  ASSERT_EQ(Peer.Mails().size(), 2);
  EXPECT_EQ(Dialogs.Unexpected(), 0);
}
