/*
 * Checks the head poses, tracking states and clock of the simulated glasses against numbers worked
 * out from a scripted head movement. The fixture configures the simulation and starts a tracker;
 * PoseAt then asks for the pose at a timestamp, and Forward reduces it to a heading that can be
 * compared with an angle. Many poses are also held against the simulator's own truth, either in
 * the world of the script or in the one the tracker reports after a restart or recentring. Nearly
 * all tests use the manual clock, so that they give the same numbers on each run.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "LmApiTestSupport.h"

namespace {

// A started tracking object with its head tracking, on the manual clock.
class LmApiTracking : public LmApiTest {
protected:
    // The order is fixed: the configuration before the tracker exists, the mode before it starts,
    // and the head object last, since it is created from the tracker.
    void Start(const std::string& json, LMTrackingMode mode = LM_TRACKING_MODE_6DOF) {
        Configure(json);
        ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
        ASSERT_EQ(LMTrackingInitSetTrackingMode(tracking, mode), LM_SUCCESS);
        ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
        ASSERT_EQ(LMHeadTrackingCreate(tracking, &head), LM_SUCCESS);
    }
    // The head object goes first because it belongs to the tracker and needs it for its own
    // destroy call.
    void TearDown() override {
        if (head) LMHeadTrackingDestroy(tracking, head);
        if (tracking) LMTrackingDestroy(tracking);
        LmApiTest::TearDown();
    }
    // Acquire, read and release, as the SDK does.
    bool PoseAt(uint64_t t, LMApiMat4f& m, LMLostTrackingReason& reason) {
        // Returns false only when no pose can be acquired, and then leaves `m` and `reason` as
        // they were. Errors after that are reported as test failures, and the pose handle is
        // released either way.
        uint64_t pose = 0;
        if (LMHeadTrackingAcquireTrackingPose(tracking, head, t, &pose) != LM_SUCCESS) return false;
        EXPECT_EQ(LMTrackingPoseGetPose(tracking, pose, &m), LM_SUCCESS);
        EXPECT_EQ(LMTrackingPoseGetTrackingReason(tracking, pose, &reason), LM_SUCCESS);
        EXPECT_EQ(LMTrackingPoseDestroy(tracking, pose), LM_SUCCESS);
        return true;
    }
    // For tests that do not care about the reason. The matrix starts as zeros, so a failed acquire
    // gives a defined value for the comparisons that follow.
    LMApiMat4f PoseAt(uint64_t t) {
        LMApiMat4f m{};
        LMLostTrackingReason r;
        EXPECT_TRUE(PoseAt(t, m, r));
        return m;
    }
    uint64_t tracking = 0, head = 0;
};

// Forward (-z of the head) in the pose's world.
void Forward(const LMApiMat4f& m, double& x, double& z) {
    // The third column is the head's z axis, which points backwards, hence the signs. The height
    // is dropped, so the result is shorter than 1 when the head is pitched. The callers take
    // atan2(-x, -z), which is 0 straight ahead and grows to the left: (-1, 0) gives 90 degrees.
    x = -m.column2.X;
    z = -m.column2.Z;
}

TEST_F(LmApiTracking, KeyframedPosesInterpolateAtAnyTimestamp) {
    // Position moves 1 m along x and the head turns 90 degrees left between 1 s and 2 s.
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0},
              "head": {"type": "keyframes", "keys": [
                 {"t_s": 1.0, "position": [0, 1.6, 0], "euler_deg": [0, 0, 0]},
                 {"t_s": 2.0, "position": [1, 1.6, 0], "euler_deg": [0, 90, 0]}]}})");
    // Outside the keys the nearest one holds, hence the rows for 0 s and 7 s. In between both
    // values run linearly: 1.25 s is a quarter of the way, so 0.25 m and 22.5 degrees.
    struct Case {
        double t_s, x, yaw_deg;
    } cases[] = {{0.0, 0, 0},    {1.0, 0, 0},  {1.25, 0.25, 22.5}, {1.5, 0.5, 45},
                 {1.9, 0.9, 81}, {2.0, 1, 90}, {7.0, 1, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t_s);
        // The clock is not moved: predicted and past timestamps answer from the model alike.
        const LMApiMat4f m = PoseAt(uint64_t(c.t_s * 1e9));
        ExpectPosition(m, c.x, 1.6, 0);
        double fx, fz;
        Forward(m, fx, fz);
        const double yaw = std::atan2(-fx, -fz) * 180 / M_PI;
        EXPECT_NEAR(yaw, c.yaw_deg, 1e-3);
        LMApiMat4f truth;
        // The model's pose and the tracked one agree here because nothing has restarted or
        // recentred the tracking.
        ASSERT_EQ(LMSimGetHeadTruthPose(uint64_t(c.t_s * 1e9), LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
        ExpectMatNear(m, truth);
    }
}

TEST_F(LmApiTracking, OrbitLooksAtTheCentre) {
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0},
              "head": {"type": "orbit", "center": [0, 0, -2], "radius": 2, "height": 1.5, "period_s": 8}})");
    for (double t : {0.0, 1.0, 2.0, 3.3, 6.0}) {
        SCOPED_TRACE(t);
        const LMApiMat4f m = PoseAt(uint64_t(t * 1e9));
        // One turn takes 8 s and starts on the +z side of the centre: at 0 s the head is at (0,
        // 1.5, 0), at 2 s the angle is 90 degrees and it is at (2, 1.5, -2).
        const double a = 2 * M_PI * t / 8;
        ExpectPosition(m, 2 * std::sin(a), 1.5, -2 + 2 * std::cos(a));
        double fx, fz;
        Forward(m, fx, fz);
        // Forward points from the head to the centre axis.
        EXPECT_NEAR(fx, (0 - m.column3.X) / 2, 1e-5);
        // Dividing by the radius of 2 turns the way to the centre into a vector of length 1. That
        // it matches without the height also shows that the head looks level and not down at the
        // centre.
        EXPECT_NEAR(fz, (-2 - m.column3.Z) / 2, 1e-5);
    }
}

TEST_F(LmApiTracking, RecordedTraceIsInterpolatedLikeKeyframes) {
    const ScopedTempFile file("lm_api_trace.csv");
    const std::string& path = file.path();
    {
        // The inner block closes the stream, which writes the rows to disk before Start has the
        // simulator read the file.
        std::ofstream out(path);
        out << "t_s,px,py,pz,qx,qy,qz,qw\n0,0,0,0,0,0,0,1\n1,2,0,-4,0,0,0,1\n";
    }
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0}, "head": {"type": "trace", "file": ")" + path +
          R"("}})");
    // Half way between the two rows, (0, 0, 0) and (2, 0, -4); both have the rotation 0, 0, 0, 1,
    // which is none.
    ExpectPosition(PoseAt(uint64_t(0.5e9)), 1, 0, -2);
}

TEST_F(LmApiTracking, ModesDropPositionOrFixThePose) {
    const std::string json = R"({"clock": "manual", "tracking": {"initializing_s": 0},
        "head": {"type": "still", "position": [0.3, 1.7, -0.2], "euler_deg": [10, 30, 0]}})";
    Start(json);
    LMApiMat4f truth;
    ASSERT_EQ(LMSimGetHeadTruthPose(0, LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
    ExpectMatNear(PoseAt(0), truth);

    ASSERT_EQ(LMTrackingSetTrackingMode(tracking, LM_TRACKING_MODE_3DOF), LM_SUCCESS);
    EXPECT_EQ(LMSimGetTrackingMode(), LM_TRACKING_MODE_3DOF);
    LMApiMat4f m = PoseAt(0);
    ExpectPosition(m, 0, 0, 0);
    // Restarted at the head's heading: yaw gone, the pitch of the head kept.
    double fx, fz;
    Forward(m, fx, fz);
    EXPECT_NEAR(std::atan2(-fx, -fz), 0.0, 1e-5);
    // Turning about the vertical axis does not change the height of a vector, so this component is
    // the pitch alone and must survive the restart unchanged.
    EXPECT_NEAR(m.column2.Y, truth.column2.Y, 1e-6);

    ASSERT_EQ(LMTrackingSetTrackingMode(tracking, LM_TRACKING_MODE_0DOF), LM_SUCCESS);
    // Without any tracked freedom the pose is the identity, whatever the head does.
    LMApiMat4f identity{};
    identity.column0.X = identity.column1.Y = identity.column2.Z = identity.column3.W = 1;
    ExpectMatNear(PoseAt(0), identity);
    EXPECT_EQ(LMTrackingSetTrackingMode(tracking, 7), LM_INVALID_ARGUMENT);
}

TEST_F(LmApiTracking, ModeSwitchAndResumeStartTrackingAgainAtTheHead) {
    // The head walks along x at 1 m/s and turns left 30 degrees a second, from 1.6 m up.
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0},
              "head": {"type": "keyframes", "keys": [
                 {"t_s": 0, "position": [0, 1.6, 0], "euler_deg": [0, 0, 0]},
                 {"t_s": 3, "position": [3, 1.6, 0], "euler_deg": [0, 90, 0]},
                 {"t_s": 6, "position": [6, 1.6, 0], "euler_deg": [0, 180, 0]},
                 {"t_s": 9, "position": [9, 1.6, 0], "euler_deg": [0, 270, 0]}]}})");
    auto yawOf = [](const LMApiMat4f& m) {
        double fx, fz;
        Forward(m, fx, fz);
        return std::atan2(-fx, -fz) * 180 / M_PI;
    };
    // Before any restart the poses are the model's own.
    ExpectPosition(PoseAt(Ms(1000)), 1, 1.6, 0);
    EXPECT_NEAR(yawOf(PoseAt(Ms(1000))), 30, 1e-3);

    // The entries build on one another: each starts in the mode the one before left, and the last
    // pauses and resumes in 6DoF.
    struct Restart {
        const char* what;
        std::function<void()> act;
    } restarts[] = {
        {"6DoF to 3DoF", [&] { ASSERT_EQ(LMTrackingSetTrackingMode(tracking, LM_TRACKING_MODE_3DOF), LM_SUCCESS); }},
        {"3DoF to 6DoF", [&] { ASSERT_EQ(LMTrackingSetTrackingMode(tracking, LM_TRACKING_MODE_6DOF), LM_SUCCESS); }},
        {"pause and resume",
         [&] {
             // The clock stands still between the two calls, so the new origin is the head's place
             // at `now`.
             ASSERT_EQ(LMTrackingPause(tracking), LM_SUCCESS);
             ASSERT_EQ(LMTrackingResume(tracking), LM_SUCCESS);
         }},
    };
    uint64_t now = 0;
    for (const Restart& r : restarts) {
        SCOPED_TRACE(r.what);
        now += Ms(2000);
        ASSERT_EQ(LMSimSetTimeNanos(now), LM_SUCCESS);
        r.act();
        const bool sixDof = LMSimGetTrackingMode() == LM_TRACKING_MODE_6DOF;
        // At the restart the head is at the origin, looking ahead; half a second later it has
        // turned 15 degrees and moved 0.5 m along the model's x axis, seen from the heading it
        // had at the restart.
        const LMApiMat4f at = PoseAt(now);
        ExpectPosition(at, 0, 0, 0);
        EXPECT_NEAR(yawOf(at), 0, 1e-3);
        const LMApiMat4f later = PoseAt(now + Ms(500));
        EXPECT_NEAR(yawOf(later), 15, 1e-3);
        // The head's heading at the restart in radians, at 30 degrees a second. The 6DoF restarts
        // happen at 4 s and 6 s; at 4 s it is 120 degrees, and the 0.5 m along x appear as (-0.25,
        // 0, 0.433).
        const double heading = 30.0 * double(now) * 1e-9 * M_PI / 180;
        if (sixDof) {
            // World +x seen from a frame turned left by `heading`.
            ExpectPosition(later, 0.5 * std::cos(heading), 0, 0.5 * std::sin(heading));
        } else {
            ExpectPosition(later, 0, 0, 0);
        }
        LMApiMat4f tracked;
        // The tracked truth includes the new origin of the restart; the model's truth would still
        // be in the world of the script.
        ASSERT_EQ(LMSimGetHeadTruthPose(now + Ms(500), LM_SIM_POSE_TRACKED, &tracked), LM_SUCCESS);
        ExpectMatNear(later, tracked);
    }
    // Switching to the mode in force restarts nothing.
    const LMApiMat4f before = PoseAt(now + Ms(700));
    // Moves the clock before the call so that a restart would show: with a new origin at 600 ms,
    // the pose at 700 ms would be only 0.1 m and 3 degrees away from it, not 0.7 m and 21 degrees.
    ASSERT_EQ(LMSimSetTimeNanos(now + Ms(600)), LM_SUCCESS);
    ASSERT_EQ(LMTrackingSetTrackingMode(tracking, LM_TRACKING_MODE_6DOF), LM_SUCCESS);
    ExpectMatNear(PoseAt(now + Ms(700)), before);
}

TEST_F(LmApiTracking, ThreeDofModelRefusesSixDof) {
    Configure(R"({"device": {"type": "KelvraTwo", "features": ["TRACKING_3DOF"]}})");
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    // The refusal must leave the tracker usable, as the next line sets a mode the device does
    // have.
    EXPECT_EQ(LMTrackingInitSetTrackingMode(tracking, LM_TRACKING_MODE_6DOF), LM_UNSUPPORTED);
    EXPECT_EQ(LMTrackingInitSetTrackingMode(tracking, LM_TRACKING_MODE_3DOF), LM_SUCCESS);
    uint64_t glasses = 0;
    // Started at -1 so that both the 0 and the 1 prove that the call wrote an answer.
    int32_t six = -1, three = -1;
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlIsFeatureSupported(glasses, LM_FEATURE_TRACKING_6DOF, &six), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlIsFeatureSupported(glasses, LM_FEATURE_TRACKING_3DOF, &three), LM_SUCCESS);
    EXPECT_EQ(six, 0);
    EXPECT_EQ(three, 1);
    LMApiDeviceType type = 0;
    ASSERT_EQ(LMGlassesControlGetDeviceType(glasses, &type), LM_SUCCESS);
    EXPECT_EQ(type, LM_DEVICE_TYPE_KELVRA_TWO);
    LMGlassesControlDestroy(glasses);
}

TEST_F(LmApiTracking, ReasonTimelineInitialisesThenFollowsLosses) {
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0.5, "losses": [
                {"from_s": 3.0, "to_s": 3.5, "reason": "EXCESSIVE_MOTION"},
                {"from_s": 4.0, "to_s": 4.2, "reason": "RELOCALIZING"}]},
              "head": {"type": "keyframes", "keys": [{"t_s": 0, "position": [0, 0, 0]}, {"t_s": 10, "position": [10, 0, 0]}]}})");
    // A loss added at run time has to work alongside the ones from the configuration.
    ASSERT_EQ(LMSimInjectTrackingLoss(Ms(6000), Ms(6100), LM_TRACKING_REASON_INSUFFICIENT_FEATURES), LM_SUCCESS);
    // The times sit on the edges of the intervals: a loss includes its start and excludes its end,
    // so 3.0 s is lost and 3.5 s is not. Initialising ends at 0.5 s by the same rule.
    struct Case {
        double t_s;
        LMLostTrackingReason reason;
    } cases[] = {{0.0, LM_TRACKING_REASON_INITIALIZING},
                 {0.499, LM_TRACKING_REASON_INITIALIZING},
                 {0.5, LM_TRACKING_REASON_NONE},
                 {2.999, LM_TRACKING_REASON_NONE},
                 {3.0, LM_TRACKING_REASON_EXCESSIVE_MOTION},
                 {3.499, LM_TRACKING_REASON_EXCESSIVE_MOTION},
                 {3.5, LM_TRACKING_REASON_NONE},
                 {4.1, LM_TRACKING_REASON_RELOCALIZING},
                 {6.05, LM_TRACKING_REASON_INSUFFICIENT_FEATURES},
                 {6.1, LM_TRACKING_REASON_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t_s);
        LMApiMat4f m;
        LMLostTrackingReason r = -9;
        // Rounded and not cut, since 1 ns too early would land on the wrong side of an edge.
        ASSERT_TRUE(PoseAt(uint64_t(std::llround(c.t_s * 1e9)), m, r));
        EXPECT_EQ(r, c.reason);
        EXPECT_EQ(LMSimGetTrackingReasonAt(uint64_t(std::llround(c.t_s * 1e9))), c.reason);
    }
    // While lost, position holds where tracking was lost.
    ExpectPosition(PoseAt(Ms(3400)), 3.0, 0, 0);
    // The head moves at 1 m/s, so 3.6 m is its real place. The pose jumps there after the loss,
    // without a new origin as after a resume.
    ExpectPosition(PoseAt(Ms(3600)), 3.6, 0, 0);
}

TEST_F(LmApiTracking, PosesNeedARunningTracker) {
    Configure(R"({"clock": "manual"})");
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingCreate(tracking, &head), LM_SUCCESS);
    uint64_t pose = 0;
    EXPECT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, 0, &pose), LM_TRACKING_NOT_RUNNING);
    ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingPause(tracking), LM_SUCCESS);
    // A paused tracker answers like one that was never started.
    EXPECT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, 0, &pose), LM_TRACKING_NOT_RUNNING);
    ASSERT_EQ(LMTrackingResume(tracking), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, 0, &pose), LM_SUCCESS);
    EXPECT_EQ(LMTrackingPoseDestroy(tracking, pose), LM_SUCCESS);
    EXPECT_EQ(LMTrackingPoseDestroy(tracking, pose), LM_INVALID_ARGUMENT);
    // A head tracking object belongs to its own tracking object.
    uint64_t other = 0;
    // The second tracker is running, so the refusal can only come from the head object belonging
    // to the first. TearDown does not know this handle, so the test destroys it itself.
    ASSERT_EQ(LMTrackingCreate(&other), LM_SUCCESS);
    ASSERT_EQ(LMTrackingStart(other), LM_SUCCESS);
    EXPECT_EQ(LMHeadTrackingAcquireTrackingPose(other, head, 0, &pose), LM_INVALID_ARGUMENT);
    LMTrackingDestroy(other);
}

TEST_F(LmApiTracking, RecenterMovesTheOriginToTheHeadKeepingPitch) {
    Start(R"({"clock": "manual", "tracking": {"initializing_s": 0},
              "head": {"type": "still", "position": [1, 1.5, -2], "euler_deg": [20, 60, 0]}})");
    // Recentring happens at 100 ms and the pose is read at 200 ms; the head keeps still, so it
    // must still be exactly at the new origin.
    ASSERT_EQ(LMSimSetTimeNanos(Ms(100)), LM_SUCCESS);
    ASSERT_EQ(LMTrackingRecenter(tracking), LM_SUCCESS);
    EXPECT_EQ(LMSimGetTrackingRecenterCount(), 1);
    const LMApiMat4f m = PoseAt(Ms(200));
    ExpectPosition(m, 0, 0, 0);
    double fx, fz;
    Forward(m, fx, fz);
    EXPECT_NEAR(std::atan2(-fx, -fz), 0.0, 1e-5);                // yaw gone
    EXPECT_NEAR(m.column2.Y, -std::sin(20 * M_PI / 180), 1e-5);  // pitch kept: forward still points up
    LMApiMat4f tracked;
    ASSERT_EQ(LMSimGetHeadTruthPose(Ms(200), LM_SIM_POSE_TRACKED, &tracked), LM_SUCCESS);
    ExpectMatNear(m, tracked);
}

TEST_F(LmApiTracking, PresentTimeIsTheNextRefreshAndPredictionIsTheSetLatency) {
    Start(R"({"clock": "manual", "device": {"refresh_hz": 50}, "tracking": {"prediction_ms": 25}})");
    uint64_t rendering = 0, t = 0;
    ASSERT_EQ(LMRenderingCreate(&rendering), LM_SUCCESS);
    // At 50 Hz there is a refresh every 20 ms. From 30 ms the next one is at 40 ms, and a count of
    // 2 adds two more periods to that, giving 80 ms.
    ASSERT_EQ(LMSimSetTimeNanos(Ms(30)), LM_SUCCESS);
    ASSERT_EQ(LMRenderingGetFramePresentTime(rendering, &t), LM_SUCCESS);
    EXPECT_EQ(t, Ms(40));
    ASSERT_EQ(LMRenderingGetFramePresentTimeByCount(rendering, 2, &t), LM_SUCCESS);
    EXPECT_EQ(t, Ms(80));
    ASSERT_EQ(LMSimSetTimeNanos(Ms(40)), LM_SUCCESS);  // exactly on a refresh: the next one
    ASSERT_EQ(LMRenderingGetFramePresentTime(rendering, &t), LM_SUCCESS);
    EXPECT_EQ(t, Ms(60));
    // This is a length of time to add and not a timestamp, so it stays 25 ms although the clock
    // reads 40 ms.
    ASSERT_EQ(LMHeadTrackingGetRecommendPredictTime(tracking, head, &t), LM_SUCCESS);
    EXPECT_EQ(t, Ms(25));
    ASSERT_EQ(LMTrackingGetHMDTimeNanos(tracking, &t), LM_SUCCESS);
    EXPECT_EQ(t, Ms(40));
    EXPECT_EQ(LMSimSetTimeNanos(Ms(10)), LM_INVALID_ARGUMENT);  // time never goes back
    LMRenderingDestroy(rendering);
}

TEST_F(LmApiTracking, RealtimeClockAdvancesOnItsOwn) {
    Start(R"({"clock": "realtime"})");
    uint64_t a = 0, b = 0;
    ASSERT_EQ(LMTrackingGetHMDTimeNanos(tracking, &a), LM_SUCCESS);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(LMTrackingGetHMDTimeNanos(tracking, &b), LM_SUCCESS);
    // Only a lower limit is checked, because a sleep may last longer than asked but not shorter.
    EXPECT_GE(b - a, Ms(5));
    // Moving the time by hand is possible only on the manual clock.
    EXPECT_EQ(LMSimAdvanceTimeNanos(1), LM_UNSUPPORTED);
    ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);  // keeps the reading
    ASSERT_EQ(LMTrackingGetHMDTimeNanos(tracking, &a), LM_SUCCESS);
    EXPECT_GE(a, b);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // After the switch the time stands still, so the reading must be exactly the same despite the
    // sleep.
    EXPECT_EQ(LMSimGetTimeNanos(), a);
}

}  // namespace
