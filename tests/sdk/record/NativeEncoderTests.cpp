// The native encoder wrapper and the video and audio encoders over it, against a recording
// stand-in of the codec library.
#include <gtest/gtest.h>

#include <memory>
#include <future>
#include <thread>

#include "FakeMediaCodec.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include <chrono>
#include "core/LMDebugger.h"
#include "record/AudioEncoder.h"
#include "record/NativeEncoder.h"
#include "record/VideoEncoder.h"
#include "vexo/Player.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {
namespace {

using Testing::FakeMediaCodec;

// Puts the recording fake in place of the codec library around every test, so a test drives the
// encoders through their own calls and then reads which native calls were recorded, in which order
// and on which thread. The encoders share one NativeEncoder, reached through Current(), so each
// test has to release its encoders or destroy that instance before it ends.
class NativeEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    FakeMediaCodec::Get().Install();
  }
  void TearDown() override {
    Vexo::Player::Reset();
    FakeMediaCodec::Get().Uninstall();
  }
  FakeMediaCodec& fake = FakeMediaCodec::Get();
};

struct Listener {
  std::atomic<int> blocks{0};
  void OnData(const void*, uint32_t) { ++blocks; }
};

TEST_F(NativeEncoderTest, TheAudioOnlyRecorderRunsUntilItsLastListenerStops) {
  AudioEncoder a, b;
  Listener la, lb;
  a.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  b.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  a.Start(NativeEncoder::AudioDataCallBack(&la, &Listener::OnData));
  b.Start(NativeEncoder::AudioDataCallBack(&lb, &Listener::OnData));
  Vexo::Graphics::WaitForRenderThread();  // the render-thread start events ran
  EXPECT_EQ(AudioEncoder::WaitingCount(), 0u);
  // Two starts but one native recorder: the second listener joins the one already running.
  EXPECT_EQ(fake.Count("StartOnlyAudioRecorder"), 1);
  ASSERT_NE(fake.audioCallback, nullptr);
  // Calling the registered callback by hand plays the library's part. One block goes to both
  // listeners, so each count goes from 0 to 1.
  fake.audioCallback("abcd", 4);
  EXPECT_EQ(la.blocks, 1);
  EXPECT_EQ(lb.blocks, 1);

  // With b still listening the native recorder must keep running. The next block leaves la at 1
  // and takes lb to 2, and only b's stop reaches the library.
  a.Stop();
  EXPECT_EQ(fake.Count("StopOnlyAudioRecorder"), 0);
  EXPECT_TRUE(NativeEncoder::Current()->AudioEncoderWorking());
  fake.audioCallback("abcd", 4);
  EXPECT_EQ(la.blocks, 1);
  EXPECT_EQ(lb.blocks, 2);
  b.Stop();
  EXPECT_EQ(fake.Count("StopOnlyAudioRecorder"), 1);
  EXPECT_FALSE(NativeEncoder::Current()->AudioEncoderWorking());
  a.Release();
  b.Release();
}

TEST_F(NativeEncoderTest, DestroyWaitsForTheLastRegisteredEncoderAndANewSessionGetsANewHandle) {
  uint64_t first = 0;
  {
    VideoEncoder video;
    AudioEncoder audio;
    first = NativeEncoder::Current()->EncodeHandle();
    // A destroy with encoders registered is put off: neither this call nor the first release
    // reaches the library. The release of the last encoder makes the native call and clears
    // Current().
    NativeEncoder::Current()->Destroy();  // both still registered
    EXPECT_EQ(fake.Count("Destroy"), 0);
    video.Release();
    EXPECT_EQ(fake.Count("Destroy"), 0);
    EXPECT_NE(NativeEncoder::Current(), nullptr);
    audio.Release();
    EXPECT_EQ(fake.Count("Destroy"), 1);
    EXPECT_EQ(NativeEncoder::Current(), nullptr);
  }
  VideoEncoder next;
  // The fake counts over the whole test, so 2 means one creation for each session.
  EXPECT_EQ(fake.Count("Create"), 2);
  EXPECT_NE(NativeEncoder::Current()->EncodeHandle(), first);
  next.Release();
}

TEST_F(NativeEncoderTest, VideoStartRunsOnTheRenderThreadAndAnswersAfterIt) {
  VideoEncoder video;
  video.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  ASSERT_TRUE(video.Start());
  EXPECT_TRUE(NativeEncoder::Current()->VideoEncoderWorking());
  std::vector<FakeMediaCodec::Call> calls = fake.Calls();
  auto start = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.name == "Start"; });
  ASSERT_NE(start, calls.end());
  // The fake notes the calling thread of each call. A thread other than the test's shows that the
  // start was handed over, although Start() returned its result here.
  EXPECT_NE(start->thread, std::this_thread::get_id());
  // Comparing the whole list also fails on an extra call or a changed order, such as a start
  // before the configuration.
  EXPECT_EQ(fake.Names(),
            (std::vector<std::string>{"Create", "SetConfigration", "SetMediaProjection", "SetClock", "Start"}));
  EXPECT_TRUE(video.Start());  // already started: nothing more
  EXPECT_EQ(fake.Count("Start"), 1);
  video.Release();
}

TEST_F(NativeEncoderTest, AFailedNativeStartOrStopIsReportedAndLeavesTheFlags) {
  VideoEncoder video;
  video.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  // A nonzero native result counts as failure. Both flags must stay false after it, so that the
  // retry below really starts.
  fake.SetResult("Start", 1);
  EXPECT_FALSE(video.Start());
  EXPECT_FALSE(video.IsStarted());
  EXPECT_FALSE(NativeEncoder::Current()->VideoEncoderWorking());
  fake.SetResult("Start", 0);
  ASSERT_TRUE(video.Start());
  fake.SetResult("Stop", 1);
  EXPECT_FALSE(video.Stop());
  EXPECT_TRUE(NativeEncoder::Current()->VideoEncoderWorking());  // the native side still runs
  fake.SetResult("Stop", 0);
  // The failed stop kept the working flag, so a second stop, made here on the shared encoder, can
  // still succeed.
  EXPECT_TRUE(NativeEncoder::Current()->Stop());
  video.Release();
}

TEST_F(NativeEncoderTest, ASecondNativeStartIsRefusedWithAWarning) {
  auto encoder = NativeEncoder::GetInstance();
  EXPECT_TRUE(encoder->Start());
  EXPECT_FALSE(encoder->Start());
  EXPECT_EQ(fake.Count("Start"), 1);
  encoder->Stop();
  // No video or audio encoder is used here whose release would end the session, so the test
  // destroys the instance itself.
  encoder->Destroy();
}

TEST_F(NativeEncoderTest, ReleaseWhileRecordingStopsBeforeItDestroys) {
  VideoEncoder video;
  video.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  ASSERT_TRUE(video.Start());
  video.Release();
  std::vector<std::string> names = fake.Names();
  auto stop = std::find(names.begin(), names.end(), "Stop");
  auto destroy = std::find(names.begin(), names.end(), "Destroy");
  // Both searches must have found something first: a missing Destroy would be end(), and the
  // comparison below would pass.
  ASSERT_NE(stop, names.end());
  ASSERT_NE(destroy, names.end());
  EXPECT_LT(stop, destroy);
  EXPECT_FALSE(video.IsStarted());
}

// The render thread is held up past the start's wait: the start answers false, the encoder is
// destroyed, and the start event that finally runs must not start (or re-create) anything.
TEST_F(NativeEncoderTest, AStartEventThatArrivesAfterTheEncoderWasDestroyedDoesNothing) {
  // The event callback is a lambda without captures, so what it waits on must be static.
  static std::promise<void> release;
  // A fresh promise on each run, because a promise can be fulfilled only once and the test may be
  // repeated in one process.
  release = std::promise<void>();
  static std::shared_future<void> gate;
  gate = release.get_future().share();
  // Queued ahead of the start event, which therefore stays stuck behind it.
  Vexo::GL::IssuePluginEvent([](int) { gate.wait(); }, 1);
  {
    VideoEncoder video;
    video.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
    EXPECT_FALSE(video.Start());
    video.Release();
  }
  EXPECT_EQ(NativeEncoder::Current(), nullptr);
  // Opened only once Current() is null, so the late start event finds its encoder gone.
  release.set_value();
  Vexo::Graphics::WaitForRenderThread();
  EXPECT_EQ(fake.Count("Start"), 0);
  // The one creation belongs to the encoder above; a second would mean the late event made a new
  // one.
  EXPECT_EQ(fake.Count("Create"), 1);
  EXPECT_EQ(NativeEncoder::Current(), nullptr);
}

TEST_F(NativeEncoderTest, CommitsPassTheTextureHandleOnlyWhileStarted) {
  auto* rt = new Vexo::RenderTexture(64, 32, 24, Vexo::RenderTextureFormat::ARGB32);
  ASSERT_TRUE(rt->Create());
  VideoEncoder video;
  video.Config(CameraParameters(CamMode::VideoMode, BlendMode::Blend));
  const uint64_t late = uint64_t(1) << 62;  // after any glasses time the start may have read
  video.Commit(rt, late);
  EXPECT_EQ(fake.Count("UpdateSurface"), 0);
  ASSERT_TRUE(video.Start());
  // Times rise with each commit, so the count depends on the started state: 0 before the start, 2
  // while started, still 2 after the stop.
  video.Commit(rt, late + 1);
  video.Commit(rt, late + 2);
  EXPECT_EQ(fake.Count("UpdateSurface"), 2);
  video.Stop();
  video.Commit(rt, late + 3);
  EXPECT_EQ(fake.Count("UpdateSurface"), 2);
  video.Release();
}

}  // namespace
}  // namespace LMKernal

namespace LMKernal {
namespace {

// The real library: microphone blocks reach the listener on the library's thread, and stopping
// and releasing while blocks arrive neither deadlocks nor calls the listener afterwards.
TEST(NativeEncoderWithLibrary, MicrophoneBlocksReachTheListenerUntilItStops) {
  Vexo::Player::Reset();
  Android::PermissionManager::Reset();
  Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.3f));
  Android::PermissionManager::RequestPermission(Android::PermissionManager::RECORD_AUDIO, nullptr);
  Android::PermissionManager::Pump();
  // Atomic because the library's thread adds to the counts while the test thread reads them.
  struct Counter {
    std::atomic<int> blocks{0};
    std::atomic<uint32_t> bytes{0};
    void OnData(const void*, uint32_t size) { ++blocks, bytes += size; }
  } counter;
  {
    // The counter lives outside this scope and so outlives the encoder, whose callback points to
    // it.
    AudioEncoder encoder;
    CameraParameters p(CamMode::VideoMode, BlendMode::Blend);
    p.audioState = AudioState::MicAudio;
    encoder.Config(p);
    encoder.Start(NativeEncoder::AudioDataCallBack(&counter, &Counter::OnData));
    Vexo::Graphics::WaitForRenderThread();
    // The bound is for a hang only: a loaded machine may take long for three blocks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counter.blocks < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(counter.blocks, 3);
    encoder.Stop();
    // Read after Stop() has returned, so a block delivered during the next 100 ms would raise the
    // count and fail the comparison.
    const int after = counter.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(counter.blocks, after);
    encoder.Release();
  }
  EXPECT_EQ(NativeEncoder::Current(), nullptr);
  Android::PermissionManager::Reset();
  Vexo::Player::Reset();
}

}  // namespace
}  // namespace LMKernal
