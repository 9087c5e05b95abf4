#pragma once
// Hands the render-thread interface of vexo_plugin.h to native libraries. Main thread.
#include <string>

#include "vexo/graphics/vexo_plugin.h"

namespace Vexo {

class NativePlugins {
 public:
  // The interface table (starts the graphics device on first use).
  static const VexoPluginInterface* Interface();
  // Opens the library (by path or soname; an already loaded one is reused) and calls its
  // VexoPluginLoad. Returns false, logged, when it cannot be opened or exports no VexoPluginLoad.
  // Loading the same library twice calls VexoPluginLoad once.
  static bool Load(const std::string& library);
  // Loads the library that is already mapped into the process and holds `symbol` (a function the
  // program links), found by its path: a bare name would miss a library linked by its versioned
  // soname, and under sanitizer interceptors dlopen would not search the program's run path.
  static bool LoadLinked(const void* symbol);
  // Calls VexoPluginUnload of every loaded plug-in, newest first (also done at exit).
  static void UnloadAll();
};

}  // namespace Vexo
