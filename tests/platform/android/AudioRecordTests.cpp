// The phone's recorder: the microphone behind its permission with the signal its policy sets, the
// application's sound through a granted projection, and the C table native code uses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "android/AndroidSimulation.h"
#include "android/AudioRecord.h"
#include "android/MediaProjection.h"
#include "android/PermissionManager.h"
#include "vexo/GameObject.h"
#include "vexo/NativeInterfaces.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/audio/AudioClip.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioMixer.h"
#include "vexo/audio/AudioSource.h"

using namespace Android;

namespace {

// Permission grants, microphone signal, engine time and sound source are all set through static
// calls, so what one test sets would reach the next. Both the phone and the engine are therefore
// reset before and after each test.
class AudioRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidSimulation::Reset();
    Vexo::Player::Reset();
  }
  // The error_code overload keeps a file that is already gone from throwing out of the teardown.
  void TearDown() override {
    Vexo::Player::Reset();
    AndroidSimulation::Reset();
    std::error_code ec;
    if (!m_Wav.empty()) std::filesystem::remove(m_Wav, ec);
  }
  // The policy is set first because the request is answered by it. Tests open a recorder right
  // after this returns, so the request is pumped here and not left for later.
  static void Grant(bool grant) {
    PermissionManager::SetPolicy(PermissionManager::RECORD_AUDIO, grant);
    PermissionManager::RequestPermission(PermissionManager::RECORD_AUDIO, nullptr);
    PermissionManager::Pump();
  }
  // Zero crossings per second and peak of mono samples.
  static std::pair<double, double> Measure(const std::vector<int16_t>& s, int rate, int channels = 1) {
    // A tone crosses zero twice in each period, so the rate returned is double its frequency: 500
    // Hz measures as about 1000.
    int crossings = 0, peak = 0;
    // Steps by whole frames and compares each sample with the one before it on the same channel,
    // so only the first channel of interleaved sound is measured. The first frame serves only as
    // the starting sign and does not enter the peak.
    for (size_t i = size_t(channels); i < s.size(); i += size_t(channels)) {
      // Zero counts as positive, so pure silence has no crossings.
      crossings += (s[i - size_t(channels)] < 0) != (s[i] < 0);
      peak = std::max(peak, std::abs(int(s[i])));
    }
    // The duration comes from frames, not samples: 100 crossings in 4800 mono samples at 48000 are
    // 100 / 0.1 s = 1000. The input has to hold at least one frame, since its length is the
    // divisor.
    return {crossings / (double(s.size() / size_t(channels)) / rate), peak / 32767.0};
  }
  // Path of the file a test has written, or empty if it wrote none.
  std::string m_Wav;
};

TEST_F(AudioRecordTest, MicrophoneNeedsThePermissionAndPlaysItsPolicy) {
  std::unique_ptr<AudioRecord> mic;
  // A permission nobody has asked for is refused just like one that was asked for and denied
  // below.
  EXPECT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_ERROR_PERMISSION);
  Grant(false);
  EXPECT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_ERROR_PERMISSION);
  Grant(true);

  // Silence by default.
  ASSERT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_OK);
  std::vector<int16_t> block(480);
  ASSERT_EQ(mic->Read(block.data(), 480), 480);
  EXPECT_EQ(Measure(block, 48000).second, 0.0);

  AudioRecord::SetMicrophoneSignal(MicrophoneSignal::Tone(500.0f, 0.5f));
  ASSERT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_OK);
  EXPECT_EQ(mic->sampleRate(), AudioRecord::kMicrophoneRate);
  EXPECT_EQ(mic->channelCount(), 1);
  std::vector<int16_t> tone(4800);
  // Outside fixed-step time the recorder follows the real clock, so a blocking read of 4800
  // samples at 48 kHz should take about 0.1 s. The limit of 0.09 leaves room for a slightly early
  // return.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(mic->Read(tone.data(), 4800), 4800);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.09) << "the microphone runs ahead of the real clock";
  auto [rate, peak] = Measure(tone, 48000);
  // In 0.1 s one crossing more or less moves the result by 10, hence the tolerance of 15.
  EXPECT_NEAR(rate, 1000, 15);
  EXPECT_NEAR(peak, 0.5, 0.01);
}

// With a fixed step, sound comes into being through Player::Step and not through waiting.
TEST_F(AudioRecordTest, InFixedStepTimeTheMicrophoneDeliversEachFramesTimeAsTheEngineMixesIt) {
  Grant(true);
  Vexo::Time::SetFixedStep(1.0f / 60.0f);
  AudioRecord::SetMicrophoneSignal(MicrophoneSignal::Tone(1000.0f, MicrophoneSignal::kGlassesMicrophoneLevel));
  std::unique_ptr<AudioRecord> mic;
  ASSERT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_OK);
  std::vector<int16_t> s(48000);
  // Nothing before the engine has run a frame, however long one waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mic->ReadAvailable(s.data(), 48000), 0);
  // Each frame (1/60 s) makes exactly 800 samples, far faster than the real clock.
  std::vector<int16_t> all;
  for (int frame = 0; frame < 120; ++frame) {
    // The recorder is compared with the mixer's own count for the same step, which also covers the
    // first frame, where both are 0.
    const int64_t before = Vexo::AudioMixer::FramesRendered();
    Vexo::Player::Step();
    const int32_t got = mic->ReadAvailable(s.data(), 48000);
    EXPECT_EQ(got, Vexo::AudioMixer::FramesRendered() - before) << frame;
    // Only the first samples of the buffer are new, the rest is left from earlier frames. The max
    // keeps a negative error code from making a reversed range.
    all.insert(all.end(), s.begin(), s.begin() + std::max(got, 0));
  }
  EXPECT_EQ(all.size(), size_t(119 * 800));  // the first frame has no time
  auto [rate, peak] = Measure(all, 48000);
  // 95200 samples are nearly 2 s, so one crossing weighs only about 0.5 and the tolerance can be
  // tight.
  EXPECT_NEAR(rate, 2000, 5);
  EXPECT_NEAR(peak, MicrophoneSignal::kGlassesMicrophoneLevel, 0.001);
  // A blocking read waits for the engine's next frame, not for the real clock.
  std::atomic<int32_t> got{-1};
  // The loop has drained the recorder, so this read needs exactly the 800 samples of one more
  // frame. It does not matter whether the step comes before or after the thread begins to wait:
  // the samples are there either way and the join returns.
  std::thread reader([&] { got = mic->Read(s.data(), 800); });
  Vexo::Player::Step();
  reader.join();
  EXPECT_EQ(got.load(), 800);
  mic->Stop();
  // No further step follows, so this read would hang if a stopped recorder still waited for sound.
  EXPECT_EQ(mic->Read(s.data(), 800), 0);
}

TEST_F(AudioRecordTest, MicrophonePlaysAWavFileAndRefusesABadOne) {
  Grant(true);
  // The process id keeps test runs going on side by side from overwriting each other's file.
  // Storing the path in the fixture first gets the file removed even when an ASSERT leaves the
  // test early.
  m_Wav = (std::filesystem::temp_directory_path() / ("mic_" + std::to_string(getpid()) + ".wav")).string();
  // 250 Hz stereo at 22.05 kHz: mixed down to mono and resampled to the microphone's rate.
  std::string cmd = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=250:duration=0.5' -ac 2 -ar 22050 '" + m_Wav + "'";
  // Needs ffmpeg on the machine; without it the test ends here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  AudioRecord::SetMicrophoneSignal(MicrophoneSignal::Wav(m_Wav));
  std::unique_ptr<AudioRecord> mic;
  ASSERT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_OK);
  // 9600 samples are 0.2 s, well inside the half second the file lasts.
  std::vector<int16_t> s(9600);
  ASSERT_EQ(mic->Read(s.data(), 9600), 9600);
  // 250 Hz gives 500 crossings a second. Played without resampling, the file would run 48000 /
  // 22050 = 2.18 times too fast and measure about 1088.
  EXPECT_NEAR(Measure(s, 48000).first, 500, 15);
  EXPECT_GT(Measure(s, 48000).second, 0.05);

  AudioRecord::SetMicrophoneSignal(MicrophoneSignal::Wav("/nonexistent/x.wav"));
  // A file that cannot be read shows up when the recorder is opened, not at the first read.
  EXPECT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_ERROR_DEVICE);
}

TEST_F(AudioRecordTest, StopEndsABlockedRead) {
  Grant(true);
  std::unique_ptr<AudioRecord> mic;
  ASSERT_EQ(AudioRecord::OpenMicrophone(mic), ANDROID_AUDIO_OK);
  // Ten seconds of samples, so the read is still far from complete when Stop comes after 50 ms.
  std::vector<int16_t> s(48000 * 10);
  // A plain int is enough, because join orders the thread's write before the check.
  int32_t got = -1;
  std::thread reader([&] { got = mic->Read(s.data(), int32_t(s.size())); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  mic->Stop();
  reader.join();
  // An interrupted read reports 0, not the part of the sound that had gone by until then.
  EXPECT_EQ(got, 0);
  EXPECT_EQ(mic->Read(s.data(), 10), 0);
}

TEST_F(AudioRecordTest, AppSoundNeedsAGrantedProjectionAndDeliversTheMix) {
  Grant(true);
  std::unique_ptr<AudioRecord> app;
  // Its address is a valid pointer that is no projection, which has to be refused like a null one.
  int dummy = 0;
  EXPECT_EQ(AudioRecord::OpenPlaybackCapture(nullptr, app), ANDROID_AUDIO_ERROR_PROJECTION);
  EXPECT_EQ(AudioRecord::OpenPlaybackCapture(&dummy, app), ANDROID_AUDIO_ERROR_PROJECTION);
  AndroidJavaObject stopped = MediaProjection::Create();
  MediaProjection::From(stopped)->Stop();
  EXPECT_EQ(AudioRecord::OpenPlaybackCapture(stopped.GetRawObject(), app), ANDROID_AUDIO_ERROR_PROJECTION);

  AndroidJavaObject projection = MediaProjection::Create();
  ASSERT_EQ(AudioRecord::OpenPlaybackCapture(projection.GetRawObject(), app), ANDROID_AUDIO_OK);
  EXPECT_EQ(app->channelCount(), 2);
  Vexo::Time::SetFixedStep(1.0f / 50.0f);
  auto* go = Vexo::GameObject::Create("Speaker");
  // The mixer puts out silence while nobody listens, so the capture would hold no tone without
  // this.
  go->AddComponent<Vexo::AudioListener>();
  auto* src = go->AddComponent<Vexo::AudioSource>();
  src->SetClip(Vexo::AudioClip::Tone("t", 600.0f, 1.0f, 0.4f));
  src->SetLoop(true);
  src->Play();
  for (int i = 0; i < 11; ++i) Vexo::Player::Step();  // 10 frames of 20 ms: 9600 frames of sound
  // Read counts in frames while the buffer counts in samples: 9600 stereo frames need 19200
  // values.
  std::vector<int16_t> s(9600 * 2);
  // The steps above have already rendered this sound, so the read finds it ready. Eleven steps
  // give ten frames' worth because the first has no elapsed time.
  ASSERT_EQ(app->Read(s.data(), 9600), 9600);
  auto [rate, peak] = Measure(s, 48000, 2);
  EXPECT_NEAR(rate, 1200, 15);
  EXPECT_NEAR(peak, 0.4, 0.01);

  // The grant ending ends the capture.
  MediaProjection::From(projection)->Stop();
  EXPECT_EQ(app->Read(s.data(), 10), 0);
  // The recorder has to be destroyed before the count, which must then be back at 0.
  app.reset();
  EXPECT_EQ(AudioRecord::OpenCount(), 0);

  // Without the microphone permission, no capture either.
  AndroidSimulation::Reset();
  // Made after the reset, so the projection itself is valid and the permission is the one thing
  // lacking.
  AndroidJavaObject again = MediaProjection::Create();
  EXPECT_EQ(AudioRecord::OpenPlaybackCapture(again.GetRawObject(), app), ANDROID_AUDIO_ERROR_PERMISSION);
}

// A source of the application's sound that the test drives by hand.
class FakeAppSound final : public AppSoundSource {
 public:
  // 16 kHz mono differs from the mixer's 48 kHz stereo, so a recorder reporting this format must
  // have taken it from this source.
  int SampleRate() const override { return 16000; }
  int Channels() const override { return 1; }
  bool PacesFixedStep() const override { return false; }
  // Holds one tap under a fixed id; adding a second would replace the first.
  int AddTap(Tap tap) override {
    std::lock_guard lock(m_Mutex);
    m_Tap = std::move(tap);
    return 7;
  }
  // Play calls the tap under the same lock, so once this returns no call to the removed tap is
  // still running.
  void RemoveTap(int id) override {
    std::lock_guard lock(m_Mutex);
    if (id == 7) m_Tap = nullptr;
  }
  bool Tapped() {
    std::lock_guard lock(m_Mutex);
    return m_Tap != nullptr;
  }
  // The tap runs with the lock held and must not add or remove taps itself, as the mutex is not
  // recursive. The block's size serves as the frame count, which holds because the source is mono.
  void Play(const std::vector<float>& block) {
    std::lock_guard lock(m_Mutex);
    if (m_Tap) m_Tap(block.data(), int(block.size()));
  }

 private:
  std::mutex m_Mutex;
  Tap m_Tap;
};

TEST_F(AudioRecordTest, AppSoundComesFromTheRegisteredSourceInItsFormat) {
  Grant(true);
  FakeAppSound fake;
  // The source is registered for the whole process, so the earlier one is kept and put back at the
  // end, before the fake goes out of scope.
  AppSoundSource* previous = AudioRecord::SetAppSoundSource(&fake);
  AndroidJavaObject projection = MediaProjection::Create();
  // Declared after the fake and so destroyed before it, which keeps the recorder from outliving
  // the source it taps.
  std::unique_ptr<AudioRecord> app;
  ASSERT_EQ(AudioRecord::OpenPlaybackCapture(projection.GetRawObject(), app), ANDROID_AUDIO_OK);
  EXPECT_EQ(app->sampleRate(), 16000);
  EXPECT_EQ(app->channelCount(), 1);
  EXPECT_TRUE(fake.Tapped());
  fake.Play({0.5f, -0.25f, 2.0f});  // clipped to full scale
  int16_t s[3] = {};
  ASSERT_EQ(app->Read(s, 3), 3);
  // 0.5 and -0.25 are a half and a quarter of 32768. The 2.0 is held at the largest int16_t
  // instead of wrapping round to a negative value.
  EXPECT_EQ(s[0], 16384);
  EXPECT_EQ(s[1], -8192);
  EXPECT_EQ(s[2], 32767);
  app->Stop();
  // Stop takes the tap off at once; it does not wait for the recorder to be destroyed.
  EXPECT_FALSE(fake.Tapped());

  // With no source there is nothing to capture.
  EXPECT_EQ(AudioRecord::SetAppSoundSource(nullptr), &fake);
  EXPECT_EQ(AudioRecord::OpenPlaybackCapture(projection.GetRawObject(), app), ANDROID_AUDIO_ERROR_DEVICE);
  AudioRecord::SetAppSoundSource(previous);
}

TEST_F(AudioRecordTest, TheCTableIsRegisteredWithTheEngine) {
  auto* table = static_cast<const AndroidAudioInterface*>(Vexo::NativeInterfaces::Get(ANDROID_AUDIO_INTERFACE_NAME));
  ASSERT_EQ(table, AudioRecord::Interface());
  EXPECT_EQ(table->version, ANDROID_AUDIO_INTERFACE_VERSION);
  AndroidAudioRecord* r = nullptr;
  EXPECT_EQ(table->OpenMicrophone(&r), ANDROID_AUDIO_ERROR_PERMISSION);
  EXPECT_EQ(r, nullptr);
  // The permission is still missing here, yet the answer is the argument error: the null pointer
  // is checked first.
  EXPECT_EQ(table->OpenMicrophone(nullptr), ANDROID_AUDIO_ERROR_ARGUMENT);
  Grant(true);
  ASSERT_EQ(table->OpenMicrophone(&r), ANDROID_AUDIO_OK);
  int32_t rate = 0, channels = 0;
  EXPECT_EQ(table->GetFormat(r, &rate, &channels), ANDROID_AUDIO_OK);
  EXPECT_EQ(rate, 48000);
  EXPECT_EQ(channels, 1);
  int16_t s[48];
  EXPECT_EQ(table->Read(r, s, 48), 48);
  EXPECT_EQ(table->Read(r, nullptr, 48), ANDROID_AUDIO_ERROR_ARGUMENT);
  table->Stop(r);
  // After Stop the blocking read gives nothing, while ReadAvailable below still hands out what had
  // been recorded.
  EXPECT_EQ(table->Read(r, s, 48), 0);
  // What existed when it stopped, then nothing.
  int reads = 0;
  while (table->ReadAvailable(r, s, 48) == 48 && reads < 100000) ++reads;
  // The loop ends at the first block that is not full. Reaching the limit would mean that a
  // stopped recorder goes on making sound.
  EXPECT_LT(reads, 100000);
  EXPECT_EQ(table->ReadAvailable(r, s, 48), 0);
  EXPECT_EQ(table->ReadAvailable(nullptr, s, 48), ANDROID_AUDIO_ERROR_ARGUMENT);
  // The handle belongs to the caller until it is released, and only then does the count return to
  // 0.
  table->Release(r);
  EXPECT_EQ(AudioRecord::OpenCount(), 0);
}

}  // namespace
