/*
 * Painters for edits and combo boxes, drawn over the control after it has painted itself.
 * TSkinEdit frames a bordered edit with the skin's shadow colour and two white lines inside it.
 * For a spin edit it also makes, once, an up-down painter that draws the buttons and shows the
 * presses passed on from AfterMessage. TSkinComBox tracks pressed and hot state from the box's
 * messages and, through an event filter, from the text field of an editable box; it picks a frame
 * of the skin's combo image from that state. The list of a simple combo box gets a scroll-bar
 * painter that this painter creates, re-skins and detaches.
 */
#include "skin/SkinEdits.h"
#include "skin/SkinData.h"
#include "skin/SkinImage.h"
#include "skin/SkinRangeControls.h"
#include "skin/SkinScrollbars.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WrappedWidget.h"
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

TSkinEdit::TSkinEdit() = default;
TSkinEdit::~TSkinEdit() = default;

// Only a TSpinEdit has buttons; for any other edit the empty rectangle ends DrawSkin after the
// border.
TRect TSkinEdit::SpinButtons() const {
  auto* spin = dynamic_cast<TSpinEdit*>(Control());
  return spin ? spin->ButtonsRect() : TRect();
}

// While an up-down painter exists, these three left-button messages only set its pressed state and
// repaint; the base AfterMessage does not see them.
void TSkinEdit::AfterMessage(TMessage& Message) {
  if (FUpDown && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_LBUTTONUP)) {
    // The spin edit steps (and repeats) by itself; its buttons show the press.
    FUpDown->SetPressed(Message.Msg != WM_LBUTTONUP);
    RefreshControl();
    return;
  }
  TSkinControl::AfterMessage(Message);
}

void TSkinEdit::DrawSkin(TCanvas* Canvas, const TRect& R) {
  auto* edit = dynamic_cast<TWinControl*>(Control());
  const TSkinModel* skin = Skin();
  if (!edit || !skin) return;
  // A borderless edit keeps its look.
  if (edit->BorderStyle() != bsNone && R.Width() >= 6 && R.Height() >= 6) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(skin->ButtonShadow);
    Canvas->FrameRect(R);
    Canvas->Brush()->SetColor(clWhite);
    Canvas->FrameRect(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
    Canvas->FrameRect(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2));
  }
  TRect buttons;
  // For a plain edit SpinButtons is empty, so the intersection fails and drawing ends here.
  if (!IntersectRect(buttons, SpinButtons(), TRect(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3))) return;
  // The up-down painter is made on the first paint of a spin edit whose buttons lie inside the
  // frame, and only when spin controls are skinned; it is then kept for every later paint.
  if (!FUpDown && SkinData()->SkinControls().Contains(xcSpin)) {
    FUpDown = std::make_unique<TSkinUpDown>();
    FUpDown->AttachEmbedded(edit, Form(), SkinData());
  }
  // The buttons keep 3 pixels inside the edge, clear of the border.
  if (FUpDown) FUpDown->DrawSkin(Canvas, buttons);
}

namespace {

// Installs itself as an event filter on the line edit and returns false every time, so the edit
// still receives every event; left presses and double-clicks set the painter pressed, and a left
// release clears it.
class TComboEditWatcher : public QObject {
public:
  TComboEditWatcher(QLineEdit* Edit, TSkinComBox* Painter) : QObject(nullptr), FEdit(Edit), FPainter(Painter) {
    Edit->installEventFilter(this);
  }
  ~TComboEditWatcher() override {
    if (FEdit) FEdit->removeEventFilter(this);
  }
  QLineEdit* Edit() const { return FEdit; }

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
          FPainter->SetPressed(Event->type() != QEvent::MouseButtonRelease);
        break;
      default: break;
    }
    return false;
  }

private:
  // QPointer becomes null when the line edit is destroyed, so the destructor removes the filter
  // only from a live edit.
  QPointer<QLineEdit> FEdit;
  // The watcher is held by the painter's FEditWatcher, so the painter outlives every call made
  // through this pointer.
  TSkinComBox* FPainter;
};

}  // namespace

TSkinComBox::TSkinComBox() = default;
TSkinComBox::~TSkinComBox() = default;

// The base attach runs first so Control() is set before WatchEdit. The list gets scroll-bar covers
// only when ListWindow is a scroll area.
void TSkinComBox::AttachControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) {
  if (Attached()) return;
  TSkinControl::AttachControl(Control, Form, Skin, Recolour);
  WatchEdit();
  // A simple combo box's list, a window of its own, gets skinned scroll bars.
  auto* combo = dynamic_cast<TCustomComboBox*>(Control);
  if (auto* list = combo ? qobject_cast<QAbstractScrollArea*>(combo->ListWindow()) : nullptr) {
    FListScrollbars = std::make_unique<TSkinScrollbarH>();
    FListScrollbars->AttachWindow(list, Form, Skin);
  }
}

// The list's bar painter is not on the form's painter list: it hears of a new skin from here.
void TSkinComBox::SkinChanged() {
  TSkinControl::SkinChanged();
  if (FListScrollbars) FListScrollbars->SkinChanged();
}

// The watcher goes first, so no event reaches the painter while it is taken apart. The list covers
// are detached before they are freed, then the base restores colour and ParentBackground.
void TSkinComBox::Detach() {
  FEditWatcher.reset();
  if (FListScrollbars) FListScrollbars->Detach();
  FListScrollbars.reset();
  TSkinControl::Detach();
}

// Without a window handle there is no widget, so any watcher is dropped. The same edit keeps its
// watcher; a changed or vanished edit gets the old watcher destroyed (removing its filter) and a
// new one, or none.
void TSkinComBox::WatchEdit() {
  auto* combo = dynamic_cast<TCustomComboBox*>(Control());
  QComboBox* widget = combo && combo->HandleAllocated() ? qobject_cast<QComboBox*>(combo->Handle()) : nullptr;
  QLineEdit* edit = widget ? widget->lineEdit() : nullptr;
  auto* watcher = static_cast<TComboEditWatcher*>(FEditWatcher.get());
  if (watcher && watcher->Edit() == edit) return;
  FEditWatcher.reset(edit ? new TComboEditWatcher(edit, this) : nullptr);
}

// Repaints only on a change; the watcher and CBN_CLOSEUP both come through here.
void TSkinComBox::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  RefreshControl();
}

// Button messages set the pressed state directly and always repaint. CBN_CLOSEUP arrives as
// CN_COMMAND and clears the pressed state when the list closes, since the release that picks an
// item never reaches the box. Hot changes only while the control is enabled, and it does not
// repaint. The handled cases skip the base AfterMessage.
void TSkinComBox::AfterMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: FPressed = true; RefreshControl(); break;
    case WM_LBUTTONUP: FPressed = false; RefreshControl(); break;
    case CN_COMMAND:
      if (CommandCode(Message) == CBN_CLOSEUP) SetPressed(false);
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      if (Control() && Control()->Enabled()) FHot = Message.Msg == CM_MOUSEENTER;
      break;
    default: TSkinControl::AfterMessage(Message); break;
  }
}

// Order of precedence: disabled 3, then pressed 2, then hot or focused 4, else 1; a non-windowed
// control gets 1.
Integer TSkinComBox::StateFrame() const {
  auto* control = dynamic_cast<TWinControl*>(Control());
  if (!control) return 1;
  if (!control->Enabled()) return 3;
  if (FPressed) return 2;
  if (FHot || control->Focused()) return 4;
  return 1;
}

void TSkinComBox::DrawSkin(TCanvas* Canvas, const TRect& R) {
  // A box made editable after the attach has a new text field.
  WatchEdit();
  TControl* control = Control();
  const TSkinModel* skin = Skin();
  // Without the composed combo image (a skin lacking the sunken edge) the box keeps its own look,
  // and so does a box without a button (a simple one).
  if (!control || !skin || !skin->ComboButton || skin->ComboButton->Style != 2 || !skin->SunkEdge) return;
  if (auto* combo = dynamic_cast<TCustomComboBox*>(control); combo && combo->Style() == csSimple) return;
  // With a right-to-left scroll bar, the sunken-edge image is drawn in place of the combo button
  // image.
  const TDataSkinObject& element = control->UseRightToLeftScrollBar() ? static_cast<const TDataSkinObject&>(*skin->SunkEdge)
                                                                      : *skin->ComboButton;
  // Drawn with transparency and without tiling, using the state frame out of the element's
  // FrameCount frames.
  DrawSkinImage(Canvas, R, element.Image, element.Margins(), StateFrame(), element.FrameCount, true, false, false);
}
