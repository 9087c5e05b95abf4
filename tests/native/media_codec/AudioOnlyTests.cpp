// The audio-only recorder: 20 ms blocks of 16-bit mono microphone sound on the library's thread,
// and nothing after its stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "MediaCodecTestSupport.h"

namespace MediaCodecTesting {
namespace {

using Clock = std::chrono::steady_clock;

struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<uint32_t> sizes;
  std::vector<Clock::time_point> times;  // when each block arrived
  std::vector<int16_t> samples;
  std::atomic<int> calls{0};
  std::atomic<bool> stopped{false};
  std::atomic<int> callsAfterStop{0};
  std::thread::id thread;
};
Received* g_Received = nullptr;

void OnAudio(const void* data, uint32_t size) {
  Received& r = *g_Received;
  if (r.stopped) r.callsAfterStop++;
  std::lock_guard lock(r.mutex);
  r.thread = std::this_thread::get_id();
  r.sizes.push_back(size);
  const auto* s = static_cast<const int16_t*>(data);
  r.samples.insert(r.samples.end(), s, s + size / 2);
  r.times.push_back(Clock::now());
  r.calls++;
  r.arrived.notify_all();
}

class MediaCodecAudioOnly : public MediaCodecTest {
 protected:
  void SetUp() override {
    MediaCodecTest::SetUp();
    g_Received = &m_Received;
    ASSERT_EQ(HWEncoderCreate(&m_Handle), 0);
    Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.2f));
  }
  void TearDown() override {
    HWEncoderDestroy(m_Handle);
    g_Received = nullptr;
    MediaCodecTest::TearDown();
  }
  Received m_Received;
  uint64_t m_Handle = 0;
};

TEST_F(MediaCodecAudioOnly, DeliversTwentyMillisecondBlocksOfTheMicrophone) {
  // The audio-only configuration has no output path yet.
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config("").dump().c_str()), 0);  // 16 kHz
  EXPECT_FALSE(log.Contains(Vexo::LogType::Error, "[MediaCodec]"));
  ASSERT_EQ(HWEncoderAdjustVolume(m_Handle, 0, 2.0f), 0);
  const Clock::time_point opened = Clock::now();
  ASSERT_EQ(HWEncoderStartOnlyAudioRecorder(m_Handle, OnAudio), 0);
  EXPECT_EQ(HWEncoderStartOnlyAudioRecorder(m_Handle, OnAudio), 1);  // already running
  // 600 ms of sound; the bound is for a hang only.
  constexpr size_t kBlocks = 30;
  {
    std::unique_lock lock(m_Received.mutex);
    ASSERT_TRUE(
        m_Received.arrived.wait_for(lock, std::chrono::seconds(60), [&] { return m_Received.sizes.size() >= kBlocks; }))
        << m_Received.sizes.size() << " blocks";
  }
  ASSERT_EQ(HWEncoderStopOnlyAudioRecorder(m_Handle), 0);
  m_Received.stopped = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(m_Received.callsAfterStop.load(), 0);
  EXPECT_EQ(Android::AudioRecord::OpenCount(), 0);

  std::lock_guard lock(m_Received.mutex);
  EXPECT_NE(m_Received.thread, std::this_thread::get_id());
  // Paced by the real clock: block k (20 ms each) never comes before k x 20 ms of sound could have
  // been heard since the microphone opened (a loaded machine only makes blocks late). One read
  // of the capture thread (10 ms) is the slack.
  for (size_t k = 0; k < m_Received.times.size(); ++k) {
    const auto heard = std::chrono::milliseconds(20 * int64_t(k + 1) - 10);
    EXPECT_GE(m_Received.times[k] - opened, heard) << "block " << k + 1 << " came early";
  }
  for (uint32_t size : m_Received.sizes) EXPECT_EQ(size, 640u);  // 320 samples of 2 bytes
  // A 1 kHz tone at 0.2, doubled by the volume: peaks near 0.4 and 2000 zero crossings a second.
  const auto& s = m_Received.samples;
  ASSERT_GT(s.size(), 8000u);
  int16_t peak = 0;
  int crossings = 0;
  for (size_t i = 1600; i < s.size(); ++i) {
    peak = std::max<int16_t>(peak, int16_t(std::abs(s[i])));
    crossings += (s[i - 1] < 0) != (s[i] < 0);
  }
  double seconds = double(s.size() - 1600) / 16000;
  EXPECT_NEAR(peak / 32767.0, 0.4, 0.03);
  EXPECT_NEAR(crossings / seconds, 2000, 60);
}

TEST_F(MediaCodecAudioOnly, DestroyStopsItAndARefusedPermissionRefusesIt) {
  ASSERT_EQ(HWEncoderStartOnlyAudioRecorder(m_Handle, OnAudio), 0);  // no configuration: 16 kHz
  {
    std::unique_lock lock(m_Received.mutex);
    ASSERT_TRUE(m_Received.arrived.wait_for(lock, std::chrono::seconds(60), [&] { return !m_Received.sizes.empty(); }));
  }
  ASSERT_EQ(HWEncoderDestroy(m_Handle), 0);
  m_Received.stopped = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(m_Received.callsAfterStop.load(), 0);
  EXPECT_GT(m_Received.calls.load(), 0);
  EXPECT_EQ(Android::AudioRecord::OpenCount(), 0);

  ASSERT_EQ(HWEncoderCreate(&m_Handle), 0);
  GrantMicrophone(false);
  Android::AndroidSimulation::Reset();
  Vexo::LogCapture log;
  EXPECT_EQ(HWEncoderStartOnlyAudioRecorder(m_Handle, OnAudio), 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "android.permission.RECORD_AUDIO"));
}

}  // namespace
}  // namespace MediaCodecTesting
