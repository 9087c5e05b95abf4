// Recordings to local files, checked with ffprobe: the video track, the sound track and what a
// failed output leaves behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

class MediaCodecRecording : public MediaCodecTest {
 protected:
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
  const int handed = scene.Feed(m_Handle, 45, 30, true);
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  // Every frame handed over is written or counted (dropping none at this size is the
  // benchmark's business: a slow machine may drop some).
  StopCounts counts = StopLine(log);
  EXPECT_EQ(counts.written + counts.dropped, handed);
  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_DOUBLE_EQ(p.frameRate, 30.0);
  EXPECT_NEAR(p.duration, 1.5, 1.0 / 30);
  EXPECT_NEAR(p.videoDuration, 1.5, 1.0 / 30);
  EXPECT_EQ(p.videoFrames, counts.written);
  EXPECT_GT(p.videoFrames, 0);
  EXPECT_EQ(p.audioCodec, "");
  // A key frame every 30 frames written (a second when none is left out), and no B-frames.
  std::string frames = MediaCodecTesting::Run(
      "ffprobe -v error -select_streams v -show_entries "
      "frame=key_frame,pict_type,pts_time -of csv=p=0 '" +
      path + "'");
  std::vector<int> keys;  // their places among the frames written
  int written = 0;
  std::istringstream lines(frames);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find(",B"), std::string::npos) << line;
    long key = 0;
    double at = 0;
    if (std::sscanf(line.c_str(), "%ld,%lf", &key, &at) != 2) continue;
    if (key == 1) keys.push_back(written);
    ++written;
  }
  EXPECT_EQ(written, counts.written);
  std::vector<int> expected;
  for (int k = 0; k < written; k += 30) expected.push_back(k);
  EXPECT_EQ(keys, expected) << frames;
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

TEST_F(MediaCodecRecording, MicrophoneAndAppSoundAreMixedAtTheirVolumes) {
  const std::string path = m_Dir.File("sound.mp4");
  // The microphone hears 1 kHz; the application plays 440 Hz through the engine, both at 0.08.
  Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.08f));
  Vexo::GameObject* go = Vexo::GameObject::Create("Speaker");
  go->AddComponent<Vexo::AudioListener>();
  auto* source = go->AddComponent<Vexo::AudioSource>();
  source->SetClip(Vexo::AudioClip::Tone("a440", 440.0f, 1.0f, 0.08f));
  source->SetLoop(true);
  source->Play();
  Android::AndroidJavaObject projection = Android::MediaProjection::Create();

  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(path, 320, 240, 30, 0, true, true).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderSetMediaProjection(m_Handle, projection.GetRawObject()), 0);
  ASSERT_EQ(HWEncoderAdjustVolume(m_Handle, 0, 5.0f), 0);
  ASSERT_EQ(HWEncoderAdjustVolume(m_Handle, 1, 1.0f), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  // The sound starts 0.2 s before the first picture: the mix, which trails the pictures by 0.2 s,
  // then finds the sources' sound there even when a loaded machine holds up their capture threads
  // for up to 0.4 s, and a source still leads by less than the 0.7 s it may before it loses sound.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  scene.Feed(m_Handle, 60, 30, FeedScene::Pace::KeepUp);
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_EQ(Android::AudioRecord::OpenCount(), 0) << "a capture is still open after Stop";

  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.audioCodec, "aac");
  EXPECT_EQ(p.audioRate, 16000);
  EXPECT_EQ(p.audioChannels, 1);
  EXPECT_NEAR(p.videoDuration, 2.0, 1.0 / 30);
  // The sound ends in a whole AAC frame (64 ms) after the encoder's priming frame.
  EXPECT_NEAR(p.audioDuration, 2.0, 0.13);

  std::vector<float> sound = DecodeAudio(path, 16000);
  ASSERT_GE(sound.size(), size_t(16000 + 8000));
  // The two tones at their volumes (1 kHz at 0.08 x 5, 440 Hz at 0.08 x 1) and nothing else of weight
  // (the loudest bin away from them far below both), in a quarter second of the mix from 0.4 s on.
  // A machine too loaded to keep a real-time source going leaves a gap in some quarter; a fault of
  // the mix (a volume, a misplaced or missing block) shows in every one.
  struct Levels {
    float mic = 0, app = 0, other = 0;
    bool Right() const {
      return std::abs(mic - 0.4f) <= 0.06f && std::abs(app - 0.08f) <= 0.015f && app > 0 &&
             std::abs(mic / app - 5.0f) <= 0.5f && other < app / 4;
    }
  };
  constexpr int kWindow = 4096;
  const double bin = 16000.0 / kWindow;
  Levels best;
  std::string seen;
  for (size_t start = 6400; start + kWindow <= sound.size(); start += kWindow / 2) {
    std::vector<float> spectrum = Spectrum(sound, start, kWindow);
    ASSERT_FALSE(spectrum.empty());
    Levels l{LevelAt(spectrum, bin, 1000.0), LevelAt(spectrum, bin, 440.0), 0};
    for (size_t b = 50; b < spectrum.size(); ++b) {
      double hz = double(b) * bin;
      if (std::abs(hz - 1000) > 20 && std::abs(hz - 440) > 20) l.other = std::max(l.other, spectrum[b]);
    }
    seen += "\n  from " + std::to_string(double(start) / 16000) + " s: mic " + std::to_string(l.mic) + ", app " +
            std::to_string(l.app) + ", other " + std::to_string(l.other);
    if (l.Right()) best = l;
  }
  EXPECT_TRUE(best.Right()) << "no quarter second holds both tones at their volumes alone:" << seen;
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

TEST_F(MediaCodecRecording, RefusalsLeaveNothingBehind) {
  FeedScene scene(320, 240);
  struct Case {
    const char* what;
    std::string path;
    bool mic;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"missing folder", m_Dir.File("no/such/folder/x.mp4"), false, "cannot open"},
      {"a folder", m_Dir.path().string(), false, "not a regular file"},
      {"a pipe", m_Dir.File("fifo"), false, "not a regular file"},
  };
  // A pipe would block the writer; a device must never be written, nor removed on failure.
  ASSERT_EQ(mkfifo(m_Dir.File("fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vexo::LogCapture log;
    ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(c.path).dump().c_str()), 0);
    EXPECT_NE(HWEncoderStart(m_Handle), 0);
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, c.logged));
    EXPECT_EQ(HWEncoderUpdateSurface(m_Handle, scene.Texture(), 0), 1);
    EXPECT_EQ(HWEncoderStop(m_Handle), 0);  // nothing was running
  }
  EXPECT_TRUE(fs::is_directory(m_Dir.path()));
  EXPECT_TRUE(fs::is_fifo(m_Dir.File("fifo")));
  fs::remove(m_Dir.File("fifo"));
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));

  // The microphone without its permission: refused before any file is made.
  GrantMicrophone(false);
  Android::AndroidSimulation::Reset();
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(m_Dir.File("mic.mp4"), 320, 240, 30, 0, true).dump().c_str()), 0);
  EXPECT_EQ(HWEncoderStart(m_Handle), 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "android.permission.RECORD_AUDIO"));
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));

  // Started and stopped without a frame: an error, and no empty file.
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
  const int handed = scene.Feed(m_Handle, 30, 30, true);
  Vexo::LogCapture log;
  EXPECT_EQ(HWEncoderDestroy(m_Handle), 0);
  EXPECT_EQ(HWEncoderDestroy(m_Handle), 2);
  EXPECT_EQ(HWEncoderUpdateSurface(m_Handle, scene.Texture(), 0), 2);
  Probe p = ProbeFile(path);
  StopCounts counts = StopLine(log);
  EXPECT_EQ(counts.written + counts.dropped, handed);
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

TEST_F(MediaCodecRecording, AFullDiskIsLoggedOnceAndReportedByStop) {
  const std::string path = m_Dir.File("full.mp4"), log = m_Dir.File("full.log");
  // Files may grow to 12 KB only; a write past that fails with EFBIG, as on a full disk.
  std::string cmd = "bash -c \"trap '' XFSZ; ulimit -f 12; exec " + std::string(MEDIA_CODEC_TEST_RECORDER) + " '" +
                    path + "' 3 nomic\" > /dev/null 2> '" + log + "'";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "Stop did not report the failed output";
  std::string text = MediaCodecTesting::Run("cat '" + log + "'");
  size_t first = text.find("failed: writing");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("[MediaCodec] output", first + 1), std::string::npos) << "logged more than once:\n" << text;
  // What was written before the disk filled up stays readable.
  Probe p = ProbeFile(path);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_LE(fs::file_size(path), 12288u);
}

TEST_F(MediaCodecRecording, AKilledRecorderLeavesAPlayableFile) {
  const std::string path = m_Dir.File("killed.mp4");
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
  char buf[16] = {};
  ssize_t got = read(out[0], buf, sizeof(buf) - 1);  // "recording" once the first frame is in
  close(out[0]);
  // Killed once the file on disk holds two seconds (a fragment a second), however long a loaded
  // machine takes to get there; the bound is for a hang only.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (got > 0 && ProbeFile(path).videoDuration < 2.0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(got, 0) << "the recorder did not start";
  ASSERT_TRUE(WIFSIGNALED(status));
  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok) << "ffprobe cannot read the killed recording";
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_GE(p.videoDuration, 2.0) << "less than 2 s of video survived";
  EXPECT_GT(p.videoFrames, 0);
  EXPECT_EQ(p.audioCodec, "aac");
}

}  // namespace
}  // namespace MediaCodecTesting
