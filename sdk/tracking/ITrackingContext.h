#pragma once
// What tracking and the layers above it ask of the session about its tracking objects: the pose
// tracker, the tracking subsystem, the trackable manager, the tracking-lost listener, the
// renderer LMFrame hands out, and a native holder of tracking's own (the holder's wrappers are made
// above tracking, so only the session can make one). The session implements it and registers it when it loads; until
// then Current() answers as a session that holds none of them.
//
// Threads: as the session's own accessors (the tracking subsystem from any thread, scene objects
// on the main thread).
#include <memory>

namespace LMKernal {

class LMHMDPoseTracker;
class NativeInterface;
class LMRenderer;
class LMTrackableManager;
class LMTrackingModeChangedListener;
class LMTrackingSubsystem;

class ITrackingContext {
 public:
  virtual ~ITrackingContext() = default;

  // The session's pose tracker, or null.
  virtual LMKernal::LMHMDPoseTracker* LMHMDPoseTracker() const = 0;
  // The tracking subsystem, found on first use.
  virtual LMTrackingSubsystem* TrackingSubSystem() = 0;
  // The trackable manager of the session, or null.
  virtual LMTrackableManager* TrackableFactory() const = 0;
  // The tracking-mode change listener of the session, or null.
  virtual LMTrackingModeChangedListener* TrackingLostListener() const = 0;
  // The session's renderer, or null.
  virtual LMKernal::LMRenderer* LMRenderer() const = 0;
  // False while the session has a renderer that is not running (its frame's pose must wait).
  virtual bool IsRendererRunningOrAbsent() const = 0;
  // A new native holder, for tracking made while no session has one; null without a session layer.
  virtual std::shared_ptr<NativeInterface> NewNativeInterface() const = 0;

  // The registered session, or one that holds no tracking objects.
  static ITrackingContext& Current();
  // Set once by the session as it loads; the context lives for the whole process.
  static void Register(ITrackingContext* context);
};

}  // namespace LMKernal
