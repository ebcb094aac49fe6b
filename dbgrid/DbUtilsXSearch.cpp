// The default text search over a grid's data set.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DbUtilsX.h"
#include "platform/ui/EscapeWatch.h"
#include <optional>

namespace {
// Contains never matches an empty Text, but whole and start matching do, since an empty Text
// starts every cell. Any Match value outside the three cases yields false.
bool TextMatches(const String& Cell, const String& Text, TGridSearchMatchX Match) {
  switch (Match) {
    case gsmContainsX: return !Text.isEmpty() && Cell.contains(Text);
    case gsmWholeX: return Cell == Text;
    case gsmStartX: return Cell.startsWith(Text);
  }
  return false;
}

// Reads the column's display text when gsoDisplayTextX is set, otherwise its field's text; a
// column without a field reads as empty and matches only whole or start searches for empty text.
String CellText(TColumnX* Column, TGridSearchOptionsX Options) {
  if (Options.Contains(gsoDisplayTextX)) return Column->DisplayText();
  TField* field = Column->Field();
  return field ? field->Text() : String();
}
}  // namespace

// Every visible column takes part in an all-columns search, also those scrolled out of view.
bool SearchGridText(TCustomDBGridX* Grid, const String& FieldName, const String& Text, TGridSearchOptionsX Options,
                    TGridSearchDirectionX Direction, TGridSearchMatchX Match, TGridSearchTreeRangeX) {
  // There is no search without a data source or with an inactive data set.
  TDataSet* dataSet = Grid->DataSource() ? Grid->DataSet() : nullptr;
  if (!dataSet || !dataSet->Active()) return false;
  TColumnX* column = nullptr;
  if (!FieldName.isEmpty()) column = Grid->ColumnByFieldName(FieldName);
  else if (Grid->Options().Contains(dgRowSelect)) {
    // In row-select mode the search starts from the column at the left edge of the view; an index
    // outside Columns leaves no column and the search fails.
    const Integer index = Grid->GridColToColumnIndex(Grid->LeftCol());
    if (index >= 0 && index < Grid->Columns()->Count()) column = Grid->Columns()->Items(index);
  } else {
    column = Grid->SelectedColumn();
  }
  TColumnsXList* visible = Grid->VisibleColumns();
  const Integer n = visible->Count();
  // p is the start column's position among the visible columns. A hidden start column gives -1 and
  // ends the search.
  Integer p = column ? visible->IndexOf(column) : -1;
  if (n == 0 || p < 0) return false;

  const bool ignoreCase = Options.Contains(gsoIgnoreCaseX);
  // The search text is uppercased once here, and each cell is uppercased at the comparison, so
  // both sides are compared in the same case.
  const String text = ignoreCase ? AnsiUpperCase(Text) : Text;
  // gsdAllX counts as forwards.
  const bool forwards = Direction != gsdUpX;
  std::optional<TEscapeWatch> escape;
  // Only an Escape for the grid's own window stops the walk; one meant for another window is
  // held and reaches it afterwards like any other input.
  if (Options.Contains(gsoStopOnEscapeX)) escape.emplace(Grid->HandleAllocated() ? Grid->Handle() : nullptr);
  // Controls stay disabled for the whole walk. The saved position is restored only when nothing is
  // found.
  TDisableControlsLock controlsLock(dataSet);
  Grid->SavePosition();
  // Without all-columns, each step moves one record and p stays fixed. With all-columns, it
  // crosses the visible columns and then wraps: for n = 3, forwards from p = 2 it calls Next and
  // sets p to 0; backwards from p = 0 it calls Prior and sets p to 2.
  auto step = [&] {
    if (!Options.Contains(gsoAllColumnsX)) dataSet->MoveBy(forwards ? 1 : -1);
    else if (forwards && p < n - 1) ++p;
    else if (forwards) {
      dataSet->Next();
      p = 0;
    } else if (p > 0) --p;
    else {
      dataSet->Prior();
      p = n - 1;
    }
  };
  // gsdAllX checks from the first record, including its first cell. Other directions step first,
  // so the current cell is not matched again.
  if (Direction == gsdAllX) dataSet->First();
  else step();
  while (forwards ? !dataSet->Eof() : !dataSet->Bof()) {
    const String cell = CellText(visible->Items(p), Options);
    if (TextMatches(ignoreCase ? AnsiUpperCase(cell) : cell, text, Match)) {
      // On a match the data set stays on the found record and the column becomes selected.
      Grid->SetSelectedIndex(visible->Items(p)->Index());
      return true;
    }
    // Escape is polled only after a cell fails to match.
    if (escape && escape->EscapePressed()) break;
    step();
  }
  Grid->RestorePosition();
  return false;
}
