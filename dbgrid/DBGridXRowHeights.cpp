// Row heights fitted to the content: each visible column says how tall the current record's
// cell must be, and the record's row takes the largest of them.
#include "dbgrid/DBGridX.h"
#include "dbgrid/FieldPictureX.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include <algorithm>
#include <cmath>

namespace {
// This margin is taken from the column width for text and added again after an image.
constexpr Integer TextRoom = 4;
}

// Returns the standard height unless auto fit is on and no tree view is active. Graphic cells may
// come out lower than standard.
Integer TColumnX::NeededRowHeight() const {
  TCustomDBGridX* grid = Grid();
  if (!grid) return 0;
  const Integer standard = grid->StdRowHeight();
  if (!grid->OptionsX().Contains(dghAutoFitRowHeight)) return standard;
  if (grid->FMemTable && grid->FMemTable->TreeViewActive()) return standard;
  if (CellKind() == ckGraphic) {
    TPicture picture;
    LoadFieldPicture(Field(), picture);
    Integer height = picture.Height();
    if (picture.Width() > Width() && picture.Width() > 0)
      height = Integer(std::lround(double(height) * Width() / picture.Width()));
    return height;
  }
  Integer room = TextRoom;
  if (AlwaysShowEditButton()) room += EditButtonsWidth();
  // The group indent lies outside the column's width, the tree indent inside.
  if (grid->IsFirstVisibleColumn(this)) room += grid->TreeNodeIndent();
  if (ShowImageAndText() && ImageList()) room += ImageList()->Width() + TextRoom;
  TCanvas measure;
  measure.SetFont(Font());
  // At least 1 pixel wide, so measuring always has a positive width to wrap in.
  TRect calc(0, 0, std::max<Integer>(Width() - room, 1), 0);
  DrawText(&measure, DisplayText(), calc,
           DT_CALCRECT | DT_NOPREFIX | (WordWrap() ? DT_WORDBREAK : DT_SINGLELINE));
  if (calc.Height() <= standard) return standard;
  // Adds 1 pixel for a flat grid and 3 otherwise, plus the grid line width when row lines show.
  Integer height = calc.Height() + (grid->Flat() ? 1 : 3);
  if (grid->Options().Contains(dgRowLines)) height += grid->GridLineWidth();
  return height;
}

bool TColumnX::WrapsInRow(Integer Height) const {
  const TFont* font = Font();
  const QFont key = font->ToQFont();
  // The one-line height is cached and measured again only when the font, its height or its pixels
  // per inch change.
  if (!FOneLineFont || *FOneLineFont != key || FOneLineFontHeight != font->Height() ||
      FOneLineFontPpi != font->PixelsPerInch()) {
    TCanvas measure;
    measure.SetFont(Font());
    const TTextMetric metrics = measure.TextMetrics();
    FOneLineHeight = TCustomDBGridX::RowTextSpacing + measure.TextHeight(QStringLiteral("Wg")) +
                     metrics.tmInternalLeading + metrics.tmExternalLeading;
    FOneLineFont = key;
    FOneLineFontHeight = font->Height();
    FOneLineFontPpi = font->PixelsPerInch();
  }
  // True when the given height exceeds one line of text.
  return FOneLineHeight < Height;
}

void TCustomDBGridX::RowHeightsUpdated() {
  // Without auto fit or OnGetRowHeight, the first data row whose height differs from the standard
  // becomes the new height for all rows. The loop skips the title row.
  if (!FOptionsX.Contains(dghAutoFitRowHeight) && !OnGetRowHeight && FRowSized) {
    FRowSized = false;
    for (Integer row = FOptions.Contains(dgTitles) ? 1 : 0; row < RowCount(); ++row) {
      if (RowHeights(row) == FStdRowHeight) continue;
      const Integer height = RowHeights(row);
      SetRowLines(0);
      SetRowHeight(height);
      UpdateVertScrollBar();
      break;
    }
  }
  TCustomGridX::RowHeightsUpdated();
}
