/*
 * Turns a workbook file into its sheet names and tables by running the reader program, with limits
 * scaled to the file's size, and parsing the program's output while it is still being written. The
 * constructor does all the reading: it works out the limits, parses the output against the cell
 * budget, has the run confirm that the reader ended well, and only then looks at the open error.
 * The sheets are then kept in three lists that share one index, which TableNames and ReadTable use
 * afterwards without touching the file again.
 */
#include "platform/office/XlsWorkbook.h"
#include "platform/office/XlsReaderOutput.h"
#include "platform/office/XlsReaderProcess.h"
#include "platform/office/XlsReaderStream.h"
#include <QFileInfo>

namespace {

// Why the reader could not open a workbook, by its error code.
String OpenErrorText(int Code) {
  switch (Code) {
    case xls_reader::reNotCompoundDocument:
      return QStringLiteral("它不是 .xls 工作簿（Excel 5.0 及以后的工作簿，或本程序导出的工作表），可能是其他格式的文件");
    case xls_reader::reDamagedContainer: return QStringLiteral("工作簿的文件结构已损坏");
    case xls_reader::reNoWorkbookStream: return QStringLiteral("文件中没有工作簿数据，可能是其他 Office 文档");
    case xls_reader::reUnknownBiffVersion:
      return QStringLiteral("工作簿的版本无法识别（只能导入 Excel 5.0 及以后的 .xls 工作簿和本程序导出的工作表）");
    case xls_reader::reDamagedWorkbook: return QStringLiteral("工作簿的内容已损坏");
    case xls_reader::reUnknownCodePage: return QStringLiteral("工作簿文字的编码（代码页）无法识别，文字无法正确读出");
    case xls_reader::reNotRegularFile: return QStringLiteral("它不是普通文件（而是文件夹、管道或设备）");
    case xls_reader::reCannotOpen: return QStringLiteral("文件无法打开（没有读取权限，或者文件已不存在）");
    // A code outside the known ones still gets a message, with the number shown, so a newer reader
    // cannot leave the error without text.
    default: return QStringLiteral("读取程序报告了未知的错误（%1）").arg(Code);
  }
}

}  // namespace

TXlsWorkbook::TXlsWorkbook(const String& FileName, const String& ReaderProgram) : FFileName(FileName) {
  // Only the file's size is asked for here; the reader program opens it, under its time
  // limit, so that a file that never delivers its bytes cannot hold up the caller.
  const QFileInfo Info(FileName);
  if (!Info.exists())
    throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：文件不存在").arg(FileName));
  // A path that exists but is no regular file gets the limits for 0 bytes, the smallest there are:
  // 128 MiB of address space, 10 CPU seconds and 256 × 1024 cells.
  const TXlsReaderLimits Limits = XlsReaderLimitsFor(Info.isFile() ? Info.size() : 0);
  // If parsing raises, the destructor of Reader kills a reader still running, so no process
  // outlives a failed constructor.
  TXlsReaderRun Reader(ReaderProgram.isEmpty() ? XlsReaderProgram() : ReaderProgram, FileName, Limits);
  TXlsReaderResult Result = ParseXlsReaderOutput(Reader, Limits.Cells, FileName);
  // Finish runs before the open error is looked at, so trailing output or a failing exit raises
  // its own message instead of the open error's.
  Reader.Finish();
  if (Result.OpenError != 0)
    throw EWorkbookError(QStringLiteral("无法读取工作簿“%1”：%2").arg(FileName, OpenErrorText(Result.OpenError)));
  // Each sheet's name, table and error go in at the same index, so an index found in FSheets finds
  // that sheet's table and error.
  for (TXlsReaderSheet& Sheet : Result.Sheets) {
    FSheets << Sheet.Name;
    FTables << std::move(Sheet.Table);
    FErrors << Sheet.Error;
  }
}

TXlsWorkbook::~TXlsWorkbook() = default;

QStringList TXlsWorkbook::TableNames() const {
  QStringList Names;
  for (const String& Sheet : FSheets) Names << Sheet + u'$';
  return Names;
}

TSheetTable TXlsWorkbook::ReadTable(const String& Name) const {
  // Only one trailing "$" is removed, so "Sheet1$" and "Sheet1" both look up "Sheet1"; if two
  // sheets share a name, indexOf finds the first.
  const String Sheet = Name.endsWith(u'$') ? Name.chopped(1) : Name;
  const qsizetype Index = FSheets.indexOf(Sheet);
  if (Index < 0) throw EWorkbookError(QStringLiteral("工作簿“%1”中没有工作表 %2").arg(FFileName, Name));
  // An unreadable sheet raises the reason stored for it, and a readable one is returned as a copy,
  // so the workbook keeps its tables for later calls.
  if (!FTables[Index]) throw EWorkbookError(FErrors[Index]);
  return *FTables[Index];
}
