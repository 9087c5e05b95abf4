#pragma once
// For tests: records kills instead of ending the process while it lives, then puts the previous
// terminator back.
#include <atomic>
#include <mutex>
#include <vector>

#include "android/Process.h"

namespace Android {

class ScopedTerminator {
 public:
  ScopedTerminator()
      : m_Previous(Process::SetTerminator([this](int pid) {
          std::lock_guard lock(m_Mutex);
          m_Kills.push_back(pid);
        })) {}
  ~ScopedTerminator() { Process::SetTerminator(std::move(m_Previous)); }
  ScopedTerminator(const ScopedTerminator&) = delete;
  ScopedTerminator& operator=(const ScopedTerminator&) = delete;

  // Pids passed to the terminator, in order.
  std::vector<int> Kills() const {
    std::lock_guard lock(m_Mutex);
    return m_Kills;
  }
  size_t KillCount() const { return Kills().size(); }

 private:
  mutable std::mutex m_Mutex;
  std::vector<int> m_Kills;
  Process::Terminator m_Previous;
};

}  // namespace Android
