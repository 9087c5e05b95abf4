#pragma once
// A fresh engine world and simulated glasses for each test, in fixed-step time with the glasses'
// manual clock following the engine frames.
#include <gtest/gtest.h>

#include <string>

#include "support/SimWorld.h"

namespace LMKernal::testing_support {

inline constexpr float kFrameSeconds = 0.1f;

// Resets the engine and the simulator and applies a configuration (JSON; the clock is made manual).
inline void FreshWorld(const std::string& simConfigJson) { TestSupport::ResetSimWorld(simConfigJson, kFrameSeconds); }

// One engine frame; the glasses clock then moves on by the same step, so frame k runs at
// glasses time k * kFrameSeconds.
inline void Frame() { TestSupport::StepSimFrame(kFrameSeconds); }

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

}  // namespace LMKernal::testing_support
