/*
 * Paints tool bars in skin images. BeforeMessage turns WM_PAINT into a PaintViaDraw call and
 * answers background erases itself. DrawSkin then fills the whole rectangle, either from the
 * Toolbar image or in the bar's colour, and draws each visible button over it. ButtonFrame picks
 * the frame of the Buttons element that a button shows; DrawButton lays that face under the
 * button's image and caption, shifted by a pixel when pressed.
 */
#include "skin/SkinToolBar.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ToolBar.h"
#include "skin/SkinData.h"
#include "skin/SkinForm.h"

namespace {
// The Buttons image is split into this many frames side by side; tool buttons only use frames 2
// and 4.
constexpr Integer ButtonFrames = 5;
}  // namespace

bool TSkinToolBar::BeforeMessage(TMessage& Message) {
  // A base painter that declines the message leaves it to the control's own handling.
  if (!TSkinControl::BeforeMessage(Message)) return false;
  switch (Message.Msg) {
    case WM_PAINT: PaintViaDraw(Message); return false;
    // A Result of 1 reports the erase as done, so the bar is not erased apart from the full paint
    // in DrawSkin.
    case WM_ERASEBKGND: Message.Result = 1; return false;
    default: return true;
  }
}

Integer TSkinToolBar::ButtonFrame(const TToolButton* Button) {
  // Separators and dividers never get a face.
  if (Button->Style() == tbsSeparator || Button->Style() == tbsDivider) return 0;
  // A pressed or down state is checked first, so a hot button that is also down shows frame 2.
  if (Button->Down() || Button->State() == bsDown || Button->State() == bsExclusive) return 2;
  if (Button->MouseInControl() && Button->Enabled()) return 4;
  return 0;
}

void TSkinToolBar::DrawSkin(TCanvas* Canvas, const TRect& R) {
  auto* bar = dynamic_cast<TToolBar*>(Control());
  const TSkinModel* skin = Skin();
  if (!bar || !skin || R.Width() <= 0 || R.Height() <= 0) return;
  // With xoToolbarBK set, or without a Toolbar image, the bar keeps a plain fill in its own
  // colour.
  if (skin->Toolbar && !skin->Toolbar->Image.Empty() && !FSkinData->Options().Contains(xoToolbarBK)) {
    DrawSkinFrame(Canvas, R, skin->Toolbar->Image, 1, 1, false);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(bar->Color());
    Canvas->FillRect(R);
  }
  for (Integer i = 0; i < bar->ButtonCount(); ++i) {
    TToolButton* button = bar->Buttons(i);
    if (button->Visible()) DrawButton(Canvas, button);
  }
}

void TSkinToolBar::DrawButton(TCanvas* Canvas, TToolButton* Button) const {
  const TDataSkinButton& element = *Skin()->Buttons;
  const TRect r = Button->BoundsRect();
  if (Button->Style() == tbsDivider) {
    // The divider is a 2-pixel etched line centred in the button, 2 pixels short at top and
    // bottom; a button 8 wide at Left 100 gives columns 103..105.
    TRect line(r.Left + r.Width() / 2 - 1, r.Top + 2, r.Left + r.Width() / 2 + 1, r.Bottom - 2);
    DrawEdge(Canvas, line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  if (Button->Style() == tbsSeparator) return;
  // The face, where the button is pressed or hot; the bar shows through elsewhere, and
  // everywhere while the form is not settled in its skin (attaching, resizing, re-applying).
  const Integer frame = Form() && Form()->LifeState() == TSkinForm::lsSkinned ? ButtonFrame(Button) : 0;
  // The face is inset by one pixel and drawn only when the skin has a Buttons image.
  if (frame != 0 && !element.Image.Empty())
    DrawSkinImage(Canvas, TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), element.Image, element.Margins(), frame,
                  ButtonFrames, element.Trans == 1, false, false);
  // A pressed face moves the image and the caption one pixel right and down.
  const Integer shift = frame == 2 ? 1 : 0;
  TCustomImageList* images = Button->ToolBar() ? Button->ToolBar()->Images() : nullptr;
  Integer textTop = r.Top;
  // An image index outside the list draws nothing and leaves the caption at the button's top; with
  // an image the caption starts 3 pixels plus the image height below the top.
  if (images && Button->ImageIndex() >= 0 && Button->ImageIndex() < images->Count()) {
    images->Draw(Canvas, r.Left + (r.Width() - images->Width()) / 2 + shift, r.Top + 3 + shift, Button->ImageIndex(), Button->Enabled());
    textTop = r.Top + 3 + images->Height();
  }
  if (Button->Caption().isEmpty()) return;
  // A button without a face keeps its own font colour: the skin's normal text colour belongs
  // to the normal face, which tool buttons never show.
  Canvas->Font()->Assign(Button->Font());
  // Colours are replaced only when the skin supplies them for the frame shown; otherwise the
  // button's font colour stays.
  if (frame == 2 && element.HasPressedColour2) Canvas->Font()->SetColor(element.PressedColour2);
  else if (frame == 4 && element.HasMouseOverColour2) Canvas->Font()->SetColor(element.MouseOverColour2);
  DrawCentredText(Canvas, TRect(r.Left + shift, textTop + shift, r.Right + shift, r.Bottom + shift), Button->Caption(), Button->Enabled(),
                  DT_CENTER);
}
