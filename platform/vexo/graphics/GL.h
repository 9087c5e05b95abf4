#pragma once
// Calls into native code on the render thread, in stream order. Main thread.
#include <cstdint>

namespace Vexo {

class GL {
 public:
  using PluginEventCallback = void (*)(int eventId);
  // Runs callback(eventId) on the render thread after every draw issued before it and before
  // every draw issued after it. A null callback is ignored with a warning.
  static void IssuePluginEvent(PluginEventCallback callback, int eventId);
  // The same with a user pointer.
  using PluginEventCallbackWithData = void (*)(int eventId, void* data);
  static void IssuePluginEventAndData(PluginEventCallbackWithData callback, int eventId, void* data);
  // Flushes queued GL work on the render thread (does not wait).
  static void Flush();
};

}  // namespace Vexo
