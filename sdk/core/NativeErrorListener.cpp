/*
 * Sends every failed result code down one fixed path. Check drops successes, logs failures that
 * need no error object, and has CreateError pick the class and text for the others. The error then
 * goes to the optional handler, onto the main-thread queue and, at High level, to the caller as an
 * exception, in that order. The handler pointer is the state shared between threads.
 */
#include "core/NativeErrorListener.h"

#include <mutex>
#include <utility>

#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMDisplayModeMismatchError.h"
#include "core/LMDPDeviceNotFindError.h"
#include "core/LMGetDisplayFailureError.h"
#include "core/LMGlassesConnectError.h"
#include "core/LMInvalidArgumentError.h"
#include "core/LMNotEnoughMemoryError.h"
#include "core/LMRGBCameraDeviceNotFindError.h"
#include "core/LMSdcardPermissionDenyError.h"
#include "core/LMSdkVersionMismatchError.h"
#include "core/LMUnSupportedError.h"
#include "core/LMUnSupportedHandtrackingCalculationError.h"
#include "core/MainThreadDispather.h"

namespace LMKernal {
namespace {

// Covers the pointer swap and copy, not the handler's run, so one handler may run on several
// threads at once.
std::mutex g_HandlerMutex;
std::shared_ptr<NativeErrorListener::ErrorHandler> g_Handler;  // copied out under the lock, run outside it

// E takes just the code and the text, so its level is settled by the class itself; Failure passes
// Level::Normal explicitly and therefore bypasses this helper.
template <class E>
std::shared_ptr<LMKernalError> Make(NativeResult result, const std::string& prefix, const char* text) {
  return std::make_shared<E>(result, prefix + text);
}

}  // namespace

std::shared_ptr<LMKernalError> NativeErrorListener::CreateError(NativeResult result, const std::string& prefix) {
  using R = NativeResult;
  switch (result) {
    case R::Failure:
      return std::make_shared<LMNativeError>(result, prefix + "Failed!", Level::Normal);
    case R::InvalidArgument:
      return Make<LMInvalidArgumentError>(result, prefix, "InvalidArgument error!");
    case R::NotEnoughMemory:
      return Make<LMNotEnoughMemoryError>(result, prefix, "NotEnoughMemory error!");
    case R::UnSupported:
      return Make<LMUnSupportedError>(result, prefix, "UnSupported error!");
    case R::GlassesDisconnect:
      return Make<LMGlassesConnectError>(result, prefix, "Glasses connect error!");
    case R::SdkVersionMismatch:
      return Make<LMSdkVersionMismatchError>(result, prefix, "SDK version mismatch error!");
    case R::SdcardPermissionDeny:
      return Make<LMSdcardPermissionDenyError>(result, prefix, "Sdcard permission deny error!");
    case R::RGBCameraDeviceNotFind:
      return Make<LMRGBCameraDeviceNotFindError>(result, prefix, "Can not find the rgb camera device error!");
    case R::DPDeviceNotFind:
      return Make<LMDPDeviceNotFindError>(result, prefix, "Display device Not Find!");
    case R::GetDisplayFailure:
      return Make<LMGetDisplayFailureError>(result, prefix, "Atrium display device Not Find!");
    case R::GetDisplayModeMismatch:
      return Make<LMDisplayModeMismatchError>(result, prefix, "Display mode mismatch, as Atrium mode is needed!");
    case R::UnSupportedHandtrackingCalculation:
      return Make<LMUnSupportedHandtrackingCalculationError>(result, prefix, "Not support hand tracking calculation!");
    // Success lands here too, so a caller of CreateError must test for null; Check does so before
    // it reaches the handler or the queue.
    default:
      return nullptr;
  }
}

void NativeErrorListener::Check(NativeResult result, std::string_view moduleName, std::string_view funcName,
                                bool needthrowerror) {
  if (result == NativeResult::Success) return;
  std::string prefix = StringUtility::Format("[{0}] {1}: ", moduleName, funcName);
  // Decided before CreateError, so codes without an error class still leave a log line here: code
  // 10 logs "TrackingNotRunning".
  if (!needthrowerror) {
    LMDebugger::Error(prefix + ToString(result));
    return;
  }
  std::shared_ptr<LMKernalError> error = CreateError(result, prefix);
  if (!error) return;

  std::shared_ptr<ErrorHandler> handler;
  {
    // The copied shared_ptr keeps the handler alive if another thread replaces it meanwhile.
    // Releasing the lock before the call lets a handler call Check or SetErrorHandler without
    // deadlocking on this non-recursive mutex.
    std::lock_guard lock(g_HandlerMutex);
    handler = g_Handler;
  }
  if (handler && *handler) {
    try {
      (*handler)(error);
    } catch (const std::exception& e) {
      LMDebugger::Error(std::string("[NativeErrorListener] error handler failed: ") + e.what());
    } catch (...) {
      LMDebugger::Error("[NativeErrorListener] error handler failed");
    }
  }
  // The session is touched only on the main thread; the queue works before it exists.
  MainThreadDispather::QueueOnMainThread([error] { ISessionContext::Current().OprateInitException(*error); });
  // Must stay last: the throw leaves the function, and by then the hand-over is queued with its
  // own reference to the error.
  if (error->level() == Level::High) error->Throw();
}

NativeErrorListener::ErrorHandler NativeErrorListener::SetErrorHandler(ErrorHandler handler) {
  // An empty handler is stored as a null pointer.
  std::shared_ptr<ErrorHandler> next = handler ? std::make_shared<ErrorHandler>(std::move(handler)) : nullptr;
  std::shared_ptr<ErrorHandler> previous;
  {
    std::lock_guard lock(g_HandlerMutex);
    previous = std::exchange(g_Handler, std::move(next));
  }
  // Copied rather than moved out, since a Check on another thread may still be running the same
  // object.
  return previous ? *previous : ErrorHandler();
}

}  // namespace LMKernal
