// The column layout stream, self-describing as a component stream is: a signature, the
// carrier's class name, its empty component name and the property "Columns" with the column
// count; then the columns, each as (name, value) entries of its stored properties in
// declaration order, closed by an empty name; then the ends of the property list and of the
// child list. Nothing else: no version, no checksum. A layout is outside input, so reading
// takes time and memory in proportion to its size, and a layout that does not read whole is
// refused instead of half applied.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBLookupGridX.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include <algorithm>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QSet>

namespace {

const QByteArray LayoutSignature("TPF0");
const QString LayoutCarrierClass = QStringLiteral("TColumnsWrapper");
const QString LayoutProperty = QStringLiteral("Columns");

[[noreturn]] void LayoutError(const String& Detail) {
  throw EReadError(QStringLiteral("Invalid column layout: %1").arg(Detail));
}

// The smallest a column (its closing empty name) and a list item take in the stream.
constexpr qint64 ColumnEndSize = 4;
constexpr qint64 MinStringSize = 4;
constexpr qint64 MinValueSize = 5;
// Footers and edit buttons cost memory without bytes of their own: a layout makes at most
// one per this many bytes of its stream.
constexpr qint64 StreamBytesPerItem = 4;
// Widths of this many columns at their largest still add up within the grid's integers; the
// columns of the drop-down lists count with the grid's own.
constexpr qint64 MaxColumns = 10000;
// No list of a column (footers, edit buttons, a drop-down list's columns) holds more.
constexpr int MaxListItems = 10000;
// Glyph pixels a layout may decode per byte of its stream: a compressed glyph of the largest
// size takes more than a byte per this many of its pixels.
constexpr qint64 GlyphPixelsPerByte = 256;
// A button glyph holds up to four images side by side, each of a button's height at most.
constexpr int MaxGlyphHeight = 64;
constexpr int MaxGlyphWidth = 4 * MaxGlyphHeight;

// What reading a layout may still spend, and the grid its references are looked up for.
struct TLayoutReading {
  qint64 Items = 0;
  qint64 Columns = 0;
  qint64 GlyphPixels = 0;
  const TComponent* Grid = nullptr;
};
// The reading under way on this thread: references and glyphs are read deep inside the
// property tables, which know only the object they set.
thread_local TLayoutReading* CurrentReading = nullptr;

qint64 BytesLeft(QDataStream& In) { return In.device()->bytesAvailable(); }

void CheckRead(QDataStream& In) {
  if (In.status() != QDataStream::Ok) LayoutError(QStringLiteral("truncated"));
}

template <typename T>
QVariant ReadScalar(QDataStream& In) {
  T value{};
  In >> value;
  CheckRead(In);
  return QVariant::fromValue(value);
}

// A list's item count, refused when the rest of the stream cannot hold that many items.
quint32 ReadItemCount(QDataStream& In, qint64 MinItemSize) {
  quint32 count = 0;
  In >> count;
  CheckRead(In);
  if (qint64(count) * MinItemSize > BytesLeft(In)) LayoutError(QStringLiteral("list of %1 items").arg(count));
  return count;
}

// One value as the writer stores it: only the types a layout holds, and a list (a font)
// holds no further list, so no stream can nest values.
QVariant ReadValue(QDataStream& In, bool InList = false) {
  quint32 type = 0;
  qint8 isNull = 0;
  In >> type >> isNull;
  CheckRead(In);
  switch (type) {
    case QMetaType::Bool: return ReadScalar<bool>(In);
    case QMetaType::Int: return ReadScalar<qint32>(In);
    case QMetaType::UInt: return ReadScalar<quint32>(In);
    case QMetaType::LongLong: return ReadScalar<qint64>(In);
    case QMetaType::Double: return ReadScalar<double>(In);
    case QMetaType::QString: return ReadScalar<QString>(In);
    case QMetaType::QByteArray: {
      quint32 size = 0;
      In >> size;
      CheckRead(In);
      if (size == 0xFFFFFFFF) return QByteArray();
      if (qint64(size) > BytesLeft(In)) LayoutError(QStringLiteral("bytes"));
      QByteArray bytes(qsizetype(size), Qt::Uninitialized);
      if (In.readRawData(bytes.data(), int(size)) != int(size)) LayoutError(QStringLiteral("truncated"));
      return bytes;
    }
    case QMetaType::QStringList: {
      QStringList list;
      for (quint32 i = ReadItemCount(In, MinStringSize); i > 0; --i) {
        QString item;
        In >> item;
        CheckRead(In);
        list << item;
      }
      return list;
    }
    case QMetaType::QVariantList: {
      if (InList) LayoutError(QStringLiteral("list inside a list"));
      QVariantList list;
      for (quint32 i = ReadItemCount(In, MinValueSize); i > 0; --i) list << ReadValue(In, true);
      return list;
    }
    default: break;
  }
  LayoutError(QStringLiteral("value of type %1").arg(type));
}

// An enumeration's value from the stream, refused when the enumeration has no such member.
template <typename E>
E EnumOf(const QVariant& Value, E Last) {
  const int value = Value.toInt();
  if (value < 0 || value > int(Last)) LayoutError(QStringLiteral("value %1 out of range").arg(value));
  return E(value);
}

QVariant FontToVariant(TFont* Font) {
  return QVariantList{Font->Name(), Font->Height(), SetToBits(Font->Style(), 4), qint64(Font->Color()),
                      int(Font->Charset()), int(Font->Pitch())};
}

void VariantToFont(const QVariant& Value, TFont* Font) {
  const QVariantList list = Value.toList();
  if (list.size() != 6) LayoutError(QStringLiteral("font"));
  // Heights are pixels, negative for the em height; no grid shows a font anywhere near this.
  constexpr int maxHeight = 1000;
  const int height = list[1].toInt();
  if (height < -maxHeight || height > maxHeight) LayoutError(QStringLiteral("font height %1").arg(height));
  Font->SetName(list[0].toString());
  Font->SetHeight(height);
  Font->SetStyle(BitsToSet<TFontStyle>(list[2].toUInt(), 4));
  Font->SetColor(TColor(list[3].toLongLong()));
  Font->SetCharset(TFontCharset(list[4].toInt()));
  Font->SetPitch(EnumOf(list[5], fpFixed));
}

// A font read for a column, title or footer is set, not written into: a set font counts as
// assigned, also when it equals the font followed until now.
template <typename T>
void LoadFont(T* Owner, const QVariant& Value) {
  TFont font;
  VariantToFont(Value, &font);
  Owner->SetFont(&font);
}

// A width in pixels from the stream: no column or list comes near the bound, and values near
// the integer limits overflow the grid's arithmetic on widths.
int WidthOf(const QVariant& Value) {
  constexpr int maxWidth = 10000;
  const int width = Value.toInt();
  if (width < -maxWidth || width > maxWidth) LayoutError(QStringLiteral("width %1").arg(width));
  return width;
}

// A count of lines or rows from the stream: no grid shows a thousand, and values near the
// integer limits overflow the heights made from them.
int LineCountOf(const QVariant& Value, const char* Name) {
  constexpr int maxLines = 1000;
  const int lines = Value.toInt();
  if (lines < 0 || lines > maxLines) LayoutError(QStringLiteral("%1 %2").arg(QLatin1String(Name)).arg(lines));
  return lines;
}

// A reference to another component travels by name: "Owner.Name" where the component's owner
// (normally its form) has a name, else its own name. A component without a name is not written.
bool IsReferenceStored(const TComponent* Component) { return Component && !Component->Name().isEmpty(); }

QVariant ReferenceToVariant(const TComponent* Component) {
  const TComponent* owner = Component->Owner();
  return owner && !owner->Name().isEmpty() ? owner->Name() + QLatin1Char('.') + Component->Name() : Component->Name();
}

// The component a layout names, looked up for the grid being loaded: on the grid's owners
// (its form first), and by "Owner.Name" also on the screen's forms. A name that finds
// nothing, or nothing of the kind the property holds, leaves the reference empty, as a
// layout saved next to components that are gone still loads.
TComponent* FindReferenced(const String& Path) {
  const qsizetype dot = Path.indexOf(QLatin1Char('.'));
  const String ownerName = dot < 0 ? String() : Path.left(dot);
  const String name = dot < 0 ? Path : Path.mid(dot + 1);
  if (name.isEmpty() || name.contains(QLatin1Char('.'))) return nullptr;
  const auto inside = [&](const TComponent* Owner) -> TComponent* {
    if (dot >= 0 && Owner->Name().compare(ownerName, Qt::CaseInsensitive) != 0) return nullptr;
    return Owner->FindComponent(name);
  };
  const TComponent* grid = CurrentReading ? CurrentReading->Grid : nullptr;
  for (const TComponent* owner = grid ? grid->Owner() : nullptr; owner; owner = owner->Owner())
    if (TComponent* found = inside(owner)) return found;
  if (dot >= 0 && Screen)
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (TComponent* found = inside(Screen->Forms(i))) return found;
  return nullptr;
}

template <typename T>
T* Referenced(const QVariant& Value) {
  return dynamic_cast<T*>(FindReferenced(Value.toString()));
}

QVariant GlyphToVariant(TBitmap* Glyph) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Glyph->Image().save(&buffer, "PNG");
  return bytes;
}

// A glyph is decoded only after its size is known to fit a button and the layout's share.
void VariantToGlyph(const QVariant& Value, TEditButtonX* Button) {
  QByteArray bytes = Value.toByteArray();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > MaxGlyphWidth || size.height() > MaxGlyphHeight)
    LayoutError(QStringLiteral("glyph of %1 x %2").arg(size.width()).arg(size.height()));
  const qint64 pixels = qint64(size.width()) * size.height();
  if (CurrentReading) {
    if (pixels > CurrentReading->GlyphPixels) LayoutError(QStringLiteral("glyph beyond the stream's size"));
    CurrentReading->GlyphPixels -= pixels;
  }
  const QImage image = reader.read();
  if (image.isNull()) LayoutError(QStringLiteral("glyph"));
  TBitmap glyph;
  glyph.SetImage(image);
  Button->SetGlyph(&glyph);
}

// One stored property of an object of type T.
template <typename T>
struct TLayoutProperty {
  const char* Name;
  std::function<bool(T*)> Stored;
  std::function<QVariant(T*)> Get;
  std::function<void(T*, const QVariant&)> Set;
};

template <typename T>
using TPropertyTable = std::vector<TLayoutProperty<T>>;

QVariant StringsToVariant(TStrings* Strings) {
  QStringList list;
  for (Integer i = 0; i < Strings->Count(); ++i) list << Strings->Strings(i);
  return list;
}

void VariantToStrings(const QVariant& Value, TStrings* Strings) {
  Strings->Clear();
  for (const QString& s : Value.toStringList()) Strings->Add(s);
}

const TPropertyTable<TColumnFooterX>& FooterProperties() {
  using F = TColumnFooterX;
  static const TPropertyTable<F> table{
      {"Alignment", [](F* f) { return f->IsAlignmentStored(); }, [](F* f) { return QVariant(int(f->Alignment())); },
       [](F* f, const QVariant& v) { f->SetAlignment(EnumOf(v, taCenter)); }},
      {"Color", [](F* f) { return f->IsColorStored(); }, [](F* f) { return QVariant(qint64(f->Color())); },
       [](F* f, const QVariant& v) { f->SetColor(TColor(v.toLongLong())); }},
      {"DisplayFormat", [](F* f) { return !f->DisplayFormat().isEmpty(); },
       [](F* f) { return QVariant(f->DisplayFormat()); },
       [](F* f, const QVariant& v) { f->SetDisplayFormat(v.toString()); }},
      {"EndEllipsis", [](F* f) { return f->EndEllipsis(); }, [](F* f) { return QVariant(f->EndEllipsis()); },
       [](F* f, const QVariant& v) { f->SetEndEllipsis(v.toBool()); }},
      {"FieldName", [](F* f) { return !f->FieldName().isEmpty(); }, [](F* f) { return QVariant(f->FieldName()); },
       [](F* f, const QVariant& v) { f->SetFieldName(v.toString()); }},
      {"Font", [](F* f) { return f->IsFontStored(); }, [](F* f) { return FontToVariant(f->Font()); },
       [](F* f, const QVariant& v) { LoadFont(f, v); }},
      {"ToolTips", [](F* f) { return f->IsToolTipsStored(); }, [](F* f) { return QVariant(f->ToolTips()); },
       [](F* f, const QVariant& v) { f->SetToolTips(v.toBool()); }},
      {"Value", [](F* f) { return !f->Value().isEmpty(); }, [](F* f) { return QVariant(f->Value()); },
       [](F* f, const QVariant& v) { f->SetValue(v.toString()); }},
      {"ValueType", [](F* f) { return f->ValueType() != fvtNon; }, [](F* f) { return QVariant(int(f->ValueType())); },
       [](F* f, const QVariant& v) { f->SetValueType(EnumOf(v, fvtStaticText)); }},
      {"WordWrap", [](F* f) { return f->WordWrap(); }, [](F* f) { return QVariant(f->WordWrap()); },
       [](F* f, const QVariant& v) { f->SetWordWrap(v.toBool()); }},
  };
  return table;
}

const TPropertyTable<TColumnTitleX>& TitleProperties() {
  using T = TColumnTitleX;
  static const TPropertyTable<T> table{
      {"Alignment", [](T* t) { return t->IsAlignmentStored(); }, [](T* t) { return QVariant(int(t->Alignment())); },
       [](T* t, const QVariant& v) { t->SetAlignment(EnumOf(v, taCenter)); }},
      {"Caption", [](T* t) { return t->IsCaptionStored(); }, [](T* t) { return QVariant(t->Caption()); },
       [](T* t, const QVariant& v) { t->SetCaption(v.toString()); }},
      {"Color", [](T* t) { return t->IsColorStored(); }, [](T* t) { return QVariant(qint64(t->Color())); },
       [](T* t, const QVariant& v) { t->SetColor(TColor(v.toLongLong())); }},
      {"EndEllipsis", [](T* t) { return t->IsEndEllipsisStored(); }, [](T* t) { return QVariant(t->EndEllipsis()); },
       [](T* t, const QVariant& v) { t->SetEndEllipsis(v.toBool()); }},
      {"Font", [](T* t) { return t->IsFontStored(); }, [](T* t) { return FontToVariant(t->Font()); },
       [](T* t, const QVariant& v) { LoadFont(t, v); }},
      {"Hint", [](T* t) { return !t->Hint().isEmpty(); }, [](T* t) { return QVariant(t->Hint()); },
       [](T* t, const QVariant& v) { t->SetHint(v.toString()); }},
      {"ImageIndex", [](T* t) { return t->ImageIndex() != -1; }, [](T* t) { return QVariant(t->ImageIndex()); },
       [](T* t, const QVariant& v) { t->SetImageIndex(v.toInt()); }},
      {"Orientation", [](T* t) { return t->IsOrientationStored(); },
       [](T* t) { return QVariant(int(t->Orientation())); },
       [](T* t, const QVariant& v) { t->SetOrientation(EnumOf(v, tohVertical)); }},
      {"SortIndex", [](T* t) { return t->SortIndex() != 0; }, [](T* t) { return QVariant(t->SortIndex()); },
       [](T* t, const QVariant& v) { t->SetSortIndex(v.toInt()); }},
      {"SortMarker", [](T* t) { return t->SortMarker() != smNoneX; }, [](T* t) { return QVariant(int(t->SortMarker())); },
       [](T* t, const QVariant& v) { t->SetSortMarker(EnumOf(v, smUpX)); }},
      {"TitleButton", [](T* t) { return t->IsTitleButtonStored(); }, [](T* t) { return QVariant(t->TitleButton()); },
       [](T* t, const QVariant& v) { t->SetTitleButton(v.toBool()); }},
      {"ToolTips", [](T* t) { return t->IsToolTipsStored(); }, [](T* t) { return QVariant(t->ToolTips()); },
       [](T* t, const QVariant& v) { t->SetToolTips(v.toBool()); }},
  };
  return table;
}

// The settings the box keeps in the column's drop-down list are its defaults while that
// list was never made; writing them makes no list.
const TPropertyTable<TColumnDropDownBoxX>& DropDownBoxProperties() {
  using B = TColumnDropDownBoxX;
  static const TDBLookupGridXOptions standardOptions{dlgColLinesX};
  static const TPropertyTable<B> table{
      {"AutoFitColWidths", [](B* b) { return !b->AutoFitColWidths(); }, [](B* b) { return QVariant(b->AutoFitColWidths()); },
       [](B* b, const QVariant& v) { b->SetAutoFitColWidths(v.toBool()); }},
      {"ListSource", [](B* b) { return IsReferenceStored(b->ListSource()); },
       [](B* b) { return ReferenceToVariant(b->ListSource()); },
       [](B* b, const QVariant& v) { b->SetListSource(Referenced<TDataSource>(v)); }},
      {"Options", [](B* b) { return b->HasList() && b->Options() != standardOptions; },
       [](B* b) { return QVariant(SetToBits(b->Options(), 5)); },
       [](B* b, const QVariant& v) {
         if (v.toUInt() >= 1u << 5) LayoutError(QStringLiteral("options %1").arg(v.toUInt()));
         b->SetOptions(BitsToSet<TDBLookupGridXOption>(v.toUInt(), 5));
       }},
      {"SortLocal", [](B* b) { return b->HasList() && b->SortLocal(); }, [](B* b) { return QVariant(b->SortLocal()); },
       [](B* b, const QVariant& v) { b->SetSortLocal(v.toBool()); }},
      {"UseMultiTitle", [](B* b) { return b->UseMultiTitle(); }, [](B* b) { return QVariant(b->UseMultiTitle()); },
       [](B* b, const QVariant& v) { b->SetUseMultiTitle(v.toBool()); }},
  };
  return table;
}

// The defaults of a drop-down list's columns. A title's alignment and colour are written
// only where they were set apart from what the list would give.
const TPropertyTable<TColumnDefValuesX>& ColumnDefValuesProperties() {
  using D = TColumnDefValuesX;
  static const TPropertyTable<D> table{
      {"AlwaysShowEditButton", [](D* d) { return d->AlwaysShowEditButton(); },
       [](D* d) { return QVariant(d->AlwaysShowEditButton()); },
       [](D* d, const QVariant& v) { d->SetAlwaysShowEditButton(v.toBool()); }},
      {"AutoDropDown", [](D* d) { return d->AutoDropDown(); }, [](D* d) { return QVariant(d->AutoDropDown()); },
       [](D* d, const QVariant& v) { d->SetAutoDropDown(v.toBool()); }},
      {"DblClickNextVal", [](D* d) { return d->DblClickNextVal(); }, [](D* d) { return QVariant(d->DblClickNextVal()); },
       [](D* d, const QVariant& v) { d->SetDblClickNextVal(v.toBool()); }},
      {"DropDownShowTitles", [](D* d) { return d->DropDownShowTitles(); },
       [](D* d) { return QVariant(d->DropDownShowTitles()); },
       [](D* d, const QVariant& v) { d->SetDropDownShowTitles(v.toBool()); }},
      {"DropDownSizing", [](D* d) { return d->DropDownSizing(); }, [](D* d) { return QVariant(d->DropDownSizing()); },
       [](D* d, const QVariant& v) { d->SetDropDownSizing(v.toBool()); }},
      {"EndEllipsis", [](D* d) { return d->EndEllipsis(); }, [](D* d) { return QVariant(d->EndEllipsis()); },
       [](D* d, const QVariant& v) { d->SetEndEllipsis(v.toBool()); }},
      {"Footer.ToolTips", [](D* d) { return d->Footer()->ToolTips(); },
       [](D* d) { return QVariant(d->Footer()->ToolTips()); },
       [](D* d, const QVariant& v) { d->Footer()->SetToolTips(v.toBool()); }},
      {"HighlightRequired", [](D* d) { return d->HighlightRequired(); },
       [](D* d) { return QVariant(d->HighlightRequired()); },
       [](D* d, const QVariant& v) { d->SetHighlightRequired(v.toBool()); }},
      {"Layout", [](D* d) { return d->Layout() != tlTop; }, [](D* d) { return QVariant(int(d->Layout())); },
       [](D* d, const QVariant& v) { d->SetLayout(EnumOf(v, tlBottom)); }},
      {"Title.Alignment",
       [](D* d) {
         const TAlignment standard = d->Grid() && d->Grid()->UseMultiTitle() ? taCenter : taLeftJustify;
         return d->Title()->AlignmentAssigned() && d->Title()->Alignment() != standard;
       },
       [](D* d) { return QVariant(int(d->Title()->Alignment())); },
       [](D* d, const QVariant& v) { d->Title()->SetAlignment(EnumOf(v, taCenter)); }},
      {"Title.Color",
       [](D* d) {
         const TColor standard = d->Grid() ? d->Grid()->FixedColor() : clBtnFace;
         return d->Title()->ColorAssigned() && d->Title()->Color() != standard;
       },
       [](D* d) { return QVariant(qint64(d->Title()->Color())); },
       [](D* d, const QVariant& v) { d->Title()->SetColor(TColor(v.toLongLong())); }},
      {"Title.EndEllipsis", [](D* d) { return d->Title()->EndEllipsis(); },
       [](D* d) { return QVariant(d->Title()->EndEllipsis()); },
       [](D* d, const QVariant& v) { d->Title()->SetEndEllipsis(v.toBool()); }},
      {"Title.Orientation", [](D* d) { return d->Title()->Orientation() != tohHorizontal; },
       [](D* d) { return QVariant(int(d->Title()->Orientation())); },
       [](D* d, const QVariant& v) { d->Title()->SetOrientation(EnumOf(v, tohVertical)); }},
      {"Title.TitleButton", [](D* d) { return d->Title()->TitleButton(); },
       [](D* d) { return QVariant(d->Title()->TitleButton()); },
       [](D* d, const QVariant& v) { d->Title()->SetTitleButton(v.toBool()); }},
      {"Title.ToolTips", [](D* d) { return d->Title()->ToolTips(); },
       [](D* d) { return QVariant(d->Title()->ToolTips()); },
       [](D* d, const QVariant& v) { d->Title()->SetToolTips(v.toBool()); }},
      {"ToolTips", [](D* d) { return d->ToolTips(); }, [](D* d) { return QVariant(d->ToolTips()); },
       [](D* d, const QVariant& v) { d->SetToolTips(v.toBool()); }},
  };
  return table;
}

// A column's edit buttons. What the button's action supplies is the action's to say.
const TPropertyTable<TEditButtonX>& EditButtonProperties() {
  using E = TEditButtonX;
  static const TShortCut standardShortCut = TVisibleEditButtonX(static_cast<TCollection*>(nullptr)).ShortCut();
  static const TPropertyTable<E> table{
      {"Action", [](E* e) { return IsReferenceStored(e->Action()); }, [](E* e) { return ReferenceToVariant(e->Action()); },
       [](E* e, const QVariant& v) { e->SetAction(Referenced<TAction>(v)); }},
      {"DropdownMenu", [](E* e) { return IsReferenceStored(e->DropdownMenu()); },
       [](E* e) { return ReferenceToVariant(e->DropdownMenu()); },
       [](E* e, const QVariant& v) { e->SetDropdownMenu(Referenced<TPopupMenu>(v)); }},
      {"Enabled", [](E* e) { return !e->Enabled() && !(e->Action() && e->Action()->Enabled() == e->Enabled()); },
       [](E* e) { return QVariant(e->Enabled()); }, [](E* e, const QVariant& v) { e->SetEnabled(v.toBool()); }},
      {"Glyph", [](E* e) { return !e->Glyph()->Empty(); }, [](E* e) { return GlyphToVariant(e->Glyph()); },
       [](E* e, const QVariant& v) { VariantToGlyph(v, e); }},
      {"Hint", [](E* e) { return !e->Hint().isEmpty() && !(e->Action() && e->Action()->Hint() == e->Hint()); },
       [](E* e) { return QVariant(e->Hint()); }, [](E* e, const QVariant& v) { e->SetHint(v.toString()); }},
      {"NumGlyphs", [](E* e) { return e->NumGlyphs() != 1; }, [](E* e) { return QVariant(e->NumGlyphs()); },
       [](E* e, const QVariant& v) { e->SetNumGlyphs(v.toInt()); }},
      {"ShortCut",
       [](E* e) {
         return e->ShortCut() != standardShortCut && !(e->Action() && e->Action()->ShortCut() == e->ShortCut());
       },
       [](E* e) { return QVariant(int(e->ShortCut())); },
       [](E* e, const QVariant& v) { e->SetShortCut(TShortCut(v.toUInt())); }},
      {"Style", [](E* e) { return e->Style() != ebsDropDownX; }, [](E* e) { return QVariant(int(e->Style())); },
       [](E* e, const QVariant& v) { e->SetStyle(EnumOf(v, ebsAltUpDownX)); }},
      {"Visible", [](E* e) { return !e->Visible() && !(e->Action() && e->Action()->Visible() == e->Visible()); },
       [](E* e) { return QVariant(e->Visible()); }, [](E* e, const QVariant& v) { e->SetVisible(v.toBool()); }},
      {"Width", [](E* e) { return e->Width() != 0; }, [](E* e) { return QVariant(e->Width()); },
       [](E* e, const QVariant& v) { e->SetWidth(WidthOf(v)); }},
  };
  return table;
}

const TPropertyTable<TSpecRowX>& SpecRowProperties() {
  using S = TSpecRowX;
  static const TPropertyTable<S> table{
      {"CellsText", [](S* r) { return !r->CellsText().isEmpty(); }, [](S* r) { return QVariant(r->CellsText()); },
       [](S* r, const QVariant& v) { r->SetCellsText(v.toString()); }},
      {"Color", [](S* r) { return r->ColorAssigned(); }, [](S* r) { return QVariant(qint64(r->Color())); },
       [](S* r, const QVariant& v) { r->SetColor(TColor(v.toLongLong())); }},
      {"Font", [](S* r) { return r->FontAssigned(); }, [](S* r) { return FontToVariant(r->Font()); },
       [](S* r, const QVariant& v) { VariantToFont(v, r->Font()); }},
      {"ShortCut",
       [](S* r) {
         static const TShortCut standard = TSpecRowX(nullptr).ShortCut();
         return r->ShortCut() != standard;
       },
       [](S* r) { return QVariant(int(r->ShortCut())); },
       [](S* r, const QVariant& v) { r->SetShortCut(TShortCut(v.toUInt())); }},
      {"ShowIfNotInKeyList", [](S* r) { return !r->ShowIfNotInKeyList(); },
       [](S* r) { return QVariant(r->ShowIfNotInKeyList()); },
       [](S* r, const QVariant& v) { r->SetShowIfNotInKeyList(v.toBool()); }},
      {"Visible", [](S* r) { return r->Visible(); }, [](S* r) { return QVariant(r->Visible()); },
       [](S* r, const QVariant& v) { r->SetVisible(v.toBool()); }},
  };
  return table;
}

const TPropertyTable<TMRUListX>& MRUListProperties() {
  using M = TMRUListX;
  static const TPropertyTable<M> table{
      {"Active", [](M* m) { return m->Active(); }, [](M* m) { return QVariant(m->Active()); },
       [](M* m, const QVariant& v) { m->SetActive(v.toBool()); }},
      {"AutoAdd", [](M* m) { return !m->AutoAdd(); }, [](M* m) { return QVariant(m->AutoAdd()); },
       [](M* m, const QVariant& v) { m->SetAutoAdd(v.toBool()); }},
      {"CaseSensitive", [](M* m) { return m->CaseSensitive(); }, [](M* m) { return QVariant(m->CaseSensitive()); },
       [](M* m, const QVariant& v) { m->SetCaseSensitive(v.toBool()); }},
      {"Items", [](M* m) { return m->Items()->Count() > 0; }, [](M* m) { return StringsToVariant(m->Items()); },
       [](M* m, const QVariant& v) { VariantToStrings(v, m->Items()); }},
      {"Limit", [](M* m) { return m->Limit() != 100; }, [](M* m) { return QVariant(m->Limit()); },
       [](M* m, const QVariant& v) { m->SetLimit(LineCountOf(v, "Limit")); }},
      {"Rows", [](M* m) { return m->Rows() != 7; }, [](M* m) { return QVariant(m->Rows()); },
       [](M* m, const QVariant& v) { m->SetRows(LineCountOf(v, "Rows")); }},
      {"Width", [](M* m) { return m->Width() != 0; }, [](M* m) { return QVariant(m->Width()); },
       [](M* m, const QVariant& v) { m->SetWidth(WidthOf(v)); }},
  };
  return table;
}

const TPropertyTable<TSTColumnFilterX>& STFilterProperties() {
  using F = TSTColumnFilterX;
  static const TPropertyTable<F> table{
      {"DataField", [](F* f) { return !f->DataField().isEmpty(); }, [](F* f) { return QVariant(f->DataField()); },
       [](F* f, const QVariant& v) { f->SetDataField(v.toString()); }},
      {"KeyField", [](F* f) { return !f->KeyField().isEmpty(); }, [](F* f) { return QVariant(f->KeyField()); },
       [](F* f, const QVariant& v) { f->SetKeyField(v.toString()); }},
      {"ListField", [](F* f) { return !f->ListField().isEmpty(); }, [](F* f) { return QVariant(f->ListField()); },
       [](F* f, const QVariant& v) { f->SetListField(v.toString()); }},
      {"Visible", [](F* f) { return !f->Visible(); }, [](F* f) { return QVariant(f->Visible()); },
       [](F* f, const QVariant& v) { f->SetVisible(v.toBool()); }},
  };
  return table;
}

#define MOLI_ASSIGNED_BOOL(Name, Bit)                                                                  \
  {#Name, [](C* c) { return c->IsAssigned(Bit) && c->Name() != c->Default##Name(); },                 \
   [](C* c) { return QVariant(c->Name()); }, [](C* c, const QVariant& v) { c->Set##Name(v.toBool()); }}

const TPropertyTable<TColumnX>& ColumnProperties() {
  using C = TColumnX;
  static const TPropertyTable<C> table{
      {"Alignment", [](C* c) { return c->IsAlignmentStored(); }, [](C* c) { return QVariant(int(c->Alignment())); },
       [](C* c, const QVariant& v) { c->SetAlignment(EnumOf(v, taCenter)); }},
      MOLI_ASSIGNED_BOOL(AlwaysShowEditButton, cvAlwaysShowEditButton),
      MOLI_ASSIGNED_BOOL(AutoDropDown, cvAutoDropDown),
      {"AutoFitColWidth", [](C* c) { return !c->AutoFitColWidth(); }, [](C* c) { return QVariant(c->AutoFitColWidth()); },
       [](C* c, const QVariant& v) { c->SetAutoFitColWidth(v.toBool()); }},
      {"BiDiMode", [](C* c) { return c->IsAssigned(cvBiDiMode); }, [](C* c) { return QVariant(int(c->BiDiMode())); },
       [](C* c, const QVariant& v) { c->SetBiDiMode(EnumOf(v, bdRightToLeftReadingOnly)); }},
      {"ButtonStyle", [](C* c) { return c->ButtonStyle() != cbsAuto; }, [](C* c) { return QVariant(int(c->ButtonStyle())); },
       [](C* c, const QVariant& v) { c->SetButtonStyle(EnumOf(v, cbsAltDropDown)); }},
      {"Checkboxes", [](C* c) { return c->IsAssigned(cvCheckboxes); }, [](C* c) { return QVariant(c->Checkboxes()); },
       [](C* c, const QVariant& v) { c->SetCheckboxes(v.toBool()); }},
      {"Color", [](C* c) { return c->IsColorStored(); }, [](C* c) { return QVariant(qint64(c->Color())); },
       [](C* c, const QVariant& v) { c->SetColor(TColor(v.toLongLong())); }},
      MOLI_ASSIGNED_BOOL(DblClickNextVal, cvDblClickNextVal),
      {"DisplayFormat", [](C* c) { return !c->DisplayFormat().isEmpty(); }, [](C* c) { return QVariant(c->DisplayFormat()); },
       [](C* c, const QVariant& v) { c->SetDisplayFormat(v.toString()); }},
      {"DropDownRows", [](C* c) { return c->DropDownRows() != 7; }, [](C* c) { return QVariant(c->DropDownRows()); },
       [](C* c, const QVariant& v) { c->SetDropDownRows(LineCountOf(v, "DropDownRows")); }},
      MOLI_ASSIGNED_BOOL(DropDownShowTitles, cvDropDownShowTitles),
      MOLI_ASSIGNED_BOOL(DropDownSizing, cvDropDownSizing),
      {"DropDownWidth", [](C* c) { return c->DropDownWidth() != 0; }, [](C* c) { return QVariant(c->DropDownWidth()); },
       [](C* c, const QVariant& v) { c->SetDropDownWidth(WidthOf(v)); }},
      {"EditMask", [](C* c) { return !c->EditMask().isEmpty(); }, [](C* c) { return QVariant(c->EditMask()); },
       [](C* c, const QVariant& v) { c->SetEditMask(v.toString()); }},
      MOLI_ASSIGNED_BOOL(EndEllipsis, cvEndEllipsis),
      {"FieldName", [](C* c) { return !c->FieldName().isEmpty(); }, [](C* c) { return QVariant(c->FieldName()); },
       [](C* c, const QVariant& v) { c->SetFieldName(v.toString()); }},
      {"Font", [](C* c) { return c->IsFontStored(); }, [](C* c) { return FontToVariant(c->Font()); },
       [](C* c, const QVariant& v) { LoadFont(c, v); }},
      {"HideDuplicates", [](C* c) { return c->HideDuplicates(); }, [](C* c) { return QVariant(c->HideDuplicates()); },
       [](C* c, const QVariant& v) { c->SetHideDuplicates(v.toBool()); }},
      MOLI_ASSIGNED_BOOL(HighlightRequired, cvHighlightRequired),
      {"ImageList", [](C* c) { return IsReferenceStored(c->ImageList()); },
       [](C* c) { return ReferenceToVariant(c->ImageList()); },
       [](C* c, const QVariant& v) { c->SetImageList(Referenced<TCustomImageList>(v)); }},
      {"ImeMode",
       [](C* c) { return c->IsAssigned(cvImeMode) && (!c->Grid() || c->ImeMode() != c->Grid()->ImeMode()); },
       [](C* c) { return QVariant(int(c->ImeMode())); },
       [](C* c, const QVariant& v) { c->SetImeMode(EnumOf(v, imHanguel)); }},
      {"ImeName",
       [](C* c) { return c->IsAssigned(cvImeName) && (!c->Grid() || c->ImeName() != c->Grid()->ImeName()); },
       [](C* c) { return QVariant(c->ImeName()); }, [](C* c, const QVariant& v) { c->SetImeName(v.toString()); }},
      {"Increment", [](C* c) { return c->Increment() != 1; }, [](C* c) { return QVariant(double(c->Increment())); },
       [](C* c, const QVariant& v) { c->SetIncrement(v.toDouble()); }},
      {"KeyList", [](C* c) { return c->KeyList()->Count() > 0; }, [](C* c) { return StringsToVariant(c->KeyList()); },
       [](C* c, const QVariant& v) { VariantToStrings(v, c->KeyList()); }},
      {"Layout", [](C* c) { return c->IsAssigned(cvLayout) && c->Layout() != c->DefaultLayout(); },
       [](C* c) { return QVariant(int(c->Layout())); }, [](C* c, const QVariant& v) { c->SetLayout(EnumOf(v, tlBottom)); }},
      {"LookupDisplayFields",
       [](C* c) { return c->IsAssigned(cvLookupDisplayFields) && c->LookupDisplayFields() != c->DefaultLookupDisplayFields(); },
       [](C* c) { return QVariant(c->LookupDisplayFields()); },
       [](C* c, const QVariant& v) { c->SetLookupDisplayFields(v.toString()); }},
      {"MaxWidth", [](C* c) { return c->MaxWidth() != 0; }, [](C* c) { return QVariant(c->MaxWidth()); },
       [](C* c, const QVariant& v) { c->SetMaxWidth(WidthOf(v)); }},
      {"MinWidth", [](C* c) { return c->MinWidth() != 0; }, [](C* c) { return QVariant(c->MinWidth()); },
       [](C* c, const QVariant& v) { c->SetMinWidth(WidthOf(v)); }},
      {"NotInKeyListIndex", [](C* c) { return c->NotInKeyListIndex() != -1; },
       [](C* c) { return QVariant(c->NotInKeyListIndex()); },
       [](C* c, const QVariant& v) { c->SetNotInKeyListIndex(v.toInt()); }},
      {"PickList", [](C* c) { return c->PickList()->Count() > 0; }, [](C* c) { return StringsToVariant(c->PickList()); },
       [](C* c, const QVariant& v) { VariantToStrings(v, c->PickList()); }},
      {"PopupMenu", [](C* c) { return IsReferenceStored(c->PopupMenu()); },
       [](C* c) { return ReferenceToVariant(c->PopupMenu()); },
       [](C* c, const QVariant& v) { c->SetPopupMenu(Referenced<TPopupMenu>(v)); }},
      {"ReadOnly", [](C* c) { return c->IsReadOnlyStored(); }, [](C* c) { return QVariant(c->ReadOnly()); },
       [](C* c, const QVariant& v) { c->SetReadOnly(v.toBool()); }},
      {"ShowImageAndText", [](C* c) { return c->ShowImageAndText(); }, [](C* c) { return QVariant(c->ShowImageAndText()); },
       [](C* c, const QVariant& v) { c->SetShowImageAndText(v.toBool()); }},
      {"Tag", [](C* c) { return c->Tag() != 0; }, [](C* c) { return QVariant(c->Tag()); },
       [](C* c, const QVariant& v) { c->SetTag(v.toInt()); }},
      MOLI_ASSIGNED_BOOL(TextEditing, cvTextEditing),
      MOLI_ASSIGNED_BOOL(ToolTips, cvToolTips),
      {"Visible", [](C* c) { return !c->Visible(); }, [](C* c) { return QVariant(c->Visible()); },
       [](C* c, const QVariant& v) { c->SetVisible(v.toBool()); }},
      {"Width", [](C* c) { return c->IsWidthStored(); }, [](C* c) { return QVariant(c->Width()); },
       [](C* c, const QVariant& v) { c->SetWidth(WidthOf(v)); }},
      {"WordWrap", [](C* c) { return c->IsWordWrapStored(); }, [](C* c) { return QVariant(c->WordWrap()); },
       [](C* c, const QVariant& v) { c->SetWordWrap(v.toBool()); }},
      {"InRowLinePos", [](C* c) { return c->InRowLinePos() != 0; }, [](C* c) { return QVariant(c->InRowLinePos()); },
       // A line above the panel's first is read as the first; one far below it is refused.
       [](C* c, const QVariant& v) { c->SetInRowLinePos(LineCountOf(std::max(v.toInt(), 0), "InRowLinePos")); }},
      {"InRowLineHeight", [](C* c) { return c->InRowLineHeight() != 1; },
       [](C* c) { return QVariant(c->InRowLineHeight()); },
       [](C* c, const QVariant& v) { c->SetInRowLineHeight(LineCountOf(v, "InRowLineHeight")); }},
  };
  return table;
}
#undef MOLI_ASSIGNED_BOOL

// Writes the properties that differ from their defaults, and the one named Always whatever
// its value.
template <typename T>
void WriteProperties(QDataStream& Out, T* Object, const TPropertyTable<T>& Table, const QString& Prefix,
                     const char* Always = nullptr) {
  for (const TLayoutProperty<T>& property : Table)
    if (property.Stored(Object) || (Always && qstrcmp(property.Name, Always) == 0))
      Out << Prefix + QString::fromLatin1(property.Name) << property.Get(Object);
}

void WriteFooter(QDataStream& Out, TColumnFooterX* Footer, const QString& Prefix) {
  WriteProperties(Out, Footer, FooterProperties(), Prefix);
}

// The reader allows a column's footers only in proportion to the stream's size, so each one
// stores its value type even when it has none: a footer left as it was made takes no bytes
// otherwise, and enough of them would make a layout that cannot be read back.
void WriteColumnFooter(QDataStream& Out, TColumnFooterX* Footer, const QString& Prefix) {
  WriteProperties(Out, Footer, FooterProperties(), Prefix, "ValueType");
}

// Edit buttons count against the same share of the stream as footers, so each one stores
// its style whatever it is.
void WriteEditButton(QDataStream& Out, TEditButtonX* Button, const QString& Prefix) {
  WriteProperties(Out, Button, EditButtonProperties(), Prefix, "Style");
}

void WriteColumnProperties(QDataStream& Out, TColumnX* Column, const QString& Prefix);

// The box in declaration order, its list's column defaults and columns (these only where the
// user made them) after AutoFitColWidths. A column whose list was never made has nothing of
// the list's to write.
void WriteDropDownBox(QDataStream& Out, TColumnDropDownBoxX* Box, const QString& Prefix) {
  for (const TLayoutProperty<TColumnDropDownBoxX>& property : DropDownBoxProperties()) {
    const QString name = QString::fromLatin1(property.Name);
    if (name == QLatin1String("ListSource") && Box->HasList()) {
      WriteProperties(Out, Box->ColumnDefValues(), ColumnDefValuesProperties(), Prefix + QStringLiteral("ColumnDefValues."));
      if (Box->ColumnsStored()) {
        TDBGridColumnsX* columns = Box->Columns();
        Out << Prefix + QStringLiteral("Columns") << QVariant(columns->Count());
        for (Integer i = 0; i < columns->Count(); ++i)
          WriteColumnProperties(Out, columns->Items(i), Prefix + QStringLiteral("Columns.%1.").arg(i));
      }
    }
    if (property.Stored(Box)) Out << Prefix + name << property.Get(Box);
  }
}

void WriteColumnProperties(QDataStream& Out, TColumnX* Column, const QString& Prefix) {
  // Declaration order: each owned part is written where it is declared, just before the
  // column's own property named with it.
  const auto parts = [&](const QString& Next) {
    if (Next == QLatin1String("DropDownRows"))
      WriteDropDownBox(Out, Column->DropDownBox(), Prefix + QStringLiteral("DropDownBox."));
    else if (Next == QLatin1String("DropDownWidth"))
      WriteProperties(Out, Column->DropDownSpecRow(), SpecRowProperties(), Prefix + QStringLiteral("DropDownSpecRow."));
    else if (Next == QLatin1String("EditMask")) {
      Out << Prefix + QStringLiteral("EditButtons") << QVariant(Column->EditButtons()->Count());
      for (Integer i = 0; i < Column->EditButtons()->Count(); ++i)
        WriteEditButton(Out, Column->EditButtons()->GetButton(i), Prefix + QStringLiteral("EditButtons.%1.").arg(i));
    } else if (Next == QLatin1String("HideDuplicates")) {
      WriteFooter(Out, Column->Footer(), Prefix + QStringLiteral("Footer."));
      Out << Prefix + QStringLiteral("Footers") << QVariant(Column->Footers()->Count());
      for (Integer i = 0; i < Column->Footers()->Count(); ++i)
        WriteColumnFooter(Out, Column->Footers()->Items(i), Prefix + QStringLiteral("Footers.%1.").arg(i));
    } else if (Next == QLatin1String("NotInKeyListIndex"))
      WriteProperties(Out, Column->MRUList(), MRUListProperties(), Prefix + QStringLiteral("MRUList."));
    else if (Next == QLatin1String("Tag"))
      WriteProperties(Out, Column->STFilter(), STFilterProperties(), Prefix + QStringLiteral("STFilter."));
    else if (Next == QLatin1String("ToolTips"))
      WriteProperties(Out, Column->Title(), TitleProperties(), Prefix + QStringLiteral("Title."));
  };
  for (const TLayoutProperty<TColumnX>& property : ColumnProperties()) {
    const QString name = QString::fromLatin1(property.Name);
    parts(name);
    if (property.Stored(Column)) Out << Prefix + name << property.Get(Column);
  }
}

void WriteColumn(QDataStream& Out, TColumnX* Column) {
  WriteColumnProperties(Out, Column, QString());
  Out << QString();
}

template <typename T>
bool ApplyProperty(T* Object, const TPropertyTable<T>& Table, const QString& Name, const QVariant& Value) {
  for (const TLayoutProperty<T>& property : Table)
    if (Name == QLatin1String(property.Name)) {
      property.Set(Object, Value);
      return true;
    }
  return false;
}

// A list's item count, refused beyond what the layout may still spend on such items.
int ItemCountOf(const QVariant& Value, qint64& Budget, const QString& Name) {
  const int count = Value.toInt();
  if (count < 0 || count > MaxListItems || count > Budget) LayoutError(Name);
  Budget -= count;
  return count;
}

// The item of Items named by the index that begins Name (after Prefix), and the rest of
// the name after it; nullptr when there is no such item.
template <typename TItems>
auto IndexedItem(TItems* Items, const QString& Name, const QString& Prefix, QString& Rest)
    -> decltype(Items->Items(0)) {
  const qsizetype dot = Name.indexOf(QLatin1Char('.'), Prefix.size());
  bool ok = false;
  const int index = Name.mid(Prefix.size(), dot - Prefix.size()).toInt(&ok);
  if (!ok || dot < 0 || index < 0 || index >= Items->Count()) return nullptr;
  Rest = Name.mid(dot + 1);
  return Items->Items(index);
}

void ApplyColumnProperty(TColumnX* Column, const QString& Name, const QVariant& Value, TLayoutReading& Reading) {
  // The columns of a drop-down list are named through the column that holds them; walking
  // down the names keeps the reader's depth flat whatever the layout nests.
  static const QString listColumns = QStringLiteral("DropDownBox.Columns.");
  QString name = Name;
  while (name.startsWith(listColumns)) {
    QString rest;
    TColumnX* inner = Column->HasLookupGrid() ? IndexedItem(Column->DropDownBox()->Columns(), name, listColumns, rest)
                                              : nullptr;
    if (!inner) LayoutError(Name);
    Column = inner;
    name = rest;
  }
  TEditButtonsX* buttons = Column->EditButtons();
  QString rest;
  if (name.startsWith(QLatin1String("Title."))) {
    if (ApplyProperty(Column->Title(), TitleProperties(), name.mid(6), Value)) return;
  } else if (name.startsWith(QLatin1String("Footer."))) {
    if (ApplyProperty(Column->Footer(), FooterProperties(), name.mid(7), Value)) return;
  } else if (name.startsWith(QLatin1String("DropDownBox.ColumnDefValues."))) {
    if (ApplyProperty(Column->DropDownBox()->ColumnDefValues(), ColumnDefValuesProperties(), name.mid(28), Value))
      return;
  } else if (name == QLatin1String("DropDownBox.Columns")) {
    const int count = ItemCountOf(Value, Reading.Columns, Name);
    TDBGridColumnsX* columns = Column->DropDownBox()->Columns();
    columns->Clear();
    for (int i = 0; i < count; ++i) columns->Add();
    return;
  } else if (name.startsWith(QLatin1String("DropDownBox."))) {
    if (ApplyProperty(Column->DropDownBox(), DropDownBoxProperties(), name.mid(12), Value)) return;
  } else if (name.startsWith(QLatin1String("DropDownSpecRow."))) {
    if (ApplyProperty(Column->DropDownSpecRow(), SpecRowProperties(), name.mid(16), Value)) return;
  } else if (name == QLatin1String("EditButtons")) {
    const int count = ItemCountOf(Value, Reading.Items, Name);
    buttons->Clear();
    for (int i = 0; i < count; ++i) buttons->Add();
    return;
  } else if (name.startsWith(QLatin1String("EditButtons."))) {
    if (TCollectionItem* button = IndexedItem(buttons, name, QStringLiteral("EditButtons."), rest);
        button && ApplyProperty(static_cast<TEditButtonX*>(button), EditButtonProperties(), rest, Value))
      return;
  } else if (name.startsWith(QLatin1String("MRUList."))) {
    if (ApplyProperty(Column->MRUList(), MRUListProperties(), name.mid(8), Value)) return;
  } else if (name.startsWith(QLatin1String("STFilter."))) {
    if (ApplyProperty(Column->STFilter(), STFilterProperties(), name.mid(9), Value)) return;
  } else if (name == QLatin1String("Footers")) {
    const int count = ItemCountOf(Value, Reading.Items, Name);
    Column->Footers()->Clear();
    for (int i = 0; i < count; ++i) Column->Footers()->Add();
    return;
  } else if (name.startsWith(QLatin1String("Footers."))) {
    if (TColumnFooterX* footer = IndexedItem(Column->Footers(), name, QStringLiteral("Footers."), rest);
        footer && ApplyProperty(footer, FooterProperties(), rest, Value))
      return;
  } else if (ApplyProperty(Column, ColumnProperties(), name, Value)) {
    return;
  }
  LayoutError(Name);
}

}  // namespace

void TDBGridColumnsX::SaveToStream(TStream* Stream) const {
  QByteArray body;
  {
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(LayoutSignature.constData(), int(LayoutSignature.size()));
    out << LayoutCarrierClass << QString() << LayoutProperty << quint32(Count());
    for (Integer i = 0; i < Count(); ++i) WriteColumn(out, Items(i));
    out << QString() << QString();
  }
  Stream->WriteBuffer(body);
}

void TDBGridColumnsX::LoadFromStream(TStream* Stream) {
  const QByteArray body = Stream->ReadRest();
  if (!body.startsWith(LayoutSignature)) LayoutError(QStringLiteral("not a column layout"));
  QDataStream in(body);
  in.setVersion(QDataStream::Qt_6_4);
  in.skipRawData(int(LayoutSignature.size()));
  QString carrier, componentName, property;
  quint32 count = 0;
  in >> carrier >> componentName >> property >> count;
  CheckRead(in);
  if (carrier != LayoutCarrierClass || !componentName.isEmpty() || property != LayoutProperty)
    LayoutError(QStringLiteral("not a column layout"));
  if (count > MaxColumns || qint64(count) * ColumnEndSize > BytesLeft(in)) LayoutError(QStringLiteral("column count"));
  TLayoutReading reading;
  reading.Items = body.size() / StreamBytesPerItem;
  reading.Columns = MaxColumns - count;
  reading.GlyphPixels = body.size() * GlyphPixelsPerByte;
  reading.Grid = FGrid;
  CurrentReading = &reading;
  TScopeGuard readingDone([] { CurrentReading = nullptr; });
  // Read into a scratch collection first so a failure leaves these columns as they are. It
  // reads as a stored layout is read: the sort numbers stand as written, whatever order the
  // markers come in.
  TDBGridColumnsX loaded(nullptr, ColumnClass());
  loaded.BeginUpdate();
  TScopeGuard loadedRead([&loaded] { loaded.EndUpdate(); });
  for (quint32 i = 0; i < count; ++i) {
    TColumnX* column = loaded.Add();
    QSet<QString> names;
    for (;;) {
      QString name;
      in >> name;
      CheckRead(in);
      if (name.isEmpty()) break;
      if (names.contains(name)) LayoutError(QStringLiteral("%1 given twice").arg(name));
      names.insert(name);
      ApplyColumnProperty(column, name, ReadValue(in), reading);
    }
    // The share of a column is the width it was given, so a column that does not fit keeps
    // its width when its copy is set not to fit in a grid that fits its columns.
    column->SetAutoFitShare(column->Width());
  }
  QString propertiesEnd, childrenEnd;
  in >> propertiesEnd >> childrenEnd;
  CheckRead(in);
  if (!propertiesEnd.isEmpty() || !childrenEnd.isEmpty()) LayoutError(QStringLiteral("no end of the layout"));
  if (!in.atEnd()) LayoutError(QStringLiteral("trailing data"));
  BeginUpdate();
  TScopeGuard endUpdate([this] { EndUpdate(); });
  Assign(&loaded);
  // The scratch columns have no grid, so copying them would fix the grid-less fallbacks as
  // their own values; what the layout does not set follows the grid.
  for (Integer i = 0; i < Count(); ++i) {
    TColumnX* column = Items(i);
    const TColumnX* read = loaded.Items(i);
    // A column's copy leaves these out; a layout carries them.
    if (read->IsAssigned(cvHighlightRequired)) column->SetHighlightRequired(read->HighlightRequired());
    if (read->IsAssigned(cvTextEditing)) column->SetTextEditing(read->TextEditing());
    if (read->IsAssigned(cvBiDiMode)) column->SetBiDiMode(read->BiDiMode());
    column->SetInRowLinePos(read->InRowLinePos());
    column->SetInRowLineHeight(read->InRowLineHeight());
    column->DropDownSpecRow()->Assign(read->DropDownSpecRow());
    column->STFilter()->Assign(read->STFilter());
    column->KeepAssigned(read->AssignedMask());
    column->SetStored(true);
  }
}

void TDBGridColumnsX::SaveToFile(const String& FileName) const {
  TMemoryStream stream;
  SaveToStream(&stream);
  stream.SetPosition(0);
  AtomicWriteFile(FileName, stream.ReadRest());
}

void TDBGridColumnsX::LoadFromFile(const String& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
  TMemoryStream stream;
  stream.WriteBuffer(file.readAll());
  stream.SetPosition(0);
  LoadFromStream(&stream);
}
