#include <mutex>
#include <thread>
#include <vector>

#include "LmApiTestSupport.h"

namespace {

struct Received {
    std::thread::id thread;
    uint32_t frame = 0;
    bool decoded = false;
    uint64_t time = 0;
    uint32_t size = 0;
    LMApiResolution res{};
    uint64_t image = 0;
};

// Collects what arrives on the capture thread; optionally keeps the images alive.
struct Sink {
    std::mutex mu;
    std::vector<Received> got;
    bool keep = false;
    LMCameraImageFormat format = LM_IMAGE_FORMAT_RGB_888;

    static void Callback(uint64_t camera, uint64_t image, uint64_t user) {
        Sink* self = reinterpret_cast<Sink*>(user);
        Received r;
        r.thread = std::this_thread::get_id();
        r.image = image;
        const void* data = nullptr;
        if (LMRGBCameraImageGetRawData(camera, image, &data, &r.size) == LM_SUCCESS &&
            LMRGBCameraImageGetResolution(camera, image, &r.res) == LM_SUCCESS)
            r.decoded =
                LMSimDecodeFrameNumber(data, r.size, r.res.width, r.res.height, self->format, &r.frame) == LM_SUCCESS;
        LMRGBCameraImageGetHMDTimeNanos(camera, image, &r.time);
        if (!self->keep) LMRGBCameraImageDestroy(camera, image);
        std::lock_guard<std::mutex> lock(self->mu);
        self->got.push_back(r);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mu);
        return got.size();
    }
    std::vector<Received> Copy() {
        std::lock_guard<std::mutex> lock(mu);
        return got;
    }
};

class LmApiCamera : public LmApiTest {
protected:
    void Open(const std::string& json, LMCameraImageFormat format) {
        Configure(json);
        sink.format = format;
        ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
        ASSERT_EQ(LMRGBCameraSetImageFormat(camera, format), LM_SUCCESS);
        ASSERT_EQ(LMRGBCameraSetCaptureCallback(camera, &Sink::Callback, reinterpret_cast<uint64_t>(&sink)),
                  LM_SUCCESS);
    }
    void TearDown() override {
        if (camera) LMRGBCameraDestroy(camera);
        LmApiTest::TearDown();
    }
    Sink sink;
    uint64_t camera = 0;
};

TEST_F(LmApiCamera, ImagesArriveAtTheRateOnTheCaptureThreadAndStopAfterStop) {
    Open(R"({"clock": "realtime", "camera": {"width": 320, "height": 240, "fps": 50}})", LM_IMAGE_FORMAT_RGB_888);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    EXPECT_EQ(LMRGBCameraSetImageFormat(camera, LM_IMAGE_FORMAT_YUV_420_888), LM_FAILURE);  // not while capturing
    // 20 images (400 ms at 50 a second); the bound is for a hang only.
    const auto deadline = started + std::chrono::seconds(60);
    while (sink.Count() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto got = sink.Copy();
    ASSERT_GE(got.size(), 20u);
    // At the rate, never faster: no more than 50 a second of the time it ran (a loaded machine
    // only makes them late), the first one at the start.
    EXPECT_LE(double(got.size()), seconds * 50 + 1) << seconds << " s";
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(got[i].thread, std::this_thread::get_id());
        ASSERT_TRUE(got[i].decoded);
        EXPECT_EQ(got[i].size, 320u * 240u * 3u);
        EXPECT_EQ(got[i].res.width, 320);
        // Time stamps sit on the capture grid of glasses time.
        EXPECT_EQ(got[i].time - got[0].time, uint64_t(got[i].frame - got[0].frame) * 20000000u);
        if (i > 0) {
            EXPECT_GT(got[i].frame, got[i - 1].frame);
        }
    }
    // Nothing after stop.
    const size_t n = sink.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink.Count(), n);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
}

TEST_F(LmApiCamera, YuvImagesArePlanarAndCarryTheFrameNumber) {
    Open(R"({"clock": "manual", "camera": {"width": 640, "height": 480, "fps": 30}})", LM_IMAGE_FORMAT_YUV_420_888);
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    // Time stamps are glasses time: on the manual clock, one image per period as the clock moves.
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(LMSimSetTimeNanos(uint64_t(k) * 33333333u), LM_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return sink.Count() >= size_t(k) + 1; })) << k;
    }
    ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
    const auto got = sink.Copy();
    ASSERT_EQ(got.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(got[k].decoded);
        EXPECT_EQ(got[k].frame, k);
        EXPECT_EQ(got[k].size, 640u * 480u * 3u / 2u);
        EXPECT_EQ(got[k].time, uint64_t(k) * 33333333u);
    }
}

TEST_F(LmApiCamera, OnTheManualClockTheImagesDueAreOutWhenTheTimeCallReturns) {
    // No waiting on the caller's side: a fixed-step run sees the same images in the same frames
    // however busy the machine is.
    Open(R"({"clock": "manual", "camera": {"width": 320, "height": 240, "fps": 30}})", LM_IMAGE_FORMAT_RGB_888);
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    const uint64_t period = 33333333u;
    struct Step {
        uint64_t to;
        size_t images;  // due by then, the one at 0 included
    } steps[] = {{period / 2, 1}, {period, 2}, {period + 1, 2}, {4 * period, 5}, {7 * period - 1, 7}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to);
        ASSERT_EQ(LMSimSetTimeNanos(step.to), LM_SUCCESS);
        EXPECT_EQ(sink.Count(), step.images);
    }
    ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
    const auto got = sink.Copy();
    for (uint32_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].frame, k);
}

TEST_F(LmApiCamera, BytesStayValidUntilDestroyAndThePoolNeverGrows) {
    sink.keep = true;
    Open(R"({"clock": "manual", "camera": {"width": 160, "height": 120, "fps": 100, "pool": 3}})",
         LM_IMAGE_FORMAT_RGB_888);
    ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
    for (int k = 1; k <= 6; ++k) {
        ASSERT_EQ(LMSimSetTimeNanos(uint64_t(k) * 10000000u), LM_SUCCESS);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
    const auto got = sink.Copy();
    ASSERT_EQ(got.size(), 3u);  // every buffer is held: later images are dropped, not allocated
    LMSimCameraStats stats{};
    ASSERT_EQ(LMSimGetCameraStats(&stats), LM_SUCCESS);
    EXPECT_EQ(stats.pool_size, 3);
    EXPECT_GE(stats.dropped, 1u);
    // Held images still read back after stop, each with its own frame.
    for (const Received& r : got) {
        const void* data = nullptr;
        uint32_t size = 0, frame = 0;
        ASSERT_EQ(LMRGBCameraImageGetRawData(camera, r.image, &data, &size), LM_SUCCESS);
        ASSERT_EQ(LMSimDecodeFrameNumber(data, size, 160, 120, LM_IMAGE_FORMAT_RGB_888, &frame), LM_SUCCESS);
        EXPECT_EQ(frame, r.frame);
        ASSERT_EQ(LMRGBCameraImageDestroy(camera, r.image), LM_SUCCESS);
        EXPECT_EQ(LMRGBCameraImageGetRawData(camera, r.image, &data, &size), LM_INVALID_ARGUMENT);
    }
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
}

TEST_F(LmApiCamera, ModelWithoutCameraRefusesToOpenOne) {
    Configure(R"({"device": {"features": ["TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER"]}})");
    uint64_t h = 0;
    EXPECT_EQ(LMRGBCameraCreate(&h), LM_RGB_CAMERA_DEVICE_NOT_FIND);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
}

}  // namespace
