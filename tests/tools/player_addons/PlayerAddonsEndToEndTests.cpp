// The player binary with the hub tour and with input scripts driving the game scenes headless.
#include <gtest/gtest.h>

#include <string>

#include "AddonTestSupport.h"

namespace {

using namespace PlayerAddonsTest;

const std::string kFixed = "--fixed-dt 0.0166667 ";

TEST(PlayerTour, SwipesThroughEveryExampleSceneAndWritesTheirImagesAndTheContactSheet) {
  ScopedDir dir("tour");
  PlayerResult r = RunPlayer(dir.path(), kFixed + "--tour");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto& tour = r.summary["tour"];
  EXPECT_EQ(r.summary["exit_reason"], "tour_done");
  EXPECT_EQ(tour["complete"], true) << tour.dump(2);
  // Every scene of the hub's list in the build, in the hub's order, the rest named as absent.
  std::vector<std::string> scenes;
  for (const auto& s : tour["scenes"]) scenes.push_back(s["scene"]);
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[0], "HelloMR");
  EXPECT_EQ(scenes[1], "ImageTracking");
  EXPECT_EQ(scenes.size() + tour["not_in_build"].size(), 7u);
  EXPECT_NE(r.log.find("[ExamplesHub] Load scene ImageTracking"), std::string::npos);
  // Each scene shows its content: both eyes of every image are far from black.
  for (const auto& s : tour["scenes"]) {
    Rgba img;
    ASSERT_TRUE(ReadPng(s["image"].get<std::string>(), img)) << s.dump();
    EXPECT_GT(LitShare(img, 0, 0, img.width / 2, img.height), 0.03) << s["scene"];
    EXPECT_GT(LitShare(img, img.width / 2, 0, img.width, img.height), 0.03) << s["scene"];
  }
  // The contact sheet: one tile per scene, two to a row, each of them lit too.
  Rgba sheet;
  ASSERT_TRUE(ReadPng(dir.path() / "scenes.png", sheet));
  EXPECT_EQ(tour["contact_sheet"], (dir.path() / "scenes.png").string());
  const int rows = int((scenes.size() + 1) / 2);
  const int cellW = sheet.width / 2, cellH = sheet.height / rows;
  for (size_t i = 0; i < scenes.size(); ++i) {
    const int x = int(i % 2) * cellW, y = int(i / 2) * cellH;
    EXPECT_GT(LitShare(sheet, x + 8, y + 8, x + cellW - 8, y + cellH / 2), 0.05) << scenes[i];
  }
  EXPECT_EQ(r.summary["outputs"]["files"].size(), scenes.size() + 1);
}

TEST(PlayerGames, InputScriptsDriveTheGameScenesAndTheSummaryTellsWhatWasSpawnedAndHit) {
  struct Case {
    const char* scene;
    const char* script;
    double seconds;
  } cases[] = {
      {"App-Shooter", "shooter.input.json", 3.5},
      {"App-Spawners", "spawners.input.json", 4.5},
  };
  for (const Case& c : cases) {
    ScopedDir dir(c.scene);
    PlayerResult r = RunPlayer(dir.path(), kFixed + "--scene " + c.scene + " --seconds " + std::to_string(c.seconds) +
                                               " --input " LMSDK_SOURCE_DIR "/tools/player/configs/" + c.script);
    ASSERT_EQ(r.status, 0) << c.scene << r.output;
    const auto& report = r.summary["scene_report"];
    EXPECT_EQ(r.summary["input"]["fed"], r.summary["input"]["events"]) << c.scene;
    if (std::string(c.scene) == "App-Shooter") {
      // Four clicks, two bullets each; three at the target ahead, one at a corner.
      EXPECT_EQ(report["spawned"]["Bullet"], 8);
      EXPECT_EQ(report["hits"]["Target3"], 3) << report.dump();
      EXPECT_EQ(report["hits_total"], 3);
    } else {
      // Timed at 1, 2, 3 and 4 s plus two "Jump"s; waves at 1 to 3.5 s every 0.5 s; a card per
      // click on the pink cube (two of three clicks hit it).
      EXPECT_EQ(report["spawned"]["Timed"], 6) << report.dump();
      EXPECT_EQ(report["spawned"]["Wave"], 6);
      EXPECT_EQ(report["spawned"]["Card"], 2);
      EXPECT_EQ(report["hits"]["SpawnButton"], 2);
    }
  }
}

TEST(PlayerGames, OrbsFallOneEveryHalfSecond) {
  ScopedDir dir("orbs");
  PlayerResult r = RunPlayer(dir.path(), kFixed + "--scene App-Orbs --seconds 5");
  ASSERT_EQ(r.status, 0) << r.output;
  const int total = r.summary["scene_report"]["spawned_total"];
  EXPECT_GE(total, 8);
  EXPECT_LE(total, 10);  // one per 0.5 s at most
}

TEST(PlayerAddonOptions, BadCombinationsAndFilesEndWithAClearError) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--window --headless", "--window and --headless cannot be used together"},
      {"--tour --scene ImageTracking", "--tour starts in HelloMR"},
      {"--input /no/such/file.json", "cannot read the input script /no/such/file.json"},
      {"--input", "missing value after --input"},
  };
  for (const Case& c : cases) {
    ScopedDir dir("options");
    PlayerResult r = RunPlayer(dir.path(), c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "summary.json")) << c.args;
  }
  // A bad event names itself.
  ScopedDir dir("bad-input");
  std::ofstream(dir.path() / "in.json") << R"({"events": [{"at_s": 1, "key": "Hyper"}]})";
  PlayerResult r = RunPlayer(dir.path(), "--input " + (dir.path() / "in.json").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("event 0: unknown key name \"Hyper\""), std::string::npos) << r.output;
}

TEST(PlayerAddonOptions, AWindowThatCannotOpenIsAnErrorOnlyWhenAskedFor) {
  ScopedDir dir("no-display");
  PlayerResult asked = RunPlayer(dir.path(), "--window --frames 5", "DISPLAY=:none-such", false);
  EXPECT_EQ(asked.status, 2);
  EXPECT_NE(asked.output.find("cannot open the window: cannot open the X display :none-such"), std::string::npos)
      << asked.output;
  // Only DISPLAY set: the run goes on headless and says so.
  PlayerResult implied = RunPlayer(dir.path(), "--frames 5", "DISPLAY=:none-such", false);
  EXPECT_EQ(implied.status, 0) << implied.output;
  EXPECT_NE(implied.summary["window"].get<std::string>().find("running headless"), std::string::npos);
}

}  // namespace
