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

  struct TrackingModeChangedResult {
    bool success = false;
    TrackingType trackingType = TrackingType::Tracking6Dof;
  };

  using HMDPoseTrackerEvent = Event<>;
  using HMDPoseTrackerModeChangeEvent = Event<TrackingType, TrackingType>;  // origin, target
  using OnTrackingModeChanged = std::function<void(TrackingModeChangedResult)>;
  using OnWorldPoseResetEvent = Event<>;

  // Class-wide events, shared by every tracker.
  static HMDPoseTrackerEvent OnHMDPoseReady;
  static HMDPoseTrackerEvent OnHMDLostTracking;
  static HMDPoseTrackerModeChangeEvent OnChangeTrackingMode;
  // Raised on the main thread by a recentre, on the SDK worker by a successful mode change.
  static OnWorldPoseResetEvent OnWorldPoseReset;

  // Scene fields.
  bool TrackingModeAutoAdapt = true;
  bool UseRelative = false;
  Vexo::Ref<Vexo::Camera> leftCamera;
  Vexo::Ref<Vexo::Camera> centerCamera;
  Vexo::Ref<Vexo::Transform> centerAnchor;
  Vexo::Pose HeadRotFromCenter = Vexo::Pose::identity();
  Vexo::Ref<Vexo::Camera> rightCamera;

  // The four objects of the rig, children of the tracker's transform.
  struct CameraRig {
    Vexo::Camera* leftCamera = nullptr;
    Vexo::Camera* centerCamera = nullptr;
    Vexo::Camera* rightCamera = nullptr;
    Vexo::Transform* centerAnchor = nullptr;
  };
  // Makes "LeftCamera", "CenterCamera" (tagged "MainCamera"), "RightCamera" and "CenterAnchor"
  // under `parent`, which should be the transform the tracker will sit on.
  static CameraRig BuildCameraRig(Vexo::Transform* parent);

  LMHMDPoseTracker();
  // With the rig wired before Awake (AddComponent<LMHMDPoseTracker>(rig)).
  explicit LMHMDPoseTracker(const CameraRig& rig);
  ~LMHMDPoseTracker() override;

  TrackingType TrackingMode() const { return m_State->trackingType.load(std::memory_order_acquire); }
  // Sets the mode in the scene, before the session starts.
  void SetTrackingMode(TrackingType type) { m_State->trackingType.store(type, std::memory_order_release); }
  bool IsTrackModeChanging() const { return m_State->modeChangeLock.load(std::memory_order_acquire); }

  // Mode changes: true when the change was started. OnModeChanged (may be empty) is called once,
  // on the SDK worker for a started change, at once for a refused one.
  bool ChangeTo6Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  bool ChangeTo3Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  bool ChangeTo0Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt);
  bool ChangeTo0DofStable(OnTrackingModeChanged OnModeChanged, bool autoAdapt);

  // Recentres the world origin on the current head; with resetPitch the view is also levelled.
  void ResetWorldMatrix(bool resetPitch);
  // Head pose for a glasses time, in the tracker's parent space, after the mode rules and the
  // world offset. False (headPose untouched) when no pose can be had for that time.
  bool GetHeadPoseByTimeInVexoWorld(Vexo::Pose& headPose, uint64_t timeStamp);
  Vexo::Matrix4x4 GetWorldOffsetMatrixFromNative() const;
  float GetCachedWorldPitch() const;
  Vexo::Matrix4x4 CachedWorldMatrix() const;
  // Not owned: the provider must stay alive while registered; registering null removes it.
  void RegisterSlamProvider(IExternSlamProvider* provider);

  void AutoAdaptTrackingType();
  TrackingType AdaptTrackingType(TrackingType mode) const;

  // Caches the current pose as the world origin and forgets the frame's head pose.
  void CacheWorldMatrix();

  // The per-frame work (kernel OnUpdate): the lost-tracking watch, then the pose.
  void CheckHMDPoseState();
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
