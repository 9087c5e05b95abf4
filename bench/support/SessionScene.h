#pragma once
// The player's session scene for the benchmarks that measure a running session (SDK programs
// only: this header needs lmsdk).
#include <memory>

#include "base/LMDeviceType.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMFrame.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/GameObject.h"

namespace BenchSupport {

// The virtual displayer, and "LMSession" with head tracking and the session behaviour for both
// glasses types. Returns the head tracker.
inline LMKernal::LMHMDPoseTracker* BuildSessionScene(LMKernal::LogLevel level) {
  using namespace LMKernal;
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMKernal::LMDeviceType::KelvraOne, LMKernal::LMDeviceType::KelvraTwo};
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  auto* tracker = session->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(session->transform()));
  session->AddComponent<LMSessionBehaviour>(level, config);
  return tracker;
}

// The session and its renderer running, head tracking not lost.
inline bool SessionRunning() {
  using namespace LMKernal;
  LMRenderer* r = LMSessionManager::Instance().LMRenderer();
  return LMFrame::SessionStatus() == SessionState::Running && r &&
         r->CurrentState() == LMRenderer::RendererState::Running &&
         LMFrame::LostTrackingReason() == LostTrackingReason::NONE;
}

}  // namespace BenchSupport
