/* The engine's interface for native libraries (C99).
 *
 * A native library that wants the render thread exports
 *     void VexoPluginLoad(const VexoPluginInterface* vexo);
 * (and optionally `void VexoPluginUnload(void);`). The engine calls it once when the library is
 * registered with Vexo::NativePlugins::Load (by path or by an already loaded handle), passing a
 * pointer that stays valid until the process ends. Libraries linked into the program can also be
 * handed the interface directly with Vexo::NativePlugins::Interface().
 */
#ifndef VEXO_PLUGIN_H
#define VEXO_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEXO_PLUGIN_INTERFACE_VERSION 2u

/* Severities of Log. */
#define VEXO_LOG_INFO 0
#define VEXO_LOG_WARNING 1
#define VEXO_LOG_ERROR 2

typedef void (*VexoRenderEventFunc)(int eventId);
typedef void (*VexoRenderEventDataFunc)(int eventId, void* userData);

typedef struct VexoPluginInterface {
  /* VEXO_PLUGIN_INTERFACE_VERSION of the engine that filled the table. */
  uint32_t version;
  /* Queues callback(eventId) on the render thread. Called from the engine's main thread it runs
   * in stream order: after the draws issued before it, before those issued after it. From other
   * threads it is queued at the moment of the call. Returns 0 when queued, -1 for a null
   * callback or when the render thread has stopped. */
  int (*RunOnRenderThread)(VexoRenderEventFunc callback, int eventId);
  int (*RunOnRenderThreadWithData)(VexoRenderEventDataFunc callback, int eventId, void* userData);
  /* The render thread's EGLDisplay and EGLContext (as void*), null when there is no device.
   * The context is current on the render thread inside the callbacks above; never make it current
   * elsewhere. A library may create a context sharing with it on its own thread. */
  void* (*GetEGLDisplay)(void);
  void* (*GetEGLContext)(void);
  /* Non-zero when the calling thread is the render thread. */
  int (*IsRenderThread)(void);
  /* Version 2. */
  /* Writes a line to the engine's log (any thread). */
  void (*Log)(int severity, const char* message);
  /* A C interface another platform module registered under `name` (for example
   * "android.audio", see android/android_audio.h), or null when there is none. */
  const void* (*GetInterface)(const char* name);
} VexoPluginInterface;

typedef void (*VexoPluginLoadFunc)(const VexoPluginInterface* vexo);
typedef void (*VexoPluginUnloadFunc)(void);

#ifdef __cplusplus
}
#endif

#endif /* VEXO_PLUGIN_H */
