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
  // From now on every loaded scene of the hub's list and every game scene ("App-...") gets the
  // shell, whoever built it. Safe to call again (once per build list).
  static void Install();
  static bool CarriesShell(const std::string& sceneName);
  // Adds the shell to the active scene; the hint names what to do there.
  static void Build(const std::string& title, const std::string& hint);
};

}  // namespace Examples
