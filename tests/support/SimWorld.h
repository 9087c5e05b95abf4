#pragma once
// The fresh world every end-to-end test starts from: the engine reset, the simulated glasses
// configured with their clock made manual, and frames in which the glasses' clock follows the
// engine's fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_sim.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace TestSupport {

// `simConfigJson` on glasses with a small display when it names none: rendering both eyes at the
// default full size is most of a frame's cost, and what these tests check (events, hits, scene
// state) does not depend on how many pixels the eyes have. Text that is no JSON object is kept.
inline std::string WithSmallDisplay(const std::string& simConfigJson) {
  nlohmann::json sim = nlohmann::json::parse(simConfigJson.empty() ? "{}" : simConfigJson, nullptr, false);
  if (!sim.is_object()) return simConfigJson;
  nlohmann::json& device = sim["device"];
  if (device.is_null()) device = nlohmann::json::object();
  if (!device.is_object() || device.contains("display")) return simConfigJson;
  device["display"] = {{"width", 320}, {"height", 180}};
  return sim.dump();
}

// Resets the engine and the simulator, applies `simConfigJson` (on a small display, as above) and
// sets the engine's fixed step. A configuration the simulator refuses is a fatal failure (check
// HasFatalFailure()).
inline void ResetSimWorld(const std::string& simConfigJson, float frameSeconds) {
  Vexo::Player::Reset();
  LMKernal::LMKernalUpdater::AllowRecreate();
  Vexo::Time::SetFixedStep(frameSeconds);
  LMSimReset();
  ASSERT_EQ(LMSimConfigure(WithSmallDisplay(simConfigJson).c_str()), LM_SUCCESS) << [] {
    char buffer[512] = {};
    LMSimGetLastError(buffer, sizeof(buffer));
    return std::string(buffer);
  }();
  ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
  // The glasses device is initialised once per process; the simulator reset destroyed its native
  // handle, so give the device subsystem a fresh one for this configuration.
  if (LMKernal::LMDevice::Instance().IsInitialized()) {
    if (LMKernal::LMDeviceSubsystem* device = LMKernal::LMDevice::Subsystem()) {
      device->Stop();
      device->Start();
    }
  }
  LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Info);
}

// One engine frame; the glasses clock then moves on by the same step.
inline void StepSimFrame(double frameSeconds) {
  Vexo::Player::Step();
  LMSimAdvanceTimeNanos(static_cast<uint64_t>(std::llround(frameSeconds * 1e9)));
}

}  // namespace TestSupport
