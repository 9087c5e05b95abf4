/*
 * Moves the head transform on each kernel update and owns the world origin and the tracking mode
 * behind it. A pose comes from a fixed rotation, an external provider or LMFrame, is multiplied by
 * the cached world matrix, and is written to the transform in local or world space as UseRelative
 * says. Mode changes run as a job on the async executor, which shares the matrix, the mode and the
 * change lock with the tracker through m_State. The cameras get their projections and eye offsets
 * once, in a coroutine that waits for the session to run.
 */
#include "tracking/LMHMDPoseTracker.h"

#include "base/ConversionUtility.h"
#include "core/AsyncTaskExecuter.h"
#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/NativeInterface.h"
#include "core/SessionEvents.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "tracking/LMFrame.h"
#include "tracking/NativeTracking.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/Transform.h"

namespace LMKernal {

LMHMDPoseTracker::HMDPoseTrackerEvent LMHMDPoseTracker::OnHMDPoseReady;
LMHMDPoseTracker::HMDPoseTrackerEvent LMHMDPoseTracker::OnHMDLostTracking;
LMHMDPoseTracker::HMDPoseTrackerModeChangeEvent LMHMDPoseTracker::OnChangeTrackingMode;
LMHMDPoseTracker::OnWorldPoseResetEvent LMHMDPoseTracker::OnWorldPoseReset;

namespace {

using TrackingType = LMHMDPoseTracker::TrackingType;

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Horizontal part of a direction at unit length; zero when (almost) vertical.
Vexo::Vector3 Flatten(const Vexo::Vector3& v) { return Vexo::Vector3(v.x, 0.0f, v.z).normalized(); }

}  // namespace

// Makes a pose the new world origin, keeping its position and heading but dropping pitch and roll,
// so the world stays level. A head at (1, 1.6, 0), turned 30 degrees and looking 20 degrees down,
// gives an origin at that position turned 30 degrees.
void LMHMDPoseTracker::SharedState::CacheWorldMatrix(const Vexo::Pose& pose) {
  LMDebugger::Info("[LMHMDPoseTracker] CacheWorldMatrix : UseRelative={0}, trackType={1}, pos={2}",
                   BoolText(useRelative.load()), LMKernal::ToString(trackingType.load()), pose.ToString(2));
  const Vexo::Quaternion rotation = Vexo::Quaternion::LookRotation(Flatten(pose.forward()), Vexo::Vector3::up());
  Vexo::Matrix4x4 matrix = ConversionUtility::GetTMatrix(pose.position, rotation);
  {
    // The lock covers only the two writes. It must be free again before OnWorldPoseReset, because
    // a listener that reads the matrix takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(worldLock);
    cachedWorldMatrix = matrix;
    cachedWorldPitch = 0.0f;
  }
  LMDebugger::Info("CacheWorldMatrix Adjust : pos={0}, {1}, cachedWorldMatrix={2}", pose.position.ToString(2),
                   rotation.ToString(2), matrix.ToString());
  OnWorldPoseReset.Invoke();
}

// The state is shared because a mode-change job holds it too and may end after the tracker is
// gone.
LMHMDPoseTracker::LMHMDPoseTracker() : m_State(std::make_shared<SharedState>()) {}

LMHMDPoseTracker::LMHMDPoseTracker(const CameraRig& rig) : LMHMDPoseTracker() {
  leftCamera = rig.leftCamera;
  centerCamera = rig.centerCamera;
  rightCamera = rig.rightCamera;
  centerAnchor = rig.centerAnchor;
}

LMHMDPoseTracker::CameraRig LMHMDPoseTracker::BuildCameraRig(Vexo::Transform* parent) {
  // Each part of the rig becomes a child of the parent, so moving the parent moves all the cameras
  // together.
  auto child = [parent](const char* name) {
    Vexo::GameObject* go = Vexo::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
  };
  CameraRig rig;
  rig.leftCamera = child("LeftCamera")->AddComponent<Vexo::Camera>();
  Vexo::GameObject* center = child("CenterCamera");
  center->SetTag("MainCamera");
  rig.centerCamera = center->AddComponent<Vexo::Camera>();
  rig.rightCamera = child("RightCamera")->AddComponent<Vexo::Camera>();
  rig.centerAnchor = child("CenterAnchor")->transform();
  for (Vexo::Camera* camera : {rig.leftCamera, rig.centerCamera, rig.rightCamera}) {
    camera->SetClearFlags(Vexo::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Vexo::Color(0, 0, 0, 1));
    // InitCameraRig reads the clip planes back from the left camera when it asks the device for
    // projection matrices, so these values shape the final projection too.
    camera->SetNearClipPlane(0.05f);
    camera->SetFarClipPlane(100.0f);
  }
  return rig;
}

LMHMDPoseTracker::~LMHMDPoseTracker() = default;

float LMHMDPoseTracker::GetCachedWorldPitch() const {
  std::lock_guard<std::mutex> lock(m_State->worldLock);
  return m_State->cachedWorldPitch;
}

Vexo::Matrix4x4 LMHMDPoseTracker::CachedWorldMatrix() const {
  std::lock_guard<std::mutex> lock(m_State->worldLock);
  return m_State->cachedWorldMatrix;
}

void LMHMDPoseTracker::RegisterSlamProvider(IExternSlamProvider* provider) {
  LMDebugger::Info("[LMHMDPoseTracker] RegisterSlamProvider");
  // Only the pointer is kept, so the provider has to outlive its use here; registering null goes
  // back to the native head pose.
  m_externSlamProvider = provider;
}

// Steps down to the best mode the glasses support. Glasses with only 3DoF turn a 6DoF request into
// 3DoF; without 3DoF, the stable 0DoF mode falls to plain 0DoF. With no device subsystem both
// features count as missing, so every request ends at 0DoF.
LMHMDPoseTracker::TrackingType LMHMDPoseTracker::AdaptTrackingType(TrackingType mode) const {
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  const bool has6Dof = device != nullptr && device->IsFeatureSupported(LM_FEATURE_TRACKING_6DOF);
  const bool has3Dof = device != nullptr && device->IsFeatureSupported(LM_FEATURE_TRACKING_3DOF);
  switch (mode) {
    case TrackingType::Tracking6Dof:
      return has6Dof ? TrackingType::Tracking6Dof : (has3Dof ? TrackingType::Tracking3Dof : TrackingType::Tracking0Dof);
    case TrackingType::Tracking3Dof:
      return has3Dof ? TrackingType::Tracking3Dof : TrackingType::Tracking0Dof;
    case TrackingType::Tracking0DofStable:
      return has3Dof ? TrackingType::Tracking0DofStable : TrackingType::Tracking0Dof;
    default:
      return mode;
  }
}

void LMHMDPoseTracker::AutoAdaptTrackingType() {
  if (!TrackingModeAutoAdapt) return;
  const TrackingType current = TrackingMode();
  const TrackingType adapted = AdaptTrackingType(current);
  if (adapted == current) return;
  LMDebugger::Warning("[LMHMDPoseTracker] AutoAdaptTrackingType : {0} => {1}", LMKernal::ToString(current),
                      LMKernal::ToString(adapted));
  SetTrackingMode(adapted);
}

// With autoAdapt false the request goes on unchanged, and the native side decides whether it
// succeeds. With it true, the adapted target can equal the current mode: on 3DoF-only glasses
// already in 3DoF the call is refused and the callback hears success false.
bool LMHMDPoseTracker::ChangeTo6Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt) {
  const TrackingType target = autoAdapt ? AdaptTrackingType(TrackingType::Tracking6Dof) : TrackingType::Tracking6Dof;
  return ChangeWithCache(target, std::move(OnModeChanged));
}

bool LMHMDPoseTracker::ChangeTo3Dof(OnTrackingModeChanged OnModeChanged, bool autoAdapt) {
  const TrackingType target = autoAdapt ? AdaptTrackingType(TrackingType::Tracking3Dof) : TrackingType::Tracking3Dof;
  return ChangeWithCache(target, std::move(OnModeChanged));
}

// The flag has no effect because AdaptTrackingType leaves 0DoF as it is.
bool LMHMDPoseTracker::ChangeTo0Dof(OnTrackingModeChanged OnModeChanged, bool /*autoAdapt*/) {
  return ChangeWithCache(TrackingType::Tracking0Dof, std::move(OnModeChanged));
}

bool LMHMDPoseTracker::ChangeTo0DofStable(OnTrackingModeChanged OnModeChanged, bool autoAdapt) {
  const TrackingType target =
      autoAdapt ? AdaptTrackingType(TrackingType::Tracking0DofStable) : TrackingType::Tracking0DofStable;
  return ChangeWithCache(target, std::move(OnModeChanged));
}

bool LMHMDPoseTracker::ChangeWithCache(TrackingType target, OnTrackingModeChanged OnModeChanged) {
  // Taken before the change starts: GetCachPose depends on the current mode and on the transform,
  // and by the time the callback runs the mode has already been replaced.
  const Vexo::Pose cachePose = GetCachPose();
  // Copied into the shared state because the callback has no access to the tracker's own field.
  m_State->useRelative.store(UseRelative);
  std::shared_ptr<SharedState> state = m_State;
  // A refused change comes back through here with success false and never touches the matrix.
  auto wrapper = [state, cachePose, callback = std::move(OnModeChanged)](TrackingModeChangedResult result) {
    // The matrix is replaced before the caller's callback, so the callback already sees the new
    // origin.
    if (result.success) state->CacheWorldMatrix(cachePose);
    if (callback) callback(result);
  };
  return ChangeMode(target, std::move(wrapper));
}

// True means only that the change was started; whether it worked comes later through the callback.
// A refused change calls the callback at once, before returning false.
bool LMHMDPoseTracker::ChangeMode(TrackingType trackingtype, OnTrackingModeChanged OnModeChanged) {
  LMDebugger::Info(std::string("[LMHMDPoseTracker] Begin ChangeMode to:") + LMKernal::ToString(trackingtype));
  const TrackingType old = TrackingMode();
  // Claim the lock atomically so two callers can never both start a change.
  bool expected = false;
  // The mode is compared first, so asking for the current mode never takes the lock and leaves
  // nothing to release.
  if (trackingtype == old || !m_State->modeChangeLock.compare_exchange_strong(expected, true)) {
    TrackingModeChangedResult result{false, old};
    if (OnModeChanged) OnModeChanged(result);
    LMDebugger::Warning("[LMHMDPoseTracker] Change tracking mode faild...");
    return false;
  }
  // Both events are raised before the switch is tried, so listeners hear of an attempt that may
  // still fail; the callback has the outcome.
  OnChangeTrackingMode.Invoke(old, trackingtype);
  SessionEvents::OnChangeTrackingMode.Invoke(old, trackingtype);

  std::shared_ptr<SharedState> state = m_State;
  // The job captures the shared state and not the tracker, so it does not depend on the tracker's
  // lifetime.
  AsyncTaskExecuter::Instance().RunAction([state, trackingtype, callback = std::move(OnModeChanged)]() {
    // The lock is released however the job ends, so a failed switch cannot freeze mode changes.
    struct Release {
      SharedState* s;
      ~Release() { s->modeChangeLock.store(false, std::memory_order_release); }
    } release{state.get()};
    // Stays false when there is no native holder, so the change is then reported as failed.
    bool success = false;
    std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
    if (native != nullptr) {
      // The cast carries the number across unchanged, so the two enums must agree value for value.
      success = native->Tracking().SwitchTrackingMode(static_cast<LMKernal::TrackingMode>(trackingtype));
    }
    // Stored before the result is built: after a success the result names the new mode, after a
    // failure the mode still in force.
    if (success) state->trackingType.store(trackingtype, std::memory_order_release);
    TrackingModeChangedResult result{success, state->trackingType.load(std::memory_order_acquire)};
    // The lock is still held here, so a callback that asks for another mode change is refused.
    if (callback) callback(result);
    state->modeChangeLock.store(false, std::memory_order_release);
    LMDebugger::Info(std::string("[LMHMDPoseTracker] End ChangeMode, result:") + BoolText(success));
  });
  return true;
}

// Reads the same space that UpdatePoseByTrackingType writes; if the two differed, a cached origin
// would be off by the parent's pose.
Vexo::Pose LMHMDPoseTracker::CurrentTransformPose() const {
  const Vexo::Transform* t = transform();
  if (UseRelative) return Vexo::Pose(t->localPosition(), t->localRotation());
  return Vexo::Pose(t->position(), t->rotation());
}

Vexo::Pose LMHMDPoseTracker::GetCachPose() const {
  Vexo::Pose pose = CurrentTransformPose();
  // Outside 6DoF only the heading is taken anew and the origin keeps its position: with the matrix
  // at (0, 0, 2) and the transform at (0, 0.1, 2), the result is at (0, 0, 2).
  if (TrackingMode() != TrackingType::Tracking6Dof) {
    pose.position = ConversionUtility::GetPositionFromTMatrix(CachedWorldMatrix());
  }
  return pose;
}

void LMHMDPoseTracker::CacheWorldMatrix() {
  m_State->useRelative.store(UseRelative);
  m_State->CacheWorldMatrix(GetCachPose());
  // The stored pose is now part of the matrix and must not be applied twice. In 6DoF with a head
  // at x = 1, the matrix moves to x = 1; a leftover pose of x = 1 would put the next update at x =
  // 2, while identity keeps it at 1.
  LMFrame::ResetHeadPose();
}

// Recentres so that the current head pose lands at the origin facing forward. The old matrix is
// first taken out of the transform's pose, and the inverse of what remains becomes the new matrix.
// A head at (1, 0, 2) turned 90 degrees ends at (0, 0, 0) with no turn. If it also looks 20
// degrees down, it still does so without resetPitch and looks level with it.
void LMHMDPoseTracker::ResetWorldMatrix(bool resetPitch) {
  const Vexo::Pose current = CurrentTransformPose();
  const Vexo::Matrix4x4 src =
      CachedWorldMatrix().inverse() * ConversionUtility::GetTMatrix(current.position, current.rotation);
  const Vexo::Pose srcPose(ConversionUtility::GetPositionFromTMatrix(src),
                           ConversionUtility::GetRotationFromTMatrix(src));

  Vexo::Quaternion rotation;
  if (!resetPitch) {
    // Only the heading goes into the matrix, so the real tilt of the head stays visible after the
    // reset.
    rotation = Vexo::Quaternion::LookRotation(Flatten(srcPose.forward()), Vexo::Vector3::up());
  } else {
    const Vexo::Vector3 forward = srcPose.forward();
    // The two cross products rebuild an up vector square to forward and free of roll. Their order
    // matters: forward (0, 0, 1) gives (-1, 0, 0) here and then (0, 1, 0); swapping the operands
    // of one of them would turn up upside down.
    const Vexo::Vector3 right = Vexo::Vector3::Cross(forward, Vexo::Vector3::up());
    const Vexo::Vector3 up = Vexo::Vector3::Cross(right, forward);
    rotation = Vexo::Quaternion::LookRotation(forward, up);
    Vexo::Debug::Log(fmt::format("ResetWorldMatrix: forward={0}, right={1}, up={2}", forward.ToString(4),
                                 right.ToString(4), up.ToString(4)));
  }
  const Vexo::Matrix4x4 matrix = ConversionUtility::GetTMatrix(srcPose.position, rotation).inverse();
  // Euler angles come in [0, 360): looking down gives a pitch in (0, 90), stored negated.
  const float pitch = -rotation.eulerAngles().x;
  {
    // Released before the pose update below, which locks the same mutex to read the matrix.
    std::lock_guard<std::mutex> lock(m_State->worldLock);
    m_State->cachedWorldMatrix = matrix;
    // Without resetPitch the rotation is level and this is about zero; with it, looking 30 degrees
    // down stores -30.
    m_State->cachedWorldPitch = pitch;
  }
  // Applied at once, so listeners of the reset event find the transform already in the new origin.
  UpdatePoseByTrackingType();
  LMDebugger::Info(
      "[LMHMDPoseTracker] ResetWorldMatrix : resetPitch={0}, curPos={1},{2} srcPose={3},{4}, cachedWorldPitch={5}, "
      "correctPos={6},{7}",
      BoolText(resetPitch), current.position.ToString(4), current.rotation.eulerAngles().ToString(4),
      srcPose.position.ToString(4), srcPose.rotation.eulerAngles().ToString(4), pitch,
      ConversionUtility::GetPositionFromTMatrix(matrix).ToString(4),
      ConversionUtility::GetRotationFromTMatrix(matrix).eulerAngles().ToString(4));
  OnWorldPoseReset.Invoke();
}

// The matrix stands on the left, so the pose is read as relative to the origin: an unrotated
// origin at (0, 0, 2) takes position (1, 0, 0) to (1, 0, 2).
Vexo::Pose LMHMDPoseTracker::ApplyWorldMatrix(const Vexo::Pose& pose) const {
  const Vexo::Matrix4x4 m = CachedWorldMatrix() * ConversionUtility::GetTMatrix(pose.position, pose.rotation);
  return Vexo::Pose(ConversionUtility::GetPositionFromTMatrix(m), ConversionUtility::GetRotationFromTMatrix(m));
}

// The source is chosen in a fixed order: 0DoF, then the external provider, then the frame's stored
// pose, then a query to tracking. On false, headPose is left untouched.
bool LMHMDPoseTracker::GetHeadPoseByTimeInVexoWorld(Vexo::Pose& headPose, uint64_t timeStamp) {
  Vexo::Pose pose = Vexo::Pose::identity();
  const TrackingType mode = TrackingMode();
  // This mode asks no tracking source, so it gives a pose even while the session is not running.
  if (mode == TrackingType::Tracking0Dof) {
    pose = HeadRotFromCenter;
  } else if (m_externSlamProvider != nullptr) {
    pose = m_externSlamProvider->GetHeadPoseAtTime(timeStamp);
  } else if (timeStamp == LMFrame::CurrentPoseTimeStamp()) {
    // Reusing the stored pose saves a second query and keeps the transform on exactly the pose
    // fetched for the frame.
    pose = LMFrame::HeadPose();
  } else if (!LMFrame::GetHeadPoseByTime(pose, timeStamp)) {
    return false;
  }
  // The tracked rotation is applied first and the centre correction after it; the position stays
  // as the source gave it.
  if (mode == TrackingType::Tracking0DofStable) pose.rotation = HeadRotFromCenter.rotation * pose.rotation;
  const Vexo::Matrix4x4 world = CachedWorldMatrix();
  // Exact comparison on purpose: an untouched origin passes the native pose through bit for bit.
  headPose = world == Vexo::Matrix4x4::identity() ? pose : ApplyWorldMatrix(pose);
  return true;
}

Vexo::Matrix4x4 LMHMDPoseTracker::GetWorldOffsetMatrixFromNative() const {
  Vexo::Matrix4x4 parentMatrix = Vexo::Matrix4x4::identity();
  const Vexo::Transform* parent = transform()->parent();
  // The parent counts only when the pose is written in local space; a parent at (0, 1, 0) and a
  // matrix at (0, 0, 2), both unrotated, give (0, 1, 2). The parent's scale is left out, so
  // distances keep their size.
  if (UseRelative && parent != nullptr) {
    parentMatrix = Vexo::Matrix4x4::TRS(parent->position(), parent->rotation(), Vexo::Vector3::one());
  }
  return parentMatrix * CachedWorldMatrix();
}

// Raises events on changes between tracking and lost, not on each update. A move from one lost
// reason to another is remembered but raises nothing.
void LMHMDPoseTracker::CheckHMDPoseState() {
  if (LMFrame::SessionStatus() != SessionState::Running) return;
  const TrackingType mode = TrackingMode();
  if (mode != TrackingType::Tracking6Dof && mode != TrackingType::Tracking3Dof) return;
  // Returns before the reason is remembered, so a change during a mode switch is still noticed on
  // the first check after it.
  if (IsTrackModeChanging()) return;
  const LostTrackingReason reason = LMFrame::LostTrackingReason();
  if (reason == m_LastReason) return;
  const LostTrackingReason last = m_LastReason;
  m_LastReason = reason;
  if (reason == LostTrackingReason::NONE) {
    OnHMDPoseReady.Invoke();
    SessionEvents::OnHMDPoseReady.Invoke();
  } else if (last == LostTrackingReason::NONE) {
    OnHMDLostTracking.Invoke();
    SessionEvents::OnHMDLostTracking.Invoke();
  }
}

void LMHMDPoseTracker::UpdatePoseByTrackingType() {
  Vexo::Pose pose = Vexo::Pose::identity();
  // When no pose can be had, the transform keeps its last one.
  if (!GetHeadPoseByTimeInVexoWorld(pose, LMFrame::CurrentPoseTimeStamp())) return;
  Vexo::Transform* t = transform();
  if (UseRelative) {
    t->SetLocalRotation(pose.rotation);
    t->SetLocalPosition(pose.position);
  } else {
    t->SetRotation(pose.rotation);
    t->SetPosition(pose.position);
  }
}

void LMHMDPoseTracker::OnKernalUpdate() {
  // Runs first, so listeners of the ready and lost events see the transform before this update
  // moves it.
  CheckHMDPoseState();
  UpdatePoseByTrackingType();
}

void LMHMDPoseTracker::Awake() {
  // The eye cameras stay enabled only until InitCameraRig finds the session running and turns them
  // off.
  if (leftCamera) leftCamera->SetEnabled(true);
  if (rightCamera) rightCamera->SetEnabled(true);
  if (centerCamera) centerCamera->SetEnabled(false);
  StartCoroutine(InitCameraRig());
}

void LMHMDPoseTracker::OnEnable() {
  // The flag keeps one subscription at most, so the single Remove in OnDisable is enough.
  if (m_Subscribed) return;
  LMKernalUpdater::OnUpdate.Add(Delegate<>(this, &LMHMDPoseTracker::OnKernalUpdate));
  m_Subscribed = true;
}

void LMHMDPoseTracker::OnDisable() {
  if (!m_Subscribed) return;
  LMKernalUpdater::OnUpdate.Remove(Delegate<>(this, &LMHMDPoseTracker::OnKernalUpdate));
  m_Subscribed = false;
}

// Drops the delegate bound to this object before it goes away; after an earlier OnDisable the call
// does nothing.
void LMHMDPoseTracker::OnDestroy() { OnDisable(); }

void LMHMDPoseTracker::OnApplicationPause(bool paused) {
  LMDebugger::Info("[LMHMDPoseTracker] OnApplicationPause: pause={0}, headPose={1}, cachedWorldMatrix={2}",
                   BoolText(paused), LMFrame::HeadPose().ToString(2), CachedWorldMatrix().ToString());
  // Turns the last pose into the origin before the pause, so the stored frame pose can be
  // forgotten without losing place and heading.
  if (paused) CacheWorldMatrix();
}

Vexo::Coroutine LMHMDPoseTracker::InitCameraRig() {
  // EyePoseFromHead reads the device only while the session runs; going on earlier would set the
  // cameras from unfilled poses.
  while (LMFrame::SessionStatus() != SessionState::Running) {
    co_await Vexo::WaitForEndOfFrame{};
  }
  if (leftCamera) leftCamera->SetEnabled(false);
  if (rightCamera) rightCamera->SetEnabled(false);
  // The fallback planes serve only a rig without a left camera; a rig from BuildCameraRig gives
  // 0.05 and 100.
  const float zNear = leftCamera ? leftCamera->nearClipPlane() : 0.1f;
  const float zFar = leftCamera ? leftCamera->farClipPlane() : 1000.0f;
  bool ok = false;
  const EyeProjectMatrixData matrices = LMFrame::GetEyeProjectMatrix(ok, zNear, zFar);
  // If the matrices cannot be read, the cameras, the anchor and HeadRotFromCenter all keep their
  // earlier values.
  if (ok) {
    LMDebugger::Info("[LMHMDPoseTracker] Left Camera Project Matrix : {0}", matrices.LEyeMatrix.ToString());
    LMDebugger::Info("[LMHMDPoseTracker] RightCamera Project Matrix : {0}", matrices.REyeMatrix.ToString());
    if (leftCamera) leftCamera->SetProjectionMatrix(matrices.LEyeMatrix);
    if (rightCamera) rightCamera->SetProjectionMatrix(matrices.REyeMatrix);
    // The centre camera has no matrix of its own and borrows the left eye's.
    if (centerCamera) centerCamera->SetProjectionMatrix(matrices.LEyeMatrix);
    const EyePoseData eyes = LMFrame::EyePoseFromHead();
    if (leftCamera)
      leftCamera->transform()->SetLocalPositionAndRotation(eyes.LEyePose.position, eyes.LEyePose.rotation);
    if (rightCamera)
      rightCamera->transform()->SetLocalPositionAndRotation(eyes.REyePose.position, eyes.REyePose.rotation);
    const Vexo::Vector3 centerPos = (eyes.LEyePose.position + eyes.REyePose.position) * 0.5f;
    const Vexo::Quaternion centerRot = Vexo::Quaternion::Slerp(eyes.LEyePose.rotation, eyes.REyePose.rotation, 0.5f);
    if (centerCamera) centerCamera->transform()->SetLocalPositionAndRotation(centerPos, centerRot);
    if (centerAnchor) centerAnchor->SetLocalPositionAndRotation(centerPos, centerRot);
    const Vexo::Quaternion anchorRot = centerAnchor ? centerAnchor->localRotation() : centerRot;
    // The inverse cancels the tilt of the centre between the eyes: a centre turned 5 degrees down
    // gives a head rotation of 5 degrees up, so in 0DoF the centre view points straight ahead.
    const Vexo::Matrix4x4 back = ConversionUtility::GetTMatrix(Vexo::Vector3::zero(), anchorRot).inverse();
    HeadRotFromCenter = Vexo::Pose(Vexo::Vector3::zero(), ConversionUtility::GetRotationFromTMatrix(back));
  }
  LMDebugger::Info("[LMHMDPoseTracker] Initialized success.");
}

}  // namespace LMKernal
