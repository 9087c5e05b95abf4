#pragma once
// Command line of lmsdk-player.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Player {

struct PlayerOptions {
  std::string scene = "Session";
  std::optional<long> frames;     // run this many frames...
  std::optional<double> seconds;  // ...or this much engine time
  std::optional<double> fixedDt;  // fixed-step time; the glasses clock follows the engine
  std::string simConfig;          // JSON file for the simulated glasses
  std::string outDir = "out";
  std::string summaryPath;  // default <outDir>/summary.json
  std::string displayPng;   // default <outDir>/display.png
  std::string dataDir;      // the app's persistent data directory; default <outDir>/persistent
  std::string logLevel = "Info";
  double confirmAfter = 1.0;                  // seconds before the error window confirms itself
  std::map<std::string, std::string> params;  // --param KEY=VALUE, for the scene
  std::string inputScript;                    // --input FILE.json: engine input at times
  bool tour = false;                          // --tour: the hub through every example scene
  std::optional<bool> window;                 // --window / --headless; unset: a window when DISPLAY is set
  std::string frameTimesPath;                 // --frame-times FILE.csv: each frame's times
  std::string replay;                         // --replay SESSION: a recorded window session, checked
  bool bless = false;                         // --bless: the replay stores its images as the expected
  std::string recordDir;                      // --record DIR: the window's session, written at the end
  bool listScenes = false;
  bool help = false;
};

// Parses argv[1..]. On a bad argument returns nothing and sets `error` to a message naming it.
std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args, std::string& error);

const char* PlayerUsage();

}  // namespace Player
