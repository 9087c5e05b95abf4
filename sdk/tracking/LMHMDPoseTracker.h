#pragma once
// Scene component carrying the glasses' camera rig: a centre camera, left and right eye cameras
// and a centre anchor, all children of this component's transform. Each frame it moves its own
// transform to the native head pose, placed into the engine world through the world offset
// matrix it keeps. Owns the four tracking modes (changed on the SDK worker), recentring, the
// lost-tracking watch and the eye cameras' projections.
//
// Threads: everything runs on the main thread except a mode change's native switch, its result
// callback and, on success, the world-matrix caching with its OnWorldPoseReset, which run on the
// SDK worker. The mode, the mode-change lock and the world matrix are therefore shared: the two
// flags are atomics and the matrix sits behind a small lock, in a block the worker job keeps
// alive even if the component is destroyed while the job is queued.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/Event.h"
#include "base/LostTrackingReason.h"
#include "base/TrackingType.h"
#include "tracking/IExternSlamProvider.h"
#include "vexo/Behaviour.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Pose.h"
#include "vexo/Ref.h"

namespace Vexo {
class Camera;
class Transform;
}  // namespace Vexo

namespace LMKernal {

class LMHMDPoseTracker : public Vexo::Behaviour {
 public:
  // Values equal the native TrackingMode and go to the library unchanged.
  using TrackingType = LMKernal::TrackingType;

  // The outcome of a tracking-mode change.
  struct TrackingModeChangedResult {
    // Whether the mode changed.
    bool success = false;
    // The mode tracking is in afterwards.
    TrackingType trackingType = TrackingType::Tracking6Dof;
  };

  // Raised when the head pose becomes ready or tracking is lost.
  using HMDPoseTrackerEvent = Event<>;
  using HMDPoseTrackerModeChangeEvent = Event<TrackingType, TrackingType>;  // origin, target
  // Called with the outcome of a mode change.
  using OnTrackingModeChanged = std::function<void(TrackingModeChangedResult)>;
  // Raised when the world origin is reset.
  using OnWorldPoseResetEvent = Event<>;

  // Class-wide events, shared by every tracker.

  // Raised when the head pose becomes ready (the lost-tracking reason turns NONE).
  static HMDPoseTrackerEvent OnHMDPoseReady;
  // Raised when tracking is lost (the lost-tracking reason leaves NONE).
  static HMDPoseTrackerEvent OnHMDLostTracking;
  // Raised with the previous and the new type when the tracking mode changes.
  static HMDPoseTrackerModeChangeEvent OnChangeTrackingMode;
  // Raised on the main thread by a recentre, on the SDK worker by a successful mode change.
  static OnWorldPoseResetEvent OnWorldPoseReset;

  // Scene fields.

  // Whether the tracking mode is adapted to what the glasses support before tracking starts.
  bool TrackingModeAutoAdapt = true;
  // Pose the tracker in its parent's space (local pose) instead of the world.
  bool UseRelative = false;
  // The left eye camera.
  Vexo::Ref<Vexo::Camera> leftCamera;
  // The centre camera (the main camera).
  Vexo::Ref<Vexo::Camera> centerCamera;
  // The head's centre anchor.
  Vexo::Ref<Vexo::Transform> centerAnchor;
  // The head pose used without tracking (0DoF), and the rotation added in 0DoF-stable.
  Vexo::Pose HeadRotFromCenter = Vexo::Pose::identity();
  // The right eye camera.
  Vexo::Ref<Vexo::Camera> rightCamera;

  // The four objects of the rig, children of the tracker's transform.
  struct CameraRig {
    // The left eye camera.
    Vexo::Camera* leftCamera = nullptr;
    // The centre camera.
    Vexo::Camera* centerCamera = nullptr;
    // The right eye camera.
    Vexo::Camera* rightCamera = nullptr;
    // The head's centre anchor.
    Vexo::Transform* centerAnchor = nullptr;
  };
  // Makes "LeftCamera", "CenterCamera" (tagged "MainCamera"), "RightCamera" and "CenterAnchor"
  // under `parent`, which should be the transform the tracker will sit on.
  static CameraRig BuildCameraRig(Vexo::Transform* parent);

  LMHMDPoseTracker();
  // With the rig wired before Awake (AddComponent<LMHMDPoseTracker>(rig)).
  explicit LMHMDPoseTracker(const CameraRig& rig);
  ~LMHMDPoseTracker() override;

  // The tracking mode in use.
  TrackingType TrackingMode() const { return m_State->trackingType.load(std::memory_order_acquire); }
  // Sets the mode in the scene, before the session starts.
  void SetTrackingMode(TrackingType type) { m_State->trackingType.store(type, std::memory_order_release); }
  // Whether a mode change is under way.
  bool IsTrackModeChanging() const { return m_State->modeChangeLock.load(std::memory_order_acquire); }

  // Mode changes: true when the change was started. OnModeChanged (may be empty) is called once,
  // on the SDK worker for a started change, at once for a refused one.
  bool ChangeTo6Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  // As ChangeTo6Dof, to three degrees of freedom.
  bool ChangeTo3Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  // As ChangeTo6Dof, to no tracking (the head holds HeadRotFromCenter).
  bool ChangeTo0Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  // As ChangeTo6Dof, to no position tracking with a stabilised rotation.
  bool ChangeTo0DofStable(OnTrackingModeChanged OnModeChanged, bool autoAdapt);

  // Recentres the world origin on the current head; with resetPitch the view is also levelled.
  void ResetWorldMatrix(bool resetPitch);
  // Head pose for a glasses time, in the tracker's parent space, after the mode rules and the
  // world offset. False (headPose untouched) when no pose can be had for that time.
  bool GetHeadPoseByTimeInVexoWorld(Vexo::Pose& headPose, uint64_t timeStamp);
  // The world offset in the engine world: the cached world matrix, after the parent's pose with UseRelative.
  Vexo::Matrix4x4 GetWorldOffsetMatrixFromNative() const;
  // Pitch kept by the last recentre, in degrees (negated: looking down is negative; 0 unless the
  // recentre kept the pitch).
  float GetCachedWorldPitch() const;
  // The cached world origin (identity until the first cache).
  Vexo::Matrix4x4 CachedWorldMatrix() const;
  // Not owned: the provider must stay alive while registered; registering null removes it.
  void RegisterSlamProvider(IExternSlamProvider* provider);

  // With TrackingModeAutoAdapt, sets the mode to what the glasses support (a warning when it changes).
  void AutoAdaptTrackingType();
  // The mode the glasses support closest to `mode`.
  TrackingType AdaptTrackingType(TrackingType mode) const;

  // Caches the current pose as the world origin and forgets the frame's head pose.
  void CacheWorldMatrix();

  // The per-frame work (kernel OnUpdate): the lost-tracking watch, then the pose.
  void CheckHMDPoseState();
  // Moves the tracker's transform to this frame's head pose.
  void UpdatePoseByTrackingType();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  struct SharedState {
    std::atomic<TrackingType> trackingType{TrackingType::Tracking6Dof};
    std::atomic<bool> modeChangeLock{false};
    std::atomic<bool> useRelative{false};
    mutable std::mutex worldLock;
    Vexo::Matrix4x4 cachedWorldMatrix = Vexo::Matrix4x4::identity();
    float cachedWorldPitch = 0.0f;

    void CacheWorldMatrix(const Vexo::Pose& pose);
  };

  bool ChangeMode(TrackingType trackingtype, OnTrackingModeChanged OnModeChanged);
  bool ChangeWithCache(TrackingType target, OnTrackingModeChanged OnModeChanged);
  Vexo::Pose GetCachPose() const;
  Vexo::Pose CurrentTransformPose() const;
  Vexo::Pose ApplyWorldMatrix(const Vexo::Pose& pose) const;
  void OnKernalUpdate();
  Vexo::Coroutine InitCameraRig();

  std::shared_ptr<SharedState> m_State;
  LostTrackingReason m_LastReason = LostTrackingReason::INITIALIZING;
  IExternSlamProvider* m_externSlamProvider = nullptr;
  bool m_Subscribed = false;
};

}  // namespace LMKernal
