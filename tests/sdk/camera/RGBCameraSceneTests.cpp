// The "RGBCamera" scene through the real player, as a user runs it: both formats in fixed-step
// time show every camera image, in order, upright (the frame number is read from the top rows of
// the texture shown); a format the scene does not know is refused with an error line.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("lmsdk-rgbcamera-" + std::to_string(getpid())) / name) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path.parent_path(), ec);
  }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct PlayerRun {
  int status = -1;
  nlohmann::json summary;
  std::string log;
  bool display = false;
};

// The simulator's default glasses and camera, with a small display: what these tests read is the
// camera texture and the log, and eyes at full size are most of a run's cost.
// `extra` adds keys to that configuration.
PlayerRun Player(const fs::path& out, const std::string& args, const std::string& extra = "") {
  const fs::path player = fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player";
  const fs::path sim = out / "sim.json";
  std::ofstream(sim) << R"({"device": {"display": {"width": 320, "height": 180}})" << extra << "}";
  const std::string cmd = player.string() + " --scene RGBCamera --fixed-dt 0.0166667 --sim " + sim.string() +
                          " --out " + out.string() + " " + args + " > " + (out / "stdout.txt").string() + " 2>&1";
  PlayerRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (fs::exists(out / "summary.json")) r.summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
  r.log = ReadFile(out / "player.log");
  r.display = fs::exists(out / "display.png") && fs::file_size(out / "display.png") > 0;
  return r;
}

}  // namespace

struct FormatCase {
  const char* args;  // RGB_888 is what the scene shows without the parameter
  const char* format;
};
[[maybe_unused]] void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

class RGBCameraSceneFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RGBCameraSceneFormats, ShowEveryImageInOrderAndUpright) {
  const std::string format = GetParam().format;
  TempDir dir(format);
  PlayerRun r = Player(dir.path, std::string("--frames 60 ") + GetParam().args);
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(r.display);
  const nlohmann::json& s = r.summary["scene_report"];
  ASSERT_TRUE(s.is_object()) << r.summary.dump();
  EXPECT_EQ(s["format"], format);
  EXPECT_EQ(s["width"], 1280);
  EXPECT_EQ(s["height"], 720);
  // 60 frames at 60 per second, the camera at 30: about 30 images.
  const int shown = s["frames_shown"];
  EXPECT_GE(shown, 25);
  EXPECT_GE(s["frames_received"].get<int>(), shown);
  EXPECT_LE(s["frames_received"].get<int>(), shown + 1) << "at most the last image still waits";
  ASSERT_TRUE(s["first_frame_number"].is_number()) << "no frame number at the top of the texture: not upright";
  EXPECT_EQ(s["first_frame_number"], 0);
  EXPECT_EQ(s["last_frame_number"].get<int>(), shown - 1) << "numbers rise by one per image";
  EXPECT_EQ(s["dropped"], 0);
  // How many waited an extra engine frame depends on the machine's load; the benchmark measures it.
  EXPECT_TRUE(s["frames_late"].is_number());
  EXPECT_EQ(s["frames_unreadable"], 0);
  EXPECT_EQ(r.log.find("[Error]"), std::string::npos) << r.log;
}

INSTANTIATE_TEST_SUITE_P(RGBCameraScene, RGBCameraSceneFormats,
                         ::testing::Values(FormatCase{"", "RGB_888"},
                                           FormatCase{"--param format=YUV_420_888", "YUV_420_888"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.format);
                         });

TEST(RGBCameraScene, AnUnknownFormatIsReportedAndRgbShown) {
  TempDir dir("unknown");
  PlayerRun r = Player(dir.path, "--frames 20 --param format=BGR_888");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.log.find("[RGBCameraExample] Unknown format \"BGR_888\" (expected RGB_888 or YUV_420_888)"),
            std::string::npos)
      << r.log;
  EXPECT_EQ(r.summary["scene_report"]["format"], "RGB_888");
}

TEST(RGBCameraScene, ACameraThatNeverStartsIsAProblemOfTheRun) {
  for (const char* function : {"LMRGBCameraCreate", "LMRGBCameraStartCapture"}) {
    SCOPED_TRACE(function);
    TempDir dir(function);
    PlayerRun r = Player(dir.path, "--frames 20",
                         std::string(R"(, "faults": [{"function": ")") + function + R"(", "result": 1}])");
    EXPECT_NE(r.log.find("[NativeCameraProxy] StartCapture failed"), std::string::npos) << r.log;
    ASSERT_TRUE(r.summary["problems"].is_array()) << r.summary.dump();
    bool reported = false;
    for (const auto& p : r.summary["problems"])
      reported = reported || p.get<std::string>().starts_with("the camera did not start (1 failed start");
    EXPECT_TRUE(reported) << r.summary["problems"].dump();
    EXPECT_EQ(r.summary["live_handles"]["rgb_camera"], 0);
  }
}
