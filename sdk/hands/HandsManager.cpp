#include "hands/HandsManager.h"

#include "core/LMDebugger.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "hands/HandControllerProvider.h"
#include "input/ControllerProviderFactory.h"
#include "input/LMInput.h"
#include "lm_api.h"

namespace LMKernal {

bool HandsManager::StartHandTracking() {
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  if (!device || !device->IsFeatureSupported(LM_FEATURE_HAND_TRACKING)) {
    LMDebugger::Warning("[HandsManager] Hand tracking is not supported on this device");
    return false;
  }
  LMInput::SwitchControllerProvider(ControllerProviderType::Of<HandControllerProvider>());
  m_Running = true;
  return true;
}

bool HandsManager::StopHandTracking() {
  LMInput::SwitchControllerProvider(ControllerProviderFactory::controllerProviderType());
  if (m_Running) ClearHandStates();
  m_Running = false;
  return true;
}

const HandState& HandsManager::GetHandState(ControllerHandEnum hand) const {
  return m_HandStates[hand == ControllerHandEnum::Left ? 1 : 0];
}

void HandsManager::SetHandState(ControllerHandEnum hand, const HandState& state) {
  m_HandStates[hand == ControllerHandEnum::Left ? 1 : 0] = state;
}

void HandsManager::ClearHandStates() { m_HandStates = {}; }

bool HandsManager::IsSystemGestureHeld() const {
  for (const HandState& h : m_HandStates)
    if (h.isTracked && h.systemGesture) return true;
  return false;
}

int HandsManager::TrackedHandCount() const {
  return (m_HandStates[0].isTracked ? 1 : 0) + (m_HandStates[1].isTracked ? 1 : 0);
}

}  // namespace LMKernal
