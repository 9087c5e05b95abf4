#pragma once
// The input facade's fixture: a scene with an LMInput object over the simulated glasses, configured
// before its first frame, and listeners on its button records that go with the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android/Vibrator.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "support/InputWorld.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Transform.h"

namespace LMKernal::testing_support {

class InputFacade : public ::testing::Test {
 protected:
  // Builds the scene: an object with LMInput, configured before its first frame.
  LMInput* Start(const std::string& config, InputSourceEnum source = InputSourceEnum::Controller) {
    FreshWorld(config);
    for (ControllerState& s : LMInput::States()) s.Reset();
    LMInput::SetDomainHandMode(ControllerHandEnum::Right);
    Android::Vibrator::Default().Clear();
    Vexo::GameObject* go = Vexo::GameObject::Create("Input");
    input = go->AddComponent<LMInput>();
    input->m_InputSourceType = source;
    head = Vexo::GameObject::Create("Head")->transform();
    input->m_OverrideCameraCenter = head;
    return input;
  }
  void TearDown() override {
    Unlisten();
    Vexo::Player::Reset();
    LMSimClearFaults();
  }
  // Removes what Listen added.
  void Unlisten() {
    for (auto& r : listeners)
      LMInput::States()[static_cast<size_t>(r.slot)].RemoveButtonListener(r.event, r.button, r.action);
    listeners.clear();
  }
  // Records every Down, Up and Click of one hand's record as "Down:TRIGGER".
  void Listen(ControllerHandEnum hand, std::vector<std::string>& out) {
    for (ControllerButton b : kAllControllerButtons) {
      for (ButtonEventType e : {ButtonEventType::Down, ButtonEventType::Up, ButtonEventType::Click}) {
        ButtonAction a = [&out, e, b] { out.push_back(std::string(ToString(e)) + ":" + ToString(b)); };
        const int slot = LMInput::ConvertHandToIndex(hand);
        LMInput::States()[static_cast<size_t>(slot)].AddButtonListener(e, b, a);
        listeners.push_back({slot, e, b, a});
      }
    }
  }

  struct Registration {
    int slot;
    ButtonEventType event;
    ControllerButton button;
    ButtonAction action;
  };
  std::vector<Registration> listeners;
  LMInput* input = nullptr;
  Vexo::Transform* head = nullptr;
};

}  // namespace LMKernal::testing_support
