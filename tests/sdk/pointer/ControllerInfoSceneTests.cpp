// The "Input-ControllerInfo" scene shows, live, what the input facade reports for each slot.
#include <gtest/gtest.h>

#include <string>

#include "PointerSceneSupport.h"
#include "scenes/InputControllerInfoScene.h"
#include "vexo/GameObject.h"
#include "vexo/ui/Text.h"

namespace {

using namespace PointerTesting;

// Plays a scripted controller through the scene on a manual clock and compares the scene's report
// and its on-screen lines with what the script should have caused by then. LineText finds a line
// by its object name and gives "<missing>" when the object or its Text is absent, so a lost line
// fails as a readable mismatch and not as a null dereference.
std::string LineText(int i) {
  Vexo::GameObject* go = Vexo::GameObject::Find("Line" + std::to_string(i));
  Vexo::Text* text = go ? go->GetComponent<Vexo::Text>() : nullptr;
  return text ? text->text() : "<missing>";
}

class ControllerInfoScene : public PointerSceneTest {};

TEST_F(ControllerInfoScene, TextsAndReportFollowTheScriptedController) {
  StartScene(R"({"clock": "manual", "controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT",
      "battery": 72, "script": [
        {"at_s": 1.0, "touch": [0.0, 0.1]}, {"at_s": 1.2, "buttons": ["TRIGGER"]},
        {"at_s": 1.6, "buttons": [], "battery": 40}, {"at_s": 1.7, "touch": null}]}})",
             &Examples::InputControllerInfoScene::Build);
  // Stops between the press at 1.2 s and the release at 1.6 s: the trigger is held, the touch is
  // still down and the battery has not yet dropped from 72.
  RunUntil(1.4);
  const auto& report = Examples::SceneReport().values;
  EXPECT_EQ(report["controller_count"], 1);
  EXPECT_EQ(report["raycast_mode"], "Laser");
  EXPECT_EQ(report["domain_hand"], "Right");
  // An assertion, because the checks below index both slots. The second slot exists even with one
  // controller and reports an unknown type.
  ASSERT_EQ(report["slots"].size(), 2u);
  EXPECT_EQ(report["slots"][0]["connection"], "CONTROLLER_CONNECTION_STATE_CONNECTED");
  EXPECT_EQ(report["slots"][0]["type"], "CONTROLLER_TYPE_KELVRAONE");
  EXPECT_EQ(report["slots"][0]["buttons"], nlohmann::ordered_json::array({"TRIGGER"}));
  EXPECT_EQ(report["slots"][0]["touching"], true);
  EXPECT_EQ(report["slots"][0]["battery"], 72);
  EXPECT_EQ(LineText(0), "Controllers: 1  Raycast: Laser  Domain hand: Right");
  EXPECT_EQ(LineText(1), "Slot 0: CONNECTED");
  EXPECT_EQ(LineText(2), "  Type: KELVRAONE");
  EXPECT_EQ(LineText(3), "  Buttons held: TRIGGER");
  EXPECT_EQ(LineText(4), "  Touch: yes (0.00, 0.10)");
  EXPECT_EQ(LineText(5), "  Battery: 72%");

  // Past the release at 1.6 s and the touch's end at 1.7 s. `report` is a reference, so the checks
  // below read the updated values through it.
  RunUntil(2.0);
  EXPECT_EQ(LineText(3), "  Buttons held: none");
  EXPECT_EQ(LineText(4), "  Touch: no (0.00, 0.00)");
  EXPECT_EQ(LineText(5), "  Battery: 40%");
  EXPECT_EQ(report["slots"][0]["battery"], 40);
  EXPECT_EQ(report["slots"][1]["type"], "CONTROLLER_TYPE_UNKNOWN");
}

}  // namespace
