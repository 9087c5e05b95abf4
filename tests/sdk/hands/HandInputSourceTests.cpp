// The hands as the input source: glasses without hand tracking fall back to the controller; with
// it, the facade switches to the hand provider and back, reusing the same provider objects.
#include <gtest/gtest.h>

#include <string>

#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "hands/HandControllerProvider.h"
#include "input/LMControllerProvider.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "support/InputFacadeTest.h"
#include "vexo/Debug.h"

namespace LMKernal {
namespace {

using namespace testing_support;
using H = ControllerHandEnum;

class HandInputSource : public InputFacade {};

TEST_F(HandInputSource, HandsOnAGlassesWithoutHandTrackingFallsBackToController) {
  Start(R"({"device": {"features": ["TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER"]}, "controller": {"count": 1}})",
        InputSourceEnum::Hands);
  Vexo::LogCapture log;
  Frames(2);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Warning, "[Warning][LMInput] AutoAdaptInputSource : Hands => Controller"));
  EXPECT_TRUE(log.Contains("[Info][LMInput] Input Source Set. Current Input Source = Controller"));
  EXPECT_EQ(LMInput::CurrentInputSourceType(), InputSourceEnum::Controller);
  EXPECT_TRUE(ControllerProviderType::Of<LMControllerProvider>().IsExactTypeOf(LMInput::ControllerProvider()));
  EXPECT_EQ(LMInput::GetAvailableControllersCount(), 1);
  // The device answers (it is the missing feature, not a missing device, that made the choice).
  ASSERT_NE(LMDevice::Subsystem(), nullptr);
  EXPECT_TRUE(LMDevice::Subsystem()->IsFeatureSupported(LM_FEATURE_CONTROLLER));
  EXPECT_FALSE(LMDevice::Subsystem()->IsFeatureSupported(LM_FEATURE_HAND_TRACKING));
}

TEST_F(HandInputSource, HandTrackingSwitchesToTheHandProviderAndBack) {
  Start(R"({"device": {"features": ["TRACKING_6DOF", "CONTROLLER", "HAND_TRACKING"]}, "controller": {"count": 1}})",
        InputSourceEnum::Hands);
  Frames(2);
  EXPECT_EQ(LMInput::CurrentInputSourceType(), InputSourceEnum::Hands);
  ASSERT_TRUE(ControllerProviderType::Of<HandControllerProvider>().IsExactTypeOf(LMInput::ControllerProvider()));
  // The simulated glasses report no hands.
  EXPECT_EQ(LMInput::GetAvailableControllersCount(), 0);
  EXPECT_FALSE(LMInput::CheckControllerAvailable(H::Right));
  EXPECT_FALSE(LMInput::CheckControllerAvailable(H::Left));
  EXPECT_EQ(LMInput::GetVersion(0), "0.0.0");

  EXPECT_TRUE(LMInput::SetInputSource(InputSourceEnum::Controller));
  ControllerProviderBase* glasses = LMInput::ControllerProvider();
  EXPECT_TRUE(ControllerProviderType::Of<LMControllerProvider>().IsExactTypeOf(glasses));
  Frames(2);
  EXPECT_EQ(LMInput::GetAvailableControllersCount(), 1);
  EXPECT_EQ(LMInput::GetVersion(0), "KelvraOne Controller 1.4.2");
  // Back and forth reuses the same provider objects.
  LMInput::SetInputSource(InputSourceEnum::Hands);
  LMInput::SetInputSource(InputSourceEnum::Controller);
  EXPECT_EQ(LMInput::ControllerProvider(), glasses);
}

}  // namespace
}  // namespace LMKernal
