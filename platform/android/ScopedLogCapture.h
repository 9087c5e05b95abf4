#pragma once
// For tests: collects the phone's log lines instead of printing them while it lives, then puts
// the previous sink back.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "android/Log.h"

namespace Android {

class ScopedLogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  ScopedLogCapture()
      : m_Previous(Log::SetSink({[this](LogLevel level, std::string_view text) {
                                   std::lock_guard lock(m_Mutex);
                                   m_Lines.push_back({level, std::string(text)});
                                 },
                                 {}})) {}
  ~ScopedLogCapture() { Log::SetSink(std::move(m_Previous)); }
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  std::vector<Line> Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
  }
  // True when some line (of the given level) contains the text.
  bool Contains(std::string_view text) const {
    std::lock_guard lock(m_Mutex);
    for (const Line& l : m_Lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  bool Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(m_Mutex);
    for (const Line& l : m_Lines)
      if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex m_Mutex;
  std::vector<Line> m_Lines;
  LogSink m_Previous;
};

}  // namespace Android
