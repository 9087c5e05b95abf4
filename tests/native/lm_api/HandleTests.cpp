/*
 * Checks the rules for handles: which ones a call accepts, who must release them, and what remains
 * after failed calls, a full session or a reset. Handles are plain 64-bit values, so the library
 * itself has to tell apart null, destroyed, wrong-kind and wrong-owner ones, and it answers
 * LM_INVALID_ARGUMENT. The counters of live and created handles provide the evidence, since a leak
 * would not show in a return code. The scripted session follows the order an app would use:
 * create, start, run frames, then release children before their parents.
 */
#include <atomic>
#include <vector>

#include "LmApiTestSupport.h"

// Declared with C linkage so that the linker finds the unmangled name of a function defined
// outside this file.
extern "C" int lm_api_c_header_check(void);

namespace {

class LmApiHandles : public LmApiTest {};

TEST_F(LmApiHandles, HeaderWorksFromC) { EXPECT_EQ(lm_api_c_header_check(), 0); }

TEST_F(LmApiHandles, UnknownDestroyedAndForeignHandlesAreInvalidArguments) {
    uint64_t tracking = 0, rendering = 0, controller = 0, camera = 0, glasses = 0;
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMRenderingCreate(&rendering), LM_SUCCESS);
    ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    for (uint64_t h : {tracking, rendering, controller, camera, glasses}) EXPECT_NE(h, LMHANDLENULL);

    uint64_t deadTracking = 0;
    ASSERT_EQ(LMTrackingCreate(&deadTracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingDestroy(deadTracking), LM_SUCCESS);
    uint64_t reused = 0;
    ASSERT_EQ(LMTrackingCreate(&reused), LM_SUCCESS);  // takes the freed slot
    // Reusing a slot must give a different handle value. Otherwise a stale copy of the old handle
    // would silently act on the new object.
    EXPECT_NE(reused, deadTracking);

    // For each bad handle: none, destroyed (slot since reused), and a live handle of another kind.
    for (uint64_t bad : {LMHANDLENULL, deadTracking, rendering, uint64_t(0xFFFFFFFFFFFFFFFFull)}) {
        SCOPED_TRACE(bad);
        uint64_t out = 0;
        int32_t i = 0;
        uint32_t u = 0;
        LMApiMat4f m;
        EXPECT_EQ(LMTrackingStart(bad), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMTrackingSetTrackingMode(bad, LM_TRACKING_MODE_3DOF), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMTrackingGetHMDTimeNanos(bad, &out), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMHeadTrackingCreate(bad, &out), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMTrackingPoseGetPose(bad, bad, &m), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMControllerGetCount(bad, &i), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMControllerStateGetButtonState(bad, &u), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMRGBCameraStartCapture(bad), LM_INVALID_ARGUMENT);
        // The camera is valid here, so the image handle alone causes the refusal.
        EXPECT_EQ(LMRGBCameraImageDestroy(camera, bad), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMGlassesControlGetBrightness(bad, &i), LM_INVALID_ARGUMENT);
        EXPECT_EQ(LMFrameSetPresentTime(bad, 1), LM_INVALID_ARGUMENT);
    }
    // A rendering handle is not a frame handle, and a frame only composes with its own rendering object.
    uint64_t otherRendering = 0, frame = 0;
    ASSERT_EQ(LMRenderingCreate(&otherRendering), LM_SUCCESS);
    // Started, so that what is wrong with the next composing call is the frame's owner and not an
    // idle rendering object.
    ASSERT_EQ(LMRenderingStart(otherRendering), LM_SUCCESS);
    ASSERT_EQ(LMFrameCreate(rendering, &frame), LM_SUCCESS);
    EXPECT_EQ(LMRenderingDoRenderEx(otherRendering, frame), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMRenderingDoRenderEx(rendering, rendering), LM_INVALID_ARGUMENT);
}

TEST_F(LmApiHandles, APoseIsReachedOnlyThroughItsOwnLiveTracking) {
    uint64_t tracking = 0, other = 0, head = 0, pose = 0;
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingCreate(&other), LM_SUCCESS);
    // The second tracking is live and started as well, which leaves ownership as the reason for
    // the refusals below.
    ASSERT_EQ(LMTrackingStart(other), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingCreate(tracking, &head), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, 0, &pose), LM_SUCCESS);

    LMApiMat4f m;
    LMLostTrackingReason reason;
    EXPECT_EQ(LMTrackingPoseGetPose(other, pose, &m), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackingPoseGetTrackingReason(other, pose, &reason), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackingPoseGetPose(tracking, pose, &m), LM_SUCCESS);

    // Its tracking gone, the pose cannot be read any more, but it can still be released.
    ASSERT_EQ(LMHeadTrackingDestroy(tracking, head), LM_SUCCESS);
    ASSERT_EQ(LMTrackingDestroy(tracking), LM_SUCCESS);
    EXPECT_EQ(LMTrackingPoseGetPose(tracking, pose, &m), LM_INVALID_ARGUMENT);
    // Release is more lenient than reading: it accepts the handle of a tracking that is already
    // destroyed, so an app that tears down in this order can still free its poses.
    EXPECT_EQ(LMTrackingPoseDestroy(tracking, pose), LM_SUCCESS);
    EXPECT_EQ(LMTrackingDestroy(other), LM_SUCCESS);
}

TEST_F(LmApiHandles, NullOutPointersAreInvalidArguments) {
    uint64_t tracking = 0, head = 0, rendering = 0, controller = 0, state = 0, glasses = 0;
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingCreate(tracking, &head), LM_SUCCESS);
    ASSERT_EQ(LMRenderingCreate(&rendering), LM_SUCCESS);
    ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateCreate(controller, 0, &state), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    // Kind 0 asks for the total over all kinds; the real kinds start at 1. Comparing totals at the
    // end catches a create call that made its object before noticing the null pointer.
    const int32_t before = LMSimGetLiveHandleCount(0);

    EXPECT_EQ(LMTrackingCreate(nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMHeadTrackingCreate(tracking, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, 0, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMHeadTrackingGetRecommendPredictTime(tracking, head, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackingGetHMDTimeNanos(tracking, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMRenderingGetFramePresentTime(rendering, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMFrameCreate(rendering, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMControllerStateGetPose(state, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMControllerStateGetTouchPose(state, nullptr), LM_INVALID_ARGUMENT);
    // The size of 128 is plausible, so the missing buffer is what gets refused.
    EXPECT_EQ(LMControllerGetVersion(controller, 0, nullptr, 128), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMGlassesControlGetEyeFov(glasses, LM_EYE_LEFT, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMGlassesControlGetDeviceDistortion(glasses, LM_DEVICE_RGB_CAMERA, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMRGBCameraCreate(nullptr), LM_INVALID_ARGUMENT);
    // An input pointer, unlike those above, yet null is refused in the same way.
    EXPECT_EQ(LMControllerSetHeadPose(controller, nullptr), LM_INVALID_ARGUMENT);
    // Nothing was created by a refused call.
    EXPECT_EQ(LMSimGetLiveHandleCount(0), before);
}

// What an SDK session does with the library, from start to end; afterwards no handle may be left.
std::atomic<int> g_images{0};
// Each delivered image belongs to the receiver, so it is destroyed here whether or not its data
// could be read. Only images with readable, non-empty data are counted, which lets the session
// test compare this count with the number of images created. The counter is atomic because the
// test polls it while callbacks may be running.
void OnImage(uint64_t camera, uint64_t image, uint64_t) {
    const void* data = nullptr;
    uint32_t size = 0;
    if (LMRGBCameraImageGetRawData(camera, image, &data, &size) == LM_SUCCESS && size > 0) g_images++;
    LMRGBCameraImageDestroy(camera, image);
}

TEST_F(LmApiHandles, ScriptedSessionLeavesNoHandleBehind) {
    Configure(R"({"clock": "manual", "tracking": {"initializing_s": 0.1},
                  "camera": {"width": 320, "height": 240, "fps": 60},
                  "controller": {"count": 2, "script": [{"at_s": 0.05, "buttons": ["TRIGGER"]}]}})");
    // The pointer is an arbitrary marker, checked for coming back unchanged.
    ASSERT_EQ(LMSDKInitSetAndroidActivity(reinterpret_cast<void*>(0x1234)), LM_SUCCESS);
    EXPECT_EQ(LMSimWasActivitySet(), 1);
    EXPECT_EQ(LMSimGetActivity(), reinterpret_cast<void*>(0x1234));

    uint64_t glasses = 0, tracking = 0, head = 0, rendering = 0, controller = 0, camera = 0;
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlStart(glasses), LM_SUCCESS);
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingInitSetTrackingMode(tracking, LM_TRACKING_MODE_6DOF), LM_SUCCESS);
    ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingCreate(tracking, &head), LM_SUCCESS);
    ASSERT_EQ(LMRenderingCreate(&rendering), LM_SUCCESS);
    ASSERT_EQ(LMRenderingStart(rendering), LM_SUCCESS);
    ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
    ASSERT_EQ(LMControllerStart(controller), LM_SUCCESS);
    // One state object for each of the two configured controllers, indexed 0 and 1.
    std::vector<uint64_t> states(2);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(LMControllerStateCreate(controller, i, &states[i]), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraSetCaptureCallback(camera, OnImage, 0), LM_SUCCESS);
    // The counter is global, so it is cleared before capture can deliver the first image.
    g_images = 0;
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);

    // Thirty steps of 1/60 s cover half a second of simulated time. The first five end before 0.1
    // s, while tracking is still configured as initializing, and reading a pose must succeed even
    // then.
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(LMSimAdvanceTimeNanos(Ms(1000.0 / 60)), LM_SUCCESS);
        uint64_t present = 0, pose = 0;
        ASSERT_EQ(LMRenderingGetFramePresentTime(rendering, &present), LM_SUCCESS);
        // The pose is requested for the time at which the frame will be presented, and the same
        // value is set on the frame below.
        ASSERT_EQ(LMHeadTrackingAcquireTrackingPose(tracking, head, present, &pose), LM_SUCCESS);
        LMApiMat4f m;
        ASSERT_EQ(LMTrackingPoseGetPose(tracking, pose, &m), LM_SUCCESS);
        // The matrix was copied into m, so the handle can be released before the frame uses the
        // pose. Skipping this would leave 30 live poses at the end.
        ASSERT_EQ(LMTrackingPoseDestroy(tracking, pose), LM_SUCCESS);
        for (uint64_t st : states) ASSERT_EQ(LMControllerStateUpdate(st), LM_SUCCESS);
        uint64_t fh = 0;
        ASSERT_EQ(LMFrameCreate(rendering, &fh), LM_SUCCESS);
        ASSERT_EQ(LMFrameSetRenderingPose(fh, &m), LM_SUCCESS);
        ASSERT_EQ(LMFrameSetPresentTime(fh, present), LM_SUCCESS);
        ASSERT_EQ(LMRenderingDoRenderEx(rendering, fh), LM_SUCCESS);
        ASSERT_EQ(LMFrameDestroy(fh), LM_SUCCESS);
    }
    // Images are waited for, as they need not have arrived when the last clock step returns.
    EXPECT_TRUE(WaitFor([] { return g_images.load() > 0; }));
    EXPECT_EQ(LMSimGetComposedFrameCount(), 30u);
    // Shows that the live counter does see this session's objects, which gives the zeros at the
    // end their meaning.
    EXPECT_GT(LMSimGetLiveHandleCount(0), 0);

    // Capture stops before the counts are compared, so that no new image can change them.
    ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraDestroy(camera), LM_SUCCESS);
    for (uint64_t st : states) ASSERT_EQ(LMControllerStateDestroy(st), LM_SUCCESS);
    ASSERT_EQ(LMControllerStop(controller), LM_SUCCESS);
    ASSERT_EQ(LMControllerDestroy(controller), LM_SUCCESS);
    ASSERT_EQ(LMRenderingDestroy(rendering), LM_SUCCESS);
    ASSERT_EQ(LMHeadTrackingDestroy(tracking, head), LM_SUCCESS);
    ASSERT_EQ(LMTrackingDestroy(tracking), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlStop(glasses), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlDestroy(glasses), LM_SUCCESS);

    // Kinds are checked one by one, so a failure names the kind that leaked.
    for (int kind = 1; kind < LM_SIM_HANDLE_KIND_COUNT; ++kind) {
        EXPECT_EQ(LMSimGetLiveHandleCount(kind), 0) << "kind " << kind;
    }
    // One pose and one frame for each of the 30 steps.
    EXPECT_EQ(LMSimGetCreatedHandleCount(LM_SIM_HANDLE_TRACKING_POSE), 30);
    EXPECT_EQ(LMSimGetCreatedHandleCount(LM_SIM_HANDLE_FRAME), 30);
    // Equality means that every image created was delivered with data; one dropped or empty would
    // make the numbers differ.
    EXPECT_EQ(LMSimGetCreatedHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), g_images.load());
}

TEST_F(LmApiHandles, ResetDestroysEverythingAndInvalidatesOldHandles) {
    uint64_t tracking = 0, camera = 0;
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    // The reset comes while the camera is still capturing, so it has to end the capture as well as
    // drop the handles. Afterwards the old values must be refused.
    LMSimReset();
    EXPECT_EQ(LMSimGetLiveHandleCount(0), 0);
    EXPECT_EQ(LMTrackingStart(tracking), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMRGBCameraStopCapture(camera), LM_INVALID_ARGUMENT);
}

}  // namespace
