#include "hands/HandControllerProvider.h"

#include "hands/HandsManager.h"
#include "input/ControllerAvailableFeature.h"
#include "input/LMInput.h"

namespace LMKernal {

HandControllerProvider::HandControllerProvider(ControllerStates& facadeStates) : ControllerProviderBase(facadeStates) {
  SetInited(true);
}

int HandControllerProvider::ControllerCount() { return LMInput::Hands().TrackedHandCount(); }

void HandControllerProvider::OnPause() {
  for (ControllerState& state : states) state.Reset();
}

void HandControllerProvider::Update() {
  const HandsManager& hands = LMInput::Hands();
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    const HandState& hs = hands.GetHandState(hand);
    ControllerState& state = states[static_cast<size_t>(LMInput::ConvertHandToIndex(hand))];
    if (!hs.isTracked) {
      state.Reset();
      continue;
    }
    state.controllerType = ControllerType::CONTROLLER_TYPE_HAND;
    state.connectionState = ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTED;
    state.availableFeature = ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_POSITION |
                             ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION;
    state.position = hs.pointerPose.position;
    state.rotation = hs.pointerPose.rotation;
    state.recentered = false;
    state.buttonsState = state.buttonsDown = state.buttonsUp = NoButtons();
  }
}

}  // namespace LMKernal
