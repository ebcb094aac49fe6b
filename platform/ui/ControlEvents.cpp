#include "platform/ui/ControlHost.h"
#include "platform/ui/EventSource.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PendingMessages.h"
#include "platform/ui/WheelTurns.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <array>

// ---- event contexts

namespace {

std::vector<TEventContext*>& ContextStack() {
  static std::vector<TEventContext*> stack;
  return stack;
}

// Keyboard and mouse state seen in the last input events.
struct TInputState {
  Qt::KeyboardModifiers Modifiers;
  Qt::MouseButtons Buttons;
  std::array<bool, 256> Keys{};
  Cardinal Time = 0;
  // Alt or F10 while it is held, nobody took its press, and no other key or button was pressed
  // since: its release asks the window for its menu bar.
  Word LoneMenuKey = 0;
};

TInputState& InputState() {
  static TInputState state;
  return state;
}

// The second half of a surrogate pair whose first half is being delivered, and whether a
// handler took it off.
struct TCharTrail {
  QChar Trail;
  bool Dropped = false;
};

TCharTrail& CharTrail() {
  static TCharTrail trail;
  return trail;
}

// Windows that must not take the focus give the activation straight back, where a window
// system activates them anyway; the focused control never notices. True when it went back.
bool GiveActivationBack(QWidget* Window) {
  static QPointer<QWidget> lastActive;
  if (!Window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
    lastActive = Window;
    return false;
  }
  QWidget* back = Window->parentWidget() ? Window->parentWidget()->window() : lastActive.data();
  if (!back || !back->isVisible()) return false;
  QApplication::setActiveWindow(back);
  return true;
}

// Ends a lone Alt or F10 at Event when that is another key's press, a click, or the focus or
// window going. Qt offers each pressed key to its own shortcuts before the window sees it and
// one they take never arrives: the offer ends it too. A held key repeating does not, nor the
// form's own Qt menu bar taking the focus as Alt goes up: that is its answer to the same key,
// and the release then comes to the form through that bar.
void EndLoneMenuKey(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(Event);
      Word& lone = InputState().LoneMenuKey;
      if (!key->isAutoRepeat() || TWidgetEvents::VirtualKey(key->key(), key->modifiers()) != lone) lone = 0;
      break;
    }
    case QEvent::FocusOut:
      if (static_cast<QFocusEvent*>(Event)->reason() != Qt::MenuBarFocusReason) InputState().LoneMenuKey = 0;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::WindowDeactivate:
      InputState().LoneMenuKey = 0;
      break;
    default: break;
  }
}

}  // namespace

TEventScope::TEventScope(TEventContext* Context) { ContextStack().push_back(Context); }
TEventScope::~TEventScope() { ContextStack().pop_back(); }

TEventContext* CurrentEventContext() { return ContextStack().empty() ? nullptr : ContextStack().back(); }

bool HandlingWindowEvent(const TControl* Control) {
  const TEventContext* context = CurrentEventContext();
  return context && context->CallDefault && context->Control == Control;
}

// ---- key and mouse state

void NoteInputEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
      auto* input = static_cast<QInputEvent*>(Event);
      InputState().Modifiers = input->modifiers();
      // Events made by the program carry no time stamp: the clock tells the time instead.
      InputState().Time = input->timestamp() ? Cardinal(input->timestamp()) : GetTickCount();
      if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
        InputState().Buttons = static_cast<QSinglePointEvent*>(Event)->buttons();
      break;
    }
    default: break;
  }
  EndLoneMenuKey(Event);
}

Cardinal GetMessageTime() { return InputState().Time; }

void NoteKey(Word VirtualKey, bool Down) { InputState().Keys[VirtualKey & 0xFF] = Down; }

SmallInt GetKeyState(Integer VirtualKey) {
  const TInputState& s = InputState();
  bool down = false;
  switch (VirtualKey) {
    case VK_SHIFT: down = s.Modifiers & Qt::ShiftModifier; break;
    case VK_CONTROL: down = s.Modifiers & Qt::ControlModifier; break;
    case VK_MENU: down = s.Modifiers & Qt::AltModifier; break;
    case VK_LBUTTON: down = s.Buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = s.Buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = s.Buttons & Qt::MiddleButton; break;
    default: down = s.Keys[size_t(VirtualKey & 0xFF)]; break;
  }
  return down ? SmallInt(-128) : SmallInt(0);
}

TShiftState ReadKeyboardShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeysToShiftState(Word Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s = ReadKeyboardShiftState();
  s.Exclude(ssAlt);
  if (KeyData & (LPARAM(1) << 29)) s.Include(ssAlt);
  return s;
}

TPoint GetCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void SetCursorPos(TPoint P) { QCursor::setPos(P.X, P.Y); }

// ---- virtual keys

Word TWidgetEvents::VirtualKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return Word('A' + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
    return Word((Modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (QtKey - Qt::Key_0) : '0' + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return Word(VK_F1 + (QtKey - Qt::Key_F1));
  struct TPair { int Qt; Word Vk; };
  static const TPair table[] = {
      {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB}, {Qt::Key_Clear, VK_CLEAR},
      {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
      {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
      {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
      {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
      {Qt::Key_Select, VK_SELECT}, {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Execute, VK_EXECUTE},
      {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP},
      {Qt::Key_Meta, VK_LWIN}, {Qt::Key_Menu, VK_APPS}, {Qt::Key_NumLock, VK_NUMLOCK},
      {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Plus, VK_OEM_PLUS},
      {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
      {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS},
      {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
      {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2}, {Qt::Key_QuoteLeft, VK_OEM_3},
      {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
      {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5}, {Qt::Key_BracketRight, VK_OEM_6},
      {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
  };
  const bool keypad = Modifiers & Qt::KeypadModifier;
  if (keypad) {
    switch (QtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  // Shifted digits give the digit key they sit on.
  static const char shiftedDigits[] = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (QtKey == shiftedDigits[d]) return Word('0' + d);
  for (const TPair& p : table)
    if (p.Qt == QtKey) return p.Vk;
  return 0;
}

Word TWidgetEvents::MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  Word keys = 0;
  if (Buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (Modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (Modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// ---- translation

namespace {

// The window command that asks for the window's menu from the keyboard (LParam: the key).
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr Word VK_F10 = VK_F1 + 9;

// Delivers one message made from a Qt event, with that event's default handling at hand.
void DeliverFromEvent(TControl* Control, TMessage& M, std::function<void()> CallDefault, bool Deferred, bool* DefaultCalled = nullptr) {
  TEventContext context{Control, M.Msg, std::move(CallDefault), Deferred, false};
  {
    TEventScope scope(&context);
    DeliverMessage(Control, M);
  }
  if (DefaultCalled) *DefaultCalled = context.DefaultCalled;
}

// Asks Control's top-level window for its menu from the keyboard, as the window system does
// for a key nobody took: Key ' ' for the window's menu, 0 for the menu bar, any other character
// for the menu-bar item it marks. True when the window took the key.
bool AskForKeyMenu(TWinControl* Control, LPARAM Key) {
  TWinControl* window = Control;
  while (window->Parent()) window = window->Parent();
  TMessage menu{WM_SYSCOMMAND, SC_KEYMENU, Key, 0};
  DeliverMessage(window, menu);
  return menu.Result != 0;
}

// Runs layer code that calls handlers outside a message delivery, at the event boundary.
void Guarded(TControl* Control, const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    if (Application) Application->HandleException(Control);
  }
}

// The window-less child a mouse message at P belongs to: the capture holder, else the
// enabled graphic control under the point.
TControl* MouseTarget(TWinControl* Control, TPoint P) {
  TControl* capture = GetCaptureControl();
  if (capture && capture->Parent() == Control && !dynamic_cast<TWinControl*>(capture)) return capture;
  if (capture == Control) return Control;
  TControl* child = Control->ControlAtPos(P, false, false);
  return child ? child : Control;
}

}  // namespace

// Local, a point of Widget, in Control's client coordinates. The client area of a wrapped
// scroll area is its viewport, where its items are laid out, with the margins the area
// keeps around the viewport (a wrapping edit's room for buttons); a part of a wrapped
// widget (a calendar's day table) maps into the widget; any other wrapped widget's client
// area lies inside its border, where its own painting lands too.
TPoint TWidgetEvents::ClientPoint(TWinControl* Control, QWidget* Widget, QPoint Local) {
  if (dynamic_cast<THostWidget*>(Widget)) {
    const TRect client = Control->ClientRectInWindow();
    return {Local.x() - client.Left, Local.y() - client.Top};
  }
  QWidget* outer = Control->Handle();
  auto* area = qobject_cast<QAbstractScrollArea*>(outer);
  QWidget* client = area ? area->viewport() : outer;
  QPoint p = client == Widget ? Local : client->mapFromGlobal(Widget->mapToGlobal(Local));
  if (area) {
    p += area->viewport()->pos() - area->contentsRect().topLeft();
  } else {
    const TRect inWindow = Control->ClientRectInWindow();
    p -= QPoint(inWindow.Left, inWindow.Top);
  }
  return {p.x(), p.y()};
}

Cardinal TWidgetEvents::MouseMessage(QEvent::Type Type, Qt::MouseButton Button) {
  const int index = Button == Qt::RightButton ? 1 : Button == Qt::MiddleButton ? 2 : 0;
  static const Cardinal down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const Cardinal up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const Cardinal dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  switch (Type) {
    case QEvent::MouseButtonPress: return down[index];
    case QEvent::MouseButtonRelease: return up[index];
    case QEvent::MouseButtonDblClick: return dbl[index];
    default: return WM_MOUSEMOVE;
  }
}

bool TWidgetEvents::TranslatePaint(TWinControl* Control, QWidget* Widget, QEvent* Event, const std::function<bool(QEvent*)>& Default) {
  auto* paint = static_cast<QPaintEvent*>(Event);
  QPointer<QWidget> guard(Widget);
  if (dynamic_cast<THostWidget*>(Widget)) {
    const TRect client = Control->ClientRectInWindow();
    const QRect clientQ(client.Left, client.Top, client.Width(), client.Height());
    if (clientQ != Widget->rect()) {
      TWidgetPaintCanvas nc(Widget, {0, 0}, paint->region().subtracted(clientQ));
      TMessage m{WM_NCPAINT, WPARAM(static_cast<TCanvas*>(&nc)), 0, 0};
      DeliverMessage(Control, m);
    }
    if (!guard) return true;
    const QRegion clip = paint->region().intersected(clientQ).translated(-client.Left, -client.Top);
    TWidgetPaintCanvas canvas(Widget, client.TopLeft(), clip);
    TMessage erase{WM_ERASEBKGND, WPARAM(static_cast<TCanvas*>(&canvas)), 0, 0};
    DeliverMessage(Control, erase);
    if (!guard) return true;
    TMessage m{WM_PAINT, WPARAM(static_cast<TCanvas*>(&canvas)), 0, 0};
    DeliverFromEvent(Control, m, [&] { canvas.Release(); }, false);
    return true;
  }
  TWidgetPaintCanvas canvas(Widget, {0, 0}, paint->region());
  TMessage m{WM_PAINT, WPARAM(static_cast<TCanvas*>(&canvas)), 0, 0};
  DeliverFromEvent(Control, m, [&] {
    canvas.Release();
    Default(Event);
  }, false);
  return true;
}

bool TWidgetEvents::TranslateMouse(TWinControl* Control, QWidget* Widget, QEvent* Event, const std::function<bool(QEvent*)>& Default) {
  auto* mouse = static_cast<QMouseEvent*>(Event);
  const TPoint p = ClientPoint(Control, Widget, mouse->position().toPoint());
  // A click on the frame's scroll bars never gets here: they are widgets of their own.
  const Word keys = MouseKeys(mouse->buttons(), mouse->modifiers());
  const Cardinal msg = MouseMessage(Event->type(), mouse->button());
  QPointer<QWidget> guard(Widget);
  const bool host = dynamic_cast<THostWidget*>(Widget) != nullptr;
  TControl* capture = GetCaptureControl();
  const bool captured = capture && (capture == Control || Control->ContainsControl(capture));
  // Where the point lies decides between client and frame messages, unless the mouse is captured.
  const TPoint screen = Control->ClientToScreen(p);
  LRESULT hit = HTCLIENT;
  if (msg == WM_MOUSEMOVE || (host && !captured)) {
    TMessage hitTest{WM_NCHITTEST, 0, PointToLParam(screen), 0};
    DeliverMessage(Control, hitTest);
    if (!guard) return true;
    hit = hitTest.Result;
  }
  const bool frame = host && !captured && hit != HTCLIENT;
  TControl* target = frame ? Control : MouseTarget(Control, p);
  TPoint targetPoint = p;
  if (target != Control) targetPoint = {p.X - target->Left(), p.Y - target->Top()};
  if (msg == WM_MOUSEMOVE) {
    // The cursor shape is asked for before every move, as the window system does.
    TMessage cursor{WM_SETCURSOR, 0, MakeLParam(Word(SmallInt(hit)), Word(WM_MOUSEMOVE)), 0};
    SetCursorWidget(Widget);
    DeliverMessage(Control, cursor);
    if (!guard) return true;
    Guarded(Control, [&] { Control->SetMouseControl(target != Control ? target : nullptr); });
    if (!guard) return true;
  }
  TMessage m{msg, keys, PointToLParam(targetPoint), 0};
  if (frame) m = {msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(hit), PointToLParam(screen), 0};
  DeliverFromEvent(target, m, [&] { if (guard) Default(Event); }, false);
  // Clicks are not passed on to the parent window, whatever the default did.
  Event->accept();
  return true;
}

namespace {

// Delivers Text one character message per UTF-16 unit, as the window system does; the second
// half of a pair waits while the first is handled. Returns what the handlers left of it.
String DeliverCharacters(TWinControl* Control, const QPointer<QWidget>& Guard, const String& Text, Cardinal Msg,
                         LPARAM KeyData) {
  String delivered;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    const bool paired = c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate();
    CharTrail() = {paired ? Text[i + 1] : QChar(), false};
    TMessage m{Msg, c.unicode(), KeyData, 0};
    bool called = false;
    DeliverFromEvent(Control, m, nullptr, true, &called);
    const bool dropped = CharTrail().Dropped;
    CharTrail() = {};
    if (!Guard) return delivered;
    if (called && m.WParam != 0) delivered += QChar(char16_t(m.WParam));
    if (paired && dropped) ++i;
  }
  return delivered;
}

}  // namespace

bool TWidgetEvents::TranslateKey(TWinControl* Control, QWidget* Widget, QEvent* Event, const std::function<bool(QEvent*)>& Default) {
  auto* key = static_cast<QKeyEvent*>(Event);
  const bool press = Event->type() == QEvent::KeyPress;
  const bool alt = key->modifiers() & Qt::AltModifier;
  Word vk = VirtualKey(key->key(), key->modifiers());
  LPARAM keyData = 1 | (alt ? LPARAM(1) << 29 : 0) | (key->isAutoRepeat() ? LPARAM(1) << 30 : 0) | (press ? 0 : LPARAM(1) << 31);
  if (vk) NoteKey(vk, press);
  QPointer<QWidget> guard(Widget);
  Word& loneMenuKey = InputState().LoneMenuKey;
  if (!press) {
    TMessage m{Cardinal(alt ? WM_SYSKEYUP : WM_KEYUP), vk, keyData, 0};
    bool keyDefault = false;
    if (vk) DeliverFromEvent(Control, m, [&] { if (guard) Default(Event); }, false, &keyDefault);
    else Default(Event);
    // Alt or F10 released with nothing else pressed since, and not taken, asks for the menu bar.
    if (vk && vk == std::exchange(loneMenuKey, 0) && keyDefault && guard) AskForKeyMenu(Control, 0);
    return true;
  }
  // A key that runs one of the form's menu items is the menu's, not the control's.
  if (vk) {
    bool shortCut = false;
    if (TCustomForm* form = GetParentForm(Control)) {
      try {
        shortCut = form->IsShortCut(vk, KeyDataToShiftState(keyData));
      } catch (...) {
        // A failing menu item is reported here, at the event boundary, and still takes the key.
        shortCut = true;
        if (Application) Application->HandleException(Control);
      }
    }
    if (shortCut || !guard) return true;
  }

  // The control and then each of its parents see the key first; one that handles it takes it.
  if (vk) {
    TMessage child{CM_CHILDKEY, vk, LPARAM(Control), 0};
    DeliverMessage(Control, child);
    if (child.Result != 0 || !guard) return true;
  }

  // Tab, arrows, Enter and Esc are dialog keys unless the control asks for them.
  const bool dialogKey = vk == VK_TAB || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN ||
                         vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_EXECUTE || vk == VK_CANCEL;
  if (dialogKey && !alt) {
    TMessage ask{WM_GETDLGCODE, vk, 0, 0};
    DeliverMessage(Control, ask);
    const LRESULT code = ask.Result;
    // Tab is claimed only by asking for Tab: asking for all keys claims Return and Escape.
    bool wanted = (vk != VK_TAB && (code & DLGC_WANTALLKEYS)) || (vk == VK_TAB && (code & DLGC_WANTTAB)) ||
                  ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) && (code & DLGC_WANTARROWS));
    if (!wanted && guard) {
      TMessage special{CM_WANTSPECIALKEY, vk, keyData, 0};
      DeliverMessage(Control, special);
      wanted = special.Result != 0;
    }
    if (!guard) return true;
    if (!wanted) {
      TCustomForm* form = GetParentForm(Control);
      if (form) {
        TMessage m{CM_DIALOGKEY, vk, keyData, 0};
        DeliverMessage(form, m);
        if (m.Result != 0) return true;
      }
    }
    if (!guard) return true;
  }

  bool keyDefault = false;
  if (vk) {
    TMessage m{Cardinal(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), vk, keyData, 0};
    DeliverFromEvent(Control, m, nullptr, true, &keyDefault);
  } else {
    keyDefault = true;
  }
  if (!guard) return true;
  // Alt or F10 alone that nobody took: its release may ask for the menu bar.
  Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (vk == VK_MENU) held &= ~Qt::AltModifier;  // Alt's own press carries it
  if ((vk == VK_MENU || vk == VK_F10) && !held && keyDefault && !key->isAutoRepeat()) loneMenuKey = vk;
  // Alt+Space that nobody took asks the window for its menu, as the window system does.
  if (alt && vk == VK_SPACE && keyDefault && !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
    AskForKeyMenu(Control, LPARAM(' '));
    return true;
  }
  String text = key->text();
  bool charDefault = true;
  const bool hasText = !text.isEmpty() && text[0] != QChar(0x7F);
  if (hasText) {
    const String delivered = DeliverCharacters(Control, guard, text, Cardinal(alt ? WM_SYSCHAR : WM_CHAR), keyData);
    if (!guard) return true;
    charDefault = !delivered.isEmpty();
    // An Alt character nobody took, Shift or not, asks the window for the menu-bar item it
    // marks; a window that opens one takes the key. Ctrl with Alt types characters instead.
    if (charDefault && alt && !(key->modifiers() & Qt::ControlModifier) && AskForKeyMenu(Control, LPARAM(delivered[0].unicode())))
      return true;
    if (!guard) return true;
    // A handler may have replaced the character: the widget gets what it left.
    if (charDefault && delivered != text) {
      QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), delivered, key->isAutoRepeat());
      Default(&changed);
      return true;
    }
  }
  if (hasText ? charDefault : keyDefault) Default(Event);
  return true;
}

bool TWidgetEvents::TranslateInputMethod(TWinControl* Control, QWidget* Widget, QEvent* Event,
                                         const std::function<bool(QEvent*)>& Default) {
  auto* input = static_cast<QInputMethodEvent*>(Event);
  if (input->commitString().isEmpty()) return false;
  // Committed text reaches the control as typed characters do; the widget gets what the
  // handlers left of it, with the composition as it stands.
  QPointer<QWidget> guard(Widget);
  String delivered = DeliverCharacters(Control, guard, input->commitString(), WM_CHAR, 1);
  if (!guard) return true;
  // A read-only window takes no typed characters, composed ones neither.
  if (Widget->property("readOnly").toBool()) delivered.clear();
  if (delivered == input->commitString()) {
    Default(Event);
  } else {
    QInputMethodEvent fitted(input->preeditString(), input->attributes());
    fitted.setCommitString(delivered, input->replacementStart(), input->replacementLength());
    Default(&fitted);
  }
  Event->accept();
  return true;
}

bool TWidgetEvents::Translate(TWinControl* Control, QWidget* Widget, QEvent* Event, const std::function<bool(QEvent*)>& Default) {
  NoteInputEvent(Event);
  QPointer<QWidget> guard(Widget);
  auto forward = [&](TMessage m) {
    DeliverFromEvent(Control, m, [&] { if (guard) Default(Event); }, false);
    return true;
  };
  switch (Event->type()) {
    case QEvent::Paint:
      return TranslatePaint(Control, Widget, Event, Default);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return TranslateMouse(Control, Widget, Event, Default);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      TranslateKey(Control, Widget, Event, Default);
      // Keys stay with the focused window, whatever its default did with them.
      Event->accept();
      return true;
    case QEvent::InputMethod:
      return TranslateInputMethod(Control, Widget, Event, Default);
    case QEvent::FocusIn:
      return forward({WM_SETFOCUS, 0, 0, 0});
    case QEvent::FocusOut:
      return forward({WM_KILLFOCUS, 0, 0, 0});
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(Event);
      const QPoint g = wheel->globalPosition().toPoint();
      const Integer moved = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
      const Integer delta = GatherWheelTurns(Widget, moved);
      // Movement short of a turn makes no message; the widget's own handling still sees it.
      if (delta == 0) {
        Default(Event);
        Event->accept();
        return true;
      }
      const Word keys = MouseKeys(wheel->buttons(), wheel->modifiers());
      forward({WM_MOUSEWHEEL, MakeWParam(keys, Word(SmallInt(delta))), PointToLParam({g.x(), g.y()}), 0});
      Event->accept();
      return true;
    }
    case QEvent::ContextMenu: {
      auto* menu = static_cast<QContextMenuEvent*>(Event);
      const TPoint pos = menu->reason() == QContextMenuEvent::Keyboard ? TPoint(-1, -1)
                                                                        : TPoint(menu->globalPos().x(), menu->globalPos().y());
      TMessage m{WM_CONTEXTMENU, 0, PointToLParam(pos), 0};
      bool defaulted = false;
      DeliverFromEvent(Control, m, [&] { if (guard) Default(Event); }, false, &defaulted);
      // Unhandled, the request goes on to the parent window.
      if (!defaulted) Event->accept();
      return true;
    }
    case QEvent::Enter:
      return forward({CM_MOUSEENTER, 0, LPARAM(static_cast<TControl*>(Control)), 0});
    case QEvent::Leave:
      Guarded(Control, [&] { Control->SetMouseControl(nullptr); });
      if (!guard) return true;
      return forward({CM_MOUSELEAVE, 0, LPARAM(static_cast<TControl*>(Control)), 0});
    case QEvent::Resize:
      if (dynamic_cast<THostWidget*>(Widget) && Widget->isWindow()) {
        Default(Event);
        Guarded(Control, [&] { Control->HostResized(); });
        return true;
      }
      return false;
    case QEvent::Move:
      if (Widget->isWindow()) {
        Default(Event);
        Guarded(Control, [&] { Control->HostMoved({Widget->x(), Widget->y()}); });
        return true;
      }
      return false;
    case QEvent::ApplicationPaletteChange:
      // The desktop's colours changed: every window hears it, as from the window system.
      if (Widget->isWindow()) {
        TMessage m{CM_SYSCOLORCHANGE, 0, 0, 0};
        DeliverMessage(Control, m);
      }
      return false;
    case QEvent::WindowActivate:
      // Wrapped widgets that are windows of their own (drop-down lists) as well.
      if (Widget->isWindow() && GiveActivationBack(Widget)) return true;
      [[fallthrough]];
    case QEvent::WindowDeactivate:
      if (Widget->isWindow()) {
        TMessage m{Cardinal(Event->type() == QEvent::WindowActivate ? CM_ACTIVATE : CM_DEACTIVATE), 0, 0, 0};
        DeliverMessage(Control, m);
      }
      return false;
    default:
      return false;
  }
}

// ---- character trails

QChar PendingCharTrail() { return CharTrail().Trail; }

void DropPendingCharTrail() {
  if (!CharTrail().Trail.isNull()) CharTrail().Dropped = true;
}

// ---- host widget and filter

THostWidget::THostWidget(TWinControl* Control, QWidget* Parent, Qt::WindowFlags Flags) : QWidget(Parent, Flags), FControl(Control) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::NoFocus);
}

bool THostWidget::event(QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate && isWindow() && GiveActivationBack(this)) return true;
  if (FControl && Event->type() == QEvent::InputMethod) {
    InputMethod(static_cast<QInputMethodEvent*>(Event));
    return true;
  }
  if (FControl && TWidgetEvents::Translate(FControl, this, Event, [this](QEvent* e) { return BaseEvent(e); })) return true;
  if (FControl && Event->type() == QEvent::Close) {
    if (auto* form = dynamic_cast<TCustomForm*>(FControl)) {
      Event->ignore();
      form->CloseFromWindowSystem();
      return true;
    }
  }
  return QWidget::event(Event);
}

void THostWidget::InputMethod(QInputMethodEvent* Event) {
  QPointer<THostWidget> guard(this);
  if (!FComposing && !Event->preeditString().isEmpty()) {
    FComposing = true;
    TMessage start{WM_IME_STARTCOMPOSITION, 0, 0, 0};
    DeliverMessage(FControl, start);
  }
  for (QChar c : Event->commitString()) {
    if (!guard || !FControl) return;
    TMessage m{WM_CHAR, c.unicode(), 1, 0};
    DeliverMessage(FControl, m);
  }
  if (guard && FControl && FComposing && Event->preeditString().isEmpty()) {
    FComposing = false;
    TMessage end{WM_IME_ENDCOMPOSITION, 0, 0, 0};
    DeliverMessage(FControl, end);
  }
  Event->accept();
}

namespace {

// Qt's own handling of an event of a scroll area's viewport, which the area's private
// filter would otherwise give it.
struct TViewportAccess : QAbstractScrollArea {
  static bool Handle(QAbstractScrollArea* Area, QEvent* Event) { return (Area->*(&TViewportAccess::viewportEvent))(Event); }
};

// The scroll area whose viewport Widget is, or nullptr.
QAbstractScrollArea* AreaOfViewport(QWidget* Widget) {
  auto* area = qobject_cast<QAbstractScrollArea*>(Widget->parentWidget());
  return area && area->viewport() == Widget ? area : nullptr;
}

bool IsMouseInput(QEvent::Type Type) {
  return Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonRelease || Type == QEvent::MouseButtonDblClick ||
         Type == QEvent::MouseMove || Type == QEvent::Wheel;
}

}  // namespace

void TWidgetFilter::Install(QWidget* Widget) {
  Widget->installEventFilter(this);
  QList<QAbstractScrollArea*> areas = Widget->findChildren<QAbstractScrollArea*>();
  if (auto* self = qobject_cast<QAbstractScrollArea*>(Widget)) areas.prepend(self);
  for (QAbstractScrollArea* area : areas) {
    // Drop-down windows of the widget and the widgets of child controls are not its own.
    if (area->window() != Widget->window() || FindControl(area) != FControl) continue;
    // Moves without a button pressed are messages too (hot tracking in lists).
    area->viewport()->setMouseTracking(true);
    area->viewport()->installEventFilter(this);
  }
}

bool TWidgetFilter::eventFilter(QObject* Watched, QEvent* Event) {
  auto* widget = qobject_cast<QWidget*>(Watched);
  if (!FControl || !widget) return false;
  if (widget != FControl->Handle()) {
    QAbstractScrollArea* area = AreaOfViewport(widget);
    // Enter, leave and the rest reach the control through its own widget.
    if (!area || !IsMouseInput(Event->type())) return false;
    return TWidgetEvents::Translate(FControl, widget, Event, [area](QEvent* e) { return TViewportAccess::Handle(area, e); });
  }
  return TWidgetEvents::Translate(FControl, widget, Event, [widget](QEvent* e) { return static_cast<QObject*>(widget)->event(e); });
}

// ---- paint canvas

TWidgetPaintCanvas::TWidgetPaintCanvas(QWidget* Widget, TPoint Origin, const QRegion& Clip) : FWidget(Widget) {
  SetDeviceArea(Origin, &Clip);
}

bool TWidgetPaintCanvas::CreateHandle() {
  if (!FWidget) return false;
  SetPainter(new QPainter(FWidget), true);
  return true;
}

TSize TWidgetPaintCanvas::DeviceSize() const { return FWidget ? TSize(FWidget->width(), FWidget->height()) : TSize(); }
