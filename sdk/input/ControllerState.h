#pragma once
// The per-controller record every input source writes and every consumer reads. The input facade
// owns two of them for the life of the process; providers and parsers write into them in place.
// Main thread only.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "input/ButtonAction.h"
#include "input/ButtonEventType.h"
#include "input/ControllerAvailableFeature.h"
#include "input/ControllerButton.h"
#include "input/ControllerConnectionState.h"
#include "input/ControllerType.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace LMKernal {

class ControllerState {
 public:
  ControllerState() = default;
  ControllerState(const ControllerState&) = delete;
  ControllerState& operator=(const ControllerState&) = delete;

  // The kind of controller that fills the record.
  ControllerType controllerType = ControllerType::CONTROLLER_TYPE_UNKNOWN;
  // Whether the controller is connected.
  ControllerConnectionState connectionState = ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED;
  // Orientation in the tracking space.
  Vexo::Quaternion rotation = Vexo::Quaternion::identity();
  // Position in the tracking space (0 for a controller without position).
  Vexo::Vector3 position;
  // Angular velocity.
  Vexo::Vector3 gyro;
  // Acceleration.
  Vexo::Vector3 accel;
  // Magnetic field.
  Vexo::Vector3 mag;
  // Each axis in [-1, 1]; exactly (0, 0) means nothing touches the surface.
  Vexo::Vector2 touchPos;
  // Change of touchPos since the previous event check.
  Vexo::Vector2 deltaTouch;
  // Whether a finger is on the touch surface.
  bool isTouching = false;
  // The controller was recentred during this frame's update.
  bool recentered = false;
  // Buttons held now.
  ControllerButton buttonsState = NoButtons();
  // Buttons pressed this frame.
  ControllerButton buttonsDown = NoButtons();
  // Buttons released this frame.
  ControllerButton buttonsUp = NoButtons();
  // Whether the controller is charging.
  bool isCharging = false;
  // Battery level in percent.
  int32_t batteryLevel = 0;
  // The features the controller reports.
  ControllerAvailableFeature availableFeature = FeaturesFromBits(0);

  // Position and rotation both available.
  bool Is6dof() const;
  // Whether the controller reports `feature`.
  bool IsFeatureAvailable(ControllerAvailableFeature feature) const;
  // A mask of several buttons answers true when any of them is set.
  bool GetButton(ControllerButton button) const { return HasAny(buttonsState, button); }
  // Whether any of the buttons was pressed this frame.
  bool GetButtonDown(ControllerButton button) const { return HasAny(buttonsDown, button); }
  // Whether any of the buttons was released this frame.
  bool GetButtonUp(ControllerButton button) const { return HasAny(buttonsUp, button); }

  // Back to the construction values; listeners, last-down times, deltaTouch and the last touch
  // position survive.
  void Reset();

  // The listener key is a single button: an action added under a combined mask never fires.
  void AddButtonListener(ButtonEventType buttonEventType, ControllerButton button, ButtonAction action);
  // Removes the last occurrence of the action; an action that is not registered changes nothing.
  void RemoveButtonListener(ButtonEventType buttonEventType, ControllerButton button, const ButtonAction& action);

  // Sets deltaTouch from the last touch position (zero on the first frame of a touch and on release).
  void UpdateDeltaTouch();
  // Raises Down, Pressing, Up and Click for this frame's button words, at the engine's unscaled
  // time and the facade's click interval.
  void CheckButtonEvents();
  // The same at a given time and click interval (seconds).
  void CheckButtonEvents(float unscaledTime, float clickInterval);
  // Runs the actions of one list in the order added. A throwing action is logged and the rest of
  // the list still runs.
  void TryInvokeListener(ButtonEventType buttonEventType, ControllerButton button);

  // Number of actions registered for one event and button (0 when none).
  size_t ListenerCount(ButtonEventType buttonEventType, ControllerButton button) const;

 private:
  // Lists are immutable once published: a change builds a new list, so an invocation in progress
  // keeps running the list it started with.
  using ActionList = std::shared_ptr<const std::vector<ButtonAction>>;
  using ListenerMap = std::map<ControllerButton, ActionList>;

  ListenerMap& MapFor(ButtonEventType buttonEventType);

  Vexo::Vector2 m_LastTouchPos;
  // Unscaled time of each button's last down, indexed by the button's bit position.
  std::array<std::optional<float>, 32> m_LastDownTimeDict{};
  std::array<std::unique_ptr<ListenerMap>, 4> m_ListenersArr{};
};

// The facade's two records, indexed by controller slot.
using ControllerStates = std::array<ControllerState, 2>;

}  // namespace LMKernal
