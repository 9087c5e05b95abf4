// Vibrator, activity starts, permissions and screen capture.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "android/Activity.h"
#include "android/AndroidJavaClass.h"
#include "android/AndroidSimulation.h"
#include "android/Intent.h"
#include "android/MediaProjection.h"
#include "android/PermissionManager.h"
#include "android/ScopedLogCapture.h"
#include "android/Vibrator.h"

using namespace Android;

namespace {

// Checks the simulated vibrator, activity starts, permissions and screen capture, through calls by
// Java name as well as through the C++ classes behind them. Accepted vibrations and started
// activities are recorded for later inspection, while rejected ones leave no record. Permission
// and capture requests wait in a queue until Pump runs their callbacks on the calling thread, or
// until an installed dispatcher takes them over. All of this state is process-wide, so the fixture
// resets it around each test.
class AndroidServices : public ::testing::Test {
 protected:
  void SetUp() override { AndroidSimulation::Reset(); }
  void TearDown() override { AndroidSimulation::Reset(); }

  static AndroidJavaObject CurrentActivity() {
    return AndroidJavaClass(Activity::PLAYER_CLASS_NAME).GetStatic<AndroidJavaObject>("currentActivity");
  }
};

TEST_F(AndroidServices, VibratorRecordsDurationAndAmplitude) {
  AndroidJavaObject vibrator = CurrentActivity().Call<AndroidJavaObject>("getSystemService", "vibrator");
  ASSERT_FALSE(vibrator.IsNull());
  EXPECT_TRUE(vibrator.Call<bool>("hasVibrator"));
  vibrator.Call("vibrate", int64_t{100});
  AndroidJavaClass effects("android.os.VibrationEffect");
  vibrator.Call("vibrate", effects.CallStatic<AndroidJavaObject>("createOneShot", int64_t{250}, 128));
  // Three routes feed one record: a duration alone, which gets the default amplitude, an effect
  // object, and this direct C++ call. The list below keeps them in call order.
  Vibrator::Default().Vibrate(40, 255);
  EXPECT_EQ(Vibrator::Default().Vibrations(),
            (std::vector<Vibration>{{100, Vibrator::DEFAULT_AMPLITUDE}, {250, 128}, {40, 255}}));
  EXPECT_EQ(effects.GetStatic<int>("DEFAULT_AMPLITUDE"), Vibrator::DEFAULT_AMPLITUDE);
}

TEST_F(AndroidServices, VibratorRejectsImpossibleVibrationsAndRecordsNothing) {
  // Each row has a single bad value: a duration of 0 or less, or an amplitude of 0, 256 or -2. The
  // first two rows use valid amplitudes, so only the duration can cause their rejection.
  struct Case {
    int64_t ms;
    int32_t amplitude;
  } cases[] = {{0, 100}, {-5, Vibrator::DEFAULT_AMPLITUDE}, {100, 0}, {100, 256}, {100, -2}};
  AndroidJavaClass effects("android.os.VibrationEffect");
  for (auto c : cases) {
    // The same bad values give std::invalid_argument from the C++ class but an
    // AndroidJavaException through the bridge.
    EXPECT_THROW(Vibrator::Default().Vibrate(c.ms, c.amplitude), std::invalid_argument) << c.ms << "," << c.amplitude;
    EXPECT_THROW(effects.CallStatic<AndroidJavaObject>("createOneShot", c.ms, c.amplitude), AndroidJavaException);
  }
  AndroidJavaObject vibrator = CurrentActivity().Call<AndroidJavaObject>("getSystemService", "vibrator");
  EXPECT_THROW(vibrator.Call("vibrate", int64_t{0}), AndroidJavaException);
  EXPECT_TRUE(Vibrator::Default().Vibrations().empty());
}

TEST_F(AndroidServices, StartActivityRecordsClassFlagsAndExtrasAndLogs) {
  // Must exist before startActivity, whose log line is checked at the end.
  ScopedLogCapture log;
  AndroidJavaObject activity = CurrentActivity();
  AndroidJavaObject intent("android.content.Intent");
  int newTask = AndroidJavaClass("android.content.Intent").GetStatic<int>("FLAG_ACTIVITY_NEW_TASK");
  // These calls change the intent in place, so the object they return can be dropped.
  intent.Call<AndroidJavaObject>("setClassName", "com.example.launcher", "com.example.launcher.Start");
  intent.Call<AndroidJavaObject>("addFlags", newTask);
  intent.Call<AndroidJavaObject>("putExtra", "mode", "Atrium");
  intent.Call<AndroidJavaObject>("putExtra", "count", 3);
  intent.Call<AndroidJavaObject>("putExtra", "mode", "Mirror");  // replaces, keeps its place
  activity.Call("startActivity", intent);

  auto started = Activity::Current()->StartedActivities();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].ClassName(), "com.example.launcher.Start");
  EXPECT_EQ(started[0].PackageName(), "com.example.launcher");
  EXPECT_EQ(started[0].Flags(), Intent::FLAG_ACTIVITY_NEW_TASK);
  // Stops the test here if the extra is absent, because the next line dereferences the pointer.
  ASSERT_NE(started[0].GetExtra("mode"), nullptr);
  EXPECT_EQ(started[0].GetExtra("mode")->As<std::string>(), "Mirror");
  // The flags print in hex, and mode comes before count although its value was set last.
  EXPECT_TRUE(log.Contains(
      "[Activity] startActivity: Intent { cmp=com.example.launcher/com.example.launcher.Start flg=0x10000000 "
      "extras={mode=Mirror, count=3} }"));
}

TEST_F(AndroidServices, StartingAMissingActivityFailsAndRecordsNothing) {
  Activity::Current()->SetActivityAvailable("com.example.Missing", false);
  AndroidJavaObject intent("android.content.Intent");
  // setClassName(Context, class) takes the package from the activity.
  intent.Call<AndroidJavaObject>("setClassName", CurrentActivity(), "com.example.Missing");
  // A plain EXPECT_THROW would check only the C++ type, and the Java class name is what tells a
  // missing activity from other bridge errors.
  try {
    CurrentActivity().Call("startActivity", intent);
    FAIL() << "expected ActivityNotFoundException";
  } catch (const AndroidJavaException& e) {
    EXPECT_EQ(e.JavaClassName(), "android.content.ActivityNotFoundException");
  }
  EXPECT_TRUE(Activity::Current()->StartedActivities().empty());
}

TEST_F(AndroidServices, PermissionAnswersFollowThePolicyAndArriveOnlyWhenPumped) {
  // Only the camera gets a policy of its own. RECORD_AUDIO falls back to the default, which grants
  // until it is changed further down.
  PermissionManager::SetPolicy("android.permission.CAMERA", false);
  std::vector<std::pair<std::string, bool>> answers;
  auto record = [&](const std::string& p, bool granted) { answers.emplace_back(p, granted); };
  PermissionManager::RequestPermission(PermissionManager::RECORD_AUDIO, record);
  PermissionManager::RequestPermission("android.permission.CAMERA", record);
  EXPECT_TRUE(answers.empty());  // never inside the request
  // A permission that the policy will grant still counts as not held while its request is pending.
  EXPECT_FALSE(PermissionManager::CheckSelfPermission(PermissionManager::RECORD_AUDIO));
  EXPECT_EQ(PermissionManager::PendingCount(), 2u);

  // Returns the number of answers delivered, and they arrive in the order of the requests.
  EXPECT_EQ(PermissionManager::Pump(), 2u);
  EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{PermissionManager::RECORD_AUDIO, true},
                                                                {"android.permission.CAMERA", false}}));
  EXPECT_TRUE(PermissionManager::CheckSelfPermission(PermissionManager::RECORD_AUDIO));
  EXPECT_FALSE(PermissionManager::CheckSelfPermission("android.permission.CAMERA"));
  // The Java call reports 0 for granted and -1 for denied, not a bool.
  EXPECT_EQ(CurrentActivity().Call<int>("checkSelfPermission", PermissionManager::RECORD_AUDIO), 0);
  EXPECT_EQ(CurrentActivity().Call<int>("checkSelfPermission", "android.permission.CAMERA"), -1);

  // The default decides for names without their own policy, so the Bluetooth request below is
  // refused.
  PermissionManager::SetDefaultPolicy(false);
  PermissionManager::RequestPermission("android.permission.BLUETOOTH", record);
  PermissionManager::Pump();
  EXPECT_EQ(answers.back(), (std::pair<std::string, bool>{"android.permission.BLUETOOTH", false}));
}

TEST_F(AndroidServices, ChainedRequestIsAnsweredOnTheNextPump) {
  // Microphone first, then screen capture from inside the answer, as video capture does.
  AndroidJavaObject projection;
  bool projectionAnswered = false;
  PermissionManager::RequestPermission(PermissionManager::RECORD_AUDIO, [&](const std::string&, bool granted) {
    // A failed ASSERT leaves only this lambda, not the test. The capture request would then never
    // be made, and the later check on projectionAnswered would stop the test.
    ASSERT_TRUE(granted);
    PermissionManager::RequestScreenCapture([&](const AndroidJavaObject& p) {
      projection = p;
      projectionAnswered = true;
    });
  });
  // The callback adds a request while this pump is running. That request is left for the next
  // pump, so each of the two pumps reports 1 answer.
  EXPECT_EQ(PermissionManager::Pump(), 1u);
  EXPECT_FALSE(projectionAnswered);
  EXPECT_EQ(PermissionManager::Pump(), 1u);
  ASSERT_TRUE(projectionAnswered);
  ASSERT_FALSE(projection.IsNull());
  EXPECT_EQ(projection.ClassName(), MediaProjection::CLASS_NAME);
  EXPECT_NE(projection.GetRawObject(), nullptr);
  // Gives access to the C++ object behind the Java reference, so a stop called through the bridge
  // can be observed on it.
  auto grant = MediaProjection::From(projection);
  ASSERT_NE(grant, nullptr);
  EXPECT_FALSE(grant->IsStopped());
  projection.Call("stop");
  EXPECT_TRUE(grant->IsStopped());
  // The history keeps answered requests too, and screen capture is listed under its own name next
  // to ordinary permissions.
  EXPECT_EQ(PermissionManager::Requests(),
            (std::vector<std::string>{PermissionManager::RECORD_AUDIO, PermissionManager::SCREEN_CAPTURE}));
}

TEST_F(AndroidServices, RefusedScreenCaptureGivesNoProjection) {
  PermissionManager::SetScreenCapturePolicy(false);
  bool answered = false;
  // Starts out non-null, so the null check at the end proves that the refusal overwrote it.
  AndroidJavaObject projection = MediaProjection::Create();
  PermissionManager::RequestScreenCapture([&](const AndroidJavaObject& p) {
    answered = true;
    projection = p;
  });
  PermissionManager::Pump();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(projection.IsNull());
  EXPECT_EQ(projection.GetRawObject(), nullptr);
}

TEST_F(AndroidServices, AnswersToOtherThreadsArriveOnThePumpingThread) {
  // A default id matches no running thread, so the final comparison fails if the callback never
  // ran.
  std::thread::id answeredOn;
  std::thread requester([&] {
    PermissionManager::RequestPermission(PermissionManager::RECORD_AUDIO,
                                         [&](const std::string&, bool) { answeredOn = std::this_thread::get_id(); });
  });
  // Joining first guarantees that the request is queued before the pump. By then the requesting
  // thread is gone, and its callback still runs.
  requester.join();
  PermissionManager::Pump();
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST_F(AndroidServices, AThrowingCallbackIsLoggedAndOthersStillGetAnswers) {
  ScopedLogCapture log;
  int delivered = 0;
  PermissionManager::RequestPermission("a", [](const std::string&, bool) { throw std::runtime_error("boom"); });
  PermissionManager::RequestPermission("b", [&](const std::string&, bool) { ++delivered; });
  // The throwing callback counts as answered, hence 2, while delivered reaches only 1.
  EXPECT_EQ(PermissionManager::Pump(), 2u);
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(AndroidServices, DispatcherHookTakesTheAnswersInstead) {
  std::vector<std::function<void()>> engineQueue;
  // The hook receives each answer as a ready-to-run function and decides when it executes.
  PermissionManager::SetDispatcher([&](std::function<void()> answer) { engineQueue.push_back(std::move(answer)); });
  bool granted = false;
  PermissionManager::RequestPermission(PermissionManager::RECORD_AUDIO,
                                       [&](const std::string&, bool g) { granted = g; });
  // Pump delivers nothing itself when a dispatcher is set, so it reports 0. The answer sits in
  // engineQueue and granted stays false until that entry is called.
  EXPECT_EQ(PermissionManager::Pump(), 0u);
  ASSERT_EQ(engineQueue.size(), 1u);
  EXPECT_FALSE(granted);
  engineQueue[0]();
  EXPECT_TRUE(granted);
}

}  // namespace
