// The buttons a data cell shows at its right end while its column always shows them: the
// column's own drop-down (or ellipsis, spin ...) button first, then its visible edit buttons.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXInplaceEdit.h"
#include "grid/ButtonFacesX.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/SystemColors.h"
#include "platform/rtl/ScopeGuards.h"

// Every option flag that is set can veto; with none set, a column that always shows its button
// shows the buttons.
bool TCustomDBGridX::ShowsEditButtons(TColumnX* Column, bool CurrentRow, bool CurrentCell) {
  if (!Column->AlwaysShowEditButton()) return false;
  if (FEditButtonsShowOptions.Contains(sebShowOnlyForCurCellX) && !CurrentCell) return false;
  if (FEditButtonsShowOptions.Contains(sebShowOnlyForCurRowX) && !CurrentRow) return false;
  if (FEditButtonsShowOptions.Contains(sebShowOnlyWhenGridActiveX) && !GridOrEditorFocused()) return false;
  // The dataset must be active and in one of the edit states.
  if (FEditButtonsShowOptions.Contains(sebShowOnlyWhenDataEditingX) &&
      !(FDataLink->Active() && InEditModes(DataSet()->State())))
    return false;
  return true;
}

std::vector<TCustomDBGridX::TCellButtonX> TCustomDBGridX::CellButtonsOf(const TColumnX* Column,
                                                                      TInplaceEditStyleX DefaultStyle) const {
  std::vector<TCellButtonX> buttons;
  // A flat grid widens each button by one pixel.
  const Integer flatExtra = Flat() ? 1 : 0;
  // The default button comes first, with no TEditButtonX and number 0, unless the style is plain.
  if (DefaultStyle != iesPlainX)
    buttons.push_back({nullptr, DefaultButtonStyleOf(DefaultStyle), FEditButtonWidth + flatExtra, 0});
  TEditButtonsX* editButtons = Column->EditButtons();
  Integer number = 0;
  for (Integer i = 0; editButtons && i < editButtons->Count(); ++i) {
    TEditButtonX* button = editButtons->GetButton(i);
    if (!button->Visible()) continue;
    buttons.push_back(
        {button, button->Style(), (button->Width() >= 1 ? button->Width() : FEditButtonWidth) + flatExtra, ++number});
  }
  return buttons;
}

// Zero without a grid; otherwise the buttons are summed as CellButtonsOf lists them for its
// default style.
Integer TColumnX::EditButtonsWidth() const {
  Integer width = 0;
  if (TCustomDBGridX* grid = Grid())
    for (const TCustomDBGridX::TCellButtonX& button : grid->CellButtonsOf(this)) width += button.Width;
  return width;
}

TCustomDBGridX::TCellButtonsLayoutX TCustomDBGridX::CellButtonsLayout(const std::vector<TCellButtonX>& Buttons,
                                                                    const TRect& Cell, bool Raised) const {
  const TRect inside = Raised ? RaisedCellInside(Cell) : Cell;
  Integer width = 0;
  for (const TCellButtonX& button : Buttons) width += button.Width;
  TCellButtonsLayoutX layout;
  // The strip is right-aligned and clamped to the cell's left edge: inside 100..130 with buttons
  // 40 wide gives 100..130, and faces laid from 100 run past 130 until painting clips them.
  layout.Strip = TRect(std::max(inside.Left, inside.Right - width), inside.Top, inside.Right, inside.Bottom);
  Integer left = layout.Strip.Left;
  // Faces are at most FEditButtonHeight tall.
  const Integer bottom = std::min(inside.Bottom, inside.Top + FEditButtonHeight);
  for (const TCellButtonX& button : Buttons) {
    TRect face(left, inside.Top, left + button.Width, bottom);
    left += button.Width;
    // Only the default button of a raised cell moves a pixel right and up.
    if (!button.Button && Raised) OffsetRect(face, 1, -1);
    layout.Faces.emplace_back(button, face);
  }
  return layout;
}

TCustomDBGridX::TCellButtonsLayoutX TCustomDBGridX::DataCellButtonsLayout(const TColumnX* Column, TGridCoord At,
                                                                        const TRect& Cell) {
  // A data cell is never among the fixed ones, whose state alone changes its look.
  return CellButtonsLayout(Column, Cell, CellHas3DLook(At.X, At.Y, {}));
}

// Returns 0 for the default button, the button's number for an edit button, and -1 for none. Faces
// are searched last to first, so where the shifted default face overlaps the next, the later one
// wins.
Integer TCustomDBGridX::CellButtonAtPoint(TColumnX* Column, TGridCoord At, const TRect& Cell, TPoint P) {
  const TCellButtonsLayoutX layout = DataCellButtonsLayout(Column, At, Cell);
  // A point outside the cell misses even where a face runs past the cell.
  if (!PtInRect(Cell, P)) return -1;
  for (auto face = layout.Faces.rbegin(); face != layout.Faces.rend(); ++face)
    if (PtInRect(face->second, P)) return face->first.Number;
  return -1;
}

bool TCustomDBGridX::InCellButtonsStrip(TColumnX* Column, TGridCoord At, const TRect& Cell, Integer X) {
  const TCellButtonsLayoutX layout = DataCellButtonsLayout(Column, At, Cell);
  if (layout.Faces.empty()) return false;
  Integer right = layout.Faces.front().second.Right;
  for (const auto& face : layout.Faces) right = std::max(right, face.second.Right);
  // The strip runs from the first face's left to the rightmost face edge, clamped to the cell.
  return X >= std::max(Cell.Left, layout.Faces.front().second.Left) && X < std::min(Cell.Right, right);
}

bool TCustomDBGridX::OnCellButtonsStrip(TColumnX* Column, TGridCoord At, TPoint P) {
  const TRect painted = PaintedColumnRect(At.X, At.Y, Column->Index());
  // The buttons are painted at the cell's far end, which a right-to-left grid mirrors.
  return PtInRect(painted, P) &&
         InCellButtonsStrip(Column, At, painted, painted.Left + FromCellStart(painted, P.X));
}

// In right-to-left mode the offset counts from the last pixel: cell 100..200 and X 199 give 0.
Integer TCustomDBGridX::FromCellStart(const TRect& Cell, Integer X) const {
  return RightToLeft() ? Cell.Right - 1 - X : X - Cell.Left;
}

Integer TCustomDBGridX::CellOffsetToClientX(const TRect& Cell, Integer Offset) const {
  return RightToLeft() ? Cell.Right - 1 - Offset : Cell.Left + Offset;
}

// Descends through the controls under P, moving P into each child's coordinates. The press goes to
// the deepest control found, and the descent stops at a child that is not windowed.
void TCustomDBGridX::ForwardPressToEditor(TPoint P) {
  TWinControl* parent = this;
  TControl* target = nullptr;
  while (TControl* child = parent->ControlAtPos(P, false, true)) {
    P = TPoint(P.X - child->Left(), P.Y - child->Top());
    target = child;
    parent = dynamic_cast<TWinControl*>(child);
    if (!parent) break;
  }
  if (target) target->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(P));
}

void TCustomDBGridX::PaintCellEditButtons(bool InHotCell, const TRect& Cell, const TCellButtonsLayoutX& Layout,
                                          Integer Transparency, TColor Color) {
  TCanvas* canvas = Canvas();
  // A column narrower than its buttons shows what fits of them; its neighbour stays its own.
  const Integer saved = canvas->SaveState();
  TScopeGuard restore([&] { canvas->RestoreState(saved); });
  // The clip and brush changes last only until the guard restores the saved canvas state.
  canvas->IntersectClipRect(Cell);
  // The strip is filled first: below the buttons, and beside a raised cell's default button,
  // which sits a pixel further out.
  canvas->Brush()->SetColor(Color);
  canvas->FillRect(Layout.Strip);
  for (auto [button, face] : Layout.Faces) {
    // Hot only in the hot cell, on the button whose number matches.
    const bool hot = InHotCell && FHotEditButton == button.Number;
    PaintFlatButtonSeparator(face, hot, Color);
    // A non-negative kind has a standard face; a negative one is drawn from the button's glyph.
    const Integer kind = EditButtonFaceKind(button.Style);
    if (kind >= 0) {
      PaintCellButton(face, Cell, Color, Transparency, 0, kind, hot);
      continue;
    }
    // A glyph button: a raised face with its first glyph centred.
    TBitmap* glyph = button.Button->Glyph();
    // At least one frame, so the width division below never divides by zero.
    const Integer glyphs = std::max<Integer>(1, button.Button->NumGlyphs());
    PaintCellButton(face, Cell, Color, Transparency, [glyph, glyphs](TCanvas* Face, const TRect& R) {
      Face->Brush()->SetColor(clBtnFace);
      Face->FillRect(R);
      TRect edge = R;
      DrawEdge(Face, edge, BDR_RAISEDINNER, BF_RECT);
      if (!glyph || glyph->Empty()) return;
      // The glyph is split into equal frames and only the first is copied: width 64 with 4 glyphs
      // gives 16.
      const Integer width = glyph->Width() / glyphs;
      const Integer x = (R.Left + R.Right - width) / 2, y = (R.Top + R.Bottom - glyph->Height()) / 2;
      Face->CopyRect(TRect(x, y, x + width, y + glyph->Height()), glyph->Canvas(), TRect(0, 0, width, glyph->Height()));
    });
  }
}
