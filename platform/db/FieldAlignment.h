#pragma once
// Whether a right-to-left control may mirror the alignment of a field's values: numbers and
// check marks read left to right in every script and keep theirs; texts, dates and the rest
// follow the control's reading order.
#include "platform/db/DB.h"

inline bool FieldAlignmentMayMirror(const TField& Field) {
  switch (Field.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
      return false;
    default: return true;
  }
}
