#include "app/ExcelExport.h"
#include "app/AppMessages.h"
#include "app/ExportFile.h"
#include "app/uPub.h"
#include "dbgrid/DBGridX.h"
#include "gridout/DBGridXExportFormats.h"
#include "gridout/DBGridXImpExp.h"
#include "platform/office/XlsxWriter.h"
#include <QProcess>
#include <QStandardPaths>

namespace {

// The look of every cell the grouped export writes, headers and data alike: wrapped,
// centred vertically, thinly bordered, bold, in the font "宋体 " (the name ends in a
// blank); the two header rows (Row 0 and 1) are also centred across.
TXlsxCellFormat FormatExcelCell(Integer Row) {
  TXlsxCellFormat Format;
  Format.Wrap = true;
  Format.Centre = Row < 2;
  Format.CentreVertically = true;
  Format.ThinBorder = true;
  Format.FontName = QStringLiteral("宋体 ");
  Format.Bold = true;
  return Format;
}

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

// Writes one row per record from FirstRow on, walking the data set from its first record;
// the data set is left after its last.
void WriteRecords(TXlsxWriter& Writer, TDataSet* DataSet, const QList<TColumnX*>& Columns, Integer FirstRow,
                  const TXlsxCellFormat& Format) {
  QList<TExportColumn> Cells;
  for (TColumnX* Column : Columns) Cells << ExportColumnOf(Column, Format);
  const TDisableControlsLock Quiet(DataSet);
  Integer Row = FirstRow;
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next(), ++Row)
    for (qsizetype k = 0; k < Cells.size(); ++k) {
      const TExportColumn& Cell = Cells[k];
      TField* Field = Cell.Column->Field();
      if (Cell.Kind == TCellKind::Text)
        Writer.Write(Row, Integer(k), ExportCellText(Cell.Column), Cell.Format);
      else if (Field->IsNull())
        Writer.WriteBlank(Row, Integer(k), Cell.Format);
      else
        Writer.WriteNumber(Row, Integer(k), Cell.Kind == TCellKind::Date ? double(Field->AsDateTime()) : double(Field->AsFloat()),
                           Cell.Format);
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

// Gives the written workbook its name and opens it.
String Finish(TExportFile& File) {
  const String FileName = File.Publish();
  OpenOrSayWhere(FileName);
  return FileName;
}

}  // namespace

String ExportGridToXls(const String&, TDBGridX* Grid) {
  TExportFile File(ExportFolder(), QStringLiteral(".xls"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsXLS>(), Grid, File.WorkName(), true);
  return Finish(File);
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
  TExportFile File(ExportFolder(), QStringLiteral(".xlsx"));
  TXlsxWriter Writer(File.WorkName());
  for (qsizetype k = 0; k < Columns.size(); ++k) Writer.Write(0, Integer(k), Columns[k]->Title()->Caption());
  WriteRecords(Writer, DataSet, Columns, 1, {});
  Writer.Close();
  return Finish(File);
}

String ExportGridToExcelGrouped(const String&, TDBGridX* Grid) {
  TDataSet* DataSet = OpenDataSet(Grid);
  if (!DataSet) return String();
  const QList<TColumnX*> Columns = VisibleColumns(Grid);
  TExportFile File(ExportFolder(), QStringLiteral(".xlsx"));
  const TXlsxCellFormat Header = FormatExcelCell(0);
  const TXlsxCellFormat Cell = FormatExcelCell(2);

  TXlsxWriter Writer(File.WorkName());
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
  WriteRecords(Writer, DataSet, Columns, 2, Cell);
  Writer.Close();
  return Finish(File);
}
