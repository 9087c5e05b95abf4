/*
 * Steps the engine until a limit is reached and hands each frame's wall time to a callback.
 * Install comes first, as it sets the start that --seconds and the progress line count from; Run
 * then loads the scene and loops, and Settle goes on stepping for an app that is ending. Both go
 * through Step, so frames run while settling count in Frames too.
 */
#include "FrameLoop.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <utility>

#include "lm_sim.h"
#include "vexo/Application.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"

namespace Player {
namespace {

using Clock = std::chrono::steady_clock;

// How long the main thread keeps the frames going for an app that is ending, before it gives up
// waiting for the kill: the SDK's release timeout twice, and a margin.
constexpr auto kEndingLimit = std::chrono::seconds(6);

}  // namespace

FrameLoop::FrameLoop(const PlayerOptions& options, const PlayerAddons& addons, const AppEnding& ending,
                     AfterFrame afterFrame)
    : m_Options(options), m_Addons(addons), m_Ending(ending), m_AfterFrame(std::move(afterFrame)) {}

void FrameLoop::Install(double runStart) {
  m_RunStart = runStart;
  if (!m_Options.fixedDt || m_ClockSystem) return;
  m_ClockSystem = Vexo::PlayerLoop::AddSystem(
      Vexo::PlayerLoopPhase::FrameStart, INT_MIN,
      [] {
        const auto now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
        // The clock is moved forward only: engine time 1.5 s becomes 1500000000 ns, and is skipped
        // if the glasses are already there or later.
        if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
      },
      "player.glassesClock");
}

void FrameLoop::Remove() {
  if (m_ClockSystem) Vexo::PlayerLoop::RemoveSystem(m_ClockSystem);
  m_ClockSystem = 0;
}

void FrameLoop::Step() {
  const auto start = Clock::now();
  Vexo::Player::Step();
  ++m_Frames;
  m_AfterFrame(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

void FrameLoop::Run() {
  m_LastProgress = Clock::now();
  Vexo::SceneManager::LoadScene(m_Options.scene);
  // A given --frames wins; without it, --seconds or an add-on that runs until done lifts the
  // limit, and otherwise the run stops after 300 frames.
  const long limit = m_Options.frames.value_or(m_Options.seconds || m_Addons.RunsUntilDone() ? LONG_MAX : 300);
  while (m_Frames < limit && !Vexo::Application::isQuitRequested() && !m_Addons.Done()) {
    if (m_Options.seconds && Vexo::Time::unscaledTimeAsDouble() - m_RunStart >= *m_Options.seconds) break;
    Step();
    ShowProgress(false);
  }
  ShowProgress(true);
}

bool FrameLoop::Settle() {
  const auto start = Clock::now();
  // `start` was taken before this wait, so the time spent here comes off kEndingLimit's six
  // seconds.
  m_Ending.WaitForDecisions(kDecisionWait);
  while ((m_Ending.Started() || m_Ending.Undecided()) && Clock::now() - start < kEndingLimit) Step();
  return m_Ending.Started();
}

void FrameLoop::ShowProgress(bool last) {
  if (!isatty(STDOUT_FILENO)) return;
  const auto now = Clock::now();
  if (!last && now - m_LastProgress < std::chrono::milliseconds(500)) return;
  m_LastProgress = now;
  std::printf("\r%s: frame %ld, %.2f s simulated, %llu composed%s", m_Options.scene.c_str(), m_Frames,
              Vexo::Time::unscaledTimeAsDouble() - m_RunStart,
              static_cast<unsigned long long>(LMSimGetComposedFrameCount()), last ? "\n" : "");
  std::fflush(stdout);
}

}  // namespace Player
