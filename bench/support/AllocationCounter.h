#pragma once
// Counts the heap allocations of a benchmark process: linking this library replaces the global
// operator new, so a benchmark can tell whether a path allocates.
#include <cstdint>

namespace BenchSupport {

// Allocations made through operator new since the process started, by every thread.
uint64_t AllocationCount();
// The same, by the calling thread only (excludes render, worker and library threads).
uint64_t ThreadAllocationCount();

}  // namespace BenchSupport
