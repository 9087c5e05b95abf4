/*
 * Turns the button words and touch position that a provider wrote into listener calls and a touch
 * delta. CheckButtonEvents is the entry point: it updates the delta first, then walks the buttons
 * and passes each event to TryInvokeListener. Listener lists are replaced, never edited, which
 * lets actions add or remove listeners while they run.
 */
#include "input/ControllerState.h"

#include <bit>
#include <exception>

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "vexo/Time.h"

namespace LMKernal {

namespace {

constexpr int32_t Bits(ControllerAvailableFeature f) { return static_cast<int32_t>(f); }

// Position of the lowest set bit: TRIGGER (1) gives 0, TOUCHPAD_BUTTON (16) gives 4. An empty word
// would give 32, one past the end of the down-time array, so pass a real button.
int BitIndex(ControllerButton button) { return std::countr_zero(static_cast<uint32_t>(static_cast<int32_t>(button))); }

bool IsExactlyZero(Vexo::Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

bool ControllerState::Is6dof() const {
  constexpr int32_t mask = Bits(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_POSITION) |
                           Bits(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION);
  // Both bits are required: a word with only POSITION gives 1 & 3 = 1, which is not 3.
  return (Bits(availableFeature) & mask) == mask;
}

bool ControllerState::IsFeatureAvailable(ControllerAvailableFeature feature) const {
  // Unlike Is6dof, a combined mask passes here as soon as one of its bits is set.
  return (Bits(availableFeature) & Bits(feature)) != 0;
}

void ControllerState::Reset() {
  controllerType = ControllerType::CONTROLLER_TYPE_UNKNOWN;
  connectionState = ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED;
  rotation = Vexo::Quaternion::identity();
  position = Vexo::Vector3::zero();
  gyro = Vexo::Vector3::zero();
  accel = Vexo::Vector3::zero();
  mag = Vexo::Vector3::zero();
  // The last touch position is kept, but a zero touchPos makes the next UpdateDeltaTouch report no
  // movement, just as a release does.
  touchPos = Vexo::Vector2::zero();
  isTouching = false;
  recentered = false;
  buttonsState = NoButtons();
  buttonsDown = NoButtons();
  buttonsUp = NoButtons();
  isCharging = false;
  batteryLevel = 0;
  availableFeature = FeaturesFromBits(0);
}

// Creates the map for an event on first use. The index is not checked here, so callers must do
// that first.
ControllerState::ListenerMap& ControllerState::MapFor(ButtonEventType buttonEventType) {
  auto& slot = m_ListenersArr[static_cast<size_t>(buttonEventType)];
  if (!slot) slot = std::make_unique<ListenerMap>();
  return *slot;
}

void ControllerState::AddButtonListener(ButtonEventType buttonEventType, ControllerButton button, ButtonAction action) {
  auto index = static_cast<size_t>(buttonEventType);
  if (index >= m_ListenersArr.size() || !action) return;
  ListenerMap& map = MapFor(buttonEventType);
  auto it = map.find(button);
  // Builds a new list from the old one plus the new action; a running invocation still holds the
  // old list and does not see the addition until the next event.
  auto list = std::make_shared<std::vector<ButtonAction>>();
  if (it != map.end() && it->second) {
    list->reserve(it->second->size() + 1);
    *list = *it->second;
  }
  list->push_back(std::move(action));
  map[button] = std::move(list);
}

void ControllerState::RemoveButtonListener(ButtonEventType buttonEventType, ControllerButton button,
                                           const ButtonAction& action) {
  auto index = static_cast<size_t>(buttonEventType);
  if (index >= m_ListenersArr.size()) return;
  ListenerMap& map = MapFor(buttonEventType);
  auto it = map.find(button);
  if (it == map.end() || !it->second || it->second->empty()) return;
  const std::vector<ButtonAction>& old = *it->second;
  // Walks backwards so that, of an action added twice, the later registration goes and the earlier
  // keeps its place.
  for (size_t i = old.size(); i-- > 0;) {
    if (old[i] != action) continue;
    if (old.size() == 1) {
      // Erasing the entry can free the list that `old` refers to, so nothing may read it after
      // this point.
      map.erase(it);
      return;
    }
    auto list = std::make_shared<std::vector<ButtonAction>>(old);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    it->second = std::move(list);
    return;
  }
}

size_t ControllerState::ListenerCount(ButtonEventType buttonEventType, ControllerButton button) const {
  auto index = static_cast<size_t>(buttonEventType);
  if (index >= m_ListenersArr.size() || !m_ListenersArr[index]) return 0;
  auto it = m_ListenersArr[index]->find(button);
  return it == m_ListenersArr[index]->end() || !it->second ? 0 : it->second->size();
}

void ControllerState::UpdateDeltaTouch() {
  // No delta on the first frame of a touch nor on release, so the pointer does not jump.
  if (IsExactlyZero(m_LastTouchPos) || IsExactlyZero(touchPos)) {
    deltaTouch = Vexo::Vector2::zero();
  } else {
    // A finger moving from (0.2, 0) to (0.5, 0) gives (0.3, 0).
    deltaTouch = touchPos - m_LastTouchPos;
  }
  m_LastTouchPos = touchPos;
}

void ControllerState::CheckButtonEvents() {
  CheckButtonEvents(static_cast<float>(Vexo::Time::unscaledTime()), LMInput::ClickInterval());
}

void ControllerState::CheckButtonEvents(float unscaledTime, float clickInterval) {
  // Meant to run once per frame: a second call with unchanged input would find no movement, zero
  // the delta and raise the button events again.
  UpdateDeltaTouch();
  for (ControllerButton button : kAllControllerButtons) {
    // Empty until the button's first down, so a release without a recorded press cannot become a
    // click.
    auto& downTime = m_LastDownTimeDict[static_cast<size_t>(BitIndex(button))];
    if (HasAny(buttonsDown, button)) {
      downTime = unscaledTime;
      TryInvokeListener(ButtonEventType::Down, button);
    }
    // The held state wins over a release: a button set in both words raises Pressing, and neither
    // Up nor Click. A press that is also held raises Down and then Pressing in the same check.
    if (HasAny(buttonsState, button)) {
      TryInvokeListener(ButtonEventType::Pressing, button);
    } else if (HasAny(buttonsUp, button)) {
      TryInvokeListener(ButtonEventType::Up, button);
      // Down at 10.0 s and up at 10.2 s with an interval of 0.3 raises Up and then Click; a gap
      // equal to the interval is already too long.
      if (downTime && unscaledTime - *downTime < clickInterval) {
        TryInvokeListener(ButtonEventType::Click, button);
      }
    }
  }
}

void ControllerState::TryInvokeListener(ButtonEventType buttonEventType, ControllerButton button) {
  auto index = static_cast<size_t>(buttonEventType);
  // An event type nobody has listened to has no map yet, which is the cheap way out for most
  // checks.
  if (index >= m_ListenersArr.size() || !m_ListenersArr[index]) return;
  auto it = m_ListenersArr[index]->find(button);
  if (it == m_ListenersArr[index]->end() || !it->second || it->second->empty()) return;
  // Hold the list itself: an action may replace or remove the entry while the list runs.
  ActionList list = it->second;
  for (const ButtonAction& action : *list) {
    try {
      action();
    } catch (const std::exception& e) {
      LMDebugger::Error(fmt::format("[ControllerState] {0} listener of {1} failed: {2}", ToString(buttonEventType),
                                    ToString(button), e.what()));
    } catch (...) {
      LMDebugger::Error(fmt::format("[ControllerState] {0} listener of {1} failed: unknown exception",
                                    ToString(buttonEventType), ToString(button)));
    }
  }
}

}  // namespace LMKernal
