/*
 * Keeps one current table of system colours and metrics that every lookup here reads; it starts as
 * a copy of the fixed classic table. PaletteSystemTable builds a variant from the application
 * palette, and SetSystemTable replaces the current table with any table. Lookups outside a table's
 * range yield 0. Colour conversion resolves system colour constants through the current table's
 * colours.
 */
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <QPalette>

namespace {

TSystemTable MakeClassicTable() {
  TSystemTable t;
  // Entries go to Colors in order, the first to Colors[0], so their order must match the low bytes
  // of the system colour constants.
  const TColor colors[31] = {
      RGB(0xC0, 0xC0, 0xC0),  // scroll bar
      RGB(0x00, 0x80, 0x80),  // desktop
      RGB(0x00, 0x00, 0x80),  // active caption
      RGB(0x80, 0x80, 0x80),  // inactive caption
      RGB(0xC0, 0xC0, 0xC0),  // menu
      RGB(0xFF, 0xFF, 0xFF),  // window
      RGB(0x00, 0x00, 0x00),  // window frame
      RGB(0x00, 0x00, 0x00),  // menu text
      RGB(0x00, 0x00, 0x00),  // window text
      RGB(0xFF, 0xFF, 0xFF),  // caption text
      RGB(0xC0, 0xC0, 0xC0),  // active border
      RGB(0xC0, 0xC0, 0xC0),  // inactive border
      RGB(0x80, 0x80, 0x80),  // application work space
      RGB(0x00, 0x00, 0x80),  // highlight
      RGB(0xFF, 0xFF, 0xFF),  // highlight text
      RGB(0xC0, 0xC0, 0xC0),  // button face
      RGB(0x80, 0x80, 0x80),  // button shadow
      RGB(0x80, 0x80, 0x80),  // grey text
      RGB(0x00, 0x00, 0x00),  // button text
      RGB(0xC0, 0xC0, 0xC0),  // inactive caption text
      RGB(0xFF, 0xFF, 0xFF),  // button highlight
      RGB(0x00, 0x00, 0x00),  // 3-D dark shadow
      RGB(0xDF, 0xDF, 0xDF),  // 3-D light
      RGB(0x00, 0x00, 0x00),  // info text
      RGB(0xFF, 0xFF, 0xE1),  // info background
      RGB(0xB5, 0xB5, 0xB5),  // unused slot
      RGB(0x00, 0x00, 0xFF),  // hot light
      RGB(0x10, 0x84, 0xD0),  // gradient active caption
      RGB(0xB5, 0xB5, 0xB5),  // gradient inactive caption
      RGB(0x31, 0x6A, 0xC5),  // menu highlight
      RGB(0xC0, 0xC0, 0xC0),  // menu bar
  };
  std::copy(std::begin(colors), std::end(colors), t.Colors.begin());
  auto& m = t.Metrics;
  // Metrics not set here stay 0; DoubleClickTime and PixelsPerInch keep the struct defaults.
  m[SM_CXSCREEN] = 1024; m[SM_CYSCREEN] = 768;
  m[SM_CXVSCROLL] = 16; m[SM_CYHSCROLL] = 16; m[SM_CYVSCROLL] = 16; m[SM_CXHSCROLL] = 16;
  m[SM_CYVTHUMB] = 16; m[SM_CXHTHUMB] = 16;
  m[SM_CYCAPTION] = 19; m[SM_CYMENU] = 19;
  m[SM_CXBORDER] = 1; m[SM_CYBORDER] = 1; m[SM_CXEDGE] = 2; m[SM_CYEDGE] = 2;
  m[SM_CXDLGFRAME] = 3; m[SM_CYDLGFRAME] = 3; m[SM_CXFRAME] = 4; m[SM_CYFRAME] = 4;
  m[SM_CXICON] = 32; m[SM_CYICON] = 32; m[SM_CXCURSOR] = 32; m[SM_CYCURSOR] = 32;
  m[SM_CXSMICON] = 16; m[SM_CYSMICON] = 16;
  m[SM_CXDOUBLECLK] = 4; m[SM_CYDOUBLECLK] = 4; m[SM_CXDRAG] = 4; m[SM_CYDRAG] = 4;
  m[SM_CXMENUCHECK] = 13; m[SM_CYMENUCHECK] = 13;
  return t;
}

TSystemTable& CurrentTable() {
  // Built on first use and writable, this table is a copy separate from ClassicSystemTable's, so
  // SetSystemTable never changes the classic table.
  static TSystemTable table = MakeClassicTable();
  return table;
}

}  // namespace

const TSystemTable& ClassicSystemTable() {
  static const TSystemTable table = MakeClassicTable();
  return table;
}

TSystemTable PaletteSystemTable() {
  TSystemTable t = ClassicSystemTable();
  const QPalette p = QApplication::palette();
  // The low byte of a system colour constant is its index in Colors.
  auto set = [&](TColor sys, QPalette::ColorRole role) { t.Colors[size_t(sys & 0xFF)] = QColorToColor(p.color(role)); };
  set(clWindow, QPalette::Base);
  set(clWindowText, QPalette::Text);
  set(clBtnFace, QPalette::Button);
  set(clBtnText, QPalette::ButtonText);
  set(clBtnShadow, QPalette::Dark);
  set(clBtnHighlight, QPalette::Light);
  set(cl3DDkShadow, QPalette::Shadow);
  set(cl3DLight, QPalette::Midlight);
  set(clHighlight, QPalette::Highlight);
  set(clHighlightText, QPalette::HighlightedText);
  set(clInfoBk, QPalette::ToolTipBase);
  set(clInfoText, QPalette::ToolTipText);
  set(clMenu, QPalette::Window);
  set(clMenuText, QPalette::WindowText);
  // Grey text takes the text colour of the palette's disabled group rather than the active one.
  t.Colors[size_t(clGrayText & 0xFF)] = QColorToColor(p.color(QPalette::Disabled, QPalette::Text));
  // Only colours and the double-click time change; metrics stay classic, and the result takes
  // effect only once passed to SetSystemTable.
  t.DoubleClickTime = Cardinal(QApplication::doubleClickInterval());
  return t;
}

const TSystemTable& SystemTable() { return CurrentTable(); }
void SetSystemTable(const TSystemTable& Table) { CurrentTable() = Table; }

TColor GetSysColor(Integer Index) {
  // An index of -1, or of 31 and above, yields 0, which is black, instead of reading outside the
  // array.
  if (Index < 0 || size_t(Index) >= CurrentTable().Colors.size()) return 0;
  return CurrentTable().Colors[size_t(Index)];
}

TColor ColorToRGB(TColor Color) {
  // A colour counts as a system colour when every clSystemColor bit is set. clNone and clDefault
  // are excluded by name and returned as they are.
  if ((Color & clSystemColor) == clSystemColor && Color != clNone && Color != clDefault)
    return GetSysColor(Color & 0xFF);
  return Color;
}

QColor ColorToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  // A QColor built from three channels is opaque.
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped.
TColor QColorToColor(const QColor& Color) { return RGB(Byte(Color.red()), Byte(Color.green()), Byte(Color.blue())); }

Integer GetSystemMetrics(Integer Index) {
  // Indices outside 0 to 99 and metrics the table never set both return 0.
  if (Index < 0 || size_t(Index) >= CurrentTable().Metrics.size()) return 0;
  return CurrentTable().Metrics[size_t(Index)];
}

Cardinal GetDoubleClickTime() { return CurrentTable().DoubleClickTime; }

// This is read from Qt on each call, not from the table, so SetSystemTable does not affect it.
Integer GetWheelScrollLines() { return QApplication::wheelScrollLines(); }
