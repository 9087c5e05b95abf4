#pragma once
// Instruction counts of the processor-only paths, measured under valgrind's callgrind (the
// instruction pass of ./dev bench, bench/instructions.py): a benchmark brackets each run of its
// path with CountBegin/CountEnd and calls CountReport at its end; callgrind then counts only the
// bracketed instructions of the calling thread and dumps them with the number of runs (a path
// that would spread its work over threads of its own is run on one processor, where it keeps it
// on the caller). Natively each call is a few instructions. Main thread of the benchmark.
#include <cstdint>

namespace BenchSupport {

// Brackets one run of the path. The first few runs of a benchmark are left out (buffers grow to
// size, caches of the code fill), so the count is that of a steady run.
void CountBegin();
void CountEnd();
// Dumps what was counted since the last report as "<path> runs=<n>". A benchmark may report each
// run on its own (`last` false but for its last report), so that the median run is taken.
void CountReport(const char* path, bool last = true);
// True under valgrind, where a benchmark may make its runs alike (wait where it would poll).
bool Counting();

// A counted run for the enclosing scope.
struct CountedRun {
  CountedRun() { CountBegin(); }
  ~CountedRun() { CountEnd(); }
  CountedRun(const CountedRun&) = delete;
  CountedRun& operator=(const CountedRun&) = delete;
};

}  // namespace BenchSupport
