// Recordings to local files, checked with ffprobe: the video track, the sound track and what a
// failed output leaves behind.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <cmath>

#include "android/MediaProjection.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioSource.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Texture2D.h"

#include "MediaCodecTestSupport.h"

namespace MediaCodecTesting {
namespace {

// The microphone (1 kHz) and the application's sound (440 Hz, through the engine's mixer and the
// projection's capture), recorded on the real clock or in fixed-step time (frames as fast as
// the engine makes them, the microphone following the engine's time).
struct SoundRun {
  const char* name;
  bool fixedStep;
  float micLevel, micVolume, appLevel;
};

void PrintTo(const SoundRun& run, std::ostream* out) { *out << run.name; }

class MediaCodecRecording : public MediaCodecTest {
 protected:
  // Records `seconds` and returns the file.
  std::string Record(const SoundRun& run, double seconds, const std::string& name = "sound.mp4") {
    std::string path = m_Dir.File(name);
    Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, run.micLevel));
    if (run.fixedStep) Vexo::Time::SetFixedStep(1.0f / 60.0f);
    Vexo::GameObject* go = Vexo::GameObject::Create("Speaker");
    go->AddComponent<Vexo::AudioListener>();
    auto* source = go->AddComponent<Vexo::AudioSource>();
    source->SetClip(Vexo::AudioClip::Tone("a440", 440.0f, 1.0f, run.appLevel));
    source->SetLoop(true);
    source->Play();
    Android::AndroidJavaObject projection = Android::MediaProjection::Create();
    FeedScene scene(320, 240);
    EXPECT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 320, 240, 30, 0, true, true).dump().c_str()), 0);
    EXPECT_EQ(HWEncoderSetMediaProjection(m_Handle, projection.GetRawObject()), 0);
    EXPECT_EQ(HWEncoderSetClock(m_Handle, run.fixedStep ? HW_ENCODER_CLOCK_FIXED_STEP : HW_ENCODER_CLOCK_REAL, 0), 0);
    EXPECT_EQ(HWEncoderAdjustVolume(m_Handle, 0, run.micVolume), 0);
    EXPECT_EQ(HWEncoderAdjustVolume(m_Handle, 1, 1.0f), 0);
    EXPECT_EQ(HWEncoderStart(m_Handle), 0);
    const int frames = int(seconds * 30);
    if (run.fixedStep) {
      // Two engine frames a video frame; each frame's time stamp is the engine's time.
      for (int k = 0; k < frames; ++k) {
        scene.Frame(k);
        HWEncoderUpdateSurface(m_Handle, scene.Texture(), uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9));
        Vexo::Player::Step();
      }
    } else {
      scene.Feed(m_Handle, frames, 30, true);
    }
    Vexo::LogCapture log;
    EXPECT_EQ(HWEncoderStop(m_Handle), 0);
    // In fixed-step time no frame is lost; on the real clock a loaded machine may drop one.
    const StopCounts counts = StopLine(log);
    if (run.fixedStep) {
      EXPECT_EQ(counts.written, frames) << "frames were lost";
    }
    EXPECT_EQ(counts.written + counts.dropped, frames);
    EXPECT_EQ(Android::AudioRecord::OpenCount(), 0) << "a capture is still open after Stop";
    return path;
  }
  void SetUp() override {
    MediaCodecTest::SetUp();
    ASSERT_EQ(HWEncoderCreate(&m_Handle), 0);
  }
  void TearDown() override {
    HWEncoderDestroy(m_Handle);
    MediaCodecTest::TearDown();
  }
  uint64_t m_Handle = 0;
  TempDir m_Dir;
};

TEST_F(MediaCodecRecording, VideoOnlyMp4HasTheConfiguredSizeRateAndDuration) {
  const std::string path = m_Dir.File("video.mp4");
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 320, 240, 30).dump().c_str()), 0);
  // Started where the SDK starts it: on the render thread, from a plug-in event.
  struct StartOnRenderThread {
    uint64_t handle;
    std::atomic<int32_t> result{-1};
    std::atomic<bool> onRenderThread{false};
  } start{m_Handle};
  Vexo::NativePlugins::Interface()->RunOnRenderThreadWithData(
      [](int, void* data) {
        auto* s = static_cast<StartOnRenderThread*>(data);
        s->onRenderThread = Vexo::NativePlugins::Interface()->IsRenderThread() != 0;
        s->result = HWEncoderStart(s->handle);
      },
      0, &start);
  Vexo::Graphics::WaitForRenderThread();
  ASSERT_EQ(start.result.load(), 0);
  ASSERT_TRUE(start.onRenderThread.load());
  scene.Feed(m_Handle, 45, 30, true);
  // Until it is finished the recording is only the temporary file beside its name.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_regular_file(path + ".part"));
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_FALSE(fs::exists(path + ".part"));
  EXPECT_TRUE(fs::is_regular_file(path));
  // Every frame handed over is written or counted (dropping none at this size is the
  // benchmark's business: a slow machine may drop one).
  StopCounts counts = StopLine(log);
  EXPECT_EQ(counts.written + counts.dropped, 45);
  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_DOUBLE_EQ(p.frameRate, 30.0);
  EXPECT_NEAR(p.duration, 1.5, 1.0 / 30);
  EXPECT_NEAR(p.videoDuration, 1.5, 1.0 / 30);
  EXPECT_EQ(p.videoFrames, counts.written);
  EXPECT_GE(p.videoFrames, 40);
  EXPECT_EQ(p.audioCodec, "");
  // One key frame a second, at the frame positions 0 and 30, and no B-frames.
  std::string frames = MediaCodecTesting::Run(
      "ffprobe -v error -select_streams v -show_entries "
      "frame=key_frame,pict_type,pts_time -of csv=p=0 '" +
      path + "'");
  std::vector<double> keys;
  std::istringstream lines(frames);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find(",B"), std::string::npos) << line;
    long key = 0;
    double at = 0;
    if (std::sscanf(line.c_str(), "%ld,%lf", &key, &at) == 2 && key == 1) keys.push_back(at);
  }
  ASSERT_EQ(keys.size(), 2u) << frames;
  EXPECT_DOUBLE_EQ(keys[0], 0.0);
  EXPECT_NEAR(keys[1], 1.0, 1.0 / 30 + 1e-6);  // frame 30, or the next one if 30 was dropped
}

TEST_F(MediaCodecRecording, ThePictureIsUprightWithItsColours) {
  // Top half red, bottom half blue (texture rows count from the bottom, as GL's do).
  auto* picture = new Vexo::Texture2D(64, 64, Vexo::TextureFormat::RGBA32, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture->SetPixel(x, y, y >= 32 ? Vexo::Color(1, 0, 0, 1) : Vexo::Color(0, 0, 1, 1));
  picture->Apply();
  auto* target = new Vexo::RenderTexture(320, 240, 0, Vexo::RenderTextureFormat::ARGB32);
  target->Create();
  const std::string path = m_Dir.File("upright.mp4");
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  for (int k = 0; k < 10; ++k) {
    Vexo::Graphics::Blit(picture, target);
    Vexo::Player::Step();
    HWEncoderUpdateSurface(m_Handle, uint64_t(reinterpret_cast<uintptr_t>(target->GetNativeTexturePtr())),
                           uint64_t(k) * 33333334ull);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  std::string rgb =
      MediaCodecTesting::Run("ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  ASSERT_EQ(rgb.size(), size_t(320 * 240 * 3));
  auto pixel = [&](int x, int y) {  // y from the top of the decoded picture
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + (size_t(y) * 320 + size_t(x)) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto top = pixel(160, 40), bottom = pixel(160, 200);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 50);
  EXPECT_LT(bottom[0], 50);
  EXPECT_GT(bottom[2], 200);
}

// The copy reads into pixel buffers that are mapped a frame or more later: each frame still goes
// out with its own picture at the position of its own time stamp, the last ones (still in their
// buffers at the stop) too. Frame k is a flat grey of 20 k, fed at position k, with a gap of two
// positions after frame 5.
TEST_F(MediaCodecRecording, EachFrameKeepsItsPictureAndTimeStampThroughTheReadBack) {
  auto* target = new Vexo::RenderTexture(320, 240, 0, Vexo::RenderTextureFormat::ARGB32);
  target->Create();
  auto* picture = new Vexo::Texture2D(8, 8, Vexo::TextureFormat::RGBA32, false);
  const std::string path = m_Dir.File("stamps.mp4");
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path).dump().c_str()), 0);
  // Fixed-step time: no frame is dropped for an encoder that is behind, whatever this machine's pace.
  ASSERT_EQ(HWEncoderSetClock(m_Handle, HW_ENCODER_CLOCK_FIXED_STEP, 0), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  constexpr int kFrames = 12;
  auto position = [](int k) { return k < 6 ? k : k + 2; };
  for (int k = 0; k < kFrames; ++k) {
    const float grey = float(20 * k) / 255.0f;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture->SetPixel(x, y, Vexo::Color(grey, grey, grey, 1));
    picture->Apply(false);
    Vexo::Graphics::Blit(picture, target);
    HWEncoderUpdateSurface(m_Handle, uint64_t(reinterpret_cast<uintptr_t>(target->GetNativeTexturePtr())),
                           1000000000ull + uint64_t(position(k)) * 1000000000ull / 30);
  }
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_EQ(StopLine(log).written, kFrames);
  // Presentation times, then the pictures in the same (decode = presentation) order.
  std::istringstream times(
      MediaCodecTesting::Run("ffprobe -v error -select_streams v -show_entries frame=pts_time "
                             "-of csv=p=0 '" +
                             path + "'"));
  std::vector<double> pts;
  for (std::string line; std::getline(times, line);)
    if (!line.empty()) pts.push_back(std::stod(line));
  const std::string rgb = MediaCodecTesting::Run("ffmpeg -v error -i '" + path +
                                                 "' -vsync passthrough -f rawvideo -pix_fmt gray - 2>/dev/null");
  ASSERT_EQ(pts.size(), size_t(kFrames));
  ASSERT_EQ(rgb.size(), size_t(kFrames) * 320 * 240);
  for (int k = 0; k < kFrames; ++k) {
    SCOPED_TRACE(::testing::Message() << "frame " << k);
    EXPECT_NEAR(pts[size_t(k)], position(k) / 30.0, 0.5 / 30);
    const int centre = uint8_t(rgb[size_t(k) * 320 * 240 + 120 * 320 + 160]);
    EXPECT_NEAR(centre, 20 * k, 6);  // grey decodes back to its own level
  }
  Vexo::Object::DestroyImmediate(picture);
  Vexo::Object::DestroyImmediate(target);
}

class MediaCodecSound : public MediaCodecRecording, public ::testing::WithParamInterface<SoundRun> {};

TEST_P(MediaCodecSound, TonesKeepTheirLevelsThroughoutAndEndWithThePicture) {
  const SoundRun run = GetParam();
  const std::string path = Record(run, 3.0);
  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.audioCodec, "aac");
  EXPECT_EQ(p.audioRate, 16000);
  EXPECT_EQ(p.audioChannels, 1);
  EXPECT_NEAR(p.videoDuration, 3.0, 1e-3);
  // Sound and picture end together (as ffprobe reads the tracks).
  EXPECT_NEAR(p.audioDuration, p.videoDuration, 1.0 / 30);
  std::printf("[ figures  ] %s: video %.3f s, audio %.3f s\n", run.name, p.videoDuration, p.audioDuration);

  // In every 100 ms from the end of the encoder's priming (its first frame of 1024 samples) to
  // the end of the sound, each tone is within 1 dB of its level.
  const std::vector<float> sound = DecodeAudioFloat(path, 16000);
  const size_t end = size_t(std::lround(p.audioDuration * 16000));
  ASSERT_GE(sound.size(), end);
  const double mic = run.micLevel * run.micVolume;
  double worst = 0;
  for (size_t start = 1024; start + 1600 <= end; start += 1600) {
    const double m = Db(ToneLevel(sound, start, 1600, 16000, 1000.0) / mic);
    const double a = Db(ToneLevel(sound, start, 1600, 16000, 440.0) / run.appLevel);
    EXPECT_LT(std::abs(m), 1.0) << "microphone at " << start / 16000.0 << " s: " << m << " dB";
    EXPECT_LT(std::abs(a), 1.0) << "application at " << start / 16000.0 << " s: " << a << " dB";
    worst = std::max({worst, std::abs(m), std::abs(a)});
  }
  std::printf("[ figures  ] %s: tones within %.2f dB of their levels in every 100 ms\n", run.name, worst);
  // Nothing else of weight: gaps or clicks would spread over the spectrum.
  const double bin = 16000.0 / 16384;
  std::vector<float> spectrum = Spectrum(sound, 6400, 16384);
  ASSERT_FALSE(spectrum.empty());
  float other = 0;
  for (size_t b = 50; b < spectrum.size(); ++b) {
    double hz = double(b) * bin;
    if (std::abs(hz - 1000) > 20 && std::abs(hz - 440) > 20) other = std::max(other, spectrum[b]);
  }
  EXPECT_LT(other, run.appLevel / 30) << "gaps or clicks in the mix";
}

// A glasses microphone (quiet) at the factor 5 and the application's tone: the sum fits.
INSTANTIATE_TEST_SUITE_P(BothClocks, MediaCodecSound,
                         ::testing::Values(SoundRun{"real clock", false, 0.06f, 5.0f, 0.3f},
                                           SoundRun{"fixed step", true, 0.06f, 5.0f, 0.3f}),
                         [](const auto& info) { return info.param.fixedStep ? "FixedStep" : "RealClock"; });

TEST_F(MediaCodecRecording, ASumBeyondFullScaleIsLimitedNotClipped) {
  // 1.0 + 0.5: half again beyond full scale.
  const std::string path = Record(SoundRun{"loud", true, 0.2f, 5.0f, 0.5f}, 2.0);
  const std::vector<float> sound = DecodeAudioFloat(path, 16000);
  ASSERT_GE(sound.size(), size_t(2 * 16000 - 16000 / 30));
  float peak = 0, step = 0;
  for (size_t i = 1; i < sound.size(); ++i) peak = std::max(peak, std::abs(sound[i]));
  // (Away from where the sound starts and ends.)
  for (size_t i = 1600; i + 1600 < sound.size(); ++i) step = std::max(step, std::abs(sound[i] - sound[i - 1]));
  EXPECT_LE(peak, 1.0f) << "a sample beyond full scale";
  // The steepest the two tones can change from one sample to the next, at their own levels: a
  // wrapped sample would jump by about 2.
  EXPECT_LT(step, float(2 * std::numbers::pi * (1000.0 * 1.0 + 440.0 * 0.5) / 16000) * 1.1f) << "a wrapped sample";
  // The two tones keep their ratio, and what clipping would add (harmonics, the sum and the
  // difference of the tones) stays 40 dB down.
  const double m = ToneLevel(sound, 4800, 16000, 16000, 1000.0), a = ToneLevel(sound, 4800, 16000, 16000, 440.0);
  EXPECT_NEAR(Db(m / a), Db(2.0), 0.5);
  for (double hz : {3000.0, 2000.0, 1440.0, 560.0, 1880.0, 2440.0}) {
    EXPECT_LT(Db(ToneLevel(sound, 4800, 16000, 16000, hz) / m), -40.0) << hz << " Hz";
  }
}

TEST_F(MediaCodecRecording, AppSoundAloneNeedsNoMicrophonePermission) {
  // Without a projection, the application's sound comes only from NotifyAudioData blocks.
  GrantMicrophone(false);
  Android::AndroidSimulation::Reset();
  const std::string path = m_Dir.File("notified.mp4");
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 320, 240, 30, 0, false, true).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  // 48 kHz stereo blocks of a 440 Hz tone, one per frame.
  std::vector<int16_t> block(1600 * 2);
  int64_t n = 0;
  for (int k = 0; k < 45; ++k) {
    for (size_t i = 0; i < 1600; ++i, ++n) {
      auto v = int16_t(std::lrint(0.25 * 32767 * std::sin(2 * std::numbers::pi * 440.0 * double(n) / 48000)));
      block[2 * i] = block[2 * i + 1] = v;
    }
    scene.Feed(m_Handle, 1, 30, false);
    ASSERT_EQ(HWEncoderNotifyAudioData(m_Handle, block.data(), int32_t(block.size()), 2, 2, 48000, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  std::vector<float> sound = DecodeAudio(path, 16000);
  std::vector<float> spectrum = Spectrum(sound, 4800, 8192);
  ASSERT_FALSE(spectrum.empty());
  EXPECT_NEAR(LevelAt(spectrum, 16000.0 / 8192, 440.0), 0.25f, 0.05f);
}

TEST_F(MediaCodecRecording, OnlyANewRegularFileIsEverWritten) {
  FeedScene scene(320, 240);
  // What is there already stays as it was: a file, a folder, a pipe (which would block the
  // writer), a socket, a link, a device.
  const std::string existing = m_Dir.File("existing.mp4"), link = m_Dir.File("link.mp4");
  { std::ofstream(existing) << "keep me"; }
  ASSERT_EQ(mkfifo(m_Dir.File("fifo").c_str(), 0600), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_Dir.File("socket").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  fs::create_symlink(existing, link);
  struct Case {
    const char* what;
    std::string path;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"missing folder", m_Dir.File("no/such/folder/x.mp4"), "No such file or directory"},
      {"a folder", m_Dir.path().string(), "not a regular file"},
      {"a pipe", m_Dir.File("fifo"), "not a regular file"},
      {"a socket", m_Dir.File("socket"), "not a regular file"},
      {"a device", "/dev/null", "not a regular file"},
      {"a link", link, "not a regular file"},
      {"a file", existing, "the file exists"},
      {"a file as file:", "file:" + existing, "the file exists"},
      {"a file as file://", "file://" + existing, "the file exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vexo::LogCapture log;
    ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(c.path).dump().c_str()), 0);
    EXPECT_EQ(HWEncoderStart(m_Handle), 1);
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, c.logged));
    EXPECT_EQ(HWEncoderUpdateSurface(m_Handle, scene.Texture(), 0), 1);
    EXPECT_EQ(HWEncoderStop(m_Handle), 0);  // nothing was running
  }
  close(sock);
  EXPECT_EQ(MediaCodecTesting::Run("cat '" + existing + "'"), "keep me");
  EXPECT_TRUE(fs::is_fifo(m_Dir.File("fifo")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  for (const char* name : {"existing.mp4", "link.mp4", "fifo", "socket"}) fs::remove(m_Dir.File(name));
  EXPECT_TRUE(fs::is_empty(m_Dir.path())) << "something was left behind";

  // The microphone without its permission: refused before any file is made.
  GrantMicrophone(false);
  Android::AndroidSimulation::Reset();
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(m_Dir.File("mic.mp4"), 320, 240, 30, 0, true).dump().c_str()), 0);
  EXPECT_EQ(HWEncoderStart(m_Handle), 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "android.permission.RECORD_AUDIO"));
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));

  // Started and stopped without a frame: an error, and no file at all.
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(m_Dir.File("empty.mp4")).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  EXPECT_EQ(HWEncoderStart(m_Handle), 1);  // already recording
  EXPECT_EQ(HWEncoderStop(m_Handle), 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "no frame was recorded"));
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));
}

TEST_F(MediaCodecRecording, DestroyOfARunningHandleFinishesItsFile) {
  const std::string path = m_Dir.File("destroyed.mp4");
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 30, 30, true);
  Vexo::LogCapture log;
  EXPECT_EQ(HWEncoderDestroy(m_Handle), 0);
  EXPECT_EQ(HWEncoderDestroy(m_Handle), 2);
  EXPECT_EQ(HWEncoderUpdateSurface(m_Handle, scene.Texture(), 0), 2);
  Probe p = ProbeFile(path);
  StopCounts counts = StopLine(log);
  EXPECT_EQ(counts.written + counts.dropped, 30);
  EXPECT_EQ(p.videoFrames, counts.written);
  EXPECT_NEAR(p.duration, 1.0, 1.0 / 30);
}

TEST_F(MediaCodecRecording, AnEncoderThatFallsBehindDropsAndCountsFrames) {
  // Frames fed far faster than the encoder takes them (1280 x 720 as fast as the engine draws):
  // every frame is either written or counted as dropped, and the main thread never waits.
  const std::string path = m_Dir.File("fast.mp4");
  FeedScene scene(1280, 720);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 1280, 720, 30).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 1, 30, false);
  // Many updates of one texture in one frame: each is a frame of its own at the same moment,
  // so all but the first are dropped as faster than the frame rate or for want of a buffer.
  for (int i = 0; i < 40; ++i) HWEncoderUpdateSurface(m_Handle, scene.Texture(), 2000000000ull);
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_TRUE(log.Contains("2 frames, 39 dropped"));
  EXPECT_EQ(ProbeFile(path).videoFrames, 2);
}

TEST_F(MediaCodecRecording, InFixedStepTimeTheCallerWaitsAndKeepsEveryFrame) {
  // The same flood of 1280 x 720 frames, each a frame later than the one before: in fixed-step
  // time the caller waits for the encoder instead of losing frames.
  const std::string path = m_Dir.File("offline.mp4");
  FeedScene scene(1280, 720);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 1280, 720, 30).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderSetClock(m_Handle, HW_ENCODER_CLOCK_FIXED_STEP, 0), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 60, 30, false);
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_TRUE(log.Contains("60 frames, 0 dropped")) << StopLine(log).written;
  Probe p = ProbeFile(path);
  EXPECT_EQ(p.videoFrames, 60);
  EXPECT_NEAR(p.videoDuration, 2.0, 1e-3);
  EXPECT_EQ(HWEncoderSetClock(m_Handle, 2, 0), 2);
}

TEST_F(MediaCodecRecording, FixedStepRunsOfTheSameFramesGiveTheSameFile) {
  std::string md5[2];
  for (int run = 0; run < 2; ++run) {
    TearDown();
    SetUp();
    const std::string path =
        Record(SoundRun{"fixed step", true, 0.06f, 5.0f, 0.3f}, 1.5, "run" + std::to_string(run) + ".mp4");
    md5[run] = MediaCodecTesting::Run("ffmpeg -v error -i '" + path + "' -f framemd5 - 2>/dev/null");
  }
  EXPECT_GT(std::count(md5[0].begin(), md5[0].end(), '\n'), 45 + 20) << "video and sound frames";
  EXPECT_EQ(md5[0], md5[1]);
}

TEST_F(MediaCodecRecording, AFullDiskIsLoggedOnceAndReportedByStop) {
  const std::string path = m_Dir.File("full.mp4"), log = m_Dir.File("full.log");
  // Files may grow to 12 KB only; a write past that fails with EFBIG, as on a full disk.
  std::string cmd = "bash -c \"trap '' XFSZ; ulimit -f 12; exec " + std::string(MEDIA_CODEC_TEST_RECORDER) + " '" +
                    path + "' 3 nomic\" > /dev/null 2> '" + log + "'";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "Stop did not report the failed output";
  std::string text = MediaCodecTesting::Run("cat '" + log + "'");
  // Said once, with the system's reason and where what was recorded is.
  size_t first = text.find("failed: writing: File too large (what was recorded is kept in " + path + ".part)");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("[MediaCodec] output", first + 1), std::string::npos) << "logged more than once:\n" << text;
  // Nothing under the final name; what was written before the disk filled up stays readable.
  EXPECT_FALSE(fs::exists(path));
  Probe p = ProbeFile(path + ".part");
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_GT(p.videoFrames, 0);
  EXPECT_LE(fs::file_size(path + ".part"), 12288u);
}

// Starts the recorder and kills it once it has said `word` ("recording": the first frame is in;
// "second": a second of frames is written) and, after that, `seconds` more.
void RecordAndKill(const std::string& path, const char* word, double seconds) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(MEDIA_CODEC_TEST_RECORDER, MEDIA_CODEC_TEST_RECORDER, path.c_str(), "60", "mic", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char c;
  while (said.find(word) == std::string::npos && read(out[0], &c, 1) == 1) said += c;
  const bool heard = said.find(word) != std::string::npos;
  if (heard) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  kill(child, SIGKILL);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(heard) << "the recorder did not say " << word;
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(MediaCodecRecording, AKilledRecorderLeavesAPlayableTemporaryFileAndNothingUnderTheName) {
  struct Case {
    const char* word;
    double seconds;
    int frames;  // at least
  };
  // Killed 3 s in: up to the last fragment, some 2 s; killed as soon as a second is written:
  // the first fragment (half a second) is already on the disk.
  for (const Case& c : {Case{"recording", 3.0, 60}, Case{"second", 0.0, 15}}) {
    SCOPED_TRACE(c.word);
    const std::string path = m_Dir.File(std::string("killed_") + c.word + ".mp4");
    RecordAndKill(path, c.word, c.seconds);
    EXPECT_FALSE(fs::exists(path)) << "a half file under the final name";
    Probe p = ProbeFile(path + ".part");
    ASSERT_TRUE(p.ok) << "ffprobe cannot read the killed recording";
    EXPECT_EQ(p.videoCodec, "h264");
    EXPECT_GE(p.videoFrames, c.frames);
    EXPECT_EQ(p.audioCodec, "aac");
    // A later recording to the same name is refused rather than losing what the kill left.
    ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path).dump().c_str()), 0);
    Vexo::LogCapture log;
    EXPECT_EQ(HWEncoderStart(m_Handle), 1);
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "File exists"));
  }
}

}  // namespace
}  // namespace MediaCodecTesting
