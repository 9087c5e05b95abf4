#pragma once
// The shell every example scene carries: the hub (swipes between scenes), the scene menus, the
// application manager (home menu, profiler, quit), the session events listener and the tracking
// tips, plus a title panel that names the scene. The hub and the scene menu survive scene loads,
// so a later scene's copies remove themselves.
#include <string>

namespace Examples {

class AppShell {
 public:
  // Registers the shell's templates ("LMUI/LMHomeMenu"). Safe to call again.
  static void RegisterResources();
  // Adds the shell to the scene being built.
  static void Build(const std::string& title, const std::string& hint);
};

}  // namespace Examples
