// Live input: a held head pose in place of the configured motion, and controller input pushed at
// run time that the next state update sees with its edges, like a scripted event.
#include "LmApiTestSupport.h"

namespace {

// Fixture for a single controller and one state object. Tests about the head pose or refused input
// leave both handles at zero, and the teardown then skips them.
class LmApiLiveInput : public LmApiTest {
protected:
    void TearDown() override {
        // The state was created from the controller, so it is released first, and both go before
        // the base class cleans up.
        if (state) LMControllerStateDestroy(state);
        if (controller) LMControllerDestroy(controller);
        LmApiTest::TearDown();
    }
    void StartController() {
        ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
        ASSERT_EQ(LMControllerStart(controller), LM_SUCCESS);
        ASSERT_EQ(LMControllerStateCreate(controller, 0, &state), LM_SUCCESS);
    }
    // Sets the clock to t_s seconds, performs one state update and returns the buttons held, with
    // the newly pressed ones in down if a pointer is given. Down edges are relative to the
    // previous update, so each call uses up the edges it reports and calls cannot be added or
    // dropped freely. It checks with EXPECT because ASSERT does not compile in a function that
    // returns a value.
    uint32_t HeldAfterUpdateAt(double t_s, uint32_t* down = nullptr) {
        // Rounded, not truncated: a decimal such as 1.05 has no exact double, and its product
        // could fall just below the intended nanosecond.
        EXPECT_EQ(LMSimSetTimeNanos(uint64_t(std::llround(t_s * 1e9))), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateUpdate(state), LM_SUCCESS);
        uint32_t held = 0, d = 0;
        EXPECT_EQ(LMControllerStateGetButtonState(state, &held), LM_SUCCESS);
        EXPECT_EQ(LMControllerStateGetButtonDown(state, &d), LM_SUCCESS);
        if (down) *down = d;
        return held;
    }
    uint64_t controller = 0, state = 0;
};

TEST_F(LmApiLiveInput, HeldHeadPoseReplacesTheMotionUntilReleasedOrReconfigured) {
    Configure(R"({"clock": "manual", "head": {"type": "orbit", "radius": 2, "period_s": 4}})");
    const LMApiVector3f p{0.5f, 1.6f, -0.25f};
    // A quaternion holds the half angle: sin 22.5° is 0.38268343 and cos 22.5° is 0.92387953.
    const LMApiVector4f q{0.f, 0.38268343f, 0.f, 0.92387953f};  // 45 degrees about y
    ASSERT_EQ(LMSimSetLiveHeadPose(1, &p, &q), LM_SUCCESS);
    LMApiMat4f m{};
    // The configured orbit would give a different position at these three times, so equal poses
    // show that the held one has replaced it.
    for (uint64_t t : {Ms(0), Ms(1000), Ms(3000)}) {
        ASSERT_EQ(LMSimGetHeadTruthPose(t, LM_SIM_POSE_MODEL, &m), LM_SUCCESS);
        ExpectPosition(m, 0.5, 1.6, -0.25);
        EXPECT_NEAR(m.column0.X, 0.70710678, 1e-5);  // cos 45
    }
    // Releasing takes no pose, so null pointers are accepted here, while the last check of this
    // test refuses one when holding.
    ASSERT_EQ(LMSimSetLiveHeadPose(0, nullptr, nullptr), LM_SUCCESS);
    ASSERT_EQ(LMSimGetHeadTruthPose(Ms(1000), LM_SIM_POSE_MODEL, &m), LM_SUCCESS);
    // With a period of 4 s, 1 s is a quarter turn, which puts X at the full radius of 2.
    EXPECT_NEAR(m.column3.X, 2.0, 1e-4);  // a quarter orbit: back on the circle
    ASSERT_EQ(LMSimSetLiveHeadPose(1, &p, &q), LM_SUCCESS);
    // A new document also ends the hold. It has no head section, so the head is expected at the
    // origin.
    Configure(R"({"clock": "manual"})");
    ASSERT_EQ(LMSimGetHeadTruthPose(Ms(1000), LM_SIM_POSE_MODEL, &m), LM_SUCCESS);
    ExpectPosition(m, 0, 0, 0);

    const LMApiVector4f zero{0, 0, 0, 0};
    const LMApiVector3f bad{NAN, 0, 0};
    // A rotation of length zero cannot be normalized, and NaN is no position.
    EXPECT_EQ(LMSimSetLiveHeadPose(1, &p, &zero), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimSetLiveHeadPose(1, &bad, &q), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimSetLiveHeadPose(1, nullptr, &q), LM_INVALID_ARGUMENT);
}

TEST_F(LmApiLiveInput, PushedInputIsSeenByTheNextUpdateWithItsEdges) {
    Configure(R"({"clock": "manual", "controller": {"count": 1}})");
    StartController();
    uint32_t down = 0;
    EXPECT_EQ(HeldAfterUpdateAt(1.0), 0u);
    // Pushed right after an update at the same time: the next update takes it, down edge included.
    LMSimControllerInput in{};
    // Only the groups named in fields are meant to be applied, so buttons and touch are both
    // flagged here and the zero pose in the struct is left out.
    in.fields = LM_SIM_INPUT_BUTTONS | LM_SIM_INPUT_TOUCH;
    in.buttons = LM_CONTROLLER_BUTTON_TRIGGER;
    in.touching = 1;
    in.touch_y = 0.1f;
    ASSERT_EQ(LMSimPushControllerInput(0, &in), LM_SUCCESS);
    // The update at 1.0 s has already happened, so the push counts as later than that time and a
    // repeated update at 1.0 s must not report it.
    EXPECT_EQ(HeldAfterUpdateAt(1.0, &down), 0u);  // same time: not yet
    EXPECT_EQ(HeldAfterUpdateAt(1.05, &down), uint32_t(LM_CONTROLLER_BUTTON_TRIGGER));
    EXPECT_EQ(down, uint32_t(LM_CONTROLLER_BUTTON_TRIGGER));
    EXPECT_EQ(HeldAfterUpdateAt(1.10, &down), uint32_t(LM_CONTROLLER_BUTTON_TRIGGER));
    // The trigger is still held at 1.10 s, but its edge was reported at 1.05 s and must not appear
    // twice.
    EXPECT_EQ(down, 0u);
    // A press and release between two updates is not lost.
    in.fields = LM_SIM_INPUT_BUTTONS;
    in.buttons = 0;
    ASSERT_EQ(LMSimPushControllerInput(0, &in), LM_SUCCESS);
    EXPECT_EQ(HeldAfterUpdateAt(1.15), 0u);
    // HOME goes down at 1.16 s and up at 1.17 s, both between the updates at 1.15 and 1.2 s. The
    // update then reports it as not held but newly pressed.
    ASSERT_EQ(LMSimSetTimeNanos(Ms(1160)), LM_SUCCESS);
    in.buttons = LM_CONTROLLER_BUTTON_HOME;
    ASSERT_EQ(LMSimPushControllerInput(0, &in), LM_SUCCESS);
    ASSERT_EQ(LMSimSetTimeNanos(Ms(1170)), LM_SUCCESS);
    in.buttons = 0;
    ASSERT_EQ(LMSimPushControllerInput(0, &in), LM_SUCCESS);
    EXPECT_EQ(HeldAfterUpdateAt(1.2, &down), 0u);
    EXPECT_EQ(down, uint32_t(LM_CONTROLLER_BUTTON_HOME));
    // The pose.
    in = LMSimControllerInput{};
    in.fields = LM_SIM_INPUT_POSE;
    in.position = {0.1f, -0.2f, -0.3f};
    // The identity rotation has to be given explicitly, since a pose with an all-zero rotation is
    // refused.
    in.rotation = {0, 0, 0, 1};
    ASSERT_EQ(LMSimPushControllerInput(0, &in), LM_SUCCESS);
    // Called for the update alone; the buttons are of no interest here.
    HeldAfterUpdateAt(1.25);
    LMApiMat4f pose{};
    ASSERT_EQ(LMControllerStateGetPose(state, &pose), LM_SUCCESS);
    ExpectPosition(pose, 0.1, -0.2, -0.3);
}

TEST_F(LmApiLiveInput, AClickTouchesTheButtonsAreaPressesReleasesAndLiftsOneStepApart) {
    Configure(R"({"clock": "manual", "controller": {"count": 1}})");
    StartController();
    const struct {
        // The touchpad height chosen for each button. All three clicks show up as the same TRIGGER
        // bit, so this height is what tells them apart.
        LMControllerButton button;
        float y;
    } cases[] = {
        {LM_CONTROLLER_BUTTON_TRIGGER, 0.1f}, {LM_CONTROLLER_BUTTON_APP, 0.7f}, {LM_CONTROLLER_BUTTON_HOME, -0.8f}};
    double at = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // With steps of 50 ms the finger lands at the given time, presses after 50 ms, releases
        // after 100 ms and lifts after 150 ms. For the first click that is 1.0, 1.05, 1.1 and 1.15
        // s.
        ASSERT_EQ(LMSimClickControllerButton(0, c.button, Ms(at * 1000), Ms(50)), LM_SUCCESS);
        // Mid-step updates: finger only, pressed (the touchpad's click), released, lifted.
        const struct {
            double t;
            int32_t touching;
            uint32_t held, down;
        } steps[] = {{at - 0.01, 0, 0, 0},
                     {at + 0.025, 1, 0, 0},
                     {at + 0.075, 1, LM_CONTROLLER_BUTTON_TRIGGER, LM_CONTROLLER_BUTTON_TRIGGER},
                     {at + 0.125, 1, 0, 0},
                     {at + 0.175, 0, 0, 0}};
        // The samples lie 10 ms before the click and then in the middle of each step, so none
        // falls on a boundary.
        for (const auto& step : steps) {
            uint32_t down = 0;
            EXPECT_EQ(HeldAfterUpdateAt(step.t, &down), step.held) << step.t;
            EXPECT_EQ(down, step.down) << step.t;
            int32_t touching = -1;
            LMApiVector2f touch{};
            ASSERT_EQ(LMControllerStateTouchState(state, &touching), LM_SUCCESS);
            ASSERT_EQ(LMControllerStateGetTouchPose(state, &touch), LM_SUCCESS);
            EXPECT_EQ(touching, step.touching) << step.t;
            // Without a finger on the pad the reported height drops back to 0 and does not keep
            // its last value.
            EXPECT_FLOAT_EQ(touch.Y, step.touching ? c.y : 0.f) << step.t;
        }
        // One second leaves the previous click, which ends after 150 ms, well behind before the
        // next is scheduled.
        at += 1.0;
    }
}

TEST_F(LmApiLiveInput, BadInputIsRefused) {
    LMSimControllerInput in{};
    EXPECT_EQ(LMSimPushControllerInput(0, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimPushControllerInput(0, &in), LM_INVALID_ARGUMENT);  // no fields
    // 64 is not among the known field bits.
    in.fields = 64;
    EXPECT_EQ(LMSimPushControllerInput(0, &in), LM_INVALID_ARGUMENT);
    in.fields = LM_SIM_INPUT_TOUCH;
    in.touching = 1;
    // Out of range for a touch coordinate. It is set to 0.5 below so that the following refusals
    // are due to the controller index.
    in.touch_x = 1.5f;
    EXPECT_EQ(LMSimPushControllerInput(0, &in), LM_INVALID_ARGUMENT);
    in.touch_x = 0.5f;
    EXPECT_EQ(LMSimPushControllerInput(3, &in), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimPushControllerInput(-1, &in), LM_INVALID_ARGUMENT);
    in.fields = LM_SIM_INPUT_POSE;
    EXPECT_EQ(LMSimPushControllerInput(0, &in), LM_INVALID_ARGUMENT);  // zero rotation
    // GRIP cannot be clicked this way, unlike the trigger, app and home buttons. The last call is
    // refused for its step length of zero.
    EXPECT_EQ(LMSimClickControllerButton(0, LM_CONTROLLER_BUTTON_GRIP, 0, Ms(50)), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimClickControllerButton(3, LM_CONTROLLER_BUTTON_APP, 0, Ms(50)), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimClickControllerButton(0, LM_CONTROLLER_BUTTON_APP, 0, 0), LM_INVALID_ARGUMENT);
}

TEST_F(LmApiLiveInput, ConnectionAndBatterySetLiveReachTheNextUpdate) {
    Configure(R"({"clock": "manual", "controller": {"count": 1}})");
    StartController();
    HeldAfterUpdateAt(1.0);
    LMControllerConnectionState connection{};
    int32_t level = 0, charging = 0;
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &connection), LM_SUCCESS);
    // Starting out connected is a precondition: otherwise the disconnect below would prove
    // nothing.
    ASSERT_EQ(connection, LM_CONTROLLER_CONNECTION_STATE_CONNECTED);
    ASSERT_EQ(LMSimSetControllerConnected(0, 0), LM_SUCCESS);
    ASSERT_EQ(LMSimSetControllerBattery(0, 17, 1), LM_SUCCESS);
    // The state object is a snapshot, so an update is needed before the getters can show the new
    // values.
    HeldAfterUpdateAt(1.05);
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &connection), LM_SUCCESS);
    EXPECT_EQ(connection, LM_CONTROLLER_CONNECTION_STATE_DISCONNECTED);
    ASSERT_EQ(LMControllerStateGetBatteryLevel(state, &level), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateGetCharging(state, &charging), LM_SUCCESS);
    // The battery values set live come through although the controller is disconnected at this
    // point.
    EXPECT_EQ(level, 17);
    EXPECT_EQ(charging, 1);
    ASSERT_EQ(LMSimSetControllerConnected(0, 1), LM_SUCCESS);
    HeldAfterUpdateAt(1.10);
    ASSERT_EQ(LMControllerStateGetConnectionState(state, &connection), LM_SUCCESS);
    EXPECT_EQ(connection, LM_CONTROLLER_CONNECTION_STATE_CONNECTED);
    EXPECT_EQ(LMSimSetControllerConnected(3, 1), LM_INVALID_ARGUMENT);
    // 101 is above the accepted battery range; the calls around it fail on the controller index.
    EXPECT_EQ(LMSimSetControllerBattery(0, 101, 0), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimSetControllerBattery(-1, 50, 0), LM_INVALID_ARGUMENT);
}

}  // namespace
