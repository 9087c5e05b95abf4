/*
 * Queues native callbacks and flushes on the render thread, in order with the commands posted
 * around them. Callback and device are checked before anything is queued, and the engine's GL
 * state is put back after each callback.
 */
#include "vexo/graphics/GL.h"

#include <GLES3/gl3.h>

#include "vexo/Debug.h"
#include "vexo/graphics/GLState.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {

void GL::IssuePluginEvent(PluginEventCallback callback, int eventId) {
  if (!callback) {
    Debug::LogWarning("[GL] IssuePluginEvent: null callback ignored");
    return;
  }
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    Debug::LogError("[GL] IssuePluginEvent: no graphics device");
    return;
  }
  device->Post("PluginEvent", [callback, eventId] {
    callback(eventId);
    RestoreEngineGLState();  // GL errors the callback caused are still reported for this command
  });
}

void GL::IssuePluginEventAndData(PluginEventCallbackWithData callback, int eventId, void* data) {
  if (!callback) {
    Debug::LogWarning("[GL] IssuePluginEventAndData: null callback ignored");
    return;
  }
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    Debug::LogError("[GL] IssuePluginEventAndData: no graphics device");
    return;
  }
  // Only the pointer is captured, so what data points to has to stay valid until the callback has
  // run.
  device->Post("PluginEvent", [callback, eventId, data] {
    callback(eventId, data);
    RestoreEngineGLState();
  });
}

// Without a device this does nothing and logs nothing.
void GL::Flush() {
  if (GraphicsDevice* device = GraphicsDevice::Get()) device->Post("Flush", [] { glFlush(); });
}

}  // namespace Vexo
