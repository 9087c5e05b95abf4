// The SDK's share of a frame is told by the engine's behaviour category the SDK sets for its
// types: every SDK behaviour the example scenes make must carry it, and nothing else may.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "ExampleScenes.h"
#include "session/LMBehaviourCategory.h"
#include "android/ScopedTerminator.h"
#include "core/AsyncTaskExecuter.h"
#include "device/LMDevice.h"
#include "support/SimWorld.h"
#include "tracking/LMFrame.h"
#include "vexo/Behaviour.h"
#include "vexo/BehaviourCategory.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace {

std::string Demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 ? name.get() : type.name();
}

}  // namespace

TEST(PlayerSdkTime, EverySdkBehaviourOfTheExampleScenesCarriesTheSdkCategory) {
  Android::ScopedTerminator terminator;
  constexpr float kDt = 1.0f / 30;
  TestSupport::ResetSimWorld("{}", kDt);
  ASSERT_FALSE(HasFatalFailure());
  LMKernal::LMFrame::ResetForTests();
  Examples::RegisterScenes();
  LMKernal::RegisterBehaviourCategory();
  // Names are for this check only: the player tells the SDK's time by the category alone.
  std::set<std::string> sdk, app;
  for (int i = 0; i < Vexo::SceneManager::sceneCountInBuildSettings(); ++i) {
    Vexo::SceneManager::LoadScene(Vexo::SceneManager::NameOfBuildIndex(i));
    for (int frame = 0; frame < 40; ++frame) {
      TestSupport::StepSimFrame(kDt);
      for (const Vexo::Behaviour* b : Vexo::Object::FindObjectsOfType<Vexo::Behaviour>(true)) {
        const std::string name = Demangled(typeid(*b));
        const bool tagged = Vexo::BehaviourCategory::Of(*b) == LMKernal::kSdkBehaviourCategory;
        const bool isSdk = name.starts_with("LMKernal::");
        if ((isSdk ? sdk : app).insert(name).second) {
          EXPECT_EQ(tagged, isSdk) << name << (isSdk ? " is missing from" : " is in") << " the SDK's category list";
        }
      }
    }
  }
  // The scenes made the SDK's session, renderer, tracker, input, pointer and capture behaviours.
  EXPECT_GE(sdk.size(), 15u) << ::testing::PrintToString(sdk);
  EXPECT_FALSE(app.empty());
  Vexo::Player::Reset();
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  if (Vexo::GraphicsDevice::IsRunning()) Vexo::GraphicsDevice::Get()->Finish();
  LMKernal::LMDevice::Instance().Destroy();
}
