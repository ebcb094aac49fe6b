#pragma once
// The sheets of an .xls workbook from the output of the reader program
// (XlsReaderStream.h), which may be anything when the workbook was hostile:
// every field is checked, sizes against what the output may still hold
// before anything is set aside for them, and the cells against a budget the
// caller sets from the file's size.
#include "platform/office/XlsWorkbook.h"
#include <optional>

struct TXlsReaderSheet {
  String Name;
  // The table, or empty when the sheet cannot be read; then Error says why.
  std::optional<TSheetTable> Table;
  String Error;
};

struct TXlsReaderResult {
  // The reader's error code when it could not open the workbook, else 0.
  int OpenError = 0;
  QList<TXlsReaderSheet> Sheets;
};

// Where the output comes from, as it comes.
class TXlsOutputSource {
public:
  virtual ~TXlsOutputSource() = default;
  // Up to Max bytes of output as they come; 0 at its end.
  virtual qint64 ReadSome(char* Into, qint64 Max) = 0;
  // The most bytes the output may still hold.
  virtual qint64 Left() const = 0;
  // Told that the output ended before its end mark: raises what explains it, if anything does.
  virtual void EndedEarly() {}
};

// Reads the output from Source up to its end mark. Sheets that hold more
// than MaxCells cells in all, or titles that would take more memory than the
// output may hold (or those of one sheet of the largest width, when that is
// more), raise with the sheet named, as does any output that does not follow the
// form; the messages name FileName.
TXlsReaderResult ParseXlsReaderOutput(TXlsOutputSource& Source, qint64 MaxCells, const String& FileName);
// The same from the whole output, which must end with the end mark.
TXlsReaderResult ParseXlsReaderOutput(const QByteArray& Output, qint64 MaxCells, const String& FileName);
