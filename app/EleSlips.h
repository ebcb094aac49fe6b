#pragma once
// Electronic pay slips: one workbook per employee, made from a workbook
// template of the RPT folder by replacing the bracketed placeholders in the
// cells below the template's first row.
#include "platform/office/XlsxSheetText.h"
#include "platform/rtl/SysUtils.h"
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <functional>

class TDataSet;

MOLI_DECLARE_EXCEPTION(ESlipTemplateError, Exception)

// The template file name (in the program's RPT folder) for the stored
// attendance mode PrintDays, K visible deductions and G visible earnings.
String EleSlipTemplateName(const String& PrintDays, Integer K, Integer G);

// Folder + "/" + Number as four digits + "_" + EmpName + ".xlsx". Separators
// and ".." in the name are replaced by "_", so every slip stays inside Folder,
// and so are control characters and invisible formatting marks (bidi overrides).
String SlipFileName(const String& Folder, Integer Number, const String& EmpName);

// A pay item of the month as a slip shows it.
struct TSlipItem {
  bool Earnings = true;  // GZ<Number>, else KK<Number>
  Integer Number = 0;
  String Caption;
  bool Hidden = false;
  // The numbered placeholders of the template it fills; 0 for its own number.
  Integer Slot = 0;
};

// The month's items (the "BASE" items when the month has none), in item order.
// Raises when the list cannot be read.
QList<TSlipItem> ReadSlipItems(const String& Month);

// The items placed into the numbered slots a template has: an item keeps the
// slot of its own number when the template has it; a shown item numbered
// beyond them takes the first slot of a hidden item or of no item, so every
// shown item is on the slip. Hidden items that lose their slot are left out.
// Raises ESlipTemplateError when the template has too few slots of a kind.
QList<TSlipItem> PlaceSlipItems(const QList<TSlipItem>& Items, const QList<Integer>& EarningsSlots,
                                const QList<Integer>& DeductionsSlots);

// Placeholders and their values in the order they are replaced.
using TSlipValues = QList<QPair<String, String>>;

// The values of one slip: the record's data, the running number, the month,
// the company name and the items (hidden ones "-"). TwoDecimals gives amounts
// two decimals, else none.
TSlipValues SlipValues(TDataSet* Record, Integer Number, const String& Month, const String& Company,
                       const QList<TSlipItem>& Items, bool TwoDecimals);

// Text with the first occurrence of each placeholder replaced by its value
// ("-" for a value that is blank after trimming); placeholders without a value
// stay as they are.
String ReplacePlaceholders(const String& Text, const TSlipValues& Values);

// A slip cell from its template text: a cell that is just one amount, count
// or attendance placeholder becomes a number, so a spreadsheet can sum it;
// any other text has its placeholders replaced.
TSheetCell FillSlipCell(const String& Text, const TSlipValues& Values);

// A template read once and filled into any number of slips.
class TSlipTemplate {
public:
  // Raises ESlipTemplateError naming the file when it is missing or is no
  // workbook with a first sheet.
  explicit TSlipTemplate(const String& FileName);
  // The numbers of the item placeholders the template has, ascending.
  const QList<Integer>& EarningsSlots() const { return FEarningsSlots; }
  const QList<Integer>& DeductionsSlots() const { return FDeductionsSlots; }
  // Writes Target (replacing it) as a copy of the template whose sheet texts
  // below the first row went through Rewrite; styles and every other part stay.
  // Target appears only once complete; a failure raises and leaves it as it was.
  void Fill(const String& Target, const std::function<TSheetCell(const String&)>& Rewrite) const;

private:
  String FFileName;
  QByteArray FSheet;
  QStringList FSharedStrings;
  QTemporaryDir FWork;
  QList<Integer> FEarningsSlots;
  QList<Integer> FDeductionsSlots;
};

// A slip as it was made: its pay record's key, its running number and file
// name, a stamp of the values it was made from (SlipStamp of SlipValues with
// the items unplaced) and the SHA-256 of the file.
struct TSlipMade {
  Integer Key = 0;
  Integer Number = 0;
  String FileName;  // in the slip folder
  QByteArray Stamp;
  QByteArray FileHash;
};

// A digest of every placeholder and value, so any change of them changes it.
QByteArray SlipStamp(const TSlipValues& Values);
// The SHA-256 of a file; empty when it cannot be read.
QByteArray SlipFileHash(const String& FileName);
// The list of the slips the last run made into Folder, kept in a hidden file
// there and replaced whole. Reading gives nothing for a missing or damaged list.
void WriteSlipIndex(const String& Folder, const QList<TSlipMade>& Slips);
QList<TSlipMade> ReadSlipIndex(const String& Folder);

struct TSlipFailure {
  Integer Number = 0;
  String EmpName;
  String Reason;
};

struct TSlipRun {
  Integer Made = 0;
  QList<TSlipFailure> Failures;
  // Why the list of made slips could not be written; no slip can be mailed then.
  String IndexFailure;
};

// Makes one slip per record of Records (from its first record on) into Folder,
// numbered from 1, with Items placed into the template's slots. A record whose
// slip fails is reported, leaves no slip under its name (an older one is
// removed) and the next goes on; Progress gets the number done and the count
// after each record. Then the slips made are listed with their records' keys
// (WriteSlipIndex). Raises ESlipTemplateError when the template cannot take the items.
TSlipRun GenerateSlips(const TSlipTemplate& Template, TDataSet* Records, const String& Folder, const String& Month,
                       const String& Company, const QList<TSlipItem>& Items, bool TwoDecimals,
                       const std::function<void(Integer Done, Integer Count)>& Progress);
