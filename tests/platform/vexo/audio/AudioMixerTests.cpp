// The engine's sound: clips, sources, the listener, and the mixer's output as its tap sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/audio/AudioClip.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioMixer.h"
#include "vexo/audio/AudioSource.h"
#include "vexo/audio/PeakLimiter.h"

namespace Vexo {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

// Fixed-step frames of 1/60 s, the mix collected through a tap.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::Reset();
    Time::SetFixedStep(1.0f / 60.0f);
    m_Tap = AudioMixer::AddTap([this](const float* s, int frames) {
      m_Mix.insert(m_Mix.end(), s, s + frames * AudioMixer::kChannels);
      m_Blocks.push_back(frames);
    });
  }
  void TearDown() override {
    AudioMixer::RemoveTap(m_Tap);
    Player::Reset();
  }
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, float volume = 1.0f, bool loop = false) {
    auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetVolume(volume);
    s->SetLoop(loop);
    return s;
  }
  static void MakeListener() { GameObject::Create("Listener")->AddComponent<AudioListener>(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Player::Step();
  }
  float Left(size_t frame) const { return m_Mix[frame * 2]; }
  float Right(size_t frame) const { return m_Mix[frame * 2 + 1]; }
  size_t FramesMixed() const { return m_Mix.size() / 2; }

  int m_Tap = 0;
  std::vector<float> m_Mix;
  std::vector<int> m_Blocks;
};

TEST(AudioClipTest, ToneAndRefusals) {
  auto tone = AudioClip::Tone("t", 1000.0f, 0.5f, 0.25f, 48000);
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->samples(), 24000);
  EXPECT_EQ(tone->channels(), 1);
  EXPECT_FLOAT_EQ(tone->length(), 0.5f);
  EXPECT_NEAR(tone->data()[12], 0.25f, 1e-6f);  // a quarter period of 1 kHz at 48 kHz: the peak
  EXPECT_NEAR(tone->data()[24], 0.0f, 1e-6f);
  LogCapture log;
  EXPECT_FALSE(AudioClip::Create("odd", std::vector<float>(5), 2, 48000));
  EXPECT_FALSE(AudioClip::Create("rate", std::vector<float>(4), 1, 0));
  EXPECT_FALSE(AudioClip::Tone("none", 440.0f, 0.0f, 1.0f));
  EXPECT_EQ(log.Count("[AudioClip]"), 3u);
}

TEST_F(AudioMixerTest, EachFrameRendersExactlyItsTimeAndRunsRepeat) {
  MakeListener();
  MakeSource(AudioClip::Tone("a", 440.0f, 1.0f, 0.5f), 1.0f, true)->Play();
  Frames(61);
  // Frame 0 has no elapsed time; every later one 1/60 s = 800 samples.
  EXPECT_EQ(AudioMixer::FramesRendered(), 60 * 800);
  ASSERT_EQ(FramesMixed(), size_t(60 * 800));
  for (size_t i = 1; i < m_Blocks.size(); ++i) EXPECT_EQ(m_Blocks[i], 800);
  // The sound is the clip itself, from its first sample on.
  for (size_t f : {size_t(0), size_t(12), size_t(1000), size_t(47999)}) {
    float expected = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(f % 48000) / kRate));
    EXPECT_NEAR(Left(f), expected, 1e-5f) << f;
    EXPECT_FLOAT_EQ(Left(f), Right(f));
  }
  std::vector<float> first = m_Mix;
  // The same run again renders the same samples.
  AudioMixer::RemoveTap(m_Tap);
  Player::Reset();
  Time::SetFixedStep(1.0f / 60.0f);
  m_Mix.clear();
  m_Tap = AudioMixer::AddTap([this](const float* s, int frames) { m_Mix.insert(m_Mix.end(), s, s + frames * 2); });
  MakeListener();
  MakeSource(AudioClip::Tone("a", 440.0f, 1.0f, 0.5f), 1.0f, true)->Play();
  Frames(61);
  EXPECT_EQ(m_Mix, first);
}

TEST_F(AudioMixerTest, VolumesSumAndASumBeyondFullScaleIsLimitedSmoothly) {
  MakeListener();
  auto dc = [](float v, int frames) {
    return AudioClip::Create("dc", std::vector<float>(size_t(frames), v), 1, kRate);
  };
  MakeSource(dc(0.5f, kRate), 0.5f, true)->Play();
  Frames(2);
  EXPECT_FLOAT_EQ(Left(100), 0.25f);  // below the ceiling: untouched
  MakeSource(dc(0.9f, kRate), 1.0f, true)->Play();
  MakeSource(dc(0.9f, kRate), 1.0f, true)->Play();
  Frames(1);
  // 0.25 + 0.9 + 0.9 comes out at the ceiling, not beyond it.
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), PeakLimiter::kCeiling);
  AudioListener::SetVolume(0.1f);
  Frames(120);
  // 0.205 fits: once the limiter has let go (a few release times) it is the sum again.
  EXPECT_NEAR(Left(FramesMixed() - 1), 0.205f, 1e-4f);
}

TEST_F(AudioMixerTest, TonesBeyondFullScaleKeepTheirShapeAndNeverPassTheCeiling) {
  MakeListener();
  // Two tones of 0.8 each: up to 1.6, far beyond full scale.
  MakeSource(AudioClip::Tone("a", 440.0f, 1.0f, 0.8f), 1.0f, true)->Play();
  MakeSource(AudioClip::Tone("b", 1000.0f, 1.0f, 0.8f), 1.0f, true)->Play();
  Frames(61);
  float peak = 0, step = 0, lowest = 1, highest = 0;
  for (size_t f = 1; f < FramesMixed(); ++f) {
    const double t = double(f % 48000) / kRate;
    const float sum =
        float(0.8 * std::sin(2 * std::numbers::pi * 440 * t) + 0.8 * std::sin(2 * std::numbers::pi * 1000 * t));
    peak = std::max(peak, std::abs(Left(f)));
    step = std::max(step, std::abs(Left(f) - Left(f - 1)));
    // The output is the sum scaled by a gain between 0 and 1: the same wave, quieter.
    if (std::abs(sum) > 0.05f) {
      const float gain = Left(f) / sum;
      lowest = std::min(lowest, gain);
      highest = std::max(highest, gain);
    }
  }
  EXPECT_LE(peak, PeakLimiter::kCeiling + 1e-6f);
  EXPECT_GT(lowest, 0.5f) << "the sign flipped or the sound was cut";
  EXPECT_LE(highest, 1.0f + 1e-4f);
  // No jump a wrap or a cut would make: the steepest the two tones change between samples.
  EXPECT_LT(step, float(2 * std::numbers::pi * (440 + 1000) * 0.8 / kRate) * 1.05f);
}

TEST_F(AudioMixerTest, StereoClipsKeepTheirSidesAndOtherRatesAreResampled) {
  MakeListener();
  // Left 0.2, right -0.4, at half the mixer's rate: one clip frame lasts two mixer frames.
  std::vector<float> stereo;
  for (int i = 0; i < 2400; ++i) stereo.insert(stereo.end(), {0.2f, -0.4f});
  auto* s = MakeSource(AudioClip::Create("st", stereo, 2, kRate / 2));
  s->Play();
  Frames(5);  // 4 * 800 = 3200 mixer frames = 1600 clip frames
  EXPECT_FLOAT_EQ(Left(10), 0.2f);
  EXPECT_FLOAT_EQ(Right(10), -0.4f);
  EXPECT_NEAR(s->time(), 3200.0f / kRate, 1e-6f);
  EXPECT_TRUE(s->isPlaying());
  Frames(3);  // the clip (0.1 s = 4800 mixer frames) ends inside this
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(Left(4799), 0.2f);
  EXPECT_FLOAT_EQ(Left(4800), 0.0f);
}

TEST_F(AudioMixerTest, PauseStopDisableAndNoListener) {
  auto clip = AudioClip::Create("dc", std::vector<float>(size_t(kRate), 0.5f), 1, kRate);
  auto* s = MakeSource(clip, 1.0f, true);
  s->Play();
  LogCapture log;
  Frames(2);
  EXPECT_FLOAT_EQ(Left(0), 0.0f);  // nobody listens
  EXPECT_EQ(log.Count("no audio listeners"), 1u);
  MakeListener();
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.5f);
  s->Pause();
  float t = s->time();
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.0f);
  EXPECT_FLOAT_EQ(s->time(), t);
  s->UnPause();
  s->SetEnabled(false);
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.0f);
  s->SetEnabled(true);
  AudioListener::SetPause(true);
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.0f);
  AudioListener::SetPause(false);
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.5f);
  s->Stop();
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Left(FramesMixed() - 1), 0.0f);
  s->SetClip(nullptr);
  s->Play();
  EXPECT_TRUE(log.Contains(LogType::Warning, "has no clip"));
}

TEST_F(AudioMixerTest, ARemovedTapIsNeverCalledAgain) {
  int calls = 0;
  int id = AudioMixer::AddTap([&calls](const float*, int) { ++calls; });
  Frames(3);
  EXPECT_EQ(calls, 2);
  AudioMixer::RemoveTap(id);
  Frames(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(AudioMixer::AddTap(nullptr), 0);
}

}  // namespace
}  // namespace Vexo
