#pragma once
// Turns the result codes of glasses-library calls into SDK errors.
//
// Check(result, module, funcName, needthrowerror):
//   Success returns at once. Without needthrowerror the failure is only logged at Error as
//   "[<module type>] <funcName>: <result name>". With it, codes that have an error class become
//   that error (message "[<module type>] <funcName>: <text>"), which is handed over to the
//   session manager and, when its level is High, also thrown to the caller as its own class.
//   Codes without an error class (TrackingNotRunning, unknown values) do nothing at all.
//
// The hand-over is fixed: Check queues the session's OprateInitException(error) (ISessionContext) on the
// main-thread dispatcher from whatever thread it runs on (worker, main or a library callback
// thread), so every error reaches the session's error handling on the main thread, whether or
// not the session manager exists yet and whatever else was set up before. An error handler set
// with SetErrorHandler only looks on (tests, diagnostics): it sees each error on Check's thread
// first and can neither stop nor replace the hand-over; one that throws is logged.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "core/LMKernalError.h"
#include "core/NativeResult.h"
#include "core/StringUtility.h"

namespace LMKernal {

class NativeErrorListener {
 public:
  // Looks on at each error Check makes (see SetErrorHandler).
  using ErrorHandler = std::function<void(const std::shared_ptr<LMKernalError>& error)>;

  // Checks a result of the native function `funcName` of `moduleName` (see above).
  static void Check(NativeResult result, std::string_view moduleName, std::string_view funcName, bool needthrowerror);
  // The module's name is the short name of its dynamic type ("NativeController").
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>) static void Check(NativeResult result, const T* module,
                                                                         std::string_view funcName,
                                                                         bool needthrowerror) {
    if (result == NativeResult::Success) return;
    Check(result, module ? std::string_view(StringUtility::TypeName(typeid(*module))) : std::string_view("null"),
          funcName, needthrowerror);
  }

  // The error for a code with its message prefix, or null for codes that have none.
  static std::shared_ptr<LMKernalError> CreateError(NativeResult result, const std::string& prefix);

  // Installs the onlooker (empty removes it); returns the one it replaces.
  static ErrorHandler SetErrorHandler(ErrorHandler handler);
};

}  // namespace LMKernal
