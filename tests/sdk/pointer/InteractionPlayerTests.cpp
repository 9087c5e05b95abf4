// The player runs "Input-Interaction" on the simulated glasses with the scene's scripted
// controller, as a user would: the summary counts the clicks, and the display image shows the
// beam ending on the button with the hover reticle.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgba {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> pixels;
  const unsigned char* at(unsigned x, unsigned y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

bool ReadPng(const fs::path& path, Rgba& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Removes the run's folder whatever the test's outcome.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("lmsdk-pointer-" + std::to_string(getpid())) / name) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path.parent_path(), ec);
  }
};

TEST(InteractionPlayer, SummaryCountsTheClicksAndTheDisplayShowsTheBeamOnTheButton) {
  const fs::path player = fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player";
  const char* source = std::getenv("LMSDK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The demo's scripted controller, on glasses whose display has a quarter of the default's
  // pixels: the button, its reticle and the beam still cover enough of them, at a quarter of the cost.
  TempDir out("interaction");
  nlohmann::json glasses =
      nlohmann::json::parse(std::ifstream(fs::path(source) / "examples/scenes/Input-Interaction.sim.json"));
  glasses["device"]["display"] = {{"width", 960}, {"height", 540}};
  const fs::path sim = out.path / "sim.json";
  std::ofstream(sim) << glasses.dump();
  const std::string cmd = player.string() + " --scene Input-Interaction --sim " + sim.string() +
                          " --fixed-dt 0.02 --seconds 2.5 --out " + out.path.string() + " --display-png " +
                          (out.path / "display.png").string() + " > " + (out.path / "stdout.txt").string() + " 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;

  std::ifstream f(out.path / "summary.json");
  std::stringstream text;
  text << f.rdbuf();
  const nlohmann::json summary = nlohmann::json::parse(text.str());
  EXPECT_EQ(summary["scene_at_end"], "Input-Interaction");
  const nlohmann::json& report = summary["scene_report"];
  EXPECT_EQ(report["clicks"], 2);
  EXPECT_EQ(report["enters"], 1);
  EXPECT_EQ(report["drag_begins"], 0);
  EXPECT_EQ(report["last_hit"], "ClickButton");
  EXPECT_NEAR(report["last_hit_distance"].get<double>(), 2.0, 1e-3);

  // In the left eye's half: the button's blue face, the cyan reticle on it and the beam below it.
  Rgba image;
  ASSERT_TRUE(ReadPng(out.path / "display.png", image));
  unsigned bx0 = image.width, bx1 = 0, by0 = image.height, by1 = 0;
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned x = 0; x < image.width / 2; ++x) {
      const unsigned char* p = image.at(x, y);
      if (p[2] > 150 && p[1] < 140 && p[0] < 80) {
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
      }
    }
  }
  ASSERT_LT(bx0, bx1) << "no button face in the display image";
  long onButton = 0, belowButton = 0;
  double sx = 0, sy = 0;
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned x = 0; x < image.width / 2; ++x) {
      const unsigned char* p = image.at(x, y);
      if (!(p[2] > 200 && p[1] > 170 && p[0] < 120)) continue;
      if (x >= bx0 && x <= bx1 && y >= by0 && y <= by1) {
        ++onButton;
        sx += x;
        sy += y;
      } else if (y > by1) {
        ++belowButton;
      }
    }
  }
  EXPECT_GT(onButton, 50) << "no hover reticle on the button";
  EXPECT_GT(belowButton, 10) << "no beam leading to the button";
  if (onButton > 0) {
    EXPECT_NEAR(sx / double(onButton), (bx0 + bx1) / 2.0, (bx1 - bx0) * 0.25);
    EXPECT_NEAR(sy / double(onButton), (by0 + by1) / 2.0, (by1 - by0) * 0.3);
  }
}

}  // namespace
