#pragma once
// The rows of a sheet below its first row, compactly: each cell is empty, a
// number or a text. A number keeps its value and is made text only when asked
// for it, so a sheet of many thousand amounts costs no text per amount unless
// it is shown. Only the cells that hold values are kept, so a sheet costs what
// it holds however far its rows and columns reach; empty cells and rows read
// as empty. Copies share the cells until one is changed. A sheet read from a
// workbook takes the cells as the reader program laid them out, in memory that
// fills quickly however large it is.
#include "platform/office/XlsReaderStream.h"
#include "platform/rtl/SysUtils.h"
#include <QStringList>
#include <cstring>
#include <memory>
#include <string_view>

// A number as a person typed it: no exponent, no trailing zeros, "." as
// decimal point whatever the machine's locale, and as many digits as it
// takes to read back the very same number. Buffer must hold SheetNumberChars.
inline constexpr int SheetNumberChars = 400;
std::string_view SheetNumberText(double Value, char* Buffer);
String SheetNumberText(double Value);
// The length of SheetNumberText(Value).
int SheetNumberLength(double Value);

class TSheetRows {
public:
  using TCell = xls_reader::TStreamCell;
  // The most columns a table has, as a sheet has.
  static constexpr int MaxWidth = 256;

  TSheetRows();
  // Rows as long as the first one added; the cells added to a row are its first ones, the rest empty.
  qsizetype size() const { return FCount; }
  bool isEmpty() const { return FCount == 0; }
  int Width() const { return FWidth; }
  // The cells the table keeps: only those given a value, so that a large
  // table with few values costs little.
  qsizetype CellCount() const { return FView.CellCount; }

  // Starts a row of Width cells, at most MaxWidth (the first row started sets Width for all).
  void AddRow(int Width);
  // The next cell of the row; cells beyond its width are dropped.
  void AddNumber(double Value);
  void AddText(const String& Value);
  void AddText(const char* Utf8, qsizetype Length);
  // A row of texts, an empty text as an empty cell.
  TSheetRows& operator<<(const QStringList& Row);

  // Rows × Width empty cells, at most MaxWidth columns, to be given values
  // by Place and their texts by ResizeTexts.
  void Allocate(qsizetype Rows, int Width);
  // Room for Cells cells to be placed, so that they need not be moved as
  // they come; memory only set aside, not filled, until they come.
  void Reserve(qsizetype Cells);
  // Count cells, each at its place, Cell.Row and Cell.Column, inside the
  // table; places come in any order, and of two cells at one place the later
  // holds.
  void Place(const TCell* Cells, qsizetype Count);
  // Orders the cells placed by their places and gives back most of the room
  // they did not take; reads come after it. The cells kept must then be
  // empty, numbers or texts within the texts.
  void Arrange();
  // The cells kept, CellCount of them, by row and then column.
  TCell* Cells();
  // Room for Bytes bytes of texts, to be filled before the cells are read.
  char* ResizeTexts(qsizetype Bytes);
  const char* Texts() const;

  bool IsNumber(qsizetype Row, int Column) const { return Kind(Row, Column) == xls_reader::ckNumber; }
  bool IsText(qsizetype Row, int Column) const { return Kind(Row, Column) == xls_reader::ckText; }
  bool IsEmpty(qsizetype Row, int Column) const { return Kind(Row, Column) == xls_reader::ckEmpty; }
  double Number(qsizetype Row, int Column) const {
    double Value = 0;
    if (const TCell* Cell = Find(Row, Column)) std::memcpy(&Value, &Cell->Value, sizeof Value);
    return Value;
  }
  // The cell as text: a number as SheetNumberText writes it, empty for an empty cell or one outside the row.
  String Text(qsizetype Row, int Column) const;
  // The UTF-8 bytes of a text cell.
  std::string_view Utf8(qsizetype Row, int Column) const;
  // The first row from Row on that holds a kept cell, size() when none does: the rows
  // between are empty, so a walk over the values need not visit them.
  qsizetype NextRowWithCells(qsizetype Row) const;
  // How many rows hold a kept cell: the rows a walk over the values visits.
  qsizetype RowsWithCells() const { return FView.RowCount; }
  // Every cell of Row as text.
  QStringList operator[](qsizetype Row) const;

private:
  struct TStorage;
  // A row that holds cells: its index and where its cells start among the cells kept.
  struct TRowStart {
    quint32 Row;
    quint32 First;
  };
  // The cell kept at (Row, Column), or nullptr when the table keeps none there.
  const TCell* Find(qsizetype Row, int Column) const {
    if (Row < 0 || Row >= FCount || Column < 0 || Column >= FWidth || FView.RowCount == 0) return nullptr;
    // In most sheets every row holds values and so sits at its own index, and every column
    // of a row at its own place; others are searched for.
    qsizetype Index = qMin(Row, FView.RowCount - 1);
    if (FView.Rows[Index].Row != quint32(Row) && (Index = SearchRow(Row, Index)) < 0) return nullptr;
    const qsizetype First = FView.Rows[Index].First;
    const qsizetype End = Index + 1 < FView.RowCount ? qsizetype(FView.Rows[Index + 1].First) : FView.CellCount;
    const qsizetype Guess = First + Column;
    if (Guess < End && FView.Cells[Guess].Column == Column) return FView.Cells + Guess;
    return SearchColumn(First, qMin(Guess, End), Column);
  }
  // The index of Row's start before Before, or -1 when it holds no cells.
  qsizetype SearchRow(qsizetype Row, qsizetype Before) const;
  // The cell of Column among the cells from First up to End, or nullptr.
  const TCell* SearchColumn(qsizetype First, qsizetype End, int Column) const;
  std::uint8_t Kind(qsizetype Row, int Column) const {
    const TCell* Cell = Find(Row, Column);
    return Cell ? Cell->Kind : std::uint8_t(xls_reader::ckEmpty);
  }
  // The storage, this table's own.
  TStorage& Own();
  // Keeps Cell in Row, after the cells kept so far.
  void Append(qsizetype Row, const TCell& Cell);
  // Points the view at the storage, after its cells or rows changed.
  void Refresh();

  std::shared_ptr<TStorage> FStorage;
  // Where the storage's cells and rows lie, for Find.
  struct {
    const TCell* Cells = nullptr;
    qsizetype CellCount = 0;
    const TRowStart* Rows = nullptr;
    qsizetype RowCount = 0;
  } FView;
  qsizetype FCount = 0;
  int FWidth = -1;
  int FFilled = 0;  // cells added to the last row
  // Whether the cells placed so far came by row and then column, each place once.
  bool FArranged = true;
};
