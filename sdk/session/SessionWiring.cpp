/*
 * Connects the layers below the session to the live session and the hands layer. One object
 * answers three context interfaces by forwarding each call to the session manager; it keeps no
 * state, so answers follow whichever session is current. An initialiser at load runs Install,
 * which registers that object, the source of the subsystem descriptors and the hand-tracking
 * hooks. The hooks share a single HandsManager, built when first asked for.
 */
#include "session/SessionWiring.h"

#include <vector>

#include "core/ISessionContext.h"
#include "core/NativeInterface.h"
#include "core/LMSubsystemManager.h"
#include "device/LMDeviceSubsystemDescriptor.h"
#include "hands/HandControllerProvider.h"
#include "hands/HandsManager.h"
#include "input/HandTrackingHooks.h"
#include "rendering/IRenderingContext.h"
#include "rendering/LMDisplaySubsystemDescriptor.h"
#include "rendering/LMRenderer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMTrackingSubsystemDescriptor.h"
#include "vexo/Transform.h"

namespace LMKernal {

namespace {

LMSessionManager& Session() { return LMSessionManager::Instance(); }

// Adds no locking or thread switch, so each call keeps the thread rule of the manager method
// behind it: NativeAPI may be read on the worker, while DestroySession belongs to the main thread.
class SessionContexts final : public ISessionContext, public ITrackingContext, public IRenderingContext {
 public:
  // ISessionContext
  LMKernal::SessionState SessionState() const override { return Session().SessionState(); }
  LMKernal::LostTrackingReason LostTrackingReason() const override { return Session().LostTrackingReason(); }
  std::shared_ptr<NativeInterface> NativeAPI() const override { return Session().NativeAPI(); }
  std::shared_ptr<LMSessionConfig> CurrentSessionConfig() const override { return Session().CurrentSessionConfig(); }
  Vexo::Transform* CenterCameraAnchor() const override { return Session().CenterCameraAnchor(); }
  Vexo::Transform* SessionTransform() const override {
    LMKernal::LMSessionBehaviour* session = Session().LMSessionBehaviour();
    // Null while there is no session component, so callers must check.
    return session ? session->transform() : nullptr;
  }
  void OprateInitException(const std::exception& e) override { Session().OprateInitException(e); }
  void DestroySession() override { Session().DestroySession(); }

  // ITrackingContext
  LMKernal::LMHMDPoseTracker* LMHMDPoseTracker() const override { return Session().LMHMDPoseTracker(); }
  LMTrackingSubsystem* TrackingSubSystem() override { return Session().TrackingSubSystem(); }
  LMTrackableManager* TrackableFactory() const override { return Session().TrackableFactory(); }
  LMTrackingModeChangedListener* TrackingLostListener() const override { return Session().TrackingLostListener(); }
  LMKernal::LMRenderer* LMRenderer() const override { return Session().LMRenderer(); }
  bool IsRendererRunningOrAbsent() const override {
    LMKernal::LMRenderer* renderer = Session().LMRenderer();
    // A missing renderer counts as running, so a session without one is not held back; a renderer
    // in another state gives false.
    return renderer == nullptr || renderer->CurrentState() == LMKernal::LMRenderer::RendererState::Running;
  }
  // A separate holder owned by the caller; the one NativeAPI returns is not replaced.
  std::shared_ptr<NativeInterface> NewNativeInterface() const override { return std::make_shared<NativeInterface>(); }

  // IRenderingContext
  LMVirtualDisplayer* VirtualDisplayer() const override { return Session().VirtualDisplayer(); }
  void SetVirtualDisplayer(LMVirtualDisplayer* displayer) override { Session().SetVirtualDisplayer(displayer); }
};

// Must stay above g_Installed: objects in one source file are initialised in order of definition,
// and Install registers this address.
SessionContexts g_Contexts;

// Leaked on purpose: subsystems and descriptors live until the process ends, and worker threads
// may still ask during static destruction.
std::vector<ISubsystemDescriptor*> MakeDescriptors() {
  // Every call allocates a new set of descriptors.
  return {
      new LMTrackingSubsystemDescriptor(),       new LMTrackableSubsystemDescriptor(),
      new LMTrackableImageSubsystemDescriptor(), new LMPlaneSubsystemDescriptor(),
      new LMDeviceSubsystemDescriptor(),         new LMDisplaySubsystemDescriptor(),
  };
}

// Built on the first call, not at load; the language runs that construction once even if threads
// race.
HandsManager& SharedHands() {
  static HandsManager hands;
  return hands;
}

// The comma expression calls Install for its effect and then yields true; nothing reads the
// constant.
[[maybe_unused]] const bool g_Installed = (SessionWiring::Install(), true);

}  // namespace

void SessionWiring::Install() {
  ISessionContext::Register(&g_Contexts);
  ITrackingContext::Register(&g_Contexts);
  IRenderingContext::Register(&g_Contexts);
  LMSubsystemManager::SetDescriptorSource(&MakeDescriptors);
  // Filled by position, so the order here must match HandTrackingHooks.
  HandTrackingHooks::Set(HandTrackingHooks{
      &SharedHands,
      [] { return SharedHands().StartHandTracking(); },
      [] { return SharedHands().StopHandTracking(); },
      [](ControllerHandEnum hand) { return SharedHands().GetHandState(hand).pointerPoseValid; },
      ControllerProviderType::Of<HandControllerProvider>(),
  });
}

}  // namespace LMKernal
