#pragma once
// The SDK's logging facade: one global threshold and one pluggable output (ILogHelper), a
// DefaultLogHelper at start with the threshold at Warning. A line of level L is written when a
// helper is set and the threshold is at most L. The format forms format only after that test,
// so a line below the threshold costs no formatting. Any thread may log; the helper and the
// threshold are swapped atomically.
//
// A malformed format string never throws out of a log call: the raw format is written with the
// formatting error appended. A Fatal line with the default helper does throw (by design).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/ILogHelper.h"
#include "core/LogLevel.h"
#include "core/StringUtility.h"

namespace LMKernal {

#define LMDEBUGGER_LEVEL_FORMS(Name)                                                                \
  static void Name(std::string_view message) { Write(LogLevel::Name, message); }                    \
  template <class T>                                                                                \
  requires(!std::is_convertible_v<const T&, std::string_view>) static void Name(const T& message) { \
    if (auto h = HelperFor(LogLevel::Name)) h->Log(LogLevel::Name, StringUtility::ToText(message)); \
  }                                                                                                 \
  template <class A0, class... Rest>                                                                \
  static void Name(std::string_view format, const A0& arg0, const Rest&... rest) {                  \
    WriteFormat(LogLevel::Name, format, arg0, rest...);                                             \
  }                                                                                                 \
  static void Name(std::string_view format, const FormatArgList& args) { WriteList(LogLevel::Name, format, args); }

class LMDebugger {
 public:
  // The threshold: lines below it are not written.
  static LogLevel logLevel();
  // Sets the threshold.
  static void SetLogLevel(LogLevel level);
  // A null helper silences all output.
  static void SetLogHelper(std::shared_ptr<ILogHelper> helper);
  // The output, or null when silenced.
  static std::shared_ptr<ILogHelper> GetLogHelper();

  // Writes a Debug line: a message, a value, or a format ("{0}") and its arguments.
  //@{
  LMDEBUGGER_LEVEL_FORMS(Debug)
  //@}
  // Writes an Info line, as Debug.
  //@{
  LMDEBUGGER_LEVEL_FORMS(Info)
  //@}
  // Writes a Warning line, as Debug.
  //@{
  LMDEBUGGER_LEVEL_FORMS(Warning)
  //@}
  // Writes an Error line, as Debug.
  //@{
  LMDEBUGGER_LEVEL_FORMS(Error)
  //@}
  // Writes a Fatal line, as Debug (the default helper throws it).
  //@{
  LMDEBUGGER_LEVEL_FORMS(Fatal)
  //@}

 private:
  // The helper when a line of this level is to be written, else null.
  static std::shared_ptr<ILogHelper> HelperFor(LogLevel level);
  static void Write(LogLevel level, std::string_view message);
  static void WriteList(LogLevel level, std::string_view format, const FormatArgList& args);
  static std::string FormatFailed(std::string_view format, const std::exception& error);

  template <class... Args>
  static void WriteFormat(LogLevel level, std::string_view format, const Args&... args) {
    auto helper = HelperFor(level);
    if (!helper) return;
    std::string text;
    try {
      text = StringUtility::Format(format, args...);
    } catch (const fmt::format_error& e) {
      text = FormatFailed(format, e);
    }
    helper->Log(level, text);
  }
};

#undef LMDEBUGGER_LEVEL_FORMS

}  // namespace LMKernal
