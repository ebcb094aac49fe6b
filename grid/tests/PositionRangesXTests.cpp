/*
 * Checks the run set of positions against a std::set holding the same positions, first over a
 * seeded random series of includes and excludes, then over fixed edge cases. ExpectSameAs compares
 * the count, the order of the runs, the nth position, membership, and the count of positions
 * before each one. It does so over a span wider than any position used, so positions just outside
 * the runs are asked too.
 */
#include "grid/PositionRangesX.h"
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {
// Every answer of the runs against a plain set of the same positions.
void ExpectSameAs(const TPositionRangesX& Runs, const std::set<Integer>& Model, Integer Span) {
  ASSERT_EQ(Runs.Count(), Integer(Model.size()));
  for (size_t k = 0; k + 1 < Runs.Runs().size(); ++k)
    ASSERT_LT(Runs.Runs()[k].Last + 1, Runs.Runs()[k + 1].First) << "runs overlap or touch";
  Integer index = 0;
  for (Integer p : Model) ASSERT_EQ(Runs.Nth(index++), p);
  // Starting at -1 asks the position before any run as well.
  for (Integer p = -1; p <= Span; ++p) {
    ASSERT_EQ(Runs.Contains(p), Model.count(p) == 1) << p;
    ASSERT_EQ(Runs.CountBefore(p), Integer(std::distance(Model.begin(), Model.lower_bound(p)))) << p;
  }
}
}  // namespace

TEST(PositionRangesX, IncludeAndExcludeAgreeWithAPlainSet) {
  TPositionRangesX runs;
  std::set<Integer> model;
  constexpr Integer kSpan = 60;
  // A fixed seed makes the 400 steps the same on every run.
  std::mt19937 random(57);
  for (int step = 0; step < 400; ++step) {
    const Integer a = Integer(random() % kSpan), b = Integer(random() % kSpan);
    // Mostly short stretches, so runs split, touch and merge often.
    const Integer first = std::min(a, b), last = step % 3 == 0 ? std::max(a, b) : first + Integer(random() % 3);
    const bool include = random() % 2 == 0;
    if (include) runs.Include(first, last);
    else runs.Exclude(first, last);
    for (Integer p = first; p <= last; ++p) {
      if (include) model.insert(p);
      else model.erase(p);
    }
    // A span of kSpan + 3 asks about positions beyond any ever included.
    ExpectSameAs(runs, model, kSpan + 3);
  }
}

TEST(PositionRangesX, EdgeCasesOfOneRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<Integer, Integer>> include, exclude;
    std::set<Integer> expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"touching runs join", {{0, 2}, {3, 5}}, {}, {0, 1, 2, 3, 4, 5}},
           {"a hole splits a run", {{0, 5}}, {{2, 3}}, {0, 1, 4, 5}},
           {"clearing the ends trims", {{0, 5}}, {{-3, 0}, {5, 9}}, {1, 2, 3, 4}},
           {"an empty stretch does nothing", {{4, 3}}, {{2, 1}}, {}},
           {"one stretch over several runs", {{0, 0}, {2, 2}, {4, 4}}, {{1, 3}}, {0, 4}},
       }) {
    TPositionRangesX runs;
    // A first greater than its last, as in (4, 3), is an empty stretch and changes nothing.
    for (auto [first, last] : c.include) runs.Include(first, last);
    for (auto [first, last] : c.exclude) runs.Exclude(first, last);
    SCOPED_TRACE(c.what);
    ExpectSameAs(runs, c.expected, 10);
  }
}
