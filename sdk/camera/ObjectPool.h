#pragma once
// A pool of reusable objects handed out as unique_ptr. Get and Release may be called from any
// thread (the camera's capture thread takes records, either thread gives them back). Once the
// pool holds as many objects as are ever out at once, neither call allocates.
#include <memory>
#include <mutex>
#include <vector>

namespace LMKernal {

template <class T>
class ObjectPool {
 public:
  // A pool holding `initialCount` new objects (none for 0 or less).
  explicit ObjectPool(int initialCount) {
    const int n = initialCount > 0 ? initialCount : 0;
    m_Free.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m_Free.push_back(std::make_unique<T>());
    m_CountAll = n;
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A pooled object, or a new one when none is free.
  std::unique_ptr<T> Get() {
    {
      std::lock_guard lock(m_Mutex);
      if (!m_Free.empty()) {
        std::unique_ptr<T> obj = std::move(m_Free.back());
        m_Free.pop_back();
        return obj;
      }
      ++m_CountAll;
    }
    return std::make_unique<T>();
  }

  // Gives an object back; null is ignored.
  void Release(std::unique_ptr<T> obj) {
    if (!obj) return;
    std::lock_guard lock(m_Mutex);
    // Capacity for every object ever made, so giving back never reallocates once warm.
    if (m_Free.capacity() < static_cast<size_t>(m_CountAll)) m_Free.reserve(static_cast<size_t>(m_CountAll));
    m_Free.push_back(std::move(obj));
  }

  // Frees the objects waiting in the pool; objects out stay valid and may be given back later.
  void Clear() {
    std::vector<std::unique_ptr<T>> dead;
    {
      std::lock_guard lock(m_Mutex);
      m_CountAll -= static_cast<int>(m_Free.size());
      dead.swap(m_Free);
    }
  }

  // Objects waiting in the pool.
  int CountInactive() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Free.size());
  }
  // Objects made and not freed by Clear, in the pool or out.
  int CountAll() const {
    std::lock_guard lock(m_Mutex);
    return m_CountAll;
  }

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::unique_ptr<T>> m_Free;
  int m_CountAll = 0;
};

}  // namespace LMKernal
