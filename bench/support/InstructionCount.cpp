#include "InstructionCount.h"

#include <valgrind/callgrind.h>

#include <cstdio>

namespace BenchSupport {
namespace {

constexpr int64_t kLeftOut = 5;
int64_t g_Begun = 0;  // runs begun since the benchmark's last report, the left-out ones included
int64_t g_Runs = 0;   // runs counted since the last report
bool g_Collecting = false;

}  // namespace

bool Counting() { return RUNNING_ON_VALGRIND != 0; }

void CountBegin() {
  if (++g_Begun <= kLeftOut || g_Collecting) return;
  ++g_Runs;
  g_Collecting = true;
  CALLGRIND_TOGGLE_COLLECT;
}

void CountEnd() {
  if (!g_Collecting) return;
  CALLGRIND_TOGGLE_COLLECT;
  g_Collecting = false;
}

void CountReport(const char* path, bool last) {
  CountEnd();
  char text[160];
  std::snprintf(text, sizeof(text), "%s runs=%lld", path, static_cast<long long>(g_Runs));
  CALLGRIND_DUMP_STATS_AT(text);
  g_Runs = 0;
  if (last) g_Begun = 0;
}

}  // namespace BenchSupport
