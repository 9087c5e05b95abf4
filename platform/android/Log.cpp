#include "android/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Android {
namespace {

struct LogState {
  std::mutex mutex;
  LogSink sink;
};

LogState& State() {
  static auto* state = new LogState();  // never destroyed: threads may log during exit
  return *state;
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.sink.write) {
    static constexpr const char* kPrefix[] = {"", "Warning: ", "Error: "};
    std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(line.size()), line.data());
    return;
  }
  try {
    s.sink.write(level, line);
  } catch (...) {
    // A failing sink must not take the caller down with it.
  }
}

LogSink Log::SetSink(LogSink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.sink, std::move(sink));
}

void Log::Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    if (s.sink.flush) s.sink.flush();
  } catch (...) {
    // Flushing is done on the way out; nothing may stop it.
  }
  std::fflush(stderr);
}

}  // namespace Android
