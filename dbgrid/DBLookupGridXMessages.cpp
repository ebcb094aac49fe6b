// The window messages of the lookup grid and of its drop-down: the keys the list wants, the
// focus, the cursor and the hint, sizing over fitted columns, and the drop-down's raised edge
// and least size.
#include "dbgrid/DBLookupGridX.h"
#include "grid/DropDownX.h"
#include "grid/SizeGripX.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WindowPos.h"

void TDBLookupGridX::Dispatch(TMessage& Message) {
  // Fitting switches the base grid's scroll bars on and off, and each switch asks for a new
  // window; the grid shows its bars itself.
  if (Message.Msg == CM_RECREATEWND && FFitting) return;
  TCustomDBGridX::Dispatch(Message);
}

void TDBLookupGridX::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDBLookupGridX::WMSetFocus(TMessage& Message) {
  TCustomDBGridX::WMSetFocus(Message);
  FSearchText.clear();
  Invalidate();
}

void TDBLookupGridX::WMKillFocus(TMessage& Message) {
  TCustomDBGridX::WMKillFocus(Message);
  Invalidate();
}

// Over the special row the cursor stays as it is: its column edges size nothing there.
void TDBLookupGridX::WMSetCursor(TMessage& Message) {
  if (TWMSetCursor{Message}.HitTest() == HTCLIENT && FSpecRow->Visible()) {
    const TPoint p = ScreenToClient(GetCursorPos());
    if (p.Y > TitleAreaHeight() && CellAtPoint(p.X, p.Y).Y == HeaderRowCount() - 1) return;
  }
  TCustomDBGridX::WMSetCursor(Message);
}

void TDBLookupGridX::CMHintShow(TMessage& Message) { TCustomGridX::Dispatch(Message); }

void TDBLookupGridX::WMSize(TMessage& Message) {
  if (FListAutoFit && !FFitting) WithBaseFitting([&] { TCustomDBGridX::WMSize(Message); });
  else TCustomDBGridX::WMSize(Message);
}

void TDBLookupGridX::ColWidthsChanged() {
  TCustomDBGridX::ColWidthsChanged();
  if (!FListAutoFit || FFitting || GridState() != msColSizing) return;
  const Integer line = Options().Contains(dgColLines) ? GridLineWidth() : 0;
  Integer width = 0;
  for (Integer col = 0; col < ColCount(); ++col) width += ColWidths(col) + line;
  SetClientWidth(width);
  for (Integer i = 0; i < Columns()->Count(); ++i) {
    auto* column = static_cast<TDBLookupGridColumnX*>(Columns()->Items(i));
    column->FFittedWidth = column->Width();
  }
}

// ---- the drop-down

void TPopupDataGridX::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DROPDOWNSIDEX: FSizeGrip->FlipToSide(Integer(Message.WParam)); return;
    case WM_WINDOWPOSCHANGING: {
      // However far the size grip is dragged in, the window keeps room for a scroll bar.
      TWindowPos& pos = TWMWindowPosMsg{Message}.WindowPos();
      if (!(pos.Flags & SWP_NOSIZE)) {
        pos.CX = std::max(pos.CX, GetSystemMetrics(SM_CXVSCROLL));
        pos.CY = std::max(pos.CY, GetSystemMetrics(SM_CYHSCROLL));
      }
      return;
    }
    default: TDBLookupGridX::Dispatch(Message);
  }
}

void TPopupDataGridX::PaintFlatBorder(TCanvas* Canvas) {
  if (FlatBorderWidth() == 0) return;
  TRect window(0, 0, Width(), Height());
  DrawEdge(Canvas, window, BDR_RAISEDOUTER, BF_RECT);
}
