// The application-sound tap: where VideoEncoder::InitAudioEncodeTool puts it, and what reaches
// the codec library while the video records.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CaptureFixture.h"
#include "record/AudioRecordTool.h"
#include "record/VideoEncoder.h"
#include "vexo/audio/AudioClip.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioMixer.h"
#include "vexo/audio/AudioSource.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {
namespace {

using Testing::CaptureScene;
using Testing::FakeMediaCodec;

class AudioRecordToolTest : public CaptureScene {};

TEST_F(AudioRecordToolTest, InitFindsTheCentreCamerasListenerElseAnyAndRaisesWithoutOne) {
  StartSession();
  Vexo::GameObject* center = tracker->centerCamera->gameObject();
  {
    VideoEncoder video;
    try {
      video.InitAudioEncodeTool();
      ADD_FAILURE() << "no listener, yet no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Can not find a 'AudioListener' in current scene.");
    }
    video.Release();
  }
  Vexo::GameObject* elsewhere = Vexo::GameObject::Create("Elsewhere");
  elsewhere->AddComponent<Vexo::AudioListener>();
  {
    VideoEncoder video;
    video.InitAudioEncodeTool();
    EXPECT_NE(elsewhere->GetComponent<AudioRecordTool>(), nullptr);
    video.Release();  // takes its tool away
    StepFrames(1);
    EXPECT_EQ(elsewhere->GetComponent<AudioRecordTool>(), nullptr);
  }
  center->AddComponent<Vexo::AudioListener>();
  {
    VideoEncoder a, b;
    a.InitAudioEncodeTool();
    b.InitAudioEncodeTool();  // the tool already there is taken, not a second one
    EXPECT_EQ(center->GetComponents<AudioRecordTool>().size(), 1u);
    EXPECT_EQ(elsewhere->GetComponent<AudioRecordTool>(), nullptr);
    a.Release();
    b.Release();
  }
}

// Blocks are 16-bit little-endian mono (the mean of the mix's channels) at the mixer's rate, one
// frame's worth at each commit while started, none before the start or after the stop.
TEST_F(AudioRecordToolTest, TheMixGoesOutAsSixteenBitMonoWithEachCommitWhileRecording) {
  StartSession();
  Vexo::GameObject* center = tracker->centerCamera->gameObject();
  center->AddComponent<Vexo::AudioListener>();
  // A constant stereo signal: left 0.5, right 0.1, so mono is 0.3.
  std::vector<float> dc(size_t(Vexo::AudioMixer::kSampleRate) * 2);
  for (size_t i = 0; i < dc.size(); ++i) dc[i] = i % 2 ? 0.1f : 0.5f;
  auto* source = Vexo::GameObject::Create("Speaker")->AddComponent<Vexo::AudioSource>();
  source->SetClip(Vexo::AudioClip::Create("dc", std::move(dc), 2, Vexo::AudioMixer::kSampleRate));
  source->SetLoop(true);
  source->Play();

  auto* rt = new Vexo::RenderTexture(64, 32, 24, Vexo::RenderTextureFormat::ARGB32);
  ASSERT_TRUE(rt->Create());
  const uint64_t late = uint64_t(1) << 62;  // after any glasses time the start may have read
  VideoEncoder video;
  video.Config(Params(CamMode::VideoMode, BlendMode::Blend));
  video.InitAudioEncodeTool();
  AudioRecordTool* tool = center->GetComponent<AudioRecordTool>();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->IsRecording());
  StepFrames(3);
  video.Commit(rt, late);  // not started: nothing goes out
  ASSERT_TRUE(video.Start());
  EXPECT_TRUE(tool->IsRecording());
  constexpr int kFrames = 10;
  for (int i = 1; i <= kFrames; ++i) {
    StepFrames(1);
    video.Commit(rt, late + uint64_t(i));
  }
  const std::vector<FakeMediaCodec::AudioBlock> blocks = FakeMediaCodec::Get().AudioBlocks();
  ASSERT_EQ(blocks.size(), size_t(kFrames));
  const int perFrame = int(std::lround(Vexo::AudioMixer::kSampleRate * kDt));
  const int16_t expected = int16_t(std::lround(0.3 * 32767));
  for (const auto& b : blocks) {
    EXPECT_EQ(b.bytesPerSample, 2);
    EXPECT_EQ(b.channels, 1);
    EXPECT_EQ(b.rate, Vexo::AudioMixer::kSampleRate);
    EXPECT_EQ(b.format, 1);
    EXPECT_NEAR(b.samples, perFrame, 1);
    ASSERT_EQ(b.bytes.size(), size_t(b.samples) * 2);
    int wrong = 0;
    for (size_t i = 0; i + 1 < b.bytes.size(); i += 2)
      wrong += int16_t(uint16_t(b.bytes[i] | (b.bytes[i + 1] << 8))) != expected;
    EXPECT_EQ(wrong, 0);
  }
  video.Stop();
  EXPECT_FALSE(tool->IsRecording());
  StepFrames(2);
  std::vector<uint8_t> rest;
  EXPECT_FALSE(tool->Flush(rest));  // the tap no longer records
  video.Commit(rt, late + 100);
  EXPECT_EQ(FakeMediaCodec::Get().AudioBlocks().size(), size_t(kFrames));
  video.Release();
  Vexo::Object::DestroyImmediate(rt);
}

}  // namespace
}  // namespace LMKernal
