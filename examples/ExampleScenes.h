#pragma once
// The build list of the example scenes.
#include "core/LogLevel.h"

namespace Examples {

// Settings a launcher passes to the scenes it builds.
struct ExampleSceneSettings {
  LMKernal::LogLevel logLevel = LMKernal::LogLevel::Info;
};
ExampleSceneSettings& SceneSettings();

// Adds every example scene to the engine's build list ("Session", ...). Safe to call again.
void RegisterScenes();

}  // namespace Examples
