#pragma once
// Byte buffers handed from the main thread to the render thread and back, so uploads in the
// steady state reuse memory instead of allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexo::StagingPool {

// Any thread. A buffer of exactly `size` bytes (contents unspecified).
std::vector<uint8_t> Acquire(size_t size);
// Any thread. Gives a buffer back for reuse.
void Release(std::vector<uint8_t>&& buffer);

}  // namespace Vexo::StagingPool
