#pragma once
// Handing a grid to a spreadsheet program: the grid's visible columns and
// every record written into a workbook in the export folder (ExportFile.h),
// which is then opened with the desktop's program for it.
#include "platform/rtl/Types.h"

class TDBGridX;
class TColumnX;

// The text a data cell shows in a workbook: for a key-list column the
// pick-list entry whose key equals the field's text (nothing when no key
// does), otherwise the field's text.
String ExportCellText(TColumnX* Column);

// The grid's visible columns and every record written by the grid library as a BIFF
// worksheet (.xls) and opened (where no program opens it, the clerk is told where it is);
// the title is not used. Returns the file; failures raise and leave no file.
String ExportGridToXls(const String& Title, TDBGridX* Grid);

// An .xlsx with each visible column's whole title caption in row 1 and one row
// per record below, amounts and dates as numbers in the formats the grid shows;
// opened afterwards as an .xls is. The data set is walked from its first record
// and left after its last. Returns the file; a closed data set is reported with
// a message and gives an empty name. Failures raise and leave no file.
String ExportGridToExcel(const String& Title, TDBGridX* Grid);

// As ExportGridToExcel with two header rows: a caption "group|item" puts the
// group over the item, a caption without "|" spans both rows, and the
// earnings ("应发工资") and deductions ("应扣/代扣工资") groups are merged over
// their columns up to their "合计" column. Every cell is wrapped, bordered and
// bold in the font "宋体 "; header cells are centred.
String ExportGridToExcelGrouped(const String& Title, TDBGridX* Grid);
