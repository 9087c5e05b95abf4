// Recordings to local files, checked with ffprobe: the video track, the sound track and what a
// failed output leaves behind.
#include <cmath>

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
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 45, 30, true);
  Vexo::LogCapture log;
  ASSERT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_TRUE(log.Contains("45 frames, 0 dropped")) << "frames dropped while the engine waited";
  Probe p = ProbeFile(path);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_DOUBLE_EQ(p.frameRate, 30.0);
  EXPECT_NEAR(p.duration, 1.5, 1.0 / 30);
  EXPECT_EQ(p.videoFrames, 45);
  EXPECT_EQ(p.audioCodec, "");
}

}  // namespace
}  // namespace MediaCodecTesting
