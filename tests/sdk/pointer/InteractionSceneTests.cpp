// The "Input-Interaction" scene on the simulated glasses, driven only by scripted controllers:
// clicks and their counts, releasing off the button, the 3D drag threshold, and pointers that go
// away while their trigger is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PointerSceneSupport.h"
#include "input/LMInput.h"
#include "pointer/LMButton.h"
#include "pointer/LMExecutePointerEvents.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMPointerEventData.h"
#include "pointer/LMPointerRaycaster.h"
#include "pointer/LMPointerRig.h"
#include "scenes/InputInteractionScene.h"
#include "vexo/GameObject.h"
#include "vexo/SceneManager.h"

namespace {

using namespace PointerTesting;
using Examples::InputInteractionScene;

// A right-handed KELVRAONE controller with the finger resting on the touchpad centre (so its click
// reads as TRIGGER) from 1.0 s, plus the given script events.
std::string ControllerConfig(const std::string& events, const std::string& extra = "") {
  return R"({"clock": "manual", "tracking": {"initializing_s": 0.3},
    "controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT")" +
         extra + R"(, "script": [{"at_s": 1.0, "touch": [0.0, 0.1]})" + events + "]}}";
}

std::string Press(double at) { return R"(, {"at_s": )" + std::to_string(at) + R"(, "buttons": ["TRIGGER"]})"; }
std::string Release(double at) { return R"(, {"at_s": )" + std::to_string(at) + R"(, "buttons": []})"; }

int CountOf(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

LMKernal::LMButton* Button(const char* name) {
  Vexo::GameObject* go = Vexo::GameObject::Find(name);
  return go ? go->GetComponent<LMKernal::LMButton>() : nullptr;
}

class InteractionScene : public PointerSceneTest {};

TEST_F(InteractionScene, ClickCountsFollowTheClickInterval) {
  // Presses 0.2 s apart count on; the third, 0.4 s after the second, starts again.
  StartScene(ControllerConfig(Press(1.5) + Release(1.6) + Press(1.7) + Release(1.8) + Press(2.1) + Release(2.2)),
             &InputInteractionScene::Build);
  RunUntil(2.5);
  EXPECT_EQ(LinesAbout("ClickButton"),
            (std::vector<std::string>{"Enter ClickButton clickCount=0", "Down ClickButton clickCount=0",
                                      "Up ClickButton clickCount=1", "Click ClickButton clickCount=1",
                                      "Down ClickButton clickCount=1", "Up ClickButton clickCount=2",
                                      "Click ClickButton clickCount=2", "Down ClickButton clickCount=2",
                                      "Up ClickButton clickCount=1", "Click ClickButton clickCount=1"}));
  const auto& report = Examples::SceneReport().values;
  EXPECT_EQ(report["clicks"], 3);
  EXPECT_EQ(report["enters"], 1);
  EXPECT_EQ(report["exits"], 0);
  EXPECT_EQ(report["last_hit"], "ClickButton");
  EXPECT_NEAR(report["last_hit_distance"].get<double>(), InputInteractionScene::kCanvasDistance, 1e-4);
}

TEST_F(InteractionScene, ReleasingAfterTurningOffTheButtonSendsExitAndUpWithoutClick) {
  StartScene(
      ControllerConfig(Press(1.5) + R"(, {"at_s": 1.6, "pose": {"position": [0, 0, 0], "euler_deg": [0, 30, 0]}})" +
                       Release(1.8)),
      &InputInteractionScene::Build);
  RunUntil(2.2);
  EXPECT_EQ(LinesAbout("ClickButton"),
            (std::vector<std::string>{"Enter ClickButton clickCount=0", "Down ClickButton clickCount=0",
                                      "Exit ClickButton clickCount=1", "Up ClickButton clickCount=1"}));
  EXPECT_EQ(Examples::SceneReport().values["clicks"], 0);
  LMKernal::LMButton* button = Button("ClickButton");
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->currentSelectionState(), Vexo::Button::SelectionState::Pressed);
}

TEST_F(InteractionScene, GazeModeClicksWhatTheHeadLooksAtWithTheDomainHandsTrigger) {
  // The head stands where the button is straight ahead of it.
  const Vexo::Vector3 c = InputInteractionScene::CanvasCentre();
  StartScene(R"({"clock": "manual", "tracking": {"initializing_s": 0.3},
      "head": {"type": "still", "position": [)" +
                 std::to_string(c.x) + ", " + std::to_string(c.y) +
                 R"(, 0], "rotation": [0, 0, 0, 1]},
      "controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT", "script": [
        {"at_s": 1.0, "touch": [0.0, 0.1]}, {"at_s": 1.5, "buttons": ["TRIGGER"]}, {"at_s": 1.6, "buttons": []}]}})",
             &InputInteractionScene::Build);
  LMKernal::LMInput::SetRaycastMode(LMKernal::RaycastModeEnum::Gaze);
  RunUntil(2.0);
  EXPECT_EQ(CountOf(LinesAbout("ClickButton"), "Click ClickButton"), 1);
  const auto& report = Examples::SceneReport().values;
  EXPECT_EQ(report["last_hit"], "ClickButton");
  EXPECT_NEAR(report["last_hit_distance"].get<double>(), c.z, 1e-3);
  Vexo::GameObject* rig = Vexo::GameObject::Find("LMPointerRig");
  ASSERT_NE(rig, nullptr);
  auto* pointers = rig->GetComponent<LMKernal::LMPointerRig>();
  EXPECT_TRUE(pointers->GazeRaycaster()->isActiveAndEnabled());
  EXPECT_FALSE(pointers->LaserRaycaster(LMKernal::ControllerHandEnum::Right)->isActiveAndEnabled());
}

// Writes down the press-enter and press-exit events its object receives.
class PressRecorder : public Vexo::Behaviour, public LMKernal::IPressEnterHandler, public LMKernal::IPressExitHandler {
 public:
  std::vector<std::string>* seen = nullptr;
  void OnPressEnter(LMKernal::LMPointerEventData&) override { seen->push_back("enter " + gameObject()->name()); }
  void OnPressExit(LMKernal::LMPointerEventData&) override { seen->push_back("exit " + gameObject()->name()); }
};

TEST_F(InteractionScene, APressEntersTheButtonAndItsParentsAndItsReleaseExitsThem) {
  StartScene(ControllerConfig(Press(1.5) + Release(1.6)), &InputInteractionScene::Build);
  LMKernal::LMButton* button = Button("ClickButton");
  ASSERT_NE(button, nullptr);
  Vexo::Transform* parent = button->transform()->parent();
  ASSERT_NE(parent, nullptr);
  std::vector<std::string> seen;
  button->gameObject()->AddComponent<PressRecorder>()->seen = &seen;
  parent->gameObject()->AddComponent<PressRecorder>()->seen = &seen;
  RunUntil(2.0);
  const std::string p = parent->gameObject()->name();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter ClickButton", "enter " + p, "exit ClickButton", "exit " + p}));
}

// The controller reports its position here, so a step of its pose moves the pointed-at point by
// exactly that much: it rests aimed at the drag target's grip, steps sideways while the trigger is
// held, then stays still until the release.
struct DragCase {
  double step;
  bool drags;
};

class DragThreshold : public PointerSceneTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragThreshold, DragStartsOnlyPastTheThreshold) {
  const DragCase c = GetParam();
  const Vexo::Vector3 aim = InputInteractionScene::CanvasCentre() + InputInteractionScene::kDragTargetOffset -
                            Vexo::Vector3(0, 0, InputInteractionScene::kCanvasDistance + 0.05f);
  // Native space is right-handed: the engine's +z is the glasses' -z.
  auto pose = [&](double dx) {
    return R"({"position": [)" + std::to_string(aim.x + dx) + ", " + std::to_string(aim.y) + ", " +
           std::to_string(-aim.z) + R"(], "rotation": [0, 0, 0, 1]})";
  };
  StartScene(ControllerConfig(Press(1.5) + R"(, {"at_s": 1.6, "pose": )" + pose(c.step) + "}" + Release(1.9),
                              R"(, "features": ["POSITION", "ROTATION", "BATTERY"], "pose": )" + pose(0.0)),
             &InputInteractionScene::Build);
  RunUntil(2.2);
  const std::vector<std::string> lines = InteractionLines();
  const auto& report = Examples::SceneReport().values;
  ASSERT_EQ(CountOf(lines, "Down DragHandle"), 1) << ::testing::PrintToString(lines);
  if (c.drags) {
    EXPECT_EQ(report["drag_begins"], 1);
    // One move, then a pointer that keeps still: one drag event only.
    EXPECT_EQ(report["drags"], 1);
    EXPECT_EQ(CountOf(lines, "Up DragHandle"), 1);
    EXPECT_EQ(CountOf(lines, "EndDrag DragTarget"), 1);
    EXPECT_EQ(report["drops"], 1);
    EXPECT_EQ(report["clicks"], 0);
  } else {
    EXPECT_EQ(report["drag_begins"], 0);
    EXPECT_EQ(report["drags"], 0);
    EXPECT_EQ(CountOf(lines, "Click DragHandle"), 1);
    EXPECT_EQ(report["clicks"], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, DragThreshold, ::testing::Values(DragCase{0.019, false}, DragCase{0.021, true}),
                         [](const auto& info) { return info.param.drags ? "Step21mm" : "Step19mm"; });

// Ways the right laser goes away while its trigger is held on "ClickButton". The button gets its
// pointer-up and no click, and is left released; the removal itself sends no exit.
enum class Removal { GazeMode, RaycastersOff, SceneUnloaded };

// Loads a scene from inside a frame, as a script would.
class SceneLoader : public Vexo::Behaviour {
 public:
  std::string scene;

 protected:
  void Update() override {
    if (scene.empty()) return;
    Vexo::SceneManager::LoadScene(scene);
    scene.clear();
  }
};

class RemovedWhileHeld : public PointerSceneTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovedWhileHeld, LeavesTheButtonReleased) {
  const Removal removal = GetParam();
  StartScene(ControllerConfig(Press(1.5) + Release(2.0)), &InputInteractionScene::Build);
  // What survives the unload: the canvas with the button, as an app's menu would.
  Vexo::Object::DontDestroyOnLoad(Vexo::GameObject::Find("InteractionCanvas"));
  Vexo::SceneManager::AddToBuild("PointerTestEmpty", [] {});
  RunUntil(1.65);
  LMKernal::LMButton* button = Button("ClickButton");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->currentSelectionState(), Vexo::Button::SelectionState::Pressed);

  switch (removal) {
    case Removal::GazeMode:
      LMKernal::LMInput::SetRaycastMode(LMKernal::RaycastModeEnum::Gaze);
      break;
    case Removal::RaycastersOff:
      LMKernal::LMInput::SetRaycastersActive(false);
      break;
    case Removal::SceneUnloaded:
      Vexo::GameObject::Create("Loader")->AddComponent<SceneLoader>()->scene = "PointerTestEmpty";
      break;
  }
  RunUntil(2.3);

  EXPECT_EQ(LinesAbout("ClickButton"),
            (std::vector<std::string>{"Enter ClickButton clickCount=0", "Down ClickButton clickCount=0",
                                      "Up ClickButton clickCount=1"}));
  button = Button("ClickButton");
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->currentSelectionState(), Vexo::Button::SelectionState::Pressed);
  for (const auto& r : LMKernal::LMInputModule::Raycasters()) {
    if (!r) continue;
    for (const auto& record : r->ButtonEventDataList()) EXPECT_FALSE(record->pressPrecessed);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovedWhileHeld,
                         ::testing::Values(Removal::GazeMode, Removal::RaycastersOff, Removal::SceneUnloaded),
                         [](const auto& info) {
                           switch (info.param) {
                             case Removal::GazeMode:
                               return "GazeMode";
                             case Removal::RaycastersOff:
                               return "RaycastersOff";
                             case Removal::SceneUnloaded:
                               return "SceneUnloaded";
                           }
                           return "Unknown";
                         });

}  // namespace
