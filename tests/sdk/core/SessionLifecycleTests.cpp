/*
 * Drives SDK sessions through their lifecycle on simulated glasses and checks the session state,
 * the simulator's live handle counts and the captured log. Most tests build a virtual display and
 * a session object, then step frames until a predicate holds; StepFrame drains the worker after
 * each frame, so work queued by that frame is done before the predicate is read again. Tests that
 * provoke a session error run their body in a child process through SESSION_ISOLATED, since the
 * error would stay with this one, and report through returned text instead of gtest assertions.
 * The manager is one object for the whole process, so subscribers to its static delegates are
 * removed by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/LMGlassesConnectError.h"
#include "core/LMGlassesNotAvailbleError.h"
#include "core/LMNativeError.h"
#include "core/LMUnSupportDeviceError.h"
#include "core/NativeConstants.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "device/LMDeviceSubsystem.h"
#include "rendering/LMRenderer.h"
#include "session/LMGlassesInitErrorTip.h"
#include "session/LMNotificationListener.h"
#include "SessionSceneFixture.h"
#include "trackable/LMTrackableManager.h"
#include "trackable/LMTrackableSubsystem.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMTrackingSubsystem.h"
#include "vexo/Application.h"
#include "vexo/Prefab.h"
#include "vexo/ui/Text.h"

using namespace LMKernal;
using namespace SessionTesting;

namespace {

class SdkCoreSession : public SessionTest {};

// Gives empty text on success so that results can be joined with +=: the sum is empty only if all
// joined checks passed, and SESSION_ISOLATED turns that into exit code 0. The caller builds `what`
// even when `ok` is true, so a message must not read through a pointer that may be null.
std::string Check(bool ok, const std::string& what) { return ok ? std::string() : what; }

}  // namespace

// Follows one session from creation to destruction, destroys it a second time, then brings up
// another in the same process to show that nothing of the first is left over or missing.
TEST_F(SdkCoreSession, CreatesStartsAndRunsThenDestroysAndCreatesAgain) {
  Vexo::LogCapture log;
  MakeVirtualDisplay();
  Vexo::GameObject* session = MakeSessionObject(MakeConfig());
  // No frame has been stepped yet: adding the session component is enough to reach Initialized,
  // with the renderer and the native interface already in place.
  EXPECT_EQ(manager.SessionState(), SessionState::Initialized);
  ASSERT_NE(manager.LMRenderer(), nullptr);
  EXPECT_EQ(manager.LMRenderer()->gameObject(), session);
  EXPECT_NE(manager.NativeAPI(), nullptr);

  // StepUntil reads the predicate again only after the worker's queue has drained, so the tracking
  // start and the configuration queued by the starting frame have taken effect by the checks
  // below.
  ASSERT_TRUE(StepUntil(IsRunning));
  EXPECT_TRUE(manager.TrackableFactory()->TrackableSubsystem()->running());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
  for (const char* line :
       {"[Info][LMSessionManager] targetDeviceType : curDevice=KelvraOne, targetDevices=KelvraOne|KelvraTwo",
        "[Info][LMSessionManager] CreateSession : AddComponent LMRenderer",
        "[Info][LMSessionManager] Create tracking : Tracking6Dof",
        "[Info][LMSessionManager] Start session after initialized", "[Info][LMSessionManager] Start tracking",
        "[Info][LMSessionManager] Update config"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  // The configuration reached the tracking features wrapper on the worker.
  EXPECT_EQ(manager.NativeAPI()->Configration().UpdateCount(), 1);

  // The state changes within the call, but the handles are counted only after the worker is idle,
  // because part of the release is left to it.
  manager.DestroySession();
  EXPECT_EQ(manager.SessionState(), SessionState::Destroyed);
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 0);
  EXPECT_FALSE(manager.TrackableFactory()->TrackableSubsystem()->running());
  // A second destruction does nothing: what runs again since the first (the glasses device and
  // the phone display, started by hand here) is left running.
  LMDevice::Subsystem()->Start();
  LMVirtualDisplayer* display = manager.VirtualDisplayer();
  ASSERT_NE(display, nullptr);
  display->Restart();
  ASSERT_TRUE(LMDevice::Subsystem()->running());
  ASSERT_TRUE(display->IsDisplayReady());
  // Clearing here makes the later count of zero manager lines speak for the second DestroySession
  // alone.
  log.Clear();
  manager.DestroySession();
  EXPECT_EQ(manager.SessionState(), SessionState::Destroyed);
  EXPECT_TRUE(LMDevice::Subsystem()->running());
  EXPECT_TRUE(display->IsDisplayReady());
  // The one handle is that of the glasses device started by hand: the count was 0 after the first
  // destruction, and the second one must not bring it back there.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
  EXPECT_EQ(log.Count("[LMSessionManager]"), 0u);
  // Undoes the start by hand, so the next session finds the device stopped and has to start it
  // itself.
  LMDevice::Subsystem()->Stop();

  // The old object goes first, because a session component added while another is in the scene
  // destroys itself as a duplicate.
  Vexo::Object::DestroyImmediate(session);
  MakeSessionObject(MakeConfig());
  EXPECT_EQ(manager.SessionState(), SessionState::Initialized);
  // The phone display stopped with the first session serves the new one: its renderer starts.
  ASSERT_TRUE(StepUntil(IsRunningAndRendering));
  // A count of 2 here would mean that the first session had left a handle behind.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
}

// Destruction overtakes the session's own queued work. The tasks still run once the worker is
// released, and must leave no native tracking alive.
TEST_F(SdkCoreSession, SessionDestroyedBeforeItsWorkerTasksRanLeavesNoTrackingBehind) {
  // The worker is held up, so tracking creation and start are still queued at destruction.
  auto release = std::make_shared<std::atomic<bool>>(false);
  // The lambda holds its own reference to the flag, so the flag lives as long as the worker polls
  // it. Everything queued after this task waits behind it.
  AsyncTaskExecuter::Instance().RunAction([release] {
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  MakeVirtualDisplay();
  Vexo::GameObject* session = MakeSessionObject(MakeConfig());
  // Player::Step is called directly because StepFrame also waits for an idle worker, which cannot
  // come about while the blocking task spins.
  Vexo::Player::Step();
  Vexo::Player::Step();  // the start step has queued the tracking start
  Vexo::Object::DestroyImmediate(session);
  *release = true;
  // Runs the backlog in full: the blocking task ends, then the creation and start queued by the
  // dead session get their turn, and only then are the handles counted.
  ASSERT_TRUE(AsyncTaskExecuter::Instance().WaitUntilIdle());
  EXPECT_EQ(manager.SessionState(), SessionState::Destroyed);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
  // Looking the subsystem up makes it, with its native tracking; the next session takes over.
  EXPECT_FALSE(manager.TrackingSubSystem()->running());

  // The next session still comes up with its own tracking.
  MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  EXPECT_TRUE(manager.TrackingSubSystem()->running());
  // Still 1 although the lookup above had already made a native tracking: the new session uses
  // that one and does not add a second.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
}

// Like the test before, but the second session is made before the worker is released, so tasks of
// both sessions sit in one queue. The old ones must not act on the new session, although both go
// through the same manager.
TEST_F(SdkCoreSession, SessionMadeAgainWhileTheOldOnesTasksStillWaitComesUpOnItsOwn) {
  // A scene reload while the first session's tracking creation and start are still queued.
  auto release = std::make_shared<std::atomic<bool>>(false);
  AsyncTaskExecuter::Instance().RunAction([release] {
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  MakeVirtualDisplay();
  Vexo::GameObject* first = MakeSessionObject(MakeConfig());
  Vexo::Player::Step();
  Vexo::Player::Step();  // the start step has queued the tracking start
  Vexo::Object::DestroyImmediate(first);
  MakeSessionObject(MakeConfig());
  EXPECT_EQ(manager.SessionState(), SessionState::Initialized);
  *release = true;
  // No frame is stepped between the release and the state check. The new session's own start step
  // has therefore not run, and a Running state could come only from the old session's queued
  // start.
  ASSERT_TRUE(AsyncTaskExecuter::Instance().WaitUntilIdle());
  EXPECT_EQ(manager.SessionState(), SessionState::Initialized) << "the old start must not run the new session";
  // A fixed number of frames instead of StepUntil, so the checks see a settled session and not
  // just the first frame that reached Running.
  for (int i = 0; i < 60; ++i) StepFrame();
  EXPECT_EQ(manager.SessionState(), SessionState::Running);
  ASSERT_NE(manager.TrackingSubSystem(), nullptr);
  EXPECT_TRUE(manager.TrackingSubSystem()->running());
  // Each session queued a tracking creation, so a leak from the old one would show up as 2.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 1);
  ASSERT_NE(manager.LMRenderer(), nullptr);
  EXPECT_EQ(manager.LMRenderer()->CurrentState(), LMRenderer::RendererState::Running);
  EXPECT_GT(LMSimGetComposedFrameCount(), 0u);
}

// Covers the two states in which native tracking exists but is not running: created and not yet
// started, and paused. A release that depended on running tracking would leak the handle in both.
TEST_F(SdkCoreSession, SessionEndedAfterTrackingWasMadeButBeforeItStartedReleasesIt) {
  MakeVirtualDisplay();
  Vexo::GameObject* session = MakeSessionObject(MakeConfig());
  // Only the worker is drained and no frame is stepped, so the creation queued with the session
  // has run while the start, which needs a frame, has not.
  ASSERT_TRUE(AsyncTaskExecuter::Instance().WaitUntilIdle());  // tracking created, not started
  ASSERT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
  ASSERT_FALSE(manager.TrackingSubSystem()->running());
  Vexo::Object::DestroyImmediate(session);
  ASSERT_TRUE(AsyncTaskExecuter::Instance().WaitUntilIdle());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);

  // Paused, then destroyed: the paused tracking is released too.
  MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunningAndRendering));
  Vexo::Player::SetPaused(true);
  ASSERT_EQ(manager.SessionState(), SessionState::Paused);
  // Resetting the player destroys the session object while it is still paused, so the release
  // happens without a resume in between.
  Vexo::Player::Reset();
  ASSERT_TRUE(AsyncTaskExecuter::Instance().WaitUntilIdle());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 0);
}

TEST_F(SdkCoreSession, SecondSessionComponentDestroysItselfAndLeavesTheSessionAlone) {
  MakeVirtualDisplay();
  Vexo::GameObject* first = MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  // A Ref reads as null once its object is destroyed, as `second` shows below. Comparing it with
  // the raw pointer at the end therefore proves that the first object survived.
  Vexo::Ref<Vexo::GameObject> firstRef = first;

  Vexo::LogCapture log;
  Vexo::Ref<Vexo::GameObject> second = MakeSessionObject(MakeConfig(), true, "LMSession2");
  // Destruction of the duplicate waits for the end of the frame, so the object can still be
  // inspected here; only its active flag has changed so far.
  ASSERT_NE(second.Get(), nullptr);
  EXPECT_FALSE(second->activeSelf()) << "the duplicate is out of play at once";
  EXPECT_TRUE(second->GetComponent<LMSessionBehaviour>()->isDirty);
  EXPECT_TRUE(
      log.Contains("Trying to instantiate a second instance of singleton class LMSessionBehaviour. "
                   "Additional Instance was destroyed"));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error,
                           "[Error][LMSessionManager] Multiple SessionBehaviour components cannot "
                           "exist in the scene. Destroying the newest."));
  StepFrame();
  EXPECT_EQ(second.Get(), nullptr) << "and destroyed by the end of the frame";
  EXPECT_TRUE(IsRunning());
  EXPECT_EQ(firstRef.Get(), first);
  EXPECT_EQ(manager.LMSessionBehaviour()->gameObject(), first);
  // The duplicate's teardown must not reach DestroySession: the manager is shared, so that call
  // would end the first component's session.
  EXPECT_FALSE(log.Contains("[SessionBehaviour] OnDestroy: DestroySession"));
}

// Pausing and resuming take effect inside SetPaused. No frame is stepped before the checks, so the
// device and the trackables must have stopped or restarted by the time the call returns.
TEST_F(SdkCoreSession, PauseAndResumeFollowTheApplication) {
  MakeVirtualDisplay();
  MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  Vexo::LogCapture log;
  Vexo::Player::SetPaused(true);
  EXPECT_EQ(manager.SessionState(), SessionState::Paused);
  EXPECT_FALSE(LMDevice::Subsystem()->running());
  EXPECT_FALSE(manager.TrackableFactory()->TrackableSubsystem()->running());
  EXPECT_TRUE(log.Contains("[Info][SessionBehaviour] OnApplicationPause: pause=True"));
  // While paused the configuration is refused with the state's name.
  manager.SetConfiguration(MakeConfig());
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMSessionManager] Can not set configuration in this state:Paused"));

  Vexo::Player::SetPaused(false);
  EXPECT_EQ(manager.SessionState(), SessionState::Running);
  EXPECT_TRUE(LMDevice::Subsystem()->running());
  EXPECT_TRUE(manager.TrackableFactory()->TrackableSubsystem()->running());
}

// Runs in a child process because it needs a manager that has not yet had a session; in this
// process, earlier tests may already have moved it past UnInitialized.
TEST_F(SdkCoreSession, SetConfigurationBeforeStartIsRefusedThenAcceptedOnceInitialized) {
  SESSION_ISOLATED([] {
    Vexo::LogCapture log;
    LMSessionManager& m = LMSessionManager::Instance();
    m.SetConfiguration(MakeConfig());
    std::string f = Check(
        log.Contains(Vexo::LogType::Error, "[LMSessionManager] Can not set configuration in this state:UnInitialized"),
        "UnInitialized not refused");
    MakeVirtualDisplay();
    MakeSessionObject(MakeConfig());
    // Written as std::string because all returns of the lambda must deduce the same type; a bare
    // literal would not compile beside `return f`.
    if (m.SessionState() != SessionState::Initialized) return std::string("not Initialized");
    auto config = MakeConfig();
    config->PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
    m.SetConfiguration(config);
    AsyncTaskExecuter::Instance().WaitUntilIdle();
    // No frame has been stepped, so the session has not started and this one update comes from
    // SetConfiguration. The refused call before it must not have been kept and applied later,
    // which would make the count 2.
    f += Check(m.NativeAPI()->Configration().UpdateCount() == 1, " config not applied");
    f += Check(m.NativeAPI()->Configration().AppliedPlaneFindingMode() == TrackablePlaneFindingMode::HORIZONTAL,
               " wrong plane mode");
    return f;
  });
}

// Without the pose tracker, creation fails with a session error and the state stays UnInitialized.
// The user sees the general unknown-error tip, while the name of the missing component goes to the
// log only.
TEST_F(SdkCoreSession, MissingPoseTrackerShowsTheMissingComponentTip) {
  SESSION_ISOLATED([] {
    Vexo::LogCapture log;
    MakeSessionObject(MakeConfig(), /*withTracker=*/false);
    StepFrame();
    LMSessionManager& m = LMSessionManager::Instance();
    std::string f =
        Check(log.Contains(Vexo::LogType::Error,
                           "[LMSessionManager] Can not find the LMHMDPoseTracker in the LMSessionBehaviour object."),
              "no missing-tracker line");
    f += Check(log.Contains("[LMSessionManager] Kernal error:Missing the key component of 'LMHMDPoseTracker'."),
               " no kernal error line");
    f += Check(m.IsSessionError(), " no session error");
    f += Check(m.ErrorTipText() == NativeConstants::UnknowErrorTip, " tip: " + m.ErrorTipText());
    f += Check(m.SessionState() == SessionState::UnInitialized, " state changed");
    return f;
  });
}

// With no project configuration the list of target devices is empty, so no device can match, and
// KelvraOne is reported as unsupported. The error then removes the session object and the virtual
// display and opens a window whose confirmation quits the application.
TEST_F(SdkCoreSession, MissingProjectConfigurationIsAnUnsupportedDeviceAndConfirmQuits) {
  SESSION_ISOLATED([] {
    // Records kill requests instead of letting them end the process; the checks after Confirm
    // depend on that.
    Android::ScopedTerminator kills;
    Vexo::LogCapture log;
    auto config = std::make_shared<LMSessionConfig>();  // no project configuration
    MakeVirtualDisplay();
    Vexo::Ref<Vexo::GameObject> session = MakeSessionObject(config);
    LMSessionManager& m = LMSessionManager::Instance();
    // The tip text is set while the session object is being made, before any frame. The window and
    // the removal of the scene objects are looked for only after the next one.
    std::string f = Check(m.ErrorTipText() == NativeConstants::UnSupportDeviceErrorTip, "tip: " + m.ErrorTipText());
    f += Check(log.Contains("[LMSessionManager] targetDeviceType : curDevice=KelvraOne, targetDevices="),
               " no target line");
    f += Check(log.Contains("[LMSessionManager] Kernal error:Unsuppport running on KelvraOne!"), " no error line");
    StepFrame();
    f += Check(session.Get() == nullptr, " session object survived");
    f += Check(Vexo::Object::FindObjectOfType<LMVirtualDisplayer>() == nullptr, " virtual display survived");
    LMGlassesInitErrorTip* tip = LMGlassesInitErrorTip::Current();
    // Returns early because the checks below read through `tip`; what has failed so far is kept in
    // the returned text.
    if (tip == nullptr) return f + " no window";
    f += Check(tip->Message() == NativeConstants::UnSupportDeviceErrorTip, " window message");
    Vexo::Text* text = tip->gameObject()->GetComponentInChildren<Vexo::Text>();
    f += Check(text != nullptr && text->text() == NativeConstants::UnSupportDeviceErrorTip, " panel text");
    f += Check(log.Contains(Vexo::LogType::Error,
                            std::string("[LMGlassesInitErrorTip] ") + NativeConstants::UnSupportDeviceErrorTip),
               " tip not logged at error level");
    f += Check(kills.KillCount() == 0, " killed before confirmation");
    f += Check(tip->Confirm(), " confirm refused");
    // Confirming works once: the first call returns true and the second false, so the kill count
    // below is 1 after two calls.
    f += Check(!tip->Confirm(), " confirmed twice");
    f += Check(kills.KillCount() == 1, " confirm did not kill");
    f += Check(log.Contains("[LMDevice] Start To Quit Application."), " no quit line");
    return f;
  });
}

// The first error arrives through the listener and the second straight through
// OprateInitException. Both are logged, but they share one window, and from then on the manager
// accepts only destruction.
TEST_F(SdkCoreSession, HighErrorTwiceOpensOneWindowAndStopsTheSession) {
  SESSION_ISOLATED([] {
    Vexo::LogCapture log;
    MakeVirtualDisplay();
    MakeSessionObject(MakeConfig());
    if (!StepUntil(IsRunning)) return std::string("never ran");
    LMSessionManager& m = LMSessionManager::Instance();
    // Through the listener, as a wrapper would: queued for the main thread and thrown.
    bool thrown = false;
    // The caller gets the exception at once, while the manager's own handling waits for the main
    // thread. That is why no session error is set until StepFrame has run.
    try {
      NativeErrorListener::Check(NativeResult::GlassesDisconnect, &m, "Probe", true);
    } catch (const LMGlassesConnectError&) {
      thrown = true;
    }
    std::string f = Check(thrown, "GlassesDisconnect not thrown");
    f += Check(!m.IsSessionError(), " handled before the main thread ran");
    StepFrame();
    m.OprateInitException(LMGlassesConnectError(NativeResult::GlassesDisconnect, "again"));
    StepFrame();
    f += Check(Vexo::Object::FindObjectsOfType<LMGlassesInitErrorTip>().size() == 1, " window count");
    // The tip for a glasses connection error starts with its code, here "Error Code-5, ", followed
    // by the fixed text; the other tips checked in this file are the fixed text alone.
    f += Check(m.ErrorTipText() == std::string("Error Code-5, ") + NativeConstants::GlassesDisconnectErrorTip,
               " tip: " + m.ErrorTipText());
    f += Check(log.Count("[LMSessionManager] Kernal error:") == 2, " both errors logged");
    // Everything but destruction stops working.
    m.ResumeSession();
    m.SetConfiguration(MakeConfig());
    f += Check(log.Contains("Can not set configuration in this state:"), " configuration accepted");
    m.DestroySession();
    f += Check(m.SessionState() == SessionState::Destroyed, " destruction blocked");
    return f;
  });
}

// Errors below the session-ending level go to OnKernalError subscribers and change nothing else:
// no session error, no window, and the session keeps running.
TEST_F(SdkCoreSession, NormalErrorsReachOnKernalErrorOnly) {
  MakeVirtualDisplay();
  MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  std::vector<std::string> seen;
  // Kept in a named variable because the same delegate is needed for Remove. It captures the local
  // `seen` by reference, so it must be unsubscribed before the test ends.
  Delegate<const LMKernalError&> subscriber([&](const LMKernalError& e) { seen.push_back(e.what()); });
  LMSessionManager::OnKernalError.Add(subscriber);
  Vexo::LogCapture log;

  // TrackingNotRunning asks for an error but has none: nothing logged, queued or thrown.
  EXPECT_NO_THROW(NativeErrorListener::Check(NativeResult::TrackingNotRunning, &manager, "Probe", true));
  // The last argument asks for a throw, yet a plain Failure is only queued for the subscribers;
  // GlassesDisconnect with the same argument does throw.
  EXPECT_NO_THROW(NativeErrorListener::Check(NativeResult::Failure, &manager, "Probe", true));
  EXPECT_TRUE(seen.empty()) << "handled on the main thread's next drain, not at once";
  StepFrame();
  LMSessionManager::OnKernalError.Remove(subscriber);
  // Comparing the whole vector also shows that TrackingNotRunning delivered nothing, since a
  // second entry would fail the check.
  EXPECT_EQ(seen, std::vector<std::string>{"[LMSessionManager] Probe: Failed!"});
  EXPECT_FALSE(log.Contains("TrackingNotRunning"));
  EXPECT_FALSE(manager.IsSessionError());
  EXPECT_EQ(LMGlassesInitErrorTip::Current(), nullptr);
  EXPECT_TRUE(IsRunning());
}

// With force kill switched off in the configuration, a quit request leaves the process and the
// session running and only marks the glasses device for a reset, which the next resume carries
// out.
TEST_F(SdkCoreSession, QuitRequestFromTheGlassesWithoutForceKillResetsTheGlassesOnResume) {
  MakeVirtualDisplay();
  auto config = MakeConfig();
  config->ForceKillWhileGlassSwitchMode = false;
  MakeSessionObject(config);
  ASSERT_TRUE(StepUntil(IsRunning));
  // Saved before the event, so that the new control can be told from the old one after the resume.
  const uint64_t handleBefore = LMDevice::Subsystem()->GlassesControlHandle();
  Vexo::LogCapture log;

  // Delivered by the simulator's event thread through the native callback.
  ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_NOTIFY_TO_QUIT_APP, 0, 0, 0), LM_SUCCESS);
  // The event comes in on another thread, so the test waits for its effect and cannot expect it
  // straight after scheduling.
  ASSERT_TRUE(StepUntil([&] { return LMDevice::Subsystem()->IsResetOnNextResume(); }));
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  EXPECT_TRUE(log.Contains("[LMDevice] OnGlassesDisconnectEvent:NOTIFY_TO_QUIT_APP"));
  EXPECT_TRUE(
      log.Contains("[LMDevice] OnGlassesDisconnectEvent: forceKill=False, ForceKillWhileGlassSwitchMode=False"));
  EXPECT_EQ(terminator.KillCount(), 0u);
  EXPECT_TRUE(IsRunning());

  Vexo::Player::SetPaused(true);
  Vexo::Player::SetPaused(false);
  EXPECT_FALSE(LMDevice::Subsystem()->IsResetOnNextResume());
  EXPECT_NE(LMDevice::Subsystem()->GlassesControlHandle(), handleBefore) << "the glasses control was made afresh";
  // The old control was released when the new one was made; otherwise two handles would be alive.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
}

TEST_F(SdkCoreSession, GlassesDisconnectEndsTheProcessThroughForceKill) {
  // Frames submitted after the loss fail with a fatal error too, which stays with the process.
  SESSION_ISOLATED([] {
    Android::ScopedTerminator kills;
    MakeVirtualDisplay();
    MakeSessionObject(MakeConfig());
    // Waits for the renderer as well as the session, so the glasses are lost while frames are
    // being submitted.
    if (!StepUntil(IsRunningAndRendering)) return std::string("never rendered");
    Vexo::LogCapture log;
    if (LMSimScheduleEvent(LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT, 0, 0, 0) != LM_SUCCESS) return std::string("event");
    if (!StepUntil([&] { return kills.KillCount() > 0; })) return std::string("no kill");
    std::string f = Check(log.Contains("[LMDevice] ForceKill: release=True"), "no ForceKill line");
    f += Check(LMSessionManager::Instance().SessionState() == SessionState::Destroyed, " session not destroyed");
    // The force kill releases the SDK before it ends the process; without the timeout line, that
    // release finished within its time limit.
    f += Check(!log.Contains("Release sdk timeout"), " timed out");
    // Comparing the whole list proves both that there was exactly one kill and that it was aimed
    // at this process.
    f += Check(kills.Kills() == std::vector<int>{Android::Process::MyPid()}, " kill count");
    return f;
  });
}

TEST_F(SdkCoreSession, WearStateChangesArriveOnTheMainThread) {
  MakeVirtualDisplay();
  MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  std::vector<GlassesEventType> seen;
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offMain = false;
  // The thread is compared inside the callback, where the delivering thread can be seen, and the
  // result is checked after the subscriber has been removed.
  Delegate<GlassesEventType> subscriber([&](GlassesEventType t) {
    if (std::this_thread::get_id() != mainThread) offMain = true;
    seen.push_back(t);
  });
  LMSessionManager::OnGlassesStateChanged.Add(subscriber);
  Vexo::LogCapture log;
  ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_PUT_OFF, 0, 0, 0), LM_SUCCESS);
  ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
  LMSessionManager::OnGlassesStateChanged.Remove(subscriber);
  EXPECT_EQ(seen, std::vector<GlassesEventType>{GlassesEventType::PutOff});
  EXPECT_FALSE(offMain);
  EXPECT_TRUE(log.Contains("[Info][LMDevice] Glasses put off"));
}

// The session must lower its demands to what the device offers. With TRACKING_3DOF as the only
// feature, tracking falls back to 3DoF, and both HORIZONTAL plane finding and enabled image
// tracking become DISABLE, each with a warning.
TEST_F(SdkCoreSession, AdaptsTrackingAndTrackablesToAKelvraTwoWithout6Dof) {
  // Must come before the session is made, because creation already checks the device type and
  // chooses the tracking mode.
  ASSERT_EQ(LMSimConfigure(R"({"device": {"type": "KelvraTwo", "features": ["TRACKING_3DOF"]}})"), LM_SUCCESS);
  auto config = MakeConfig({LMKernal::LMDeviceType::KelvraTwo});
  config->PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
  config->ImageTrackingMode = TrackableImageFindingMode::ENABLE;
  Vexo::LogCapture log;
  MakeVirtualDisplay();
  MakeSessionObject(config);
  ASSERT_TRUE(StepUntil(IsRunning));
  EXPECT_TRUE(log.Contains("[Info][LMSessionManager] Create tracking : Tracking3Dof"));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Warning,
                           "[LMSessionManager] AutoAdaptConfig PlaneFindingMode : HORIZONTAL => DISABLE"));
  EXPECT_TRUE(
      log.Contains(Vexo::LogType::Warning, "[LMSessionManager] AutoAdaptConfig ImageTrackingMode : ENABLE => DISABLE"));
  // The adaptation writes into the caller's own configuration object, so a configuration reused
  // for another session keeps the lowered values.
  EXPECT_EQ(config->PlaneFindingMode, TrackablePlaneFindingMode::DISABLE);
  EXPECT_EQ(LMSimGetTrackingMode(), LM_TRACKING_MODE_3DOF);
  EXPECT_EQ(manager.NativeAPI()->Configration().AppliedPlaneFindingMode(), TrackablePlaneFindingMode::DISABLE);
}

TEST_F(SdkCoreSession, RecenterRunsOnTheWorkerOnlyWhileRunning) {
  MakeVirtualDisplay();
  MakeSessionObject(MakeConfig());
  manager.Recenter();  // Initialized: ignored
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  EXPECT_EQ(LMSimGetTrackingRecenterCount(), 0);
  ASSERT_TRUE(StepUntil(IsRunning));
  manager.Recenter();
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  // The count is 1 and not 2: the call made while Initialized was dropped, not held back until the
  // session ran.
  EXPECT_EQ(LMSimGetTrackingRecenterCount(), 1);
}

// Pins the exact order of the component's callbacks over a run, one disable and enable, and the
// destruction, which disables the component before destroying it.
TEST_F(SdkCoreSession, ComponentLifecycleDrivesTheSessionWithTaggedLines) {
  Vexo::Application::SetDebugBuild(false);  // a release build of the application keeps the field's level
  Vexo::LogCapture log;
  MakeVirtualDisplay();
  Vexo::GameObject* session = MakeSessionObject(MakeConfig());
  ASSERT_TRUE(StepUntil(IsRunning));
  LMSessionBehaviour* component = manager.LMSessionBehaviour();
  component->SetEnabled(false);
  EXPECT_EQ(manager.SessionState(), SessionState::Paused);
  component->SetEnabled(true);
  EXPECT_EQ(manager.SessionState(), SessionState::Running);
  Vexo::Object::DestroyImmediate(session);
  EXPECT_EQ(manager.SessionState(), SessionState::Destroyed);
  const std::vector<std::string> expected = {"[SessionBehaviour] logLevel=Info",
                                             "[SessionBehaviour] Awake: CreateSession",
                                             "[SessionBehaviour] OnEnable: ResumeSession",
                                             "[SessionBehaviour] Start: StartSession",
                                             "[SessionBehaviour] OnDisable: DisableSession",
                                             "[SessionBehaviour] OnEnable: ResumeSession",
                                             "[SessionBehaviour] OnDisable: DisableSession",
                                             "[SessionBehaviour] OnDestroy: DestroySession"};
  std::vector<std::string> seen;
  for (const auto& line : log.Lines()) {
    const auto at = line.text.find("[SessionBehaviour]");
    // Cuts off what stands before the tag, so "[Info][SessionBehaviour] Start: StartSession" is
    // compared as "[SessionBehaviour] Start: StartSession". Comparing whole lists also catches
    // repeated or extra lines, which Contains would miss.
    if (at != std::string::npos) seen.push_back(line.text.substr(at));
  }
  EXPECT_EQ(seen, expected);
}

// The component is given Warning in both cases. A debug build overrides it with Debug, while a
// release build keeps it.
TEST_F(SdkCoreSession, LogLevelFollowsTheApplicationsBuildFlag) {
  const struct {
    bool debugBuild;
    LogLevel expected;
    const char* line;
  } cases[] = {{true, LogLevel::Debug, "[SessionBehaviour] logLevel=Debug"},
               {false, LogLevel::Warning, "[SessionBehaviour] logLevel=Warning"}};
  MakeVirtualDisplay();
  for (const auto& c : cases) {
    Vexo::Application::SetDebugBuild(c.debugBuild);
    Vexo::LogCapture log;
    // Built by hand because MakeSessionObject fixes the level at Info. The pose tracker is added
    // before the session component, whose creation looks for it on the same object.
    Vexo::GameObject* go = Vexo::GameObject::Create("LMSession");
    go->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(go->transform()));
    go->AddComponent<LMSessionBehaviour>(LogLevel::Warning, MakeConfig());
    EXPECT_EQ(LMDebugger::logLevel(), c.expected) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    // Clears the scene for the next case, whose session component would otherwise count as a
    // duplicate.
    Vexo::Object::DestroyImmediate(go);
  }
}

TEST_F(SdkCoreSession, NotificationListenerShowsWearChangesWhenEnabled) {
  MakeVirtualDisplay();
  auto config = MakeConfig();
  config->EnableNotification = true;
  MakeSessionObject(config);
  // The listener is there as soon as the session object is made, before the session runs, and only
  // because EnableNotification was set beforehand.
  LMNotificationListener* listener = manager.NotificationListener();
  ASSERT_NE(listener, nullptr) << "made from the \"LMNotificationListener\" template";
  ASSERT_TRUE(StepUntil(IsRunning));
  Vexo::LogCapture log;
  ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_PUT_OFF, 0, 0, 0), LM_SUCCESS);
  ASSERT_TRUE(StepUntil([&] { return !listener->LastNotification().empty(); }));
  EXPECT_EQ(listener->LastNotification(), "Glasses put off");
  EXPECT_TRUE(log.Contains(Vexo::LogType::Warning, "[LMNotificationListener] Warning: Glasses put off"));
}

TEST_F(SdkCoreSession, ConfiguredErrorWindowTemplateIsUsedInsteadOfTheBuiltInOne) {
  SESSION_ISOLATED([] {
    auto config = MakeConfig();
    // The configuration holds a plain pointer to this local, so the prefab has to outlive the
    // frame that opens the window; it lives until the lambda returns.
    Vexo::Prefab custom("CustomTip", [](Vexo::GameObject& root) { LMGlassesInitErrorTip::Build(&root); });
    config->GlassesErrorTipBlueprint = &custom;
    MakeVirtualDisplay();
    MakeSessionObject(config);
    LMSessionManager::Instance().OprateInitException(LMGlassesNotAvailbleError("gone"));
    StepFrame();
    Vexo::GameObject* window = LMSessionManager::Instance().ErrorTipWindow();
    if (window == nullptr) return std::string("no window");
    // A prefix test, so a suffix added to the name when the template is instantiated does not
    // matter.
    std::string f = Check(window->name().rfind("CustomTip", 0) == 0, "window " + window->name());
    LMGlassesInitErrorTip* tip = window->GetComponent<LMGlassesInitErrorTip>();
    f += Check(tip != nullptr && tip->Message() == NativeConstants::GlassesNotAvailbleErrorTip, " message");
    return f;
  });
}
