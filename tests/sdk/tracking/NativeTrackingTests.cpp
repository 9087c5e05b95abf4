// The native tracking wrappers and the tracking subsystem against the simulated glasses,
// without a session.
#include <gtest/gtest.h>

#include <cmath>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "core/LMDebugger.h"
#include "core/NativeInterface.h"
#include "lm_sim.h"
#include "NaNPoseInjection.h"
#include "rendering/NativeRenderring.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMTrackingSubsystem.h"
#include "tracking/LMTrackingSubsystemDescriptor.h"
#include "tracking/NativeHeadTracking.h"
#include "tracking/NativeTracking.h"
#include "vexo/Debug.h"

using namespace LMKernal;
using LMKernal::Testing::ScopedNaNPose;

namespace {

class TrackingNativeWrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    LMSimReset();
    // Tracking is initialised from the start and the head sits still, away from the origin.
    ASSERT_EQ(LMSimConfigure(R"({"tracking": {"initializing_s": 0},
                                 "head": {"type": "orbit", "radius": 0.5, "height": 1.5, "period_s": 4}})"),
              LM_SUCCESS);
    ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
    ASSERT_EQ(LMSimSetTimeNanos(1'000'000'000), LM_SUCCESS);
    LMDebugger::SetLogLevel(LogLevel::Info);
  }
  void TearDown() override {
    native.HeadTracking().Destroy();
    native.Tracking().Destroy();
    LMSimReset();
  }

  void StartTracking() {
    ASSERT_TRUE(native.Tracking().Create());
    ASSERT_TRUE(native.Tracking().InitTrackingMode(TrackingMode::MODE_6DOF));
    ASSERT_TRUE(native.Tracking().Start());
    ASSERT_TRUE(native.HeadTracking().Start());
  }

  static Vexo::Pose Truth(uint64_t t) {
    LMApiMat4f m{};
    EXPECT_EQ(LMSimGetHeadTruthPose(t, LM_SIM_POSE_TRACKED, &m), LM_SUCCESS);
    Vexo::Pose pose;
    ConversionUtility::ApiPoseToVexoPose(FromApi(m), pose);
    return pose;
  }

  NativeInterface native;
};

void ExpectSamePose(const Vexo::Pose& a, const Vexo::Pose& b, float eps = 1e-5f) {
  EXPECT_NEAR(Vexo::Vector3::Distance(a.position, b.position), 0.0f, eps);
  EXPECT_NEAR(Vexo::Quaternion::Angle(a.rotation, b.rotation), 0.0f, 0.01f);
}

}  // namespace

TEST_F(TrackingNativeWrappers, CreateAndDestroyShareTheHandleWithTheInterface) {
  ASSERT_TRUE(native.Tracking().Create());
  EXPECT_NE(native.TrackingHandle(), 0u);
  EXPECT_EQ(native.TrackingHandle(), native.Tracking().TrackingHandle());
  EXPECT_EQ(native.HeadTracking().TrackingHandle(), native.TrackingHandle());
  EXPECT_TRUE(native.Tracking().Destroy());
  EXPECT_EQ(native.TrackingHandle(), 0u);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
  // Without a handle nothing reaches the library.
  EXPECT_FALSE(native.Tracking().Start());
  EXPECT_FALSE(native.Tracking().Pause());
  EXPECT_FALSE(native.Tracking().Destroy());
  EXPECT_FALSE(native.HeadTracking().Start());
}

TEST_F(TrackingNativeWrappers, NativeFailuresAreReportedUnderTheOperationName) {
  Vexo::LogCapture log;
  ASSERT_EQ(LMSimInjectFault("LMTrackingCreate", LM_FAILURE, 1, 0), LM_SUCCESS);
  EXPECT_FALSE(native.Tracking().Create());
  EXPECT_EQ(native.TrackingHandle(), 0u);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[NativeTracking] Create: Failure")) << log.Lines().size();
}

TEST_F(TrackingNativeWrappers, PresentPoseBeforeStartReportsTheMissingHandle) {
  Vexo::LogCapture log;
  Vexo::Pose pose(Vexo::Vector3(1, 2, 3), Vexo::Quaternion::Euler(0, 90, 0));
  LostTrackingReason reason = LostTrackingReason::NONE;
  uint64_t timestamp = 42;
  EXPECT_FALSE(native.HeadTracking().GetFramePresentHeadPose(pose, reason, timestamp));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[NativeTrack] GetFramePresentHeadPose: trackingHandle is zero"));
  EXPECT_EQ(pose, Vexo::Pose::identity());
  EXPECT_EQ(timestamp, 0u);
}

TEST_F(TrackingNativeWrappers, NoPoseYetIsReportedAsPreInitializing) {
  // Created but not started: the library refuses poses.
  ASSERT_TRUE(native.Tracking().Create());
  ASSERT_TRUE(native.HeadTracking().Start());
  const Vexo::Pose before(Vexo::Vector3(1, 2, 3), Vexo::Quaternion::identity());
  Vexo::Pose pose = before;
  LostTrackingReason reason = LostTrackingReason::NONE;
  uint64_t timestamp = 5;
  EXPECT_TRUE(native.HeadTracking().GetFramePresentHeadPose(pose, reason, timestamp));
  EXPECT_EQ(reason, LostTrackingReason::PRE_INITIALIZING);
  EXPECT_EQ(pose, before);
}

TEST_F(TrackingNativeWrappers, PresentPoseIsTheTruthAtThePresentTime) {
  StartTracking();
  NativeRenderring& rendering = native.Renderring();
  ASSERT_TRUE(rendering.Create());
  ASSERT_TRUE(rendering.Start());
  Vexo::Pose pose;
  LostTrackingReason reason = LostTrackingReason::INITIALIZING;
  uint64_t timestamp = 0;
  ASSERT_TRUE(native.HeadTracking().GetFramePresentHeadPose(pose, reason, timestamp));
  uint64_t present = 0;
  ASSERT_TRUE(rendering.GetFramePresentTime(present));
  EXPECT_EQ(timestamp, present);
  EXPECT_GT(timestamp, LMSimGetTimeNanos());
  EXPECT_EQ(reason, LostTrackingReason::NONE);
  ExpectSamePose(pose, Truth(timestamp));
  uint64_t second = 0;
  EXPECT_TRUE(native.HeadTracking().GetFramePresentTimeByCount(1, second));
  EXPECT_GT(second, present);
  rendering.Destroy();
}

TEST_F(TrackingNativeWrappers, RecommendedPoseIsPredictedAhead) {
  StartTracking();
  const uint64_t now = native.HeadTracking().GetHMDTimeNanos();
  EXPECT_EQ(now, LMSimGetTimeNanos());
  Vexo::Pose pose;
  ASSERT_TRUE(native.HeadTracking().GetHeadPoseRecommend(pose));
  ExpectSamePose(pose, Truth(now + 20'000'000));  // the simulator predicts 20 ms by default
  // and not the pose of the present moment: the head moves about 1.5 cm in those 20 ms.
  EXPECT_GT(Vexo::Vector3::Distance(pose.position, Truth(now).position), 0.005f);
}

TEST_F(TrackingNativeWrappers, HeadPoseAtAGivenTime) {
  Vexo::Pose pose(Vexo::Vector3(1, 1, 1), Vexo::Quaternion::identity());
  EXPECT_FALSE(native.HeadTracking().GetHeadPose(pose, 0));
  EXPECT_EQ(pose, Vexo::Pose::identity());
  StartTracking();
  ASSERT_TRUE(native.HeadTracking().GetHeadPose(pose, 1'300'000'000));
  ExpectSamePose(pose, Truth(1'300'000'000));
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING_POSE), 0);  // every pose is released
}

TEST_F(TrackingNativeWrappers, NaNPoseIsLoggedInBothFormsAndStillReturned) {
  StartTracking();
  Vexo::LogCapture log;
  ScopedNaNPose nan;
  Vexo::Pose pose;
  LostTrackingReason reason = LostTrackingReason::INITIALIZING;
  uint64_t timestamp = LMSimGetTimeNanos();
  ASSERT_TRUE(native.HeadTracking().GetFramePresentHeadPose(pose, reason, timestamp));
  EXPECT_TRUE(std::isnan(pose.position.x));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error,
                           "[NativeTrack] GetFramePresentHeadPose invalid: lostReason=NONE, vexoPose=\n(("));
  EXPECT_TRUE(log.Contains("\nnativePose=\ncolumn0:"));
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING_POSE), 0);
}

TEST(TrackingSubsystemLifecycle, RunningFlagGatesTheNativeCalls) {
  LMSimReset();
  ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
  LMTrackingSubsystemDescriptor descriptor;
  // Made directly, so the test does not touch the process-wide subsystem.
  LMTrackingSubsystem subsystem(&descriptor);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);  // constructing creates it
  EXPECT_FALSE(subsystem.running());

  // Every native call that gets through shows up as a hit of these faults.
  ASSERT_EQ(LMSimInjectFault("LMTrackingStart", LM_FAILURE, -1, 0), LM_SUCCESS);
  ASSERT_EQ(LMSimInjectFault("LMTrackingResume", LM_FAILURE, -1, 0), LM_SUCCESS);
  subsystem.Start();
  subsystem.Start();  // running: nothing
  EXPECT_TRUE(subsystem.running());
  EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingStart"), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 1);
  subsystem.Resume();  // never paused: nothing
  EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingResume"), 0);
  subsystem.Pause();
  EXPECT_FALSE(subsystem.running());
  subsystem.Resume();
  EXPECT_TRUE(subsystem.running());
  EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingResume"), 1);
  LMSimClearFaults();

  subsystem.Pause();
  subsystem.Stop();  // after a pause the native objects stay
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 1);
  subsystem.Resume();
  subsystem.Stop();  // head tracking first, then tracking
  EXPECT_FALSE(subsystem.running());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
  LMSimReset();
}

// Made where nothing can make it a native holder (no session layer answers the context), the
// subsystem is glasses without tracking: nothing native is created or called, every query fails.
TEST(TrackingSubsystemLifecycle, WithoutAHolderNothingNativeIsTouched) {
  LMSimReset();
  ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
  ASSERT_EQ(LMSimSetTimeNanos(1'000'000'000), LM_SUCCESS);
  struct NoHolder : ITrackingContext {
    LMKernal::LMHMDPoseTracker* LMHMDPoseTracker() const override { return nullptr; }
    LMTrackingSubsystem* TrackingSubSystem() override { return nullptr; }
    LMTrackableManager* TrackableFactory() const override { return nullptr; }
    LMTrackingModeChangedListener* TrackingLostListener() const override { return nullptr; }
    LMKernal::LMRenderer* LMRenderer() const override { return nullptr; }
    bool IsRendererRunningOrAbsent() const override { return true; }
    std::shared_ptr<NativeInterface> NewNativeInterface() const override { return nullptr; }
  } none;
  ITrackingContext& session = ITrackingContext::Current();
  ITrackingContext::Register(&none);
  {
    LMTrackingSubsystemDescriptor descriptor;
    LMTrackingSubsystem subsystem(&descriptor);
    subsystem.Start();
    EXPECT_FALSE(subsystem.InitTrackingMode(TrackingMode::MODE_6DOF));
    EXPECT_FALSE(subsystem.SwitchTrackingMode(TrackingMode::MODE_3DOF));
    subsystem.Recenter();
    Vexo::Pose pose;
    LostTrackingReason reason = LostTrackingReason::NONE;
    uint64_t timestamp = 0;
    EXPECT_FALSE(subsystem.GetHeadPose(pose, 1'000'000'000));
    EXPECT_FALSE(subsystem.GetFramePresentHeadPose(pose, reason, timestamp));
    EXPECT_FALSE(subsystem.GetFramePresentTimeByCount(1, timestamp));
    EXPECT_EQ(subsystem.GetHMDTimeNanos(), 0u);
    subsystem.Pause();
    subsystem.Resume();
    subsystem.Stop();
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_HEAD_TRACKING), 0);
  }
  ITrackingContext::Register(&session);
  LMSimReset();
}
