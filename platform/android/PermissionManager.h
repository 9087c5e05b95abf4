#pragma once
// Runtime permissions and the screen-capture grant, answered by a policy instead of a dialog.
//
// Answers are asynchronous and arrive on the engine's main thread, as a dialog's would: a
// request records itself, reads the policy at once, and queues its answer. The queue is drained
// by Pump(), which the main thread calls once per frame (the engine's player loop or the SDK's
// main-thread dispatcher). An answer is never delivered inside the request call, and an answer
// queued while Pump() runs (a callback asking for the next permission) waits for the next Pump().
// SetDispatcher() routes answers into another main-thread queue instead (then Pump() finds
// nothing). Requests may come from any thread.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "android/AndroidJavaObject.h"

namespace Android {

class PermissionManager {
 public:
  static constexpr const char* RECORD_AUDIO = "android.permission.RECORD_AUDIO";
  // The name under which screen-capture requests are recorded in Requests().
  static constexpr const char* SCREEN_CAPTURE = "screen-capture";

  using PermissionCallback = std::function<void(const std::string& permission, bool granted)>;
  // Gets the MediaProjection Java object, or a null object when capture was refused.
  using ProjectionCallback = std::function<void(const AndroidJavaObject& projection)>;
  using Dispatcher = std::function<void(std::function<void()> answer)>;

  // Policy: a per-permission answer, else the default (grant, until changed).
  static void SetPolicy(const std::string& permission, bool grant);
  static void SetDefaultPolicy(bool grant);
  static void SetScreenCapturePolicy(bool approve);

  // True once a request for the permission was answered with a grant.
  static bool CheckSelfPermission(const std::string& permission);

  static void RequestPermission(const std::string& permission, PermissionCallback callback);
  static void RequestScreenCapture(ProjectionCallback callback);

  // Delivers the answers queued before this call, in request order, on the calling thread.
  // A throwing callback is logged and the others still run. Returns how many were delivered.
  static size_t Pump();
  static size_t PendingCount();
  // Empty restores the own queue.
  static void SetDispatcher(Dispatcher dispatcher);

  // Every request in order (permission names, SCREEN_CAPTURE for screen capture).
  static std::vector<std::string> Requests();
  // Forgets grants, requests, queued answers, policies and the dispatcher.
  static void Reset();
};

}  // namespace Android
