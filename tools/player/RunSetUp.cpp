/*
 * Checks the options and applies them in an order that puts refusals first: scene, log level,
 * simulator configuration, then the folders and the log, whose opening is the last step that can
 * return an error. What follows changes settings shared by the whole process, such as platform,
 * log level and clock. The environment variable has to be taken in before the set-up, which reads
 * only the options.
 */
#include "RunSetUp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "ExampleScenes.h"
#include "ExitStatus.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "core/LMDebugger.h"
#include "lm_sim.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/android/AndroidPort.h"

namespace fs = std::filesystem;

namespace Player {
namespace {

// Tries each level up to Off and compares names exactly, so case counts. The levels have to run
// without gaps from 0, with Off last, for the loop to reach them all.
std::optional<LMKernal::LogLevel> ParseLogLevel(const std::string& name) {
  for (int i = 0; i <= int(LMKernal::LogLevel::Off); ++i) {
    auto level = LMKernal::LogLevel(i);
    if (name == LMKernal::ToString(level)) return level;
  }
  return std::nullopt;
}

bool ConfigureSimulator(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  if (LMSimConfigureFromFile(path.c_str()) == LM_SUCCESS) return true;
  // The first call, without a buffer, asks for the length; a negative answer counts as 0, and one
  // byte more leaves room for the terminator. The resize below cuts the string at that terminator.
  std::string message(size_t(std::max(LMSimGetLastError(nullptr, 0), 0)) + 1, '\0');
  LMSimGetLastError(message.data(), int32_t(message.size()));
  message.resize(std::strlen(message.c_str()));
  error = "simulator configuration " + path + " refused: " + message;
  return false;
}

}  // namespace

void TakeSimConfigFromEnvironment(PlayerOptions& options) {
  if (const char* env = std::getenv("LM_SIM_CONFIG")) {
    // Copied before unsetenv, which may invalidate the pointer getenv gave.
    if (options.simConfig.empty()) options.simConfig = env;
    unsetenv("LM_SIM_CONFIG");
  }
}

int SetUpRun(const PlayerOptions& options, LogFile& log, std::string& error) {
  if (!Vexo::SceneManager::IsInBuild(options.scene)) {
    error = "no scene named '" + options.scene + "' in the build (--list-scenes lists them)";
    return ExitStatus::kBadInput;
  }
  auto level = ParseLogLevel(options.logLevel);
  if (!level) {
    error = "unknown log level '" + options.logLevel + "'";
    return ExitStatus::kBadInput;
  }
  // The configuration first: a refused one leaves nothing behind.
  if (!ConfigureSimulator(options.simConfig, error)) return ExitStatus::kBadInput;
  std::error_code ec;
  fs::create_directories(options.outDir, ec);
  for (const std::string& p : {options.summaryPath, options.displayPng, options.frameTimesPath}) {
    // A bare file name such as run.json, or an empty path, has no parent folder to make.
    fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  if (!log.Open(options.outDir + "/player.log", error)) return ExitStatus::kOutputs;
  // The log goes to the file; the terminal shows progress and the outcome. The phone's lines join it.
  Vexo::Debug::SetStderrEnabled(false);
  Vexo::AndroidPort::RouteLog();
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // The phone's policy: the microphone hears a 1 kHz tone as quietly as a glasses microphone
  // hears speech; --param deny=PERMISSION refuses one.
  Android::AudioRecord::SetMicrophoneSignal(
      Android::MicrophoneSignal::Tone(1000.0f, Android::MicrophoneSignal::kGlassesMicrophoneLevel));
  if (auto deny = options.params.find("deny"); deny != options.params.end())
    Android::PermissionManager::SetPolicy(deny->second, false);
  Vexo::Application::SetDebugBuild(false);
  Vexo::Application::SetPersistentDataPath(options.dataDir);
  Examples::SceneSettings().logLevel = *level;
  Examples::SceneSettings().params = options.params;
  Examples::ResetSceneReport();
  LMKernal::LMDebugger::SetLogLevel(*level);
  // Engine time and the simulator's clock are switched together, so that a fixed step does not run
  // against a simulator clock going at its own pace.
  if (options.fixedDt) {
    Vexo::Time::SetFixedStep(float(*options.fixedDt));
    LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
  }
  return 0;
}

}  // namespace Player
