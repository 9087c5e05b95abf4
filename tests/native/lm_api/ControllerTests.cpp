/*
 * Drives simulated controllers through scripted and live changes and checks what the controller
 * calls report at chosen times. A test configures a script, moves the manual clock, updates the
 * state handle and then reads it, because the state getters show the moment of the last update and
 * not the current time. Button and touch edges cover the span between two updates, so the times
 * and their order are part of each expectation. The controller count is read from the controller
 * handle instead and follows the clock without a state update.
 */
#include <vector>

#include "LmApiTestSupport.h"

namespace {

class LmApiController : public LmApiTest {
protected:
    // Configures first, so that the handles are made under the given document, and binds the state
    // to controller 0. The ASSERTs return only from this helper, so after a failure the test body
    // still runs, with handles that may be 0.
    void Start(const std::string& json) {
        Configure(json);
        ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
        ASSERT_EQ(LMControllerStart(controller), LM_SUCCESS);
        ASSERT_EQ(LMControllerStateCreate(controller, 0, &state), LM_SUCCESS);
    }
    // Handles still at 0 are skipped, which lets a test destroy them itself, provided it sets them
    // back to 0. The base fixture is torn down last, after the handles are gone.
    void TearDown() override {
        if (state) LMControllerStateDestroy(state);
        if (controller) LMControllerDestroy(controller);
        LmApiTest::TearDown();
    }
    struct Snapshot {
        uint32_t held = 0, down = 0, up = 0;
        int32_t touching = 0, touchDown = 0, touchUp = 0;
        LMApiVector2f touch{};
    };
    // Makes exactly one update and reads everything from it, so that all edges in the snapshot
    // belong to the same interval. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    Snapshot UpdateAt(double t_s) {
        // Rounding matters: a time such as 1.15 has no exact binary form, and plain truncation
        // could land one nanosecond early.
        EXPECT_EQ(LMSimSetTimeNanos(uint64_t(std::llround(t_s * 1e9))), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateUpdate(state), LM_SUCCESS);
        Snapshot s;
        EXPECT_EQ(LMControllerStateGetButtonState(state, &s.held), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetButtonDown(state, &s.down), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetButtonUp(state, &s.up), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateTouchState(state, &s.touching), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetTouchDown(state, &s.touchDown), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetTouchUp(state, &s.touchUp), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetTouchPose(state, &s.touch), LM_SUCCESS);
        return s;
    }
    uint64_t controller = 0, state = 0;
};

// The touchpad click of the glasses' controller arrives as the raw TRIGGER bit with the finger on the
// upper area: the SDK's parser turns this into APP.
TEST_F(LmApiController, ScriptDrivesTouchAndButtonEdges) {
    // A script entry changes only the fields it names: the one at 1.2 s moves the finger and
    // leaves TRIGGER held, until the empty button list at 1.3 s releases it.
    Start(R"({"clock": "manual", "controller": {"count": 1, "type": "KELVRAONE", "script": [
                {"at_s": 1.0, "touch": [0, 0.7]},
                {"at_s": 1.1, "buttons": ["TRIGGER"]},
                {"at_s": 1.2, "touch": [0, -0.8]},
                {"at_s": 1.3, "buttons": []},
                {"at_s": 1.4, "touch": null}]}})");
    struct Step {
        double t;
        uint32_t held, down, up;
        int touching, touchDown, touchUp;
        float ty;
    } steps[] = {
        {0.5, 0, 0, 0, 0, 0, 0, 0.f},
        {1.05, 0, 0, 0, 1, 1, 0, 0.7f},  // finger down
        {1.08, 0, 0, 0, 1, 0, 0, 0.7f},  // edges last one update only
        {1.15, LM_CONTROLLER_BUTTON_TRIGGER, LM_CONTROLLER_BUTTON_TRIGGER, 0, 1, 0, 0, 0.7f},
        {1.25, LM_CONTROLLER_BUTTON_TRIGGER, 0, 0, 1, 0, 0, -0.8f},  // sliding keeps the click
        {1.35, 0, 0, LM_CONTROLLER_BUTTON_TRIGGER, 1, 0, 0, -0.8f},
        {1.45, 0, 0, 0, 0, 0, 1, 0.f},  // finger lifted: position back to zero
    };
    // The steps must run in order, since each edge is measured against the update before. TRIGGER
    // is pressed at 1.1 s, so it is down in the update at 1.15 s but only held in the one at 1.25
    // s.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        const Snapshot got = UpdateAt(s.t);
        EXPECT_EQ(got.held, s.held);
        EXPECT_EQ(got.down, s.down);
        EXPECT_EQ(got.up, s.up);
        EXPECT_EQ(got.touching, s.touching);
        EXPECT_EQ(got.touchDown, s.touchDown);
        EXPECT_EQ(got.touchUp, s.touchUp);
        EXPECT_FLOAT_EQ(got.touch.Y, s.ty);
    }
}

TEST_F(LmApiController, ClickBetweenTwoUpdatesIsNotLost) {
    Start(R"({"clock": "manual", "controller": {"script": [
                {"at_s": 1.00, "buttons": ["HOME", "GRIP"]}, {"at_s": 1.01, "buttons": ["GRIP"]}]}})");
    // This is the first update, and both script entries lie before it. HOME was pressed at 1.00 s
    // and released at 1.01 s, so it appears in down and up though it is no longer held; GRIP is
    // down and still held.
    const Snapshot s = UpdateAt(1.02);
    EXPECT_EQ(s.held, uint32_t(LM_CONTROLLER_BUTTON_GRIP));
    EXPECT_EQ(s.down, uint32_t(LM_CONTROLLER_BUTTON_HOME | LM_CONTROLLER_BUTTON_GRIP));
    EXPECT_EQ(s.up, uint32_t(LM_CONTROLLER_BUTTON_HOME));
}

TEST_F(LmApiController, DescriptionBatteryHapticsAndRecentre) {
    Start(R"({"clock": "manual", "controller": {"count": 3, "type": "PHONE", "handedness": "LEFT",
              "features": ["ROTATION", "BATTERY", "HAPTIC_VIBRATE", "RECENTER"], "version": "ctl-7",
              "battery": 40, "script": [{"at_s": 2, "battery": 35, "charging": true},
                                        {"at_s": 3, "connected": false}]}})");
    int32_t count = 0;
    ASSERT_EQ(LMControllerGetCount(controller, &count), LM_SUCCESS);
    EXPECT_EQ(count, 3);  // the SDK clamps to its two slots
    LMControllerType type = 0;
    ASSERT_EQ(LMControllerGetType(controller, 2, &type), LM_SUCCESS);
    EXPECT_EQ(type, LM_CONTROLLER_TYPE_PHONE);
    // Indices start at 0, so with three controllers 2 is the last valid one and 3 is refused.
    EXPECT_EQ(LMControllerGetType(controller, 3, &type), LM_INVALID_ARGUMENT);
    uint32_t features = 0;
    ASSERT_EQ(LMControllerGetAvailableFeatures(controller, 0, &features), LM_SUCCESS);
    EXPECT_EQ(features,
              uint32_t(LM_CONTROLLER_AVAILABLE_FEATURE_ROTATION | LM_CONTROLLER_AVAILABLE_FEATURE_BATTERY |
                       LM_CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE | LM_CONTROLLER_AVAILABLE_FEATURE_RECENTER));
    LMHandednessType hand = 0;
    ASSERT_EQ(LMControllerGetHandednessType(controller, &hand), LM_SUCCESS);
    EXPECT_EQ(hand, LM_LEFT_HANDEDNESS);
    char version[128];
    ASSERT_EQ(LMControllerGetVersion(controller, 0, version, sizeof(version)), LM_SUCCESS);
    EXPECT_STREQ(version, "ctl-7");
    char tiny[4];
    // A buffer that is too small is no error: the text is cut to fit with its terminator, so four
    // bytes hold "ctl".
    ASSERT_EQ(LMControllerGetVersion(controller, 0, tiny, sizeof(tiny)), LM_SUCCESS);
    EXPECT_STREQ(tiny, "ctl");

    int32_t battery = 0, charging = 0;
    LMControllerConnectionState conn = 0;
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &conn), LM_SUCCESS);
    EXPECT_EQ(conn, LM_CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED);  // before the first update
    // At 1 s no script entry is due yet, so the battery still has the configured level of 40; the
    // entry at 2 s brings it to 35 for the next update.
    UpdateAt(1);
    ASSERT_EQ(LMControllerStateGetBatteryLevel(state, &battery), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &conn), LM_SUCCESS);
    EXPECT_EQ(battery, 40);
    EXPECT_EQ(conn, LM_CONTROLLER_CONNECTION_STATE_CONNECTED);
    UpdateAt(2.5);
    ASSERT_EQ(LMControllerStateGetBatteryLevel(state, &battery), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateGetCharging(state, &charging), LM_SUCCESS);
    EXPECT_EQ(battery, 35);
    EXPECT_EQ(charging, 1);
    UpdateAt(3.5);
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &conn), LM_SUCCESS);
    EXPECT_EQ(conn, LM_CONTROLLER_CONNECTION_STATE_DISCONNECTED);

    ASSERT_EQ(LMControllerHapticVibrate(controller, 1, 100000000, 1000.f, 0.5f), LM_SUCCESS);
    // Exactly one record also shows that no earlier vibration was left over, so index 0 is the
    // request just made.
    ASSERT_EQ(LMSimGetHapticCount(), 1);
    LMSimHapticRecord rec{};
    ASSERT_EQ(LMSimGetHapticRecord(0, &rec), LM_SUCCESS);
    EXPECT_EQ(rec.index, 1);
    EXPECT_EQ(rec.duration_nanos, 100000000);
    EXPECT_FLOAT_EQ(rec.frequency, 1000.f);
    EXPECT_FLOAT_EQ(rec.amplitude, 0.5f);
    ASSERT_EQ(LMControllerRecenter(controller, 1), LM_SUCCESS);
    // Recentres are counted per controller: the request for controller 1 leaves the count of
    // controller 0 at zero.
    EXPECT_EQ(LMSimGetControllerRecenterCount(1), 1);
    EXPECT_EQ(LMSimGetControllerRecenterCount(0), 0);

    LMApiMat4f head{};
    // Only the last column is set, so this is no proper rotation. The pose must come back exactly
    // as given, zeros included, which is why all four columns are compared without tolerance.
    head.column3 = {1, 2, 3, 1};
    ASSERT_EQ(LMControllerSetHeadPose(controller, &head), LM_SUCCESS);
    LMApiMat4f got{};
    ASSERT_EQ(LMSimGetControllerHeadPose(&got), LM_SUCCESS);
    auto same = [](const LMApiVector4f& a, const LMApiVector4f& b) {
        return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.W == b.W;
    };
    EXPECT_TRUE(same(got.column0, head.column0) && same(got.column1, head.column1) && same(got.column2, head.column2) &&
                same(got.column3, head.column3));
}

// A controller gone leaves the count and comes back into it, whether the configuration's script or
// the live control says so; a script that never mentions the connection leaves the count alone.
TEST_F(LmApiController, CountLeavesOutAControllerGoneScriptedOrLive) {
    // One moment of a case: the clock goes to at_s, a live change is made if there is one, and
    // then the count is compared.
    struct Step {
        double at_s;
        int live_index;  // -1: none; else LMSimSetControllerConnected(live_index, live_connected) first
        int live_connected;
        int32_t count;
    };
    struct Case {
        const char* name;
        const char* json;
        std::vector<Step> steps;
    };
    // In the live case controller 1 leaves at 1.5 s and controller 0 at 2 s, so the count goes 2,
    // 1, 0. Connecting controller 1 again at 3 s, when it is already back, must not count it
    // twice, and controller 0 brings the count to 2.
    const Case cases[] = {
        {"scripted",
         R"({"clock": "manual", "controller": {"count": 2, "script": [
               {"at_s": 1, "index": 1, "connected": false}, {"at_s": 1.5, "index": 0, "connected": false},
               {"at_s": 2, "index": 1, "connected": true}, {"at_s": 2, "index": 0, "connected": true}]}})",
         {{0.5, -1, 0, 2}, {1.2, -1, 0, 1}, {1.7, -1, 0, 0}, {2.5, -1, 0, 2}}},
        {"live, with a script of other events",
         R"({"clock": "manual", "controller": {"count": 2, "script": [
               {"at_s": 0.5, "index": 1, "buttons": ["TRIGGER"]}, {"at_s": 0.6, "index": 1, "buttons": []}]}})",
         {{1, -1, 0, 2}, {1.5, 1, 0, 1}, {2, 0, 0, 0}, {2.5, 1, 1, 1}, {3, 1, 1, 1}, {3.5, 0, 1, 2}}},
        {"no script", R"({"clock": "manual", "controller": {"count": 3}})", {{0, -1, 0, 3}, {5, -1, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.json);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at_s);
            ASSERT_EQ(LMSimSetTimeNanos(uint64_t(std::llround(step.at_s * 1e9))), LM_SUCCESS);
            if (step.live_index >= 0) {
                // The clock is already at the step's time when the change is made, so it has to
                // move on by a few nanoseconds before the count can show it.
                ASSERT_EQ(LMSimSetControllerConnected(step.live_index, step.live_connected), LM_SUCCESS);
                // A live change is due just after now.
                ASSERT_EQ(LMSimSetTimeNanos(uint64_t(std::llround(step.at_s * 1e9)) + 2), LM_SUCCESS);
            }
            int32_t count = -1;
            ASSERT_EQ(LMControllerGetCount(controller, &count), LM_SUCCESS);
            EXPECT_EQ(count, step.count);
        }
        // Called by hand so that Start can build fresh handles for the next case. They are set to
        // 0 because the test framework calls TearDown once more at the end and would otherwise
        // destroy the last pair twice.
        TearDown();
        state = controller = 0;
    }
}

TEST_F(LmApiController, NoControllerModelReportsZeroAndRefusesHaptics) {
    Start(R"({"controller": {"count": 1, "features": ["ROTATION"]}})");
    // The controller exists but its feature list has only ROTATION, so the vibration is refused as
    // unsupported and not as a bad index.
    EXPECT_EQ(LMControllerHapticVibrate(controller, 0, 1000, 100.f, 1.f), LM_UNSUPPORTED);
    LMControllerDestroy(controller);
    LMControllerStateDestroy(state);
    // Both handles are gone, so they are cleared: TearDown must not destroy them again, and the
    // check of state at the end needs to start from 0.
    controller = state = 0;
    Configure(R"({"controller": {"count": 0}})");
    ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
    int32_t count = -1;
    ASSERT_EQ(LMControllerGetCount(controller, &count), LM_SUCCESS);
    EXPECT_EQ(count, 0);
    // With no controllers even index 0 is out of range. The refused call leaves the handle at 0,
    // so TearDown skips it.
    EXPECT_EQ(LMControllerStateCreate(controller, 0, &state), LM_INVALID_ARGUMENT);
    EXPECT_EQ(state, 0u);
}

}  // namespace
