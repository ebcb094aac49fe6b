/*
 * Builds one pay slip workbook per employee from an xlsx template. TSlipTemplate extracts the
 * template's first sheet and shared strings once into its own temporary folder and collects the
 * numbered earnings and deduction placeholders found there. GenerateSlips fits the month's items
 * (from ReadSlipItems) into those slots with PlaceSlipItems, builds each record's placeholder
 * values with SlipValues, and has Fill rewrite the sheet cells through FillSlipCell into a
 * verified copy of the template. Each slip made is listed with its record key, a stamp of its
 * values and its file's SHA-256 in a hidden index that ReadSlipIndex reads back. Every Fill
 * overwrites the one extracted sheet file, so calls on one template are not run at once.
 */
#include "app/EleSlips.h"
#include "app/uDM.h"
#include "app/uPub.h"
#include "platform/db/SqlText.h"
#include "platform/office/XlsxSheetText.h"
#include "platform/rtl/FileOperations.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "zip/ZipFileUtils.h"
#include "zip/ZipWriter.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// These two are the only parts taken out of the template; every other part reaches a slip by
// copying the template file whole in Fill.
const String SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
const String SharedStringsPart = QStringLiteral("xl/sharedStrings.xml");

// With TwoDecimals an amount of 1234.5 is written "1234.50"; otherwise it is written with no
// decimal places.
String AmountText(Extended Value, bool TwoDecimals) {
  return FormatFloat(TwoDecimals ? QStringLiteral("0.00") : QStringLiteral("0"), Value);
}

// The leading dot keeps the index out of ordinary listings on Unix-like systems.
const String SlipIndexName = QStringLiteral(".slips-index.json");
// A list of slips is a few hundred bytes per employee; anything far larger is no list of ours.
constexpr qint64 MaxSlipIndexBytes = 64 * 1024 * 1024;

// The item placeholder numbers of a template text: [GZn] and [KKn].
void CollectSlots(const String& Text, QList<Integer>& Earnings, QList<Integer>& Deductions) {
  // Group 1 gives the kind and group 2 the number: "[GZ3] [KK12] [GZ3]" adds 3 to Earnings and 12
  // to Deductions once each, because repeats are skipped below. The lists stay in text order; the
  // constructor sorts them.
  static const QRegularExpression Slot(QStringLiteral("\\[(GZ|KK)(\\d+)\\]"));
  for (auto It = Slot.globalMatch(Text); It.hasNext();) {
    const QRegularExpressionMatch Match = It.next();
    QList<Integer>& Into = Match.captured(1) == u"GZ" ? Earnings : Deductions;
    const Integer Number = Match.captured(2).toInt();
    if (!Into.contains(Number)) Into << Number;
  }
}

// A file that cannot be opened gives an empty array, as an empty file does; the constructor treats
// an empty sheet as missing.
QByteArray ReadWhole(const String& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return QByteArray();
  return File.readAll();
}

}  // namespace

// Worked cases for PrintDays "0": K=0 gives GZBillNoKK whatever G is; K=3, G=15 gives GZBill20_5;
// K=8, G=8 gives GZBill10_10; K=12 gives GZBill30_15. Any PrintDays other than "0" or "1" gives
// the hour template.
String EleSlipTemplateName(const String& PrintDays, Integer K, Integer G) {
  if (PrintDays == u"0") {
    if (K == 0) return QStringLiteral("GZBillNoKK.xlsx");
    // More than 20 earnings fit only the template with 30 of them.
    if (K <= 5 && G <= 20) return G <= 10 ? QStringLiteral("GZBill.xlsx") : QStringLiteral("GZBill20_5.xlsx");
    if (K <= 10 && G <= 20) return G <= 10 ? QStringLiteral("GZBill10_10.xlsx") : QStringLiteral("GZBill20_10.xlsx");
    return QStringLiteral("GZBill30_15.xlsx");
  }
  if (PrintDays == u"1") return QStringLiteral("GZBillWithDay.xlsx");
  return QStringLiteral("GZBillWithHour.xlsx");
}

String SlipFileName(const String& Folder, Integer Number, const String& EmpName) {
  String Name;
  // Control characters and the invisible marks that reorder text (a right-to-left override
  // shows "0015_\u202Eslx.exe.xlsx" as "…xslx.exe.xls") make a name that is not what it
  // seems, in a file manager and in the mail that carries it.
  for (const char32_t C : EmpName.toUcs4()) {
    const QChar::Category Kind = QChar::category(C);
    const bool Hidden = Kind == QChar::Other_Control || Kind == QChar::Other_Format ||
                        Kind == QChar::Separator_Line || Kind == QChar::Separator_Paragraph;
    Name += Hidden ? String(u'_') : String::fromUcs4(&C, 1);
  }
  // Separators are replaced before "..", and ".." is replaced left to right: "a..b" becomes "a_b"
  // and "..." becomes "_.".
  Name.replace(u'/', u'_').replace(u'\\', u'_').replace(QStringLiteral(".."), QStringLiteral("_"));
  String Base = Folder;
  if (!Base.endsWith(u'/')) Base += u'/';
  // Folder "/tmp/s", Number 7 and "张三" give "/tmp/s/0007_张三.xlsx"; the added "/" keeps a folder
  // without a trailing slash from fusing with the number.
  return Base + PadLeftZeros(IntToStr(Number), 4) + u'_' + Name + QStringLiteral(".xlsx");
}

QList<TSlipItem> ReadSlipItems(const String& Month) {
  TADODataSet Items(nullptr);
  Items.SetConnection(DM->ADOLocal);
  // The month's own rows are tried first. Only when they are empty are the "BASE" rows read; if
  // those are empty too, the list comes back empty.
  for (const String& Owner : {Month, QStringLiteral("BASE")}) {
    Items.Close();
    Items.SetCommandText(QStringLiteral("Select * from TGZSet where GZMonth=") + QuotedStr(Owner) +
                         QStringLiteral(" Order by gztype,SortIDx"));
    Items.Open();
    if (!Items.IsEmpty()) break;
  }
  // A row whose GZField1 is not exactly GZ or KK followed by digits (any case, blanks trimmed) is
  // skipped and never reaches a slip.
  static const QRegularExpression FieldPattern(QStringLiteral("^(GZ|KK)(\\d+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
  QList<TSlipItem> Result;
  for (Items.First(); !Items.Eof(); Items.Next()) {
    const QRegularExpressionMatch Match =
        FieldPattern.match(Items.FieldByName(QStringLiteral("GZField1"))->AsString().trimmed());
    if (!Match.hasMatch()) continue;
    TSlipItem Item;
    Item.Earnings = Match.captured(1).compare(QStringLiteral("GZ"), Qt::CaseInsensitive) == 0;
    Item.Number = Match.captured(2).toInt();
    Item.Caption = Items.FieldByName(QStringLiteral("GZName"))->AsString();
    // A nonzero ShowStu marks the item hidden.
    Item.Hidden = Items.FieldByName(QStringLiteral("ShowStu"))->AsInteger() != 0;
    Result << Item;
  }
  return Result;
}

// Trace for earnings slots {1,2,3,4} and items 1 shown, 2 hidden, 3 shown, 6 shown. Free becomes
// {2,4} and Overflow {6}, so Given is {2}. Item 1 keeps slot 1 and item 3 keeps slot 3. Hidden
// item 2 is dropped because its slot was given away. Item 6 takes slot 2.
QList<TSlipItem> PlaceSlipItems(const QList<TSlipItem>& Items, const QList<Integer>& EarningsSlots,
                                const QList<Integer>& DeductionsSlots) {
  QList<TSlipItem> Placed;
  for (const bool Earnings : {true, false}) {
    const QList<Integer>& Slots = Earnings ? EarningsSlots : DeductionsSlots;
    QList<TSlipItem> Kind;
    for (const TSlipItem& Item : Items)
      if (Item.Earnings == Earnings) Kind << Item;
    // Slots taken by a shown item of that number; the others are free.
    QList<Integer> Free = Slots;
    for (const TSlipItem& Item : Kind)
      if (!Item.Hidden) Free.removeOne(Item.Number);
    std::sort(Free.begin(), Free.end());
    QList<Integer> Overflow;
    for (const TSlipItem& Item : Kind)
      if (!Item.Hidden && !Slots.contains(Item.Number)) Overflow << Item.Number;
    // The count in the message is the shown items that keep their own slot plus those that
    // overflow, i.e. every shown item of the kind.
    if (Overflow.size() > Free.size())
      throw ESlipTemplateError(QStringLiteral("工资条模板的%1栏不够：启用了 %2 项，模板只有 %3 栏。")
                                   .arg(Earnings ? QStringLiteral("工资项目") : QStringLiteral("扣款项目"))
                                   .arg(Slots.size() - Free.size() + Overflow.size())
                                   .arg(Slots.size()));
    const QList<Integer> Given = Free.mid(0, Overflow.size());
    for (TSlipItem Item : Kind) {
      if (!Item.Hidden && !Slots.contains(Item.Number)) {
        // The i-th overflowing item, in item order, gets the i-th lowest free slot.
        Item.Slot = Given.at(Overflow.indexOf(Item.Number));
      } else if (Item.Hidden && (!Slots.contains(Item.Number) || Given.contains(Item.Number))) {
        continue;
      } else {
        // A hidden item that keeps its slot is still listed, so SlipValues fills that slot's
        // caption and amount with "-".
        Item.Slot = Item.Number;
      }
      Placed << Item;
    }
  }
  return Placed;
}

TSlipValues SlipValues(TDataSet* Record, Integer Number, const String& Month, const String& Company,
                       const QList<TSlipItem>& Items, bool TwoDecimals) {
  const auto Text = [Record](const char* Field) { return Record->FieldByName(QLatin1String(Field))->AsString(); };
  const auto Amount = [Record, TwoDecimals](const String& Field) {
    return AmountText(Record->FieldByName(Field)->AsFloat(), TwoDecimals);
  };
  // [OneDayMOney] is always written without decimals, whatever TwoDecimals says.
  TSlipValues Values{
      {QStringLiteral("[单位名称]"), Company},
      {QStringLiteral("[EmpName]"), Text("EmpName")},
      {QStringLiteral("[EmpCode]"), Text("EmpCode")},
      {QStringLiteral("[Desp]"), Text("QM")},
      {QStringLiteral("[GZMonth]"), Month},
      {QStringLiteral("[WorkDays]"), Text("WorkDays")},
      {QStringLiteral("[HourCount]"), Text("HourCount")},
      {QStringLiteral("[OneDayMOney]"),
       FormatFloat(QStringLiteral("0"), Record->FieldByName(QStringLiteral("OneDayMOney"))->AsFloat())},
      {QStringLiteral("[SortIdx]"), IntToStr(Number)},
      {QStringLiteral("[YFTotal]"), Amount(QStringLiteral("YFTotal"))},
      {QStringLiteral("[KKTotal]"), Amount(QStringLiteral("KKTotal"))},
      {QStringLiteral("[GZTotal]"), Amount(QStringLiteral("GZTotal"))},
  };
  for (const TSlipItem& Item : Items) {
    const String Field = (Item.Earnings ? QStringLiteral("GZ") : QStringLiteral("KK")) + IntToStr(Item.Number);
    // A Slot of 0 means the item was never placed, as with the unplaced list GenerateSlips stamps.
    // Its keys then use its own number.
    const Integer Slot = Item.Slot > 0 ? Item.Slot : Item.Number;
    const String CaptionKey =
        (Item.Earnings ? QStringLiteral("[工资项目") : QStringLiteral("[扣款项目")) + IntToStr(Slot) + u']';
    const String AmountKey = (Item.Earnings ? QStringLiteral("[GZ") : QStringLiteral("[KK")) + IntToStr(Slot) + u']';
    Values << qMakePair(CaptionKey, Item.Hidden ? QStringLiteral("-") : Item.Caption);
    Values << qMakePair(AmountKey, Item.Hidden ? QStringLiteral("-") : Amount(Field));
  }
  return Values;
}

// Only the first occurrence of each placeholder is replaced, in list order. "[GZ1]/[GZ1]" with GZ1
// = "100" becomes "100/[GZ1]". A value inserted earlier can itself be matched by a later
// placeholder. The closing bracket keeps "[GZ1]" from matching inside "[GZ10]".
String ReplacePlaceholders(const String& Text, const TSlipValues& Values) {
  String Result = Text;
  for (const auto& [Placeholder, Value] : Values) {
    const qsizetype At = Result.indexOf(Placeholder);
    if (At < 0) continue;
    Result.replace(At, Placeholder.size(), Value.trimmed().isEmpty() ? QStringLiteral("-") : Value);
  }
  return Result;
}

TSheetCell FillSlipCell(const String& Text, const TSlipValues& Values) {
  // [SortIdx], names and captions are not in this list, so they always stay text.
  static const QRegularExpression NumberPlaceholder(
      QStringLiteral("^\\[(?:GZ\\d+|KK\\d+|YFTotal|KKTotal|GZTotal|OneDayMOney|WorkDays|HourCount)\\]$"));
  const String Placeholder = Text.trimmed();
  // " [GZ3] " with the value "120.50" becomes a number cell holding "120.50". A hidden item's "-"
  // does not read as a number, so it falls through to text replacement and shows "-". Only the
  // first key that matches is tried.
  if (NumberPlaceholder.match(Placeholder).hasMatch()) {
    for (const auto& [Key, Value] : Values) {
      if (Key != Placeholder) continue;
      double Number = 0;
      if (TryReadSqlNumber(Value.trimmed(), Number)) return TSheetCell{Value.trimmed(), true};
      break;
    }
  }
  return TSheetCell{ReplacePlaceholders(Text, Values), false};
}

TSlipTemplate::TSlipTemplate(const String& FileName) : FFileName(FileName) {
  if (!QFileInfo(FileName).isFile())
    throw ESlipTemplateError(QStringLiteral("工资条模板文件不存在：%1").arg(QDir::toNativeSeparators(FileName)));
  // The temporary folder must exist before extraction; it lives as long as the template and holds
  // the sheet file each Fill rewrites.
  if (!FWork.isValid()) throw ESlipTemplateError(QStringLiteral("不能建立临时目录：%1").arg(FWork.errorString()));
  try {
    TZipReader Reader;
    Reader.SetZipName(FileName);
    Reader.SetDestDir(FWork.path());
    Reader.SetRecreateDirs(true);
    Reader.SetOverwriteMode(TUZOverwriteMode::Always);
    Reader.SetDoProcessMessages(false);
    Reader.FilesList()->Add(SheetPart);
    Reader.FilesList()->Add(SharedStringsPart);
    // A part that does not come out whole is left out by the extraction; slips filled
    // without it would lose its texts.
    QStringList LeftOut;
    Reader.OnBadCRC = [&Reader, &LeftOut](TObject*, uint32_t, uint32_t, Integer Index) {
      LeftOut << QStringLiteral("Damaged archive entry: %1").arg(Reader.Filename(Index));
    };
    Reader.OnSkippingFile = [&Reader, &LeftOut](TObject*, TSkipReason, const String& FName, Integer, bool&) {
      LeftOut << (Reader.SkipCause().isEmpty() ? FName : Reader.SkipCause());
    };
    Reader.ExtractFiles();
    if (!LeftOut.isEmpty()) throw EInOutError(LeftOut.join(QStringLiteral("; ")));
  } catch (const Exception& E) {
    throw ESlipTemplateError(QStringLiteral("工资条模板文件不能读取：%1（%2）").arg(FileName, E.Message()));
  }
  FSheet = ReadWhole(FWork.filePath(SheetPart));
  if (FSheet.isEmpty())
    throw ESlipTemplateError(QStringLiteral("工资条模板文件没有第一个工作表：%1").arg(FileName));
  // A template without a shared string table is accepted; only a missing or empty sheet is fatal.
  const QByteArray Shared = ReadWhole(FWork.filePath(SharedStringsPart));
  try {
    if (!Shared.isEmpty()) FSharedStrings = ReadSharedStrings(Shared);
    // The rewrite is run only to visit the texts, each returned unchanged and the result dropped.
    // It takes the same row argument Fill uses, so the slots match exactly the texts Fill will
    // rewrite.
    RewriteSheetTexts(FSheet, FSharedStrings, 2, [this](const String& Text) {
      CollectSlots(Text, FEarningsSlots, FDeductionsSlots);
      return Text;
    });
    // Sorted so that EarningsSlots and DeductionsSlots come out ascending, as their callers
    // expect.
    std::sort(FEarningsSlots.begin(), FEarningsSlots.end());
    std::sort(FDeductionsSlots.begin(), FDeductionsSlots.end());
  } catch (const Exception& E) {
    throw ESlipTemplateError(QStringLiteral("工资条模板文件不能读取：%1（%2）").arg(FileName, E.Message()));
  }
}

void TSlipTemplate::Fill(const String& Target, const std::function<TSheetCell(const String&)>& Rewrite) const {
  const QByteArray Sheet = RewriteSheetCells(FSheet, FSharedStrings, 2, Rewrite);
  const String SheetFile = FWork.filePath(SheetPart);
  {
    QFile File(SheetFile);
    // A short write or a failed flush counts as failure, so a truncated sheet never goes into the
    // archive.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Sheet) != Sheet.size() || !File.flush())
      throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(SheetFile, File.errorString()));
  }
  // The slip is made under a temporary name and takes its own name only when
  // whole and on disk: a failure never leaves a template copy or a cut file
  // that looks like a finished slip.
  const String Partial = Target + QStringLiteral(".part");
  // Until it is dismissed after the rename, any exception from here on removes the partial file.
  TScopeGuard Discard([&Partial] { QFile::remove(Partial); });
  CopyFileByStream(FFileName, Partial);
  QStringList Parts;
  {
    TZipReader Template;
    Template.SetZipName(FFileName);
    // The template's entry list is taken so that the check below can compare the slip against it.
    Parts = Template.EntryPaths();
  }
  {
    TZipWriter Writer;
    Writer.SetZipName(Partial);
    Writer.SetRootDir(FWork.path());
    Writer.SetRelativePaths(true);
    Writer.SetZipAction(zaReplace);
    Writer.SetDoProcessMessages(false);
    Writer.FilesList()->Add(SheetFile);
    // Read back before it counts: the template's every part, each whole,
    // and the sheet as filled.
    Writer.OnCheckArchive = [&](TObject*, const String& Written) {
      TZipReader Made;
      Made.SetZipName(Written);
      Made.SetDoProcessMessages(false);
      const QStringList Paths = Made.EntryPaths();
      // The paths are compared as sets, so entry order does not matter but a missing or extra part
      // fails.
      if (QSet<String>(Paths.begin(), Paths.end()) != QSet<String>(Parts.begin(), Parts.end()))
        throw EInOutError(QStringLiteral("The slip %1 does not hold the parts of its template").arg(Target));
      for (Integer Index = 0; Index < Integer(Paths.size()); ++Index) {
        TMemoryStream Part;
        Made.ExtractToStream(Index, Part);
        if (Paths[Index] == SheetPart &&
            QByteArray(static_cast<const char*>(Part.Memory()), qsizetype(Part.Size())) != Sheet)
          throw EInOutError(QStringLiteral("The sheet of %1 does not read back as written").arg(Target));
      }
    };
    // Exactly one file, the sheet, must have been replaced; any other count is a failure even when
    // nothing was raised.
    if (Writer.CompressFiles() != 1) throw EInOutError(QStringLiteral("The sheet of %1 was not replaced").arg(Target));
  }
  // On failure, errno from the rename is turned into the message; the guard still removes the
  // partial file.
  if (FileOperations().Rename(QFile::encodeName(Partial).constData(), QFile::encodeName(Target).constData()) != 0)
    throw EInOutError(QStringLiteral("Cannot rename %1 to %2: %3").arg(Partial, Target, QString::fromLocal8Bit(std::strerror(errno))));
  Discard.Dismiss();
  // The folder is synced only after the slip holds its final name.
  SyncFolder(QFileInfo(Target).absolutePath());
}

// Placeholder and value are each prefixed with their UTF-8 byte length. Thus ("ab","c") hashes
// "2:ab1:c" and ("a","bc") hashes "1:a2:bc". List order counts too.
QByteArray SlipStamp(const TSlipValues& Values) {
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  for (const auto& [Placeholder, Value] : Values) {
    // Lengths first, so no two lists of values run together into one text.
    for (const String& Part : {Placeholder, Value}) {
      const QByteArray Bytes = Part.toUtf8();
      Hash.addData(QByteArray::number(Bytes.size()) + ':');
      Hash.addData(Bytes);
    }
  }
  return Hash.result().toHex();
}

QByteArray SlipFileHash(const String& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return QByteArray();
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  // A read failure partway gives an empty result too; GenerateSlips treats an empty hash as a slip
  // that cannot be read back.
  if (!Hash.addData(&File)) return QByteArray();
  return Hash.result().toHex();
}

void WriteSlipIndex(const String& Folder, const QList<TSlipMade>& Slips) {
  QJsonArray List;
  for (const TSlipMade& Slip : Slips)
    List.append(QJsonObject{{QStringLiteral("key"), Slip.Key},
                            {QStringLiteral("number"), Slip.Number},
                            {QStringLiteral("file"), Slip.FileName},
                            {QStringLiteral("stamp"), QString::fromLatin1(Slip.Stamp)},
                            {QStringLiteral("sha256"), QString::fromLatin1(Slip.FileHash)}});
  AtomicWriteFile(QDir(Folder).filePath(SlipIndexName), QJsonDocument(QJsonObject{{QStringLiteral("slips"), List}}).toJson());
}

QList<TSlipMade> ReadSlipIndex(const String& Folder) {
  QFile File(QDir(Folder).filePath(SlipIndexName));
  // The size is checked before anything is read. A missing file gives an empty list. Text that is
  // not JSON, or has no "slips" array, gives an empty array and so an empty list.
  if (!File.open(QIODevice::ReadOnly) || File.size() > MaxSlipIndexBytes) return {};
  const QJsonArray List = QJsonDocument::fromJson(File.readAll()).object().value(QStringLiteral("slips")).toArray();
  QList<TSlipMade> Slips;
  for (const QJsonValue& Value : List) {
    const QJsonObject Entry = Value.toObject();
    // A missing field reads as 0 or an empty value instead of failing the entry.
    Slips << TSlipMade{Entry.value(QStringLiteral("key")).toInt(), Entry.value(QStringLiteral("number")).toInt(),
                       Entry.value(QStringLiteral("file")).toString(),
                       Entry.value(QStringLiteral("stamp")).toString().toLatin1(),
                       Entry.value(QStringLiteral("sha256")).toString().toLatin1()};
  }
  return Slips;
}

TSlipRun GenerateSlips(const TSlipTemplate& Template, TDataSet* Records, const String& Folder, const String& Month,
                       const String& Company, const QList<TSlipItem>& Items, bool TwoDecimals,
                       const std::function<void(Integer Done, Integer Count)>& Progress) {
  // Placement runs once before the loop, so a template short of slots raises before any slip is
  // written.
  const QList<TSlipItem> Placed = PlaceSlipItems(Items, Template.EarningsSlots(), Template.DeductionsSlots());
  TSlipRun Run;
  QList<TSlipMade> Made;
  const Integer Count = Records->RecordCount();
  // Number rises with every record, failed ones included, so a slip's number and file name follow
  // its record's position.
  Integer Number = 1;
  for (Records->First(); !Records->Eof(); Records->Next(), ++Number) {
    const String EmpName = Records->FieldByName(QStringLiteral("EmpName"))->AsString();
    const String Target = SlipFileName(Folder, Number, EmpName);
    try {
      const TSlipValues Values = SlipValues(Records, Number, Month, Company, Placed, TwoDecimals);
      Template.Fill(Target, [&Values](const String& Text) { return FillSlipCell(Text, Values); });
      const QByteArray FileHash = SlipFileHash(Target);
      if (FileHash.isEmpty()) throw EInOutError(QStringLiteral("工资条文件不能读回：%1").arg(Target));
      Made << TSlipMade{Records->FieldByName(QStringLiteral("ID"))->AsInteger(), Number, QFileInfo(Target).fileName(),
                        SlipStamp(SlipValues(Records, Number, Month, Company, Items, TwoDecimals)), FileHash};
      ++Run.Made;
    } catch (const Exception& E) {
      // An older slip under this name would be mailed in place of the one that failed.
      QFile::remove(Target);
      Run.Failures << TSlipFailure{Number, EmpName, E.Message()};
    }
    if (Progress) Progress(Number, Count);
  }
  // Made holds only the slips that succeeded. A failure to write the index is reported in the
  // result instead of raised, so the slips made stay on disk.
  try {
    WriteSlipIndex(Folder, Made);
  } catch (const Exception& E) {
    Run.IndexFailure = E.Message();
  }
  return Run;
}
