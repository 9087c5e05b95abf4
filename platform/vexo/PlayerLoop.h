#pragma once
// Hooks for engine modules that live outside the core (graphics, UI, tools): a function per
// phase of Player::Step, run in `order` (smaller first, then in the order added). Exceptions are
// logged. Add and remove from the main thread, outside the phase being run.
#include <functional>
#include <string>

namespace Vexo {

class Behaviour;

enum class PlayerLoopPhase : int {
  FrameStart = 0,  // before input is updated (a window pump feeds input here)
  PreUpdate,       // after input, before Start and Update
  Update,          // after behaviours' Update
  PreLateUpdate,   // after coroutines and delayed calls, before LateUpdate
  PostLateUpdate,  // after LateUpdate
  Render,          // cameras draw here
  PostRender,      // after rendering, before the end of the frame
  EndOfFrame,      // after WaitForEndOfFrame coroutines and OnEndOfFrame
  Shutdown,        // Player::Shutdown, after OnApplicationQuit, before objects are destroyed
  Reset,           // Player::Reset, after every object is destroyed
  Count
};

const char* ToString(PlayerLoopPhase phase);

class PlayerLoop {
 public:
  // Returns an id for RemoveSystem.
  static int AddSystem(PlayerLoopPhase phase, int order, std::function<void()> fn, std::string name = {});
  static void RemoveSystem(int id);
  static void Run(PlayerLoopPhase phase);
  static int SystemCount(PlayerLoopPhase phase);

  // For profilers: called after each behaviour's Update, LateUpdate and OnEndOfFrame and after
  // each step of its coroutines, with the time it took. One timer; null removes it. Main thread.
  using BehaviourTimer = void (*)(const Behaviour* behaviour, long long nanos, void* user);
  static void SetBehaviourTimer(BehaviourTimer timer, void* user);
};

}  // namespace Vexo
