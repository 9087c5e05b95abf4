#pragma once
// The library's log: through the engine's log once the engine handed over its interface, else
// stderr. Every line passes RedactUrls, and so do FFmpeg's own messages (see InstallFfmpegLog).
#include <string>
#include <string_view>

namespace MediaCodec {

enum class Severity { Info = 0, Warning = 1, Error = 2 };

void Log(Severity severity, std::string_view message);
inline void LogInfo(std::string_view m) { Log(Severity::Info, m); }
inline void LogWarning(std::string_view m) { Log(Severity::Warning, m); }
inline void LogError(std::string_view m) { Log(Severity::Error, m); }

// Every URL inside `text` redacted (RedactUrl of Url.h), and every secret registered with
// AddSecrets replaced by "***".
std::string RedactUrls(std::string_view text);

// The secret parts of an output URL (user, password, the path after the application, query
// values), hidden in every line until RemoveSecrets with the same URL. Counted, so two outputs
// may share one.
void AddSecrets(const std::string& url);
void RemoveSecrets(const std::string& url);

// Routes FFmpeg's log (warnings and errors) into Log, once per process.
void InstallFfmpegLog();

}  // namespace MediaCodec
