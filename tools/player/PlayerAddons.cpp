#include "PlayerAddons.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopWindow.h"
#include "HubTour.h"
#include "InputScript.h"
#include "vexo/Debug.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Random.h"
#include "vexo/Time.h"

namespace Player {

PlayerAddons::PlayerAddons(const PlayerOptions& options) : m_Options(options) {}
PlayerAddons::~PlayerAddons() { Remove(); }

bool PlayerAddons::SetUp(std::string& error) {
  // Fixed-step runs repeat exactly, random numbers of the game scenes included.
  if (m_Options.fixedDt) Vexo::Random::InitState(1);
  if (!m_Options.inputScript.empty()) {
    auto script = InputScript::Load(m_Options.inputScript, error);
    if (!script) return false;
    m_Input = std::make_unique<InputScript>(std::move(*script));
  }
  if (m_Options.tour) m_Tour = std::make_unique<HubTour>(m_Options.outDir);
  const char* display = std::getenv("DISPLAY");
  const bool wanted = m_Options.window.value_or(display && *display);
  if (wanted) {
    std::string why;
    m_Window = DesktopWindow::Open(m_Options.outDir, DesktopWindow::kDefaultWidth, DesktopWindow::kDefaultHeight, why);
    if (!m_Window) {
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

void PlayerAddons::Install(double runStart) {
  m_RunStart = runStart;
  using Vexo::PlayerLoop;
  using Vexo::PlayerLoopPhase;
  m_FrameStartSystem = PlayerLoop::AddSystem(
      PlayerLoopPhase::FrameStart, 0,
      [this] {
        const double now = Vexo::Time::unscaledTimeAsDouble() - m_RunStart;
        if (m_Window) m_Window->BeforeFrame();
        if (m_Input) m_Input->FeedDue(now);
        if (m_Tour) m_Tour->Step(now);
      },
      "player.addons");
  if (m_Window)
    m_EndSystem = PlayerLoop::AddSystem(
        PlayerLoopPhase::EndOfFrame, 1000, [this] { m_Window->AfterFrame(); }, "player.window");
}

void PlayerAddons::Remove() {
  if (m_FrameStartSystem) Vexo::PlayerLoop::RemoveSystem(m_FrameStartSystem);
  if (m_EndSystem) Vexo::PlayerLoop::RemoveSystem(m_EndSystem);
  m_FrameStartSystem = m_EndSystem = 0;
}

bool PlayerAddons::Done() const { return (m_Tour && m_Tour->Done()) || (m_Window && m_Window->CloseRequested()); }

bool PlayerAddons::RunsUntilDone() const { return m_Tour || m_Window; }

std::string PlayerAddons::ExitReason(const std::string& otherwise) const {
  if (m_Window && m_Window->CloseRequested()) return "window_closed";
  if (m_Tour && m_Tour->Done()) return "tour_done";
  return otherwise;
}

void PlayerAddons::AddToSummary(nlohmann::ordered_json& summary) const {
  // Looked up for each file: a key added to the summary moves the others.
  auto addFiles = [&summary](const std::vector<std::string>& files) {
    for (const std::string& f : files) summary["outputs"]["files"].push_back(f);
  };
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
