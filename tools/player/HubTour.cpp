#include "HubTour.h"

#include <fmt/format.h>

#include <filesystem>

#include "ContactSheet.h"
#include "DisplayCapture.h"
#include "lm_sim.h"
#include "shell/ExamplesHub.h"
#include "vexo/Debug.h"
#include "vexo/SceneManager.h"

namespace Player {

HubTour::HubTour(std::string outDir) : m_OutDir(std::move(outDir)) {
  for (const std::string& name : Examples::ExamplesHub::SceneNames()) {
    (Vexo::SceneManager::IsInBuild(name) ? m_Targets : m_Skipped).push_back(name);
  }
  if (m_Targets.empty() || m_Targets.front() != START_SCENE) {
    m_Failure = std::string("the tour starts in ") + START_SCENE + ", which is not in the build";
    m_Done = true;
  }
}

void HubTour::Swipe(double now, bool touching) {
  LMSimControllerInput in{};
  in.fields = LM_SIM_INPUT_TOUCH;
  in.touching = touching ? 1 : 0;
  in.touch_x = 0.9f;  // past the hub's 0.8: the next scene
  if (LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[HubTour] The simulated controller refused the swipe.");
  if (touching) m_SwipeAt = now;
}

void HubTour::Step(double now) {
  if (m_Done) return;
  const Vexo::Scene active = Vexo::SceneManager::GetActiveScene();
  const std::string name = active.IsValid() ? active.name() : std::string();
  if (name != m_LastActive) {
    m_LastActive = name;
    m_SceneSince = now;
  }
  if (m_Phase == Phase::Swiping) {
    if (now - m_SwipeAt >= SWIPE_SECONDS) {
      Swipe(now, false);
      m_Phase = Phase::WaitScene;
    }
    return;
  }
  const std::string& target = m_Targets[m_Index];
  if (name == target) {
    if (now - m_SceneSince < SETTLE_SECONDS) return;
    Capture(now);
    if (m_Done) return;
    if (++m_Index == m_Targets.size()) {
      Finish();
      return;
    }
    m_WaitStart = now;
    Swipe(now, true);
    m_Phase = Phase::Swiping;
    return;
  }
  if (now - m_WaitStart > SCENE_TIMEOUT) {
    m_Failure = "scene " + target + " did not come after " + std::to_string(int(SCENE_TIMEOUT)) + " s of swipes";
    Vexo::Debug::LogError("[HubTour] " + m_Failure);
    Finish();
    return;
  }
  // Scenes of the hub's list that are not in the build take a swipe each without a load.
  if (m_Index > 0 && now - m_SwipeAt >= RETRY_SECONDS) {
    Swipe(now, true);
    m_Phase = Phase::Swiping;
  }
}

void HubTour::Capture(double now) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_OutDir) / "scenes", ec);
  const std::string path = fmt::format("{}/scenes/{:02}-{}.png", m_OutDir, m_Index + 1, m_Targets[m_Index]);
  std::string error;
  if (!WriteDisplayPng(path, error)) {
    m_Failure = "could not write the display image " + path;
    if (!error.empty()) Vexo::Debug::LogError("[HubTour] " + error);
    Vexo::Debug::LogError("[HubTour] " + m_Failure);
    Finish();
    return;
  }
  Vexo::Debug::Log("[HubTour] " + m_Targets[m_Index] + ": " + path);
  m_Shots.push_back({m_Targets[m_Index], path, now});
}

void HubTour::Finish() {
  m_Done = true;
  if (m_Shots.empty()) return;
  std::vector<SheetImage> images;
  for (const Shot& s : m_Shots) images.push_back({s.image, s.scene});
  const std::string sheet = m_OutDir + "/scenes.png";
  std::string error;
  if (WriteContactSheet(images, sheet, 960, 2, error)) {
    m_Sheet = sheet;
    Vexo::Debug::Log("[HubTour] Contact sheet " + sheet);
  } else {
    if (m_Failure.empty()) m_Failure = error;
    Vexo::Debug::LogError("[HubTour] " + error);
  }
}

nlohmann::ordered_json HubTour::Report() const {
  nlohmann::ordered_json r;
  r["scenes"] = nlohmann::ordered_json::array();
  for (const Shot& s : m_Shots) r["scenes"].push_back({{"scene", s.scene}, {"image", s.image}, {"at_s", s.at}});
  r["not_in_build"] = m_Skipped;
  r["contact_sheet"] = m_Sheet.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(m_Sheet);
  r["complete"] = m_Done && m_Failure.empty() && m_Shots.size() == m_Targets.size();
  r["failure"] = m_Failure.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(m_Failure);
  return r;
}

std::vector<std::string> HubTour::Files() const {
  std::vector<std::string> files;
  for (const Shot& s : m_Shots) files.push_back(s.image);
  if (!m_Sheet.empty()) files.push_back(m_Sheet);
  return files;
}

}  // namespace Player
