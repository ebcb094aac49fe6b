// The column layout stream, self-describing as a component stream is: a signature, the
// carrier's class name, its empty component name and the property "Columns" with the column
// count; then the columns, each as (name, value) entries of its stored properties in
// declaration order, closed by an empty name; then the ends of the property list and of the
// child list. Nothing else: no version, no checksum. A layout is outside input, so reading
// takes time and memory in proportion to its size, and a layout that does not read whole is
// refused instead of half applied.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include <QBuffer>
#include <QDataStream>
#include <QFile>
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
// Footers cost memory without bytes of their own: a layout makes at most one per this many
// bytes of its stream.
constexpr qint64 StreamBytesPerFooter = 4;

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
       [](F* f, const QVariant& v) { VariantToFont(v, f->Font()); }},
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
       [](T* t, const QVariant& v) { VariantToFont(v, t->Font()); }},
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

const TPropertyTable<TColumnDropDownBoxX>& DropDownBoxProperties() {
  using B = TColumnDropDownBoxX;
  static const TPropertyTable<B> table{
      {"AutoFitColWidths", [](B* b) { return !b->AutoFitColWidths(); }, [](B* b) { return QVariant(b->AutoFitColWidths()); },
       [](B* b, const QVariant& v) { b->SetAutoFitColWidths(v.toBool()); }},
      {"UseMultiTitle", [](B* b) { return b->UseMultiTitle(); }, [](B* b) { return QVariant(b->UseMultiTitle()); },
       [](B* b, const QVariant& v) { b->SetUseMultiTitle(v.toBool()); }},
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
       [](C* c, const QVariant& v) { VariantToFont(v, c->Font()); }},
      {"HideDuplicates", [](C* c) { return c->HideDuplicates(); }, [](C* c) { return QVariant(c->HideDuplicates()); },
       [](C* c, const QVariant& v) { c->SetHideDuplicates(v.toBool()); }},
      MOLI_ASSIGNED_BOOL(HighlightRequired, cvHighlightRequired),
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
       [](C* c, const QVariant& v) { c->SetInRowLinePos(LineCountOf(v, "InRowLinePos")); }},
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

void WriteColumn(QDataStream& Out, TColumnX* Column) {
  // Declaration order: each owned part is written where it is declared, just before the
  // column's own property named with it.
  const auto parts = [&](const QString& Next) {
    if (Next == QLatin1String("DropDownRows"))
      WriteProperties(Out, Column->DropDownBox(), DropDownBoxProperties(), QStringLiteral("DropDownBox."));
    else if (Next == QLatin1String("DropDownWidth"))
      WriteProperties(Out, Column->DropDownSpecRow(), SpecRowProperties(), QStringLiteral("DropDownSpecRow."));
    else if (Next == QLatin1String("HideDuplicates")) {
      WriteFooter(Out, Column->Footer(), QStringLiteral("Footer."));
      Out << QStringLiteral("Footers") << QVariant(Column->Footers()->Count());
      for (Integer i = 0; i < Column->Footers()->Count(); ++i)
        WriteColumnFooter(Out, Column->Footers()->Items(i), QStringLiteral("Footers.%1.").arg(i));
    } else if (Next == QLatin1String("NotInKeyListIndex"))
      WriteProperties(Out, Column->MRUList(), MRUListProperties(), QStringLiteral("MRUList."));
    else if (Next == QLatin1String("Tag"))
      WriteProperties(Out, Column->STFilter(), STFilterProperties(), QStringLiteral("STFilter."));
    else if (Next == QLatin1String("ToolTips"))
      WriteProperties(Out, Column->Title(), TitleProperties(), QStringLiteral("Title."));
  };
  for (const TLayoutProperty<TColumnX>& property : ColumnProperties()) {
    const QString name = QString::fromLatin1(property.Name);
    parts(name);
    if (property.Stored(Column)) Out << name << property.Get(Column);
  }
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

void ApplyColumnProperty(TColumnX* Column, const QString& Name, const QVariant& Value, qint64& FooterBudget) {
  if (Name.startsWith(QLatin1String("Title."))) {
    if (ApplyProperty(Column->Title(), TitleProperties(), Name.mid(6), Value)) return;
  } else if (Name.startsWith(QLatin1String("Footer."))) {
    if (ApplyProperty(Column->Footer(), FooterProperties(), Name.mid(7), Value)) return;
  } else if (Name.startsWith(QLatin1String("DropDownBox."))) {
    if (ApplyProperty(Column->DropDownBox(), DropDownBoxProperties(), Name.mid(12), Value)) return;
  } else if (Name.startsWith(QLatin1String("DropDownSpecRow."))) {
    if (ApplyProperty(Column->DropDownSpecRow(), SpecRowProperties(), Name.mid(16), Value)) return;
  } else if (Name.startsWith(QLatin1String("MRUList."))) {
    if (ApplyProperty(Column->MRUList(), MRUListProperties(), Name.mid(8), Value)) return;
  } else if (Name.startsWith(QLatin1String("STFilter."))) {
    if (ApplyProperty(Column->STFilter(), STFilterProperties(), Name.mid(9), Value)) return;
  } else if (Name == QLatin1String("Footers")) {
    const int count = Value.toInt();
    if (count < 0 || count > 10000 || count > FooterBudget) LayoutError(Name);
    FooterBudget -= count;
    Column->Footers()->Clear();
    for (int i = 0; i < count; ++i) Column->Footers()->Add();
    return;
  } else if (Name.startsWith(QLatin1String("Footers."))) {
    const qsizetype dot = Name.indexOf(QLatin1Char('.'), 8);
    bool ok = false;
    const int index = Name.mid(8, dot - 8).toInt(&ok);
    if (ok && dot > 0 && index >= 0 && index < Column->Footers()->Count() &&
        ApplyProperty(Column->Footers()->Items(index), FooterProperties(), Name.mid(dot + 1), Value))
      return;
  } else if (ApplyProperty(Column, ColumnProperties(), Name, Value)) {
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
  // Widths of this many columns at their largest still add up within the grid's integers.
  constexpr quint32 maxColumns = 10000;
  if (count > maxColumns || qint64(count) * ColumnEndSize > BytesLeft(in)) LayoutError(QStringLiteral("column count"));
  qint64 footerBudget = body.size() / StreamBytesPerFooter;
  // Read into a scratch collection first so a failure leaves these columns as they are.
  TDBGridColumnsX loaded(nullptr, ItemClass());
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
      ApplyColumnProperty(column, name, ReadValue(in), footerBudget);
    }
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
    Items(i)->KeepAssigned(loaded.Items(i)->AssignedMask());
    // A column's copy leaves its special row out; a layout carries it.
    Items(i)->DropDownSpecRow()->Assign(loaded.Items(i)->DropDownSpecRow());
    Items(i)->SetStored(true);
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
