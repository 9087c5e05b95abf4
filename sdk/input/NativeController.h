#pragma once
// Wrapper over the native controller functions: owns the controller handle and one state handle
// per slot. Failed getters answer neutral values and raise nothing. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "input/ControllerConnectionState.h"
#include "input/ControllerType.h"
#include "input/HandednessType.h"
#include "vexo/Pose.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace LMKernal {

class NativeController {
 public:
  NativeController() = default;
  NativeController(const NativeController&) = delete;
  NativeController& operator=(const NativeController&) = delete;

  // Creates and starts the controller and a state object per reported controller.
  bool Init();
  // Pauses the controller.
  void Pause();
  // Resumes the controller.
  void Resume();
  // Stops the controller.
  void Stop();
  // Stops the controller, destroys its per-slot state objects, then the controller.
  void Destroy();

  // 0 without a controller; never more than the two slots.
  int GetControllerCount();
  // Slots that have a native state (a controller that went away keeps its slot, so its state
  // still reads as disconnected).
  int StateSlotCount() const;
  // The features a controller reports (bits), 0 on failure.
  uint32_t GetAvailableFeatures(int index);
  // A controller's type, UNKNOWN on failure.
  ControllerType GetControllerType(int index);
  // A controller's connection state, NOT_INITIALIZED unless the library writes it.
  ControllerConnectionState GetConnectionState(int index);
  // -1 when the library leaves the value untouched.
  int GetBatteryLevel(int index);
  // Whether a controller is charging.
  bool IsCharging(int index);
  // Whether a finger is on a controller's touch surface.
  bool IsTouching(int index);
  // Whether the finger lifted this update.
  bool GetTouchUp(int index);
  // Whether the finger touched down this update.
  bool GetTouchDown(int index);
  // Engine-space pose; identity when the call fails.
  Vexo::Pose GetPose(int index);
  // Angular velocity (z negated into engine space), zero on failure.
  Vexo::Vector3 GetGyro(int index);
  // Acceleration (z negated into engine space), zero on failure.
  Vexo::Vector3 GetAccel(int index);
  // Magnetic field (z negated into engine space), zero on failure.
  Vexo::Vector3 GetMag(int index);
  // Touch position, zero on failure.
  Vexo::Vector2 GetTouch(int index);
  // Buttons held (bits), 0 on failure.
  uint32_t GetButtonState(int index);
  // Buttons released this update (bits), 0 on failure.
  uint32_t GetButtonUp(int index);
  // Buttons pressed this update (bits), 0 on failure.
  uint32_t GetButtonDown(int index);
  // Takes this frame's snapshot of a slot, creating its state object when it has none yet.
  bool UpdateState(int index);
  // Passes the head pose (engine space) to the controller.
  void UpdateHeadPose(const Vexo::Pose& hmdPose);
  // A controller's version text, empty without a controller or on failure.
  std::string GetVersion(int index);
  // Handedness the library reports (RIGHT when it fails; the result goes to the error check).
  HandednessType GetHandednessType();
  // Recentres a controller.
  void RecenterController(int index);
  // Vibrates a controller for `duration` nanoseconds at `frequency` Hz and `amplitude`.
  void TriggerHapticVibrate(int index, int64_t duration, float frequency, float amplitude);
  // Destroys a slot's state object.
  void DestroyState(int index);

  // The native controller handle, 0 without one.
  uint64_t ControllerHandle() const { return m_ControllerHandle; }

 private:
  // The slot's state handle, 0 for an index outside the slots or a slot without one.
  uint64_t StateHandle(int index) const;

  uint64_t m_ControllerHandle = 0;
  std::array<uint64_t, 2> m_StateHandles{};
};

}  // namespace LMKernal
