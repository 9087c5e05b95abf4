// The SDK's camera on the simulated glasses: the native camera's failures, a device without an
// RGB camera, live capture into upright textures in both formats, and the capture thread's
// hand-over racing the main thread (run these under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CameraTestSupport.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "camera/NativeCamera.h"
#include "core/LMKernalError.h"
#include "core/LMRGBCameraDeviceNotFindError.h"
#include "scenes/RGBCameraExample.h"

using namespace LMKernal;
using CameraTesting::CameraTest;

namespace {

// An ASSERT in a helper returns only from the helper, so a refused configuration marks the test
// failed while the test body itself runs on.
void Configure(const char* json) { ASSERT_EQ(LMSimConfigure(json), LM_SUCCESS); }

// The stats start zeroed and the call's result is not looked at, so a query that fills nothing in
// reads as no images delivered.
uint64_t Delivered() {
  LMSimCameraStats stats{};
  LMSimGetCameraStats(&stats);
  return stats.delivered;
}

// Waits for the capture thread to have handed over `n` images (the bound is for a hang only).
bool WaitDelivered(uint64_t n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Delivered() < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The count is read once more after the loop, so an image that arrives just as the deadline
  // passes still counts.
  return Delivered() >= n;
}

// Collects the errors handed to the listener while it lives. The handler holds `this`, so the
// destructor takes it out before `got` is destroyed. It clears the handler for everyone, so two of
// these must not overlap in one test.
struct Errors {
  std::vector<std::shared_ptr<LMKernalError>> got;
  Errors() {
    NativeErrorListener::SetErrorHandler([this](const std::shared_ptr<LMKernalError>& e) { got.push_back(e); });
  }
  ~Errors() { NativeErrorListener::SetErrorHandler(nullptr); }
  int Count(NativeResult code) const {
    int n = 0;
    for (const auto& e : got) {
      // An error that is not an LMNativeError carries no result code: the cast gives null and the
      // term adds 0.
      auto* native = dynamic_cast<LMNativeError*>(e.get());
      n += native && native->result() == code;
    }
    return n;
  }
};

// Every row of a test-pattern image equals the first row of its band (the strip, then the
// bars): an image mixed from two frames has rows of both.
bool Coherent(const std::vector<uint8_t>& rgb, int w, int h, int strip) {
  // Three bytes per pixel and no padding between rows: a 96 x 48 image has rows of 288 bytes and
  // 13824 bytes in all. The size check comes first because the row compares below rely on it to
  // stay inside the buffer.
  const size_t stride = size_t(w) * 3;
  if (rgb.size() != stride * h) return false;
  for (int y = 1; y < h; ++y) {
    // With a strip of 8, rows 1 to 7 are compared with row 0 and rows 9 to 47 with row 8. Row 8
    // opens the second band, so it has nothing to be compared with.
    const int first = y < strip ? 0 : strip;
    if (y != first && std::memcmp(&rgb[size_t(y) * stride], &rgb[size_t(first) * stride], stride) != 0) return false;
  }
  return true;
}

}  // namespace

TEST_F(CameraTest, AStartAfterAFailedStartReportsTheMissingCameraWithoutCallingTheLibrary) {
  Errors errors;
  // The count of -1 keeps the fault armed for every call. A hit count of 1 after two starts
  // therefore shows that the second one was turned away before the library, not that the fault had
  // run out.
  ASSERT_EQ(LMSimInjectFault("LMRGBCameraStartCapture", LM_RGB_CAMERA_DEVICE_NOT_FIND, -1, 0), LM_SUCCESS);
  NativeCamera camera;
  ASSERT_TRUE(camera.Create());
  EXPECT_FALSE(camera.StartCapture());
  EXPECT_TRUE(camera.IsErrorState());
  EXPECT_FALSE(camera.StartCapture());
  EXPECT_EQ(LMSimGetFaultHitCount("LMRGBCameraStartCapture"), 1) << "the second start never reached the library";
  // Both starts report the missing camera, the second from the state that the first one left
  // behind.
  EXPECT_EQ(errors.Count(NativeResult::RGBCameraDeviceNotFind), 2);
  ASSERT_FALSE(errors.got.empty());
  EXPECT_NE(dynamic_cast<LMRGBCameraDeviceNotFindError*>(errors.got.back().get()), nullptr);
  EXPECT_STREQ(errors.got.back()->what(), "[NativeCamera] StartCapture: Can not find the rgb camera device error!");
  // Release both gives the handle back and clears the error state that blocked the second start.
  EXPECT_TRUE(camera.Release());
  EXPECT_FALSE(camera.IsErrorState());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
}

TEST_F(CameraTest, GlassesWithoutAnRgbCameraReportItAndTheViewsShowNothing) {
  // The feature list names no RGB camera, so the failure comes from the device itself and no fault
  // has to be injected.
  Configure(R"({"device": {"features": ["TRACKING_6DOF", "CONTROLLER"]}})");
  Errors errors;
  {
    // The inner scope destroys the view before the handles are counted, so whatever it held until
    // its destructor has been returned as well.
    LMRGBCamTexture view;
    view.Play();
    Step(5);
    EXPECT_EQ(view.FrameCount(), 0);
    EXPECT_FALSE(view.IsPlaying()) << "a camera that did not start does not play";
    view.Stop();
  }
  // Only the presence of the report is fixed here; how often it comes is left open.
  EXPECT_GE(errors.Count(NativeResult::RGBCameraDeviceNotFind), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
}

// Steps until the view has shown `n` images (the real clock: a bounded wait).
bool ShowsImages(CameraModelView& view, int n) {
  // Each round sleeps at least 1 ms, so the camera gets two seconds or more of real time before
  // the wait gives up. Without the sleep the 2000 steps could pass before a few images were due.
  for (int i = 0; i < 2000 && view.FrameCount() < n; ++i) {
    Vexo::Player::Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return view.FrameCount() >= n;
}

// The parameter is the name of the library function that is made to fail.
class ACameraThatDidNotStart : public CameraTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ACameraThatDidNotStart, IsNotPlayingIsReportedAndTheNextPlayStartsIt) {
  Errors errors;
  // The fault is good for one call: the first Play meets it and the second gets through.
  ASSERT_EQ(LMSimInjectFault(GetParam(), LM_FAILURE, 1, 0), LM_SUCCESS);
  LMRGBCamTexture view;
  view.Play();
  EXPECT_EQ(LMSimGetFaultHitCount(GetParam()), 1);
  std::shared_ptr<NativeCameraProxy> proxy = view.NativeCameraProxy();
  ASSERT_NE(proxy, nullptr);
  EXPECT_FALSE(proxy->IsCamPlaying());
  EXPECT_FALSE(view.IsPlaying());
  EXPECT_EQ(proxy->StartFailureCount(), 1);
  EXPECT_FALSE(proxy->LastStartFailure().empty());
  // This must hold for both parameters. When StartCapture is the call that fails, the camera has
  // already been created and its handle has to be given back.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0) << "the failed camera was let go";
  // There is no Stop in between: a failed start must leave the view ready to be played again as it
  // is.
  view.Play();
  EXPECT_TRUE(proxy->IsCamPlaying());
  EXPECT_TRUE(view.IsPlaying());
  EXPECT_TRUE(ShowsImages(view, 3));
  // The failure count is a running total, so the successful start leaves it at 1 instead of
  // clearing it.
  EXPECT_EQ(proxy->StartFailureCount(), 1);
  view.Stop();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, ACameraThatDidNotStart,
                         ::testing::Values("LMRGBCameraCreate", "LMRGBCameraStartCapture"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(CameraTest, AnImageWhoseSizeCallFailsTakesTheSizeOfTheImageBefore) {
  LMRGBCamTexture view;
  view.Play();
  // Good images have to come first, because the ones that fail later take over their size.
  ASSERT_TRUE(ShowsImages(view, 2));
  std::shared_ptr<NativeCameraProxy> proxy = view.NativeCameraProxy();
  EXPECT_EQ(proxy->UnreadableFrameCount(), 0u);
  // From now on the size call fails for two images: they keep the size of the images before.
  ASSERT_EQ(LMSimInjectFault("LMRGBCameraImageGetResolution", LM_FAILURE, 2, 0), LM_SUCCESS);
  const int shown = view.FrameCount();
  // Four more images are asked for while the fault covers two, so the wait runs on past the
  // failing ones into readable images.
  ASSERT_TRUE(ShowsImages(view, shown + 4));
  EXPECT_EQ(LMSimGetFaultHitCount("LMRGBCameraImageGetResolution"), 2);
  // An image that could borrow a size is shown as usual and does not count as unreadable.
  EXPECT_EQ(proxy->UnreadableFrameCount(), 0u);
  view.Stop();
}

TEST_F(CameraTest, ImagesWhoseSizeCallFailsFromTheFirstOnAreDroppedAndCounted) {
  // Armed before the view exists, so no image ever supplies a size that later ones could take
  // over.
  ASSERT_EQ(LMSimInjectFault("LMRGBCameraImageGetResolution", LM_FAILURE, -1, 0), LM_SUCCESS);
  LMRGBCamTexture blind;
  blind.Play();
  std::shared_ptr<NativeCameraProxy> again = blind.NativeCameraProxy();
  // The wait watches the unreadable count because FrameCount stays at 0 here and would never end
  // it.
  for (int i = 0; i < 2000 && again->UnreadableFrameCount() < 2; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(again->UnreadableFrameCount(), 2u);
  EXPECT_EQ(blind.FrameCount(), 0);
  blind.Stop();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0) << "every image went back to the library";
}

TEST_F(CameraTest, AViewStoppedWithoutEverPlayingLetsTheNativeCameraGo) {
  // The native camera is shared: with two views there is still one handle, and it may go only when
  // the last view has stopped.
  for (bool otherPlays : {false, true}) {
    SCOPED_TRACE(otherPlays ? "another view plays" : "alone");
    std::unique_ptr<LMRGBCamTextureYUV> other;
    if (otherPlays) {
      other = std::make_unique<LMRGBCamTextureYUV>();
      other->Play();
    }
    LMRGBCamTexture view;  // made with a format: registered, and the camera opened for it
    ASSERT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 1);
    view.Stop();
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), otherPlays ? 1 : 0);
    if (!other) continue;
    EXPECT_TRUE(other->NativeCameraProxy()->IsCamPlaying());
    other->Stop();
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
  }
}

// The parameter is the image format, which decides the view class that the test creates.
class LiveCapture : public CameraTest, public ::testing::WithParamInterface<CameraImageFormat> {};

TEST_P(LiveCapture, EveryImageReachesAnUprightTextureInTheNextEngineFrameAtTheLatest) {
  // With the manual clock, images fall due only when the test moves the time, so the number to
  // expect after each step can be calculated and does not depend on the machine's load.
  Configure(R"({"clock": "manual", "camera": {"width": 160, "height": 120, "fps": 30}})");
  const CameraImageFormat format = GetParam();
  std::unique_ptr<LMRGBCamTexture> rgb;
  std::unique_ptr<LMRGBCamTextureYUV> yuv;
  std::vector<uint32_t> numbers;
  auto read = [&](const Vexo::Texture2D* texture) {
    uint32_t n = 0;
    EXPECT_TRUE(Examples::RGBCameraExample::ReadFrameNumber(texture, n)) << "no frame number at the texture's top";
    numbers.push_back(n);
  };
  // The two views raise OnUpdate with different frame types, so each branch subscribes in its own
  // way. Everything after that goes through the common base.
  CameraModelView* view = nullptr;
  if (format == CameraImageFormat::RGB_888) {
    rgb = std::make_unique<LMRGBCamTexture>();
    rgb->OnUpdate += [&](const CameraTextureFrame& f) { read(f.texture.Get()); };
    view = rgb.get();
  } else {
    yuv = std::make_unique<LMRGBCamTextureYUV>();
    yuv->OnUpdate += [&](const LMRGBCamTextureYUV::YUVTextureFrame& f) { read(f.textureY.Get()); };
    view = yuv.get();
  }
  view->Play();
  // The engine at 60 frames a second, the camera at 30: the glasses clock follows the engine.
  const uint64_t step = 16666667;
  for (int frame = 1; frame <= 40; ++frame) {
    LMSimSetTimeNanos(uint64_t(frame) * step);
    // Image 0 is due at once and another every 33333333 ns. Frame 1 gives 0 + 1 = 1 image, frame 2
    // gives 1 + 1 = 2, and frame 40 gives 20 + 1 = 21. Waiting before Step means the image is
    // there when the engine frame looks for it, which the zero late count below depends on.
    ASSERT_TRUE(WaitDelivered(uint64_t(frame) * step / 33333333 + 1));
    Step();
  }
  // 21 images are due by frame 40; the bound leaves room for two of them not having been shown
  // yet.
  ASSERT_GE(numbers.size(), 19u);
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i) << "frame numbers rise by one";
  EXPECT_EQ(view->NativeCameraProxy()->LateFrameCount(), 0u);
  EXPECT_EQ(view->NativeCameraProxy()->DroppedFrameCount(), 0u);
  EXPECT_EQ(view->Width(), 160);
  view->Stop();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0) << "every image went back to the library";
}

INSTANTIATE_TEST_SUITE_P(Formats, LiveCapture,
                         ::testing::Values(CameraImageFormat::RGB_888, CameraImageFormat::YUV_420_888),
                         [](const auto& info) { return std::string(ToString(info.param)); });

TEST_F(CameraTest, ImagesAtAHighRateNeverChangeTheBytesTheMainThreadIsReading) {
  // A real-time camera far faster than the engine: the capture thread fills records while the
  // main thread copies the one it was handed.
  Configure(R"({"camera": {"width": 96, "height": 48, "fps": 1000, "pool": 4}})");
  LMRGBCamTexture view;
  int incoherent = 0, frames = 0;
  view.OnUpdate += [&](const CameraTextureFrame&) {
    ++frames;
    // The check runs inside the handler, while the capture thread goes on delivering, so bytes
    // overwritten during the read would show up as mixed rows.
    incoherent += !Coherent(view.RawData(), 96, 48, 8);
  };
  // The main thread changing the proxy table meanwhile: the capture function reads it.
  std::shared_ptr<NativeCameraProxy> proxy = view.NativeCameraProxy();
  std::atomic<bool> stop{false};
  std::thread registrar([&] {
    for (int i = 0; !stop; ++i) {
      // The same proxy is registered again and again, so the capture function finds a valid entry
      // whenever it looks. The new names in the first 2000 rounds make the table grow under its
      // reads, and the cap keeps that growth bounded.
      CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, proxy);
      if (i < 2000) CameraProxyFactory::RegistCameraProxy("Other" + std::to_string(i), nullptr);
    }
  });
  view.Play();
  // 600 ms with at least 5 ms per round allows at most about 120 engine frames, against some 600
  // images at 1000 per second.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const uint64_t delivered = Delivered();
  view.Stop();
  // The thread uses `stop` and `proxy` by reference, so it has to be joined before they go out of
  // scope.
  stop = true;
  registrar.join();
  EXPECT_GT(frames, 20);
  EXPECT_EQ(incoherent, 0);
  // Half as many again: with 100 frames shown, more than 150 images must have been delivered.
  EXPECT_GT(delivered, uint64_t(frames) + uint64_t(frames) / 2) << "the camera outran the engine, as intended";
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
}

TEST_F(CameraTest, NoExceptionLeavesTheCaptureFunction) {
  class Throwing : public LMRgbCamera {
   public:
    Throwing() : LMRgbCamera(std::make_shared<CameraTesting::ScriptedCamera>()) {}
    void UpdateFrame(uint64_t, uint64_t, uint64_t) override { throw std::runtime_error("boom"); }
  };
  Vexo::LogCapture log;
  // OnCaptureImage is static and finds its target through the factory under this ID, so
  // registering the throwing camera is enough to route the call to it.
  CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, std::make_shared<Throwing>());
  // Called directly on the test's thread, where an exception that got out would fail the test.
  LMRgbCamera::OnCaptureImage(0, 0, 0);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMRgbCamera] capture callback failed: boom"));
  // A null entry takes the throwing camera's place, which leads the next call into the branch that
  // finds no instance.
  CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, nullptr);
  LMRgbCamera::OnCaptureImage(0, 0, 0);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMRgbCamera] get controller instance faild."));
}
