// "RGBCamera-Record" and "RGBCamera-Capture" run by the player with a scripted controller: the
// recordings probe and decode as a user would see them, photos decode upright, streams reach a
// local RTMP server without their key in the log, refusals leave nothing behind.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lm_sim.h"
#include "support/RtmpServer.h"
#include "vexo/graphics/ImageCodec.h"

namespace {

namespace fs = std::filesystem;
constexpr int W = 1280, H = 720;

struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("lmsdk_capture_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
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

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct PlayerResult {
  int status = -1;
  nlohmann::json summary;
  std::string log;
};

PlayerResult RunPlayer(const fs::path& out, const std::string& scene, const std::string& sim, double seconds,
                       const std::vector<std::string>& params) {
  std::string cmd = std::string(LMSDK_PLAYER) + " --scene " + Quote(scene) + " --seconds " + std::to_string(seconds) +
                    " --fixed-dt 0.0166667 --sim " + Quote(sim) + " --out " + Quote(out.string());
  for (const auto& p : params) cmd += " --param " + Quote(p);
  cmd += " >/dev/null 2>&1";
  PlayerResult r;
  r.status = std::system(cmd.c_str());
  std::ifstream s(out / "summary.json");
  if (s) r.summary = nlohmann::json::parse(s, nullptr, false);
  std::ifstream l(out / "player.log");
  std::stringstream text;
  text << l.rdbuf();
  r.log = text.str();
  return r;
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

TEST(CaptureEndToEnd, RecordingBetweenTwoClicksIsFiveSecondsOfH264WithAacOverTheCameraImage) {
  TempDir dir;
  PlayerResult r = RunPlayer(dir.path, "RGBCamera-Record", Sim("RGBCameraRecord_clicks.json"), 7.0, {});
  ASSERT_EQ(r.status, 0) << r.log.substr(r.log.size() > 3000 ? r.log.size() - 3000 : 0);
  EXPECT_EQ(Results(r.summary, "StartVideoMode"), std::vector<std::string>{"Success"});
  EXPECT_EQ(Results(r.summary, "StartRecording"), std::vector<std::string>{"Success"});
  EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
  auto files = r.summary["outputs"]["files"];
  ASSERT_EQ(files.size(), 1u);
  const std::string video = files[0];
  EXPECT_EQ(fs::path(video).parent_path(), dir.path / "persistent" / "videos");
  EXPECT_TRUE(fs::path(video).filename().string().starts_with("VID_"));
  // The encoder library works in real time: on a loaded machine a fixed-step run can outrun it
  // and it drops frames (it says how many). Dropped first or last frames shorten the video.
  int dropped = 0;
  if (size_t at = r.log.find(" dropped ("); at != std::string::npos) {
    size_t begin = r.log.rfind(' ', at - 1);
    dropped = std::atoi(r.log.c_str() + begin + 1);
  }
  nlohmann::json probe = Probe(video);
  bool audio = false;
  for (const auto& s : probe["streams"]) {
    if (s["codec_type"] == "video") {
      EXPECT_EQ(s["codec_name"], "h264");
      EXPECT_EQ(s["width"], W);
      EXPECT_EQ(s["height"], H);
      EXPECT_EQ(s["r_frame_rate"], "30/1");
      EXPECT_NEAR(std::stod(s["duration"].get<std::string>()), 5.0, (1.0 + dropped) / 30 + 1e-3)
          << dropped << " dropped";
    }
    if (s["codec_type"] == "audio") audio = s["codec_name"] == "aac";
  }
  EXPECT_TRUE(audio);
  auto frames = DecodeFrames(video, W, H);
  // What is kept must still be the camera's images, in order; every frame is kept or counted.
  ASSERT_FALSE(frames.empty());
  EXPECT_GE(int(frames.size()), 149 - dropped);
  EXPECT_LE(frames.size(), 151u);
  int64_t last = -1;
  int rising = 0;
  for (const auto& f : frames) {
    const int64_t n = FrameNumber(f, W, H);
    ASSERT_GE(n, 0) << "no frame number after " << last;
    rising += n > last;
    last = n;
  }
  EXPECT_EQ(rising, int(frames.size()));
  EXPECT_TRUE(ShowsTheRedCube(frames[frames.size() / 2]));
}

using TestSupport::RtmpServer;

// The record scene's click script with the stopping click moved from 6 s to `stopAt`, written into
// `dir`; `edit` changes the rest. For the checks that do not depend on how long the recording is:
// each second of 1280 x 720 video costs the suite a second of encoding.
std::string ShortRecording(const fs::path& dir, double stopAt, const std::function<void(nlohmann::json&)>& edit = {}) {
  nlohmann::json sim = nlohmann::json::parse(std::ifstream(Sim("RGBCameraRecord_clicks.json")));
  for (auto& event : sim["controller"]["script"])
    if (event["at_s"].get<double>() > 3.0) event["at_s"] = event["at_s"].get<double>() - 6.0 + stopAt;
  if (edit) edit(sim);
  const fs::path config = dir / "short_recording.json";
  std::ofstream(config) << sim.dump();
  return config.string();
}

TEST(CaptureEndToEnd, RecordingToAnRtmpServerKeepsTheKeyOutOfTheLog) {
  TempDir dir;
  RtmpServer server(dir.path);
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string key = "secretStreamKey42";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/" + key;
  PlayerResult r = RunPlayer(dir.path / "out", "RGBCamera-Record", ShortRecording(dir.path, 2.0), 3.0, {"url=" + url});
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
  EXPECT_EQ(r.log.find(key), std::string::npos);
  EXPECT_EQ(r.summary.dump().find(key), std::string::npos);
  EXPECT_NE(r.log.find("/live/***"), std::string::npos);
  EXPECT_TRUE(FilesUnder(dir.path / "out" / "persistent" / "videos").empty());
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
  // The click script of the record scene (a second of recording) on glasses without the camera feature.
  const std::string config = ShortRecording(dir.path, 2.0, [](nlohmann::json& sim) {
    sim["device"]["type"] = "KelvraOne";
    sim["device"]["features"] = {"TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER"};
  });
  PlayerResult r = RunPlayer(dir.path / "out", "RGBCamera-Record", config, 3.0, {"auto_adapt=true"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(CountOf(r.log, "[VideoCapture] AutoAdaptBlendMode : Blend => VirtualOnly"), 1);
  EXPECT_EQ(Results(r.summary, "StopRecording"), std::vector<std::string>{"Success"});
  ASSERT_EQ(r.summary["outputs"]["files"].size(), 1u);
  auto frames = DecodeFrames(r.summary["outputs"]["files"][0], W, H);
  ASSERT_FALSE(frames.empty());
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
