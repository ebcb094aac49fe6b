/*
 * Writes a workbook of one sheet, "Sheet1", through libxlsxwriter, whose functions are looked up
 * in the shared library the first time any writer needs them. TXlsxWriter keeps the library's
 * workbook, its sheet and a cache of the formats made so far in TState. Each write turns its text
 * into UTF-8, finds or makes the cell's format, and raises EWorkbookError with the library's own
 * message when the call fails. Every call into the library runs under TCNumericLocale. The library
 * only puts the file on disk when the workbook is closed, so a finished file needs Close; a writer
 * destroyed without it closes the workbook and then deletes the file.
 */
#include "platform/office/XlsxWriter.h"
#include "platform/office/WorkbookErrors.h"
#include "platform/rtl/LazyLibrary.h"
#include <QFile>
#include <locale.h>
#include <map>
#include <xlsxwriter.h>

namespace {
// The workbook library's functions, loaded when the first workbook is written: a program
// start that writes none does not load it.
struct TXlsxFunctions {
  // Each field has exactly the pointer type of the function the header declares, so calls through
  // it are checked the same way direct calls would be.
  decltype(&::workbook_new_opt) workbook_new_opt;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet;
  decltype(&::workbook_add_format) workbook_add_format;
  decltype(&::workbook_close) workbook_close;
  decltype(&::worksheet_write_string) worksheet_write_string;
  decltype(&::worksheet_write_number) worksheet_write_number;
  decltype(&::worksheet_write_blank) worksheet_write_blank;
  decltype(&::worksheet_merge_range) worksheet_merge_range;
  decltype(&::worksheet_set_column) worksheet_set_column;
  decltype(&::format_set_bold) format_set_bold;
  decltype(&::format_set_text_wrap) format_set_text_wrap;
  decltype(&::format_set_align) format_set_align;
  decltype(&::format_set_border) format_set_border;
  decltype(&::format_set_font_name) format_set_font_name;
  decltype(&::format_set_num_format) format_set_num_format;
  decltype(&::lxw_strerror) lxw_strerror;
};

TXlsxFunctions LoadXlsx() {
  // Being static, the library is opened once for the process, and every later lookup uses the same
  // handle.
  static TLazyLibrary library("libxlsxwriter.so.4");
  // The braces start every pointer as null before it is filled in.
  TXlsxFunctions functions{};
  functions.workbook_new_opt = library.Function<decltype(workbook_new_opt)>("workbook_new_opt");
  functions.workbook_add_worksheet = library.Function<decltype(workbook_add_worksheet)>("workbook_add_worksheet");
  functions.workbook_add_format = library.Function<decltype(workbook_add_format)>("workbook_add_format");
  functions.workbook_close = library.Function<decltype(workbook_close)>("workbook_close");
  functions.worksheet_write_string = library.Function<decltype(worksheet_write_string)>("worksheet_write_string");
  functions.worksheet_write_number = library.Function<decltype(worksheet_write_number)>("worksheet_write_number");
  functions.worksheet_write_blank = library.Function<decltype(worksheet_write_blank)>("worksheet_write_blank");
  functions.worksheet_merge_range = library.Function<decltype(worksheet_merge_range)>("worksheet_merge_range");
  functions.worksheet_set_column = library.Function<decltype(worksheet_set_column)>("worksheet_set_column");
  functions.format_set_bold = library.Function<decltype(format_set_bold)>("format_set_bold");
  functions.format_set_text_wrap = library.Function<decltype(format_set_text_wrap)>("format_set_text_wrap");
  functions.format_set_align = library.Function<decltype(format_set_align)>("format_set_align");
  functions.format_set_border = library.Function<decltype(format_set_border)>("format_set_border");
  functions.format_set_font_name = library.Function<decltype(format_set_font_name)>("format_set_font_name");
  functions.format_set_num_format = library.Function<decltype(format_set_num_format)>("format_set_num_format");
  functions.lxw_strerror = library.Function<decltype(lxw_strerror)>("lxw_strerror");
  return functions;
}

// A library that cannot be loaded fails the workbook like any other fault, with its reason.
const TXlsxFunctions& Xlsx() {
  try {
    // If LoadXlsx raises, the static is not counted as initialised, so the next call tries to load
    // the library again and does not return a half-filled table.
    static const TXlsxFunctions functions = LoadXlsx();
    return functions;
  } catch (const ELibraryNotFound& E) {
    // Turning the loader's error into EWorkbookError means callers only have to handle one kind of
    // error for any failure in writing a workbook.
    throw EWorkbookError(E.Message());
  }
}

// The library prints numbers with the C library's printf, which follows the
// process's numeric locale: under a locale with a decimal comma it would write
// "100,25", which no reader takes for a number. Every call that may write runs
// with the C numeric locale on this thread.
class TCNumericLocale {
 public:
  // The thread keeps its other categories (text conversion) as they were.
  TCNumericLocale() {
    // uselocale with a null argument only returns the thread's current locale. Duplicating it
    // gives newlocale a base that this object owns.
    locale_t current = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (!current) return;
    // When it succeeds, newlocale uses up current, so current must not be freed on this path. Only
    // LC_NUMERIC changes, to "C".
    FLocale = newlocale(LC_NUMERIC_MASK, "C", current);
    // When it fails, current is still ours and is freed here; FLocale stays null, so the
    // destructor does nothing and the thread keeps its own locale.
    if (!FLocale) {
      freelocale(current);
      return;
    }
    // The earlier thread locale is kept but not owned, since it may be the global one, and it is
    // never freed.
    FPrevious = uselocale(FLocale);
  }
  ~TCNumericLocale() {
    if (!FLocale) return;
    // The old locale has to be back in use before FLocale is freed, because a locale still in use
    // by the thread must not be freed.
    uselocale(FPrevious);
    freelocale(FLocale);
  }
  TCNumericLocale(const TCNumericLocale&) = delete;
  TCNumericLocale& operator=(const TCNumericLocale&) = delete;

 private:
  locale_t FLocale = nullptr;
  locale_t FPrevious = nullptr;
};
}  // namespace

struct TXlsxWriter::TState {
  String FileName;
  QByteArray NativeName;
  lxw_workbook* Workbook = nullptr;
  lxw_worksheet* Sheet = nullptr;
  // Formats are keyed by all their settings, so cells with the same settings share one library
  // format and no duplicate is added to the workbook.
  std::map<String, lxw_format*> Formats;

  lxw_format* FormatOf(const TXlsxCellFormat& Format) {
    // A default format passes null, which gives the library's default cell format without adding a
    // format object.
    if (Format == TXlsxCellFormat()) return nullptr;
    // The newline keeps the font name apart from the number format, so font "A" with format "B1"
    // and font "AB" with format "1" get different keys.
    const String Key = QStringLiteral("%1%2%3%4%5%6\n%7")
                           .arg(Format.Bold)
                           .arg(Format.Wrap)
                           .arg(Format.Centre)
                           .arg(Format.CentreVertically)
                           .arg(Format.ThinBorder)
                           .arg(Format.FontName, Format.NumberFormat);
    auto Found = Formats.find(Key);
    if (Found != Formats.end()) return Found->second;
    // The format belongs to the workbook and is freed with it, which is why the map holds raw
    // pointers and never frees them.
    lxw_format* Made = Xlsx().workbook_add_format(Workbook);
    if (Format.Bold) Xlsx().format_set_bold(Made);
    if (Format.Wrap) Xlsx().format_set_text_wrap(Made);
    if (Format.Centre) Xlsx().format_set_align(Made, LXW_ALIGN_CENTER);
    if (Format.CentreVertically) Xlsx().format_set_align(Made, LXW_ALIGN_VERTICAL_CENTER);
    if (Format.ThinBorder) Xlsx().format_set_border(Made, LXW_BORDER_THIN);
    if (!Format.FontName.isEmpty()) Xlsx().format_set_font_name(Made, Format.FontName.toUtf8().constData());
    if (!Format.NumberFormat.isEmpty()) Xlsx().format_set_num_format(Made, Format.NumberFormat.toUtf8().constData());
    Formats.emplace(Key, Made);
    return Made;
  }

  // Any code other than LXW_NO_ERROR raises, with the library's text for that code and the file's
  // name.
  void Check(lxw_error Code, const String& What) const {
    if (Code != LXW_NO_ERROR)
      throw EWorkbookError(QStringLiteral("%1 in %2: %3").arg(What, FileName, QString::fromUtf8(Xlsx().lxw_strerror(Code))));
  }
};

TXlsxWriter::TXlsxWriter(const String& FileName, bool InlineStrings) : FState(std::make_unique<TState>()) {
  FState->FileName = FileName;
  // The name handed to the library is in the local 8-bit encoding the file system uses. It is kept
  // in the state for as long as the writer lives.
  FState->NativeName = FileName.toLocal8Bit();
  lxw_workbook_options Options = {};
  // With InlineStrings the library runs in its constant-memory mode, which stores texts inside
  // their cells instead of in a shared table.
  Options.constant_memory = InlineStrings ? LXW_TRUE : LXW_FALSE;
  FState->Workbook = Xlsx().workbook_new_opt(FState->NativeName.constData(), &Options);
  if (!FState->Workbook) throw EWorkbookError(QStringLiteral("Cannot start the workbook %1").arg(FileName));
  FState->Sheet = Xlsx().workbook_add_worksheet(FState->Workbook, "Sheet1");
}

TXlsxWriter::~TXlsxWriter() {
  // The guard covers the close call below, which writes out the whole file.
  const TCNumericLocale numbers;
  if (!FState->Workbook) return;
  // The library writes only on close: close into the file, then remove it,
  // as an abandoned workbook must not look like a finished one.
  Xlsx().workbook_close(FState->Workbook);
  QFile::remove(FState->FileName);
}

// Row and Column count from 0, while the error message counts from 1: row 0, column 2 is reported
// as "cell 1,3".
void TXlsxWriter::Write(Integer Row, Integer Column, const String& Text, const TXlsxCellFormat& Format) {
  const TCNumericLocale numbers;
  FState->Check(Xlsx().worksheet_write_string(FState->Sheet, lxw_row_t(Row), lxw_col_t(Column), Text.toUtf8().constData(),
                                       FState->FormatOf(Format)),
                QStringLiteral("Cannot write cell %1,%2").arg(Row + 1).arg(Column + 1));
}

void TXlsxWriter::WriteNumber(Integer Row, Integer Column, double Value, const TXlsxCellFormat& Format) {
  const TCNumericLocale numbers;
  FState->Check(Xlsx().worksheet_write_number(FState->Sheet, lxw_row_t(Row), lxw_col_t(Column), Value, FState->FormatOf(Format)),
                QStringLiteral("Cannot write cell %1,%2").arg(Row + 1).arg(Column + 1));
}

void TXlsxWriter::WriteBlank(Integer Row, Integer Column, const TXlsxCellFormat& Format) {
  const TCNumericLocale numbers;
  FState->Check(Xlsx().worksheet_write_blank(FState->Sheet, lxw_row_t(Row), lxw_col_t(Column), FState->FormatOf(Format)),
                QStringLiteral("Cannot write cell %1,%2").arg(Row + 1).arg(Column + 1));
}

void TXlsxWriter::Merge(Integer FirstRow, Integer FirstColumn, Integer LastRow, Integer LastColumn, const String& Text,
                        const TXlsxCellFormat& Format) {
  const TCNumericLocale numbers;
  FState->Check(Xlsx().worksheet_merge_range(FState->Sheet, lxw_row_t(FirstRow), lxw_col_t(FirstColumn), lxw_row_t(LastRow),
                                      lxw_col_t(LastColumn), Text.toUtf8().constData(), FState->FormatOf(Format)),
                QStringLiteral("Cannot merge cells %1,%2 to %3,%4").arg(FirstRow + 1).arg(FirstColumn + 1).arg(LastRow + 1).arg(LastColumn + 1));
}

// Only the width of this one column is set. The null format leaves how its cells look as it was.
void TXlsxWriter::SetColumnWidth(Integer Column, double Characters) {
  const TCNumericLocale numbers;
  FState->Check(Xlsx().worksheet_set_column(FState->Sheet, lxw_col_t(Column), lxw_col_t(Column), Characters, nullptr),
                QStringLiteral("Cannot size column %1").arg(Column + 1));
}

void TXlsxWriter::Close() {
  const TCNumericLocale numbers;
  lxw_workbook* Workbook = FState->Workbook;
  // The pointer is cleared before the close, so the destructor does not close the workbook a
  // second time or delete the file once Close has been called, even if this close raises.
  FState->Workbook = nullptr;
  FState->Check(Xlsx().workbook_close(Workbook), QStringLiteral("Cannot write the workbook"));
}
