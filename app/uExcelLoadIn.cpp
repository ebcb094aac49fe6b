/*
 * A modal window that imports a month's salary rows from an .xls workbook. Opening a file lists
 * its sheets, shows the first in the upper grid and rebuilds the mapping table, where each import
 * field gets a sheet column, matched by caption or picked from a popup menu of the sheet's
 * headers. Importing copies the shown sheet and mapping, checks them with ImportMappingRefusal and
 * CountKnownEmployees, runs ImportSheetRows with a progress callback that can cancel, recomputes
 * the month's totals only after a complete run, and reports the outcome. FWorkbook, FTableNames,
 * dsSheet and dsMapping are the shared state, and the column menu is rebuilt each time the sheet
 * shown changes.
 */
#include "app/uExcelLoadIn.h"
#include "app/AppMessages.h"
#include "app/FormControls.h"
#include "dbgrid/DBGridX.h"
#include "grid/FittedNumberX.h"
#include "platform/office/SheetDataSet.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Columns of the mapping grid; the key and required marks stay hidden.
const QStringList MappingColumns{QStringLiteral("指标名称"), QStringLiteral("字段名称"), QStringLiteral("指标类型"),
                                 QStringLiteral("唯一性关键字段"), QStringLiteral("必填字段"),
                                 QStringLiteral("对应Excel列")};
// Positions in MappingColumns of the columns read by index: 0 the caption, 1 the field name, 5 the
// chosen sheet column.
constexpr Integer CaptionColumn = 0, FieldColumn = 1, SheetColumnColumn = 5;
// Widths of the mapping grid's columns: all of them, the sheet column's included, fit the grid.
constexpr Integer MappingColumnWidths[] = {200, 90, 70, 60, 60, 200};
// Text columns wider than this many pixels are cut to it; narrower ones keep their width.
constexpr Integer SheetColumnWidthLimit = 100;
// Rows of an end report listed one by one; the rest are counted.
constexpr qsizetype ReportedRows = 20;

// The lines of Entries, at most ReportedRows of them, each as Line tells it; the sheet rows
// of the others, RowsOf each, are counted in a last line.
template <class TEntry, class TLine, class TRowsOf>
QStringList ReportLines(const QList<TEntry>& Entries, TLine Line, TRowsOf RowsOf) {
  // E.g. 25 failures list the first 20, and the other 5 are counted as "……另有 5 行". For spans
  // RowsOf counts each span's rows, so a 21st span from row 40 to 42 adds 3.
  QStringList Lines;
  Integer Untold = 0;
  for (qsizetype i = 0; i < Entries.size(); ++i) {
    if (i < ReportedRows) Lines << Line(Entries[i]);
    else Untold += RowsOf(Entries[i]);
  }
  if (Untold > 0) Lines << QStringLiteral("……另有 %1 行").arg(Untold);
  return Lines;
}

// The lines of Rows, each with its sheet row.
QStringList RowLines(const QList<TImportRowFailure>& Rows) {
  // Each failure stands for one sheet row.
  return ReportLines(
      Rows, [](const TImportRowFailure& Row) { return QStringLiteral("第 %1 行：%2").arg(Row.SheetRow).arg(Row.Reason); },
      [](const TImportRowFailure&) { return Integer(1); });
}

// The lines of the empty rows' Spans.
QStringList EmptyRowLines(const QList<TImportRowSpan>& Spans) {
  return ReportLines(
      Spans,
      [](const TImportRowSpan& Span) {
        // E.g. First 7 and Last 7 gives "第 7 行"; First 7 and Last 9 gives "第 7 至 9 行".
        const String Rows = Span.First == Span.Last ? QStringLiteral("第 %1 行").arg(Span.First)
                                                    : QStringLiteral("第 %1 至 %2 行").arg(Span.First).arg(Span.Last);
        return Rows + QStringLiteral("：对应的列都没有值，不是工资记录");
      },
      [](const TImportRowSpan& Span) { return Span.Rows(); });
}

// Whether Utf8 may be a number text: only digits, signs, separators, blanks and currency signs.
bool MayBeNumberText(std::string_view Utf8) {
  // At least one digit is required, so a text of signs alone, such as "-" or "%", is refused.
  bool Digit = false;
  for (size_t i = 0; i < Utf8.size(); ++i) {
    const char C = Utf8[i];
    if (C >= '0' && C <= '9') {
      Digit = true;
    } else if (Utf8.substr(i, 3) == "\xEF\xBF\xA5") {  // the full-width yuan sign
      // With the loop's own step this skips all three bytes of the sign.
      i += 2;
    } else if (!std::strchr("+-.,%$ \t\n\v\f\r", C) || C == 0) {
      return false;
    }
  }
  return Digit;
}

// The width of the widest number text of Column among Rows in Canvas's font; 0 when it holds
// none. Digits are about equally wide, so every number text is weighed by its characters'
// widths and only the heaviest few are measured whole, not every cell of a sheet that may hold
// 65 535 rows.
Integer WidestNumberText(const TSheetRows& Rows, int Column, TCanvas& Canvas) {
  // Each ASCII character's width is measured once per call and cached; 0 means not yet measured,
  // so max(1, …) keeps a zero-width character from being measured again. Bytes above 127 weigh
  // nothing here.
  Integer Widths[128] = {};
  const auto Weigh = [&](std::string_view Text) {
    Integer Weight = 0;
    for (const char C : Text) {
      const auto Code = static_cast<unsigned char>(C);
      if (Code >= 128) continue;
      if (Widths[Code] == 0) Widths[Code] = std::max(1, Canvas.TextWidth(QString(QLatin1Char(C))));
      Weight += Widths[Code];
    }
    return Weight;
  };
  // At most 8 distinct texts are kept, heaviest first. A text no heavier than the lightest of a
  // full list is dropped before it is converted, and a text already kept is skipped, so repeated
  // values do not crowd out others.
  constexpr size_t Kept = 8;
  std::vector<std::pair<Integer, String>> Heaviest;
  const auto Consider = [&](std::string_view Text, Integer Weight) {
    if (Heaviest.size() == Kept && Weight <= Heaviest.back().first) return;
    const String Candidate = String::fromUtf8(Text.data(), qsizetype(Text.size()));
    for (const auto& Each : Heaviest)
      if (Each.second == Candidate) return;
    if (Heaviest.size() == Kept) Heaviest.pop_back();
    Heaviest.emplace_back(Weight, Candidate);
    std::sort(Heaviest.begin(), Heaviest.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
  };
  // One buffer is reused for the text of every number cell.
  char Number[SheetNumberChars];
  // Rows without cells are skipped through NextRowWithCells.
  for (qsizetype Row = Rows.NextRowWithCells(0); Row < Rows.size(); Row = Rows.NextRowWithCells(Row + 1)) {
    if (Rows.IsNumber(Row, Column)) {
      const std::string_view Text = SheetNumberText(Rows.Number(Row, Column), Number);
      Consider(Text, Weigh(Text));
    } else if (Rows.IsText(Row, Column)) {
      const std::string_view Text = Rows.Utf8(Row, Column);
      // The byte filter runs first, so the full number check only sees texts of number characters.
      if (!MayBeNumberText(Text) || !IsNumberText(Rows.Text(Row, Column))) continue;
      // A non-ASCII character of a number text is a currency sign, as wide as a digit or more.
      Consider(Text, Weigh(Text) + Integer(std::count_if(Text.begin(), Text.end(), [](char C) { return (C & 0xC0) == 0xC0; })) * Widths[int('0')]);
    }
  }
  // The kept texts are measured whole with the font; with none kept the width is 0 and the column
  // is treated as text.
  Integer Widest = 0;
  for (const auto& Each : Heaviest) Widest = std::max(Widest, Canvas.TextWidth(Each.second));
  return Widest;
}

// The data source is owned by the parent form and freed with it; the grid is read-only.
TDBGridX* DataGrid(TWinControl* Parent, const String& Name, TSheetDataSet* DataSet, Integer Left, Integer Top,
                   Integer Width, Integer Height) {
  auto* Source = new TDataSource(GetParentForm(Parent));
  Source->SetDataSet(DataSet);
  auto* Grid = PlaceControl<TDBGridX>(Parent, Name, Left, Top, Width, Height);
  Grid->SetDataSource(Source);
  Grid->SetReadOnly(true);
  return Grid;
}

}  // namespace

TfrmExcelLoadIn::TfrmExcelLoadIn(TComponent* AOwner, const String& Month, const QList<TImportField>& Fields)
    : TForm(AOwner), FMonth(Month), FFields(Fields) {
  SetName(QStringLiteral("frmExcelLoadIn"));
  SetCaption(QStringLiteral("Excel数据导入工具"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(560);
  // One data set holds the sheet shown, the other the field-to-column mapping table.
  dsSheet = new TSheetDataSet(this);
  dsMapping = new TSheetDataSet(this);

  auto* Page = PlaceControl<TGroupBox>(this, QStringLiteral("grpSource"), 8, 8, 744, 250);
  Page->SetCaption(QStringLiteral("请选择用于导入的Excel文件"));
  auto* TablesLabel = PlaceControl<TLabel>(Page, QStringLiteral("lblTables"), 12, 24, 150, 18);
  TablesLabel->SetCaption(QStringLiteral("Excel文件所包含表名称"));
  cmbTables = PlaceControl<TComboBox>(Page, QStringLiteral("cmbTables"), 168, 20, 220, 24);
  cmbTables->SetStyle(csDropDownList);
  // The sheet list stays disabled until a workbook opens.
  cmbTables->SetEnabled(false);
  cmbTables->OnSelect = [this](TObject*) { cmbTablesClick(); };
  DBGridEh1 = DataGrid(Page, QStringLiteral("DBGridEh1"), dsSheet, 12, 52, 720, 186);

  grpMapping = PlaceControl<TGroupBox>(this, QStringLiteral("grpMapping"), 8, 264, 744, 246);
  grpMapping->SetCaption(QStringLiteral("字段对应设置"));
  Grid = DataGrid(grpMapping, QStringLiteral("Grid"), dsMapping, 12, 22, 620, 212);
  Button1 = PlaceControl<TButton>(grpMapping, QStringLiteral("Button1"), 644, 22, 88, 28);
  Button1->SetCaption(QStringLiteral("对应设定"));
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  pmColumns = new TPopupMenu(this);

  Button6 = PlaceControl<TButton>(this, QStringLiteral("Button6"), 360, 522, 140, 28);
  Button6->SetCaption(QStringLiteral("选择来源Excel数据"));
  Button6->OnClick = [this](TObject*) { Button6Click(); };
  Button4 = PlaceControl<TButton>(this, QStringLiteral("Button4"), 508, 522, 116, 28);
  Button4->SetCaption(QStringLiteral("导入数据"));
  Button4->SetEnabled(false);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  pbImport = PlaceControl<TProgressBar>(this, QStringLiteral("pbImport"), 8, 526, 240, 20);
  btnCancelImport = PlaceControl<TButton>(this, QStringLiteral("btnCancelImport"), 256, 522, 96, 28);
  btnCancelImport->SetCaption(QStringLiteral("取消导入"));
  btnCancelImport->SetEnabled(false);
  btnCancelImport->OnClick = [this](TObject*) { btnCancelImportClick(); };
  btnExit = PlaceControl<TButton>(this, QStringLiteral("btnExit"), 632, 522, 116, 28);
  btnExit->SetCaption(QStringLiteral("退出(&X)"));
  btnExit->SetCancel(true);
  btnExit->SetModalResult(mrCancel);

  // No sheet is open yet, so the column menu stays empty and "对应设定" asks for a file first.
  cmdJSClick();
}

TfrmExcelLoadIn::~TfrmExcelLoadIn() = default;

// Builds the mapping table from FFields with type "CHAR", both marks "N" and no sheet column, so
// earlier choices are dropped; OpenWorkbook then refills them by caption. Widths are set only when
// the grid shows exactly the six columns, and the key and required columns are hidden.
void TfrmExcelLoadIn::cmdJSClick() {
  TSheetTable Rows;
  Rows.Columns = MappingColumns;
  for (const TImportField& Field : FFields)
    Rows.Rows << QStringList{Field.Caption, Field.FieldName, QStringLiteral("CHAR"), QStringLiteral("N"),
                             QStringLiteral("N"), String()};
  dsMapping->SetTable(Rows);
  dsMapping->Open();
  if (Grid->Columns()->Count() == MappingColumns.size()) {
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(MappingColumnWidths[i]);
    Grid->Columns()->Items(3)->SetVisible(false);
    Grid->Columns()->Items(4)->SetVisible(false);
  }
  RebuildColumnMenu();
}

// Each menu item carries its column name by copy; with no sheet open the menu stays empty.
void TfrmExcelLoadIn::RebuildColumnMenu() {
  pmColumns->Items()->Clear();
  if (!dsSheet->Active()) return;
  for (const String& Column : dsSheet->Table().Columns) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(Column);
    Item->OnClick = [this, Column](TObject*) { MapColumnClick(Column); };
    pmColumns->Items()->Add(Item);
  }
}

void TfrmExcelLoadIn::Button6Click() {
  TFileDialogRequest Request;
  Request.Title = QStringLiteral("选择用来导入的数据文件");
  Request.Filter = QStringLiteral("Excel 数据文件(*.xls)|*.xls");
  Request.DefaultExt = QStringLiteral("XLS");
  // A cancelled file dialog changes nothing.
  if (!TDialogs::ChooseFile(Request)) return;
  OpenWorkbook(Request.FileName);
}

// The old sheet and workbook are dropped first, so after a failure no workbook is held and the
// sheet list's handler returns at once. On success the mapping is rebuilt, matched by caption and
// importing enabled; the result tells whether the file opened.
bool TfrmExcelLoadIn::OpenWorkbook(const String& FileName) {
  dsSheet->Close();
  FWorkbook.reset();
  try {
    FWorkbook = std::make_unique<TXlsWorkbook>(FileName);
  } catch (const Exception& E) {
    // What the clerk is asked to check, and why the file was refused.
    ShowAppMessage(QStringLiteral("确认选择的数据文件是正确的数据文件！\r") + E.Message());
    return false;
  }
  try {
    // The list shows each sheet by its own name; the table names behind it carry the "$".
    FTableNames = FWorkbook->TableNames();
    cmbTables->Items()->Clear();
    // E.g. table "Sheet1$" is listed as "Sheet1"; FTableNames keeps the full names at the same
    // indexes as the list.
    for (const String& Name : FTableNames) cmbTables->Items()->Add(Name.endsWith(u'$') ? Name.chopped(1) : Name);
    cmbTables->SetItemIndex(0);
    ShowSheet(FTableNames.value(0));
  } catch (const Exception& E) {
    ShowAppMessage(QStringLiteral("读取数据表发生错误！\r") + E.Message());
    return false;
  }
  cmbTables->SetEnabled(true);
  // The mapping table is rebuilt here, and with the sheet open the column menu now gets the
  // sheet's headers.
  cmdJSClick();
  Button2Click();
  Button4->SetEnabled(true);
  return true;
}

void TfrmExcelLoadIn::ShowSheet(const String& Name) {
  dsSheet->SetTable(FWorkbook->ReadTable(Name));
  dsSheet->Open();
  // Text columns stop at a width that keeps several in view. A column holding numbers fits its
  // widest value instead: a number too wide for its cell shows only as a mark, such as a bank
  // account.
  const TSheetRows& rows = dsSheet->Table().Rows;
  TCanvas measure;
  for (Integer i = 0; i < DBGridEh1->Columns()->Count(); ++i) {
    TColumnX* Column = DBGridEh1->Columns()->Items(i);
    // A grid column without a field gets index -1 and is sized as text.
    const Integer index = Column->Field() ? Column->Field()->Index() : -1;
    measure.SetFont(Column->Font());
    const Integer widest = index >= 0 ? WidestNumberText(rows, index, measure) : 0;
    if (widest == 0) {
      if (Column->Width() > SheetColumnWidthLimit) Column->SetWidth(SheetColumnWidthLimit);
      continue;
    }
    // A left-aligned cell writes its text 2 pixels in from either edge.
    measure.SetFont(Column->Title()->Font());
    // E.g. a title 60 pixels wide and a widest number of 85 gives 85 + 4 = 89.
    Column->SetWidth(std::max(measure.TextWidth(Column->Title()->Caption()), widest) + 4);
  }
}

void TfrmExcelLoadIn::cmbTablesClick() {
  // Nothing happens before a workbook is open or when no sheet is selected.
  if (!FWorkbook || cmbTables->ItemIndex() < 0) return;
  try {
    ShowSheet(FTableNames.value(cmbTables->ItemIndex()));
  } catch (const Exception& E) {
    ShowAppMessage(QStringLiteral("读取数据表发生错误！\r") + E.Message());
    return;
  }
  // The menu follows the new sheet's headers; a sheet that fails to read leaves the old menu.
  RebuildColumnMenu();
}

// Each field whose caption matches a sheet column gets that column; unmatched fields keep what
// they had. The table returns to its first row.
void TfrmExcelLoadIn::Button2Click() {
  if (!dsSheet->Active()) return;
  const TSheetTable& Sheet = dsSheet->Table();
  for (dsMapping->First(); !dsMapping->Eof(); dsMapping->Next()) {
    const Integer Found = MatchSheetColumn(Sheet, dsMapping->Fields()->Fields(CaptionColumn)->AsString());
    if (Found < 0) continue;
    dsMapping->Edit();
    dsMapping->Fields()->Fields(SheetColumnColumn)->SetAsString(Sheet.Columns[Found]);
    dsMapping->Post();
  }
  dsMapping->First();
}

// The menu is empty until a sheet is open; it pops up at the button's top-left corner.
void TfrmExcelLoadIn::Button1Click() {
  if (pmColumns->Items()->Count() == 0) {
    ShowAppMessage(QStringLiteral("请首先选择源Excel数据文件，然后再指定列对应关系。"));
    return;
  }
  const TPoint At = Button1->ClientToScreen(TPoint{0, 0});
  pmColumns->Popup(At.X, At.Y);
}

// Sets the sheet column of the mapping grid's current row.
void TfrmExcelLoadIn::MapColumnClick(const String& SheetColumn) {
  if (!dsMapping->Active() || dsMapping->IsEmpty()) return;
  dsMapping->Edit();
  dsMapping->Fields()->Fields(SheetColumnColumn)->SetAsString(SheetColumn);
  dsMapping->Post();
}

// Walks every mapping row as field name and sheet column, then restores the bookmark so the grid's
// current row stays; empty when the table is not open.
QList<TImportMapping> TfrmExcelLoadIn::Mapping() const {
  QList<TImportMapping> Result;
  if (!dsMapping->Active()) return Result;
  const TBookmarkStr Place = dsMapping->Bookmark();
  for (dsMapping->First(); !dsMapping->Eof(); dsMapping->Next())
    Result << TImportMapping{dsMapping->Fields()->Fields(FieldColumn)->AsString(),
                             dsMapping->Fields()->Fields(SheetColumnColumn)->AsString()};
  dsMapping->SetBookmark(Place);
  return Result;
}

void TfrmExcelLoadIn::Button4Click() {
  if (!dsSheet->Active()) return;
  // The import works on its own copy of the sheet and mapping, and while it runs the
  // window's sheet and mapping cannot be changed.
  const TSheetTable Sheet = dsSheet->Table();
  const QList<TImportMapping> Map = Mapping();
  const String Refusal = ImportMappingRefusal(FFields, Map, Sheet);
  if (!Refusal.isEmpty()) {
    ShowAppMessage(Refusal);
    return;
  }
  // Known counts rows whose employee already has a record this month, by employee code or by name
  // and department.
  Integer Known = 0;
  try {
    Known = CountKnownEmployees(Sheet, Map, FMonth);
  } catch (const Exception& E) {
    ShowAppMessage(QStringLiteral("读取数据库发生错误！\n") + E.Message());
    return;
  }
  // Asked only when some rows match; any answer but Yes stops the import.
  if (Known > 0 &&
      TDialogs::MessageDlg(QStringLiteral("要导入的数据中有 %1 条对应的职员本月已有工资记录（职员编码相同，或姓名和部门相同），"
                                          "继续导入会使这些职员在本月重复发放工资。\n是否仍然导入？")
                               .arg(Known),
                           mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  FCancelImport = false;
  TImportRun Run;
  String TotalsFailure;
  {
    // The exit button is locked too, so the window cannot close during a run; the guard unlocks
    // all of these on leaving the block.
    const QList<TControl*> Locked{cmbTables, Button6, Button1, Grid, btnExit};
    Button4->SetEnabled(false);
    for (TControl* Control : Locked) Control->SetEnabled(false);
    btnCancelImport->SetEnabled(true);
    const TScopeGuard Unlock([this, &Locked] {
      btnCancelImport->SetEnabled(false);
      for (TControl* Control : Locked) Control->SetEnabled(true);
    });
    pbImport->SetPosition(0);
    // The callback sets the progress bar and lets events through, so the cancel click reaches
    // FCancelImport; returning false asks the run to stop.
    Run = ImportSheetRows(Sheet, Map, FMonth, [this](Integer Done, Integer Count) {
      pbImport->SetMax(Count);
      pbImport->SetPosition(Done);
      Application->ProcessMessages();
      return !FCancelImport;
    });
    // Only a cancelled or failed run re-enables importing; after a complete run the import button
    // stays disabled.
    if (Run.Cancelled || !Run.Failure.isEmpty()) {
      pbImport->SetPosition(0);
      Button4->SetEnabled(true);
    } else {
      try {
        // Totals are recomputed only after a complete run, starting from Run.FirstKey; a failure
        // here is reported, and the imported rows stay.
        RecomputeMonthTotals(FMonth, Run.FirstKey);
      } catch (const Exception& E) {
        TotalsFailure = E.Message();
      }
    }
  }
  // A cancelled or failed run reports that no data was imported.
  if (Run.Cancelled || !Run.Failure.isEmpty()) {
    ShowAppMessage(Run.Cancelled ? QStringLiteral("导入已取消，没有导入任何数据。")
                                 : QStringLiteral("导入数据失败，没有导入任何数据：") + Run.Failure);
    return;
  }
  String Summary = QStringLiteral("导入数据结束！导入 %1 条，其中按本月工资项目公式和个税计算 %2 条").arg(Run.Imported).arg(Run.Computed);
  if (Run.SkippedCount() > 0) Summary += QStringLiteral("，跳过 %1 条").arg(Run.SkippedCount());
  QStringList Lines{Summary + QStringLiteral("。")};
  // Skipped rows and empty row spans are listed up to the cap, the rest counted.
  Lines << RowLines(Run.Skipped) << EmptyRowLines(Run.EmptyRows);
  if (!Run.CalcErrors.isEmpty()) {
    Lines << QStringLiteral("以下计算公式发生错误，相应工资项目按 0 计：");
    Lines << RowLines(Run.CalcErrors);
  }
  if (!TotalsFailure.isEmpty()) Lines << QStringLiteral("重新计算工资合计失败：") + TotalsFailure;
  ShowAppMessage(Lines.join(u'\n'));
}

// Read by the progress callback, which stops the run at its next call.
void TfrmExcelLoadIn::btnCancelImportClick() { FCancelImport = true; }

// The window lives on the stack and is destroyed once its modal loop ends.
void ShowExcelLoadIn(const String& Month, const QList<TImportField>& Fields) {
  TfrmExcelLoadIn Form(nullptr, Month, Fields);
  Form.ShowModal();
}
