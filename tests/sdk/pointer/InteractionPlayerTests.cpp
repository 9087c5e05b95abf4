// The player runs "Input-Interaction" on the simulated glasses with the scene's scripted
// controller, as a user would: the summary counts the clicks, and the display image shows the
// beam ending on the button with the hover reticle.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayerRun.h"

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

using PlayerRun::Result;
using PlayerRun::ScopedDir;

// The player on "Input-Interaction" for 2.5 s of 0.02 s frames, with the scene's scripted
// controller (two clicks on the button at 1.5 s and 1.7 s) changed by `edit`, on a small display.
Result RunInteraction(const ScopedDir& out, const std::function<void(nlohmann::json&)>& edit, const std::string& args) {
  nlohmann::json glasses =
      nlohmann::json::parse(std::ifstream(fs::path(LMSDK_SOURCE_DIR) / "examples/scenes/Input-Interaction.sim.json"));
  glasses["device"]["display"] = {{"width", 480}, {"height", 270}};
  if (edit) edit(glasses);
  PlayerRun::Request request("--scene Input-Interaction --fixed-dt 0.02 --seconds 2.5 " + args, glasses.dump());
  request.headless = true;
  return PlayerRun::Run(out.path(), request);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The head turned to the cube beside the canvas; the input script switches the pointer to the
// gaze (as the window's C key does) before the clicks, and in the second case back to the laser
// between them. The gaze clicks what the head looks at; the laser, held at rest, does not reach it.
TEST(InteractionPlayer, TheInputScriptSwitchesToTheGazeWhichClicksWhatTheHeadLooksAt) {
  struct Case {
    const char* name;
    const char* input;
    size_t cubeClicks;
    const char* modeAtEnd;
  };
  const Case cases[] = {
      {"gaze", R"([{"at_s": 0.2, "action": "raycast_mode", "value": 1}])", 2, "Gaze"},
      {"gaze then laser",
       R"([{"at_s": 0.2, "action": "raycast_mode", "value": 1}, {"at_s": 1.6, "action": "raycast_mode"}])", 1, "Laser"},
      {"laser", "[]", 0, "Laser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedDir out("lmsdk-pointer", std::string("gaze-") + std::to_string(&c - cases));
    std::ofstream(out.path() / "input.json") << c.input;
    // Looking at the cube's centre from the origin: 19.2 degrees to the right, 8.2 down.
    const Result r = RunInteraction(
        out,
        [](nlohmann::json& sim) {
          sim["head"] = {{"type", "still"}, {"euler_deg", {-8.17, -19.18, 0}}};
        },
        "--input " + PlayerRun::Quote((out.path() / "input.json").string()));
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(Count(r.log, "[InteractionExample] Click Cube"), c.cubeClicks);
    EXPECT_EQ(Count(r.log, "[InteractionExample] Click ClickButton"), 0u);
    EXPECT_EQ(r.report["raycast_mode"], c.modeAtEnd);
    if (std::string(c.modeAtEnd) == "Gaze") {
      EXPECT_EQ(r.report["last_hit"], "Cube") << r.report.dump();
    } else {
      EXPECT_NE(r.report["last_hit"], "Cube") << r.report.dump();
    }
  }
}

// With disable_on_press the button goes away in the frame after each press comes down, while the
// trigger is still held, and comes back after the release. It takes no click either way (greyed
// out it still hears the pointer's click and ignores it; deactivated it hears nothing), the press
// ends with the release (the second press is a press of its own), nothing is dragged, and the
// button is not left pressed.
TEST(InteractionPlayer, AButtonDisabledBetweenPressAndReleaseTakesNoClickAndThePressEndsCleanly) {
  struct Case {
    const char* mode;
    int ignoredClicks;
    size_t ups;  // pointer-ups the button hears: none while it is inactive
  };
  for (const Case& c : {Case{"interactable", 2, 2}, Case{"inactive", 0, 0}}) {
    SCOPED_TRACE(c.mode);
    const ScopedDir out("lmsdk-pointer", std::string("disabled-") + c.mode);
    const Result r = RunInteraction(out, nullptr, std::string("--param disable_on_press=") + c.mode);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.report["disabled_mid_press"], 2) << r.report.dump();
    EXPECT_EQ(r.report["button_clicks"], 0);
    EXPECT_EQ(r.report["clicks"], 0);
    EXPECT_EQ(r.report["ignored_clicks"], c.ignoredClicks);
    EXPECT_EQ(Count(r.log, "[InteractionExample] Down ClickButton"), 2u);
    EXPECT_EQ(Count(r.log, "[InteractionExample] Up ClickButton"), c.ups);
    EXPECT_EQ(Count(r.log, "[InteractionExample] Enabled ClickButton again"), 2u);
    EXPECT_EQ(r.report["drag_begins"], 0);
    EXPECT_EQ(r.report["drags"], 0);
    EXPECT_EQ(r.report["pointer_pressed"], false);
    EXPECT_NE(r.report["button_state"], "Pressed");
    EXPECT_NE(r.report["button_state"], "Disabled");
    EXPECT_EQ(r.report["last_hit"], "ClickButton");
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(line.rfind("Error: ", 0) != 0 && line.rfind("Warning: ", 0) != 0) << line;
  }
}

TEST(InteractionPlayer, SummaryCountsTheClicksAndTheDisplayShowsTheBeamOnTheButton) {
  const char* source = std::getenv("LMSDK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The demo's scripted controller, on glasses whose display has a quarter of the default's
  // pixels: the button, its reticle and the beam still cover enough of them, at a quarter of the cost.
  const ScopedDir out("lmsdk-pointer", "interaction");
  nlohmann::json glasses =
      nlohmann::json::parse(std::ifstream(fs::path(source) / "examples/scenes/Input-Interaction.sim.json"));
  glasses["device"]["display"] = {{"width", 960}, {"height", 540}};
  const Result r =
      PlayerRun::Run(out.path(), {"--scene Input-Interaction --fixed-dt 0.02 --seconds 2.5 --display-png " +
                                      PlayerRun::Quote((out.path() / "display.png").string()),
                                  glasses.dump()});
  ASSERT_TRUE(r.status == 0) << r.stdoutText;

  const nlohmann::json& summary = r.summary;
  EXPECT_EQ(summary["scene_at_end"], "Input-Interaction");
  const nlohmann::json& report = summary["scene_report"];
  EXPECT_EQ(report["clicks"], 2);
  EXPECT_EQ(report["enters"], 1);
  EXPECT_EQ(report["drag_begins"], 0);
  EXPECT_EQ(report["last_hit"], "ClickButton");
  EXPECT_NEAR(report["last_hit_distance"].get<double>(), 2.0, 1e-3);

  // In the left eye's half: the button's blue face, the cyan reticle on it and the beam below it.
  Rgba image;
  ASSERT_TRUE(ReadPng(out.path() / "display.png", image));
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
