#include "app/ExcelExport.h"
#include "app/AppMessages.h"
#include "app/uPub.h"
#include "dbgrid/DBGridX.h"
#include "gridout/DBGridXExportFormats.h"
#include "gridout/DBGridXImpExp.h"
#include "platform/office/XlsxWriter.h"
#include "platform/rtl/Files.h"
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <vector>

namespace {

const String CjkFont = QStringLiteral("宋体");

QList<TColumnX*> VisibleColumns(TDBGridX* Grid) {
  QList<TColumnX*> Columns;
  for (Integer i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->Items(i)->Visible()) Columns << Grid->Columns()->Items(i);
  return Columns;
}

TDataSet* OpenDataSet(TDBGridX* Grid) {
  TDataSource* Source = Grid->DataSource();
  TDataSet* DataSet = Source ? Source->DataSet() : nullptr;
  if (DataSet && DataSet->Active()) return DataSet;
  ShowAppMessage(QStringLiteral("查询过程没有执行，没有数据库可以发送！"));
  return nullptr;
}

enum class TCellKind { Text, Number, Date };

// How a column's cells go into a workbook: amounts and counts as numbers and
// dates as dates, each with the format the column shows them in, so a
// spreadsheet can sum and sort them; key-list and text columns as text.
struct TExportColumn {
  TColumnX* Column;
  TCellKind Kind = TCellKind::Text;
  TXlsxCellFormat Format;
};

// A shown date format in the spreadsheet's letters: minutes are "mm" there.
String SpreadsheetDateFormat(const String& Shown, TFieldType Type) {
  if (Shown.isEmpty()) {
    if (Type == ftDate) return QStringLiteral("yyyy-mm-dd");
    if (Type == ftTime) return QStringLiteral("hh:mm:ss");
    return QStringLiteral("yyyy-mm-dd hh:mm:ss");
  }
  return Shown.toLower().replace(QStringLiteral("nn"), QStringLiteral("mm"));
}

TExportColumn ExportColumnOf(TColumnX* Column, const TXlsxCellFormat& Base) {
  TExportColumn Result{Column, TCellKind::Text, Base};
  TField* Field = Column->Field();
  if (!Field || Column->KeyList()->Count() > 0) return Result;
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      Result.Kind = TCellKind::Number;
      const auto* Numeric = dynamic_cast<const TNumericField*>(Field);
      Result.Format.NumberFormat = !Column->DisplayFormat().isEmpty() ? Column->DisplayFormat()
                                   : Numeric                          ? Numeric->DisplayFormat()
                                                                      : String();
      return Result;
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      Result.Kind = TCellKind::Date;
      Result.Format.NumberFormat = SpreadsheetDateFormat(Column->DisplayFormat(), Field->DataType());
      return Result;
    default: return Result;
  }
}

// What a column's footer shows, summed up while the records are written: its sum (to the
// cent, as the grid sums), the record count, or its fixed text.
struct TColumnTotal {
  TFooterValueType Kind = fvtNon;
  Currency Sum;
  String Text;
};

// Writes one row per record from FirstRow on and, when the grid shows footers, the row of
// its totals under them; the current record stays the one the clerk had.
void WriteRecords(TXlsxWriter& Writer, TDBGridX* Grid, TDataSet* DataSet, const QList<TColumnX*>& Columns,
                  Integer FirstRow, const TXlsxCellFormat& Format) {
  QList<TExportColumn> Cells;
  std::vector<TColumnTotal> Totals;
  const bool Footers = Grid->FooterRowCount() > 0;
  for (TColumnX* Column : Columns) {
    Cells << ExportColumnOf(Column, Format);
    TColumnTotal Total;
    if (Footers) {
      const TColumnFooterX* Footer = Column->FooterAt(0);
      Total.Kind = Footer->ValueType();
      if (Total.Kind == fvtStaticText) Total.Text = Footer->Value();
    }
    Totals.push_back(Total);
  }
  const TDisableControlsLock Quiet(DataSet);
  const TBookmarkStr Current = DataSet->Bookmark();
  Integer Row = FirstRow;
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next(), ++Row)
    for (qsizetype k = 0; k < Cells.size(); ++k) {
      const TExportColumn& Cell = Cells[k];
      TField* Field = Cell.Column->Field();
      if (Totals[size_t(k)].Kind == fvtSum && Field && !Field->IsNull()) Totals[size_t(k)].Sum += Field->AsCurrency();
      if (Cell.Kind == TCellKind::Text)
        Writer.Write(Row, Integer(k), ExportCellText(Cell.Column), Cell.Format);
      else if (Field->IsNull())
        Writer.WriteBlank(Row, Integer(k), Cell.Format);
      else
        Writer.WriteNumber(Row, Integer(k), Cell.Kind == TCellKind::Date ? double(Field->AsDateTime()) : double(Field->AsFloat()),
                           Cell.Format);
    }
  if (!Current.isEmpty() && DataSet->BookmarkValid(Current)) DataSet->SetBookmark(Current);
  if (!Footers) return;
  const Integer Records = Row - FirstRow;
  for (qsizetype k = 0; k < Cells.size(); ++k) {
    const TColumnTotal& Total = Totals[size_t(k)];
    const TXlsxCellFormat& CellFormat = Cells[k].Format;
    switch (Total.Kind) {
      case fvtSum: Writer.WriteNumber(Row, Integer(k), Total.Sum.ToDouble(), CellFormat); break;
      case fvtCount: Writer.WriteNumber(Row, Integer(k), double(Records), Format); break;
      case fvtStaticText: Writer.Write(Row, Integer(k), Total.Text, Format); break;
      default: Writer.WriteBlank(Row, Integer(k), Format); break;
    }
  }
}

// A program of the desktop's that opens FileName's kind of file; without one the desktop's
// opener would start and fail where the clerk never sees it.
bool DesktopOpens(const String& FileName) {
  const String Mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (Mime.isEmpty()) return false;
  const auto Ask = [&](const QStringList& Arguments) {
    QProcess Query;
    Query.start(Mime, Arguments);
    if (!Query.waitForFinished(3000)) {
      Query.kill();
      Query.waitForFinished();
      return String();
    }
    return String::fromUtf8(Query.readAllStandardOutput()).trimmed();
  };
  const String Type = Ask({QStringLiteral("query"), QStringLiteral("filetype"), FileName});
  return !Type.isEmpty() && !Ask({QStringLiteral("query"), QStringLiteral("default"), Type}).isEmpty();
}

// Opens the written workbook, or says where it is when nothing here opens it.
void OpenOrSayWhere(const String& FileName) {
  // A procedure standing in for the desktop (a test's) takes every file.
  const TShellOpenProc StandIn = SetShellOpenProc({});
  SetShellOpenProc(StandIn);
  if (!StandIn && !DesktopOpens(FileName)) {
    ShowAppMessage(QStringLiteral("没有可以打开工作簿的程序，文件已保存在：\n") + FileName);
    return;
  }
  ShellOpen(FileName, String());
}

String Finish(TXlsxWriter& Writer, const String& FileName) {
  Writer.Close();
  OpenOrSayWhere(FileName);
  return FileName;
}

// The header of each column in one row: the item its caption names ("应发工资|基本工资" is
// 基本工资); an item named under two groups (the groups' 合计) keeps its group before it.
QStringList ItemCaptions(const QList<TColumnX*>& Columns) {
  QStringList Items;
  for (TColumnX* Column : Columns) Items << Column->Title()->Caption().section(u'|', -1);
  QStringList Headers;
  for (qsizetype k = 0; k < Columns.size(); ++k)
    Headers << (Items.count(Items[k]) > 1 ? String(Columns[k]->Title()->Caption()).remove(u'|') : Items[k]);
  return Headers;
}

}  // namespace

String ExportFileName(const String& Extension) {
  return ResolvePath(Settings().GAppPath, QStringLiteral("DB")) + QStringLiteral("/tmp") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) + Extension;
}

String ExportGridToXls(const String&, TDBGridX* Grid) {
  const String FileName = ExportFileName(QStringLiteral(".xls"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsXLS>(), Grid, FileName, true);
  OpenOrSayWhere(FileName);
  return FileName;
}

String ExportCellText(TColumnX* Column) {
  TField* Field = Column->Field();
  const String Text = Field ? Field->Text() : String();
  if (Column->KeyList()->Count() == 0) return Text;
  const Integer Index = Column->KeyList()->IndexOf(Text);
  return Index >= 0 && Index < Column->PickList()->Count() ? Column->PickList()->Strings(Index) : String();
}

String ExportGridToExcel(const String&, TDBGridX* Grid) {
  TDataSet* DataSet = OpenDataSet(Grid);
  if (!DataSet) return String();
  const QList<TColumnX*> Columns = VisibleColumns(Grid);
  const String FileName = ExportFileName(QStringLiteral(".xlsx"));
  TXlsxWriter Writer(FileName);
  const QStringList Headers = ItemCaptions(Columns);
  for (qsizetype k = 0; k < Columns.size(); ++k) Writer.Write(0, Integer(k), Headers[k]);
  WriteRecords(Writer, Grid, DataSet, Columns, 1, {});
  return Finish(Writer, FileName);
}

String ExportGridToExcelGrouped(const String&, TDBGridX* Grid) {
  TDataSet* DataSet = OpenDataSet(Grid);
  if (!DataSet) return String();
  const QList<TColumnX*> Columns = VisibleColumns(Grid);
  const String FileName = ExportFileName(QStringLiteral(".xlsx"));
  TXlsxCellFormat Cell;
  Cell.Wrap = true;
  Cell.CentreVertically = true;
  Cell.ThinBorder = true;
  Cell.FontName = CjkFont;
  TXlsxCellFormat Header = Cell;
  Header.Centre = true;
  Header.Bold = true;

  TXlsxWriter Writer(FileName);
  Integer Earnings = -1, EarningsTotal = -1, Deductions = -1, DeductionsTotal = -1;
  for (qsizetype k = 0; k < Columns.size(); ++k) {
    const String Caption = Columns[k]->Title()->Caption();
    const Integer Col = Integer(k);
    const qsizetype Bar = Caption.indexOf(u'|');
    if (Bar < 0) {
      Writer.Merge(0, Col, 1, Col, Caption, Header);
      continue;
    }
    Writer.Write(0, Col, Caption.left(Bar), Header);
    Writer.Write(1, Col, Caption.mid(Bar + 1), Header);
    if (Earnings < 0 && Caption.contains(QStringLiteral("应发工资"))) Earnings = Col;
    if (Deductions < 0 && Caption.contains(QStringLiteral("应扣/代扣工资"))) Deductions = Col;
    if (Caption == QStringLiteral("应发工资|合计")) EarningsTotal = Col;
    if (Caption == QStringLiteral("应扣/代扣工资|合计")) DeductionsTotal = Col;
  }
  // A group of one column needs no merge.
  const auto MergeGroup = [&](Integer First, Integer Last, const String& Caption) {
    if (First >= 0 && Last > First) Writer.Merge(0, First, 0, Last, Caption, Header);
  };
  MergeGroup(Earnings, EarningsTotal, QStringLiteral("应发工资"));
  MergeGroup(Deductions, DeductionsTotal, QStringLiteral("应扣/代扣工资"));
  WriteRecords(Writer, Grid, DataSet, Columns, 2, Cell);
  return Finish(Writer, FileName);
}
