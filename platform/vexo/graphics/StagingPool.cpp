#include "vexo/graphics/StagingPool.h"

#include <mutex>

namespace Vexo::StagingPool {
namespace {

constexpr size_t kMaxPooled = 16;

struct Pool {
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> free;
};

Pool& GetPool() {
  static Pool* pool = new Pool();  // outlives statics that release buffers at exit
  return *pool;
}

}  // namespace

std::vector<uint8_t> Acquire(size_t size) {
  Pool& pool = GetPool();
  std::vector<uint8_t> out;
  {
    std::lock_guard lock(pool.mutex);
    // Best fit among buffers already large enough; else the largest, which grows once.
    size_t best = pool.free.size();
    for (size_t i = 0; i < pool.free.size(); ++i) {
      size_t cap = pool.free[i].capacity();
      if (cap >= size && (best == pool.free.size() || cap < pool.free[best].capacity())) best = i;
    }
    if (best == pool.free.size() && !pool.free.empty()) best = 0;
    if (best < pool.free.size()) {
      out = std::move(pool.free[best]);
      pool.free[best] = std::move(pool.free.back());
      pool.free.pop_back();
    }
  }
  out.resize(size);
  return out;
}

void Release(std::vector<uint8_t>&& buffer) {
  Pool& pool = GetPool();
  std::lock_guard lock(pool.mutex);
  if (pool.free.size() < kMaxPooled) pool.free.push_back(std::move(buffer));
}

}  // namespace Vexo::StagingPool
