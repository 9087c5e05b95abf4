// The shell inside running example scenes: hub swipes with their lock and wrapping, the hub kept
// across loads, the scene menus, the home menu from the HOME click and from the held system
// gesture, the APP triple click, and the tracking tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "hands/HandState.h"
#include "shell/AppManager.h"
#include "shell/DemoScenesMenu.h"
#include "shell/ExamplesHub.h"
#include "shell/HiddenDebugPanel.h"
#include "shell/LMHomeMenu.h"
#include "shell/TrackingInfomationTips.h"
#include "shell/VisualProfiler.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"

namespace Examples {
namespace {

using namespace testing_support;

class Shell : public ShellTest {};

TEST_F(Shell, HeldSwipeStepsOnceASecondSkippingAbsentScenesAndTheHubSurvivesLoads) {
  // Right swipe held from 1.0 s to 4.2 s; a touch at 0.8 (not above it: no swipe); a short left swipe. Index 3
  // is "Input-Interaction", index 4 a camera scene (absent unless it is built).
  Start(ControllerScript(R"({"at_s": 1.0, "touch": [0.9, 0]}, {"at_s": 4.2, "touch": null},
                            {"at_s": 5.0, "touch": [0.8, 0]}, {"at_s": 5.5, "touch": null},
                            {"at_s": 6.0, "touch": [-0.9, 0]}, {"at_s": 6.2, "touch": null})"),
        0.05f);
  ExamplesHub* hub = ExamplesHub::Instance();
  ASSERT_NE(hub, nullptr);
  Vexo::Ref<ExamplesHub> first = hub;
  EXPECT_EQ(hub->CurrentIndex(), 0);

  RunUntil(4.9f);
  // One step a second from 1 s: indices 1 to 4 of the hub's list, loaded when in the build.
  std::vector<std::string> expected = {"HelloMR"};
  for (int i = 1; i <= 4; ++i) {
    const std::string& name = ExamplesHub::SceneNames()[size_t(i)];
    if (Vexo::SceneManager::IsInBuild(name)) expected.push_back(name);
  }
  ASSERT_EQ(m_Loads.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m_Loads[i].scene, expected[i]);
  for (size_t i = 2; i < m_Loads.size(); ++i) EXPECT_GE(m_Loads[i].at - m_Loads[i - 1].at, 0.95f);
  ASSERT_EQ(ExamplesHub::Instance(), first.Get());  // the same hub, its index and lock kept
  EXPECT_EQ(first->CurrentIndex(), 4);
  EXPECT_EQ(Vexo::Object::FindObjectsOfType<ExamplesHub>().size(), 1u);

  RunUntil(5.9f);
  EXPECT_EQ(first->CurrentIndex(), 4);  // 0.8 is no swipe
  RunUntil(7.0f);
  // Back to index 3: nothing to load when index 4 did not load; otherwise Input-Interaction again.
  EXPECT_EQ(first->CurrentIndex(), 3);
  const bool fourBuilt = Vexo::SceneManager::IsInBuild(ExamplesHub::SceneNames()[4]);
  EXPECT_EQ(m_Loads.size(), expected.size() + (fourBuilt ? 1 : 0));
  EXPECT_EQ(ActiveScene(), "Input-Interaction");
}

TEST_F(Shell, IndexWrapsToTheFirstSceneAndLoadsAreLockedForASecond) {
  Start(ControllerScript(""), 0.05f, "ImageTracking");
  ExamplesHub* hub = ExamplesHub::Instance();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->CurrentIndex(), 1);  // started inside the list: counts from there
  for (auto [in, out] : std::vector<std::pair<int, int>>{{-1, 0}, {7, 0}, {6, 6}, {3, 3}, {-100, 0}}) {
    hub->SetCurrentIndex(in);
    EXPECT_EQ(hub->CurrentIndex(), out) << in;
  }
  hub->SetCurrentIndex(6);  // the last scene: the next one is the first
  hub->LoadNextScene();
  EXPECT_TRUE(hub->IsLock());
  hub->LoadNextScene();  // locked: ignored
  EXPECT_EQ(hub->CurrentIndex(), 0);
  Frame();
  EXPECT_EQ(ActiveScene(), "HelloMR");
  RunUntil(Vexo::Time::unscaledTime() + 1.1f);
  EXPECT_FALSE(hub->IsLock());
  hub->LoadPreviousScene();  // from the first, back to the first: it is active, nothing loads
  EXPECT_EQ(hub->CurrentIndex(), 0);
  Frame();
  EXPECT_EQ(m_Loads.size(), 2u);
}

TEST_F(Shell, SceneMenusToggleTheirPanelWithInvisibleBtnAndLoadOnlyLoadableScenes) {
  Start(ControllerScript(""), 0.05f);
  Frame();
  DemoScenesMenu* demo = DemoScenesMenu::Instance();
  HiddenDebugPanel* debug = Vexo::Object::FindObjectOfType<HiddenDebugPanel>();
  ASSERT_TRUE(demo && debug);
  for (SceneMenu* menu : {static_cast<SceneMenu*>(demo), static_cast<SceneMenu*>(debug)}) {
    EXPECT_FALSE(menu->IsPanelShown());  // hidden when they first run
    menu->OnButtonClick("InvisibleBtn");
    EXPECT_TRUE(menu->IsPanelShown());
    menu->OnButtonClick("InvisibleBtn");
    EXPECT_FALSE(menu->IsPanelShown());
    menu->OnButtonClick("NoSuchScene");
    menu->OnButtonClick("HelloMR");  // the active one
    Frame();
    EXPECT_EQ(m_Loads.size(), 1u);
  }
  // Through the buttons themselves: every scene of the build in the hub's list has one.
  UserDefineButton* toImage = nullptr;
  for (auto& b : demo->Buttons)
    if (b.Get() && b->key == "ImageTracking") toImage = b.Get();
  ASSERT_NE(toImage, nullptr);
  toImage->GetComponent<Vexo::Button>()->onClick().Invoke();
  Frame();
  EXPECT_EQ(ActiveScene(), "ImageTracking");
  EXPECT_EQ(DemoScenesMenu::Instance(), demo);  // survives the load
}

TEST_F(Shell, HomeClickTogglesTheHomeMenuWhichFollowsTheCameraCentre) {
  Start(ControllerScript(HomeClick(1.0) + "," + HomeClick(2.0)), 0.02f);
  int shown = 0, hidden = 0;
  LMKernal::Delegate<> onShow([&] { ++shown; }), onHide([&] { ++hidden; });
  LMHomeMenu::OnHomeMenuShow.Add(onShow);
  LMHomeMenu::OnHomeMenuHide.Add(onHide);
  RunUntil(1.5f);
  EXPECT_TRUE(LMHomeMenu::IsShowing());
  ASSERT_NE(LMHomeMenu::Instance(), nullptr);
  Vexo::Transform* center = LMKernal::LMInput::CameraCenter();
  ASSERT_NE(center, nullptr);
  EXPECT_LT((LMHomeMenu::Instance()->transform()->position() - center->position()).magnitude(), 1e-4f);
  RunUntil(2.5f);
  EXPECT_FALSE(LMHomeMenu::IsShowing());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  LMHomeMenu::Show();
  LMHomeMenu::Instance()->cancelBtn->onClick().Invoke();  // cancel hides
  EXPECT_FALSE(LMHomeMenu::IsShowing());
  LMHomeMenu::OnHomeMenuShow.Remove(onShow);
  LMHomeMenu::OnHomeMenuHide.Remove(onHide);
}

TEST_F(Shell, HomeMenuWithoutItsTemplateLogsThePathAndShowsNothing) {
  Start(ControllerScript(""), 0.05f);
  Vexo::Resources::Unregister(LMHomeMenu::TEMPLATE_PATH);
  Vexo::LogCapture log;
  LMHomeMenu::Show();
  EXPECT_FALSE(LMHomeMenu::IsShowing());
  EXPECT_EQ(LMHomeMenu::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMHomeMenu] No home menu template at LMUI/LMHomeMenu"));
  RegisterScenes();  // puts the template back for the next test
  LMHomeMenu::Show();
  EXPECT_TRUE(LMHomeMenu::IsShowing());
}

TEST_F(Shell, HeldSystemGestureOpensTheHomeMenuOncePerHold) {
  Start(ControllerScript(""), 0.05f);
  LMKernal::HandState gesture;
  gesture.isTracked = true;
  gesture.systemGesture = true;
  EXPECT_FALSE(LMKernal::LMInput::Hands().IsSystemGestureHeld());  // the simulator delivers no hands
  const float start = Vexo::Time::unscaledTime();
  LMKernal::LMInput::Hands().SetHandState(LMKernal::ControllerHandEnum::Right, gesture);
  RunUntil(start + 1.1f);
  EXPECT_FALSE(LMHomeMenu::IsShowing());
  RunUntil(start + 1.35f);
  EXPECT_TRUE(LMHomeMenu::IsShowing());
  LMHomeMenu::Hide();
  RunUntil(start + 4.0f);  // still held: not again
  EXPECT_FALSE(LMHomeMenu::IsShowing());
  LMKernal::LMInput::Hands().ClearHandStates();
  Frame();
  LMKernal::LMInput::Hands().SetHandState(LMKernal::ControllerHandEnum::Left, gesture);
  const float again = Vexo::Time::unscaledTime();
  RunUntil(again + 1.35f);
  EXPECT_TRUE(LMHomeMenu::IsShowing());
}

TEST_F(Shell, ThreeAppClicksWithinAFifthOfASecondSwitchTheProfiler) {
  // Clicks 0.12 s apart switch it on; a slower triple does nothing; a fast one switches it off.
  Start(ControllerScript(AppClick(1.0) + "," + AppClick(1.12) + "," + AppClick(1.24) + "," + AppClick(2.0) + "," +
                         AppClick(2.3) + "," + AppClick(2.6) + "," + AppClick(3.0) + "," + AppClick(3.12) + "," +
                         AppClick(3.24)),
        0.02f);
  RunUntil(1.6f);
  EXPECT_TRUE(VisualProfiler::IsOpen());
  RunUntil(2.9f);
  EXPECT_TRUE(VisualProfiler::IsOpen());
  ASSERT_NE(VisualProfiler::Instance(), nullptr);
  const std::string text = VisualProfiler::Instance()->Text();
  EXPECT_NE(text.find("ms"), std::string::npos) << text;
  EXPECT_NE(text.find("session Running"), std::string::npos) << text;
  EXPECT_NE(text.find("controllers 1"), std::string::npos) << text;
  RunUntil(3.6f);
  EXPECT_FALSE(VisualProfiler::IsOpen());
}

TEST_F(Shell, TripleClickCountsOnlyCloseClicksAndOnlyWhenEnabled) {
  Start(ControllerScript(""), 0.05f);
  AppManager* manager = Vexo::Object::FindObjectOfType<AppManager>();
  ASSERT_NE(manager, nullptr);
  auto clicksAt = [&](std::vector<int> frameGaps) {
    for (int gap : frameGaps) {
      for (int i = 0; i < gap; ++i) Frame();
      manager->OnAppButtonClick();
    }
  };
  clicksAt({0, 3, 3});  // 0.15 s apart
  EXPECT_TRUE(manager->m_IsProfilerOpened);
  EXPECT_EQ(manager->m_CumulativeClickNum, 0);
  clicksAt({10, 5, 5});  // 0.25 s apart
  EXPECT_TRUE(manager->m_IsProfilerOpened);
  EXPECT_EQ(manager->m_CumulativeClickNum, 0);
  manager->enableTriggerProfiler = false;
  clicksAt({10, 1, 1, 1});
  EXPECT_TRUE(manager->m_IsProfilerOpened);
  EXPECT_EQ(manager->m_CumulativeClickNum, 3);
}

TEST_F(Shell, TrackingTipShowsWhileTrackingStartsOrIsLostAndHidesWhenThePoseIsReady) {
  Start(R"({"tracking": {"initializing_s": 0.5, "losses": [{"from_s": 2.0, "to_s": 2.6}]}})", 0.05f);
  auto* tips = Vexo::Object::FindObjectOfType<TrackingInfomationTips>();
  ASSERT_NE(tips, nullptr);
  // The tip of each frame, with whether its object showed, collapsed into runs.
  std::vector<std::pair<TrackingTipsType, bool>> runs;
  while (Vexo::Time::unscaledTime() < 5.0f) {
    std::pair<TrackingTipsType, bool> now{tips->CurrentTip(), tips->m_TipObject->activeSelf()};
    if (runs.empty() || runs.back() != now) runs.push_back(now);
    Frame();
  }
  using T = TrackingTipsType;
  EXPECT_EQ(runs, (std::vector<std::pair<T, bool>>{
                      {T::UnInitialized, true}, {T::None, false}, {T::LostTracking, true}, {T::None, false}}));
}

}  // namespace
}  // namespace Examples

namespace Examples {
namespace {

using namespace testing_support;

// A game counts what it spawned and what was hit from its own load: the next game starts at 0.
TEST_F(Shell, EachGameSceneCountsFromItsOwnLoad) {
  Start(ControllerScript(""), 0.05f, "App-Orbs");
  RunUntil(2.0f);
  ASSERT_GT(SceneReport().values["spawned_total"].get<int>(), 0);
  Vexo::SceneManager::LoadScene("App-Shooter");
  Frame();
  ASSERT_EQ(ActiveScene(), "App-Shooter");
  EXPECT_EQ(SceneReport().values["spawned_total"], 0) << SceneReport().values.dump();
  EXPECT_EQ(SceneReport().values["hits_total"], 0);
}

}  // namespace
}  // namespace Examples
