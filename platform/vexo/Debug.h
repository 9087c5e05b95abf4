#pragma once
// The engine's log: thread-safe, three severities, to stderr and optionally a file.
// Any thread may log. Tests capture lines with LogCapture.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Vexo {

enum class LogType : int { Log = 0, Warning = 1, Error = 2 };

const char* ToString(LogType type);

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogType type, std::string_view message);

  // Lines below this severity are dropped before reaching any output.
  static void SetMinimumType(LogType type);
  static LogType MinimumType();

  // Mirrors every line into a file (appending); an empty path closes it. Returns false when the
  // file cannot be opened, with the previous file left in place.
  static bool SetLogFile(const std::string& path);
  static void SetStderrEnabled(bool enabled);
  static void Flush();

  // Extra outputs; called under the log's lock, in the order added.
  using Sink = std::function<void(LogType, std::string_view)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line logged while it lives (for tests).
class LogCapture {
 public:
  struct Line {
    LogType type;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // True when some line of the given type contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogType type, std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<Line> m_Lines;
  int m_Sink;
};

}  // namespace Vexo
