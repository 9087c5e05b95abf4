/*
 * Drives whole frames and the start and end of play. Step runs the phases in a fixed order, Run
 * repeats it at the target frame rate, and Shutdown and Reset tear the world down. While a
 * StepScope is open, destroyed objects keep their memory, and closing the outermost one lets it be
 * freed. Passes over behaviours use a snapshot of weak references, since a callback may destroy or
 * add others.
 */
#include "vexo/Player.h"

#include <chrono>
#include <thread>

#include "vexo/Application.h"
#include "vexo/GameObject.h"
#include "vexo/Input.h"
#include "vexo/PlayerLoop.h"
#include "vexo/QualitySettings.h"
#include "vexo/Screen.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/World.h"

namespace Vexo {

using detail::g_World;
using detail::World;

namespace {
struct StepScope {
  StepScope() { ++g_World.inStep; }
  // The count must drop before the flush, which does nothing while a step is open. As a destructor
  // it also runs when an exception leaves the frame.
  ~StepScope() {
    --g_World.inStep;
    World::FlushGraveyard();
  }
};

// Every behaviour on an active object, held weakly: callbacks may destroy others.
template <class F>
void ForActiveBehaviours(F&& f) {
  std::vector<Ref<Behaviour>> all(g_World.behaviours.begin(), g_World.behaviours.end());
  for (auto& r : all) {
    Behaviour* b = r.Get();
    // Checked just before each call, so a behaviour disabled by an earlier callback is skipped.
    if (b && b->gameObject() && b->gameObject()->activeInHierarchy() && b->isActiveAndEnabled()) f(b);
  }
}
}  // namespace

const char* ToString(RuntimePlatform p) { return p == RuntimePlatform::Android ? "Android" : "Desktop"; }

void Application::ResetToDefaults() {
  s_Platform = RuntimePlatform::Desktop;
#ifdef NDEBUG
  s_DebugBuild = false;  // an optimised build is the one shipped
#else
  s_DebugBuild = true;
#endif
  s_TargetFrameRate = -1;
  s_RunInBackground = false;
  s_IsPlaying = false;
  s_Paused = false;
  s_QuitRequested = false;
  s_ExitCode = 0;
  s_PersistentDataPath = "out/persistent";
  s_TemporaryCachePath = "out/cache";
}

bool Player::IsInFrame() { return g_World.inStep > 0; }

void Player::Step() {
  StepScope scope;
  Application::s_IsPlaying = true;
  SceneManager::ApplyPendingLoad();

  PlayerLoop::Run(PlayerLoopPhase::FrameStart);
  Input::NewFrame();
  PlayerLoop::Run(PlayerLoopPhase::PreUpdate);

  World::RunStarts();
  World::RunUpdates();
  PlayerLoop::Run(PlayerLoopPhase::Update);
  World::RunInvokes();
  World::RunCoroutines(false);

  PlayerLoop::Run(PlayerLoopPhase::PreLateUpdate);
  World::RunLateUpdates();
  PlayerLoop::Run(PlayerLoopPhase::PostLateUpdate);

  PlayerLoop::Run(PlayerLoopPhase::Render);
  PlayerLoop::Run(PlayerLoopPhase::PostRender);

  World::RunCoroutines(true);
  World::RunEndOfFrame();
  PlayerLoop::Run(PlayerLoopPhase::EndOfFrame);

  // Runs before Time::Advance, so delays are measured against the time this frame's callbacks saw.
  World::ProcessPendingDestroy();
  SceneManager::ApplyPendingLoad();
  Time::Advance();
}

int Player::Run(int frames) {
  int n = 0;
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while ((frames < 0 || n < frames) && !Application::isQuitRequested()) {
    Step();
    ++n;
    int fps = Application::targetFrameRate();
    if (fps > 0 && !Time::inFixedStepMode()) {
      // The deadline moves by a fixed amount, 16666666 ns at 60 fps, so a short oversleep is made
      // up in the next frame.
      next += std::chrono::nanoseconds(1000000000LL / fps);
      auto now = Clock::now();
      // After a late frame the schedule restarts from now, so Run does not rush through frames to
      // catch up.
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;
    }
  }
  // Also covers a quit asked for during the last requested frame.
  if (Application::isQuitRequested()) Shutdown();
  return n;
}

void Player::SetPaused(bool paused) {
  if (Application::s_Paused == paused) return;
  // Set before the callbacks, so they see the new state from IsPaused.
  Application::s_Paused = paused;
  std::vector<Ref<Behaviour>> all(g_World.behaviours.begin(), g_World.behaviours.end());
  for (auto& r : all) {
    Behaviour* b = r.Get();
    // Unlike ForActiveBehaviours this does not ask for an enabled behaviour, so disabled ones are
    // told as well.
    if (!b || !b->gameObject() || !b->gameObject()->activeInHierarchy()) continue;
    try {
      b->OnApplicationPause(paused);
    } catch (...) {
      World::LogException(b, "OnApplicationPause");
    }
  }
}

bool Player::IsPaused() { return Application::s_Paused; }

void Player::Shutdown() {
  {
    // The block closes this scope before DestroyEverything, whose final flush would otherwise free
    // nothing.
    StepScope scope;
    ForActiveBehaviours([](Behaviour* b) {
      try {
        b->OnApplicationQuit();
      } catch (...) {
        World::LogException(b, "OnApplicationQuit");
      }
    });
    PlayerLoop::Run(PlayerLoopPhase::Shutdown);
  }
  World::DestroyEverything();
  g_World.coroutines.clear();
  g_World.invokes.clear();
  Application::s_IsPlaying = false;
}

void Player::Reset() {
  // Comes first because its callbacks may still start coroutines or delayed calls, which the steps
  // below then clear.
  World::DestroyEverything();
  // Only suspended coroutines are destroyed, as destroying a running one is undefined behaviour.
  for (auto& e : g_World.coroutines)
    if (e.handle && !e.running) e.handle.destroy();
  g_World.coroutines.clear();
  g_World.invokes.clear();
  g_World.pendingStart.clear();
  g_World.listsDirty = true;
  g_World.endOfFramePasses = 0;
  SceneManager::Reset();
  Time::ResetClock();
  Input::Reset();
  Application::ResetToDefaults();
  QualitySettings::ResetToDefaults();
  Screen::ResetToDefaults();
  PlayerLoop::Run(PlayerLoopPhase::Reset);
}

}  // namespace Vexo
