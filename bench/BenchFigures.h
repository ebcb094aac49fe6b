#pragma once
// What every benchmark that runs its own rounds prints beside its figures: the median of a
// side's rounds and the machine's load while they ran; and how many rounds it runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// The middle value; the mean of the two middle values of an even count; 0 for none.
inline double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const size_t middle = Values.size() / 2;
  return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

// Under CTest every benchmark makes a short run (the test sets MOLI_BENCH_SMOKE), so that one
// that waits for ever or fails is caught before it lands; its figures then mean nothing. Such
// a run takes two rounds: what one round leaves behind (a file written, a state not reset)
// shows in the next. Run by hand, a benchmark runs its full rounds.
inline bool SmokeRun() { return std::getenv("MOLI_BENCH_SMOKE") != nullptr; }
inline int BenchRounds(int Full) { return SmokeRun() ? std::min(Full, 2) : Full; }

inline void PrintLoad(const char* When) {
  double load[3] = {};
  if (getloadavg(load, 3) == 3)
    std::printf("load %s: %.2f %.2f %.2f (%u cores)\n", When, load[0], load[1], load[2],
                std::thread::hardware_concurrency());
}
