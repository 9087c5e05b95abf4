// The head pose tracker in a running session on the simulated glasses: mode changes, recentring,
// the world matrix, lost-tracking events, the camera rig, and the frame pose it is built on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include <fmt/format.h>

#include "NaNPoseInjection.h"
#include "support/FixedStepSession.h"
#include "vexo/Debug.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"

using namespace LMKernal;
using LMKernal::Testing::FixedStepSession;
using LMKernal::Testing::ScopedNaNPose;
using TrackingModeChangedResult = LMHMDPoseTracker::TrackingModeChangedResult;

namespace {

constexpr float kPosEps = 1e-4f;
constexpr float kDegEps = 0.01f;

float AngleBetween(const Vexo::Quaternion& a, const Vexo::Quaternion& b) { return Vexo::Quaternion::Angle(a, b); }

// Signed angle in (-180, 180] from an Euler component in [0, 360).
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// A head standing still at an engine-space pose, written as the simulator's native pose.
std::string StillHead(const Vexo::Vector3& p, const Vexo::Quaternion& q) {
  const Vexo::Vector3 np = ConversionUtility::ConvertPosition(p);
  const Vexo::Quaternion nq = ConversionUtility::ConvertOrientation(q);
  return fmt::format(R"("head": {{"type": "still", "position": [{}, {}, {}], "rotation": [{}, {}, {}, {}]}})", np.x,
                     np.y, np.z, nq.x, nq.y, nq.z, nq.w);
}

// The head 1.6 m up, half a metre to the side, turned 50 degrees right and looking 30 down,
// with a little roll.
const Vexo::Vector3 kHeadPos(0.5f, 1.6f, -1.0f);
const Vexo::Quaternion kHeadRot = Vexo::Quaternion::Euler(30, 50, 5);

class TrackingHeadPoseTracker : public FixedStepSession {
 protected:
  std::string SimExtra() const override { return StillHead(kHeadPos, kHeadRot); }

  void SetUp() override {
    FixedStepSession::SetUp();
    BuildScene();
    ASSERT_TRUE(RunUntilTracking()) << "session did not come up";
  }

  Vexo::Pose TrackerPose() const {
    return Vexo::Pose(tracker->transform()->position(), tracker->transform()->rotation());
  }

  // Records what a mode-change callback received.
  struct Recorder {
    std::atomic<int> calls{0};
    std::optional<TrackingModeChangedResult> last;
    LMHMDPoseTracker::OnTrackingModeChanged Callback() {
      return [this](TrackingModeChangedResult r) {
        last = r;
        calls.fetch_add(1);
      };
    }
  };
};

}  // namespace

TEST_F(TrackingHeadPoseTracker, FollowsTheFramePoseThroughAnUntouchedWorldMatrix) {
  ASSERT_EQ(tracker->CachedWorldMatrix(), Vexo::Matrix4x4::identity());
  const Vexo::Pose frame = LMFrame::HeadPose();
  // Passed through bit for bit.
  EXPECT_EQ(tracker->transform()->position().x, frame.position.x);
  EXPECT_LT(Vexo::Vector3::Distance(TrackerPose().position, kHeadPos), kPosEps);
  EXPECT_LT(AngleBetween(TrackerPose().rotation, kHeadRot), kDegEps);
  EXPECT_LT(Vexo::Vector3::Distance(frame.position, TruthPose(LMFrame::CurrentPoseTimeStamp()).position), kPosEps);
}

TEST_F(TrackingHeadPoseTracker, CameraRigIsSetUpFromTheGlasses) {
  // Initialised once the session ran: eye offsets of the glasses, projections from their fields of view.
  EXPECT_FALSE(tracker->centerCamera->enabled());
  EXPECT_TRUE(tracker->leftCamera->enabled());  // the renderer turns the eye cameras on each frame
  const Vexo::Vector3 left = tracker->leftCamera->transform()->localPosition();
  const Vexo::Vector3 right = tracker->rightCamera->transform()->localPosition();
  EXPECT_NEAR(left.x, -0.032f, 1e-6f);
  EXPECT_NEAR(right.x, 0.032f, 1e-6f);
  EXPECT_LT(Vexo::Vector3::Distance(tracker->centerAnchor->localPosition(), Vexo::Vector3::zero()), 1e-6f);
  EXPECT_LT(Vexo::Vector3::Distance(tracker->centerCamera->transform()->localPosition(), (left + right) * 0.5f), 1e-6f);
  const NativeMat4f expected = ConversionUtility::GetProjectionMatrixFromFov(NativeFov4f(-0.45f, 0.45f, 0.26f, -0.26f),
                                                                             tracker->leftCamera->nearClipPlane(),
                                                                             tracker->leftCamera->farClipPlane());
  const Vexo::Matrix4x4 actual = tracker->leftCamera->projectionMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected.ToVexoMat4f()[i], 1e-5f) << i;
  EXPECT_EQ(tracker->centerCamera->projectionMatrix(), actual);
  EXPECT_EQ(tracker->HeadRotFromCenter, Vexo::Pose::identity());
}

TEST_F(TrackingHeadPoseTracker, ChangeToTheSameModeIsRefusedAndLeavesTheWorldAlone) {
  Vexo::LogCapture log;
  Recorder rec;
  EXPECT_FALSE(tracker->ChangeTo6Dof(rec.Callback(), false));
  ASSERT_EQ(rec.calls.load(), 1);
  EXPECT_FALSE(rec.last->success);
  EXPECT_EQ(rec.last->trackingType, TrackingType::Tracking6Dof);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] Begin ChangeMode to:Tracking6Dof"));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Warning, "[LMHMDPoseTracker] Change tracking mode faild..."));
  EXPECT_FALSE(tracker->IsTrackModeChanging());
  Settle();
  EXPECT_EQ(tracker->CachedWorldMatrix(), Vexo::Matrix4x4::identity());
  EXPECT_FALSE(log.Contains("CacheWorldMatrix"));
}

TEST_F(TrackingHeadPoseTracker, SecondChangeWhileOneIsInFlightIsRefusedAtOnce) {
  // Hold the worker so the first change stays in flight.
  std::atomic<bool> release{false};
  AsyncTaskExecuter::Instance().RunAction([&] {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  int modeEvents = 0;
  Delegate<TrackingType, TrackingType> onChange([&](TrackingType from, TrackingType to) {
    EXPECT_EQ(from, TrackingType::Tracking6Dof);
    EXPECT_EQ(to, TrackingType::Tracking3Dof);
    ++modeEvents;
  });
  LMHMDPoseTracker::OnChangeTrackingMode.Add(onChange);
  Recorder first;
  Recorder second;
  EXPECT_TRUE(tracker->ChangeTo3Dof(first.Callback(), false));
  EXPECT_TRUE(tracker->IsTrackModeChanging());
  EXPECT_FALSE(tracker->ChangeTo0DofStable(second.Callback(), false));
  ASSERT_EQ(second.calls.load(), 1);
  EXPECT_FALSE(second.last->success);
  EXPECT_EQ(second.last->trackingType, TrackingType::Tracking6Dof);
  EXPECT_EQ(first.calls.load(), 0);
  LMHMDPoseTracker::OnChangeTrackingMode.Remove(onChange);
  EXPECT_EQ(modeEvents, 1);

  release.store(true);
  Settle();
  ASSERT_EQ(first.calls.load(), 1);
  EXPECT_TRUE(first.last->success);
  EXPECT_EQ(first.last->trackingType, TrackingType::Tracking3Dof);
  EXPECT_EQ(tracker->TrackingMode(), TrackingType::Tracking3Dof);
  EXPECT_EQ(LMSimGetTrackingMode(), LM_TRACKING_MODE_3DOF);
  EXPECT_FALSE(tracker->IsTrackModeChanging());
}

TEST_F(TrackingHeadPoseTracker, SuccessfulChangeKeepsThePreviousPositionAndYawOnly) {
  Vexo::LogCapture log;
  const Vexo::Pose before = TrackerPose();
  Recorder rec;
  int resets = 0;
  Delegate<> onReset([&] { ++resets; });
  LMHMDPoseTracker::OnWorldPoseReset.Add(onReset);
  ASSERT_TRUE(tracker->ChangeTo3Dof(rec.Callback(), false));
  Settle();
  LMHMDPoseTracker::OnWorldPoseReset.Remove(onReset);
  ASSERT_TRUE(rec.last && rec.last->success);
  EXPECT_EQ(resets, 1);
  const Vexo::Matrix4x4 world = tracker->CachedWorldMatrix();
  EXPECT_LT(Vexo::Vector3::Distance(ConversionUtility::GetPositionFromTMatrix(world), before.position), kPosEps);
  const Vexo::Vector3 euler = ConversionUtility::GetRotationFromTMatrix(world).eulerAngles();
  EXPECT_NEAR(Signed(euler.x), 0.0f, kDegEps);
  EXPECT_NEAR(Signed(euler.z), 0.0f, kDegEps);
  EXPECT_NEAR(euler.y, before.rotation.eulerAngles().y, kDegEps);
  EXPECT_EQ(tracker->GetCachedWorldPitch(), 0.0f);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] CacheWorldMatrix : UseRelative=False, trackType=Tracking3Dof, pos="));
  EXPECT_TRUE(log.Contains("CacheWorldMatrix Adjust : pos="));
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] End ChangeMode, result:True"));
}

TEST_F(TrackingHeadPoseTracker, FailedNativeSwitchReportsTheOldModeAndKeepsTheWorld) {
  Vexo::LogCapture log;
  ASSERT_EQ(LMSimInjectFault("LMTrackingSetTrackingMode", LM_FAILURE, 1, 0), LM_SUCCESS);
  Recorder rec;
  EXPECT_TRUE(tracker->ChangeTo3Dof(rec.Callback(), false));
  Settle();
  ASSERT_EQ(rec.calls.load(), 1);
  EXPECT_FALSE(rec.last->success);
  EXPECT_EQ(rec.last->trackingType, TrackingType::Tracking6Dof);
  EXPECT_EQ(tracker->TrackingMode(), TrackingType::Tracking6Dof);
  EXPECT_FALSE(tracker->IsTrackModeChanging());
  EXPECT_EQ(tracker->CachedWorldMatrix(), Vexo::Matrix4x4::identity());
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[NativeTracking] SwitchTrackingMode: Failure"));
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] End ChangeMode, result:False"));
  // The lock is free again: the next change goes ahead.
  EXPECT_TRUE(tracker->ChangeTo3Dof(nullptr, false));
  Settle();
  EXPECT_EQ(tracker->TrackingMode(), TrackingType::Tracking3Dof);
}

TEST_F(TrackingHeadPoseTracker, AdaptationFollowsTheGlassesFeatures) {
  struct Case {
    const char* features;
    TrackingType request;
    TrackingType expected;
  };
  const Case cases[] = {
      {R"(["TRACKING_6DOF", "TRACKING_3DOF"])", TrackingType::Tracking6Dof, TrackingType::Tracking6Dof},
      {R"(["TRACKING_3DOF"])", TrackingType::Tracking6Dof, TrackingType::Tracking3Dof},
      {R"([])", TrackingType::Tracking6Dof, TrackingType::Tracking0Dof},
      {R"(["TRACKING_3DOF"])", TrackingType::Tracking3Dof, TrackingType::Tracking3Dof},
      {R"([])", TrackingType::Tracking3Dof, TrackingType::Tracking0Dof},
      {R"(["TRACKING_3DOF"])", TrackingType::Tracking0DofStable, TrackingType::Tracking0DofStable},
      {R"([])", TrackingType::Tracking0DofStable, TrackingType::Tracking0Dof},
      {R"([])", TrackingType::Tracking0Dof, TrackingType::Tracking0Dof},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.features) + " " + ToString(c.request));
    ASSERT_EQ(LMSimConfigure(SimJson(std::string(R"("device": {"features": )") + c.features + "}").c_str()),
              LM_SUCCESS);
    EXPECT_EQ(tracker->AdaptTrackingType(c.request), c.expected);
  }
}

TEST_F(TrackingHeadPoseTracker, ChangeWithAdaptationTargetsWhatTheGlassesSupport) {
  // Glasses that lost 6DOF: asking for 6DOF with adaptation means 3DOF, which is a change.
  ASSERT_EQ(LMSimConfigure(SimJson(R"("device": {"features": ["TRACKING_3DOF"]})").c_str()), LM_SUCCESS);
  Vexo::LogCapture log;
  Recorder rec;
  EXPECT_TRUE(tracker->ChangeTo6Dof(rec.Callback(), true));
  Settle();
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] Begin ChangeMode to:Tracking3Dof"));
  ASSERT_EQ(rec.calls.load(), 1);
  EXPECT_TRUE(rec.last->success);
  EXPECT_EQ(rec.last->trackingType, TrackingType::Tracking3Dof);
  // Without adaptation the request stands as it is.
  EXPECT_TRUE(tracker->ChangeTo6Dof(nullptr, false));
  Settle();
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] Begin ChangeMode to:Tracking6Dof"));
}

TEST_F(TrackingHeadPoseTracker, RecentreWithoutPitchKeepsTheViewPitched) {
  Vexo::LogCapture log;
  int resets = 0;
  Delegate<> onReset([&] { ++resets; });
  LMHMDPoseTracker::OnWorldPoseReset.Add(onReset);
  tracker->ResetWorldMatrix(false);
  LMHMDPoseTracker::OnWorldPoseReset.Remove(onReset);
  EXPECT_EQ(resets, 1);
  // Re-posed at once: the head is the origin, looking along the world forward axis, still pitched.
  EXPECT_LT(TrackerPose().position.magnitude(), kPosEps);
  const Vexo::Vector3 euler = TrackerPose().rotation.eulerAngles();
  EXPECT_NEAR(Signed(euler.y), 0.0f, kDegEps);
  EXPECT_NEAR(Signed(euler.x), 30.0f, kDegEps);
  EXPECT_EQ(tracker->GetCachedWorldPitch(), 0.0f);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] ResetWorldMatrix : resetPitch=False, curPos="));
  // It stays that way on the following frames.
  StepAndSettle();
  EXPECT_LT(TrackerPose().position.magnitude(), kPosEps);
  EXPECT_NEAR(Signed(TrackerPose().rotation.eulerAngles().x), 30.0f, kDegEps);
}

TEST_F(TrackingHeadPoseTracker, RecentreWithPitchLevelsTheView) {
  Vexo::LogCapture log;
  tracker->ResetWorldMatrix(true);
  EXPECT_LT(TrackerPose().position.magnitude(), kPosEps);
  const Vexo::Vector3 euler = TrackerPose().rotation.eulerAngles();
  EXPECT_NEAR(Signed(euler.x), 0.0f, kDegEps);
  EXPECT_NEAR(Signed(euler.y), 0.0f, kDegEps);
  // Looking 30 degrees down is an Euler pitch of 30; the removed pitch is stored negated.
  EXPECT_NEAR(tracker->GetCachedWorldPitch(), -30.0f, kDegEps);
  EXPECT_TRUE(log.Contains("ResetWorldMatrix: forward="));
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] ResetWorldMatrix : resetPitch=True, curPos="));
  StepAndSettle();
  EXPECT_NEAR(Signed(TrackerPose().rotation.eulerAngles().x), 0.0f, kDegEps);
}

TEST_F(TrackingHeadPoseTracker, NonIdentityWorldMatrixIsApplied) {
  tracker->ResetWorldMatrix(false);
  Vexo::Pose pose;
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(pose, LMFrame::CurrentPoseTimeStamp()));
  const Vexo::Pose frame = LMFrame::HeadPose();
  const Vexo::Matrix4x4 expected =
      tracker->CachedWorldMatrix() * ConversionUtility::GetTMatrix(frame.position, frame.rotation);
  EXPECT_LT(Vexo::Vector3::Distance(pose.position, ConversionUtility::GetPositionFromTMatrix(expected)), kPosEps);
  EXPECT_LT(Vexo::Vector3::Distance(pose.position, frame.position), 10.0f);
  EXPECT_GT(Vexo::Vector3::Distance(pose.position, frame.position), 1.0f);
  // The engine-world placement of a native-world pose goes through the same offset.
  const Vexo::Pose placed = ConversionUtility::ApiWorldToVexoWorld(frame);
  EXPECT_LT(Vexo::Vector3::Distance(placed.position, pose.position), kPosEps);
}

TEST_F(TrackingHeadPoseTracker, ZeroDofHoldsTheHeadWhateverTheTime) {
  ASSERT_TRUE(tracker->ChangeTo0Dof(nullptr, true));
  Settle();
  ASSERT_EQ(tracker->TrackingMode(), TrackingType::Tracking0Dof);
  Vexo::Pose a;
  Vexo::Pose b;
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(a, 1));
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(b, 5'000'000'000ull));
  EXPECT_EQ(a, b);
  const Vexo::Matrix4x4 expected = tracker->CachedWorldMatrix();
  EXPECT_LT(Vexo::Vector3::Distance(a.position, ConversionUtility::GetPositionFromTMatrix(expected)), kPosEps);
  for (int i = 0; i < 5; ++i) StepAndSettle();
  EXPECT_LT(Vexo::Vector3::Distance(TrackerPose().position, a.position), kPosEps);
}

TEST_F(TrackingHeadPoseTracker, ExternalProviderReplacesTheNativePose) {
  struct FixedProvider : IExternSlamProvider {
    Vexo::Pose pose{Vexo::Vector3(1, 2, 3), Vexo::Quaternion::Euler(0, 90, 0)};
    uint64_t asked = 0;
    Vexo::Pose GetHeadPoseAtTime(uint64_t timeStamp) override {
      asked = timeStamp;
      return pose;
    }
  } provider;
  Vexo::LogCapture log;
  tracker->RegisterSlamProvider(&provider);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] RegisterSlamProvider"));
  Vexo::Pose pose;
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(pose, 123));
  EXPECT_EQ(provider.asked, 123u);
  EXPECT_EQ(pose.position, provider.pose.position);
  EXPECT_LT(AngleBetween(pose.rotation, provider.pose.rotation), kDegEps);

  // Stabilised: the centre-to-head rotation goes first (HeadRotFromCenter * pose), then the world.
  tracker->HeadRotFromCenter = Vexo::Pose(Vexo::Vector3::zero(), Vexo::Quaternion::Euler(20, 0, 0));
  ASSERT_TRUE(tracker->ChangeTo0DofStable(nullptr, false));
  Settle();
  ASSERT_EQ(tracker->TrackingMode(), TrackingType::Tracking0DofStable);
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(pose, 456));
  EXPECT_EQ(provider.asked, 456u);
  const Vexo::Matrix4x4 expected =
      tracker->CachedWorldMatrix() *
      ConversionUtility::GetTMatrix(provider.pose.position,
                                    tracker->HeadRotFromCenter.rotation * provider.pose.rotation);
  EXPECT_LT(Vexo::Vector3::Distance(pose.position, ConversionUtility::GetPositionFromTMatrix(expected)), kPosEps);
  EXPECT_LT(AngleBetween(pose.rotation, ConversionUtility::GetRotationFromTMatrix(expected)), kDegEps);
  tracker->RegisterSlamProvider(nullptr);
}

TEST_F(TrackingHeadPoseTracker, PauseCachesTheWorldAndForgetsTheFramePose) {
  const Vexo::Pose before = TrackerPose();
  Vexo::LogCapture log;
  Vexo::Player::SetPaused(true);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] OnApplicationPause: pause=True"));
  EXPECT_EQ(LMFrame::CurrentPoseTimeStamp(), 0u);
  EXPECT_EQ(LMFrame::HeadPose(), Vexo::Pose::identity());
  EXPECT_LT(
      Vexo::Vector3::Distance(ConversionUtility::GetPositionFromTMatrix(tracker->CachedWorldMatrix()), before.position),
      kPosEps);
  Vexo::Player::SetPaused(false);
  EXPECT_TRUE(log.Contains("[LMHMDPoseTracker] OnApplicationPause: pause=False"));
}

TEST_F(TrackingHeadPoseTracker, NaNPoseNeverReachesTheFrameOrTheRig) {
  const Vexo::Pose good = LMFrame::HeadPose();
  const uint64_t goodTime = LMFrame::CurrentPoseTimeStamp();
  {
    Vexo::LogCapture log;
    ScopedNaNPose nan;
    for (int i = 0; i < 3; ++i) StepAndSettle();
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[NativeTrack] GetFramePresentHeadPose invalid"));
  }
  EXPECT_EQ(LMFrame::HeadPose(), good);
  EXPECT_EQ(LMFrame::CurrentPoseTimeStamp(), goodTime);
  EXPECT_FALSE(std::isnan(tracker->transform()->position().x));
  StepAndSettle();
  EXPECT_GT(LMFrame::CurrentPoseTimeStamp(), goodTime);
  EXPECT_FALSE(std::isnan(LMFrame::HeadPose().position.x));
}

TEST_F(TrackingHeadPoseTracker, FrameQueriesNeedARunningSession) {
  std::vector<LMPlane*> planes;
  LMPlane stale;
  planes.push_back(&stale);
  LMFrame::GetTrackables(planes, LMTrackableQueryFilter::All);
  EXPECT_TRUE(planes.empty());  // running: cleared, and without a world nothing is found
  const EyePoseData eyes = LMFrame::EyePoseFromHead();
  EXPECT_NEAR(eyes.LEyePose.position.x, -0.032f, 1e-6f);

  LMSessionManager::Instance().DisableSession();
  ASSERT_EQ(LMFrame::SessionStatus(), SessionState::Paused);
  planes.push_back(&stale);
  LMFrame::GetTrackables(planes, LMTrackableQueryFilter::New);
  EXPECT_EQ(planes.size(), 1u);  // paused: left as it was, not even cleared
  Vexo::Pose pose;
  EXPECT_FALSE(LMFrame::GetHeadPoseByTime(pose, LMFrame::CurrentPoseTimeStamp()));
  EXPECT_FALSE(LMFrame::GetHeadPoseRecommend(pose));
  // The eye poses keep the copy of the last running query.
  EXPECT_NEAR(LMFrame::EyePoseFromHead().LEyePose.position.x, -0.032f, 1e-6f);
  LMSessionManager::Instance().ResumeSession();
}

TEST_F(TrackingHeadPoseTracker, ANewSessionInTheSameProcessStartsWithoutAHeadPose) {
  ASSERT_TRUE(LMFrame::isHeadPoseReady());
  Vexo::Object::DestroyImmediate(session);
  Vexo::Object::DestroyImmediate(displayer->gameObject());
  ASSERT_EQ(LMFrame::SessionStatus(), SessionState::Destroyed);
  BuildScene();
  EXPECT_FALSE(LMFrame::isHeadPoseReady()) << "created";
  StepAndSettle();
  EXPECT_FALSE(LMFrame::isHeadPoseReady()) << "its first frame, before the renderer runs";
  EXPECT_TRUE(RunUntilTracking());
  EXPECT_TRUE(LMFrame::isHeadPoseReady());
}

// Tracking comes up, is lost for a while (with two reasons in a row), and comes back.
class TrackingLostEvents : public FixedStepSession {
 protected:
  std::string SimExtra() const override {
    return R"("tracking": {"initializing_s": 0.3, "losses": [
                 {"from_s": 1.0, "to_s": 1.2, "reason": "EXCESSIVE_MOTION"},
                 {"from_s": 1.2, "to_s": 1.4, "reason": "INSUFFICIENT_FEATURES"}]})";
  }
};

TEST_F(TrackingLostEvents, ReadyAndLostAreRaisedOnlyWhenGoodTrackingStartsOrEnds) {
  int ready = 0;
  int lost = 0;
  int managerReady = 0;
  int managerLost = 0;
  Delegate<> onReady([&] { ++ready; });
  Delegate<> onLost([&] { ++lost; });
  Delegate<> onManagerReady([&] { ++managerReady; });
  Delegate<> onManagerLost([&] { ++managerLost; });
  LMHMDPoseTracker::OnHMDPoseReady.Add(onReady);
  LMHMDPoseTracker::OnHMDLostTracking.Add(onLost);
  LMSessionManager::OnHMDPoseReady.Add(onManagerReady);
  LMSessionManager::OnHMDLostTracking.Add(onManagerLost);
  BuildScene();

  Vexo::LogCapture log;
  auto runUntil = [&](double seconds) {
    while (Vexo::Time::timeAsDouble() < seconds) StepAndSettle();
  };
  runUntil(0.9);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(log.Contains("[LMFrame] OnPreUpdate: LostTrackReason=INITIALIZING, pose="));
  runUntil(1.15);
  EXPECT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::EXCESSIVE_MOTION);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(lost, 1);
  runUntil(1.35);
  EXPECT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::INSUFFICIENT_FEATURES);
  EXPECT_EQ(lost, 1);  // one lost reason following another raises nothing
  runUntil(1.6);
  EXPECT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::NONE);
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(managerReady, ready);
  EXPECT_EQ(managerLost, lost);

  LMHMDPoseTracker::OnHMDPoseReady.Remove(onReady);
  LMHMDPoseTracker::OnHMDLostTracking.Remove(onLost);
  LMSessionManager::OnHMDPoseReady.Remove(onManagerReady);
  LMSessionManager::OnHMDLostTracking.Remove(onManagerLost);
}

TEST_F(TrackingLostEvents, FrameStoresNoPoseWhileTrackingInitializesButKeepsOneUnderMotion) {
  // Component by component: the engine's rotation equality does not hold for a zero quaternion.
  auto expectZero = [](const Vexo::Pose& p) {
    const float values[] = {p.position.x, p.position.y, p.position.z, p.rotation.x,
                            p.rotation.y, p.rotation.z, p.rotation.w};
    for (float v : values) EXPECT_EQ(v, 0.0f) << p.ToString(4);
  };
  // Before the session runs the eye poses are the untouched all-zero copy.
  const EyePoseData eyes = LMFrame::EyePoseFromHead();
  expectZero(eyes.LEyePose);
  expectZero(eyes.REyePose);
  expectZero(eyes.RGBEyePose);
  expectZero(LMFrame::HeadPose());

  BuildScene();
  auto runUntil = [&](double seconds) {
    while (Vexo::Time::timeAsDouble() < seconds) StepAndSettle();
  };
  runUntil(0.25);
  // The frame poses are asked for, the reason is taken, the pose is not.
  ASSERT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::INITIALIZING);
  EXPECT_TRUE(LMFrame::isHeadPoseReady());
  EXPECT_EQ(LMFrame::CurrentPoseTimeStamp(), 0u);
  expectZero(LMFrame::HeadPose());

  runUntil(1.05);
  ASSERT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::EXCESSIVE_MOTION);
  const uint64_t during = LMFrame::CurrentPoseTimeStamp();
  StepAndSettle();
  ASSERT_EQ(LMFrame::LostTrackingReason(), LostTrackingReason::EXCESSIVE_MOTION);
  EXPECT_GT(LMFrame::CurrentPoseTimeStamp(), during);
  EXPECT_LT(Vexo::Vector3::Distance(LMFrame::HeadPose().position, TruthPose(LMFrame::CurrentPoseTimeStamp()).position),
            1e-4f);
}

namespace {

// The view across the events after which the glasses' tracking starts again at its origin.
class TrackingWorldContinuity : public TrackingHeadPoseTracker {
 protected:
  void SwitchTo(TrackingType mode) {
    bool started = false;
    switch (mode) {
      case TrackingType::Tracking6Dof:
        started = tracker->ChangeTo6Dof(nullptr, false);
        break;
      case TrackingType::Tracking3Dof:
        started = tracker->ChangeTo3Dof(nullptr, false);
        break;
      case TrackingType::Tracking0Dof:
        started = tracker->ChangeTo0Dof(nullptr, false);
        break;
      case TrackingType::Tracking0DofStable:
        started = tracker->ChangeTo0DofStable(nullptr, false);
        break;
    }
    ASSERT_TRUE(started) << ToString(mode);
    Settle();
    ASSERT_EQ(tracker->TrackingMode(), mode);
  }
  // Paused for a few frames; back once frames reach the display again (the renderer resumes
  // 0.3 s after the session, and the frame pose is fetched again from then on).
  void PauseAndResume() {
    Vexo::Player::SetPaused(true);
    for (int i = 0; i < 5; ++i) StepAndSettle();
    Vexo::Player::SetPaused(false);
    ASSERT_TRUE(RunUntilTracking(60));
  }
};

}  // namespace

TEST_F(TrackingWorldContinuity, StillHeadStaysPutAcrossModeChangesPauseAndRecentre) {
  // The head stands at (0.5, 1.6, -1.0), turned 50 degrees, looking 30 down: each step must
  // leave the rendered head there (in 0DoF only the heading is kept), frame after frame.
  const Vexo::Quaternion headingOnly = Vexo::Quaternion::Euler(0, kHeadRot.eulerAngles().y, 0);
  struct Step {
    const char* what;
    std::function<void()> act;
    Vexo::Quaternion rotation;
  };
  const Step steps[] = {
      {"6DoF to 3DoF", [&] { SwitchTo(TrackingType::Tracking3Dof); }, kHeadRot},
      {"3DoF to 6DoF", [&] { SwitchTo(TrackingType::Tracking6Dof); }, kHeadRot},
      {"6DoF to 0DoF", [&] { SwitchTo(TrackingType::Tracking0Dof); }, headingOnly},
      {"0DoF to 6DoF", [&] { SwitchTo(TrackingType::Tracking6Dof); }, kHeadRot},
      {"pause and resume", [&] { PauseAndResume(); }, kHeadRot},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    for (int i = 0; i < 10; ++i) {
      StepAndSettle();
      SCOPED_TRACE(i);
      EXPECT_LT(Vexo::Vector3::Distance(TrackerPose().position, kHeadPos), 1e-3f) << TrackerPose().position.ToString(3);
      EXPECT_LT(AngleBetween(TrackerPose().rotation, step.rotation), 0.05f)
          << TrackerPose().rotation.eulerAngles().ToString(2);
    }
  }

  // A recentre makes the head the origin of the view: the rendered head is the simulator's
  // recentred pose placed through the world matrix.
  LMSessionManager::Instance().Recenter();
  Settle();
  ASSERT_EQ(LMSimGetTrackingRecenterCount(), 1);
  for (int i = 0; i < 5; ++i) {
    StepAndSettle();
    const Vexo::Pose truth = TruthPose(LMFrame::CurrentPoseTimeStamp());
    EXPECT_LT(truth.position.magnitude(), 1e-4f);
    EXPECT_NEAR(Signed(truth.rotation.eulerAngles().y), 0.0f, 0.05f);
    const Vexo::Matrix4x4 expected =
        tracker->CachedWorldMatrix() * ConversionUtility::GetTMatrix(truth.position, truth.rotation);
    EXPECT_LT(Vexo::Vector3::Distance(TrackerPose().position, ConversionUtility::GetPositionFromTMatrix(expected)),
              1e-3f);
    EXPECT_LT(AngleBetween(TrackerPose().rotation, ConversionUtility::GetRotationFromTMatrix(expected)), 0.05f);
  }
}

namespace {

// A head that walks and turns: native (right-handed) keyframes, 0.56 m/s and 15 degrees/s.
class TrackingWalkingHead : public TrackingWorldContinuity {
 protected:
  std::string SimExtra() const override {
    return R"("head": {"type": "keyframes", "keys": [
                {"t_s": 0, "position": [0, 1.6, 0], "euler_deg": [0, 0, 0]},
                {"t_s": 4, "position": [2, 1.6, -1], "euler_deg": [0, 60, 0]},
                {"t_s": 8, "position": [4, 1.6, -2], "euler_deg": [0, 120, 0]}]})";
  }

  struct Sample {
    Vexo::Pose rendered;
    Vexo::Pose truth;  // the motion model's own pose at the frame's pose time
    TrackingType mode;
    bool tracking;  // the frame's pose was fetched (not paused, not switching)
    bool afterGap;  // frames that reached no display came before this one
  };

  void Record(int frames, bool afterGap = false) {
    for (int i = 0; i < frames; ++i) {
      StepAndSettle();
      const uint64_t stamp = LMFrame::CurrentPoseTimeStamp();
      LMApiMat4f m{};
      Vexo::Pose truth = Vexo::Pose::identity();
      if (stamp != 0 && LMSimGetHeadTruthPose(stamp, LM_SIM_POSE_MODEL, &m) == LM_SUCCESS) {
        ConversionUtility::ApiPoseToVexoPose(FromApi(m), truth);
      }
      const bool tracking = stamp != 0 && LMSessionManager::Instance().SessionState() == SessionState::Running;
      samples.push_back({TrackerPose(), truth, tracker->TrackingMode(), tracking, afterGap && i == 0});
    }
  }

  std::vector<Sample> samples;
};

}  // namespace

TEST_F(TrackingWalkingHead, ViewMovesWithTheHeadAndNeverJumpsAcrossModeChangesAndAResume) {
  Record(20);
  SwitchTo(TrackingType::Tracking3Dof);
  Record(30);
  SwitchTo(TrackingType::Tracking6Dof);
  Record(30);
  PauseAndResume();
  Record(30, /*afterGap=*/true);
  ASSERT_EQ(samples.size(), 110u);
  // Per frame the head moves about 9 mm and turns 0.25 degrees. From one shown frame to the next
  // the view never moves or turns more than the true head did, give or take what a restart adds
  // (the head's motion between the pose cached and the moment tracking restarted: a frame or two).
  int compared = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    const float moved = Vexo::Vector3::Distance(a.rendered.position, b.rendered.position);
    const float turned = AngleBetween(a.rendered.rotation, b.rendered.rotation);
    const float truthMoved = Vexo::Vector3::Distance(a.truth.position, b.truth.position);
    const float truthTurned = AngleBetween(a.truth.rotation, b.truth.rotation);
    EXPECT_LT(moved, truthMoved + 0.03f);
    EXPECT_LT(turned, truthTurned + 1.0f);
    if (!a.tracking || !b.tracking || a.mode != b.mode || b.afterGap) continue;
    // Within a mode the view follows the true head: the same turn, and in 6DoF the same distance.
    ++compared;
    EXPECT_NEAR(turned, truthTurned, 0.01f);
    if (b.mode == TrackingType::Tracking6Dof) {
      EXPECT_NEAR(moved, truthMoved, 1e-3f);
    } else {
      EXPECT_LT(moved, 1e-4f);
    }
  }
  EXPECT_GT(compared, 100);
}

namespace {
class TrackingGlassesWithoutCamera : public FixedStepSession {};
}  // namespace

TEST_F(TrackingGlassesWithoutCamera, StartWritesNoErrorLine) {
  // A supported device without an RGB camera: nothing asks for the camera it does not have.
  ASSERT_EQ(LMSimConfigure(R"({"clock": "manual", "device": {"type": "KelvraTwo", "features": ["TRACKING_3DOF",
            "CONTROLLER"], "display": {"width": 64, "height": 48}}, "tracking": {"initializing_s": 0.1}})"),
            LM_SUCCESS);
  Vexo::LogCapture log;
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  ASSERT_TRUE(StepUntil([&] { return log.Contains("[LMHMDPoseTracker] Initialized success."); }, 60));
  for (int i = 0; i < 10; ++i) StepAndSettle();
  EXPECT_EQ(tracker->TrackingMode(), TrackingType::Tracking3Dof);
  for (const Vexo::LogCapture::Line& line : log.Lines()) {
    // The only error lines are the session's state while it is not running yet.
    if (line.type == Vexo::LogType::Error) {
      EXPECT_EQ(line.text.find('['), std::string::npos) << line.text;
    }
  }
}
