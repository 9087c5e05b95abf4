// The photo and video APIs on a running session: readiness and time-out, photos to files and
// memory, permissions by audio state, recording starts and stops with their answers, releases
// in the middle of a recording.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <fstream>

#include "CaptureFixture.h"
#include "core/NativeConstants.h"
#include "record/LMPhotoCapture.h"
#include "record/LMVideoCapture.h"
#include "vexo/graphics/ImageCodec.h"
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <span>

namespace LMKernal {
namespace {

using Testing::CaptureScene;
using Testing::FakeMediaCodec;
using Testing::TempDir;

// Drives photo and video capture through a running simulated session and checks the answers,
// files, log lines and codec calls that come out. Both main fixtures follow one path: create a
// capture, start its mode, step frames until the callback answers, then take photos or start and
// stop a recording. Small derived fixtures change the simulated glasses through JSON fragments.
// Video tests read a shared fake codec, which lists its calls in order and can be told to fail.
// The readback source and the file-size limit reach beyond one capture, so the tests that change
// them put them back.
class PhotoCaptureTest : public CaptureScene {
 protected:
  std::shared_ptr<LMPhotoCapture> Create() {
    std::shared_ptr<LMPhotoCapture> capture;
    // The callback writes to a local that is returned on the next line, so this relies on
    // CreateAsync answering before it returns.
    LMPhotoCapture::CreateAsync(false, [&](std::shared_ptr<LMPhotoCapture> c) { capture = c; });
    return capture;
  }
  // Starts photo mode and steps until it answers.
  PhotoCaptureResultType Start(LMPhotoCapture& capture, CameraParameters p, bool autoAdapt = false,
                               int maxFrames = 400) {
    bool answered = false;
    // Starts as an error, so a start that never answers cannot pass for a success.
    PhotoCaptureResultType type = PhotoCaptureResultType::UnknownError;
    capture.StartPhotoModeAsync(
        p, [&](PhotoCaptureResult r) { answered = true, type = r.resultType; }, autoAdapt);
    // The frame limit keeps a start that never answers from hanging the test; the check below then
    // reports it.
    StepUntil([&] { return answered; }, maxFrames);
    EXPECT_TRUE(answered);
    return type;
  }
};

TEST_F(PhotoCaptureTest, PhotosToFileAndMemoryDecodeAtTheSessionSize) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::Blend)), PhotoCaptureResultType::Success);
  TempDir dir;
  struct Case {
    PhotoCaptureFileOutputFormat format;
    const char* name;
  } cases[] = {{PhotoCaptureFileOutputFormat::JPG, "a.jpg"}, {PhotoCaptureFileOutputFormat::PNG, "b.png"}};
  for (const Case& c : cases) {
    std::optional<PhotoCaptureResultType> result;
    capture->TakePhotoAsync((dir.path / c.name).string(), c.format,
                            [&](PhotoCaptureResult r) { result = r.resultType; });
    // No frame is stepped between the call and this check: a photo to a file has to answer before
    // TakePhotoAsync returns.
    ASSERT_EQ(result, PhotoCaptureResultType::Success);
    std::ifstream in(dir.path / c.name, std::ios::binary);
    // The empty braces become the end-of-stream iterator, so the whole file is read.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool opaque = false;
    std::string error;
    ASSERT_TRUE(Vexo::ImageCodec::Decode(bytes, rgba, w, h, opaque, error)) << error;
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
  }
  EXPECT_EQ(dir.Files().size(), 2u);  // no temporary file left

  std::optional<PhotoCaptureResult> memoryResult;
  std::shared_ptr<PhotoCaptureFrame> frame;
  capture->TakePhotoAsync(
      [&](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> f) { memoryResult = r, frame = f; });
  // Unlike the file photos, one to memory may answer in a later frame, so frames are stepped until
  // it does.
  StepUntil([&] { return memoryResult.has_value(); }, 10);
  ASSERT_TRUE(memoryResult && memoryResult->success());
  EXPECT_EQ(frame->pixelFormat, CapturePixelFormat::JPEG);  // the default BGRA32 session
  // Made at 2 x 2, so finding the width at kW afterwards shows that the upload resized the
  // texture.
  auto* tex = new Vexo::Texture2D(2, 2);
  EXPECT_TRUE(frame->UploadImageDataToTexture(tex));
  EXPECT_EQ(tex->width(), kW);
  Vexo::Object::DestroyImmediate(tex);
}

// Share of pixels in columns [x0, x1) of a decoded RGBA image whose channels are high (>120) or
// low (<80) as `rgb` says ("100" is red, "110" yellow, "000" black).
double Share(const std::vector<uint8_t>& rgba, int width, int height, int x0, int x1, const char* rgb) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = x0; x < x1; ++x) {
      // Rows are packed without padding, four bytes a pixel; the alpha byte is not looked at.
      const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      bool match = true;
      // Values from 80 to 120 count as neither high nor low, so mixed pixels fall out. For "110",
      // (200, 190, 30) matches, but (200, 100, 30) does not, because its green is in the gap.
      for (int c = 0; c < 3; ++c) match = match && (rgb[c] == '1' ? p[c] > 120 : p[c] < 80);
      n += match;
    }
  // Divided by the strip's area, the result runs from 0 to 1. The strip must not be empty, so x1
  // has to be greater than x0.
  return double(n) / double((x1 - x0) * height);
}

TEST_F(PhotoCaptureTest, WidescreenPhotosHaveTheBlendTextureSizeWithCameraLeftAndVirtualRight) {
  StartSession();
  auto capture = Create();
  CameraParameters p = Params(CamMode::PhotoMode, BlendMode::WidescreenBlend);
  p.pixelFormat = CapturePixelFormat::PNG;  // the photo to memory is PNG: exact pixels
  ASSERT_EQ(Start(*capture, p), PhotoCaptureResultType::Success);
  TempDir dir;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> photos;
  for (auto [format, name] :
       {std::pair{PhotoCaptureFileOutputFormat::JPG, "w.jpg"}, std::pair{PhotoCaptureFileOutputFormat::PNG, "w.png"}}) {
    std::optional<PhotoCaptureResultType> result;
    capture->TakePhotoAsync((dir.path / name).string(), format, [&](PhotoCaptureResult r) { result = r.resultType; });
    ASSERT_EQ(result, PhotoCaptureResultType::Success) << name;
    std::ifstream in(dir.path / name, std::ios::binary);
    photos.emplace_back(name, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  }
  std::shared_ptr<PhotoCaptureFrame> frame;
  capture->TakePhotoAsync([&](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> f) {
    EXPECT_TRUE(r.success());
    frame = f;
  });
  StepUntil([&] { return frame != nullptr; }, 10);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(log->Count("does not fit"), 0);
  // The photo from memory joins the two read from disk, so all three go through the same size and
  // colour checks.
  photos.emplace_back("memory", frame->data);
  for (const auto& [name, bytes] : photos) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool opaque = false;
    std::string error;
    ASSERT_TRUE(Vexo::ImageCodec::Decode(bytes, rgba, w, h, opaque, error)) << name << ": " << error;
    // Each half is a full session width, so the photo is twice as wide as a blended one and just
    // as high.
    ASSERT_EQ(w, 2 * kW) << name;
    ASSERT_EQ(h, kH) << name;
    // Left: the camera's colour bars, each a good part of it. Right: the red cube ahead over
    // the clear colour, nothing of the bars.
    for (const char* bar : {"110", "011", "010", "101", "100", "001"})
      EXPECT_GT(Share(rgba, w, h, 0, kW, bar), 0.07) << name << " bar " << bar;
    // The middle column of the right half, where the cube straight ahead appears. The check takes
    // 8 columns around it and asks for red in more than a tenth of that strip.
    const int cubeX = kW + kW / 2;
    EXPECT_GT(Share(rgba, w, h, cubeX - 4, cubeX + 4, "100"), 0.1) << name;
    EXPECT_GT(Share(rgba, w, h, kW, 2 * kW, "000"), 0.8) << name;
    // Red, "100", is missing from this list on purpose: the cube is red, so it cannot tell camera
    // bars from virtual content on this side.
    for (const char* bar : {"110", "011", "010", "101", "001"})
      EXPECT_LT(Share(rgba, w, h, kW, 2 * kW, bar), 0.01) << name << " bar " << bar;
  }
  capture->StopPhotoModeAsync(nullptr);
}

TEST_F(PhotoCaptureTest, PngSessionsGivePngBytesAndEveryOtherFormatJpeg) {
  StartSession();
  for (CapturePixelFormat format :
       {CapturePixelFormat::PNG, CapturePixelFormat::BGRA32, CapturePixelFormat::NV12, CapturePixelFormat::JPEG}) {
    auto capture = Create();
    CameraParameters p = Params(CamMode::PhotoMode, BlendMode::VirtualOnly);
    p.pixelFormat = format;
    ASSERT_EQ(Start(*capture, p), PhotoCaptureResultType::Success);
    std::shared_ptr<PhotoCaptureFrame> frame;
    capture->TakePhotoAsync([&](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> f) {
      EXPECT_TRUE(r.success());
      frame = f;
    });
    StepUntil([&] { return frame != nullptr; }, 10);
    ASSERT_NE(frame, nullptr) << ToString(format);
    const bool png = format == CapturePixelFormat::PNG;
    EXPECT_EQ(frame->pixelFormat, png ? CapturePixelFormat::PNG : CapturePixelFormat::JPEG);
    // Asserted first so that reading the first byte stays within the data.
    ASSERT_GT(frame->data.size(), 4u);
    // A PNG file begins with the byte 0x89 and a JPEG file with 0xFF, so the bytes themselves are
    // checked and not just the format the frame reports.
    EXPECT_EQ(frame->data[0], png ? 0x89 : 0xFF) << ToString(format);
    // Ends this round's photo mode before the next format starts one on a capture of its own.
    capture->StopPhotoModeAsync(nullptr);
  }
}

TEST_F(PhotoCaptureTest, AFileThatCannotBeWrittenAnswersUnknownErrorAndLeavesNothing) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::VirtualOnly)), PhotoCaptureResultType::Success);
  TempDir dir;
  std::optional<PhotoCaptureResultType> result;
  // A directory stands where the photo should go: the rename cannot replace it.
  std::filesystem::create_directory(dir.path / "taken.jpg");
  capture->TakePhotoAsync((dir.path / "taken.jpg").string(), PhotoCaptureFileOutputFormat::JPG,
                          [&](PhotoCaptureResult r) { result = r.resultType; });
  EXPECT_EQ(result, PhotoCaptureResultType::UnknownError);
  // The blocking directory is all that remains, so the temporary file written before the failed
  // rename was removed too.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"taken.jpg"});
  // Emptied so that the first photo's answer cannot be taken for the second's.
  result.reset();
  // Here the parent directory does not exist, so the write fails at the start and not at the final
  // rename.
  capture->TakePhotoAsync((dir.path / "missing" / "x.png").string(), PhotoCaptureFileOutputFormat::PNG,
                          [&](PhotoCaptureResult r) { result = r.resultType; });
  EXPECT_EQ(result, PhotoCaptureResultType::UnknownError);
  EXPECT_EQ(dir.Files().size(), 1u);
  // Each failure is logged with the system's reason.
  EXPECT_EQ(log->Count("Is a directory", LogLevel::Error), 1);
  EXPECT_EQ(log->Count("No such file or directory", LogLevel::Error), 1);
}

TEST_F(PhotoCaptureTest, APhotoCutShortByAFullDiskLeavesNoFileUnderAnyName) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::VirtualOnly)), PhotoCaptureResultType::Success);
  TempDir dir;
  std::optional<PhotoCaptureResultType> result;
  {
    // The disk takes the first 64 bytes of any file and refuses the rest (a write past a file-size
    // limit, its signal ignored, is cut short like one on a full disk).
    struct Limit {
      rlimit saved{};
      void (*handler)(int) = SIG_DFL;
      Limit() {
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. With it ignored, a write beyond the limit fails
        // with an error that the code under test can handle.
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
      }
      ~Limit() {
        // The limit is lifted before the old handler returns, so no write can meet the small limit
        // while the signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
      }
    } limit;
    capture->TakePhotoAsync((dir.path / "taken.jpg").string(), PhotoCaptureFileOutputFormat::JPG,
                            [&](PhotoCaptureResult r) { result = r.resultType; });
  }
  // Checked after the block has ended, so the limit covers the photo alone and not the test's own
  // output.
  EXPECT_EQ(result, PhotoCaptureResultType::UnknownError);
  // The streamed text is evaluated only when the check fails, and then the list has at least one
  // entry, so index 0 exists.
  EXPECT_TRUE(dir.Files().empty()) << dir.Files()[0];
}

// Finished and failed from the first poll, with no data, so the encoder goes straight to its error
// handling without waiting for a real readback.
class FailingReadback : public ImageEncoder::PendingReadback {
 public:
  bool done() const override { return true; }
  bool hasError() const override { return true; }
  std::span<const uint8_t> data() const override { return {}; }
};

TEST_F(PhotoCaptureTest, AFailedReadbackAnswersTheMemoryPhotoWithUnknownError) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::VirtualOnly)), PhotoCaptureResultType::Success);
  ImageEncoder::SetReadbackSource([](Vexo::Texture*) { return std::make_shared<FailingReadback>(); });
  std::optional<PhotoCaptureResult> result;
  std::shared_ptr<PhotoCaptureFrame> frame;
  capture->TakePhotoAsync([&](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> f) { result = r, frame = f; });
  StepUntil([&] { return result.has_value(); }, 5);
  // Put back before the first ASSERT, which leaves the test when it fails and would otherwise keep
  // the failing source in place for later tests.
  ImageEncoder::SetReadbackSource(nullptr);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->resultType, PhotoCaptureResultType::UnknownError);
  // A frame object is handed over even on failure; its data is empty.
  EXPECT_TRUE(frame->data.empty());
}

TEST_F(PhotoCaptureTest, AFrameRateOfZeroIsRefused) {
  StartSession();
  auto capture = Create();
  CameraParameters p = Params(CamMode::PhotoMode, BlendMode::VirtualOnly);
  p.frameRate = 0;
  std::optional<PhotoCaptureResultType> result;
  capture->StartPhotoModeAsync(
      p, [&](PhotoCaptureResult r) { result = r.resultType; }, false);
  // Checked without stepping a frame: the refusal has to come from within the call.
  EXPECT_EQ(result, PhotoCaptureResultType::UnknownError);
  EXPECT_EQ(log->Count("[PhotoCapture] frameRate need to be bigger than zero", LogLevel::Warning), 1);
  EXPECT_FALSE(capture->GetContext()->IsInitialized());
}

class PhotoWithoutCameraImages : public PhotoCaptureTest {
  std::string Extra() const override {
    // Every fetch of raw camera data fails while the session itself starts normally, so photo mode
    // waits for a first picture that does not come.
    return R"("faults": [{"function": "LMRGBCameraImageGetRawData", "result": "Failure"}])";
  }
};

TEST_F(PhotoWithoutCameraImages, TheCameraDeliveringNothingTimesOutAfterThreeSeconds) {
  StartSession();
  auto capture = Create();
  const double begin = Vexo::Time::unscaledTimeAsDouble();
  // Start() steps 400 frames at most, and these have to cover the whole 3 s wait, so a frame must
  // last longer than 7.5 ms.
  EXPECT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::Blend)), PhotoCaptureResultType::TimeOutError);
  // Measured on the engine's clock, which the stepped frames move on, so the narrow window of 3.0
  // to 3.1 s does not depend on how fast the machine runs.
  const double waited = Vexo::Time::unscaledTimeAsDouble() - begin;
  EXPECT_GT(waited, 3.0);
  EXPECT_LT(waited, 3.1);
  EXPECT_EQ(log->Count("[PhotoCapture] Get rgbcamera data timeout...", LogLevel::Error), 1);
  // The time-out leaves the context initialized, unlike a refused frame rate, which is turned down
  // before any setup.
  EXPECT_TRUE(capture->GetContext()->IsInitialized());
}

class GlassesWithoutCamera : public PhotoCaptureTest {
  std::string Extra() const override {
    // The feature list names tracking and the controller but no colour camera, and that is what
    // blending has to adapt to.
    return R"("device": {"type": "KelvraOne", "display": {"width": 64, "height": 48},
                         "features": ["TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER"]})";
  }
};

TEST_F(GlassesWithoutCamera, AutoAdaptTurnsBlendIntoVirtualOnlyWithOneWarning) {
  StartSession();
  auto capture = Create();
  // The last argument turns automatic adaption on; the other photo tests leave it at false.
  EXPECT_EQ(Start(*capture, Params(CamMode::PhotoMode, BlendMode::Blend), true), PhotoCaptureResultType::Success);
  EXPECT_EQ(log->Count("[PhotoCapture] AutoAdaptBlendMode : Blend => VirtualOnly", LogLevel::Warning), 1);
  // The context keeps the adapted mode and not the one asked for, so later readers of the
  // parameters see VirtualOnly.
  EXPECT_EQ(capture->GetContext()->RequestCameraParam().blendMode, BlendMode::VirtualOnly);
  EXPECT_EQ(log->Count("[LMCameraInitializer] Auto adaption for DevieType : RGB_CAMERA ==> LEFT_DISPLAY"), 1);
  // With no camera to take a size from, the list begins with 1280 x 720 at 30 frames.
  EXPECT_EQ(LMVideoCapture::SupportedResolutions()[0], (CaptureResolution{1280, 720, 30}));
}

class LargeCamera : public PhotoCaptureTest {
  std::string SimExtra() const override { return R"("camera": {"width": 1920, "height": 1080})"; }
};

TEST_F(LargeCamera, SupportedResolutionsFollowTheCamera) {
  StartSession();
  // The camera's own size comes first, then half of it, then one and a half times: 1920 x 1.5 =
  // 2880 and 1080 x 1.5 = 1620.
  const std::vector<CaptureResolution> expected = {{1920, 1080, 30}, {960, 540, 30}, {2880, 1620, 30}};
  EXPECT_EQ(LMVideoCapture::SupportedResolutions(), expected);
  EXPECT_EQ(LMVideoCapture::GetSupportedFrameRatesForResolution({1920, 1080, 30}), std::vector<float>{30.0f});
}

class VideoCaptureTest : public CaptureScene {
 protected:
  std::shared_ptr<LMVideoCapture> Create() {
    std::shared_ptr<LMVideoCapture> capture;
    LMVideoCapture::CreateAsync(false, [&](std::shared_ptr<LMVideoCapture> c) { capture = c; });
    return capture;
  }
  // Gives an empty optional when no answer comes within 10 frames, so comparing it with any result
  // type fails instead of reading a made-up value.
  std::optional<VideoCaptureResultType> StartMode(LMVideoCapture& capture, CameraParameters p) {
    std::optional<VideoCaptureResultType> result;
    capture.StartVideoModeAsync(
        p, [&](VideoCaptureResult r) { result = r.resultType; }, false);
    StepUntil([&] { return result.has_value(); }, 10);
    return result;
  }
  // Steps no frames, so it returns an empty optional unless the recording answers within the call.
  // The default path serves tests that do not care about the output.
  std::optional<VideoCaptureResultType> Record(LMVideoCapture& capture, const std::string& path = "/tmp/unused.mp4") {
    std::optional<VideoCaptureResultType> result;
    capture.StartRecordingAsync(path, [&](VideoCaptureResult r) { result = r.resultType; });
    return result;
  }
  // One fake serves every test in the process, so a result set on it lasts until it is set back or
  // the fake is reset.
  FakeMediaCodec& fake = FakeMediaCodec::Get();
};

TEST_F(VideoCaptureTest, PermissionsAskedFollowTheAudioState) {
  StartSession();
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  using PM = Android::PermissionManager;
  struct Case {
    AudioState state;
    std::vector<std::string> asked;
  } cases[] = {{AudioState::None, {}},
               {AudioState::MicAudio, {PM::RECORD_AUDIO}},
               {AudioState::ApplicationAudio, {PM::RECORD_AUDIO, PM::SCREEN_CAPTURE}},
               {AudioState::ApplicationAndMicAudio, {PM::RECORD_AUDIO, PM::SCREEN_CAPTURE}}};
  for (const Case& c : cases) {
    // Requests() keeps growing over the loop, so only entries past this count belong to the
    // current case. The four cases add 0, 1, 2 and 2 requests.
    const size_t before = PM::Requests().size();
    auto capture = Create();
    CameraParameters p = Params(CamMode::VideoMode, BlendMode::VirtualOnly);
    p.audioState = c.state;
    EXPECT_EQ(StartMode(*capture, p), VideoCaptureResultType::Success) << ToString(c.state);
    const std::vector<std::string> all = PM::Requests();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.asked) << ToString(c.state);
    // The media projection is needed for application sound only, so microphone recording must
    // leave it unset.
    const bool projection = c.state == AudioState::ApplicationAudio || c.state == AudioState::ApplicationAndMicAudio;
    EXPECT_EQ(bool(capture->GetContext()->RequestCameraParam().mediaProjection), projection);
    // Lets this capture go before the next audio state starts with a new one.
    capture->Dispose();
  }
}

TEST_F(VideoCaptureTest, ARefusedMicrophoneAnswersUnknownErrorAndTellsTheUser) {
  StartSession();
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  Android::PermissionManager::SetPolicy(Android::PermissionManager::RECORD_AUDIO, false);
  // The handler below is a plain function pointer and can capture nothing, so it needs a static to
  // write to. Because that outlives the test, it is cleared first.
  static std::string tip;
  tip.clear();
  void (*onError)(const LMKernalError&) = [](const LMKernalError& e) { tip = e.what(); };
  LMSessionManager::OnKernalError.Add(onError);
  auto capture = Create();
  CameraParameters p = Params(CamMode::VideoMode, BlendMode::Blend);
  p.audioState = AudioState::MicAudio;
  EXPECT_EQ(StartMode(*capture, p), VideoCaptureResultType::UnknownError);
  // Taken off again so that later errors do not reach this handler; the returned value also shows
  // that it was still registered.
  EXPECT_TRUE(LMSessionManager::OnKernalError.Remove(onError));
  EXPECT_EQ(log->Count("[VideoCapture] Record audio need the permission of 'android.permission.RECORD_AUDIO'.",
                       LogLevel::Error),
            1);
  EXPECT_FALSE(capture->GetContext()->IsInitialized());
  EXPECT_EQ(tip, NativeConstants::AudioPermissionDenyErrorTip);
}

TEST_F(VideoCaptureTest, ARefusedScreenCaptureAnswersUnknownError) {
  StartSession();
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // Only the screen capture is refused. Application sound asks for the microphone first and gets
  // it, so the failure has to come from the second request.
  Android::PermissionManager::SetScreenCapturePolicy(false);
  auto capture = Create();
  CameraParameters p = Params(CamMode::VideoMode, BlendMode::Blend);
  p.audioState = AudioState::ApplicationAudio;
  EXPECT_EQ(StartMode(*capture, p), VideoCaptureResultType::UnknownError);
  EXPECT_EQ(log->Count("[VideoCapture] Screen capture is denied by user.", LogLevel::Error), 1);
}

TEST_F(VideoCaptureTest, RecordingStartsAfterTheNativeStartAndStops) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(StartMode(*capture, Params(CamMode::VideoMode, BlendMode::Blend)), VideoCaptureResultType::Success);
  EXPECT_EQ(Record(*capture, "rtmp://127.0.0.1:1935/live/key"), VideoCaptureResultType::Success);
  EXPECT_TRUE(capture->IsRecording());
  EXPECT_EQ(fake.Count("Start"), 1);  // ran before the answer
  // The rtmp address given above reaches the native configuration as codecType 1.
  EXPECT_EQ(nlohmann::json::parse(fake.Configs().back())["codecType"], 1);
  EXPECT_EQ(Record(*capture), VideoCaptureResultType::UnknownError);  // already recording
  // Frames are stepped until three have reached the codec, with 30 as the upper limit.
  StepUntil([&] { return fake.Count("UpdateSurface") >= 3; }, 30);
  EXPECT_GE(fake.Count("UpdateSurface"), 3);
  std::optional<VideoCaptureResultType> stopped;
  capture->StopRecordingAsync([&](VideoCaptureResult r) { stopped = r.resultType; });
  EXPECT_EQ(stopped, VideoCaptureResultType::Success);
  EXPECT_FALSE(capture->IsRecording());
  // Emptied so that the second stop has to give its own answer. Nothing is recording by then, so
  // that answer is an error.
  stopped.reset();
  capture->StopRecordingAsync([&](VideoCaptureResult r) { stopped = r.resultType; });
  EXPECT_EQ(stopped, VideoCaptureResultType::UnknownError);
}

TEST_F(VideoCaptureTest, TheFirstGlassesModelRecordsTheMicrophoneFiveTimesLouder) {
  StartSession();  // the simulator's default glasses are the first model
  auto capture = Create();
  ASSERT_EQ(StartMode(*capture, Params(CamMode::VideoMode, BlendMode::VirtualOnly)), VideoCaptureResultType::Success);
  ASSERT_EQ(Record(*capture), VideoCaptureResultType::Success);
  // Entry 0 is the one that depends on the glasses: 5 here, 1 on the second model. Entry 1 stays
  // at 1 on both.
  EXPECT_EQ(fake.Volumes(), (std::map<int32_t, float>{{0, 5.0f}, {1, 1.0f}}));
}

// Runs the same steps as the test above on another glasses type, so a changed volume can be put
// down to the model.
class VideoOnSecondModel : public VideoCaptureTest {
  std::string Extra() const override {
    return R"("device": {"type": "KelvraTwo", "display": {"width": 64, "height": 48}})";
  }
};

TEST_F(VideoOnSecondModel, OtherGlassesRecordTheMicrophoneAtItsLevel) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(StartMode(*capture, Params(CamMode::VideoMode, BlendMode::VirtualOnly)), VideoCaptureResultType::Success);
  ASSERT_EQ(Record(*capture), VideoCaptureResultType::Success);
  EXPECT_EQ(fake.Volumes(), (std::map<int32_t, float>{{0, 1.0f}, {1, 1.0f}}));
}

TEST_F(VideoCaptureTest, FailedNativeStartsAndStopsAnswerUnknownError) {
  StartSession();
  auto capture = Create();
  ASSERT_EQ(StartMode(*capture, Params(CamMode::VideoMode, BlendMode::Blend)), VideoCaptureResultType::Success);
  fake.SetResult("Start", 1);
  EXPECT_EQ(Record(*capture), VideoCaptureResultType::UnknownError);
  EXPECT_FALSE(capture->IsRecording());
  fake.SetResult("Start", 0);
  // Video mode is not started again: a failed native start leaves the capture ready for another
  // attempt.
  ASSERT_EQ(Record(*capture), VideoCaptureResultType::Success);
  fake.SetResult("Stop", 1);
  std::optional<VideoCaptureResultType> stopped;
  capture->StopRecordingAsync([&](VideoCaptureResult r) { stopped = r.resultType; });
  EXPECT_EQ(stopped, VideoCaptureResultType::UnknownError);
  // Put back because the fake is shared, so the stops that follow, those during teardown included,
  // succeed again.
  fake.SetResult("Stop", 0);
}

TEST_F(VideoCaptureTest, StoppingVideoModeOrDisposingWhileRecordingFinishesTheOutputFirst) {
  StartSession();
  for (bool dispose : {false, true}) {
    // Clears the first round's calls; otherwise the searches below would find its Stop and Destroy
    // and the second round would prove nothing.
    fake.Reset();
    auto capture = Create();
    ASSERT_EQ(StartMode(*capture, Params(CamMode::VideoMode, BlendMode::VirtualOnly)), VideoCaptureResultType::Success);
    ASSERT_EQ(Record(*capture), VideoCaptureResultType::Success);
    if (dispose) {
      capture->Dispose();
    } else {
      capture->StopVideoModeAsync(nullptr);
    }
    EXPECT_FALSE(capture->IsRecording());
    // Kept in one local list so that both iterators point into the same sequence; comparing them
    // then compares the order of the calls.
    auto names = fake.Names();
    auto stop = std::find(names.begin(), names.end(), "Stop");
    auto destroy = std::find(names.begin(), names.end(), "Destroy");
    ASSERT_NE(stop, names.end()) << dispose;
    ASSERT_NE(destroy, names.end()) << dispose;
    EXPECT_LT(stop, destroy);
  }
}

// An app that ends (its quit, then every object destroyed) while photo mode runs or a recording
// goes on, without stopping either: the capture lets the camera go quietly, no error or warning
// is logged, and no camera handle of the glasses is left.
TEST_F(VideoCaptureTest, AnAppEndingInPhotoModeOrWhileRecordingLogsNoErrorAndLetsTheCameraGo) {
  for (bool recording : {false, true}) {
    SCOPED_TRACE(recording ? "recording" : "photo mode");
    if (recording) {  // a fresh app on fresh glasses
      // The second round runs the fixture's own teardown and setup by hand. The framework calls
      // each just once per test, so its final TearDown() belongs to this round.
      TearDown();
      SetUp();
    }
    StartSession();
    std::shared_ptr<LMPhotoCapture> photo;
    std::shared_ptr<LMVideoCapture> video;
    if (recording) {
      video = Create();
      ASSERT_EQ(StartMode(*video, Params(CamMode::VideoMode, BlendMode::Blend)), VideoCaptureResultType::Success);
      ASSERT_EQ(Record(*video), VideoCaptureResultType::Success);
    } else {
      LMPhotoCapture::CreateAsync(false, [&](std::shared_ptr<LMPhotoCapture> c) { photo = c; });
      std::optional<PhotoCaptureResultType> started;
      photo->StartPhotoModeAsync(
          Params(CamMode::PhotoMode, BlendMode::Blend), [&](PhotoCaptureResult r) { started = r.resultType; }, false);
      StepUntil([&] { return started.has_value(); });
      ASSERT_EQ(started, PhotoCaptureResultType::Success);
    }
    StepFrames(10);
    // A camera handle must be open at this point, or a count of zero at the end would say nothing.
    ASSERT_GT(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
    // Warnings logged up to here belong to the running session; only lines after this count are
    // held against the shutdown.
    const size_t before = log->AtLeast(LogLevel::Warning).size();
    Vexo::Player::Shutdown();
    Settle();
    // The captures are let go only after the player has shut down, so their destructors run with
    // the engine's objects already gone and must stay quiet as well.
    photo.reset();
    video.reset();
    Settle();
    const std::vector<std::string> lines = log->AtLeast(LogLevel::Warning);
    // Each new line becomes a failure of its own, so the report shows the text of every message.
    for (size_t i = before; i < lines.size(); ++i) ADD_FAILURE() << lines[i];
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA), 0);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RGB_CAMERA_IMAGE), 0);
  }
}

TEST_F(VideoCaptureTest, AFrameRateOfZeroIsRefused) {
  StartSession();
  auto capture = Create();
  CameraParameters p = Params(CamMode::VideoMode, BlendMode::VirtualOnly);
  // The rate tried here is below zero, where the photo test uses exactly 0. Both are refused
  // before the context is initialized.
  p.frameRate = -5;
  EXPECT_EQ(StartMode(*capture, p), VideoCaptureResultType::UnknownError);
  EXPECT_FALSE(capture->GetContext()->IsInitialized());
  EXPECT_EQ(log->Count("[VideoCapture] frameRate need to be bigger than zero", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace LMKernal
