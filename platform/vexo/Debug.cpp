/*
 * Sends each log line through Write, which drops it if below the minimum severity and otherwise
 * passes it to stderr, the file and the sinks, in that order, under one mutex. The same mutex
 * guards changes to those outputs, while the minimum is atomic and read without it. LogCapture is
 * itself a sink with its own mutex, always taken after the log's when a line arrives.
 */
#include "vexo/Debug.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace Vexo {
namespace {

struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  bool toStderr = true;
  std::atomic<int> minimum{static_cast<int>(LogType::Log)};
  int nextSink = 1;
  std::vector<std::pair<int, Debug::Sink>> sinks;

  ~LogState() {
    if (file) std::fclose(file);
  }
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: threads may log during exit
  return *state;
}

}  // namespace

const char* ToString(LogType type) {
  switch (type) {
    case LogType::Log:
      return "Log";
    case LogType::Warning:
      return "Warning";
    case LogType::Error:
      return "Error";
  }
  return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
  LogState& s = State();
  // Checked before locking, so a dropped line costs one atomic read. With the minimum at Warning
  // (1), Log (0) returns here.
  if (static_cast<int>(type) < s.minimum.load(std::memory_order_relaxed)) return;
  static constexpr const char* kPrefix[] = {"", "Warning: ", "Error: "};
  // The enum value is the index, so a new severity needs an entry in kPrefix.
  const char* prefix = kPrefix[static_cast<int>(type)];
  // Held while the sinks run, and std::mutex is not recursive: a sink must not log, flush, or add
  // or remove sinks.
  std::lock_guard lock(s.mutex);
  // A string_view need not end in a null, so the length is passed as the precision.
  if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", prefix, int(message.size()), message.data());
  if (s.file) std::fprintf(s.file, "%s%.*s\n", prefix, int(message.size()), message.data());
  for (auto& [id, sink] : s.sinks) {
    try {
      sink(type, message);
    } catch (...) {
      // A failing sink must not take the caller down with it.
    }
  }
}

void Debug::SetMinimumType(LogType type) { State().minimum.store(static_cast<int>(type)); }
LogType Debug::MinimumType() { return static_cast<LogType>(State().minimum.load()); }

bool Debug::SetLogFile(const std::string& path) {
  LogState& s = State();
  FILE* next = nullptr;
  if (!path.empty()) {
    // Opened before taking the lock, so other threads go on logging to the old file meanwhile.
    next = std::fopen(path.c_str(), "a");
    if (!next) return false;
  }
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = next;
  return true;
}

void Debug::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().toStderr = enabled;
}

void Debug::Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::fflush(stderr);
  if (s.file) std::fflush(s.file);
}

int Debug::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up from 1 and are not reused, so removing a stale id cannot hit a newer sink.
  int id = s.nextSink++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Debug::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  // The sink holds this object's address, which is why LogCapture cannot be copied.
  m_Sink = Debug::AddSink([this](LogType type, std::string_view text) {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({type, std::string(text)});
  });
}

// RemoveSink waits for the lock held during sink calls, so no call is still using the members when
// they are destroyed next.
LogCapture::~LogCapture() { Debug::RemoveSink(m_Sink); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(m_Mutex);
  return m_Lines;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(m_Mutex);
  for (auto& l : m_Lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
  std::lock_guard lock(m_Mutex);
  for (auto& l : m_Lines)
    if (l.type == type && l.text.find(text) != std::string::npos) return true;
  return false;
}

// Counts matching lines, not occurrences: a line holding the text twice adds 1, and empty text
// matches every line.
size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(m_Mutex);
  size_t n = 0;
  for (auto& l : m_Lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Lines.clear();
}

}  // namespace Vexo
