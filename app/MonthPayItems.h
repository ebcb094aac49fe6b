#pragma once
// The pay items a month's records are computed with, as the record editor and
// an import read them.
#include "app/PayRecordCalc.h"

// The month's enabled items of one kind ("BASE"'s when the month has none) in
// display order, each bound to a column of its kind (GZ1..GZ30, KK1..KK15); at
// most as many as the group has slots. Raises when the items cannot be read.
std::vector<TPayItem> ReadMonthPayItems(const String& Month, TSlotGroup Group);
