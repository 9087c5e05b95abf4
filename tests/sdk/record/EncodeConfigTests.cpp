// The encoder configuration and its JSON text, and the session parameters it is made from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "record/CameraParameters.h"
#include "record/NativeEncodeConfig.h"
#include "record/UrlRedaction.h"

namespace LMKernal {
namespace {

// Only the audio state is changed. The default records both sources, so with the microphone alone
// the two audio flags differ and a mix-up between them would show.
CameraParameters MicOnly(BlendMode blend) {
  CameraParameters p(CamMode::VideoMode, blend);
  p.audioState = AudioState::MicAudio;
  return p;
}

TEST(NativeEncodeConfigTest, JsonOf1280x720BlendWithMicrophoneHasEveryKeyInOrder) {
  const NativeEncodeConfig config(MicOnly(BlendMode::Blend), "/sdcard/VID_1.mp4");
  // Compares the raw text and not parsed JSON, because parsing would hide a change in key order.
  // The spelling of the keys is part of the contract, and the tests below look values up by the
  // same names.
  EXPECT_EQ(config.ToString(),
            R"({"width":1280,"height":720,"bitRate":10240000,"fps":30,"codecType":0,)"
            R"("outPutPath":"/sdcard/VID_1.mp4","useStepTime":0,"useAlpha":false,"useLinnerTexture":false,)"
            R"("addMicphoneAudio":true,"addInternalAudio":false,"audioSampleRate":16000,"audioBitRate":128000})");
}

TEST(NativeEncodeConfigTest, WidescreenDoublesTheWidth) {
  auto j = nlohmann::json::parse(NativeEncodeConfig(MicOnly(BlendMode::WidescreenBlend), "a.mp4").ToString());
  // 2 * 1280 = 2560, while the height is not touched.
  EXPECT_EQ(j["width"], 2560);
  EXPECT_EQ(j["height"], 720);
}

TEST(NativeEncodeConfigTest, CodecTypeFollowsThePath) {
  struct Case {
    const char* path;
    int codec;
  } cases[] = {{"rtmp://127.0.0.1:1935/live/key", 1},
               {"rtp://127.0.0.1:5004", 2},
               {"/data/VID.mp4", 0},
               {"", 0},
               {"RTMP://upper", 0},
               {"http://x/rtmp://", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NativeEncodeConfig::GetCodecTypeByPath(c.path), c.codec) << c.path;
    // Built with an empty path, whose type is 0, and changed afterwards. SetOutPutPath therefore
    // has to work out the codec type again; keeping the first one would fail the rtmp and rtp
    // rows.
    NativeEncodeConfig config(MicOnly(BlendMode::Blend), "");
    config.SetOutPutPath(c.path);
    auto j = nlohmann::json::parse(config.ToString());
    EXPECT_EQ(j["codecType"], c.codec) << c.path;
    EXPECT_EQ(j["outPutPath"], c.path);
  }
}

TEST(NativeEncodeConfigTest, OpacityZeroAsksForAlphaAndAudioFlagsFollowTheState) {
  struct Case {
    float opacity;
    AudioState audio;
    bool alpha, mic, app;
  } cases[] = {{0.0f, AudioState::None, true, false, false},
               {0.5f, AudioState::MicAudio, false, true, false},
               {1.0f, AudioState::ApplicationAudio, false, false, true},
               {-1.0f, AudioState::ApplicationAndMicAudio, true, true, true}};
  for (const Case& c : cases) {
    CameraParameters p(CamMode::VideoMode, BlendMode::Blend);
    p.hologramOpacity = c.opacity;
    p.audioState = c.audio;
    auto j = nlohmann::json::parse(NativeEncodeConfig(p, "x.mp4").ToString());
    EXPECT_EQ(j["useAlpha"], c.alpha) << c.opacity;
    EXPECT_EQ(j["addMicphoneAudio"], c.mic);
    EXPECT_EQ(j["addInternalAudio"], c.app);
  }
}

TEST(NativeEncodeConfigTest, PathsThatNeedEscapingStayValidJson) {
  NativeEncodeConfig config(MicOnly(BlendMode::Blend), "dir \"q\"\\x\n.mp4");
  auto j = nlohmann::json::parse(config.ToString());
  // The quote, the backslash and the newline must come back unchanged after parsing, which pasting
  // the path into the text unescaped would not achieve.
  EXPECT_EQ(j["outPutPath"], "dir \"q\"\\x\n.mp4");
  // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump raises on such text by default.
  // Only valid JSON is required here, not that the byte survives.
  config.SetOutPutPath(std::string("bad\xff.mp4"));
  EXPECT_TRUE(nlohmann::json::accept(config.ToString()));
}

TEST(CameraParametersTest, VideoBlendDefaults) {
  const CameraParameters p(CamMode::VideoMode, BlendMode::Blend);
  EXPECT_EQ(p.cameraResolutionWidth, 1280);
  EXPECT_EQ(p.cameraResolutionHeight, 720);
  EXPECT_EQ(p.frameRate, 30);
  EXPECT_EQ(p.hologramOpacity, 1.0f);
  EXPECT_EQ(p.pixelFormat, CapturePixelFormat::BGRA32);
  EXPECT_EQ(p.audioState, AudioState::ApplicationAndMicAudio);
  EXPECT_TRUE(p.CaptureAudioMic());
  EXPECT_TRUE(p.CaptureAudioApplication());
  EXPECT_FALSE(p.mediaProjection);
}

TEST(UrlRedactionTest, KeysAndCredentialsBecomeStars) {
  struct Case {
    const char* url;
    // The first path segment stays readable and the one after it becomes stars. User data before
    // the @ and query values are hidden too, while parameter names remain.
    const char* shown;
  } cases[] = {{"rtmp://127.0.0.1:1935/live/secretKey", "rtmp://127.0.0.1:1935/live/***"},
               {"rtmp://user:pw@host/live/key?x=1", "rtmp://***@host/live/***?x=***"},
               {"rtmp://host/live?token=T0k", "rtmp://host/live?token=***"},
               {"rtmp://host/live/ab cd", "rtmp://host/live/***"},
               {"rtmp://host/live", "rtmp://host/live"},
               {"rtp://127.0.0.1:5004", "rtp://127.0.0.1:5004"},
               {"/sdcard/videos/VID_1.mp4", "/sdcard/videos/VID_1.mp4"}};
  // Longer than the first buffer it tries.
  const std::string key(2000, 'k');
  EXPECT_EQ(RedactUrl("rtmp://host/live/" + key + "?t=" + key), "rtmp://host/live/***?t=***");
  for (const Case& c : cases) EXPECT_EQ(RedactUrl(c.url), c.shown) << c.url;
}

}  // namespace
}  // namespace LMKernal
