/*
 * Routes design-time property writes for grid columns and the column collection. A column's width
 * becomes its design width while the grid auto-fits its columns. The collection's order reads as a
 * comma-separated list of quoted field names and can be written back in that form.
 * RegisterGridInterceptors binds each interceptor to the class it serves.
 */
#include "dbgrid/DBGridXInterceptors.h"
#include "platform/rtl/ScopeGuards.h"

void TColumnXPropertyInterceptor::SetWidth(Integer Value) {
  auto* column = static_cast<TColumnX*>(Target());
  TCustomDBGridX* grid = column->Grid();
  // While the grid fits its columns the stored width is the one it distributes from.
  if (grid && grid->AutoFitColWidths()) column->SetDesignWidth(Value);
  else column->SetWidth(Value);
}

String TColumnsXPropertyInterceptor::ColumnsIndex() const {
  auto* columns = static_cast<TDBGridColumnsX*>(Target());
  QStringList names;
  for (Integer i = 0; i < columns->Count(); ++i)
    names << QStringLiteral("\"%1\"").arg(columns->Items(i)->FieldName());
  return names.join(u',');
}

void TColumnsXPropertyInterceptor::SetColumnsIndex(const String& Value) {
  FColumnsIndex = Value;
  auto* columns = static_cast<TDBGridColumnsX*>(Target());
  TStringList names;
  names.SetCommaText(Value);
  TUpdateLock<TDBGridColumnsX> update(columns);
  // Names past the column count are ignored. Each name moves the first column with that field name
  // to index i, all under one update lock. For columns A,B,C and "C,A": C moves to 0 (C,A,B), then
  // A is already at 1.
  for (Integer i = 0; i < names.Count() && i < columns->Count(); ++i)
    for (Integer k = 0; k < columns->Count(); ++k)
      if (AnsiCompareStr(columns->Items(k)->FieldName(), names.Strings(i)) == 0) {
        columns->Items(k)->TCollectionItem::SetIndex(i);
        break;
      }
}

void RegisterGridInterceptors() {
  RegisterInterceptorClass<TColumnX, TColumnXPropertyInterceptor>();
  RegisterInterceptorClass<TDBGridColumnsX, TColumnsXPropertyInterceptor>();
}
