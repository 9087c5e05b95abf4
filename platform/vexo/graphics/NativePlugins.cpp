/*
 * Loads native libraries and gives them a table of C functions through which they queue work on
 * the render thread, read EGL handles, log and look up interfaces. Load opens a library, finds its
 * entry points, adds it to a shared list and then passes it the table. LoadLinked first turns a
 * symbol address into a library path, then goes the same way. UnloadAll empties that list from the
 * back.
 */
#include "vexo/graphics/NativePlugins.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <cstdlib>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/NativeInterfaces.h"
#include "vexo/graphics/GLState.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {

namespace {

// Returns 0 once the callback is queued, not once it has run, and -1 for a null callback, no
// device or a refused post. The engine's GL state is restored after the callback because a plug-in
// may leave its own bindings behind.
int RunOnRenderThread(VexoRenderEventFunc callback, int eventId) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!callback || !device) return -1;
  return device->Post("NativePluginEvent",
                      [callback, eventId] {
                        callback(eventId);
                        RestoreEngineGLState();
                      })
             ? 0
             : -1;
}

// The userData pointer is queued as it is, so what it points to must live until the callback has
// run.
int RunOnRenderThreadWithData(VexoRenderEventDataFunc callback, int eventId, void* userData) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!callback || !device) return -1;
  return device->Post("NativePluginEvent",
                      [callback, eventId, userData] {
                        callback(eventId, userData);
                        RestoreEngineGLState();
                      })
             ? 0
             : -1;
}

void* GetEGLDisplay() {
  GraphicsDevice* device = GraphicsDevice::Get();
  return device ? device->Display() : nullptr;
}

void* GetEGLContext() {
  GraphicsDevice* device = GraphicsDevice::Get();
  return device ? device->Context() : nullptr;
}

// IsRunning is tested first so that a mere query does not start the device through Get.
int IsRenderThread() { return GraphicsDevice::IsRunning() && GraphicsDevice::Get()->OnRenderThread() ? 1 : 0; }

void Log(int severity, const char* message) {
  if (!message) return;
  Debug::Write(severity == VEXO_LOG_ERROR     ? LogType::Error
               : severity == VEXO_LOG_WARNING ? LogType::Warning
                                              : LogType::Log,
               message);
}

const void* GetInterface(const char* name) { return name ? NativeInterfaces::Get(name) : nullptr; }

// Filled by position, so the order here must match the fields of the interface struct.
const VexoPluginInterface kInterface = {VEXO_PLUGIN_INTERFACE_VERSION,
                                        RunOnRenderThread,
                                        RunOnRenderThreadWithData,
                                        GetEGLDisplay,
                                        GetEGLContext,
                                        IsRenderThread,
                                        Log,
                                        GetInterface};

struct Loaded {
  void* handle;
  VexoPluginUnloadFunc unload;
};

// Allocated once and not destroyed, so the list still exists when the exit handler walks it.
std::vector<Loaded>& Plugins() {
  static auto* plugins = new std::vector<Loaded>();
  return *plugins;
}

}  // namespace

const VexoPluginInterface* NativePlugins::Interface() {
  GraphicsDevice::Get();
  return &kInterface;
}

bool NativePlugins::LoadLinked(const void* symbol) {
  Dl_info info{};
  if (!symbol || !dladdr(symbol, &info) || !info.dli_fname || !*info.dli_fname) {
    Debug::LogError("[NativePlugins] no loaded library holds the given symbol");
    return false;
  }
  return Load(info.dli_fname);
}

bool NativePlugins::Load(const std::string& library) {
  // RTLD_NOLOAD only finds a library that is already mapped; the second dlopen really loads it.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) handle = dlopen(library.c_str(), RTLD_NOW);
  if (!handle) {
    Debug::LogError(fmt::format("[NativePlugins] cannot open '{}': {}", library, dlerror()));
    return false;
  }
  // dlopen gives the same handle for the same library, so a second load is recognised even under
  // another spelling of its path.
  for (const Loaded& l : Plugins())
    if (l.handle == handle) {
      dlclose(handle);  // drop the extra reference
      return true;
    }
  auto load = reinterpret_cast<VexoPluginLoadFunc>(dlsym(handle, "VexoPluginLoad"));
  if (!load) {
    Debug::LogError(fmt::format("[NativePlugins] '{}' exports no VexoPluginLoad", library));
    dlclose(handle);
    return false;
  }
  auto unload = reinterpret_cast<VexoPluginUnloadFunc>(dlsym(handle, "VexoPluginUnload"));
  const VexoPluginInterface* vexo = Interface();  // device first, so it shuts down after the unloads
  static bool s_AtExit = false;
  if (!s_AtExit) {
    s_AtExit = true;
    std::atexit([] { NativePlugins::UnloadAll(); });
  }
  // Listed before its load function runs, so a plug-in that calls Load on itself from there is
  // found in the list and not started twice.
  Plugins().push_back({handle, unload});
  load(vexo);
  return true;
}

void NativePlugins::UnloadAll() {
  auto& plugins = Plugins();
  while (!plugins.empty()) {
    // Copied out and removed before the call, so an unload function that changes the list neither
    // invalidates the entry nor gets called again for it.
    Loaded l = plugins.back();
    plugins.pop_back();
    if (l.unload) l.unload();
    // The library stays mapped: callbacks it queued may still be in the stream.
  }
}

}  // namespace Vexo
