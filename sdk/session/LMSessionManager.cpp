/*
 * Runs the session's life: CreateSession prepares device, native interface and renderer,
 * StartSession waits for that and starts tracking, OnPreUpdate serves each frame, and
 * DestroySession takes it all down. Scene objects are handled on the main thread, while tracking
 * creation, start and configuration updates run as tasks on a worker. An atomic state and a
 * session id tie the two together: a task carries the id it was queued with and does nothing once
 * that session has ended. A fatal error sets m_IsSessionError, which blocks further start, pause
 * and resume, and replaces the scene with an error window.
 */
#include "session/LMSessionManager.h"

#include <string>
#include <utility>

#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMDisplayModeMismatchError.h"
#include "core/LMDPDeviceNotFindError.h"
#include "core/LMGetDisplayFailureError.h"
#include "core/LMGlassesConnectError.h"
#include "core/LMGlassesNotAvailbleError.h"
#include "core/LMKernalUpdater.h"
#include "core/LMMissingKeyComponentError.h"
#include "core/LMNativeError.h"
#include "core/LMSdcardPermissionDenyError.h"
#include "core/LMSdkVersionMismatchError.h"
#include "core/LMSessionConfig.h"
#include "core/LMSubsystemManager.h"
#include "core/LMUnSupportDeviceError.h"
#include "core/MainThreadDispather.h"
#include "core/NativeConstants.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "core/SessionEvents.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMGlassesInitErrorTip.h"
#include "session/LMNotificationListener.h"
#include "session/LMSessionBehaviour.h"
#include "trackable/LMTrackableManager.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMFrame.h"
#include "tracking/LMHMDPoseTracker.h"
#include "tracking/LMTrackingModeChangedListener.h"
#include "tracking/LMTrackingSubsystem.h"
#include "tracking/LMTrackingSubsystemDescriptor.h"
#include "vexo/Application.h"
#include "vexo/Coroutine.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/QualitySettings.h"
#include "vexo/Resources.h"
#include "vexo/Screen.h"

namespace LMKernal {

// These are references to the events in SessionEvents, so a listener added under either name sits
// on the same event. OnKernalError is the one defined here.
LMSessionManager::HMDPoseTrackerEvent& LMSessionManager::OnHMDPoseReady = SessionEvents::OnHMDPoseReady;
LMSessionManager::HMDPoseTrackerEvent& LMSessionManager::OnHMDLostTracking = SessionEvents::OnHMDLostTracking;
LMSessionManager::HMDPoseTrackerModeChangeEvent& LMSessionManager::OnChangeTrackingMode =
    SessionEvents::OnChangeTrackingMode;
Event<GlassesEventType>& LMSessionManager::OnGlassesStateChanged = SessionEvents::OnGlassesStateChanged;
Event<GlassesDisconnectReason>& LMSessionManager::OnGlassesDisconnect = SessionEvents::OnGlassesDisconnect;
LMSessionManager::SessionError LMSessionManager::OnKernalError;

namespace {

// Returns a copy, so a hook being called stays alive even if SetInputHooks replaces the set
// meanwhile.
LMSessionManager::InputHooks InputHooksCopy() { return InputTeardownHooks::Get(); }

// The two states without a live session, and the ones CreateSession may start from. Paused is not
// among them.
bool IsStopped(SessionState s) { return s == SessionState::UnInitialized || s == SessionState::Destroyed; }

// Waits frame by frame until creation has finished, then runs the callback once; after a
// session error it keeps waiting and never runs it.
Vexo::Coroutine WaitForInitialized(std::function<void()> callback) {
  for (;;) {
    LMSessionManager& manager = LMSessionManager::Instance();
    // Destroyed ends the wait too, so a callback has to check the state itself, as the one in
    // StartSession does.
    if (manager.SessionState() != SessionState::UnInitialized && !manager.IsSessionError()) break;
    co_await Vexo::WaitForEndOfFrame{};
  }
  if (callback) callback();
}

}  // namespace

// Made once, so that the Remove in CreateSession matches the delegate an earlier session added.
LMSessionManager::LMSessionManager() { m_PreUpdateDelegate = Delegate<>(this, &LMSessionManager::OnPreUpdate); }

void LMSessionManager::SetInputHooks(InputHooks hooks) { InputTeardownHooks::Set(std::move(hooks)); }

// --- properties ---------------------------------------------------------------------------

LMKernal::LMSessionBehaviour* LMSessionManager::LMSessionBehaviour() const { return m_SessionBehaviour.Get(); }
// Several accessors share their name with a type and hide it inside this class, which is why the
// types are written with LMKernal::.
LMKernal::LMHMDPoseTracker* LMSessionManager::LMHMDPoseTracker() const { return m_PoseTracker.Get(); }
LMKernal::LMRenderer* LMSessionManager::LMRenderer() const { return m_Renderer.Get(); }
LMVirtualDisplayer* LMSessionManager::VirtualDisplayer() const { return m_VirtualDisplayer.Get(); }
void LMSessionManager::SetVirtualDisplayer(LMVirtualDisplayer* displayer) { m_VirtualDisplayer = displayer; }
LMNotificationListener* LMSessionManager::NotificationListener() const { return m_NotificationListener.Get(); }
Vexo::GameObject* LMSessionManager::ErrorTipWindow() const { return m_ErrorTipWindow.Get(); }

bool LMSessionManager::IsInitialized() const { return !IsStopped(m_SessionState.load()); }

std::string LMSessionManager::ErrorTipText() const {
  std::lock_guard<std::mutex> lock(m_TipLock);
  return m_ErrorTipText;
}

// The lock guards the pointer, and the returned copy keeps the object alive after a new session
// replaces it. The fields behind it are shared by all holders.
std::shared_ptr<LMSessionConfig> LMSessionManager::CurrentSessionConfig() const {
  std::lock_guard<std::mutex> lock(m_ConfigLock);
  return m_SessionConfig;
}

// Tries the tracker's centre anchor, then the main camera, and may still return null, so callers
// have to check. The left and right anchors have no such second choice.
Vexo::Transform* LMSessionManager::CenterCameraAnchor() const {
  if (LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get()) {
    if (Vexo::Transform* anchor = tracker->centerAnchor.Get()) return anchor;
  }
  Vexo::Camera* main = Vexo::Camera::main();
  return main ? main->transform() : nullptr;
}

Vexo::Transform* LMSessionManager::LeftCameraAnchor() const {
  LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  Vexo::Camera* camera = tracker ? tracker->leftCamera.Get() : nullptr;
  return camera ? camera->transform() : nullptr;
}

Vexo::Transform* LMSessionManager::RightCameraAnchor() const {
  LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  Vexo::Camera* camera = tracker ? tracker->rightCamera.Get() : nullptr;
  return camera ? camera->transform() : nullptr;
}

LMTrackingSubsystem* LMSessionManager::TrackingSubSystem() {
  if (LMTrackingSubsystem* cached = m_TrackingSubSystem.load()) return cached;
  // A failed lookup stores null, so the next call looks again; only a found subsystem is cached.
  LMTrackingSubsystem* found =
      LMSubsystemManager::FindSubsystem<LMTrackingSubsystemDescriptor>(LMTrackingSubsystemDescriptor::Name);
  m_TrackingSubSystem.store(found);
  return found;
}

// --- creation -----------------------------------------------------------------------------

void LMSessionManager::SetAppSettings() {
  Vexo::Application::SetTargetFrameRate(240);
  Vexo::QualitySettings::SetMaxQueuedFrames(-1);
  Vexo::QualitySettings::SetVSyncCount(0);
  Vexo::Screen::SetFullScreen(true);
  Vexo::Screen::SetSleepTimeout(Vexo::SleepTimeout::NeverSleep);
}

// Works from the cheapest refusal to the parts that need undoing: pose tracker, device and device
// type are checked before the native interface, the worker task and the renderer exist. Each early
// return leaves the state as it was, so a waiting StartSession does not start this session.
void LMSessionManager::CreateSession(LMKernal::LMSessionBehaviour* session) {
  if (!IsStopped(m_SessionState.load())) return;
  SetAppSettings();

  // No session is live at this point, so a different recorded component is one that still exists
  // after its creation stopped or its session was destroyed.
  if (LMKernal::LMSessionBehaviour* recorded = m_SessionBehaviour.Get(); recorded != nullptr && recorded != session) {
    LMDebugger::Error(
        "[LMSessionManager] Multiple SessionBehaviour components cannot exist in the scene. Destroying the newest.");
    // Inside the component's own creation: out of play now, freed at the end of the frame.
    if (session) {
      session->gameObject()->SetActive(false);
      Vexo::Object::Destroy(session->gameObject());
    }
    return;
  }

  m_SessionBehaviour = session;
  m_Starting.store(false);
  // Stays true on each early return below. DestroySession reads it when the state is still
  // UnInitialized, to know that the device and input must be let go although no session came
  // about.
  m_CreationStopped.store(true);  // until the state is Initialized below
  {
    std::lock_guard<std::mutex> lock(m_ConfigLock);
    m_SessionConfig = session ? session->SessionConfig : nullptr;
  }
  m_LostTrackingReason.store(LMKernal::LostTrackingReason::INITIALIZING);
  m_RequestedConfig.reset();
  {
    // CreateTrackingTask writes this value on the worker under the same lock.
    std::lock_guard<std::mutex> lock(m_ConfigLock);
    m_AskedBeforeRule.reset();
  }
  // The last session's pose answer is not this one's: it has none until its own tracking answers.
  LMFrame::SetIsHeadPoseReady(false);

  // A null session gives a null tracker and ends in the branch below, so the code after it may use
  // session and the tracker unchecked.
  m_PoseTracker = session ? session->GetComponent<LMKernal::LMHMDPoseTracker>() : nullptr;
  if (m_PoseTracker.Get() == nullptr) {
    LMDebugger::Error("[LMSessionManager] Can not find the LMHMDPoseTracker in the LMSessionBehaviour object.");
    OprateInitException(LMMissingKeyComponentError("Missing the key component of 'LMHMDPoseTracker'."));
    return;
  }

  try {
    // When this throws, no native interface, worker task or renderer has been made yet, so
    // creation can stop without undoing them.
    LMDevice::Instance().Init();
  } catch (const std::exception& e) {
    LMDebugger::Error("[LMSessionManager] LMDevice Init failed: {0}", e.what());
    return;
  }

  // Without a configuration there is no list of target devices, and no device is refused.
  if (std::shared_ptr<LMSessionConfig> config = CurrentSessionConfig()) {
    const LMDeviceType device = LMDevice::Subsystem()->GetDeviceType();
    LMDebugger::Info("[LMSessionManager] targetDeviceType : curDevice={0}, targetDevices={1}", ToString(device),
                     config->GetTargetDeviceTypesDesc());
    if (!config->IsTargetDevice(device)) {
      OprateInitException(
          LMUnSupportDeviceError(StringUtility::Format("Unsuppport running on {0}!", ToString(device))));
      return;
    }
  }

  {
    // OnPreUpdate uses the raw pointer each frame, and it is valid only while m_NativeAPI holds
    // the same object, so the two must be replaced together. The release store lets other threads
    // see a fully built object.
    auto native = std::make_shared<NativeInterface>();
    m_MainThreadNativeAPI = native.get();
    m_NativeAPI.store(std::move(native), std::memory_order_release);
  }
  m_TrackableFactory = std::make_unique<LMTrackableManager>();

  // The pose tracker is a scene component: it is read here, on the main thread that owns it,
  // and the worker only gets the resulting mode (it must not touch scene objects).
  LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  // Called before the mode is read, so the worker gets the mode as it stands after any adaptation.
  tracker->AutoAdaptTrackingType();
  const TrackingType trackingType = tracker->TrackingMode();
  // fetch_add returns the old value, hence the + 1: from 4, both the member and sessionId become
  // 5. Destroying that session moves the member to 6 and the next session gets 7, so no id is used
  // twice.
  const uint64_t sessionId = m_SessionId.fetch_add(1) + 1;
  AsyncTaskExecuter::Instance().RunAction([this, trackingType, sessionId] {
    if (IsCurrentSession(sessionId)) CreateTrackingTask(trackingType);
  });

  m_TrackingLostListener = std::make_unique<LMTrackingModeChangedListener>();

  // Removing first keeps a single subscription when sessions are created one after another; with
  // two, each frame would be processed twice.
  LMKernalUpdater::OnPreUpdate.Remove(m_PreUpdateDelegate);
  LMKernalUpdater::OnPreUpdate.Add(m_PreUpdateDelegate);
  LMKernalUpdater::Instance();

  // A renderer already on the session object is kept, so an application can add its own
  // beforehand.
  LMKernal::LMRenderer* renderer = session->GetComponent<LMKernal::LMRenderer>();
  if (renderer == nullptr) renderer = session->gameObject()->AddComponent<LMKernal::LMRenderer>();
  m_Renderer = renderer;
  LMDebugger::Info("[LMSessionManager] CreateSession : AddComponent LMRenderer");
  // An earlier DestroySession stopped the phone display; the new renderer waits for it.
  if (LMVirtualDisplayer* displayer = m_VirtualDisplayer.Get()) displayer->Restart();

  {
    // This state is what WaitForInitialized waits for, so all that StartStep uses must be set
    // before it. DestroySession raises the id under the same lock, so a session it has ended is
    // not marked Initialized.
    std::lock_guard<std::mutex> lock(m_LifecycleLock);
    if (IsCurrentSession(sessionId)) SetState(LMKernal::SessionState::Initialized);
  }
  // From here on the state itself tells DestroySession that there is a session to take down.
  m_CreationStopped.store(false);
  LoadNotification();
}

// A listener already in the scene is used first. Otherwise the template is instantiated, and the
// member stays null if that yields no object or one without the component.
void LMSessionManager::LoadNotification() {
  LMNotificationListener* listener = Vexo::Object::FindObjectOfType<LMNotificationListener>();
  if (listener == nullptr) {
    LMGlassesInitErrorTip::RegisterTemplates();
    Vexo::GameObject* go = Vexo::Object::Instantiate(Vexo::Resources::Load<Vexo::Prefab>("LMNotificationListener"));
    listener = go ? go->GetComponent<LMNotificationListener>() : nullptr;
  }
  m_NotificationListener = listener;
}

// Changes the session's configuration object in place, unlike SetConfiguration, which adapts a
// copy. CreateTrackingTask runs it first, so on KelvraTwo the modes saved in m_AskedBeforeRule are
// already DISABLE.
void LMSessionManager::AutoAdaptSessionConfig() {
  std::shared_ptr<LMSessionConfig> config = CurrentSessionConfig();
  if (!config) return;
  if (LMDevice::Subsystem()->GetDeviceType() != LMDeviceType::KelvraTwo) return;
  if (config->PlaneFindingMode != TrackablePlaneFindingMode::DISABLE) {
    LMDebugger::Warning("[LMSessionManager] AutoAdaptConfig PlaneFindingMode : {0} => {1}",
                        ToString(config->PlaneFindingMode), ToString(TrackablePlaneFindingMode::DISABLE));
    config->PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
  }
  if (config->ImageTrackingMode != TrackableImageFindingMode::DISABLE) {
    LMDebugger::Warning("[LMSessionManager] AutoAdaptConfig ImageTrackingMode : {0} => {1}",
                        ToString(config->ImageTrackingMode), ToString(TrackableImageFindingMode::DISABLE));
    config->ImageTrackingMode = TrackableImageFindingMode::DISABLE;
  }
}

// Runs on the worker, ahead of the task that starts tracking. It touches no scene objects: the
// mode comes in as an argument.
void LMSessionManager::CreateTrackingTask(TrackingType type) {
  LMDebugger::Info("[LMSessionManager] Create tracking : {0}", ToString(type));
  AutoAdaptSessionConfig();

  LMTrackingSubsystem* tracking = TrackingSubSystem();
  if (tracking == nullptr) return;
  std::shared_ptr<LMSessionConfig> config = CurrentSessionConfig();
  // The modes are saved before they are switched off, and under the lock because StartStep reads
  // them on the main thread.
  auto disableTrackables = [this, &config] {
    if (!config) return;
    {
      // What the app asked for still holds once tracking comes to 6DoF.
      std::lock_guard<std::mutex> lock(m_ConfigLock);
      m_AskedBeforeRule = {config->PlaneFindingMode, config->ImageTrackingMode};
    }
    config->PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
    config->ImageTrackingMode = TrackableImageFindingMode::DISABLE;
  };
  switch (type) {
    // The only case that leaves plane and image finding as configured.
    case TrackingType::Tracking6Dof:
      tracking->InitTrackingMode(TrackingMode::MODE_6DOF);
      break;
    case TrackingType::Tracking3Dof:
      disableTrackables();
      tracking->InitTrackingMode(TrackingMode::MODE_3DOF);
      break;
    case TrackingType::Tracking0Dof:
      disableTrackables();
      tracking->InitTrackingMode(TrackingMode::MODE_0DOF);
      break;
    case TrackingType::Tracking0DofStable:
      disableTrackables();
      tracking->InitTrackingMode(TrackingMode::MODE_0DOF_STAB);
      break;
    default:
      break;
  }
}

// --- start --------------------------------------------------------------------------------

void LMSessionManager::StartSession() {
  const LMKernal::SessionState state = m_SessionState.load();
  if (state == LMKernal::SessionState::Running || state == LMKernal::SessionState::Destroyed ||
      m_IsSessionError.load()) {
    return;
  }
  // Taken before the wait, so this call can only start the session that was current when it was
  // made.
  const uint64_t sessionId = m_SessionId.load();
  // Keeps OnPreUpdate quiet until the worker has switched the state to Running.
  m_Starting.store(true);
  AfterInitialized([this, sessionId] {
    // A session destroyed (or replaced) while this waited is not started.
    if (IsCurrentSession(sessionId) && !IsStopped(m_SessionState.load())) StartStep(sessionId);
  });
}

// The updater hosts the coroutine; without one the callback is dropped, not run.
void LMSessionManager::AfterInitialized(std::function<void()> callback) {
  LMKernalUpdater* updater = LMKernalUpdater::Instance();
  if (updater == nullptr) return;
  updater->StartCoroutine(WaitForInitialized(std::move(callback)));
}

void LMSessionManager::StartStep(uint64_t sessionId) {
  LMDebugger::Info("[LMSessionManager] Start session after initialized");
  LMKernal::LMSessionBehaviour* session = m_SessionBehaviour.Get();
  // The renderer made in CreateSession may have been destroyed during the wait, so it is added
  // again if needed.
  if (m_Renderer.Get() == nullptr && session != nullptr) {
    m_Renderer = session->gameObject()->AddComponent<LMKernal::LMRenderer>();
  }
  LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  if (LMKernal::LMRenderer* renderer = m_Renderer.Get(); renderer != nullptr && tracker != nullptr) {
    renderer->Initialize(tracker->leftCamera.Get(), tracker->rightCamera.Get());
  }
  // The glasses cannot change within a session: only the mode is watched each frame.
  m_KelvraTwo = LMDevice::Subsystem()->GetDeviceType() == LMDeviceType::KelvraTwo;
  if (m_TrackableFactory) {
    // Depends on m_KelvraTwo set just above, and comes before Start so that the manager starts
    // with the right permission.
    m_TrackableFactory->SetFindingAllowed(FindingAllowedWith(m_PoseTracker.Get()));
    m_TrackableFactory->Start();
  }

  // Queued after the creation task, so the tracking mode has been initialised by the time Start is
  // called.
  AsyncTaskExecuter::Instance().RunAction([this, sessionId] {
    if (!IsCurrentSession(sessionId)) return;
    LMDebugger::Info("[LMSessionManager] Start tracking");
    if (LMTrackingSubsystem* tracking = TrackingSubSystem()) tracking->Start();
    // A destruction or a fatal error while tracking started wins over the switch to Running;
    // tracking started for a session destroyed meanwhile is stopped by the task its
    // destruction queued behind this one.
    std::lock_guard<std::mutex> lock(m_LifecycleLock);
    // The exchange succeeds only from Initialized. If the state is already Destroyed, it fails and
    // leaves that state in place.
    LMKernal::SessionState expected = LMKernal::SessionState::Initialized;
    if (IsCurrentSession(sessionId) && !m_IsSessionError.load()) {
      m_SessionState.compare_exchange_strong(expected, LMKernal::SessionState::Running);
    }
    // Cleared after an error too, but not by an outdated task: by then the flag may belong to a
    // newer session that is still starting.
    if (IsCurrentSession(sessionId)) m_Starting.store(false);
  });

  // Its task lands behind the one above, so the configuration reaches the native side after
  // tracking has started.
  SetConfiguration(session ? session->SessionConfig : nullptr);
  // Whether the creation's rule changed the configuration before or after the line above, the app
  // asked for what it held before.
  std::lock_guard<std::mutex> lock(m_ConfigLock);
  // An empty m_AskedBeforeRule means that the mode rule has not switched anything off so far, so
  // the copy made by SetConfiguration already holds what the app asked for.
  if (m_RequestedConfig && m_AskedBeforeRule) {
    m_RequestedConfig->PlaneFindingMode = m_AskedBeforeRule->first;
    m_RequestedConfig->ImageTrackingMode = m_AskedBeforeRule->second;
  }
}

// Accepted only while Initialized or Running, and a null configuration is ignored. It remembers a
// copy of the request, switches finding off in a second copy where the device or mode rules it
// out, and queues the result for the worker.
void LMSessionManager::SetConfiguration(const std::shared_ptr<LMSessionConfig>& config) {
  const LMKernal::SessionState state = m_SessionState.load();
  if (state == LMKernal::SessionState::UnInitialized || state == LMKernal::SessionState::Paused ||
      state == LMKernal::SessionState::Destroyed || m_IsSessionError.load()) {
    LMDebugger::Error(std::string("[LMSessionManager] Can not set configuration in this state:") + ToString(state));
    return;
  }
  if (!config) return;
  // What the app asked for, kept as it was handed over: a tracking mode that comes back to 6DoF
  // mid-session brings it back.
  auto requested = std::make_shared<LMSessionConfig>();
  requested->CopyFrom(*config);
  m_RequestedConfig = requested;
  std::shared_ptr<LMSessionConfig> applied = config;
  // A configuration handed over later meets the same rule as the first: no finding on KelvraTwo
  // or outside 6DoF. The caller's object is left as it is.
  const bool kelvraTwo = LMDevice::Subsystem()->GetDeviceType() == LMDeviceType::KelvraTwo;
  const LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  const bool not6Dof = tracker != nullptr && tracker->TrackingMode() != TrackingType::Tracking6Dof;
  // A second copy is made only if there is something to switch off; otherwise the caller's own
  // object goes to the worker.
  if ((kelvraTwo || not6Dof) && (config->PlaneFindingMode != TrackablePlaneFindingMode::DISABLE ||
                                 config->ImageTrackingMode != TrackableImageFindingMode::DISABLE)) {
    auto adapted = std::make_shared<LMSessionConfig>();
    adapted->CopyFrom(*config);
    // The warnings are for the device rule only; a change of mode is logged by FollowTrackingMode.
    if (kelvraTwo) {
      if (adapted->PlaneFindingMode != TrackablePlaneFindingMode::DISABLE)
        LMDebugger::Warning("[LMSessionManager] AutoAdaptConfig PlaneFindingMode : {0} => {1}",
                            ToString(adapted->PlaneFindingMode), ToString(TrackablePlaneFindingMode::DISABLE));
      if (adapted->ImageTrackingMode != TrackableImageFindingMode::DISABLE)
        LMDebugger::Warning("[LMSessionManager] AutoAdaptConfig ImageTrackingMode : {0} => {1}",
                            ToString(adapted->ImageTrackingMode), ToString(TrackableImageFindingMode::DISABLE));
    }
    adapted->PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
    adapted->ImageTrackingMode = TrackableImageFindingMode::DISABLE;
    applied = adapted;
  }
  std::shared_ptr<NativeInterface> native = NativeAPI();
  const uint64_t sessionId = m_SessionId.load();
  // The task holds its own references to the native interface and the configuration, so both live
  // until it has run, even if a new session replaces them. The id check then keeps it from
  // applying an ended session's settings.
  AsyncTaskExecuter::Instance().RunAction([this, native, config = applied, sessionId] {
    if (!IsCurrentSession(sessionId)) return;
    LMDebugger::Info("[LMSessionManager] Update config");
    if (native) native->Configration().UpdateConfig(*config);
  });
}

void LMSessionManager::Recenter() {
  // The state is checked when the call is made, and the id again when the task runs, since the
  // session may end in between.
  if (m_SessionState.load() != LMKernal::SessionState::Running || m_IsSessionError.load()) return;
  const uint64_t sessionId = m_SessionId.load();
  AsyncTaskExecuter::Instance().RunAction([this, sessionId] {
    if (!IsCurrentSession(sessionId)) return;
    if (LMTrackingSubsystem* tracking = TrackingSubSystem()) tracking->Recenter();
  });
}

// --- per frame ----------------------------------------------------------------------------

bool LMSessionManager::FindingAllowedWith(const LMKernal::LMHMDPoseTracker* tracker) const {
  // Finding needs a tracker in 6DoF and a device other than KelvraTwo. 6DoF on another device
  // gives true; 3DoF, KelvraTwo or no tracker gives false.
  return !m_KelvraTwo && tracker != nullptr && tracker->TrackingMode() == TrackingType::Tracking6Dof;
}

// Called before each frame. The order matters: the finding permission follows the tracking mode
// first, then the trackables are read, and last the head pose is updated.
void LMSessionManager::OnPreUpdate() {
  const LMKernal::SessionState state = m_SessionState.load(std::memory_order_relaxed);
  if (state != LMKernal::SessionState::Running || m_IsSessionError.load(std::memory_order_relaxed)) {
    // A session that is starting becomes Running on the worker a few frames later: those frames
    // are not a fault worth an error line each.
    if (state == LMKernal::SessionState::Initialized && m_Starting.load() &&
        !m_IsSessionError.load(std::memory_order_relaxed))
      return;
    Vexo::Debug::LogError(ToString(state));
    return;
  }
  // The mode is watched every frame; a change of what it allows is rare.
  if (const LMKernal::LMHMDPoseTracker* watched = m_PoseTracker.Get();
      watched != nullptr && m_TrackableFactory && FindingAllowedWith(watched) != m_TrackableFactory->FindingAllowed()) {
    FollowTrackingMode(watched);
  }
  // What the glasses found is read before anything in the scene runs this frame (its events may
  // destroy scene objects: the tracker is read again after).
  if (m_TrackableFactory) m_TrackableFactory->Update(m_MainThreadNativeAPI);
  LMKernal::LMHMDPoseTracker* tracker = m_PoseTracker.Get();
  // While the mode is changing, or in 0DoF, the pose update is skipped and the last lost-tracking
  // reason stays as it was.
  if (tracker != nullptr && (tracker->IsTrackModeChanging() || tracker->TrackingMode() == TrackingType::Tracking0Dof)) {
    return;
  }
  // LMFrame works on a plain variable, so the atomic member is read into one and written back
  // afterwards.
  LMKernal::LostTrackingReason reason = m_LostTrackingReason.load(std::memory_order_relaxed);
  LMFrame::OnPreUpdate(reason);
  m_LostTrackingReason.store(reason, std::memory_order_relaxed);
}

// Going from 6DoF to 3DoF, allowed turns false and SetConfiguration sends a copy with finding off.
// Back in 6DoF, allowed turns true and the same request goes out unchanged, because
// m_RequestedConfig still holds the original modes.
void LMSessionManager::FollowTrackingMode(const LMKernal::LMHMDPoseTracker* tracker) {
  if (!m_TrackableFactory || tracker == nullptr) return;
  const bool allowed = FindingAllowedWith(tracker);
  if (allowed == m_TrackableFactory->FindingAllowed()) return;
  LMDebugger::Info("[LMSessionManager] Tracking mode {0}: plane and image finding {1}",
                   ToString(tracker->TrackingMode()), allowed ? "on" : "off");
  m_TrackableFactory->SetFindingAllowed(allowed);
  // Handing the app's configuration over again applies it, or its finding switched off.
  const std::shared_ptr<LMSessionConfig> requested = m_RequestedConfig;
  if (requested && (requested->PlaneFindingMode != TrackablePlaneFindingMode::DISABLE ||
                    requested->ImageTrackingMode != TrackableImageFindingMode::DISABLE)) {
    // The local shared pointer matters: SetConfiguration takes its argument by reference and
    // replaces m_RequestedConfig while still reading from it.
    SetConfiguration(requested);
  }
}

// --- pause, resume, destroy ---------------------------------------------------------------

void LMSessionManager::DisableSession() {
  if (m_SessionState.load() != LMKernal::SessionState::Running || m_IsSessionError.load()) return;
  if (m_TrackableFactory) m_TrackableFactory->Pause();
  // The renderer pauses before tracking here and resumes after it in ResumeSession, so it is not
  // left running on paused tracking.
  if (LMKernal::LMRenderer* renderer = m_Renderer.Get()) renderer->Pause();
  if (LMTrackingSubsystem* tracking = TrackingSubSystem()) tracking->Pause();
  LMDevice::Instance().Pause();
  SetState(LMKernal::SessionState::Paused);
}

void LMSessionManager::ResumeSession() {
  // Only a Paused session resumes, so calls on a session that is new, running or destroyed have no
  // effect.
  if (m_SessionState.load() != LMKernal::SessionState::Paused || m_IsSessionError.load()) return;
  if (m_TrackableFactory) m_TrackableFactory->Resume();
  if (LMTrackingSubsystem* tracking = TrackingSubSystem()) tracking->Resume();
  if (LMKernal::LMRenderer* renderer = m_Renderer.Get()) renderer->Resume();
  LMDevice::Instance().Resume();
  SetState(LMKernal::SessionState::Running);
}

void LMSessionManager::DestroySession() {
  const LMKernal::SessionState state = m_SessionState.load();
  // The exchange clears the flag, so a second call does not release the device and input of a
  // stopped creation again.
  if (state == LMKernal::SessionState::UnInitialized && m_CreationStopped.exchange(false)) {
    // Nothing of the session itself exists; the device and the input it met are let go.
    LMDevice::Instance().Destroy();
    if (InputHooks hooks = InputHooksCopy(); hooks.Destroy) hooks.Destroy();
    return;
  }
  if (IsStopped(state)) return;
  // Only one caller (main thread or a release on another thread) performs the teardown.
  {
    std::lock_guard<std::mutex> lock(m_LifecycleLock);
    // A failed exchange reloads expected and tries again. If the state read was Initialized and
    // the worker has just made it Running, the first try fails, the second swaps Running for
    // Destroyed. If another caller got there first, the loop returns without a second teardown.
    LMKernal::SessionState expected = state;
    while (!m_SessionState.compare_exchange_weak(expected, LMKernal::SessionState::Destroyed)) {
      if (IsStopped(expected)) return;
    }
    // Tasks this session still has on the worker now do nothing.
    m_SessionId.fetch_add(1);
  }
  // Takes down what uses tracking and the device before tracking and the device themselves.
  if (m_TrackableFactory) m_TrackableFactory->Stop();
  if (LMKernal::LMRenderer* renderer = m_Renderer.Get()) renderer->Destroy();
  // Only a subsystem that exists: making one here would create a native tracking object.
  if (LMTrackingSubsystem* tracking = m_TrackingSubSystem.load()) tracking->Destroy();
  // A task of this session may be running on the worker right now and start tracking after the
  // line above; a release queued behind it leaves nothing alive (and runs before any task of a
  // session created later).
  if (!AsyncTaskExecuter::Instance().IsWorkerThread()) {
    // On the worker thread itself no other task can be running, so the direct call above is
    // enough. Elsewhere Destroy may reach the same subsystem twice, which it has to tolerate.
    AsyncTaskExecuter::Instance().RunAction([this] {
      if (LMTrackingSubsystem* tracking = m_TrackingSubSystem.load()) tracking->Destroy();
    });
  }
  LMDevice::Instance().Destroy();
  if (InputHooks hooks = InputHooksCopy(); hooks.Destroy) hooks.Destroy();
  // The display object itself stays, and the next CreateSession restarts it.
  if (LMVirtualDisplayer* displayer = m_VirtualDisplayer.Get()) displayer->Stop();
}

// --- errors -------------------------------------------------------------------------------

std::string LMSessionManager::GetErrorTipDesc(const std::exception* e) {
  if (e == nullptr) return NativeConstants::UnknowErrorTip;
  // The first match wins, so an error type derived from another in this list has to stand before
  // its base. Types that match nothing get the general tip.
  if (dynamic_cast<const LMGlassesConnectError*>(e)) return NativeConstants::GlassesDisconnectErrorTip;
  if (dynamic_cast<const LMGlassesNotAvailbleError*>(e)) return NativeConstants::GlassesNotAvailbleErrorTip;
  if (dynamic_cast<const LMSdkVersionMismatchError*>(e)) return NativeConstants::SdkVersionMismatchErrorTip;
  if (dynamic_cast<const LMSdcardPermissionDenyError*>(e)) return NativeConstants::SdcardPermissionDenyErrorTip;
  if (dynamic_cast<const LMUnSupportDeviceError*>(e)) return NativeConstants::UnSupportDeviceErrorTip;
  if (dynamic_cast<const LMDPDeviceNotFindError*>(e)) return NativeConstants::DPDeviceNotFindErrorTip;
  if (dynamic_cast<const LMGetDisplayFailureError*>(e)) return NativeConstants::GetDisplayFailureErrorTip;
  if (dynamic_cast<const LMDisplayModeMismatchError*>(e)) return NativeConstants::DisplayModeMismatchErrorTip;
  return NativeConstants::UnknowErrorTip;
}

std::string LMSessionManager::GetErrorTip(const std::exception* e) {
  std::string desc = GetErrorTipDesc(e);
  // A native error puts its result code in front of the text: result 7 gives "Error Code-7, "
  // followed by the tip.
  if (const auto* native = dynamic_cast<const LMNativeError*>(e)) {
    return StringUtility::Format("Error Code-{0}, {1}", static_cast<int32_t>(native->result()), desc);
  }
  return desc;
}

void LMSessionManager::OprateInitException(std::exception_ptr e) {
  if (!e) return;
  // Rethrowing is the way to get at the object behind an exception_ptr. Anything not derived from
  // std::exception is only logged.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    OprateInitException(ex);
  } catch (...) {
    LMDebugger::Error("[LMSessionManager] Kernal error:unknown exception");
  }
}

void LMSessionManager::OprateInitException(const std::shared_ptr<LMKernalError>& e) {
  // The cast to a reference keeps the real type, so the overload below can still find the error's
  // level.
  if (e) OprateInitException(static_cast<const std::exception&>(*e));
}

// The other two overloads end here. Each error is logged; only an LMKernalError goes further, and
// none does once the session has failed. Level Normal is passed to the OnKernalError listeners and
// the session goes on, while other levels are fatal.
void LMSessionManager::OprateInitException(const std::exception& e) {
  LMDebugger::Error(std::string("[LMSessionManager] Kernal error:") + e.what());
  const auto* kernal = dynamic_cast<const LMKernalError*>(&e);
  if (m_IsSessionError.load() || kernal == nullptr) return;
  if (kernal->level() == Level::Normal) {
    OnKernalError.Invoke(*kernal);
    return;
  }
  // If two fatal errors arrive together, only the one that flips the flag shows a window.
  if (m_IsSessionError.exchange(true)) return;
  ShowErrorTips(e);
}

void LMSessionManager::ShowErrorTips(const std::exception& e) {
  const std::string msg = GetErrorTip(&e);
  {
    std::lock_guard<std::mutex> lock(m_TipLock);
    m_ErrorTipText = msg;
  }
  const Vexo::Prefab* blueprint = nullptr;
  LMKernal::LMSessionBehaviour* session = m_SessionBehaviour.Get();
  // The configuration's own window comes first. Without a session component, a configuration or a
  // window in it, the template registered as "LMErrorTips" is used.
  if (session != nullptr && session->SessionConfig && session->SessionConfig->GlassesErrorTipBlueprint != nullptr) {
    blueprint = session->SessionConfig->GlassesErrorTipBlueprint;
  } else {
    LMGlassesInitErrorTip::RegisterTemplates();
    blueprint = Vexo::Resources::Load<Vexo::Prefab>("LMErrorTips");
  }
  Vexo::GameObject* window = Vexo::Object::Instantiate(blueprint);

  // Destroying the session object leads through LMSessionBehaviour::OnDestroy to DestroySession,
  // so the session is not taken down directly here.
  if (session != nullptr) Vexo::Object::Destroy(session->gameObject());
  if (InputHooks hooks = InputHooksCopy(); hooks.SceneObject) {
    if (Vexo::GameObject* input = hooks.SceneObject()) Vexo::Object::Destroy(input);
  }
  if (LMVirtualDisplayer* displayer = Vexo::Object::FindObjectOfType<LMVirtualDisplayer>()) {
    Vexo::Object::Destroy(displayer->gameObject());
  }
  if (window == nullptr) {
    LMDebugger::Error(std::string("[LMSessionManager] Error tips window missing, tip:") + msg);
    return;
  }
  // Keeps the window when another scene is loaded, since the user still has to confirm it.
  Vexo::Object::DontDestroyOnLoad(window);
  m_ErrorTipWindow = window;
  if (LMGlassesInitErrorTip* tip = window->GetComponent<LMGlassesInitErrorTip>()) {
    // Confirming quits the application. Init comes after the scene objects were destroyed, so the
    // window must not count on the session's rig for its position.
    tip->Init(msg, [] { LMDevice::QuitApp(); });
  } else {
    LMDebugger::Error(std::string("[LMSessionManager] Error tips window has no LMGlassesInitErrorTip, tip:") + msg);
  }
}

}  // namespace LMKernal
