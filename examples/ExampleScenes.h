#pragma once
// The build list of the example scenes, and what a launcher and a scene exchange: the settings and
// parameters the launcher passes in, the report and output files the scene hands back.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/LogLevel.h"

namespace Examples {

// Settings a launcher passes to the scenes it builds.
struct ExampleSceneSettings {
  LMKernal::LogLevel logLevel = LMKernal::LogLevel::Info;
  // Scene parameters (the player's --param KEY=VALUE); each scene documents the keys it reads.
  std::map<std::string, std::string> params;
};
ExampleSceneSettings& SceneSettings();

// The value of scene parameter `key`, or `fallback` when it was not given.
std::string SceneParam(const std::string& key, const std::string& fallback = "");

// What the running scene reports to its launcher: key/value pairs (the player's "scene_report")
// and the files it wrote (listed in the player's "outputs"). Main thread only. Each load of a
// scene starts a fresh report; the report of a scene that went stays until the next load.
struct SceneReportData {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  std::vector<std::string> files;
};
SceneReportData& SceneReport();
void ResetSceneReport();

// Adds every example scene to the engine's build list ("Session", ...). Safe to call again.
void RegisterScenes();

}  // namespace Examples
