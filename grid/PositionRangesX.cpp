/*
 * Keeps a set of integer positions as sorted runs that never touch, with FCount holding the total
 * number of positions. Include merges every run that overlaps or adjoins the new stretch into one
 * run. Exclude removes the covered runs and keeps their pieces outside the stretch. Both find the
 * affected runs by binary search. Starts caches each run's count of earlier positions for
 * CountBefore and Nth; every change marks that cache stale, and it is rebuilt on its next use.
 */
#include "grid/PositionRangesX.h"
#include <algorithm>

namespace {
Integer RunSize(const TPositionRunX& Run) { return Run.Last - Run.First + 1; }
}  // namespace

void TPositionRangesX::Include(Integer First, Integer Last) {
  if (First > Last) return;
  // Runs ending right before First or starting right after Last join the new one.
  auto from = std::lower_bound(FRuns.begin(), FRuns.end(), First,
                               [](const TPositionRunX& Run, Integer Value) { return Run.Last < Value - 1; });
  auto to = std::upper_bound(from, FRuns.end(), Last,
                             [](Integer Value, const TPositionRunX& Run) { return Value + 1 < Run.First; });
  TPositionRunX joined{First, Last};
  for (auto it = from; it != to; ++it) {
    joined.First = std::min(joined.First, it->First);
    joined.Last = std::max(joined.Last, it->Last);
    // The replaced runs are subtracted and the merged run is added, so FCount stays exact even
    // when the new stretch overlaps runs.
    FCount -= RunSize(*it);
  }
  FCount += RunSize(joined);
  from = FRuns.erase(from, to);
  FRuns.insert(from, joined);
  Changed();
}

void TPositionRangesX::Exclude(Integer First, Integer Last) {
  if (First > Last) return;
  // Touching runs do not matter here; only runs that overlap [First, Last] are taken.
  auto from = std::lower_bound(FRuns.begin(), FRuns.end(), First,
                               [](const TPositionRunX& Run, Integer Value) { return Run.Last < Value; });
  auto to = std::upper_bound(from, FRuns.end(), Last,
                             [](Integer Value, const TPositionRunX& Run) { return Value < Run.First; });
  if (from == to) return;
  std::vector<TPositionRunX> kept;
  // Only the first and last affected runs can reach outside the stretch. Example: from [1,10],
  // Exclude(4,6) keeps [1,3] and [7,10].
  if (from->First < First) kept.push_back({from->First, First - 1});
  if (std::prev(to)->Last > Last) kept.push_back({Last + 1, std::prev(to)->Last});
  for (auto it = from; it != to; ++it) FCount -= RunSize(*it);
  for (const TPositionRunX& run : kept) FCount += RunSize(run);
  from = FRuns.erase(from, to);
  FRuns.insert(from, kept.begin(), kept.end());
  Changed();
}

void TPositionRangesX::Clear() {
  FRuns.clear();
  FCount = 0;
  Changed();
}

bool TPositionRangesX::Contains(Integer Position) const {
  auto it = std::lower_bound(FRuns.begin(), FRuns.end(), Position,
                             [](const TPositionRunX& Run, Integer Value) { return Run.Last < Value; });
  return it != FRuns.end() && it->First <= Position;
}

const std::vector<Integer>& TPositionRangesX::Starts() const {
  if (!FStartsValid) {
    FStarts.resize(FRuns.size());
    Integer before = 0;
    for (size_t k = 0; k < FRuns.size(); ++k) {
      FStarts[k] = before;
      before += RunSize(FRuns[k]);
    }
    FStartsValid = true;
  }
  return FStarts;
}

Integer TPositionRangesX::CountBefore(Integer Position) const {
  auto it = std::lower_bound(FRuns.begin(), FRuns.end(), Position,
                             [](const TPositionRunX& Run, Integer Value) { return Run.Last < Value; });
  // Past every run, all positions of the set count.
  if (it == FRuns.end()) return FCount;
  const Integer before = Starts()[size_t(it - FRuns.begin())];
  // Inside a run, the earlier positions of that run are added; in a gap before the run, max gives
  // 0. Example: with runs [2,4] and [10,12], CountBefore(11) is 3+1=4 and CountBefore(7) is 3.
  return before + std::max<Integer>(0, Position - it->First);
}

Integer TPositionRangesX::Nth(Integer Index) const {
  const std::vector<Integer>& starts = Starts();
  // Finds the last run whose start count is at or below Index. Example: with runs [2,4] and
  // [10,12] the starts are 0 and 3, so Nth(4) takes run 1 and gives 10+1=11.
  const size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), Index) - starts.begin()) - 1;
  return FRuns[k].First + (Index - starts[k]);
}
