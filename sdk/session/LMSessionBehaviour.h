#pragma once
// The session component: drives the session manager from the engine's component lifecycle.
// One per process (scene singleton); a second one destroys itself. Main thread only.
//
// A session scene, in this order (the session is created while the component is added, so the
// pose tracker must already be on the same object):
//   GameObject* go = GameObject::Create("LMSession");
//   go->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(go->transform()));
//   go->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);  // config->ProjectConfig set
//   GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();  // the renderer waits for it
#include <memory>

#include "core/LogLevel.h"
#include "core/NativeConstants.h"
#include "core/SingletonBehaviour.h"

namespace LMKernal {

class LMSessionConfig;

class LMSessionBehaviour : public SingletonBehaviour<LMSessionBehaviour> {
 public:
  // Runs before the input facade and after the renderer.
  static constexpr int kExecutionOrder = NativeConstants::LMSESSIONBEHAVIOUR_ORDER;

  // Set before the component is added (AddComponent<LMSessionBehaviour>(level, config)), since
  // the session is created while the component is created.
  LMSessionBehaviour() = default;
  // A component that creates the session with `config`, logging at `level`.
  LMSessionBehaviour(LMKernal::LogLevel level, std::shared_ptr<LMSessionConfig> config)
      : LogLevel(level), SessionConfig(std::move(config)) {}

  // Log level of the SDK (Debug in a debug build).
  LMKernal::LogLevel LogLevel = LMKernal::LogLevel::Info;
  // The session's configuration.
  std::shared_ptr<LMSessionConfig> SessionConfig;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
};

}  // namespace LMKernal
