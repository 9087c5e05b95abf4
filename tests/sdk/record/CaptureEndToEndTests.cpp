// "RGBCamera-Record" and "RGBCamera-Capture" run by the player with a scripted controller: the
// recordings probe and decode as a user would see them, photos decode upright, streams reach a
// local RTMP server without their key in the log, refusals leave nothing behind.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lm_sim.h"
#include "support/PlayerRun.h"
#include "support/RtmpServer.h"
#include "vexo/graphics/ImageCodec.h"

namespace {

namespace fs = std::filesystem;
constexpr int W = 1280, H = 720;

// A fresh folder for one test, removed when it ends.
struct TempDir : PlayerRun::ScopedDir {
  TempDir() : PlayerRun::ScopedDir("lmsdk-capture-e2e", std::to_string(n++)) {}
  fs::path path = PlayerRun::ScopedDir::path();
  static inline int n = 0;
};

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, got);
    pclose(p);
  }
  return out;
}

using PlayerRun::Quote;
using PlayerResult = PlayerRun::Result;

PlayerResult RunPlayer(const fs::path& out, const std::string& scene, const std::string& sim, double seconds,
                       const std::vector<std::string>& params) {
  std::string args =
      "--scene " + Quote(scene) + " --seconds " + std::to_string(seconds) + " --fixed-dt 0.0166667 --sim " + Quote(sim);
  for (const auto& p : params) args += " --param " + Quote(p);
  return PlayerRun::Run(out, {args});
}

std::string Sim(const std::string& name) { return std::string(LMSDK_SOURCE_DIR) + "/examples/scenes/" + name; }

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> Results(const nlohmann::json& summary, const std::string& op) {
  std::vector<std::string> out;
  for (const auto& r : summary["scene_report"]["results"])
    if (r["op"] == op) out.push_back(r["result"]);
  return out;
}

nlohmann::json Probe(const std::string& path) {
  return nlohmann::json::parse(
      Run("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,duration -of json " +
          Quote(path)),
      nullptr, false);
}

// Every video frame as it was stored (no frames made up), RGB rows top-down.
std::vector<std::vector<uint8_t>> DecodeFrames(const std::string& path, int width, int height) {
  std::string raw = Run("ffmpeg -v error -i " + Quote(path) + " -vsync passthrough -f rawvideo -pix_fmt rgb24 -");
  std::vector<std::vector<uint8_t>> frames;
  const size_t size = size_t(width) * height * 3;
  for (size_t at = 0; at + size <= raw.size(); at += size)
    frames.emplace_back(raw.begin() + long(at), raw.begin() + long(at + size));
  return frames;
}

// The number the simulator stamps into a camera image, or -1 when the strip is not there upright.
int64_t FrameNumber(const std::vector<uint8_t>& rgbTopDown, int width, int height) {
  uint32_t n = 0;
  if (LMSimDecodeFrameNumber(rgbTopDown.data(), uint32_t(rgbTopDown.size()), width, height, LM_IMAGE_FORMAT_RGB_888,
                             &n) != LM_SUCCESS)
    return -1;
  return n;
}

// A photo decoded to RGB rows top-down.
bool DecodePhoto(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint8_t> rgba;
  bool opaque = false;
  std::string error;
  if (!Vexo::ImageCodec::Decode(bytes, rgba, w, h, opaque, error)) return false;
  rgb.resize(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)  // the codec hands rows bottom-up
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) rgb[(size_t(y) * w + x) * 3 + c] = rgba[(size_t(h - 1 - y) * w + x) * 4 + c];
  return true;
}

const uint8_t* Pixel(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  return &rgb[(size_t(y) * width + x) * 3];
}

// The red cube of the scenes sits low in the middle of the view. The camera's test pattern is
// vertical bars, the same colour all down a column: the cube shows as a reddish break in it.
bool ShowsTheRedCube(const std::vector<uint8_t>& rgb) {
  const uint8_t* cube = Pixel(rgb, W, W / 2, H * 3 / 4);
  const uint8_t* above = Pixel(rgb, W, W / 2, H / 3);
  const int diff = std::abs(cube[0] - above[0]) + std::abs(cube[1] - above[1]) + std::abs(cube[2] - above[2]);
  return diff > 60 && cube[0] > 90 && cube[1] < 70 && cube[2] < 70;
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  return names;
}

// Decoded mono sound at 16 kHz as floats.
std::vector<float> DecodeSound(const std::string& path) {
  std::string raw = Run("ffmpeg -v error -i " + Quote(path) + " -map 0:a:0 -f f32le -ac 1 -ar 16000 -");
  std::vector<float> out(raw.size() / 4);
  std::memcpy(out.data(), raw.data(), out.size() * 4);
  return out;
}

// The level of the tone at `hz` in `count` samples from `start` (the Fourier transform at that
// frequency under a flat-top window, true for a tone between bins).
double ToneLevel(const std::vector<float>& s, size_t start, size_t count, double hz) {
  double re = 0, im = 0, sum = 0;
  for (size_t i = 0; i < count && start + i < s.size(); ++i) {
    const double x = 2 * M_PI * double(i) / double(count - 1);
    const double w = 0.21557895 - 0.41663158 * std::cos(x) + 0.277263158 * std::cos(2 * x) -
                     0.083578947 * std::cos(3 * x) + 0.006947368 * std::cos(4 * x);
    re += s[start + i] * w * std::cos(2 * M_PI * hz * double(i) / 16000);
    im -= s[start + i] * w * std::sin(2 * M_PI * hz * double(i) / 16000);
    sum += w;
  }
  return 2 * std::hypot(re, im) / sum;
}

TEST(CaptureEndToEnd, RecordingBetweenTwoClicksIsFiveSecondsOfH264WithAacOverTheCameraImage) {
  // The README's fixed-step command, twice: in fixed-step time nothing is dropped and the same
  // run makes the same file.
  TempDir dirs[2];
  std::string videos[2];
  for (int run = 0; run < 2; ++run) {
    PlayerResult r = RunPlayer(dirs[run].path, "RGBCamera-Record", Sim("RGBCameraRecord_clicks.json"), 7.0, {});
    ASSERT_EQ(r.status, 0) << r.log.substr(r.log.size() > 3000 ? r.log.size() - 3000 : 0);
    EXPECT_EQ(Results(r.summary, "StartVideoMode"), std::vector<std::string>{"Success"});
    EXPECT_EQ(Results(r.summary, "StartRecording"), std::vector<std::string>{"Success"});
    EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
    EXPECT_NE(r.log.find(": 150 frames, 0 dropped"), std::string::npos) << r.log;
    auto files = r.summary["outputs"]["files"];
    ASSERT_EQ(files.size(), 1u);
    videos[run] = files[0];
    EXPECT_EQ(fs::path(videos[run]).parent_path(), dirs[run].path / "persistent" / "videos");
    EXPECT_TRUE(fs::path(videos[run]).filename().string().starts_with("VID_"));
    EXPECT_EQ(FilesUnder(dirs[run].path / "persistent" / "videos").size(), 1u) << "a temporary file was left";
  }
  const std::string video = videos[0];
  const std::string md5 = ::Run("ffmpeg -v error -i " + Quote(video) + " -f framemd5 -");
  EXPECT_EQ(CountOf(md5, "\n0, "), 150);
  EXPECT_EQ(md5, ::Run("ffmpeg -v error -i " + Quote(videos[1]) + " -f framemd5 -")) << "two runs differ";

  nlohmann::json probe = Probe(video);
  double videoDuration = 0, audioDuration = 0;
  for (const auto& s : probe["streams"]) {
    if (s["codec_type"] == "video") {
      EXPECT_EQ(s["codec_name"], "h264");
      EXPECT_EQ(s["width"], W);
      EXPECT_EQ(s["height"], H);
      EXPECT_EQ(s["r_frame_rate"], "30/1");
      videoDuration = std::stod(s["duration"].get<std::string>());
    }
    if (s["codec_type"] == "audio") {
      EXPECT_EQ(s["codec_name"], "aac");
      audioDuration = std::stod(s["duration"].get<std::string>());
    }
  }
  EXPECT_NEAR(videoDuration, 5.0, 1e-3);
  EXPECT_NEAR(audioDuration, videoDuration, 1.0 / 30) << "sound and picture end apart";
  // Every camera image, in order, none twice and none missing.
  auto frames = DecodeFrames(video, W, H);
  ASSERT_EQ(frames.size(), 150u);
  int64_t first = FrameNumber(frames[0], W, H);
  for (size_t k = 0; k < frames.size(); ++k) ASSERT_EQ(FrameNumber(frames[k], W, H), first + int64_t(k)) << k;
  EXPECT_TRUE(ShowsTheRedCube(frames[frames.size() / 2]));
  // The glasses' quiet microphone (1 kHz) at the factor 5 and the scene's 440 Hz tone, both
  // 0.3: within 1 dB in every 100 ms from the end of the encoder's priming to the end.
  const std::vector<float> sound = DecodeSound(video);
  const size_t end = size_t(std::lround(audioDuration * 16000));
  ASSERT_GE(sound.size(), end);
  for (size_t start = 1024; start + 1600 <= end; start += 1600) {
    EXPECT_NEAR(20 * std::log10(ToneLevel(sound, start, 1600, 1000.0) / 0.3), 0.0, 1.0) << start / 16000.0 << " s";
    EXPECT_NEAR(20 * std::log10(ToneLevel(sound, start, 1600, 440.0) / 0.3), 0.0, 1.0) << start / 16000.0 << " s";
  }
  float peak = 0;
  for (float v : sound) peak = std::max(peak, std::abs(v));
  EXPECT_LT(peak, 1.0f);
}

struct VideoSettingsCase {
  std::vector<std::string> params;
  int width, height;
  const char* rate;
  int maxBitRate;                    // bits a second ffprobe may read at most: 1.5 times the rate asked for
  std::vector<std::string> refused;  // the scene's "param_error"
};

class RecordingSettings : public ::testing::TestWithParam<VideoSettingsCase> {};

TEST_P(RecordingSettings, SizeRateAndBitRateReachTheFile) {
  const VideoSettingsCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> params = c.params;
  params.push_back("audio=None");
  PlayerResult r = RunPlayer(dir.path, "RGBCamera-Record", Sim("RGBCameraRecord_clicks.json"), 7.0, params);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
  const nlohmann::json& report = r.summary["scene_report"];
  EXPECT_EQ(report["resolution"], std::to_string(c.width) + "x" + std::to_string(c.height));
  std::vector<std::string> refused;
  for (const auto& e : report.value("param_error", nlohmann::json::array())) refused.push_back(e);
  EXPECT_EQ(refused, c.refused);
  for (const std::string& p : c.refused)
    EXPECT_NE(r.log.find("[RGBCameraRecord] " + p + " refused: expected"), std::string::npos) << p;
  auto files = r.summary["outputs"]["files"];
  ASSERT_EQ(files.size(), 1u);
  nlohmann::json probe = nlohmann::json::parse(
      ::Run("ffprobe -v error -select_streams v -show_entries stream=width,height,r_frame_rate,bit_rate -of json " +
            Quote(files[0])),
      nullptr, false);
  ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
  const auto& v = probe["streams"][0];
  EXPECT_EQ(v["width"], c.width);
  EXPECT_EQ(v["height"], c.height);
  EXPECT_EQ(v["r_frame_rate"], c.rate);
  EXPECT_LE(std::stoi(v["bit_rate"].get<std::string>()), c.maxBitRate);
  // The encoder was asked for that rate (a still picture needs less than any rate asked for).
  EXPECT_EQ(report["bitrate"], c.maxBitRate * 2 / 3);
  EXPECT_NE(r.log.find("\"bitRate\":" + std::to_string(c.maxBitRate * 2 / 3) + ","), std::string::npos);
}

// The simulated camera is 1280x720: its supported resolutions are 1280x720, 640x360 and 1920x1080.
INSTANTIATE_TEST_SUITE_P(
    CaptureEndToEnd, RecordingSettings,
    ::testing::Values(
        VideoSettingsCase{{"resolution=640x360", "fps=15", "bitrate=400000"}, 640, 360, "15/1", 600000, {}},
        VideoSettingsCase{{"resolution=1000x1000", "fps=0", "bitrate=12k"},
                          1280,
                          720,
                          "30/1",
                          10240000 * 3 / 2,
                          {"resolution=1000x1000", "fps=0", "bitrate=12k"}}),
    [](const auto& info) { return info.index == 0 ? std::string("Chosen") : std::string("RefusedKeepTheDefaults"); });

using TestSupport::RtmpServer;

TEST(CaptureEndToEnd, RecordingToAnRtmpServerKeepsTheKeyOutOfTheLog) {
  TempDir dir;
  RtmpServer server(dir.path);
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string key = "secretStreamKey42", token = "tokQ9secret";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/" + key + "?token=" + token;
  PlayerResult r =
      RunPlayer(dir.path / "out", "RGBCamera-Record", Sim("RGBCameraRecord_clicks.json"), 7.0, {"url=" + url});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Results(r.summary, "StartRecording"), std::vector<std::string>{"Success"});
  EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
  server.Stop();  // nginx closes its recording
  nlohmann::json probe = Probe(server.Recording(key).string());
  bool video = false, audio = false;
  for (const auto& s : probe["streams"]) {
    if (s["codec_type"] == "video") video = s["codec_name"] == "h264" && s["width"] == W && s["height"] == H;
    if (s["codec_type"] == "audio") audio = s["codec_name"] == "aac";
  }
  EXPECT_TRUE(video);
  EXPECT_TRUE(audio);
  for (const std::string& secret : {key, token}) {
    EXPECT_EQ(r.log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(r.summary.dump().find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(r.log.find("/live/***"), std::string::npos);
  EXPECT_TRUE(FilesUnder(dir.path / "out" / "persistent" / "videos").empty());
  // The summary's stream entry: one stream, never lost, not down at the end, so no problem.
  const nlohmann::json& stream = r.summary["stream"];
  ASSERT_TRUE(stream.is_object()) << r.summary.dump();
  EXPECT_EQ(stream["streams"], 1);
  EXPECT_EQ(stream["losses"], 0);
  EXPECT_EQ(stream["down_at_end"], false);
  EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"].dump();
}

struct PhotoCase {
  const char* blend;
  const char* camera;
  bool cube;
};

class CapturePhotos : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(CapturePhotos, DecodeUprightAtTheCameraSizeWithNoTemporaryFileLeft) {
  const PhotoCase c = GetParam();
  TempDir dir;
  PlayerResult r = RunPlayer(dir.path, "RGBCamera-Capture", Sim("RGBCameraCapture_clicks.json"), 2.6,
                             {std::string("blend=") + c.blend, std::string("camera_format=") + c.camera});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Results(r.summary, "StartPhotoMode"), std::vector<std::string>{"Success"});
  EXPECT_EQ(Results(r.summary, "TakePhotoToFile"), std::vector<std::string>{"Success"});
  EXPECT_EQ(Results(r.summary, "TakePhotoToMemory"), std::vector<std::string>{"Success"});
  EXPECT_GT(r.summary["scene_report"]["memory_photo_bytes"].get<int>(), 1000);
  auto files = r.summary["outputs"]["files"];
  ASSERT_EQ(files.size(), 1u);
  const std::string name = fs::path(files[0].get<std::string>()).filename().string();
  EXPECT_TRUE(name.starts_with("IMG_") && name.ends_with("_1.jpg")) << name;
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodePhoto(files[0], rgb, w, h));
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_GT(FrameNumber(rgb, w, h), 0);  // the strip reads at the top: the image is upright
  EXPECT_EQ(ShowsTheRedCube(rgb), c.cube);
  EXPECT_EQ(FilesUnder(dir.path / "persistent" / "photos"), std::vector<std::string>{name});  // no temporary file
}

INSTANTIATE_TEST_SUITE_P(CaptureEndToEnd, CapturePhotos,
                         ::testing::Values(PhotoCase{"RGBOnly", "RGB_888", false},
                                           PhotoCase{"RGBOnly", "YUV_420_888", false},
                                           PhotoCase{"Blend", "RGB_888", true},
                                           PhotoCase{"Blend", "YUV_420_888", true}),
                         [](const auto& info) {
                           return std::string(info.param.blend) + "_" + (info.param.camera[0] == 'Y' ? "YUV" : "RGB");
                         });

TEST(CaptureEndToEnd, GlassesWithoutACameraRecordTheVirtualViewAfterOneWarning) {
  TempDir dir;
  // The click script of the record scene on glasses without the camera feature.
  nlohmann::json sim = nlohmann::json::parse(std::ifstream(Sim("RGBCameraRecord_clicks.json")));
  sim["device"] = {{"type", "KelvraOne"}, {"features", {"TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER"}}};
  const fs::path config = dir.path / "no_camera.json";
  std::ofstream(config) << sim.dump();
  PlayerResult r = RunPlayer(dir.path / "out", "RGBCamera-Record", config.string(), 7.0, {"auto_adapt=true"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(CountOf(r.log, "[VideoCapture] AutoAdaptBlendMode : Blend => VirtualOnly"), 1);
  EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
  ASSERT_EQ(r.summary["outputs"]["files"].size(), 1u);
  auto frames = DecodeFrames(r.summary["outputs"]["files"][0], W, H);
  ASSERT_GT(frames.size(), 100u);
  const auto& mid = frames[frames.size() / 2];
  EXPECT_LT(FrameNumber(mid, W, H), 0);  // no camera image
  EXPECT_TRUE(ShowsTheRedCube(mid));
  const uint8_t* corner = Pixel(mid, W, 20, 20);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 40);  // the clear colour around the virtual content
}

TEST(CaptureEndToEnd, ARefusedMicrophoneFailsVideoModeAndWritesNothing) {
  TempDir dir;
  PlayerResult r = RunPlayer(dir.path, "RGBCamera-Record", Sim("RGBCameraRecord_clicks.json"), 2.0,
                             {"audio=MicAudio", "deny=android.permission.RECORD_AUDIO"});
  EXPECT_NE(r.log.find("[Error][VideoCapture] Record audio need the permission of 'android.permission.RECORD_AUDIO'."),
            std::string::npos);
  EXPECT_EQ(Results(r.summary, "StartVideoMode"), std::vector<std::string>{"UnknownError"});
  EXPECT_EQ(Results(r.summary, "StartRecording"), std::vector<std::string>{"NotInVideoMode"});
  EXPECT_TRUE(r.summary["outputs"]["files"].empty());
  EXPECT_TRUE(FilesUnder(dir.path / "persistent" / "videos").empty());
}

}  // namespace
