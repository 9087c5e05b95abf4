/*
 * Builds a text panel in front of the user and refreshes it each frame with the state of the
 * controllers. Build makes the rig, the input and the pointer, then one canvas with a text object
 * per line, and hands those texts to a ControllerInfoPanel on the same canvas. From then on the
 * panel's LateUpdate reads LMInput and sends the values two ways: as shortened text to the lines,
 * and with full enumerator names to the scene report. Both halves rely on one line numbering, the
 * facade's line first and a block per slot after it.
 */
#include "scenes/InputControllerInfoScene.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "ExampleScenes.h"
#include "input/ControllerState.h"
#include "input/LMInput.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/LMPointerRig.h"
#include "scenes/SessionScene.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/Text.h"

namespace Examples {
namespace {

using LMKernal::ControllerButton;
using LMKernal::LMInput;

constexpr float kLineHeight = 0.05f;
constexpr float kPanelWidth = 1.1f;
constexpr int kSlots = LMInput::MAX_CONTROLLER_STATE_COUNT;
// Two slots give 1 + 2 * 5 = 11 lines. The array of texts, the canvas height and the loop in Build
// all follow from this count.
constexpr int kLines = 1 + kSlots * InputControllerInfoScene::kLinesPerSlot;

// Gives the held buttons in two forms from one pass: the returned text joins their names with
// spaces, and list gets the same names as separate entries. With nothing held the text is "none",
// while list gets no entry.
std::string ButtonsText(ControllerButton held, nlohmann::ordered_json& list) {
  std::string text;
  for (ControllerButton b : LMKernal::kAllControllerButtons) {
    if (!LMKernal::HasAny(held, b)) continue;
    if (!text.empty()) text += " ";
    text += LMKernal::ToString(b);
    list.push_back(LMKernal::ToString(b));
  }
  return text.empty() ? "none" : text;
}

// The enumerator's name without its common prefix, to fit the panel.
std::string Short(const std::string& name, const std::string& prefix) {
  // rfind from position 0 can match only at the start, so this is a prefix test; a name without
  // the prefix comes back whole.
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// Rewrites the panel's texts and the scene report from the facade after each frame's input.
class ControllerInfoPanel : public Vexo::Behaviour {
 public:
  std::array<Vexo::Ref<Vexo::Text>, kLines> lines;

 protected:
  void LateUpdate() override {
    auto& report = SceneReport().values;
    const int count = LMInput::GetAvailableControllersCount();
    report["controller_count"] = count;
    report["raycast_mode"] = LMKernal::ToString(LMInput::RaycastMode());
    report["domain_hand"] = LMKernal::ToString(LMInput::DomainHand());
    Set(0, fmt::format("Controllers: {}  Raycast: {}  Domain hand: {}", count,
                       LMKernal::ToString(LMInput::RaycastMode()), LMKernal::ToString(LMInput::DomainHand())));
    // Built anew each frame and assigned whole below, so the report holds the current slots and
    // does not grow.
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (int slot = 0; slot < kSlots; ++slot) {
      const LMKernal::ControllerState& s = LMInput::States()[static_cast<size_t>(slot)];
      nlohmann::ordered_json entry;
      entry["connection"] = LMKernal::ToString(s.connectionState);
      entry["type"] = LMKernal::ToString(s.controllerType);
      nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
      const std::string held = ButtonsText(s.buttonsState, buttons);
      entry["buttons"] = buttons;
      entry["touching"] = s.isTouching;
      // Two numbers in braces become the JSON array [x, y], not an object.
      entry["touch"] = {s.touchPos.x, s.touchPos.y};
      entry["battery"] = s.batteryLevel;
      slots.push_back(entry);
      const int base = 1 + slot * InputControllerInfoScene::kLinesPerSlot;
      Set(base, fmt::format("Slot {}: {}", slot,
                            Short(LMKernal::ToString(s.connectionState), "CONTROLLER_CONNECTION_STATE_")));
      Set(base + 1, fmt::format("  Type: {}", Short(LMKernal::ToString(s.controllerType), "CONTROLLER_TYPE_")));
      Set(base + 2, fmt::format("  Buttons held: {}", held));
      Set(base + 3,
          fmt::format("  Touch: {} ({:.2f}, {:.2f})", s.isTouching ? "yes" : "no", s.touchPos.x, s.touchPos.y));
      Set(base + 4, fmt::format("  Battery: {}%", s.batteryLevel));
    }
    report["slots"] = slots;
  }

 private:
  // Compares first, so a value that holds still causes no SetText call; a line whose Ref is empty
  // is skipped.
  void Set(int line, const std::string& text) {
    Vexo::Text* t = lines[static_cast<size_t>(line)].Get();
    if (t && t->text() != text) t->SetText(text);
  }
};

}  // namespace

void InputControllerInfoScene::Build() {
  SessionScene::BuildSessionRig();
  Vexo::GameObject::Create("LMInput")->AddComponent<LMInput>();
  LMKernal::LMPointerRig::AddToScene();

  // One line height more than the texts need, as margin: 0.05 * (11 + 1) = 0.6.
  const float height = kLineHeight * (kLines + 1);
  Vexo::GameObject* canvasGo = Vexo::GameObject::Create("ControllerInfoCanvas");
  canvasGo->transform()->SetPosition(Vexo::Vector3(0.0f, 0.0f, 1.6f));
  canvasGo->AddComponent<Vexo::Canvas>();
  canvasGo->GetComponent<Vexo::RectTransform>()->SetSizeDelta(Vexo::Vector2(kPanelWidth, height));
  canvasGo->AddComponent<LMKernal::CanvasRaycastTarget>();
  Vexo::GameObject* back = Vexo::GameObject::Create("Backdrop");
  back->transform()->SetParent(canvasGo->transform(), false);
  back->AddComponent<Vexo::RectTransform>()->SetSizeDelta(Vexo::Vector2(kPanelWidth, height));
  back->transform()->SetLocalPosition(Vexo::Vector3(0, 0, 0.002f));
  back->AddComponent<Vexo::Image>()->SetColor(Vexo::Color(0.08f, 0.1f, 0.16f, 0.8f));

  ControllerInfoPanel* panel = canvasGo->AddComponent<ControllerInfoPanel>();
  for (int i = 0; i < kLines; ++i) {
    Vexo::GameObject* line = Vexo::GameObject::Create("Line" + std::to_string(i));
    line->transform()->SetParent(canvasGo->transform(), false);
    line->AddComponent<Vexo::RectTransform>()->SetSizeDelta(Vexo::Vector2(kPanelWidth - 0.06f, kLineHeight));
    line->transform()->SetLocalPosition(Vexo::Vector3(0.0f, height / 2 - kLineHeight * (i + 1), 0.0f));
    auto* text = line->AddComponent<Vexo::Text>();
    text->SetFontSize(kLineHeight * 0.6f);
    text->SetAlignment(Vexo::TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    panel->lines[static_cast<size_t>(i)] = text;
  }
}

}  // namespace Examples
