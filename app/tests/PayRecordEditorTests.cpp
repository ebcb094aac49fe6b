/*
 * Drives the pay record editor window against a scratch payroll database that SetUp seeds with two
 * months and six items for 202401. Most tests pass a lambda to WhenModal and then call
 * EditGZDetail; the lambda works the form as EditGZDetail shows it and ends with a save or cancel
 * click, whose outcome EditGZDetail returns. Other tests build TfrmGZDetailEdit directly and call
 * ReadyData before the slots are usable, then SaveData. Row reads stored columns back from TGZ,
 * and Messages collects the message boxes each test expects or forbids.
 */
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "ScratchPayrollDb.h"
#include "app/PayItemSets.h"
#include "app/uGSBaseSet.h"
#include "app/uGZDetailEdit.h"
#include "app/uMain.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Converts a UTF-8 literal to String, so the Chinese captions, names and messages compare as text.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Each character goes out as a press and a release with key code 0 and the character as text. The
// control's key filter therefore sees it as typed, which SetText would bypass; at 93 the filter
// drops the letter from "80x00".
void TypeText(TWinControl* Control, const String& Text) {
  for (const QChar ch : Text) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(Control->Handle(), &Press);
    QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(Control->Handle(), &Release);
  }
}

// Each test gets a fresh Db and Messages, so rows, settings written to the database and recorded
// messages do not carry over between tests.
class PayRecordEditorTest : public ::testing::Test {
protected:
  // Month 202312 gets no items here, so it starts with none of its own; only the layout test and
  // the amount-format formula test add any.
  void SetUp() override {
    Db.Exec(QStringLiteral("insert into TGZMonth (GZMonth) values ('202312'), ('202401')"));
    // A formula item, a tax item and an item whose formula refers to two others.
    AddItem("202401", "GZ1", "基本工资", 0, 1, 0, "");
    // Sort 2 puts 岗位工资 before 加班费 although its column is GZ3, and the captions at 273 show that
    // slots follow SortIdx and not the column name.
    AddItem("202401", "GZ3", "岗位工资", 0, 2, 0, "[基本工资]*0.5");
    AddItem("202401", "GZ2", "加班费", 0, 3, 0, "");
    // ShowStu=1 disables the item: it is absent from the visible captions at 273, and its column
    // GZ4 is stored as null at 108.
    AddItem("202401", "GZ4", "停用项目", 0, 4, 1, "");
    AddItem("202401", "KK2", "社保", 1, 1, 0, "([基本工资]+[岗位工资])*0.1");
    // The tax value checked at 102 and 124 is taxable pay (earnings less 社保) above the threshold,
    // taken through the stored brackets.
    AddItem("202401", "KK1", "个人所得税", 1, 2, 0, "[&个税]");
  }
  // Text values pass through QuotedStr, so a month such as "O'Brien月" stays valid SQL, while Type,
  // Sort and Show go in bare. The first arg fills %1 to %3 and each later single arg fills the
  // lowest remaining marker, %4 to %7 in turn.
  void AddItem(const char* Month, const char* Field, const char* Name, int Type, int Sort, int Show,
               const char* Formula) {
    Db.Exec(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, CalcStr) "
                           "values (%1, %2, %3, %4, %5, %6, %7)")
                .arg(QuotedStr(U(Month)), QuotedStr(U(Field)), QuotedStr(U(Name)))
                .arg(Type)
                .arg(Sort)
                .arg(Show)
                .arg(QuotedStr(U(Formula))));
  }
  // Column values of record ID joined by "|", "null" for a null.
  String Row(Integer ID, const char* Columns) {
    // Each column is wrapped in ifnull and the parts are joined with SQL "||", so the query
    // returns one string. For example, Row(ID, "GZ1,GZ2") gives "300.0|200.0", with real columns
    // printed with at least one decimal.
    QStringList Values;
    for (const String& Column : U(Columns).split(u',')) Values << QStringLiteral("ifnull(%1, 'null')").arg(Column);
    return Db.Query(QStringLiteral("select %1 from TGZ where ID=%2").arg(Values.join(QStringLiteral(" || '|' || "))).arg(ID));
  }
  // Only a visible box whose label matches counts. On no match the test gets a non-fatal failure
  // and an existing slot back instead of null, so the caller goes on.
  static TEdit* Box(TfrmGZDetailEdit* Form, TSlotGroup Group, const char* Caption) {
    for (Integer k = 0; k < Form->Calc().SlotCount(Group); ++k)
      if (Form->SlotLabel(Group, k)->Caption() == U(Caption) && Form->SlotBox(Group, k)->Visible())
        return Form->SlotBox(Group, k);
    ADD_FAILURE() << "no box " << Caption;
    return Form->SlotBox(Group, 29 % Form->Calc().SlotCount(Group));
  }
  // The order is earnings, deductions and net, matching the expected lists at 87 and 103.
  static QStringList Totals(TfrmGZDetailEdit* Form) {
    return {Form->EditYFTotal->Text(), Form->EditKKTotal->Text(), Form->EditGZTotal->Text()};
  }
  // Slots beyond the month's items are hidden, so the list holds only captions that have items, in
  // slot order.
  static QStringList VisibleCaptions(TfrmGZDetailEdit& Form, TSlotGroup Group) {
    QStringList Captions;
    for (Integer k = 0; k < Form.Calc().SlotCount(Group); ++k)
      if (Form.SlotBox(Group, k)->Visible()) Captions << Form.SlotLabel(Group, k)->Caption();
    return Captions;
  }

  // A separate scratch database for each test; the direct inserts and the editor's saves both land
  // in it.
  TScratchPayrollDb Db;
  TMessageRecorder Messages;
};

// A new record is typed in and saved, then reopened and edited, and finally reopened and
// cancelled; each step checks the row in TGZ.
TEST_F(PayRecordEditorTest, NewRecordIsComputedAsTypedSavedAndEdited) {
  // The manual clock replaces the current clock for the test's whole scope, so LOGTime of the new
  // record falls on 2024-01-15. The destructor resets the current clock before this object goes
  // away.
  struct TInstalledClock : TManualClock {
    TInstalledClock() : TManualClock(EncodeDate(2024, 1, 15)) { TClock::SetCurrent(this); }
    ~TInstalledClock() override { TClock::SetCurrent(nullptr); }
  } Clock;
  // A new record opens on the month passed to EditGZDetail and with all three totals at 0.00.
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    EXPECT_EQ(Form->EditMonth->Text(), QStringLiteral("202401"));
    EXPECT_EQ(Totals(Form), (QStringList{"0.00", "0.00", "0.00"}));
    Form->cmbDepart->SetText(U("财务部"));
    Form->cmbEmpName->SetText(U("张三"));
    TEdit* Basic = Box(Form, sgEarnings, "基本工资");
    Basic->SetFocus();
    // The box is emptied first so the typed digits make the whole text.
    Basic->SetText(String());
    TypeText(Basic, QStringLiteral("80x00"));  // the letter is not accepted
    EXPECT_EQ(Basic->Text(), QStringLiteral("8000"));
    EXPECT_EQ(Totals(Form), (QStringList{"8000.00", "0.00", "8000.00"}));  // totals follow each key

    Box(Form, sgEarnings, "加班费")->SetFocus();  // leaving the box computes the formulas
    EXPECT_EQ(Basic->Text(), QStringLiteral("8000"));  // a typed amount stays as typed
    // 8000 * 0.5 = 4000.00, shown with two decimals because it comes from a formula, unlike the
    // typed 8000.
    EXPECT_EQ(Box(Form, sgEarnings, "岗位工资")->Text(), QStringLiteral("4000.00"));
    // (8000 + 4000) * 0.1 = 1200.00.
    EXPECT_EQ(Box(Form, sgDeductions, "社保")->Text(), QStringLiteral("1200.00"));
    // Taxable 12000 - 1200 = 10800; 5800 above the threshold at 10% less 210.
    EXPECT_EQ(Box(Form, sgDeductions, "个人所得税")->Text(), QStringLiteral("370.00"));
    // Earnings are 8000 + 4000 + 0 = 12000, deductions 1200 + 370 = 1570 and net 12000 - 1570 =
    // 10430.
    EXPECT_EQ(Totals(Form), (QStringList{"12000.00", "1570.00", "10430.00"}));
    Form->btnSave->Click();
  });
  // ID -1 asks for a new record, and true reports that it was saved.
  EXPECT_TRUE(EditGZDetail(-1, QStringLiteral("202401")));
  // TGZ started empty, so the largest ID is the record just saved.
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  // An empty job title is stored as a single blank, not null. The disabled GZ4 stays null, while
  // the empty overtime box is stored as 0.0.
  EXPECT_EQ(Row(ID, "GZMonth,DepartName,EmpName,ZWName,GZ1,GZ3,GZ2,GZ4,KK2,KK1,YFTotal,KKTotal,GZTotal"),
            U("202401|财务部|张三| |8000.0|4000.0|0.0|null|1200.0|370.0|12000.0|1570.0|10430.0"));
  const String LogTime = Row(ID, "LOGTime");
  EXPECT_TRUE(LogTime.startsWith(QStringLiteral("2024-01-15"))) << LogTime.toStdString();

  // A later clock shows at 129 that saving an edit does not overwrite LOGTime.
  Clock.SetNow(EncodeDate(2024, 2, 1));
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    EXPECT_EQ(Form->cmbEmpName->Text(), U("张三"));
    // A stored amount reopens with two decimals even though it was typed as "8000".
    EXPECT_EQ(Box(Form, sgEarnings, "基本工资")->Text(), QStringLiteral("8000.00"));
    EXPECT_EQ(Box(Form, sgEarnings, "加班费")->Text(), QStringLiteral("0.00"));
    EXPECT_EQ(Totals(Form), (QStringList{"12000.00", "1570.00", "10430.00"}));
    TEdit* Overtime = Box(Form, sgEarnings, "加班费");
    Overtime->SetFocus();
    // SetText bypasses the key filter. Moving the focus to the save button afterwards is the exit
    // that recomputes the tax.
    Overtime->SetText(QStringLiteral("1000"));
    Form->btnSave->SetFocus();
    // 13000 - 1200 = 11800 taxable: 6800 above the threshold.
    EXPECT_EQ(Box(Form, sgDeductions, "个人所得税")->Text(), QStringLiteral("470.00"));
    Form->btnSave->Click();
  });
  EXPECT_TRUE(EditGZDetail(ID, QStringLiteral("202401")));
  // With 1000 overtime, earnings are 13000, deductions 1200 + 470 = 1670 and net 11330.
  EXPECT_EQ(Row(ID, "GZ2,KK1,YFTotal,GZTotal"), U("1000.0|470.0|13000.0|11330.0"));
  EXPECT_EQ(Row(ID, "LOGTime"), LogTime);  // an edit keeps the creation time
  // Editing updated the one row rather than adding a second.
  EXPECT_EQ(Db.Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("1"));

  // Cancelling after a calculation writes nothing.
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    Box(Form, sgEarnings, "基本工资")->SetText(QStringLiteral("1"));
    Form->btnAttendance->Click();
    Form->btnCancel->Click();
  });
  // Cancel makes EditGZDetail return false, and the stored amounts remain those of the second
  // save.
  EXPECT_FALSE(EditGZDetail(ID, QStringLiteral("202401")));
  EXPECT_EQ(Row(ID, "GZ1,YFTotal"), U("8000.0|13000.0"));
  // Any message box anywhere in this test would fail it.
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
}

// Leaving a box with a formula that does not parse among the items shows the evaluator's own
// box, then the calculation's message; the item holds 0.
TEST_F(PayRecordEditorTest, AFormulaThatDoesNotParseShowsTheEvaluatorsBoxThenTheCalculationsMessage) {
  // The opening parenthesis is never closed, so 岗位工资's formula cannot be parsed.
  Db.Exec(U("update TGZSet set CalcStr='[基本工资]*(0.5' where GZField1='GZ3'"));
  WhenModal<TfrmGZDetailEdit>([this](TfrmGZDetailEdit* Form) {
    TEdit* Basic = Box(Form, sgEarnings, "基本工资");
    Basic->SetFocus();
    Basic->SetText(QStringLiteral("8000"));
    // Clearing here leaves only the messages raised by leaving the box.
    Messages.Clear();
    Box(Form, sgEarnings, "加班费")->SetFocus();
    // The second message shows the formula with the basic pay substituted as 8000.00, two
    // decimals, next to the stored text.
    EXPECT_EQ(Messages.Messages(),
              (QStringList{QStringLiteral("Error in formula."),
                           U("计算表达式：8000.00*(0.5 发生错误！\n原始计算表达式设置：[基本工资]*(0.5\n"
                             "错误原因：计算公式有语法错误，无法计算。")}));
    EXPECT_EQ(Box(Form, sgEarnings, "岗位工资")->Text(), QStringLiteral("0.00"));
    Form->btnCancel->Click();
  });
  // Nothing was saved, so a new record returns false.
  EXPECT_FALSE(EditGZDetail(-1, QStringLiteral("202401")));
}

TEST_F(PayRecordEditorTest, AThresholdChangedInTheTaxDialogIsUsedByTheNextTax) {
  // The main window supplies N31Click. The threshold starts at 5000 in the scratch settings.
  TfrmMainGZT Window(nullptr);
  ASSERT_EQ(Settings().GGSLimit, 5000);
  WhenModal<TfrmGSBaseSet>([](TfrmGSBaseSet* Form) {
    Form->EditGSLimit->SetText(QStringLiteral("3000"));
    // Runs the handler that leaving the threshold box would run, after the new value is in the
    // box.
    Form->EditGSLimitExit();
  });
  // The click shows the tax dialog, where the lambda above sets the threshold to 3000.
  Window.N31Click(nullptr);
  // The tax as the stored brackets give it over the new threshold: 8000 basic, 4000 by
  // formula, 1200 social insurance.
  const double Taxable = 8000 + 4000 - 1200 - 3000;
  // Takes the first bracket by ClassIdx whose bound YNSTotal reaches the taxable pay. SLRate is a
  // percentage and SQKCS an amount to subtract, as the arithmetic at 179 uses them.
  const QStringList Bracket = Db.Query(QStringLiteral("select SLRate || '|' || SQKCS from TGSModel where YNSTotal >= %1 "
                                                      "order by ClassIdx limit 1")
                                           .arg(Taxable))
                                  .split(u'|');
  ASSERT_EQ(Bracket.size(), 2);
  // Formatted with two decimals to match the box text.
  const String Expected = QString::number(Taxable * Bracket[0].toDouble() / 100 - Bracket[1].toDouble(), 'f', 2);
  WhenModal<TfrmGZDetailEdit>([Expected](TfrmGZDetailEdit* Form) {
    TEdit* Basic = Box(Form, sgEarnings, "基本工资");
    Basic->SetFocus();
    Basic->SetText(QStringLiteral("8000"));
    Box(Form, sgEarnings, "加班费")->SetFocus();
    EXPECT_EQ(Box(Form, sgDeductions, "个人所得税")->Text(), Expected);
    Form->btnCancel->Click();
  });
  // The lambda cancels, so the return value is not checked here.
  EditGZDetail(-1, QStringLiteral("202401"));
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
}

// Both forms read the record before either saves, and each changes a different item.
TEST_F(PayRecordEditorTest, TwoSavesOfOneRecordLeaveTotalsThatAgreeWithItsStoredItems) {
  // Two windows read the record before either saves, as two clerks at two programs would.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, GZ1, GZ2, GZ3, YFTotal, KKTotal, GZTotal) "
                         "values ('202401', 'A', 'x', 100, 0, 50, 150, 0, 150)"));
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  TfrmGZDetailEdit First(nullptr, ID, QStringLiteral("202401"));
  TfrmGZDetailEdit Second(nullptr, ID, QStringLiteral("202401"));
  ASSERT_TRUE(First.ReadyData());
  ASSERT_TRUE(Second.ReadyData());
  Box(&First, sgEarnings, "加班费")->SetText(QStringLiteral("200"));
  Box(&Second, sgEarnings, "基本工资")->SetText(QStringLiteral("300"));
  ASSERT_TRUE(First.SaveData());
  // The second save keeps GZ2 = 200 from the first save instead of writing back its own stale 0.
  ASSERT_TRUE(Second.SaveData());
  EXPECT_EQ(Row(ID, "GZ1,GZ2"), QStringLiteral("300.0|200.0"));
  // Each SQL comparison yields 1 or 0 and the three are concatenated, so "111" means all three
  // sums hold. Null items count as 0.
  EXPECT_EQ(Db.Query(QStringLiteral("select (ifnull(GZ1,0) + ifnull(GZ2,0) + ifnull(GZ3,0) = YFTotal) || "
                                    "(ifnull(KK1,0) + ifnull(KK2,0) = KKTotal) || (YFTotal - KKTotal = GZTotal) "
                                    "from TGZ where ID=%1")
                         .arg(ID)),
            QStringLiteral("111"))
      << Row(ID, "GZ1,GZ2,GZ3,KK1,KK2,YFTotal,KKTotal,GZTotal").toStdString();
  // After saving, the second form shows 300 + 200 + 50 = 550, the total of what is stored.
  EXPECT_EQ(Second.EditYFTotal->Text(), QStringLiteral("550.00"));
}

TEST_F(PayRecordEditorTest, AnAmountBoxTakesDigitsPointMinusAndBackspaceOnly) {
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    TEdit* Basic = Box(Form, sgEarnings, "基本工资");
    Basic->SetFocus();
    // Events go straight to the underlying QLineEdit, which is where the amount filter acts.
    auto* Line = qobject_cast<QLineEdit*>(Basic->Handle());
    ASSERT_TRUE(Line);
    Line->setText(QStringLiteral("12"));
    // The cursor moves to the end without selecting, so Backspace removes the "2".
    Line->end(false);
    // Ctrl+A and Ctrl+V carry control characters, a blank and a letter carry text: all of them
    // are discarded; Backspace deletes, and the digits, the point and the minus are typed.
    struct Key { int key; Qt::KeyboardModifiers modifiers; QChar text; };
    for (const Key& k : {Key{Qt::Key_A, Qt::ControlModifier, QChar(0x01)}, Key{Qt::Key_V, Qt::ControlModifier, QChar(0x16)},
                         Key{Qt::Key_Space, Qt::NoModifier, QChar(u' ')}, Key{Qt::Key_X, Qt::NoModifier, QChar(u'x')}}) {
      QKeyEvent Press(QEvent::KeyPress, k.key, k.modifiers, QString(k.text));
      QApplication::sendEvent(Line, &Press);
    }
    QKeyEvent Back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(0x08)));
    QApplication::sendEvent(Line, &Back);
    TypeText(Basic, QStringLiteral("-3.5"));
    // "1" is what Backspace leaves of "12", and the minus is accepted in the middle of the text as
    // well as at its start.
    EXPECT_EQ(Basic->Text(), QStringLiteral("1-3.5"));
    Form->btnCancel->Click();
  });
  EXPECT_FALSE(EditGZDetail(-1, QStringLiteral("202401")));
}

TEST_F(PayRecordEditorTest, AClickOnAnotherBoxAfterTypingAJobTitleMovesTheFocusThere) {
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName) values "
                         "('202401', 'A', 'x', %1), ('202401', 'A', 'y', %2)")
              .arg(QuotedStr(U("科长")), QuotedStr(U("科员"))));
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    // The form must be the active window for the mouse clicks to move keyboard focus.
    QApplication::setActiveWindow(Form->Handle());
    auto* Title = qobject_cast<QComboBox*>(Form->cmbZWName->Handle());
    ASSERT_TRUE(Title && Title->lineEdit());
    const auto ClickInto = [](QWidget* Box) { QTest::mouseClick(Box, Qt::LeftButton, {}, Box->rect().center()); };
    // Keys go to whatever widget has focus now, so each later check also shows where the click put
    // the focus.
    const auto Type = [](const String& Text) {
      for (const QChar Ch : Text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(Ch), Qt::NoModifier);
    };
    ClickInto(Title->lineEdit());
    Type(U("科长"));
    EXPECT_EQ(Form->cmbZWName->Text(), U("科长"));
    ClickInto(Form->EditEMail->Handle());
    EXPECT_EQ(QApplication::focusWidget(), Form->EditEMail->Handle());
    // The form's own ActiveControl follows the Qt focus to the e-mail box.
    EXPECT_EQ(Form->ActiveControl(), Form->EditEMail);
    Type(QStringLiteral("a@b.cn"));
    EXPECT_EQ(Form->EditEMail->Text(), QStringLiteral("a@b.cn"));
    EXPECT_EQ(Form->cmbZWName->Text(), U("科长")) << "the job title keeps what was typed";
    ClickInto(Form->EditQM->Handle());
    EXPECT_EQ(QApplication::focusWidget(), Form->EditQM->Handle());
    Form->btnCancel->Click();
  });
  EXPECT_FALSE(EditGZDetail(-1, QStringLiteral("202401")));
}

TEST_F(PayRecordEditorTest, LaysOutTheMonthsEnabledItemsOrBaseAndCapsTheSlots) {
  {
    TfrmGZDetailEdit Form(nullptr, -1, QStringLiteral("202401"));
    // Only the three enabled earnings and the two deductions of 202401 get visible slots, in
    // SortIdx order.
    ASSERT_TRUE(Form.ReadyData());
    EXPECT_EQ(VisibleCaptions(Form, sgEarnings), (QStringList{U("基本工资"), U("岗位工资"), U("加班费")}));
    EXPECT_EQ(VisibleCaptions(Form, sgDeductions), (QStringList{U("社保"), U("个人所得税")}));
  }
  // A month without items of its own, or with one kind all disabled, offers "BASE"'s enabled items.
  StructUpdate();
  // Enables BASE's GZ1, GZ5 and KK3 and renames them "B" plus the column. The single "BKK3"
  // expected at 284 shows that KK3 is then BASE's only enabled deduction.
  Db.Exec(QStringLiteral("update TGZSet set ShowStu=0, GZName='B'||GZField1 where GZMonth='BASE' and "
                         "GZField1 in ('GZ1','GZ5','KK3')"));
  // Disabling every deduction of 202401 makes it fall back to BASE for deductions, like 202312,
  // which has no items at all.
  Db.Exec(QStringLiteral("update TGZSet set ShowStu=1 where GZMonth='202401' and GZType=1"));
  for (const char* Month : {"202312", "202401"}) {
    TfrmGZDetailEdit Form(nullptr, -1, U(Month));
    ASSERT_TRUE(Form.ReadyData());
    EXPECT_EQ(VisibleCaptions(Form, sgDeductions), QStringList{QStringLiteral("BKK3")}) << Month;
  }

  // Thirty-three enabled earnings rows: thirty slots; an item naming a column that is not
  // an earnings item (a name, a total, a deduction) gets no slot.
  Db.Exec(QStringLiteral("delete from TGZSet where GZMonth='202401' and GZType=0"));
  // GZ1 to GZ30, named E1 to E30, sorted 1 to 30.
  for (int n = 1; n <= 30; ++n)
    AddItem("202401", QStringLiteral("GZ%1").arg(n).toUtf8().constData(), QStringLiteral("E%1").arg(n).toUtf8().constData(),
            0, n, 0, "");
  // Items on EmpName and YFTotal name columns that are not earnings, and "gz31" with sort 31 is a
  // thirty-third row. None of them gets a slot, leaving exactly 30 items.
  AddItem("202401", "EmpName", "冒名", 0, 0, 0, "");
  AddItem("202401", "YFTotal", "合计", 0, 0, 0, "");
  AddItem("202401", "gz31", "E31", 0, 31, 0, "");
  // The stored 7 in GZ30 is replaced at 302, and 12.50 as the earnings total shows that no other
  // item adds to it.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, GZ30) values ('202401', 'A', 'B', 7)"));
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    EXPECT_EQ(VisibleCaptions(*Form, sgEarnings).size(), 30);
    EXPECT_EQ(Form->SlotLabel(sgEarnings, 29)->Caption(), QStringLiteral("E30"));
    EXPECT_EQ(Form->Calc().Items(sgEarnings).size(), 30u);
    Form->SlotBox(sgEarnings, 29)->SetText(QStringLiteral("12.5"));
    EXPECT_EQ(Form->EditYFTotal->Text(), QStringLiteral("12.50"));
    Form->btnSave->Click();
  });
  EXPECT_TRUE(EditGZDetail(ID, QStringLiteral("202401")));
  // The item on EmpName did not overwrite the name, and the totals are those of the single 12.5.
  EXPECT_EQ(Row(ID, "EmpName,GZ30,YFTotal,KKTotal"), QStringLiteral("B|12.5|12.5|0.0"));
}

TEST_F(PayRecordEditorTest, AmountFormatZeroRoundsShownAmountsAndStoresWhatIsShown) {
  // Amount format 0 shows amounts rounded to whole yuan.
  Settings().GShowFloat = 0;
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, OneDayMOney, WorkDays, HourCount, GZ1, GZ3, "
                         "GZ2) values ('202401', 'A', 'B', 100.6, 21.5, 7.25, 100.6, 0, 0.25)"));
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  WhenModal<TfrmGZDetailEdit>([](TfrmGZDetailEdit* Form) {
    // 100.6 shows as 101.
    EXPECT_EQ(Form->EditPayStandard->Text(), QStringLiteral("101"));
    EXPECT_EQ(Box(Form, sgEarnings, "基本工资")->Text(), QStringLiteral("101"));
    EXPECT_EQ(Box(Form, sgEarnings, "岗位工资")->Text(), QString());  // 0 shows as an empty box
    EXPECT_EQ(Box(Form, sgEarnings, "加班费")->Text(), QString());    // so does 0.25
    Form->btnSave->Click();
  });
  EXPECT_TRUE(EditGZDetail(ID, QStringLiteral("202401")));
  // The stored record is what was shown: 100.6 becomes 101.0, HourCount 7.25 becomes 7.3 while
  // WorkDays 21.5 stays. The 0.25 shown as an empty box adds nothing, so YFTotal is 101.0.
  EXPECT_EQ(Row(ID, "OneDayMOney,WorkDays,HourCount,GZ1,YFTotal"), QStringLiteral("101.0|21.5|7.3|101.0|101.0"));
}

TEST_F(PayRecordEditorTest, AtAmountFormatZeroFormulaResultsKeepTheirCentsAndTheSavedRecordIsTheShownOne) {
  // Month 202312 gets its own items here, so the 202401 set plays no part.
  Settings().GShowFloat = 0;
  AddItem("202312", "GZ1", "基本工资", 0, 1, 0, "");
  AddItem("202312", "GZ2", "补贴A", 0, 2, 0, "[基本工资]*0.02");
  AddItem("202312", "GZ3", "补贴B", 0, 3, 0, "[基本工资]*0.02");
  AddItem("202312", "GZ4", "加班费", 0, 4, 0, "");
  AddItem("202312", "KK1", "社保", 1, 1, 0, "[基本工资]*0.105");
  // The same record worked apart, in cents: formulas give cents, the totals alone are
  // rounded to whole yuan (halves away from zero), the net from the two rounded totals.
  const Int64 Basic = 502000, Overtime = 10030;
  // 5020.00 yuan gives Allowance = 10040 cents (100.40) and Insurance = 52710 cents (527.10).
  const Int64 Allowance = Basic * 2 / 100, Insurance = Basic * 105 / 1000;
  // Adds half a yuan and truncates; exact for the positive sums used here.
  const auto Yuan = [](Int64 Cents) { return (Cents + 50) / 100; };
  // Earnings: 502000 + 2 * 10040 + 10030 = 532110 cents, which rounds to 5321. Deductions: 52710
  // rounds to 527, so the net is 4794.
  const Int64 Earnings = Yuan(Basic + 2 * Allowance + Overtime), Deductions = Yuan(Insurance);
  const auto Amount = [](Int64 Cents) { return QString::number(double(Cents) / 100, 'f', 2); };
  // Typed amounts keep their text, "5020" and "100.3", while formula results keep their cents.
  const QStringList Expected{QStringLiteral("5020"), Amount(Allowance), Amount(Allowance), QStringLiteral("100.3"),
                             Amount(Insurance), QString::number(Earnings), QString::number(Deductions),
                             QString::number(Earnings - Deductions)};

  QStringList Shown;
  WhenModal<TfrmGZDetailEdit>([&Shown](TfrmGZDetailEdit* Form) {
    Form->cmbDepart->SetText(U("财务部"));
    Form->cmbEmpName->SetText(U("张三"));
    TEdit* BasicBox = Box(Form, sgEarnings, "基本工资");
    BasicBox->SetFocus();
    TypeText(BasicBox, QStringLiteral("5020"));
    TEdit* OvertimeBox = Box(Form, sgEarnings, "加班费");
    OvertimeBox->SetFocus();  // leaving a box computes the formulas
    TypeText(OvertimeBox, QStringLiteral("100.3"));
    // Leaving the overtime box recomputes once more with the overtime included.
    Form->btnSave->SetFocus();
    for (const char* Caption : {"基本工资", "补贴A", "补贴B", "加班费"}) Shown << Box(Form, sgEarnings, Caption)->Text();
    Shown << Box(Form, sgDeductions, "社保")->Text() << Totals(Form);
    Form->btnSave->Click();
  });
  ASSERT_TRUE(EditGZDetail(-1, QStringLiteral("202312")));
  EXPECT_EQ(Shown, Expected);
  // What is stored, printed and mailed is what the clerk saw.
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  const QStringList Stored = Row(ID, "GZ1,GZ2,GZ3,GZ4,KK1,YFTotal,KKTotal,GZTotal").split(u'|');
  ASSERT_EQ(Stored.size(), Expected.size());
  // Compared as numbers because the stored reals print as "5020.0" and the like.
  for (qsizetype i = 0; i < Expected.size(); ++i)
    EXPECT_EQ(Stored[i].toDouble(), Expected[i].toDouble()) << i << " " << Stored[i].toStdString();
  EXPECT_TRUE(Messages.Messages().isEmpty()) << Messages.Messages().join(u'\n').toStdString();
}

// Two shown items on one column (an item set changed outside the program): the record holds
// the later amount, and its stored totals are those of what it holds.
TEST_F(PayRecordEditorTest, TwoItemsOnOneColumnStoreTotalsThatEqualTheStoredItems) {
  // A second item on GZ2, sorted after 加班费 (sort 3), so its 50 is written last.
  AddItem("202401", "GZ2", "奖金", 0, 5, 0, "");
  TfrmGZDetailEdit Form(nullptr, -1, QStringLiteral("202401"));
  ASSERT_TRUE(Form.ReadyData());
  Form.cmbDepart->SetText(U("财务部"));
  Form.cmbEmpName->SetText(U("张三"));
  Box(&Form, sgEarnings, "加班费")->SetText(QStringLiteral("100"));
  Box(&Form, sgEarnings, "奖金")->SetText(QStringLiteral("50"));
  ASSERT_TRUE(Form.SaveData());
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  // 50 replaces the 100, and YFTotal is 50, not 150. GZ1 and GZ3 are stored as 0.0 because their
  // boxes are shown.
  EXPECT_EQ(Row(ID, "GZ1,GZ2,GZ3,YFTotal"), QStringLiteral("0.0|50.0|0.0|50.0"));
}

TEST_F(PayRecordEditorTest, AttendanceModeSetsCaptionsAndBoxes) {
  struct Case { int mode; const char* payCaption; const char* daysCaption; bool hoursEnabled; const char* daysMask; };
  // The piece unit appears in mode 3's caption.
  Settings().GJJUnit = U("件");
  // Only mode 3 counts finished pieces, with a wider mask; modes 1 and 3 disable the hours box.
  for (const Case& c : std::initializer_list<Case>{{0, "工资/天", "出勤天数", true, "999.99"},
                                                   {1, "工资/天", "出勤天数", false, "999.99"},
                                                   {2, "工资/小时", "出勤天数", true, "999.99"},
                                                   {3, "工资/件", "完工件数", false, "9999.9"}}) {
    Settings().GPrintDays = c.mode;
    TfrmGZDetailEdit Form(nullptr, -1, QStringLiteral("202401"));
    ASSERT_TRUE(Form.ReadyData());
    EXPECT_EQ(Form.lblPayStandard->Caption(), U(c.payCaption)) << c.mode;
    EXPECT_EQ(Form.lblDays->Caption(), U(c.daysCaption)) << c.mode;
    EXPECT_EQ(Form.EditHours->Enabled(), c.hoursEnabled) << c.mode;
    EXPECT_EQ(Form.EditDays->EditMask(), QString::fromLatin1(c.daysMask)) << c.mode;
  }
}

TEST_F(PayRecordEditorTest, RefusedSavesWriteNothingAndKeepTheWindowOpen) {
  struct Case { const char* depart; const char* name; const char* amount; const char* message; };
  // The cases are an empty department, an empty name, a lone minus and two points. The last two
  // fail the conversion of the amount.
  for (const Case& c : std::initializer_list<Case>{
         {"", "张三", "1", "请选择或输入部门！"},
         {"财务部", "", "1", "请选择或输入姓名！"},
         {"财务部", "张三", "-", "'-' is not a valid floating point value"},
         {"财务部", "张三", "1..2", "'1..2' is not a valid floating point value"}}) {
    TfrmGZDetailEdit Form(nullptr, -1, QStringLiteral("202401"));
    ASSERT_TRUE(Form.ReadyData());
    Form.cmbDepart->SetText(U(c.depart));
    Form.cmbEmpName->SetText(U(c.name));
    Box(&Form, sgEarnings, "加班费")->SetText(U(c.amount));
    Messages.Clear();
    Form.btnSave->Click();
    // Not saved, and ModalResult mrNone means the window stays open.
    EXPECT_FALSE(Form.Saved());
    EXPECT_EQ(Form.ModalResult(), mrNone);
    // Each refusal shows exactly one message.
    ASSERT_EQ(Messages.Messages().size(), 1) << c.message;
    EXPECT_TRUE(Messages.Messages()[0].contains(U(c.message))) << Messages.Messages()[0].toStdString();
  }
  // None of the four refusals wrote a row.
  EXPECT_EQ(Db.Query(QStringLiteral("select count(*) from TGZ")), QStringLiteral("0"));
}

TEST_F(PayRecordEditorTest, MonthNamesWithQuotesAndFailuresAreHandled) {
  // The apostrophe tests the quoting of the month in every query the editor makes.
  const String Month = U("O'Brien月");
  Db.Exec(QStringLiteral("insert into TGZMonth (GZMonth) values (%1)").arg(QuotedStr(Month)));
  AddItem("O'Brien月", "GZ1", "底薪", 0, 1, 0, "");
  // The 202401 row is inserted first, so ID is the O'Brien row.
  Db.Exec(QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpName, ZWName) values ('202401', '销售部', '李四', "
                         "'经理'), (%1, '财务部', '王五', '会计')").arg(QuotedStr(Month)));
  const Integer ID = Db.Query(QStringLiteral("select max(ID) from TGZ")).toInt();
  {
    TfrmGZDetailEdit Form(nullptr, ID, Month);
    ASSERT_TRUE(Form.ReadyData());
    EXPECT_EQ(VisibleCaptions(Form, sgEarnings), QStringList{U("底薪")});
    // The lists offer the most recently created other month's values.
    EXPECT_EQ(Form.cmbDepart->Items()->Text(), U("销售部\r\n"));
    // The job titles come from the database because ZW.txt is not written until 444.
    EXPECT_EQ(Form.cmbZWName->Items()->Text(), U("经理\r\n"));
    Box(&Form, sgEarnings, "底薪")->SetText(QStringLiteral("3000"));
    ASSERT_TRUE(Form.SaveData());
  }
  EXPECT_EQ(Row(ID, "GZMonth,EmpName,GZ1"), U("O'Brien月|王五|3000.0"));

  // Job titles come from "ZW.txt" when it exists.
  AtomicWriteFile(ResolvePath(Settings().GAppPath, QStringLiteral("ZW.txt")), U("主管\r\n出纳\r\n").toUtf8());
  {
    TfrmGZDetailEdit Form(nullptr, ID, Month);
    ASSERT_TRUE(Form.ReadyData());
    EXPECT_EQ(Form.cmbZWName->Items()->Text(), U("主管\r\n出纳\r\n"));
    // A write the database refuses is reported and the window stays.
    Box(&Form, sgEarnings, "底薪")->SetText(QStringLiteral("3100"));
    // The trigger aborts every update of TGZ, so the save fails inside the database.
    Db.Exec(QStringLiteral("create trigger refuse before update on TGZ begin select raise(abort, 'refused'); end"));
    ASSERT_FALSE(Form.SaveData());
    EXPECT_EQ(Messages.Messages().last(), U("存储数据库发生错误！"));
  }
  // The refused 3100 left the stored 3000.
  EXPECT_EQ(Row(ID, "EmpName,GZ1"), U("王五|3000.0"));
  // With TGZ gone, reading fails before the form is shown; EditGZDetail returns false with only
  // the read error.
  Db.Exec(QStringLiteral("alter table TGZ rename to TGZGone"));
  Messages.Clear();
  EXPECT_FALSE(EditGZDetail(ID, Month));
  EXPECT_EQ(Messages.Messages(), QStringList{U("读取数据库发生错误！")});
}

}  // namespace
