#pragma once
// Brings the glasses session up and down: checks the scene set-up and the device model, applies
// the application settings, creates the native wrappers and the companion objects, starts
// tracking and rendering once the device is initialised, forwards pause and resume, tears
// everything down, and turns fatal kernel errors into the error window followed by quitting.
//
// Threads: CreateSession, StartSession, pause/resume/destroy and the per-frame step run on the
// main thread. Tracking creation, tracking start with the switch to Running, configuration
// updates and recentring run in order on the SDK worker. The state is atomic; readers may see
// the old value for a frame. OprateInitException runs on the main thread (Check hands errors
// over through the main-thread queue).
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/Event.h"
#include "base/GlassesDisconnectReason.h"
#include "base/GlassesEventType.h"
#include "base/LostTrackingReason.h"
#include "base/SessionState.h"
#include "base/SingleTon.h"
#include "base/TrackableImageFindingMode.h"
#include "base/TrackablePlaneFindingMode.h"
#include "base/TrackingType.h"
#include "core/LMKernalError.h"
#include "input/InputTeardownHooks.h"
#include "vexo/Ref.h"

namespace Vexo {
class GameObject;
class Transform;
}  // namespace Vexo

namespace LMKernal {

class LMSessionBehaviour;
class LMSessionConfig;
class LMHMDPoseTracker;
class NativeInterface;
class LMRenderer;
class LMVirtualDisplayer;
class LMTrackingModeChangedListener;
class LMTrackableManager;
class LMTrackingSubsystem;
class LMNotificationListener;

class LMSessionManager : public SingleTon<LMSessionManager> {
 public:
  // Raised when the head pose becomes ready, or tracking is lost.
  using HMDPoseTrackerEvent = Event<>;
  // Raised with the previous and the new tracking type when the mode changes.
  using HMDPoseTrackerModeChangeEvent = Event<TrackingType, TrackingType>;
  // Raised with each error of level Normal the session reports.
  using SessionError = Event<const LMKernalError&>;

  // Raised by the subsystems below the session: the events of core/SessionEvents.h.

  // Raised when the head pose becomes ready (the lost-tracking reason turns NONE).
  static HMDPoseTrackerEvent& OnHMDPoseReady;
  // Raised when tracking is lost (the lost-tracking reason leaves NONE).
  static HMDPoseTrackerEvent& OnHMDLostTracking;
  // Raised with the previous and the new tracking type when the mode changes.
  static HMDPoseTrackerModeChangeEvent& OnChangeTrackingMode;
  // Raised with each glasses event (put on, taken off, ...).
  static Event<GlassesEventType>& OnGlassesStateChanged;
  // Raised with the reason when the glasses disconnect or ask the app to quit.
  static Event<GlassesDisconnectReason>& OnGlassesDisconnect;
  // Raised with each error of level Normal; add and remove are lock-free.
  static SessionError OnKernalError;

  // Session lifecycle (main thread).

  // Creates the session for the component (in state UnInitialized or Destroyed): settings, device,
  // target-device check, native wrappers, tracking creation on the worker; state Initialized.
  void CreateSession(LMKernal::LMSessionBehaviour* session);
  // Starts the session once creation has finished: the renderer with the eye cameras, the trackables, then tracking on
  // the worker, which sets the state to Running. Nothing when Running, Destroyed or after a session error.
  void StartSession();
  // Runs `callback` once on the main thread when creation has finished; never after a session
  // error. Waits on the kernel updater, frame by frame.
  void AfterInitialized(std::function<void()> callback);
  // Applies a configuration on the worker; refused (logged) while UnInitialized, Paused or Destroyed, or after a
  // session error.
  void SetConfiguration(const std::shared_ptr<LMSessionConfig>& config);
  // Recentres tracking on the worker; only while Running without a session error.
  void Recenter();
  // Pauses the session (trackables, renderer, tracking, device); only while Running. State Paused.
  void DisableSession();
  // Resumes a paused session (trackables, tracking, renderer, device). State Running.
  void ResumeSession();
  // Tears the session down (state Destroyed first); also after a session error. A second call does nothing.
  void DestroySession();
  // Does nothing.
  void SetFPSMode(int /*frameRateMode*/) {}

  // The one funnel for kernel errors.
  void OprateInitException(const std::exception& e);
  // The same for an error held by pointer.
  void OprateInitException(const std::shared_ptr<LMKernalError>& e);
  // The same for a captured exception.
  void OprateInitException(std::exception_ptr e);

  // The user text of an error (the tips of NativeConstants).
  static std::string GetErrorTipDesc(const std::exception* e);
  // The tip shown for an error: "Error Code-{0}, {1}" for a native error, else its user text.
  static std::string GetErrorTip(const std::exception* e);

  // Properties.

  // Why tracking is lost this frame, or NONE.
  LMKernal::LostTrackingReason LostTrackingReason() const { return m_LostTrackingReason.load(); }
  // UnInitialized, Initialized, Running, Paused or Destroyed.
  LMKernal::SessionState SessionState() const { return m_SessionState.load(); }
  // The session component, or null.
  LMKernal::LMSessionBehaviour* LMSessionBehaviour() const;
  // The session's pose tracker, or null.
  LMKernal::LMHMDPoseTracker* LMHMDPoseTracker() const;
  // Replaced by each CreateSession on the main thread, read by the worker too.
  std::shared_ptr<NativeInterface> NativeAPI() const { return m_NativeAPI.load(std::memory_order_acquire); }
  // The renderer on the session component's object, or null.
  LMKernal::LMRenderer* LMRenderer() const;
  // The virtual displayer recorded by the session, or null.
  LMVirtualDisplayer* VirtualDisplayer() const;
  // Records the virtual displayer (it registers itself).
  void SetVirtualDisplayer(LMVirtualDisplayer* displayer);
  // The tracking-mode change listener of the session, or null.
  LMTrackingModeChangedListener* TrackingLostListener() const { return m_TrackingLostListener.get(); }
  // The trackable manager of the session, or null.
  LMTrackableManager* TrackableFactory() const { return m_TrackableFactory.get(); }
  // The tracking subsystem ("Subsystem.Tracking"), found on first use.
  LMTrackingSubsystem* TrackingSubSystem();
  // The notification listener in the scene, or null.
  LMNotificationListener* NotificationListener() const;
  // Whether a High error was handled (the session then only tears down).
  bool IsSessionError() const { return m_IsSessionError.load(); }
  // Whether the session is created and not destroyed.
  bool IsInitialized() const;
  // The pose tracker's centre anchor, else the main camera's transform.
  Vexo::Transform* CenterCameraAnchor() const;
  // The left eye camera's transform, or null without a pose tracker.
  Vexo::Transform* LeftCameraAnchor() const;
  // The right eye camera's transform, or null without a pose tracker.
  Vexo::Transform* RightCameraAnchor() const;
  // The error window shown for the handled High error, if any (main thread).
  Vexo::GameObject* ErrorTipWindow() const;
  // Text of the tip shown for the handled High error ("" when none).
  std::string ErrorTipText() const;
  // The session component's configuration, safe to read from any thread.
  std::shared_ptr<LMSessionConfig> CurrentSessionConfig() const;

  // Parts of the input facade the session tears down with it; the input facade registers them
  // when it wakes.
  using InputHooks = InputTeardownHooks;
  // Records the parts of the input facade the session tears down.
  static void SetInputHooks(InputHooks hooks);

 private:
  friend class SingleTon<LMSessionManager>;
  LMSessionManager();

  void SetAppSettings();
  void LoadNotification();
  void AutoAdaptSessionConfig();
  void CreateTrackingTask(TrackingType type);
  void StartStep(uint64_t sessionId);
  // Worker tasks carry the id of the session that queued them and do nothing once that session
  // was destroyed (a new session gets a new id).
  bool IsCurrentSession(uint64_t sessionId) const { return m_SessionId.load() == sessionId; }
  void OnPreUpdate();
  // Plane and image finding need 6DoF tracking (of the session's pose tracker) and glasses other
  // than KelvraTwo.
  bool FindingAllowedWith(const LMKernal::LMHMDPoseTracker* tracker) const;
  // Each frame: a tracking mode that left 6DoF (or came back) switches finding off (or on).
  void FollowTrackingMode(const LMKernal::LMHMDPoseTracker* tracker);
  void ShowErrorTips(const std::exception& e);
  void SetState(LMKernal::SessionState state) { m_SessionState.store(state); }

  std::atomic<LMKernal::SessionState> m_SessionState{LMKernal::SessionState::UnInitialized};
  std::atomic<LMKernal::LostTrackingReason> m_LostTrackingReason{LMKernal::LostTrackingReason::INITIALIZING};
  std::atomic<bool> m_IsSessionError{false};
  std::atomic<uint64_t> m_SessionId{0};
  // A creation that stopped before Initialized (missing tracker, unsupported device) may have
  // started the device and found the input running: its destruction releases those.
  std::atomic<bool> m_CreationStopped{false};
  // From StartSession until its worker task switched the state to Running (or gave up).
  std::atomic<bool> m_Starting{false};
  // Taken while the id changes with the state (create, destroy) and by the worker's switch to
  // Running, so a task of an ended session can never move a newer session's state.
  std::mutex m_LifecycleLock;

  Vexo::Ref<LMKernal::LMSessionBehaviour> m_SessionBehaviour;
  Vexo::Ref<LMKernal::LMHMDPoseTracker> m_PoseTracker;
  Vexo::Ref<LMKernal::LMRenderer> m_Renderer;
  Vexo::Ref<LMKernal::LMVirtualDisplayer> m_VirtualDisplayer;
  Vexo::Ref<LMKernal::LMNotificationListener> m_NotificationListener;
  Vexo::Ref<Vexo::GameObject> m_ErrorTipWindow;
  std::atomic<std::shared_ptr<NativeInterface>> m_NativeAPI;
  // What m_NativeAPI holds, for the frame's reads on the main thread, which alone replaces it.
  NativeInterface* m_MainThreadNativeAPI = nullptr;
  std::unique_ptr<LMTrackingModeChangedListener> m_TrackingLostListener;
  std::unique_ptr<LMTrackableManager> m_TrackableFactory;
  // A copy of the configuration last handed to SetConfiguration, before the finding rule (main thread).
  std::shared_ptr<LMSessionConfig> m_RequestedConfig;
  bool m_KelvraTwo = false;  // read when the session starts (main thread)
  std::atomic<LMTrackingSubsystem*> m_TrackingSubSystem{nullptr};
  Delegate<> m_PreUpdateDelegate;

  mutable std::mutex m_ConfigLock;
  std::shared_ptr<LMSessionConfig> m_SessionConfig;  // guarded by m_ConfigLock
  // The finding modes of the session's configuration before creation outside 6DoF switched them
  // off, if it did (guarded by m_ConfigLock).
  std::optional<std::pair<TrackablePlaneFindingMode, TrackableImageFindingMode>> m_AskedBeforeRule;
  mutable std::mutex m_TipLock;
  std::string m_ErrorTipText;  // guarded by m_TipLock
};

}  // namespace LMKernal
