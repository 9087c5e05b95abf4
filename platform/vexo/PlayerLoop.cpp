/*
 * Keeps one ordered list of callbacks per phase. AddSystem sorts a callback in and hands out an
 * id, Run calls the entries of one phase in turn, and RemoveSystem looks for the id in every
 * phase. The lists and the id counter are shared by the whole process and have no lock.
 */
#include "vexo/PlayerLoop.h"

#include <algorithm>
#include <vector>

#include "vexo/World.h"

namespace Vexo {
namespace {
struct System {
  int id;
  int order;
  std::function<void()> fn;
  std::string name;
};
// Does no range check, so callers must pass a phase below Count.
std::vector<System>& Phase(PlayerLoopPhase p) {
  static std::vector<System> phases[int(PlayerLoopPhase::Count)];
  return phases[int(p)];
}
int g_NextId = 0;
}  // namespace

const char* ToString(PlayerLoopPhase phase) {
  static const char* kNames[] = {"FrameStart", "PreUpdate",  "Update",     "PreLateUpdate", "PostLateUpdate",
                                 "Render",     "PostRender", "EndOfFrame", "Shutdown",      "Reset"};
  int i = int(phase);
  return i >= 0 && i < int(PlayerLoopPhase::Count) ? kNames[i] : "?";
}

int PlayerLoop::AddSystem(PlayerLoopPhase phase, int order, std::function<void()> fn, std::string name) {
  // Ids start at 1, so 0 tells the caller that nothing was added.
  if (int(phase) < 0 || phase >= PlayerLoopPhase::Count || !fn) return 0;
  auto& v = Phase(phase);
  int id = ++g_NextId;
  // upper_bound lands after equal orders: with 0, 10, 10, 20 stored, a new 10 goes in at index 3,
  // so ties run in the order added.
  auto at = std::upper_bound(v.begin(), v.end(), order, [](int o, const System& s) { return o < s.order; });
  v.insert(at, System{id, order, std::move(fn), std::move(name)});
  return id;
}

void PlayerLoop::RemoveSystem(int id) {
  for (int p = 0; p < int(PlayerLoopPhase::Count); ++p)
    std::erase_if(Phase(PlayerLoopPhase(p)), [id](const System& s) { return s.id == id; });
}

void PlayerLoop::Run(PlayerLoopPhase phase) {
  auto& v = Phase(phase);
  for (size_t i = 0; i < v.size(); ++i) {
    // One try per system, so a throw doesn't stop the systems after it.
    try {
      v[i].fn();
    } catch (...) {
      std::string what = "the player-loop system '" + v[i].name + "' (" + ToString(phase) + ")";
      detail::World::LogException(nullptr, what.c_str());
    }
  }
}

int PlayerLoop::SystemCount(PlayerLoopPhase phase) { return int(Phase(phase).size()); }

}  // namespace Vexo
