#pragma once
// What the subsystems below the session ask of it: its state, its configuration, the native
// wrapper holder, the error funnel and its teardown. The session implements it and registers it
// when it loads; until then (or in a program without the session) Current() answers as a session
// that was never created.
//
// Threads: as the session's own members (state, configuration and holder from any thread; the
// error funnel, teardown and scene objects on the main thread).
#include <exception>
#include <memory>

#include "base/LostTrackingReason.h"
#include "base/SessionState.h"

namespace Vexo {
class Transform;
}  // namespace Vexo

namespace LMKernal {

class LMSessionConfig;
class NativeInterface;

class ISessionContext {
 public:
  virtual ~ISessionContext() = default;

  virtual LMKernal::SessionState SessionState() const = 0;
  virtual LMKernal::LostTrackingReason LostTrackingReason() const = 0;
  virtual std::shared_ptr<NativeInterface> NativeAPI() const = 0;
  virtual std::shared_ptr<LMSessionConfig> CurrentSessionConfig() const = 0;
  // The head's centre anchor, else the main camera's transform.
  virtual Vexo::Transform* CenterCameraAnchor() const = 0;
  // The transform of the session component's object, or null.
  virtual Vexo::Transform* SessionTransform() const = 0;
  virtual void OprateInitException(const std::exception& e) = 0;
  virtual void DestroySession() = 0;

  static ISessionContext& Current();
  // Set once by the session as it loads; the context lives for the whole process.
  static void Register(ISessionContext* context);
};

}  // namespace LMKernal
