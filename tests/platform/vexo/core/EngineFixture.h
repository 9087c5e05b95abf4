#pragma once
// Every test starts from a fresh engine in fixed-step time (0.1 s a frame) and leaves it fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexo/Player.h"
#include "vexo/Time.h"

namespace VexoTest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    Vexo::Time::SetFixedStep(0.1f);
  }
  void TearDown() override { Vexo::Player::Reset(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Vexo::Player::Step();
  }
};

// A shared journal of callbacks, cleared by each test.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

}  // namespace VexoTest
