/*
 * Picks the data-set handler for a data set's class by measuring, for each registered handler, how
 * far up the class chain its served class name sits, and keeps the nearest one.
 */
#include "dbgrid/DbUtilsX.h"

namespace {
// Steps from Class up through its ancestors to the first one named Name (without letter case);
// -1 when none is.
Integer ClassDistance(const std::type_info& Class, const String& Name) {
  Integer distance = 0;
  // The class itself is distance 0 and each parent adds one.
  for (const std::type_info* ancestor = &Class; ancestor; ancestor = ClassParentOf(*ancestor), ++distance)
    if (ClassNameOf(*ancestor).compare(Name, Qt::CaseInsensitive) == 0) return distance;
  return -1;
}
}  // namespace

TDataSetHandlerX* TDataSetHandlersX::HandlerForDataSetClass(const std::type_info& DataSetClass) const {
  TDataSetHandlerX* best = nullptr;
  Integer bestDistance = -1;
  for (const auto& handler : FItems) {
    const Integer distance = ClassDistance(DataSetClass, handler->DataSetClassName());
    // A strict less-than keeps the earlier-registered handler on equal distances.
    if (distance >= 0 && (!best || distance < bestDistance)) {
      best = handler.get();
      bestDistance = distance;
    }
  }
  return best;
}

TDataSetHandlerX* TDataSetHandlersX::HandlerForDataSet(const TDataSet* DataSet) const {
  return DataSet ? HandlerForDataSetClass(typeid(*DataSet)) : nullptr;
}

TDataSetHandlersX& DataSetHandlers() {
  // Built on first call and shared by every caller.
  static TDataSetHandlersX handlers;
  return handlers;
}
