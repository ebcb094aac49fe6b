/*
 * Holds the colour policy the grids share. It keeps a process-wide screen colour count, read from
 * the primary screen when a style is made and again on WM_SYSCOLORCHANGE through its hidden
 * window. DataCellColors and FixedCellColors use that count to choose between lightened blends and
 * solid system colours for selected and hot-tracked cells. Grids register with the style, and its
 * destructor hands each of them a nil style.
 */
#include "dbgrid/DBGridXStyle.h"
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXRegisteredGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemColors.h"
#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QScreen>

namespace {
// -1, meaning more than 256 colours, until ReadColorDepth sets it.
Integer GScreenColorCount = -1;

// One third and two thirds of the way, in 255ths.
constexpr double OneThird = 85.33, TwoThirds = 170.67;
}  // namespace

Integer ScreenColorCount() { return GScreenColorCount; }
void SetScreenColorCount(Integer Value) { GScreenColorCount = Value; }

TDBGridXStyle* GlobalGridStyle() { return DBGridXGlobals().Style.get(); }

TDBGridXStyle::TDBGridXStyle()
    : FStyleWindow(std::make_unique<TUtilityWindow>([this](TMessage& Message) { StyleWndProc(Message); })) {
  ReadColorDepth();
}

TDBGridXStyle::~TDBGridXStyle() {
  FStyleWindow.reset();
  registeredgrids::ReleaseAll(FRegisteredGrids, [](TCustomDBGridX* Grid) { Grid->SetStyle(nullptr); });
}

void TDBGridXStyle::StyleWndProc(TMessage& Message) {
  if (Message.Msg != WM_SYSCOLORCHANGE) return;
  try {
    ReadColorDepth();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TDBGridXStyle::ReadColorDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // A palette screen counts its colours; anything deeper than 8 bits is "more than 256".
  const int depth = screen->depth();
  // A depth of 8 gives 256 and a depth of 4 gives 16; a depth of 16, 24 or 32 gives -1.
  SetScreenColorCount(depth > 8 ? -1 : 1 << depth);
}

void TDBGridXStyle::RegisterGrid(TCustomDBGridX* Grid) { registeredgrids::Add(FRegisteredGrids, Grid); }

bool TDBGridXStyle::IsGridRegistered(TCustomDBGridX* Grid) const {
  return registeredgrids::Contains(FRegisteredGrids, Grid);
}

void TDBGridXStyle::UnregisterGrid(TCustomDBGridX* Grid) { registeredgrids::Remove(FRegisteredGrids, Grid); }

TColor TDBGridXStyle::LightenColor(TColor Color, TColor Glass, bool Ungray) {
  const TColor c = ColorToRGB(Color), g = ColorToRGB(Glass);
  auto channel = [Ungray](Byte From, Byte To) {
    // White over black: half-way gives 127.5, then 60 % of the rest toward 225 gives 186, and with
    // Ungray, moving away from 122 by a quarter of the distance gives 202.
    double m = From + (double(To) - From) * 0.5;
    m = m + (225 - m) * 0.6;
    if (Ungray) m = m - (122 - m) * 0.25;
    return Byte(std::clamp(std::nearbyint(m), 0.0, 255.0));
  };
  return RGB(channel(GetRValue(c), GetRValue(g)), channel(GetGValue(c), GetGValue(g)),
             channel(GetBValue(c), GetBValue(g)));
}

bool TDBGridXStyle::DataCellColors(TCustomDBGridX* Grid, Integer ACol, Integer ARow, Integer DataCol, Integer,
                                   Integer, TGridDrawState State, bool, TColor& Background, TFont* AFont) {
  const TDBGridOptions options = Grid->Options();
  const TDBGridXOptions optionsX = Grid->OptionsX();
  const bool rowSelect = options.Contains(dgRowSelect);
  const bool alwaysShow = options.Contains(dgAlwaysShowSelection);
  const bool currentRow = ARow == Grid->Row();
  // A cell counts as in the current column either by the selected index or by the grid's own
  // column test.
  const bool currentColumn = DataCol == Grid->SelectedIndex() || Grid->CellInCurrentColumn(ACol, DataCol);
  const TGridCoord hot = Grid->HotTrackCell();
  const bool hotColumn = Grid->CellInHotColumn(ACol, DataCol);
  const bool hotRow = hot.Y >= 0 && ARow == hot.Y;
  // Blends are used only on screens with more than 256 colours.
  const bool lighten = ScreenColorCount() == -1;

  // Cells the grid's selection covers are selected outright; the others may still become selected
  // through row highlighting or the draw state.
  bool selected = Grid->PaintedCellSelected(ACol, ARow, DataCol);
  bool highlight = false;
  if (!selected) {
    highlight = Grid->GridOrEditorFocused() && optionsX.Contains(dghHighlightFocus);
    // Row highlighting shows the rest of the current row as a selection.
    if (optionsX.Contains(dghRowHighlight) && currentRow && !currentColumn &&
        Grid->Selection()->SelectionKind() == gstNon && (alwaysShow || highlight)) {
      highlight = true;
      State.Include(gdSelected);
    }
    // Selection from the draw state or from row select shows only when the grid always shows its
    // selection or is focused with focus highlighting; while the update lock is held, only row
    // select keeps it.
    selected = (State.Contains(gdSelected) || (currentRow && rowSelect)) && (alwaysShow || highlight) &&
               (Grid->UpdateLock() == 0 || rowSelect);
  }

  // Focused grid: the current cell, or the whole current row under row select, takes solid
  // highlight colours. Other selected cells are lightened toward the highlight, and hot cells
  // among them also go through ApproachColor with the highlight and OneThird.
  if (selected && Grid->GridOrEditorFocused()) {
    if (currentRow && (currentColumn || rowSelect)) {
      Background = clHighlight;
      AFont->SetColor(clHighlightText);
    } else if (LightenSelection && lighten) {
      Background = LightenColor(Background, clHighlight, true);
      if (optionsX.Contains(dghHotTrack) && optionsX.Contains(dghRowHighlight) && hotRow &&
          ((hotColumn && !Grid->CellInCurrentColumn(ACol, DataCol)) || rowSelect))
        Background = ApproachColor(Background, clHighlight, OneThird);
    } else {
      // Without lightening, selected cells take the solid system colours.
      Background = clHighlight;
      AFont->SetColor(clHighlightText);
    }
  } else if (selected) {
    // Unfocused grid: the current cell takes the button shadow with highlight text, and the others
    // are lightened toward the shadow. On palette screens they take the button face instead. Hot
    // cells also go through ApproachColor with their highlight-lightened colour and TwoThirds.
    const auto approachHot = [&] {
      if (optionsX.Contains(dghHotTrack) && hotRow && (hotColumn || rowSelect))
        Background = ApproachColor(Background, LightenColor(Background, clHighlight, true), TwoThirds);
    };
    if (currentRow && (Grid->CellInCurrentColumn(ACol, DataCol) || rowSelect) && (alwaysShow || highlight)) {
      Background = clBtnShadow;
      AFont->SetColor(clHighlightText);
      approachHot();
    } else if (lighten) {
      Background = LightenColor(Background, clBtnShadow, false);
      approachHot();
    } else {
      Background = clBtnFace;
    }
  } else if (lighten && optionsX.Contains(dghHotTrack) && hotRow && Grid->CanHotTrackCell(ACol, ARow) &&
             hot.X >= Grid->IndicatorColCount()) {
    // Unselected hot row past the indicator columns. With row highlighting, the hot cell takes the
    // lightened colour and the rest of the row takes ApproachColor between it and the row's own
    // colour. Under row select, the whole row takes that blend. Otherwise, only the hot cell is
    // lit.
    const TColor own = Background;
    const TColor lit = LightenColor(own, clHighlight, true);
    if (optionsX.Contains(dghRowHighlight) || rowSelect)
      Background = hotColumn && !rowSelect ? lit : ApproachColor(lit, own, TwoThirds);
    else if (hotColumn)
      Background = lit;
  }
  // The result also counts cells selected only through row highlighting.
  return selected;
}

bool TDBGridXStyle::FixedCellColors(TCustomDBGridX* Grid, Integer, Integer, Integer, Integer, TCellTypeX CellType,
                                    TGridDrawState, bool Selected, TColor& Background, TFont* AFont) {
  if (!Selected) return false;
  const bool dataColumn = CellType.ColKind == cacData;
  // Indicator cells, data-column title and filter cells, and footers drawn in the fixed colour get
  // dark grey with white text whatever the focus; other selected fixed cells follow the focus as
  // data cells do.
  const bool dark = CellType.ColKind == cacIndicator ||
                    (dataColumn && (CellType.RowKind == carTitle || CellType.RowKind == carFilter)) ||
                    (dataColumn && CellType.RowKind == carFooter && Grid->FooterColor() == Grid->FixedColor());
  if (dark) {
    Background = RGB(64, 64, 64);
    AFont->SetColor(RGB(255, 255, 255));
  } else if (Grid->GridOrEditorFocused()) {
    if (LightenSelection && ScreenColorCount() == -1) {
      Background = LightenColor(Background, clHighlight, true);
    } else {
      Background = clHighlight;
      AFont->SetColor(clHighlightText);
    }
  } else {
    Background = ScreenColorCount() == -1 ? LightenColor(Background, clBtnShadow, false) : clBtnFace;
  }
  return true;
}
