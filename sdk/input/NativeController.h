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
  void Pause();
  void Resume();
  void Stop();
  // Stops the controller, destroys its per-slot state objects, then the controller.
  void Destroy();

  // 0 without a controller; never more than the two slots.
  int GetControllerCount();
  // Slots that have a native state (a controller that went away keeps its slot, so its state
  // still reads as disconnected).
  int StateSlotCount() const;
  uint32_t GetAvailableFeatures(int index);
  ControllerType GetControllerType(int index);
  ControllerConnectionState GetConnectionState(int index);
  // -1 when the library leaves the value untouched.
  int GetBatteryLevel(int index);
  bool IsCharging(int index);
  bool IsTouching(int index);
  bool GetTouchUp(int index);
  bool GetTouchDown(int index);
  // Engine-space pose; identity when the call fails.
  Vexo::Pose GetPose(int index);
  Vexo::Vector3 GetGyro(int index);
  Vexo::Vector3 GetAccel(int index);
  Vexo::Vector3 GetMag(int index);
  Vexo::Vector2 GetTouch(int index);
  uint32_t GetButtonState(int index);
  uint32_t GetButtonUp(int index);
  uint32_t GetButtonDown(int index);
  // Takes this frame's snapshot of a slot, creating its state object when it has none yet.
  bool UpdateState(int index);
  void UpdateHeadPose(const Vexo::Pose& hmdPose);
  std::string GetVersion(int index);
  HandednessType GetHandednessType();
  void RecenterController(int index);
  void TriggerHapticVibrate(int index, int64_t duration, float frequency, float amplitude);
  void DestroyState(int index);

  uint64_t ControllerHandle() const { return m_ControllerHandle; }

 private:
  // The slot's state handle, 0 for an index outside the slots or a slot without one.
  uint64_t StateHandle(int index) const;

  uint64_t m_ControllerHandle = 0;
  std::array<uint64_t, 2> m_StateHandles{};
  bool m_StatesReady = false;  // Init created the states of the controllers there at the start
};

}  // namespace LMKernal
