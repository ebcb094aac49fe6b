// The grid's entries to text location and filtering, which its centre carries out.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXRoutines.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Forms.h"

TColumnX* TCustomDBGridX::ColumnByFieldName(const String& FieldName) const {
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (SameText(FColumns->Items(i)->FieldName(), FieldName)) return FColumns->Items(i);
  RaiseGridError(QStringLiteral("字段名 '%1' 不存在").arg(FieldName));
}

bool TCustomDBGridX::LocateText(const String& FieldName, const String& Text, TGridSearchOptionsX Options,
                                TGridSearchDirectionX Direction, TGridSearchMatchX Match,
                                TGridSearchTreeRangeX TreeRange) {
  // A found record becomes current: an open detail panel that may not close stops the search.
  if (!CloseDetailPanelForMove()) return false;
  BeginBusyCursor();
  TScopeGuard endBusy([] { EndBusyCursor(); });
  return FCenter && FCenter->LocateText(this, FieldName, Text, Options, Direction, Match, TreeRange);
}
