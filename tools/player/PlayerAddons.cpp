/*
 * Creates the optional parts of a run from the options (a replay or an input script, the tour, the
 * window) and drives them from the engine's player loop. SetUp builds them, Install hooks them
 * into the frame, and Remove unhooks them. Done, RunsUntilDone and ExitReason tell the run's owner
 * when and why to stop. AddToSummary and Finish put their results into the summary, and Finish may
 * also change the exit status.
 */
#include "PlayerAddons.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopWindow.h"
#include "ExitStatus.h"
#include "HubTour.h"
#include "InputScript.h"
#include "SessionReplay.h"
#include "vexo/Debug.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Random.h"
#include "vexo/Time.h"

namespace Player {

PlayerAddons::PlayerAddons(const PlayerOptions& options) : m_Options(options) {}
// The loop's callbacks hold `this`, so they have to be gone before the members are.
PlayerAddons::~PlayerAddons() { Remove(); }

bool PlayerAddons::SetUp(std::string& error) {
  // Fixed-step runs repeat exactly, random numbers of the game scenes included.
  if (m_Options.fixedDt) Vexo::Random::InitState(1);
  // One chain of choices, so at most one of m_Replay and m_Input is ever created.
  if (!m_Options.replay.empty()) {
    const std::string path = SessionPath(m_Options.replay);
    auto session = LoadSession(path, error);
    if (!session) return false;
    m_Replay =
        std::make_unique<SessionReplay>(std::move(*session), path, m_Options.outDir,
                                        m_Options.bless ? SessionReplay::Mode::Bless : SessionReplay::Mode::Check);
    if (!m_Replay->SetUp(error)) return false;
  } else if (!m_Options.inputScript.empty() && IsSessionFile(m_Options.inputScript)) {
    // A recorded session given as input: its inputs at their frames, nothing checked.
    const std::string path = SessionPath(m_Options.inputScript);
    auto session = LoadSession(path, error);
    if (!session) return false;
    m_Replay =
        std::make_unique<SessionReplay>(std::move(*session), path, m_Options.outDir, SessionReplay::Mode::FeedOnly);
    if (!m_Replay->SetUp(error)) return false;
  } else if (!m_Options.inputScript.empty()) {
    auto script = InputScript::Load(m_Options.inputScript, error);
    if (!script) return false;
    m_Input = std::make_unique<InputScript>(std::move(*script));
  }
  if (m_Options.tour) m_Tour = std::make_unique<HubTour>(m_Options.outDir);
  const char* display = std::getenv("DISPLAY");
  // An explicit window option wins either way; left unset, a non-empty DISPLAY decides.
  const bool wanted = m_Options.window.value_or(display && *display);
  if (wanted) {
    std::string why;
    DesktopWindow::Settings settings{m_Options.outDir, m_Options.scene, m_Options.params, m_Options.fixedDt,
                                     m_Options.recordDir};
    m_Window =
        DesktopWindow::Open(std::move(settings), DesktopWindow::kDefaultWidth, DesktopWindow::kDefaultHeight, why);
    if (!m_Window) {
      // Only a window that was asked for makes a failure fatal. One tried because of DISPLAY falls
      // back to headless, and the note later takes the window's place in the summary.
      if (m_Options.window.value_or(false)) {
        error = "cannot open the window: " + why;
        return false;
      }
      m_WindowNote = "no window (" + why + "); running headless";
      Vexo::Debug::LogWarning("[lmsdk-player] " + m_WindowNote);
    }
  }
  return true;
}

// `runStart` must be on the engine's unscaled clock, since it is subtracted from that: with a
// start of 4.0, a frame at 5.5 gives the script and the tour 1.5.
void PlayerAddons::Install(double runStart) {
  m_RunStart = runStart;
  using Vexo::PlayerLoop;
  using Vexo::PlayerLoopPhase;
  m_FrameStartSystem = PlayerLoop::AddSystem(
      PlayerLoopPhase::FrameStart, 0,
      [this] {
        const double now = Vexo::Time::unscaledTimeAsDouble() - m_RunStart;
        if (m_Window) m_Window->BeforeFrame();
        if (m_Replay) m_Replay->BeforeFrame();
        if (m_Input) m_Input->FeedDue(now);
        if (m_Tour) m_Tour->Step(now);
      },
      "player.addons");
  // The script and the tour have no work after a frame, so they need no second system.
  if (m_Window || m_Replay)
    m_EndSystem = PlayerLoop::AddSystem(
        PlayerLoopPhase::EndOfFrame, 1000,
        [this] {
          if (m_Window) m_Window->AfterFrame();
          if (m_Replay) m_Replay->AfterFrame();
        },
        "player.window");
}

void PlayerAddons::WatchFrameStats(const FrameStats* stats) {
  if (m_Window) m_Window->SetFrameStats(stats);
}

// Clearing the ids makes a second call do nothing, as when the destructor follows an explicit
// Remove.
void PlayerAddons::Remove() {
  if (m_FrameStartSystem) Vexo::PlayerLoop::RemoveSystem(m_FrameStartSystem);
  if (m_EndSystem) Vexo::PlayerLoop::RemoveSystem(m_EndSystem);
  m_FrameStartSystem = m_EndSystem = 0;
}

// A session given as the input script does not end the run when it runs out, hence the test for an
// empty inputScript; a plain script does not end it either.
bool PlayerAddons::Done() const {
  return (m_Tour && m_Tour->Done()) || (m_Window && m_Window->CloseRequested()) ||
         (m_Replay && m_Options.inputScript.empty() && m_Replay->Done());
}

bool PlayerAddons::RunsUntilDone() const { return m_Tour || m_Window || (m_Replay && m_Options.inputScript.empty()); }

// The order sets which reason wins when several hold: closing the window during a finished tour
// reports "window_closed".
std::string PlayerAddons::ExitReason(const std::string& otherwise) const {
  if (m_Window && m_Window->CloseRequested()) return "window_closed";
  if (m_Tour && m_Tour->Done()) return "tour_done";
  if (m_Replay && m_Options.inputScript.empty() && m_Replay->Done()) return "replay_done";
  return otherwise;
}

void PlayerAddons::AddToSummary(nlohmann::ordered_json& summary) const {
  // Looked up for each file: a key added to the summary moves the others.
  auto addFiles = [&summary](const std::vector<std::string>& files) {
    for (const std::string& f : files) summary["outputs"]["files"].push_back(f);
  };
  if (m_Replay) {
    // A session fed as input shares the "input" key with a plain script; the two cannot clash
    // because SetUp creates only one of them.
    summary[m_Options.inputScript.empty() ? "replay" : "input"] = m_Replay->Report();
    addFiles(m_Replay->Files());
  }
  // "fed" below "events" shows that the run ended with part of the script still waiting.
  if (m_Input)
    summary["input"] = {
        {"file", m_Options.inputScript}, {"events", m_Input->EventCount()}, {"fed", m_Input->FedCount()}};
  if (m_Tour) {
    summary["tour"] = m_Tour->Report();
    addFiles(m_Tour->Files());
  }
  if (m_Window) {
    summary["window"] = m_Window->Report();
    addFiles(m_Window->Files());
  } else if (!m_WindowNote.empty()) {
    summary["window"] = m_WindowNote;
  }
}

}  // namespace Player

namespace Player {

// Judges by content, not by file name: the first line that is neither empty nor a # comment
// decides.
bool PlayerAddons::IsSessionFile(const std::string& path) {
  std::ifstream f(SessionPath(path));
  std::string first;
  // The header line may be long (it carries the simulator's configuration).
  while (std::getline(f, first))
    if (!first.empty() && first[0] != '#') break;
  return LooksLikeSession(first);
}

// The window's recording is written first, replay or not. The report gets the summary as it stands
// here, before its own path and any mismatch line are added.
int PlayerAddons::Finish(nlohmann::ordered_json& summary, int status) const {
  if (m_Window) m_Window->WriteRecording();
  if (!m_Replay) return status;
  std::string path, error;
  if (m_Replay->WriteHtml(summary, path, error)) {
    // An empty path on success means there is no report to list.
    if (!path.empty()) summary["outputs"]["report"] = path;
  } else {
    summary["problems"].push_back("the replay report could not be written: " + error);
  }
  const int mismatches = m_Replay->Mismatches();
  if (mismatches)
    summary["problems"].push_back(std::to_string(mismatches) + " replay snapshot(s) differ (" + path + ")");
  // Mismatches replace the given status, even a successful one, except kOutputs, which is kept.
  return mismatches && status != ExitStatus::kOutputs ? ExitStatus::kSnapshotMismatch : status;
}

}  // namespace Player
