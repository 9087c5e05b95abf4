// What the library refuses before anything is opened: bad configurations, schemes outside the
// output type, unknown handles and null pointers.
#include "MediaCodecTestSupport.h"

// Feeds the encoder's C interface with wrong and borderline input and checks the answers: 0 for
// accepted, 2 for a refused argument or configuration, 1 when a redacted URL does not fit its
// buffer. The configuration tests spoil or vary one valid JSON document, hand it to a handle, then
// read the captured log to see that the refusal names the right key. Some go on to Start, which
// must refuse too, so no output file appears. The remaining tests cover the C header, redacted
// addresses, and the clock, retry and status calls.
extern "C" int media_codec_c_header_check(void);

namespace MediaCodecTesting {
namespace {

using nlohmann::ordered_json;
using MediaCodecConfig = MediaCodecTest;
using MediaCodecHandles = MediaCodecTest;

// Owns one encoder handle for a scope, so it is destroyed even when an ASSERT leaves the test
// early. The constructor uses EXPECT because gtest's ASSERT macros return from the function, which
// a constructor does not allow.
struct Handle {
  uint64_t h = 0;
  Handle() { EXPECT_EQ(HWEncoderCreate(&h), 0); }
  ~Handle() { HWEncoderDestroy(h); }
};

// The C function returns a different number for each step that fails, so the value gtest prints
// tells which one: 8 is the retry delays, 4 a second destroy that did not answer 2.
TEST(MediaCodecHeader, UsableFromC) { EXPECT_EQ(media_codec_c_header_check(), 0); }

TEST_F(MediaCodecHandles, UnknownHandlesAndNullPointersGiveInvalidArgument) {
  EXPECT_EQ(HWEncoderCreate(nullptr), 2);
  // A value no create call in this test returned. The audio, volume and recorder calls below get
  // otherwise acceptable arguments, so their 2 can be put down to the handle.
  const uint64_t unknown = 0xdeadbeefull;
  int16_t pcm[4] = {};
  EXPECT_EQ(HWEncoderSetConfigration(unknown, "{}"), 2);
  EXPECT_EQ(HWEncoderSetMediaProjection(unknown, nullptr), 2);
  EXPECT_EQ(HWEncoderStart(unknown), 2);
  EXPECT_EQ(HWEncoderUpdateSurface(unknown, 1, 0), 2);
  EXPECT_EQ(HWEncoderNotifyAudioData(unknown, pcm, 4, 2, 1, 16000, 1), 2);
  EXPECT_EQ(HWEncoderAdjustVolume(unknown, 0, 1.0f), 2);
  // A lambda without captures converts to a plain function pointer, so the callback is not null
  // and cannot be the reason for the refusal.
  EXPECT_EQ(HWEncoderStartOnlyAudioRecorder(unknown, [](const void*, uint32_t) {}), 2);
  EXPECT_EQ(HWEncoderStopOnlyAudioRecorder(unknown), 2);
  EXPECT_EQ(HWEncoderStop(unknown), 2);
  EXPECT_EQ(HWEncoderDestroy(unknown), 2);

  // From here the handle is real and each refused call carries a bad argument instead.
  Handle e;
  EXPECT_EQ(HWEncoderSetConfigration(e.h, nullptr), 2);
  EXPECT_EQ(HWEncoderUpdateSurface(e.h, 0, 0), 2);
  EXPECT_EQ(HWEncoderNotifyAudioData(e.h, nullptr, 4, 2, 1, 16000, 1), 2);
  EXPECT_EQ(HWEncoderNotifyAudioData(e.h, pcm, 4, 2, 1, 16000, 0), 2);  // sample format
  // Three does not divide over two channels, while the same buffer with a count of 4 and one
  // channel is well formed.
  EXPECT_EQ(HWEncoderNotifyAudioData(e.h, pcm, 3, 2, 2, 16000, 1), 2);  // not whole frames
  EXPECT_EQ(HWEncoderNotifyAudioData(e.h, pcm, 4, 3, 1, 16000, 1), 2);  // bytes per sample
  EXPECT_EQ(HWEncoderAdjustVolume(e.h, 2, 1.0f), 2);
  EXPECT_EQ(HWEncoderAdjustVolume(e.h, 0, -1.0f), 2);
  // NaN compares false with everything, so a check for volumes below zero would not catch it; it
  // needs a test of its own.
  EXPECT_EQ(HWEncoderAdjustVolume(e.h, 1, std::nanf("")), 2);
  // Source 1 with an ordinary volume is accepted, which shows that the call before it failed for
  // the NaN and not for the source number.
  EXPECT_EQ(HWEncoderAdjustVolume(e.h, 1, 0.5f), 0);
  EXPECT_EQ(HWEncoderStartOnlyAudioRecorder(e.h, nullptr), 2);
  // Start with no configuration, Stop with nothing running.
  EXPECT_EQ(HWEncoderStart(e.h), 2);
  // Stopping is harmless when nothing runs: both stop calls answer 0, where Start without a
  // configuration answers 2.
  EXPECT_EQ(HWEncoderStop(e.h), 0);
  EXPECT_EQ(HWEncoderStopOnlyAudioRecorder(e.h), 0);
}

// One way to spoil a valid configuration: the change edits the JSON in place, by erasing a key or
// giving it a wrong type or value.
struct BadConfig {
  const char* what;
  std::function<void(ordered_json&)> change;
  const char* logged;  // the key the log names
};

TEST_F(MediaCodecConfig, EachBadKeyIsRefusedWithItsName) {
  // The quotes in the expected text make it match a whole key name. Types are strict: true is no
  // codecType and 1 is no useAlpha. 1e12 is a double in the JSON library, so it is written with a
  // fraction part as well as being far beyond 32 bits.
  const std::vector<BadConfig> cases = {
      {"width missing", [](ordered_json& j) { j.erase("width"); }, "\"width\""},
      {"width odd", [](ordered_json& j) { j["width"] = 321; }, "\"width\""},
      {"width zero", [](ordered_json& j) { j["width"] = 0; }, "\"width\""},
      {"width text", [](ordered_json& j) { j["width"] = "320"; }, "\"width\""},
      {"width float", [](ordered_json& j) { j["width"] = 320.5; }, "\"width\""},
      {"height negative", [](ordered_json& j) { j["height"] = -240; }, "\"height\""},
      {"height odd", [](ordered_json& j) { j["height"] = 241; }, "\"height\""},
      {"bitRate zero", [](ordered_json& j) { j["bitRate"] = 0; }, "\"bitRate\""},
      {"bitRate missing", [](ordered_json& j) { j.erase("bitRate"); }, "\"bitRate\""},
      {"fps zero", [](ordered_json& j) { j["fps"] = 0; }, "\"fps\""},
      {"fps negative", [](ordered_json& j) { j["fps"] = -30; }, "\"fps\""},
      {"codecType unknown", [](ordered_json& j) { j["codecType"] = 3; }, "\"codecType\""},
      {"codecType bool", [](ordered_json& j) { j["codecType"] = true; }, "\"codecType\""},
      {"outPutPath number", [](ordered_json& j) { j["outPutPath"] = 5; }, "\"outPutPath\""},
      {"useStepTime 2", [](ordered_json& j) { j["useStepTime"] = 2; }, "\"useStepTime\""},
      {"useAlpha number", [](ordered_json& j) { j["useAlpha"] = 1; }, "\"useAlpha\""},
      {"useLinnerTexture missing", [](ordered_json& j) { j.erase("useLinnerTexture"); }, "\"useLinnerTexture\""},
      {"addMicphoneAudio text", [](ordered_json& j) { j["addMicphoneAudio"] = "true"; }, "\"addMicphoneAudio\""},
      {"addInternalAudio missing", [](ordered_json& j) { j.erase("addInternalAudio"); }, "\"addInternalAudio\""},
      {"audioSampleRate odd", [](ordered_json& j) { j["audioSampleRate"] = 12345; }, "\"audioSampleRate\""},
      {"audioSampleRate zero", [](ordered_json& j) { j["audioSampleRate"] = 0; }, "\"audioSampleRate\""},
      {"audioBitRate negative", [](ordered_json& j) { j["audioBitRate"] = -1; }, "\"audioBitRate\""},
      {"audioBitRate huge", [](ordered_json& j) { j["audioBitRate"] = 1e12; }, "\"audioBitRate\""},
  };
  // One handle serves all the cases, so the accepted configuration at the end also shows that a
  // row of refusals leaves the handle usable.
  Handle e;
  for (const BadConfig& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew each round, so exactly one key is wrong at a time.
    ordered_json j = Config("/tmp/never.mp4");
    c.change(j);
    // A capture per round, because several cases expect the same key and an earlier refusal must
    // not satisfy a later check.
    Vexo::LogCapture log;
    EXPECT_EQ(HWEncoderSetConfigration(e.h, j.dump().c_str()), 2);
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, c.logged)) << j.dump();
  }
  Vexo::LogCapture log;
  EXPECT_EQ(HWEncoderSetConfigration(e.h, "not json"), 2);
  // Valid JSON, but an array: the top level has to be an object.
  EXPECT_EQ(HWEncoderSetConfigration(e.h, "[1, 2]"), 2);
  EXPECT_EQ(log.Count("HWEncoderSetConfigration refused"), 2u);
  EXPECT_EQ(HWEncoderSetConfigration(e.h, Config("/tmp/never.mp4").dump().c_str()), 0);
  EXPECT_FALSE(fs::exists("/tmp/never.mp4"));  // nothing is opened before Start
}

// The record behaviour sets the path only when a video starts: until then (and for audio only)
// the configuration has none, which is taken; a video start without one is what is refused.
TEST_F(MediaCodecConfig, AnEmptyOutputPathIsTakenAndRefusedByStart) {
  for (int codecType : {0, 1, 2}) {
    SCOPED_TRACE(codecType);
    // A new handle per codec type, so no configuration from an earlier round can influence Start.
    Handle e;
    Vexo::LogCapture log;
    EXPECT_EQ(HWEncoderSetConfigration(e.h, Config("", 320, 240, 30, codecType).dump().c_str()), 0);
    EXPECT_FALSE(log.Contains(Vexo::LogType::Error, "HWEncoderSetConfigration"));
    EXPECT_EQ(HWEncoderStart(e.h), 2);
    EXPECT_TRUE(
        log.Contains(Vexo::LogType::Error, "[MediaCodec] HWEncoderStart: the configuration has no \"outPutPath\""));
    EXPECT_EQ(HWEncoderStop(e.h), 0);  // nothing was started
  }
  // A bad path is still refused, and leaves the empty one in place.
  Handle e;
  ASSERT_EQ(HWEncoderSetConfigration(e.h, Config("").dump().c_str()), 0);
  EXPECT_EQ(HWEncoderSetConfigration(e.h, Config("pipe:1").dump().c_str()), 2);
  EXPECT_EQ(HWEncoderStart(e.h), 2);
}

TEST_F(MediaCodecConfig, OnlyTheProtocolsOfTheOutputTypeAreAllowed) {
  struct Case {
    int codecType;
    const char* path;
    bool allowed;
  };
  // Type 0 takes local files, 1 takes rtmp and 2 takes rtp. The port cases sit on the limits:
  // 65535 passes, 0 and 99999 do not. An rtmp address also needs something after the host:
  // "/live?token=x" passes, "/" alone does not.
  const std::vector<Case> cases = {
      {0, "/tmp/x.mp4", true},
      {0, "file:/tmp/x.mp4", true},
      {0, "relative/x.mp4", true},
      {0, "pipe:1", false},
      {0, "concat:/tmp/a.mp4|/tmp/b.mp4", false},
      {0, "http://127.0.0.1/x.mp4", false},
      {0, "rtmp://127.0.0.1/live/k", false},
      {0, "tcp://127.0.0.1:9", false},
      {0, "subfile:,start,0,end,0,:/etc/passwd", false},
      {1, "rtmp://127.0.0.1:1935/live/key", true},
      {1, "rtmp://u:p@127.0.0.1/live/key", true},
      {1, "rtmps://127.0.0.1/live/key", false},
      {1, "/tmp/x.flv", false},
      {1, "http://127.0.0.1/live", false},
      {1, "rtmp:///live/key", false},
      {2, "rtp://127.0.0.1:5004", true},
      {2, "udp://127.0.0.1:5004", false},
      {2, "rtmp://127.0.0.1/live/key", false},
      {2, "pipe:", false},
      // Destinations: a host, and a port from 1 to 65535 (required for RTP).
      {2, "rtp://127.0.0.1:abc", false},
      {2, "rtp://127.0.0.1:0", false},
      {2, "rtp://127.0.0.1:99999", false},
      {2, "rtp://127.0.0.1:65535", true},
      {2, "rtp://127.0.0.1", false},
      {2, "rtp://127.0.0.1:", false},
      {2, "rtp://[::1]:5004", true},
      {2, "rtp://[::1:5004", false},
      {2, "rtp://ho st:5004", false},
      {1, "rtmp://127.0.0.1:0/live/key", false},
      {1, "rtmp://127.0.0.1:99999/live/key", false},
      {1, "rtmp://127.0.0.1:1x/live/key", false},
      {1, "rtmp://127.0.0.1:65535/live/key", true},
      {1, "rtmp://127.0.0.1", false},
      {1, "rtmp://127.0.0.1/", false},
      {1, "rtmp://127.0.0.1/live?token=x", true},
      // Control characters would write lines of their own into the log.
      {1, "rtmp://127.0.0.1/live/key\nforged", false},
      {1, "rtmp://127.0.0.1/live/key\r", false},
      {2, "rtp://127.0.0.1:5004\t", false},
      {1, "rtmp://127.0.0.1/live/\x7f", false},
      {0, "/tmp/x\n.mp4", false},
      // file: is a plain path on this machine.
      {0, "file:///tmp/x.mp4", true},
      {0, "file://otherhost/tmp/x.mp4", false},
      {0, "file://", false},
      {0, "/tmp/folder/", false},
  };
  Handle e;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Vexo::LogCapture log;
    EXPECT_EQ(HWEncoderSetConfigration(e.h, Config(c.path, 320, 240, 30, c.codecType).dump().c_str()),
              c.allowed ? 0 : 2);
    if (!c.allowed) {
      EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "\"outPutPath\""));
    }
    // A refused destination also refuses the next start: nothing goes to where an earlier
    // configuration pointed.
    ASSERT_EQ(HWEncoderSetConfigration(e.h, Config("/tmp/never-started.mp4").dump().c_str()), 0);
    // The path is refused a second time, now with a good configuration already in place. If Start
    // fell back to that one it would answer 0 and write never-started.mp4, which the check after
    // the loop looks for.
    if (!c.allowed) {
      EXPECT_EQ(HWEncoderSetConfigration(e.h, Config(c.path, 320, 240, 30, c.codecType).dump().c_str()), 2);
      EXPECT_EQ(HWEncoderStart(e.h), 2);
      EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "the last configuration was refused"));
    }
  }
  EXPECT_FALSE(fs::exists("/tmp/never-started.mp4"));
}

TEST(MediaCodecUrls, ShownAddressesHideCredentialsKeysAndQueryValues) {
  struct Case {
    const char* url;
    const char* shown;
  };
  // The first path part of an rtmp address stays readable and what follows it becomes ***. Query
  // names stay but their values go, and a parameter without "=" is hidden whole. Plain file paths
  // are kept, with control characters written as \x0A or \x0D.
  const std::vector<Case> cases = {
      {"rtmp://127.0.0.1:1935/live/secretKey", "rtmp://127.0.0.1:1935/live/***"},
      {"rtmp://user:pw@host/live/key?x=1", "rtmp://***@host/live/***?x=***"},
      {"rtmp://host/live?token=T0k3n", "rtmp://host/live?token=***"},
      {"rtmp://host/live/ab cd", "rtmp://host/live/***"},
      {"rtmp://host/live/key?a=1&b=two&Bare", "rtmp://host/live/***?a=***&b=***&***"},
      {"rtmp://host/live#frag", "rtmp://host/live#***"},
      {"rtmp://host/live", "rtmp://host/live"},
      {"rtmp://host/live/", "rtmp://host/live/"},
      {"rtp://127.0.0.1:5004", "rtp://127.0.0.1:5004"},
      {"rtp://u@[::1]:5004?localport=7", "rtp://***@[::1]:5004?localport=***"},
      {"rtmp://host/live/k\nforged", "rtmp://host/live/***"},
      {"rtmp://ho\nst/live", "rtmp://ho\\x0Ast/live"},
      {"/sdcard/videos/VID_1.mp4", "/sdcard/videos/VID_1.mp4"},
      {"/tmp/a\rb.mp4", "/tmp/a\\x0Db.mp4"},
  };
  for (const Case& c : cases) {
    char buffer[256];
    uint32_t length = 0;
    ASSERT_EQ(HWEncoderRedactUrl(c.url, buffer, sizeof(buffer), &length), 0) << c.url;
    EXPECT_EQ(std::string(buffer), c.shown) << c.url;
    // The length leaves out the terminating zero, so a caller needs a buffer of length + 1.
    EXPECT_EQ(length, std::strlen(c.shown));
  }
  // Too small a buffer: the length it needs, the buffer untouched; null arguments.
  char small[8] = "unset";
  uint32_t length = 0;
  // The shown form has 20 characters and the buffer holds 8. The answer is 1, not 2, since the
  // arguments are valid.
  EXPECT_EQ(HWEncoderRedactUrl("rtmp://host/live/key", small, sizeof(small), &length), 1);
  EXPECT_EQ(length, std::strlen("rtmp://host/live/***"));
  EXPECT_STREQ(small, "unset");
  // A null buffer of size 0 is a way to ask for the length, not an error; a null URL or null
  // length pointer is one.
  EXPECT_EQ(HWEncoderRedactUrl("rtmp://host/live/key", nullptr, 0, &length), 1);
  EXPECT_EQ(HWEncoderRedactUrl(nullptr, small, sizeof(small), &length), 2);
  EXPECT_EQ(HWEncoderRedactUrl("x", small, sizeof(small), nullptr), 2);
}

TEST_F(MediaCodecHandles, ClockAndStatusCallsCheckTheirArguments) {
  Handle e;
  HWEncoderStatus status{};
  // Set to a value other than the expected one, so the idle state read below must have been
  // written by the call.
  status.state = -1;
  EXPECT_EQ(HWEncoderGetStatus(e.h, &status), 0);
  EXPECT_EQ(status.state, HW_ENCODER_STATE_IDLE);
  EXPECT_EQ(status.frames_written, 0);
  EXPECT_EQ(HWEncoderGetStatus(e.h, nullptr), 2);
  EXPECT_EQ(HWEncoderGetStatus(0xdeadbeefull, &status), 2);
  EXPECT_EQ(HWEncoderSetClock(e.h, HW_ENCODER_CLOCK_FIXED_STEP, 500), 0);
  EXPECT_EQ(HWEncoderSetClock(e.h, HW_ENCODER_CLOCK_REAL, 0), 0);
  // Not a known clock mode, on a valid handle.
  EXPECT_EQ(HWEncoderSetClock(e.h, 7, 0), 2);
  EXPECT_EQ(HWEncoderSetClock(0xdeadbeefull, 0, 0), 2);
  EXPECT_EQ(HWEncoderSetRetryDelays(e.h, 10, 40), 0);
  EXPECT_EQ(HWEncoderSetRetryDelays(e.h, 0, 0), 0);
  EXPECT_EQ(HWEncoderSetRetryDelays(0xdeadbeefull, 10, 40), 2);
  // A null status callback is accepted, unlike the null callback the audio-only recorder refuses.
  EXPECT_EQ(HWEncoderSetStatusCallback(e.h, nullptr, nullptr), 0);
  EXPECT_EQ(HWEncoderSetStatusCallback(0xdeadbeefull, nullptr, nullptr), 2);
}

}  // namespace
}  // namespace MediaCodecTesting
