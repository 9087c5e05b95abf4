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

  // The session's state.
  virtual LMKernal::SessionState SessionState() const = 0;
  // Why tracking is lost, or NONE.
  virtual LMKernal::LostTrackingReason LostTrackingReason() const = 0;
  // The holder of the native wrappers, or null before the session is created.
  virtual std::shared_ptr<NativeInterface> NativeAPI() const = 0;
  // The configuration the session runs with, or null.
  virtual std::shared_ptr<LMSessionConfig> CurrentSessionConfig() const = 0;
  // The head's centre anchor, else the main camera's transform.
  virtual Vexo::Transform* CenterCameraAnchor() const = 0;
  // The transform of the session component's object, or null.
  virtual Vexo::Transform* SessionTransform() const = 0;
  // The session's funnel for kernel errors (main thread).
  virtual void OprateInitException(const std::exception& e) = 0;
  // Tears the session down (main thread).
  virtual void DestroySession() = 0;

  // The registered session, or one that was never created.
  static ISessionContext& Current();
  // Set once by the session as it loads; the context lives for the whole process.
  static void Register(ISessionContext* context);
};

}  // namespace LMKernal
