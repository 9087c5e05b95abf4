/*
 * Gives each controller feature its own bit, so that one word can carry any combination, and
 * supplies the conversions from raw bits and the names for logging. ControllerState stores such a
 * word and tests it with masks.
 */
#pragma once
// What a controller offers, as a bit set reported by the native library per controller.
#include <cstdint>

namespace LMKernal {

// Each value must stay a distinct power of two, or a test for one feature would also answer for
// another.
enum class ControllerAvailableFeature : int32_t {
  CONTROLLER_AVAILABLE_FEATURE_POSITION = 1,
  CONTROLLER_AVAILABLE_FEATURE_ROTATION = 2,
  CONTROLLER_AVAILABLE_FEATURE_GYRO = 4,
  CONTROLLER_AVAILABLE_FEATURE_ACCEL = 8,
  CONTROLLER_AVAILABLE_FEATURE_MAG = 16,
  CONTROLLER_AVAILABLE_FEATURE_BATTERY = 32,
  CONTROLLER_AVAILABLE_FEATURE_CHARGING = 64,
  CONTROLLER_AVAILABLE_FEATURE_RECENTER = 128,
  CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE = 256,
};

// Joins features into one mask: POSITION | ROTATION is 1 | 2 = 3, a valid value of the type
// although no enumerator has it.
constexpr ControllerAvailableFeature operator|(ControllerAvailableFeature a, ControllerAvailableFeature b) {
  return static_cast<ControllerAvailableFeature>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// Bits are taken over unfiltered, so bits without an enumerator stay in the word; 0 means no
// features.
constexpr ControllerAvailableFeature FeaturesFromBits(uint32_t bits) {
  return static_cast<ControllerAvailableFeature>(bits);
}

// Names single features only. A combination such as 3, or an empty word, matches no case and gives
// "Unknown".
constexpr const char* ToString(ControllerAvailableFeature v) {
  switch (v) {
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_POSITION:
      return "CONTROLLER_AVAILABLE_FEATURE_POSITION";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION:
      return "CONTROLLER_AVAILABLE_FEATURE_ROTATION";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_GYRO:
      return "CONTROLLER_AVAILABLE_FEATURE_GYRO";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ACCEL:
      return "CONTROLLER_AVAILABLE_FEATURE_ACCEL";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_MAG:
      return "CONTROLLER_AVAILABLE_FEATURE_MAG";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_BATTERY:
      return "CONTROLLER_AVAILABLE_FEATURE_BATTERY";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_CHARGING:
      return "CONTROLLER_AVAILABLE_FEATURE_CHARGING";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_RECENTER:
      return "CONTROLLER_AVAILABLE_FEATURE_RECENTER";
    case ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE:
      return "CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE";
  }
  return "Unknown";
}

}  // namespace LMKernal
