/*
 * Reads and writes properties of an object by name, as an ordinal, an enumeration name, text or an
 * object. A class that implements IPublishedProperties is asked first; otherwise a table built
 * once is searched. The table maps each lower-cased property name to one entry per class that
 * publishes it. Each entry holds a reader of every kind it supports and, for ordinal-backed
 * properties, a setter. Every reader and setter casts the instance to its own class and declines
 * when the cast fails. That is how several classes can share one name.
 */
#include "platform/ui/PropertyAccess.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include <map>
#include <optional>

namespace {

// One published property: how to read it as each kind it has, and how to set it.
struct TProperty {
  // Each member is empty when the property lacks that kind; a reader gives nullopt (or nullptr)
  // when the instance is not of the entry's class.
  std::function<std::optional<Integer>(TObject*)> Ord;
  std::function<std::optional<String>(TObject*)> Enum;
  std::function<std::optional<String>(TObject*)> Text;
  std::function<TObject*(TObject*)> Object;
  std::function<bool(TObject*, const String&)> Set;  // false when the instance has no such property
};

// Wraps a typed getter so that it answers only for instances that are a C; a null Instance also
// casts to nullptr and gives nullopt.
template <class C, class V>
std::function<std::optional<V>(TObject*)> Read(std::function<V(C*)> Get) {
  return [Get](TObject* Instance) -> std::optional<V> {
    if (auto* c = dynamic_cast<C*>(Instance)) return Get(c);
    return std::nullopt;
  };
}

// Value names of an enumeration, in order.
template <class C, class E>
TProperty EnumProperty(std::function<E(C*)> Get, std::function<void(C*, E)> Put, std::vector<const char*> Names) {
  TProperty p;
  // An enumeration value is its index into Names; a value past the end reads as an empty string
  // instead of failing.
  p.Enum = Read<C, String>([Get, Names](C* c) {
    const size_t i = size_t(Get(c));
    return i < Names.size() ? String::fromLatin1(Names[i]) : String();
  });
  // The same property also reads as its integer value, so GetOrdPropByName works on enumerations
  // and booleans.
  p.Ord = Read<C, Integer>([Get](C* c) { return Integer(Get(c)); });
  // Compares Text with each name regardless of case, so "cbchecked" sets cbChecked; text that
  // matches no name leaves the value unchanged.
  p.Set = [Put, Names](TObject* Instance, const String& Text) {
    auto* c = dynamic_cast<C*>(Instance);
    if (!c) return false;
    for (size_t i = 0; i < Names.size(); ++i)
      if (Text.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) == 0) Put(c, E(i));
    // Answers true for any C, matched or not, so SetPropByText stops at this entry and tries no
    // later entry of the same name.
    return true;
  };
  return p;
}

template <class C>
TProperty BoolProperty(std::function<bool(C*)> Get, std::function<void(C*, bool)> Put) {
  // False is index 0 and True index 1, so a bool reads as "False"/"True" or as 0/1.
  return EnumProperty<C, bool>(Get, Put, {"False", "True"});
}

template <class C>
TProperty IntProperty(std::function<Integer(C*)> Get, std::function<void(C*, Integer)> Put) {
  TProperty p;
  p.Ord = Read<C, Integer>(Get);
  p.Set = [Put](TObject* Instance, const String& Text) {
    auto* c = dynamic_cast<C*>(Instance);
    if (!c) return false;
    bool ok = false;
    // Text that does not parse as an integer, such as "12px", leaves the value unchanged, yet the
    // setter still answers true.
    const Integer value = Text.toInt(&ok);
    if (ok) Put(c, value);
    return true;
  };
  return p;
}

template <class C>
TProperty TextProperty(std::function<String(C*)> Get) {
  TProperty p;
  // Text properties get no setter, so SetPropByText cannot change Caption, Text or SimpleText
  // through the table.
  p.Text = Read<C, String>(Get);
  return p;
}

template <class C>
TProperty ObjectProperty(std::function<TObject*(C*)> Get) {
  TProperty p;
  // Object properties likewise get no setter; a null result here means either a wrong class or a
  // null object.
  p.Object = [Get](TObject* Instance) -> TObject* {
    auto* c = dynamic_cast<C*>(Instance);
    return c ? Get(c) : nullptr;
  };
  return p;
}

// Order matters: a name's position is the enumeration value it stands for.
const std::vector<const char*> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<const char*> LayoutNames{"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};

// Every class that publishes a name gets its own entry; the first that fits the instance wins.
const std::multimap<String, TProperty>& Properties() {
  // Built on first use and kept for the program's life; C++ makes this initialisation run once
  // even with several threads.
  static const std::multimap<String, TProperty> table = [] {
    std::multimap<String, TProperty> t;
    // Keys are lower-cased and every lookup lower-cases its name too, so property names are
    // matched regardless of case.
    auto add = [&t](const char* Name, TProperty P) { t.emplace(String::fromLatin1(Name).toLower(), std::move(P)); };
    // Entries with equal keys keep their order of insertion, so for a shared name the classes are
    // tried as listed here; for Caption, a TControl entry is tried before a TMenuItem entry.
    add("Caption", TextProperty<TControl>([](TControl* c) { return c->Caption(); }));
    add("Caption", TextProperty<TMenuItem>([](TMenuItem* c) { return c->Caption(); }));
    add("Text", TextProperty<TControl>([](TControl* c) { return c->Text(); }));
    add("SimpleText", TextProperty<TStatusBar>([](TStatusBar* c) { return c->SimpleText(); }));
    add("Font", ObjectProperty<TControl>([](TControl* c) -> TObject* { return c->Font(); }));
    add("Glyph", ObjectProperty<TBitBtn>([](TBitBtn* c) -> TObject* { return c->Glyph(); }));
    add("Glyph", ObjectProperty<TSpeedButton>([](TSpeedButton* c) -> TObject* { return c->Glyph(); }));
    add("Images", ObjectProperty<TToolBar>([](TToolBar* c) -> TObject* { return c->Images(); }));
    add("Images", ObjectProperty<TMenu>([](TMenu* c) -> TObject* { return c->Images(); }));
    add("NumGlyphs", IntProperty<TBitBtn>([](TBitBtn* c) { return c->NumGlyphs(); }, [](TBitBtn* c, Integer v) { c->SetNumGlyphs(v); }));
    add("NumGlyphs", IntProperty<TSpeedButton>([](TSpeedButton* c) { return c->NumGlyphs(); }, [](TSpeedButton* c, Integer v) { c->SetNumGlyphs(v); }));
    add("ImageIndex", IntProperty<TToolButton>([](TToolButton* c) { return c->ImageIndex(); }, [](TToolButton* c, Integer v) { c->SetImageIndex(v); }));
    add("ImageIndex", IntProperty<TMenuItem>([](TMenuItem* c) { return c->ImageIndex(); }, [](TMenuItem* c, Integer v) { c->SetImageIndex(v); }));
    add("Margin", IntProperty<TBitBtn>([](TBitBtn* c) { return c->Margin(); }, [](TBitBtn* c, Integer v) { c->SetMargin(v); }));
    add("Margin", IntProperty<TSpeedButton>([](TSpeedButton* c) { return c->Margin(); }, [](TSpeedButton* c, Integer v) { c->SetMargin(v); }));
    add("Spacing", IntProperty<TBitBtn>([](TBitBtn* c) { return c->Spacing(); }, [](TBitBtn* c, Integer v) { c->SetSpacing(v); }));
    add("Spacing", IntProperty<TSpeedButton>([](TSpeedButton* c) { return c->Spacing(); }, [](TSpeedButton* c, Integer v) { c->SetSpacing(v); }));
    add("Layout", EnumProperty<TBitBtn, TButtonLayout>([](TBitBtn* c) { return c->Layout(); }, [](TBitBtn* c, TButtonLayout v) { c->SetLayout(v); }, LayoutNames));
    add("Layout", EnumProperty<TSpeedButton, TButtonLayout>([](TSpeedButton* c) { return c->Layout(); }, [](TSpeedButton* c, TButtonLayout v) { c->SetLayout(v); }, LayoutNames));
    add("Alignment", EnumProperty<TCustomLabel, TAlignment>([](TCustomLabel* c) { return c->Alignment(); }, [](TCustomLabel* c, TAlignment v) { c->SetAlignment(v); }, AlignmentNames));
    add("Alignment", EnumProperty<TCustomEdit, TAlignment>([](TCustomEdit* c) { return c->Alignment(); }, [](TCustomEdit* c, TAlignment v) { c->SetAlignment(v); }, AlignmentNames));
    add("Alignment", EnumProperty<TCustomCheckBox, TAlignment>([](TCustomCheckBox* c) { return c->Alignment(); }, [](TCustomCheckBox* c, TAlignment v) { c->SetAlignment(v); }, AlignmentNames));
    add("Alignment", EnumProperty<TRadioButton, TAlignment>([](TRadioButton* c) { return c->Alignment(); }, [](TRadioButton* c, TAlignment v) { c->SetAlignment(v); }, AlignmentNames));
    add("Alignment", EnumProperty<TCustomPanel, TAlignment>([](TCustomPanel* c) { return c->Alignment(); }, [](TCustomPanel* c, TAlignment v) { c->SetAlignment(v); }, AlignmentNames));
    add("Enabled", BoolProperty<TControl>([](TControl* c) { return c->Enabled(); }, [](TControl* c, bool v) { c->SetEnabled(v); }));
    add("Enabled", BoolProperty<TMenuItem>([](TMenuItem* c) { return c->Enabled(); }, [](TMenuItem* c, bool v) { c->SetEnabled(v); }));
    add("Transparent", BoolProperty<TCustomLabel>([](TCustomLabel* c) { return c->Transparent(); }, [](TCustomLabel* c, bool v) { c->SetTransparent(v); }));
    add("Down", BoolProperty<TSpeedButton>([](TSpeedButton* c) { return c->Down(); }, [](TSpeedButton* c, bool v) { c->SetDown(v); }));
    add("Flat", BoolProperty<TSpeedButton>([](TSpeedButton* c) { return c->Flat(); }, [](TSpeedButton* c, bool v) { c->SetFlat(v); }));
    add("State", EnumProperty<TCustomCheckBox, TCheckBoxState>([](TCustomCheckBox* c) { return c->State(); }, [](TCustomCheckBox* c, TCheckBoxState v) { c->SetState(v); }, {"cbUnchecked", "cbChecked", "cbGrayed"}));
    add("Checked", BoolProperty<TCustomCheckBox>([](TCustomCheckBox* c) { return c->Checked(); }, [](TCustomCheckBox* c, bool v) { c->SetChecked(v); }));
    add("Checked", BoolProperty<TRadioButton>([](TRadioButton* c) { return c->Checked(); }, [](TRadioButton* c, bool v) { c->SetChecked(v); }));
    add("Checked", BoolProperty<TMenuItem>([](TMenuItem* c) { return c->Checked(); }, [](TMenuItem* c, bool v) { c->SetChecked(v); }));
    add("ParentBackground", BoolProperty<TCustomPanel>([](TCustomPanel* c) { return c->ParentBackground(); }, [](TCustomPanel* c, bool v) { c->SetParentBackground(v); }));
    add("Kind", EnumProperty<TScrollBar, TScrollBarKind>([](TScrollBar* c) { return c->Kind(); }, [](TScrollBar* c, TScrollBarKind v) { c->SetKind(v); }, {"sbHorizontal", "sbVertical"}));
    add("Kind", EnumProperty<TBitBtn, TBitBtnKind>([](TBitBtn* c) { return c->Kind(); }, [](TBitBtn* c, TBitBtnKind v) { c->SetKind(v); },
                                                   {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"}));
    // Registered on TWinControl, so every windowed control answers BorderStyle.
    add("BorderStyle", EnumProperty<TWinControl, TBorderStyle>([](TWinControl* c) { return c->BorderStyle(); }, [](TWinControl* c, TBorderStyle v) { c->SetBorderStyle(v); },
                                                               {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}));
    return t;
  }();
  return table;
}

// A cross-cast from TObject to the interface; it is nullptr when Instance does not implement it or
// is null.
const IPublishedProperties* Publisher(TObject* Instance) { return dynamic_cast<const IPublishedProperties*>(Instance); }

// The first entry of Name whose reader of the wanted kind answers for Instance.
template <class R, class F>
std::optional<R> Find(TObject* Instance, const String& Name, F Reader) {
  if (!Instance) return std::nullopt;
  const auto range = Properties().equal_range(Name.toLower());
  for (auto it = range.first; it != range.second; ++it) {
    // A missing reader of this kind skips the entry rather than ending the search, so an entry of
    // the other kind does not hide a later one.
    const auto& read = Reader(it->second);
    if (!read) continue;
    if (std::optional<R> value = read(Instance)) return value;
  }
  return std::nullopt;
}

}  // namespace

// The defaults answer false, so a publisher that overrides only some reads still falls through to
// the table for the rest.
bool IPublishedProperties::ReadOrdProperty(const String&, Integer&) const { return false; }
bool IPublishedProperties::ReadObjectProperty(const String&, TObject*&) const { return false; }
bool IPublishedProperties::ReadTextProperty(const String&, String&) const { return false; }
bool IPublishedProperties::WriteProperty(const String&, const String&) { return false; }

// True when the publisher reads the name as an ordinal, an object or text, or when any table entry
// yields a value; a table entry whose object reads null does not count.
bool HasPropByName(TObject* Instance, const String& Name) {
  if (!Instance) return false;
  if (const IPublishedProperties* publisher = Publisher(Instance)) {
    Integer ord = 0;
    TObject* object = nullptr;
    String text;
    if (publisher->ReadOrdProperty(Name, ord) || publisher->ReadObjectProperty(Name, object) || publisher->ReadTextProperty(Name, text))
      return true;
  }
  const auto range = Properties().equal_range(Name.toLower());
  for (auto it = range.first; it != range.second; ++it) {
    const TProperty& p = it->second;
    if ((p.Ord && p.Ord(Instance)) || (p.Enum && p.Enum(Instance)) || (p.Text && p.Text(Instance)) || (p.Object && p.Object(Instance)))
      return true;
  }
  return false;
}

// The publisher is asked first; with no answer from it or the table, including for a null
// Instance, the result is -1.
Integer GetOrdPropByName(TObject* Instance, const String& Name) {
  if (const IPublishedProperties* publisher = Publisher(Instance)) {
    Integer value = 0;
    if (publisher->ReadOrdProperty(Name, value)) return value;
  }
  return Find<Integer>(Instance, Name, [](const TProperty& p) -> const auto& { return p.Ord; }).value_or(-1);
}

// Only the table is searched; a publisher is not asked for enumeration names.
String GetEnumPropName(TObject* Instance, const String& Name) {
  return Find<String>(Instance, Name, [](const TProperty& p) -> const auto& { return p.Enum; }).value_or(String());
}

String GetTextPropW(TObject* Instance, const String& Name) {
  if (const IPublishedProperties* publisher = Publisher(Instance)) {
    String value;
    if (publisher->ReadTextProperty(Name, value)) return value;
  }
  return Find<String>(Instance, Name, [](const TProperty& p) -> const auto& { return p.Text; }).value_or(String());
}

// A null object from one entry moves on to the next entry of the same name, so the first non-null
// object is returned.
TObject* GetObjectPropByName(TObject* Instance, const String& Name) {
  if (!Instance) return nullptr;
  if (const IPublishedProperties* publisher = Publisher(Instance)) {
    TObject* value = nullptr;
    if (publisher->ReadObjectProperty(Name, value)) return value;
  }
  const auto range = Properties().equal_range(Name.toLower());
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.Object)
      if (TObject* value = it->second.Object(Instance)) return value;
  return nullptr;
}

void SetPropByText(TObject* Instance, const String& Name, const String& Text) {
  if (!Instance) return;
  // The non-const cast is needed because writing changes the publisher; when WriteProperty answers
  // false, the table is still tried.
  if (auto* publisher = dynamic_cast<IPublishedProperties*>(Instance); publisher && publisher->WriteProperty(Name, Text)) return;
  const auto range = Properties().equal_range(Name.toLower());
  // Stops at the first setter that answers true; since table setters answer true for any instance
  // of their class, the first matching class decides even when its value is left unchanged.
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.Set && it->second.Set(Instance, Text)) return;
}
