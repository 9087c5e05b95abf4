// Its own unit, so the replaced operators are never inlined into callers.
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_Allocations{0};
// Needs no atomic: each thread touches just its own copy, which starts at zero with the thread.
thread_local uint64_t t_Allocations = 0;

void Count() {
  // Relaxed order is enough because the total guards no other data; concurrent increments still
  // cannot be lost.
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_Allocations;
}

void* Allocate(std::size_t size, std::size_t align) {
  // Counted before the memory is requested, so a request that fails and returns null still adds
  // one to both counts.
  Count();
  // The forms without an alignment pass 0 and land here. malloc(0) may return null, which operator
  // new would take for failure, so an empty request asks for one byte.
  if (align <= alignof(std::max_align_t)) return std::malloc(size ? size : 1);
  // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 100 bytes at
  // alignment 64 gives 163 / 64 * 64 = 128.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

namespace BenchSupport {
uint64_t AllocationCount() { return g_Allocations.load(std::memory_order_relaxed); }
uint64_t ThreadAllocationCount() { return t_Allocations; }
}  // namespace BenchSupport

// Every form allocates with malloc or aligned_alloc, so free matches all of them; GCC cannot see
// that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (void* p = Allocate(n, 0)) return p;
  throw std::bad_alloc();
}
// Goes through the scalar form, so an array counts once and a failure throws from there.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, std::size_t(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
