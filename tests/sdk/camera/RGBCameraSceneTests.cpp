// The "RGBCamera" scene through the real player, as a user runs it: both formats in fixed-step
// time show every camera image, in order, upright (the frame number is read from the top rows of
// the texture shown); a format the scene does not know is refused with an error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

using PlayerRun::Result;

// The simulator's default glasses and camera, with a small display: what these tests read is the
// camera texture and the log, and eyes at full size are most of a run's cost.
// `extra` adds keys to that configuration.
Result Player(const fs::path& out, const std::string& args, const std::string& extra = "") {
  return PlayerRun::Run(out, {"--scene RGBCamera --fixed-dt 0.0166667 " + args,
                              R"({"device": {"display": {"width": 320, "height": 180}})" + extra + "}"});
}

bool ShowsDisplay(const Result& r) {
  return fs::exists(r.out / "display.png") && fs::file_size(r.out / "display.png") > 0;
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
  const PlayerRun::ScopedDir dir("lmsdk-rgbcamera", format);
  Result r = Player(dir.path(), std::string("--frames 60 ") + GetParam().args);
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(ShowsDisplay(r));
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
  const PlayerRun::ScopedDir dir("lmsdk-rgbcamera", "unknown");
  Result r = Player(dir.path(), "--frames 20 --param format=BGR_888");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.log.find("[RGBCameraExample] Unknown format \"BGR_888\" (expected RGB_888 or YUV_420_888)"),
            std::string::npos)
      << r.log;
  EXPECT_EQ(r.summary["scene_report"]["format"], "RGB_888");
}

TEST(RGBCameraScene, ACameraThatNeverStartsIsAProblemOfTheRun) {
  for (const char* function : {"LMRGBCameraCreate", "LMRGBCameraStartCapture"}) {
    SCOPED_TRACE(function);
    const PlayerRun::ScopedDir dir("lmsdk-rgbcamera", function);
    Result r = Player(dir.path(), "--frames 20",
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
