#pragma once
// The phone's log: what its services say (activity, process, permissions, the recorder). Every
// line goes to one sink; the default prints it to stderr ("Warning: " or "Error: " before it).
// Whoever hosts the phone may route the lines into its own log by setting the sink.
// Any thread may log or set the sink; the sink is called under the log's lock, one line at a time.
#include <functional>
#include <string_view>

namespace Android {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

struct LogSink {
  std::function<void(LogLevel level, std::string_view line)> write;  // empty: stderr
  std::function<void()> flush;                                       // empty: nothing to push out
};

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Installs a sink and returns the one it replaces (empty while the default is in use).
  static LogSink SetSink(LogSink sink);
  // Pushes out what the sink still holds (and stderr); done before the process is killed.
  static void Flush();
};

}  // namespace Android
