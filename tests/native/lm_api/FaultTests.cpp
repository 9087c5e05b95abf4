/*
 * Checks fault injection, where a named API function is made to return a chosen result in place of
 * its own. A fault is set by a call or by the configuration document, and is limited by a hit
 * count and a start time on the simulated clock. The tests compare the results callers see with
 * the library's hit counter, and check that a failed create leaves no handle behind.
 */
#include "LmApiTestSupport.h"

namespace {

class LmApiFaults : public LmApiTest {};

TEST_F(LmApiFaults, InjectedResultsFireOnceNTimesAlwaysOrFromATime) {
    Configure(R"({"clock": "manual"})");
    uint64_t tracking = 0;
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    // A count of -1 means no limit, and from_ns is relative to the start of the case. Calls made
    // before that time do not use up the count.
    struct Case {
        const char* name;
        int32_t count;
        uint64_t from_ns;
        // Result of six calls at t = 0, 1, 2, 3, 4, 5 s.
        LMApiResult expected[6];
    } cases[] = {
        {"once", 1, 0, {LM_FAILURE, 0, 0, 0, 0, 0}},
        {"three times", 3, 0, {LM_FAILURE, LM_FAILURE, LM_FAILURE, 0, 0, 0}},
        {"always", -1, 0, {LM_FAILURE, LM_FAILURE, LM_FAILURE, LM_FAILURE, LM_FAILURE, LM_FAILURE}},
        {"from 3 s on", -1, 3000000000ull, {0, 0, 0, LM_FAILURE, LM_FAILURE, LM_FAILURE}},
        {"twice from 2 s", 2, 2000000000ull, {0, 0, LM_FAILURE, LM_FAILURE, 0, 0}},
    };
    // Each case gets its own 10 s window, so the clock only moves forward. For "twice from 2 s"
    // the base is 40 s: the calls at 40 and 41 s succeed, those at 42 and 43 s fail, and those at
    // 44 and 45 s succeed again.
    uint64_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the unlimited fault of the "always" case would still fire in the cases
        // after it.
        LMSimClearFaults();
        ASSERT_EQ(LMSimInjectFault("LMTrackingStart", LM_FAILURE, c.count, base + c.from_ns), LM_SUCCESS);
        // Hits are compared as a difference, so earlier cases do not matter.
        const int32_t hitsBefore = LMSimGetFaultHitCount("LMTrackingStart");
        int fired = 0;
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(LMSimSetTimeNanos(base + uint64_t(i) * 1000000000ull), LM_SUCCESS);
            const LMApiResult r = LMTrackingStart(tracking);
            EXPECT_EQ(r, c.expected[i]) << "call " << i;
            fired += r != LM_SUCCESS;
        }
        EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingStart") - hitsBefore, fired);
        base += 10000000000ull;
    }
    LMTrackingDestroy(tracking);
}

TEST_F(LmApiFaults, ConfiguredFaultsUseNumbersOrNamesAndHaveNoSideEffects) {
    // The numeric result 8 comes back as LM_RGB_CAMERA_DEVICE_NOT_FIND, and the quoted name as
    // LM_GLASSES_DISCONNECT.
    Configure(R"({"faults": [{"function": "LMRGBCameraStartCapture", "result": 8, "count": 1},
                             {"function": "LMTrackingCreate", "result": "GlassesDisconnect"}]})");
    uint64_t camera = 0, tracking = 0;
    ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
    EXPECT_EQ(LMRGBCameraStartCapture(camera), LM_RGB_CAMERA_DEVICE_NOT_FIND);
    EXPECT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LMTrackingCreate(&tracking), LM_GLASSES_DISCONNECT);  // no count: always
    // The fault replaces the whole call: the out value is untouched and no tracking object exists.
    EXPECT_EQ(tracking, 0u);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKING), 0);
    EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingCreate"), 3);
    LMRGBCameraDestroy(camera);
}

TEST_F(LmApiFaults, UnknownFunctionsAndSuccessAreRefused) {
    EXPECT_EQ(LMSimInjectFault("LMNoSuchFunction", LM_FAILURE, 1, 0), LM_INVALID_ARGUMENT);
    // Success is no fault, and 13 in the next call is not accepted as a result code either.
    EXPECT_EQ(LMSimInjectFault("LMTrackingStart", LM_SUCCESS, 1, 0), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimInjectFault("LMTrackingStart", 13, 1, 0), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimInjectFault(nullptr, LM_FAILURE, 1, 0), LM_INVALID_ARGUMENT);
}

}  // namespace
