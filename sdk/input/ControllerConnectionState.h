/*
 * Lists the link states as signed values, with the error state below zero and the normal states
 * counting up from 0 to 3, and names them for logging. A fresh or reset ControllerState starts at
 * NOT_INITIALIZED.
 */
#pragma once
// Link state of a controller, as the native library reports it.
#include <cstdint>

namespace LMKernal {

enum class ControllerConnectionState : int32_t {
  CONTROLLER_CONNECTION_STATE_ERROR = -1,
  CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED = 0,
  CONTROLLER_CONNECTION_STATE_DISCONNECTED = 1,
  CONTROLLER_CONNECTION_STATE_CONNECTING = 2,
  CONTROLLER_CONNECTION_STATE_CONNECTED = 3,
};

constexpr const char* ToString(ControllerConnectionState v) {
  switch (v) {
    case ControllerConnectionState::CONTROLLER_CONNECTION_STATE_ERROR:
      return "CONTROLLER_CONNECTION_STATE_ERROR";
    case ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED:
      return "CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED";
    case ControllerConnectionState::CONTROLLER_CONNECTION_STATE_DISCONNECTED:
      return "CONTROLLER_CONNECTION_STATE_DISCONNECTED";
    case ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTING:
      return "CONTROLLER_CONNECTION_STATE_CONNECTING";
    case ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTED:
      return "CONTROLLER_CONNECTION_STATE_CONNECTED";
  }
  // Reached by a number outside -1 to 3, which a cast from a raw native value can produce; the
  // name stays printable instead of null.
  return "Unknown";
}

}  // namespace LMKernal
