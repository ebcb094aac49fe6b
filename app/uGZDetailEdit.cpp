/*
 * Loads one TGZ pay record into the editor's boxes, keeps those boxes in step with a
 * TPayRecordCalc as the user types, and writes the record back in one transaction. ReadyData must
 * run before the window is shown: it sets the attendance mode, fills the pick lists, reads the
 * record and the month's earning and deduction items into the calculation, then shows the
 * calculation's results. Box events copy the typed text into the calculation and run it through
 * Calculate, which redisplays the results. While the boxes are being rewritten, FShowingResults is
 * set so that those writes start no new calculation. SaveData converts every number first, then
 * stores the record, recomputes its three totals from the stored columns and commits.
 */
#include "app/uGZDetailEdit.h"
#include "app/AppMessages.h"
#include "app/MaskedNumber.h"
#include "app/MonthPayItems.h"
#include "app/TaxBrackets.h"
#include "app/uBMYCalcParams.h"
#include "app/uDM.h"
#include "app/uPub.h"
#include "app/uZWDict.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include <QStandardPaths>
#include <algorithm>

namespace {

// Shown by ReadyData when reading the record, the month's items or the tax brackets throws, and
// the editor is then not opened.
const String ReadFailed = QStringLiteral("读取数据库发生错误！");
const String TwoDecimals = QStringLiteral("0.00");

// Callers catch the EConvertError raised for text that is no number, report it and stop, so no
// half-converted value is used.
Extended BoxNumber(const String& Text) { return StrToFloat(NormalizeNumText(Text)); }

}  // namespace

// The data set belongs to the form and reads through the data module's local connection with
// optimistic locking, which SaveData's Edit, Append and Post rely on. With key preview on, every
// key reaches EnterToNextControl before the focused control sees it.
TfrmGZDetailEdit::TfrmGZDetailEdit(TComponent* AOwner, Integer ID, const String& Month)
    : TForm(AOwner), FID(ID), FMonth(Month), dsGZ(new TADODataSet(this)) {
  dsGZ->SetConnection(DM->ADOLocal);
  dsGZ->SetLockType(ltOptimistic);
  CreateControls();
  SetKeyPreview(true);
  OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EnterToNextControl(this, Key, Shift); };
}

// at() throws std::out_of_range for an index past the group's array, whose length is the
// calculation's slot count for that group.
TEdit* TfrmGZDetailEdit::SlotBox(TSlotGroup Group, Integer Index) const {
  return Group == sgEarnings ? FEarningBoxes.at(size_t(Index)) : FDeductionBoxes.at(size_t(Index));
}

TLabel* TfrmGZDetailEdit::SlotLabel(TSlotGroup Group, Integer Index) const {
  return Group == sgEarnings ? FEarningLabels.at(size_t(Index)) : FDeductionLabels.at(size_t(Index));
}

// Settings().GPrintDays sets the pay-standard caption and decides whether the hours box takes
// input; a value outside 1 to 3 leaves the captions, the mask and the enabled state as they were
// built.
void TfrmGZDetailEdit::ApplyAttendanceMode() {
  const auto SetHoursEnabled = [this](bool Enabled) {
    EditHours->SetEnabled(Enabled);
    EditHours->SetColor(Enabled ? clWindow : clBtnFace);
  };
  const TPubSettings& S = Settings();
  switch (S.GPrintDays) {
    case 1:
      lblPayStandard->SetCaption(QStringLiteral("工资/天"));
      SetHoursEnabled(false);
      break;
    case 2:
      lblPayStandard->SetCaption(QStringLiteral("工资/小时"));
      SetHoursEnabled(true);
      break;
    // Mode 3 also relabels the days box and gives it a mask of up to four digits and one decimal,
    // and LoadRecord fits the stored WorkDays to that mask.
    case 3:
      lblPayStandard->SetCaption(QStringLiteral("工资/") + S.GJJUnit);
      lblDays->SetCaption(QStringLiteral("完工件数"));
      SetHoursEnabled(false);
      EditDays->SetEditMask(QStringLiteral("9999.9"));
      break;
    default:
      break;
  }
}

void TfrmGZDetailEdit::FillLists() {
  // The lists offer what the most recently created other month used.
  String Reference = DM->GetDataBySQL(QStringLiteral("Select GZMonth from TGZMonth where GZMonth<>") +
                                      QuotedStr(FMonth) + QStringLiteral(" Order by ID desc LIMIT 1"));
  // When the database holds no other month, the lists are filled from the edited month's own
  // records.
  if (Reference.isEmpty()) Reference = FMonth;
  const String Where = QStringLiteral(" from TGZ where GZMonth=") + QuotedStr(Reference);
  cmbDepart->Items()->Clear();
  cmbEmpName->Items()->Clear();
  cmbZWName->Items()->Clear();
  DM->GetDataBySQLToItems(QStringLiteral("Select Distinct DepartName") + Where + QStringLiteral(" order by DepartName"),
                          cmbDepart->Items(), true);
  DM->GetDataBySQLToItems(QStringLiteral("Select Distinct EmpName") + Where + QStringLiteral(" order by EmpName"),
                          cmbEmpName->Items(), true);
  // A job-titles file, when present, takes the place of the database list. If that file fails to
  // load, the title list is left empty rather than partly filled.
  const String TitlesFile = JobTitlesFile();
  if (FileExists(TitlesFile)) {
    try {
      cmbZWName->Items()->LoadFromFile(TitlesFile);
    } catch (const Exception&) {
      cmbZWName->Items()->Clear();
    }
  } else {
    DM->GetDataBySQLToItems(QStringLiteral("Select Distinct ZWName") + Where + QStringLiteral(" order by ZWName"),
                            cmbZWName->Items(), true);
  }
}

// Amounts use the user's amount format, hours one decimal and days two. Each is then fitted to the
// mask of its masked box.
void TfrmGZDetailEdit::LoadRecord() {
  dsGZ->Close();
  dsGZ->SetCommandText(QStringLiteral("Select * from TGZ where ID=") + IntToStr(FID));
  dsGZ->Open();
  const auto Text = [this](const char* Field) { return dsGZ->FieldByName(QLatin1String(Field))->AsString(); };
  const auto Number = [this](const char* Field, const String& Format) {
    return FormatFloat(Format, dsGZ->FieldByName(QLatin1String(Field))->AsFloat());
  };
  cmbDepart->SetText(Text("DepartName"));
  cmbEmpName->SetText(Text("EmpName"));
  EditEmpCode->SetText(Text("EmpCode"));
  cmbZWName->SetText(Text("ZWName"));
  EditEMail->SetText(Text("EMail"));
  EditQM->SetText(Text("QM"));
  EditMobileCode->SetText(Text("MobileCode"));
  EditBankNo->SetText(Text("BankNo"));
  EditPayStandard->SetText(Number("OneDayMOney", AmountFormat()));
  // AlignToNumberMask takes the mask ApplyAttendanceMode set, which is why ReadyData runs that
  // method first.
  EditHours->SetText(AlignToNumberMask(Number("HourCount", QStringLiteral("0.0")), EditHours->EditMask()));
  EditDays->SetText(AlignToNumberMask(Number("WorkDays", TwoDecimals), EditDays->EditMask()));
}

// Slot k is bound to item k of the month's items for Group. Only visible slots take an amount from
// the record, read from the column the item names in GZField1.
void TfrmGZDetailEdit::LoadSlots(TSlotGroup Group) {
  FCalc.SetItems(Group, ReadMonthPayItems(FMonth, Group));
  const std::vector<TPayItem>& Items = FCalc.Items(Group);
  for (Integer k = 0; k < FCalc.SlotCount(Group); ++k) {
    TPaySlot& Slot = FCalc.Slot(Group, k);
    if (Slot.Visible) {
      const String Shown = FormatFloat(AmountFormat(), dsGZ->FieldByName(Items[size_t(k)].GZField1)->AsFloat());
      // An amount whose formatted text is exactly "0" is shown as an empty box; with a two-decimal
      // format a zero shows as 0.00 and stays.
      Slot.SetText(Shown == QLatin1String("0") ? String() : Shown);
    }
    // Label and box follow the slot's visibility, so an item the month does not use leaves no box
    // to type into.
    SlotLabel(Group, k)->SetCaption(Slot.Caption);
    SlotLabel(Group, k)->SetVisible(Slot.Visible);
    SlotBox(Group, k)->SetVisible(Slot.Visible);
  }
}

bool TfrmGZDetailEdit::ReadyData() {
  // The mode and the lists come before the record because LoadRecord fits Days and Hours to the
  // masks chosen here.
  ApplyAttendanceMode();
  EditMonth->SetText(FMonth);
  FillLists();
  try {
    LoadRecord();
    LoadSlots(sgEarnings);
    LoadSlots(sgDeductions);
    // The tax brackets are read inside the same try, so failing to read them also keeps the editor
    // closed.
    FCalc.TaxBrackets = ReadTaxBrackets();
  } catch (const Exception&) {
    ShowAppMessage(ReadFailed);
    return false;
  }
  // AutoCalc runs only after the record, both item groups and the brackets have all loaded.
  FCalc.AutoCalc();
  ShowCalcResults();
  return true;
}

// The boxes show what the calculation holds: typed amounts as typed, formula results and
// prorated amounts with two decimals whatever the amount format; only the totals follow it.
// The save reads the same texts, so what is stored is what is shown.
void TfrmGZDetailEdit::ShowCalcResults() {
  // SlotChanged returns at once while this is set, so the change events raised by the SetText
  // calls below do not feed back into the calculation.
  FShowingResults = true;
  for (TSlotGroup Group : {sgEarnings, sgDeductions})
    for (Integer k = 0; k < FCalc.SlotCount(Group); ++k) SlotBox(Group, k)->SetText(FCalc.Slot(Group, k).Text());
  EditYFTotal->SetText(FCalc.YFTotalText);
  EditKKTotal->SetText(FCalc.KKTotalText);
  EditGZTotal->SetText(FCalc.GZTotalText);
  FShowingResults = false;
}

void TfrmGZDetailEdit::Calculate(const std::function<void()>& Calculation) {
  // The calculation reads these three texts rather than the boxes, so they are copied in again
  // before every run.
  FCalc.DaysText = EditDays->Text();
  FCalc.HoursText = EditHours->Text();
  FCalc.PayStandardText = EditPayStandard->Text();
  try {
    Calculation();
  } catch (const EConvertError& E) {
    // Even on EConvertError the results are shown, so every box returns to what the calculation
    // holds before the message appears.
    ShowCalcResults();
    ShowAppMessage(E.Message());
    return;
  }
  ShowCalcResults();
}

void TfrmGZDetailEdit::SlotChanged(TSlotGroup Group, Integer Index) {
  if (FShowingResults) return;
  // Only the changed slot's text is passed on; the other slots keep the text the calculation
  // already holds.
  FCalc.Slot(Group, Index).SetText(SlotBox(Group, Index)->Text());
  Calculate([this] { FCalc.AutoCalc(); });
}

void TfrmGZDetailEdit::SlotExit() {
  Calculate([this] { FCalc.ReCalcAll(); });
}

void TfrmGZDetailEdit::AmountKeyPress(QChar& Key) {
  // Backspace, digits, the point and the minus sign pass. Any other key is replaced by a null
  // character.
  const bool Accepted = Key == QChar(0x08) || Key.isDigit() || Key == u'.' || Key == u'-';
  if (!Accepted) Key = QChar();
}

void TfrmGZDetailEdit::btnProrateClick() {
  Extended DaysWorked = 0;
  try {
    // The days worked are read first, so that text which is no number is reported before the
    // parameter dialog opens.
    DaysWorked = BoxNumber(EditDays->Text());
  } catch (const EConvertError& E) {
    ShowAppMessage(E.Message());
    return;
  }
  Extended DaysToWork = 0;
  // When EditBMYCalcParams returns false, nothing is calculated and the boxes stay as they were.
  if (!EditBMYCalcParams(DaysToWork, DaysWorked)) return;
  // Both values are captured by copy, so Calculate's fresh copy of the box texts cannot change
  // what Prorate receives.
  Calculate([this, DaysToWork, DaysWorked] { FCalc.Prorate(DaysToWork, DaysWorked); });
}

void TfrmGZDetailEdit::btnAttendanceClick() {
  Calculate([this] { FCalc.AttendanceProduct(); });
}

void TfrmGZDetailEdit::StartCalculator() {
  // The listed calculators are tried in order and the first one found on the search path is
  // started; when none is installed, nothing happens.
  for (const char* Program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
    if (!QStandardPaths::findExecutable(QLatin1String(Program)).isEmpty()) {
      ShellOpen(QLatin1String(Program), String());
      return;
    }
  }
}

bool TfrmGZDetailEdit::SaveData() {
  const String Depart = cmbDepart->Text();
  const String Name = cmbEmpName->Text();
  if (Depart.isEmpty()) {
    ShowAppMessage(QStringLiteral("请选择或输入部门！"));
    return false;
  }
  if (Name.isEmpty()) {
    ShowAppMessage(QStringLiteral("请选择或输入姓名！"));
    return false;
  }
  // An empty job title is stored as a single space rather than as an empty string.
  const String Title = cmbZWName->Text().isEmpty() ? QStringLiteral(" ") : cmbZWName->Text();

  // Every number is read before anything is written, so a box that holds no
  // number leaves the record as it was.
  struct TNumber { String Field; Extended Value; };
  std::vector<TNumber> Numbers;
  // The columns of the shown items, by group, each once: the totals are summed over them.
  std::vector<String> ShownColumns[2];
  try {
    Numbers.push_back({QStringLiteral("OneDayMOney"), BoxNumber(EditPayStandard->Text())});
    Numbers.push_back({QStringLiteral("WorkDays"), BoxNumber(EditDays->Text())});
    Numbers.push_back({QStringLiteral("HourCount"), BoxNumber(EditHours->Text())});
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (Integer k = 0; k < FCalc.SlotCount(Group); ++k)
        if (FCalc.Slot(Group, k).Visible) {
          const String& Column = FCalc.Items(Group)[size_t(k)].GZField1;
          Numbers.push_back({Column, BoxNumber(SlotBox(Group, k)->Text())});
          // Column lists are kept per group, and a column named twice is listed once, so
          // StoreTotalsOfStoredRecord adds it only once.
          std::vector<String>& Columns = ShownColumns[Group == sgEarnings ? 0 : 1];
          if (std::find(Columns.begin(), Columns.end(), Column) == Columns.end()) Columns.push_back(Column);
        }
    // AutoCalc and the display run before the total boxes are read, so the stored totals come from
    // the amounts just collected.
    FCalc.AutoCalc();
    ShowCalcResults();
    Numbers.push_back({QStringLiteral("YFTotal"), BoxNumber(EditYFTotal->Text())});
    Numbers.push_back({QStringLiteral("KKTotal"), BoxNumber(EditKKTotal->Text())});
    Numbers.push_back({QStringLiteral("GZTotal"), BoxNumber(EditGZTotal->Text())});
  } catch (const EConvertError& E) {
    ShowAppMessage(E.Message());
    return false;
  }

  TADOConnection* Connection = DM->ADOLocal;
  bool Committed = false;
  try {
    // The record and its totals are stored together or not at all.
    Connection->BeginTrans();
    TScopeGuard Undo([&] {
      if (Committed) return;
      if (Connection->InTransaction()) Connection->RollbackTrans();
      // What the data set took for stored was rolled back: it reads the record again,
      // so that another save writes every change.
      try {
        dsGZ->Close();
        dsGZ->Open();
      } catch (const Exception&) {
        // Closed, the data set lets no save through that would miss a change.
      }
    });
    // A data set with no row, as for a new record, is appended to; otherwise the loaded row is
    // edited in place.
    if (dsGZ->IsEmpty())
      dsGZ->Append();
    else
      dsGZ->Edit();
    // Only a new record (ID below 1) gets a log time, so editing a record keeps the time it was
    // first logged.
    if (FID < 1) dsGZ->FieldByName(QStringLiteral("LOGTime"))->SetAsDateTime(Now());
    const auto SetText = [this](const char* Field, const String& Value) {
      dsGZ->FieldByName(QLatin1String(Field))->SetAsString(Value);
    };
    SetText("GZMonth", EditMonth->Text());
    SetText("DepartName", Depart);
    SetText("EmpCode", EditEmpCode->Text());
    SetText("EMail", EditEMail->Text());
    SetText("EmpName", Name);
    SetText("ZWName", Title);
    SetText("QM", EditQM->Text());
    SetText("MobileCode", EditMobileCode->Text());
    SetText("BankNo", EditBankNo->Text());
    for (const TNumber& N : Numbers) dsGZ->FieldByName(N.Field)->SetAsFloat(double(N.Value));
    dsGZ->Post();
    // The ID is read after Post, so a newly appended row's key is known. Its totals are then
    // rewritten inside the same transaction.
    StoreTotalsOfStoredRecord(dsGZ->FieldByName(QStringLiteral("ID"))->AsInteger(), ShownColumns[0], ShownColumns[1]);
    Connection->CommitTrans();
    // Set only after the commit, so the guard rolls back and rereads whenever any step before this
    // one throws.
    Committed = true;
  } catch (const Exception&) {
    // The guard has already run by the time this handler is reached; the cancel acts only on a
    // data set it left active but not browsing.
    if (dsGZ->Active() && dsGZ->State() != dsBrowse) dsGZ->Cancel();
    ShowAppMessage(QStringLiteral("存储数据库发生错误！"));
    return false;
  }
  return true;
}

void TfrmGZDetailEdit::StoreTotalsOfStoredRecord(Integer ID, const std::vector<String>& EarningColumns,
                                                 const std::vector<String>& DeductionColumns) {
  // Two shown items may name the same column (an item set changed outside the program): the
  // record keeps only the later one's amount, while the total boxes count both. The totals are
  // summed over the columns as the record now holds them, so they always equal its own items.
  TADODataSet Stored;
  Stored.SetConnection(DM->ADOLocal);
  Stored.SetCommandText(QStringLiteral("Select * from TGZ where ID=") + IntToStr(ID));
  Stored.Open();
  // A missing row raises a database error. SaveData's handler turns that error into a rollback and
  // its save-failed message.
  if (Stored.IsEmpty()) DatabaseError(QStringLiteral("The saved record %1 cannot be read back").arg(ID), &Stored);
  const auto Sum = [&Stored](const std::vector<String>& Columns) {
    Extended Total = 0;
    for (const String& Column : Columns) Total += Stored.FieldByName(Column)->AsFloat();
    return Total;
  };
  const TTotalTexts Totals = ShownTotals(Sum(EarningColumns), Sum(DeductionColumns));
  // The same texts are then put into the total boxes, so the stored totals and the shown totals
  // match.
  DM->ADOLocal->ExecuteSql(QStringLiteral("Update TGZ Set YFTotal=%1, KKTotal=%2, GZTotal=%3 where ID=%4")
                               .arg(Totals.Earnings, Totals.Deductions, Totals.Net, IntToStr(ID)));
  EditYFTotal->SetText(Totals.Earnings);
  EditKKTotal->SetText(Totals.Deductions);
  EditGZTotal->SetText(Totals.Net);
}

void TfrmGZDetailEdit::btnSaveClick() {
  if (!SaveData()) return;
  // FSaved is set only after SaveData succeeds, so closing the window any other way makes
  // EditGZDetail return false.
  FSaved = true;
  SetModalResult(mrOk);
}

bool EditGZDetail(Integer ID, const String& Month) {
  // The form lives on the stack and is destroyed on return. When ReadyData fails, the function
  // returns false without showing the window.
  TfrmGZDetailEdit Form(nullptr, ID, Month);
  if (!Form.ReadyData()) return false;
  Form.ShowModal();
  return Form.Saved();
}
