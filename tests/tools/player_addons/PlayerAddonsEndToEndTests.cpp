// The player binary with the hub tour and with input scripts driving the game scenes headless.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "AddonTestSupport.h"

namespace {

using namespace PlayerAddonsTest;

const std::string kFixed = "--fixed-dt 0.0166667 ";

// A PNG as it is; any other image (a JPEG photo) through ffmpeg into a PNG beside it first.
bool ReadImage(const fs::path& p, Rgba& out) {
  if (p.extension() == ".png") return ReadPng(p, out);
  const fs::path png = p.string() + ".check.png";
  const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + p.string() + "' '" + png.string() + "'";
  return std::system(cmd.c_str()) == 0 && ReadPng(png, out);
}

TEST(PlayerTour, DoesWhatEachSceneIsForAndShowsItsOutcomeOnTheContactSheet) {
  ScopedDir dir("tour");
  PlayerResult r = RunPlayer(dir.path(), kFixed + "--tour");
  ASSERT_EQ(r.status, 0) << r.stdoutText;
  const auto& tour = r.summary["tour"];
  EXPECT_EQ(r.summary["exit_reason"], "tour_done");
  EXPECT_EQ(tour["complete"], true) << tour.dump(2);
  EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"].dump();
  // Every scene of the hub's list in the build, in the hub's order, the rest named as absent;
  // then the game scenes.
  std::vector<std::string> scenes;
  std::map<std::string, nlohmann::json> byName;
  for (const auto& s : tour["scenes"]) {
    scenes.push_back(s["scene"]);
    byName[s["scene"]] = s;
  }
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[0], "HelloMR");
  EXPECT_EQ(scenes[1], "ImageTracking");
  EXPECT_EQ(scenes.size() + tour["not_in_build"].size(), 10u);
  EXPECT_EQ(scenes.back(), "App-Spawners");
  EXPECT_NE(r.log.find("[ExamplesHub] Load scene ImageTracking"), std::string::npos);
  // Each scene shows its content: both eyes of every image are far from black; each did its part.
  for (const auto& s : tour["scenes"]) {
    EXPECT_EQ(s["outcome"], "ok") << s.dump(2);
    Rgba img;
    ASSERT_TRUE(ReadPng(s["image"].get<std::string>(), img)) << s.dump();
    EXPECT_GT(LitShare(img, 0, 0, img.width / 2, img.height), 0.03) << s["scene"];
    EXPECT_GT(LitShare(img, img.width / 2, 0, img.width, img.height), 0.03) << s["scene"];
  }
  // What each scene was for, said in its line and kept in its own report.
  struct Want {
    const char* scene;
    const char* line;
  } wants[] = {
      {"Input-Interaction", "2 clicks, 1 drag"},
      {"RGBCamera-Capture", "photo 1280x720 JPEG"},
      {"RGBCamera-Record", "clip 2.0 s, 60 frames, audio"},
      {"Input-ControllerInfo", "held: TRIGGER"},
  };
  for (const Want& w : wants) {
    if (!byName.count(w.scene)) continue;  // not in this build
    EXPECT_NE(byName[w.scene]["line"].get<std::string>().find(w.line), std::string::npos) << byName[w.scene].dump(2);
  }
  if (byName.count("RGBCamera") && byName.count("RGBCamera-Capture")) {
    EXPECT_EQ(byName["RGBCamera"]["report"]["format"], "RGB_888");
    EXPECT_EQ(byName["RGBCamera-Capture"]["report"]["format"], "JPEG");
    EXPECT_FALSE(byName["RGBCamera"]["report"].contains("results"));
  }
  for (const char* game : {"App-Shooter", "App-Spawners"}) {
    if (byName.count(game)) {
      EXPECT_GT(byName[game]["report"]["hits_total"].get<int>(), 0) << game;
    }
  }
  // What the capture scenes produced: the photo itself and a frame of the clip, beside their displays.
  for (const char* produced : {"RGBCamera-Capture", "RGBCamera-Record"}) {
    if (!byName.count(produced)) continue;
    Rgba img;
    ASSERT_TRUE(byName[produced]["product"].is_string()) << produced;
    ASSERT_TRUE(ReadImage(byName[produced]["product"].get<std::string>(), img)) << produced;
    EXPECT_EQ(img.width, 1280) << produced;
    EXPECT_GT(LitShare(img, 0, 0, img.width, img.height), 0.3) << produced;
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
  // A healthy run: no error or warning line in the log.
  std::istringstream lines(r.log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("Error: ", 0) != 0 && line.rfind("Warning: ", 0) != 0) << line;
  // The terminal's end-of-run table.
  for (const char* said :
       {"  contact sheet ", "frame time p50 ", "  exit reason: tour_done", "  problems: none", "2 clicks, 1 drag"})
    EXPECT_NE(r.stdoutText.find(said), std::string::npos) << said << "\n" << r.stdoutText;
}

// The tour as `./dev run` starts it, in the shipped room: the table and the posters are found,
// and the capture scenes' virtual content stays on the room in their images.
TEST(PlayerTour, InTheShippedRoomFindsTheTableAndThePostersAndKeepsCapturesRegistered) {
  ScopedDir dir("tour-room");
  PlayerResult r = RunPlayer(
      dir.path(), kFixed + "--tour --sim " + std::string(LMSDK_SOURCE_DIR) + "/tools/player/configs/tour.json");
  ASSERT_EQ(r.status, 0) << r.stdoutText;
  EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"].dump();
  std::map<std::string, nlohmann::json> byName;
  for (const auto& s : r.summary["tour"]["scenes"]) byName[s["scene"]] = s;
  ASSERT_TRUE(byName.count("HelloMR"));
  EXPECT_EQ(byName["HelloMR"]["outcome"], "ok") << byName["HelloMR"].dump(2);
  EXPECT_EQ(byName["HelloMR"]["report"]["on_table"], true) << byName["HelloMR"].dump(2);
  if (byName.count("ImageTracking")) {
    EXPECT_GE(byName["ImageTracking"]["report"]["images_found"].get<int>(), 1);
  }
  const auto& reg = r.summary["registration"];
  ASSERT_TRUE(reg.is_object()) << r.summary.dump(2);
  EXPECT_LT(reg["error_px"]["p99"].get<double>(), 1.0) << reg.dump(2);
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
    ASSERT_EQ(r.status, 0) << c.scene << r.stdoutText;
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
  ASSERT_EQ(r.status, 0) << r.stdoutText;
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
    EXPECT_NE(r.stdoutText.find(c.message), std::string::npos) << c.args << ": " << r.stdoutText;
    EXPECT_FALSE(fs::exists(dir.path() / "summary.json")) << c.args;
  }
  // A bad event names itself.
  ScopedDir dir("bad-input");
  std::ofstream(dir.path() / "in.json") << R"({"events": [{"at_s": 1, "key": "Hyper"}]})";
  PlayerResult r = RunPlayer(dir.path(), "--input " + (dir.path() / "in.json").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.stdoutText.find("event 0: unknown key name \"Hyper\""), std::string::npos) << r.stdoutText;
}

TEST(PlayerAddonOptions, AWindowThatCannotOpenIsAnErrorOnlyWhenAskedFor) {
  ScopedDir dir("no-display");
  PlayerResult asked = RunPlayer(dir.path(), "--window --frames 5", "DISPLAY=:none-such", false);
  EXPECT_EQ(asked.status, 2);
  EXPECT_NE(asked.stdoutText.find("cannot open the window: cannot open the X display :none-such"), std::string::npos)
      << asked.stdoutText;
  // Only DISPLAY set: the run goes on headless and says so.
  PlayerResult implied = RunPlayer(dir.path(), "--frames 5", "DISPLAY=:none-such", false);
  EXPECT_EQ(implied.status, 0) << implied.stdoutText;
  EXPECT_NE(implied.summary["window"].get<std::string>().find("running headless"), std::string::npos);
}

}  // namespace
