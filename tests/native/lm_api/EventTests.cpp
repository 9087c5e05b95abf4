/*
 * Exercises how the simulated glasses deliver events to an app: on time, in order, on the expected
 * thread, and without losing or repeating any. Callbacks registered on a glasses handle pass their
 * arguments to a Recorder, whose address travels through the C API as the 64-bit user value. The
 * event thread writes to that Recorder while the test thread reads it, so both sides take its
 * mutex. With the manual clock, setting or advancing the time returns after the due events are
 * delivered, so results can be checked at once. With the realtime clock the tests have to poll.
 */
#include <mutex>
#include <thread>
#include <vector>

#include "LmApiTestSupport.h"

namespace {

// One callback as it was observed. The time and thread are taken inside the callback, so they
// describe the delivery and not the moment the event was scripted for.
struct Seen {
    std::string what;
    int32_t value;
    uint64_t at;
    std::thread::id thread;
};

struct Recorder {
    std::mutex mu;
    std::vector<Seen> seen;
    // Runs inside the library's callbacks, so what it stamps is the delivering thread and the
    // simulated time at delivery. The lock also keeps the entries in the order the callbacks ran.
    void Add(const std::string& what, int32_t value) {
        std::lock_guard<std::mutex> lock(mu);
        seen.push_back({what, value, LMSimGetTimeNanos(), std::this_thread::get_id()});
    }
    // Returns a copy by value so that a test can index the entries without holding the lock while
    // further callbacks append to the original.
    std::vector<Seen> Copy() {
        std::lock_guard<std::mutex> lock(mu);
        return seen;
    }
};

// Undoes the cast made when the callbacks are registered. The lambdas must be free of captures to
// convert to C function pointers, so this user value is their only way to the recorder.
Recorder* R(uint64_t user) { return reinterpret_cast<Recorder*>(user); }

class LmApiEvents : public LmApiTest {
protected:
    // Configures the library, starts a glasses control and hooks all five callbacks to the
    // recorder. The start comes before the setters here, so scripts given to it place their events
    // later than 0 s. A failed ASSERT leaves only this helper; the calling test carries on.
    void Open(const std::string& json) {
        Configure(json);
        ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
        ASSERT_EQ(LMGlassesControlStart(glasses), LM_SUCCESS);
        const uint64_t u = reinterpret_cast<uint64_t>(&rec);
        ASSERT_EQ(LMGlassesControlSetWearingStateCallback(
                      glasses, [](uint64_t, LMGlassesEventType s, uint64_t user) { R(user)->Add("wear", s); }, u),
                  LM_SUCCESS);
        ASSERT_EQ(LMGlassesControlSetDisconnectCallback(
                      glasses,
                      [](uint64_t, LMGlassesDisconnectReason r, uint64_t user) { R(user)->Add("disconnect", r); }, u),
                  LM_SUCCESS);
        ASSERT_EQ(
            LMGlassesControlSetKeyEventCallback(
                glasses, [](uint64_t, LMGlassesKeyType k, LMGlassesKeyState, uint64_t user) { R(user)->Add("key", k); },
                u),
            LM_SUCCESS);
        ASSERT_EQ(LMGlassesControlSetBrightnessCallback(
                      glasses, [](uint64_t, int32_t b, uint64_t user) { R(user)->Add("brightness", b); }, u),
                  LM_SUCCESS);
        ASSERT_EQ(
            LMGlassesControlSetTemperatureCallback(
                glasses,
                [](uint64_t, LMGlassesTemperatureLevel l, float, uint64_t user) { R(user)->Add("temperature", l); }, u),
            LM_SUCCESS);
    }
    // The handle goes first because its callbacks hold the address of rec, a member of this
    // fixture. A zero handle means that nothing was created or that the test has already destroyed
    // it.
    void TearDown() override {
        if (glasses) LMGlassesControlDestroy(glasses);
        LmApiTest::TearDown();
    }
    Recorder rec;
    uint64_t glasses = 0;
};

TEST_F(LmApiEvents, ScriptedEventsArriveAtTheirTimesOnTheEventThread) {
    Open(R"({"clock": "manual", "events": [
              {"at_s": 1.0, "kind": "PUT_OFF"}, {"at_s": 2.0, "kind": "PUT_ON"},
              {"at_s": 2.5, "kind": "KEY", "key": "BRIGHTNESS_UP", "state": "CLICK"},
              {"at_s": 2.6, "kind": "TEMPERATURE", "level": "HOT", "celsius": 48},
              {"at_s": 3.0, "kind": "NOTIFY_TO_QUIT_APP"}, {"at_s": 5.0, "kind": "GLASSES_DEVICE_DISCONNECT"}]})");
    // One millisecond short of the first event at 1.0 s, so an early delivery would show up as an
    // entry here.
    ASSERT_EQ(LMSimSetTimeNanos(Ms(999)), LM_SUCCESS);
    EXPECT_TRUE(rec.Copy().empty());
    ASSERT_EQ(LMSimSetTimeNanos(Ms(1000)), LM_SUCCESS);  // returns once the due event is delivered
    LMGlassesEventType wear = -1;
    ASSERT_EQ(LMGlassesControlGetWearingState(glasses, &wear), LM_SUCCESS);
    EXPECT_EQ(wear, LM_GLASSES_PUT_OFF);
    // A single jump from 1 s to 4 s passes four scripted events. They arrive in script order, but
    // the clock already reads 4 s when their callbacks run, so they are recorded at 4000 ms and
    // not at 2000, 2500, 2600 and 3000.
    ASSERT_EQ(LMSimSetTimeNanos(Ms(4000)), LM_SUCCESS);
    ASSERT_EQ(LMSimSetTimeNanos(Ms(5000)), LM_SUCCESS);

    const auto seen = rec.Copy();
    // Seven callbacks come from six scripted events, because the BRIGHTNESS_UP key reports both
    // the key and the resulting brightness level 5. The quit request and the device disconnect
    // share one callback and differ in the reason only.
    struct Expect {
        const char* what;
        int32_t value;
        uint64_t at_ms;
    } expected[] = {{"wear", LM_GLASSES_PUT_OFF, 1000},
                    {"wear", LM_GLASSES_PUT_ON, 4000},
                    {"key", LM_GLASSES_KEY_BRIGHTNESS_UP, 4000},
                    {"brightness", 5, 4000},
                    {"temperature", LM_TEMPERATURE_HOT, 4000},
                    {"disconnect", LM_NOTIFY_TO_QUIT_APP, 4000},
                    {"disconnect", LM_GLASSES_DEVICE_DISCONNECT, 5000}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].what, expected[i].what);
        EXPECT_EQ(seen[i].value, expected[i].value);
        EXPECT_EQ(seen[i].at, Ms(double(expected[i].at_ms)));
        // Although the clock was moved from this thread, the callbacks have to run on another one.
        EXPECT_NE(seen[i].thread, std::this_thread::get_id());
    }
    // Counts script entries that came due, not callbacks, hence 6 against the seven recorded
    // entries.
    EXPECT_EQ(LMSimGetDueEventCount(), 6);
    // Disconnected glasses refuse new sessions.
    EXPECT_EQ(LMSimIsGlassesConnected(), 0);
    uint64_t tracking = 0;
    EXPECT_EQ(LMTrackingCreate(&tracking), LM_GLASSES_DISCONNECT);
    // Time 0 is long past with the clock at 5 s, so the event is due at once. Advancing by zero
    // nanoseconds leaves the time alone but still delivers what is due before it returns.
    ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_GLASSES_DEVICE_CONNECT, 0, 0, 0), LM_SUCCESS);
    ASSERT_EQ(LMSimAdvanceTimeNanos(0), LM_SUCCESS);
    EXPECT_EQ(LMSimIsGlassesConnected(), 1);
}

TEST_F(LmApiEvents, RealtimeEventsWaitForTheirTime) {
    Open(R"({"clock": "realtime"})");
    // The target is taken from the running clock, since configuring and opening have already used
    // up some of it.
    const uint64_t at = LMSimGetTimeNanos() + Ms(60);
    ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_NOTIFY_GOTO_SLEEP, at, 0, 0), LM_SUCCESS);
    ASSERT_TRUE(WaitFor([&] { return !rec.Copy().empty(); }));
    const auto seen = rec.Copy();
    EXPECT_EQ(seen[0].what, "disconnect");
    EXPECT_EQ(seen[0].value, LM_NOTIFY_GOTO_SLEEP);
    EXPECT_GE(seen[0].at, at);
    // The lower bound is strict because an early event is an error. The upper one leaves 500 ms
    // for thread scheduling.
    EXPECT_LT(seen[0].at, at + Ms(500));
}

TEST_F(LmApiEvents, UnregisteredCallbacksAreNotCalled) {
    Open(R"({"clock": "manual", "events": [{"at_s": 0.5, "kind": "PUT_OFF"}]})");
    // A null callback removes the one that Open registered. The event still comes due, which is
    // why the due count below is 1 while the delivered count stays 0.
    ASSERT_EQ(LMGlassesControlSetWearingStateCallback(glasses, nullptr, 0), LM_SUCCESS);
    ASSERT_EQ(LMSimSetTimeNanos(Ms(600)), LM_SUCCESS);
    EXPECT_TRUE(rec.Copy().empty());
    EXPECT_EQ(LMSimGetDueEventCount(), 1);
    EXPECT_EQ(LMSimGetDeliveredEventCount(), 0);
}

}  // namespace

namespace {

// An event due before any glasses control has started (one at 0 s, or one in the "past" of a
// clock that ran while the library loaded) waits for the app to listen instead of being lost.
TEST_F(LmApiEvents, EventsDueBeforeAnyoneListensReachTheFirstGlassesControl) {
    for (const char* clock : {"manual", "realtime"}) {
        SCOPED_TRACE(clock);
        LMSimReset();
        // Lets the realtime clock run past 0 s before the document arrives, so that its events lie
        // in the past when they are read.
        if (std::string(clock) == "realtime") std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Configure(
            std::string(R"({"clock": ")") + clock +
            R"(", "events": [{"at_s": 0, "kind": "NOTIFY_TO_QUIT_APP"}, {"at_s": 0, "kind": "NOTIFY_GOTO_SLEEP"}]})");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the event thread had its chance
        // As the SDK does it: callbacks first, then start.
        ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
        ASSERT_EQ(
            LMGlassesControlSetDisconnectCallback(
                glasses, [](uint64_t, LMGlassesDisconnectReason r, uint64_t user) { R(user)->Add("disconnect", r); },
                reinterpret_cast<uint64_t>(&rec)),
            LM_SUCCESS);
        ASSERT_EQ(LMGlassesControlStart(glasses), LM_SUCCESS);
        // The manual clock hands them out with its next move (here: no move at all).
        if (std::string(clock) == "manual") {
            // Ample time for the event thread to deliver by mistake. On the manual clock, starting
            // the control does not hand out waiting events by itself.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            EXPECT_TRUE(rec.Copy().empty());
            ASSERT_EQ(LMSimAdvanceTimeNanos(0), LM_SUCCESS);
            EXPECT_EQ(rec.Copy().size(), 2u);  // delivered before the call returned
        }
        // Needed for the realtime pass, where the event thread delivers in its own time; in the
        // manual pass the condition already holds.
        ASSERT_TRUE(WaitFor([&] { return rec.Copy().size() == 2; })) << rec.Copy().size();
        const auto seen = rec.Copy();
        // Both events are scripted for 0 s, so this also checks that equal times keep the order of
        // the document.
        EXPECT_EQ(seen[0].value, LM_NOTIFY_TO_QUIT_APP);
        EXPECT_EQ(seen[1].value, LM_NOTIFY_GOTO_SLEEP);
        LMGlassesControlDestroy(glasses);
        // Zeroed so that TearDown does not destroy the handle a second time if the test ends here.
        glasses = 0;
        rec.seen.clear();
    }
}

// Once an app listens, a new document's events in the past are skipped as before.
TEST_F(LmApiEvents, PastEventsOfALaterDocumentAreSkipped) {
    Open(R"({"clock": "manual"})");
    ASSERT_EQ(LMSimSetTimeNanos(Ms(2000)), LM_SUCCESS);
    // The second document does not turn the clock back. At 2 s, its entry at 1 s is past and gets
    // dropped, while the one at 3 s is still to come. The callbacks set by Open stay registered.
    ASSERT_EQ(LMSimConfigure(
                  R"({"clock": "manual", "events": [{"at_s": 1, "kind": "PUT_OFF"}, {"at_s": 3, "kind": "PUT_ON"}]})"),
              LM_SUCCESS);
    ASSERT_EQ(LMSimSetTimeNanos(Ms(3000)), LM_SUCCESS);
    const auto seen = rec.Copy();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, LM_GLASSES_PUT_ON);
}

}  // namespace

namespace {

// An event armed for the start arrives inside the start itself, on the starting thread, once;
// a reset drops one still armed.
TEST_F(LmApiEvents, AnEventArmedForTheStartArrivesInsideTheStartOnce) {
    // 99 is not a known event kind, so nothing gets armed.
    EXPECT_EQ(LMSimDeliverEventAtStart(99, 0, 0), LM_INVALID_ARGUMENT);
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset after arming" : "armed");
        LMSimReset();
        rec.seen.clear();
        ASSERT_EQ(LMSimDeliverEventAtStart(LM_SIM_EVENT_NOTIFY_TO_QUIT_APP, 0, 0), LM_SUCCESS);
        if (reset) LMSimReset();
        ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
        ASSERT_EQ(
            LMGlassesControlSetDisconnectCallback(
                glasses, [](uint64_t, LMGlassesDisconnectReason r, uint64_t user) { R(user)->Add("disconnect", r); },
                reinterpret_cast<uint64_t>(&rec)),
            LM_SUCCESS);
        // The second start proves that the armed event is used up by the first: the recorder must
        // still hold one entry, not two.
        for (int start = 0; start < 2; ++start) ASSERT_EQ(LMGlassesControlStart(glasses), LM_SUCCESS);
        const auto seen = rec.Copy();
        ASSERT_EQ(seen.size(), reset ? 0u : 1u);
        EXPECT_EQ(LMSimGetDeliveredEventCount(), reset ? 0 : 1);
        if (!reset) {
            EXPECT_EQ(seen[0].value, LM_NOTIFY_TO_QUIT_APP);
            // Unlike scripted events, this one runs on the thread that called the start, so no
            // waiting is needed before reading the recorder.
            EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
        }
        LMGlassesControlDestroy(glasses);
        glasses = 0;
    }
}

}  // namespace
