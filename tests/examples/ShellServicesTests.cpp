// The shell's services outside a scene: QuitApplication with and without the launcher app, and
// the session events listener's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android/Activity.h"
#include "android/Intent.h"
#include "android/ScopedTerminator.h"
#include "core/LMDebugger.h"
#include "core/LMInternalError.h"
#include "core/MainThreadDispather.h"
#include "device/LMDevice.h"
#include "lm_sim.h"
#include "session/LMSessionManager.h"
#include "shell/AppManager.h"
#include "shell/SessionEventsListener.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"

namespace Examples {
namespace {

// Both tests work on process-wide state: the simulator, the platform, the current activity, the
// engine's player and the device singleton. SetUp resets the simulator and remembers the platform;
// TearDown undoes what a test changed, even one that a failed ASSERT ended half-way.
class ShellServices : public ::testing::Test {
 protected:
  void SetUp() override {
    LMSimReset();
    LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Info);
    LMKernal::MainThreadDispather::Initialize();
    m_Platform = Vexo::Application::platform();
  }
  void TearDown() override {
    // The "launcher missing" case marks the launcher unavailable, which would otherwise carry over
    // into later tests on the same activity.
    Android::Activity::Current()->SetActivityAvailable(AppManager::LAUNCHER_CLASS, true);
    Vexo::Application::SetPlatform(m_Platform);
    Vexo::Player::Reset();
    // Also covers a quit case whose ASSERT returned before the loop's own Destroy.
    LMKernal::LMDevice::Instance().Destroy();
  }
  Vexo::RuntimePlatform m_Platform{};
};

// A start is expected only with Android, backToAtrium and an installed launcher together. The
// error belongs to the missing launcher alone: on the desktop nothing starts and nothing is
// reported.
TEST_F(ShellServices, QuitApplicationStartsTheLauncherWhenAskedAndQuitsInEveryCase) {
  struct Case {
    const char* name;
    Vexo::RuntimePlatform platform;
    bool backToAtrium;
    bool launcherInstalled;
    bool expectStart;
    bool expectError;
  } cases[] = {
      {"launcher", Vexo::RuntimePlatform::Android, true, true, true, false},
      {"launcher missing", Vexo::RuntimePlatform::Android, true, false, false, true},
      {"plain quit", Vexo::RuntimePlatform::Android, false, true, false, false},
      {"desktop", Vexo::RuntimePlatform::Desktop, true, true, false, false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that each KillCount covers a single quit; the kill is counted
    // and the test runs on.
    Android::ScopedTerminator terminator;
    Vexo::LogCapture log;
    auto activity = Android::Activity::Current();
    activity->SetActivityAvailable(AppManager::LAUNCHER_CLASS, c.launcherInstalled);
    Vexo::Application::SetPlatform(c.platform);
    // The list may already hold earlier starts, such as the one from the first case, so each case
    // checks growth by 1 or 0 and not a total.
    const size_t startedBefore = activity->StartedActivities().size();
    LMKernal::LMDevice::Instance().Init();

    AppManager::QuitApplication(c.backToAtrium);

    EXPECT_EQ(terminator.KillCount(), 1u) << c.name;
    EXPECT_TRUE(log.Contains("[LMDevice] Start To Quit Application.")) << c.name;
    const auto started = activity->StartedActivities();
    // An ASSERT, because back() below needs a list that is not empty.
    ASSERT_EQ(started.size(), startedBefore + (c.expectStart ? 1 : 0)) << c.name;
    if (c.expectStart) {
      const Android::Intent& intent = started.back();
      EXPECT_EQ(intent.ClassName(), "ai.kelvra.corvane.start.MRAPP");
      EXPECT_EQ(intent.PackageName(), activity->PackageName());
      EXPECT_TRUE(intent.Flags() & Android::Intent::FLAG_ACTIVITY_NEW_TASK);
      ASSERT_NE(intent.GetExtra("displayMode"), nullptr);
    }
    // Compared both ways: the three cases without expectError fail if the error does appear.
    EXPECT_EQ(log.Contains(Vexo::LogType::Error, "[AppManager] Could not start ai.kelvra.corvane.start.MRAPP"),
              c.expectError)
        << c.name;
    LMKernal::LMDevice::Instance().Destroy();
  }
}

TEST_F(ShellServices, SessionEventsListenerLogsTheSixEventsWhileEnabled) {
  Vexo::GameObject* go = Vexo::GameObject::Create("SessionEventsListener");
  auto* listener = go->AddComponent<SessionEventsListener>();
  using M = LMKernal::LMSessionManager;
  // Invokes the static events directly, so no session has to run, and the same six go out with the
  // listener enabled and disabled.
  auto raiseAll = [] {
    M::OnKernalError.Invoke(LMKernal::LMInternalError("boom", LMKernal::Level::Normal));
    M::OnHMDPoseReady.Invoke();
    M::OnHMDLostTracking.Invoke();
    M::OnGlassesStateChanged.Invoke(LMKernal::GlassesEventType::PutOff);
    M::OnGlassesDisconnect.Invoke(LMKernal::GlassesDisconnectReason::NOTIFY_TO_QUIT_APP);
    M::OnChangeTrackingMode.Invoke(LMKernal::TrackingType::Tracking6Dof, LMKernal::TrackingType::Tracking3Dof);
  };
  Vexo::LogCapture log;
  raiseAll();
  std::vector<std::string> lines;
  for (const auto& l : log.Lines())
    if (l.text.find("[SessionEventsListener]") != std::string::npos) lines.push_back(l.text);
  // Comparing the whole vector fixes order and number too, so an event logged twice fails. The
  // kernel error is expected at Info level, without its "boom" text.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[Info][SessionEventsListener] OnKernalError.",
                       "[Info][SessionEventsListener] OnHMDPoseReady.",
                       "[Info][SessionEventsListener] OnHMDLostTracking.",
                       "[Info][SessionEventsListener] OnGlassesStateChanged:PutOff",
                       "[Info][SessionEventsListener] OnGlassesDisconnect:NOTIFY_TO_QUIT_APP",
                       "[Info][SessionEventsListener] OnChangeTrackingMode, from:Tracking6Dof to:Tracking3Dof",
                   }));
  listener->SetEnabled(false);
  // Without this the six lines from the enabled round would still be counted below.
  log.Clear();
  raiseAll();
  EXPECT_EQ(log.Count("[SessionEventsListener]"), 0u);
}

}  // namespace
}  // namespace Examples
