#pragma once
// A fresh engine world and simulated glasses for each test, in fixed-step time with the glasses'
// manual clock following the engine frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_sim.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace LMKernal::testing_support {

inline constexpr float kFrameSeconds = 0.1f;

// Resets the engine and the simulator and applies a configuration (JSON; the clock is made manual).
inline void FreshWorld(const std::string& simConfigJson) {
  Vexo::Player::Reset();
  LMKernalUpdater::AllowRecreate();
  Vexo::Time::SetFixedStep(kFrameSeconds);
  LMSimReset();
  ASSERT_EQ(LMSimConfigure(simConfigJson.c_str()), LM_SUCCESS) << [] {
    char buffer[512] = {};
    LMSimGetLastError(buffer, sizeof(buffer));
    return std::string(buffer);
  }();
  ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
  // The glasses device is initialised once per process; the simulator reset destroyed its native
  // handle, so give the device subsystem a fresh one for this configuration.
  if (LMDevice::Instance().IsInitialized()) {
    if (LMDeviceSubsystem* device = LMDevice::Subsystem()) {
      device->Stop();
      device->Start();
    }
  }
  LMDebugger::SetLogLevel(LogLevel::Info);
}

// One engine frame; the glasses clock then moves on by the same step, so frame k runs at
// glasses time k * kFrameSeconds.
inline void Frame() {
  Vexo::Player::Step();
  LMSimAdvanceTimeNanos(static_cast<uint64_t>(std::llround(kFrameSeconds * 1e9)));
}

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

}  // namespace LMKernal::testing_support
