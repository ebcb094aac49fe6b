#pragma once
// A set of positions kept as sorted, disjoint runs [First, Last] that never touch, so that
// marking or clearing a stretch costs the same however long the stretch is.
#include "platform/rtl/Types.h"
#include <vector>

struct TPositionRunX {
  Integer First = 0;
  Integer Last = 0;
};

class TPositionRangesX {
public:
  void Include(Integer First, Integer Last);
  void Exclude(Integer First, Integer Last);
  void Clear();
  bool Contains(Integer Position) const;
  bool Empty() const { return FRuns.empty(); }
  // The number of positions in the set.
  Integer Count() const { return FCount; }
  // How many positions of the set lie below Position.
  Integer CountBefore(Integer Position) const;
  // The Index-th smallest position (0-based); Index must be below Count.
  Integer Nth(Integer Index) const;
  const std::vector<TPositionRunX>& Runs() const { return FRuns; }

private:
  void Changed() { FStartsValid = false; }
  const std::vector<Integer>& Starts() const;
  std::vector<TPositionRunX> FRuns;
  Integer FCount = 0;
  // Starts[k]: how many positions lie in the runs before run k; rebuilt when next needed.
  mutable std::vector<Integer> FStarts;
  mutable bool FStartsValid = false;
};
