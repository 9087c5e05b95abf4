/*
 * Forwards controller calls to the native library through two kinds of handle: one for the
 * controller and one per slot for its state snapshot. Init fills them; after that UpdateState
 * refreshes a slot's snapshot, and the getters that go through StateHandle read from it, while
 * type, features, version and commands go to the controller handle with an index. Getters start
 * from a neutral local, so a call that writes nothing still gives a defined answer. Poses and
 * sensor vectors change coordinate space here, so callers work in engine space. Destroy sets the
 * handles back to 0, after which Init can run again.
 */
#include "input/NativeController.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "base/NativeMat4f.h"
#include "core/LMDebugger.h"
#include "core/NativeErrorListener.h"
#include "core/NativeResult.h"
#include "lm_api.h"

namespace LMKernal {

namespace {

constexpr bool Ok(LMApiResult r) { return r == LM_SUCCESS; }

// The cast relies on NativeResult using the same numbers as LMApiResult.
const char* ResultName(LMApiResult r) { return ToString(static_cast<NativeResult>(r)); }

}  // namespace

bool NativeController::Init() {
  uint64_t handle = 0;
  if (!Ok(LMControllerCreate(&handle))) {
    LMDebugger::Error("[NativeController] Create Failed!");
    m_ControllerHandle = 0;
    return false;
  }
  // Stored before the states are made, because GetControllerCount answers 0 without it. It also
  // stays set when a state fails below, so Destroy can still release the controller and the states
  // made so far.
  m_ControllerHandle = handle;
  LMControllerStart(m_ControllerHandle);
  int count = GetControllerCount();
  for (int i = 0; i < count; ++i) {
    uint64_t state = 0;
    LMApiResult r = LMControllerStateCreate(m_ControllerHandle, i, &state);
    if (!Ok(r)) {
      LMDebugger::Error(std::string("[NativeController] Create Failed!") + ResultName(r));
      return false;
    }
    // The index stays inside the array because GetControllerCount clamps its answer to the array's
    // size.
    m_StateHandles[static_cast<size_t>(i)] = state;
  }
  return true;
}

void NativeController::Pause() {
  if (m_ControllerHandle != 0) LMControllerPause(m_ControllerHandle);
}

void NativeController::Resume() {
  if (m_ControllerHandle != 0) LMControllerResume(m_ControllerHandle);
}

void NativeController::Stop() {
  if (m_ControllerHandle != 0) LMControllerStop(m_ControllerHandle);
}

void NativeController::Destroy() {
  if (m_ControllerHandle == 0) return;
  // The order is stop, states, controller: the states were created from this controller handle, so
  // it has to be the last to go. The handle is then zeroed, which turns a second Destroy into a
  // no-op.
  LMControllerStop(m_ControllerHandle);
  // The state objects go with their controller, so no native handle outlives the wrapper.
  for (int i = 0; i < static_cast<int>(m_StateHandles.size()); ++i) DestroyState(i);
  LMControllerDestroy(m_ControllerHandle);
  m_ControllerHandle = 0;
}

// The 0 for a bad index lets the state getters skip their own range check; they pass it on and
// rely on their preset defaults.
uint64_t NativeController::StateHandle(int index) const {
  if (index < 0 || index >= static_cast<int>(m_StateHandles.size())) return 0;
  return m_StateHandles[static_cast<size_t>(index)];
}

// The clamp keeps the count usable as a loop bound over the slots: a reported 3 becomes 2, and a
// negative count becomes 0.
int NativeController::GetControllerCount() {
  if (m_ControllerHandle == 0) return 0;
  int32_t count = 0;
  if (!Ok(LMControllerGetCount(m_ControllerHandle, &count))) {
    LMDebugger::Error("Get Controller Count Failed!");
  }
  // Asked many times a frame, so it only reads: a controller that came after the start gets its
  // state object from the frame's UpdateState.
  return std::clamp<int>(count, 0, static_cast<int>(m_StateHandles.size()));
}

// Gives the highest filled slot plus one, not the number of filled slots, so a loop below it
// reaches every state. With handles {0, h} it answers 2, with {h, 0} it answers 1.
int NativeController::StateSlotCount() const {
  int slots = 0;
  for (int i = 0; i < static_cast<int>(m_StateHandles.size()); ++i)
    if (m_StateHandles[static_cast<size_t>(i)] != 0) slots = i + 1;
  return slots;
}

uint32_t NativeController::GetAvailableFeatures(int index) {
  if (m_ControllerHandle == 0) return 0;
  uint32_t features = 0;
  return Ok(LMControllerGetAvailableFeatures(m_ControllerHandle, index, &features)) ? features : 0;
}

ControllerType NativeController::GetControllerType(int index) {
  if (m_ControllerHandle == 0) return ControllerType::CONTROLLER_TYPE_UNKNOWN;
  LMControllerType type = LM_CONTROLLER_TYPE_UNKNOWN;
  if (!Ok(LMControllerGetType(m_ControllerHandle, index, &type))) return ControllerType::CONTROLLER_TYPE_UNKNOWN;
  return static_cast<ControllerType>(type);
}

// The call's result is not looked at: `state` keeps its preset value unless the library overwrites
// it. The battery, charging and touch flag getters work the same way.
ControllerConnectionState NativeController::GetConnectionState(int index) {
  LMControllerConnectionState state = LM_CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED;
  LMControllerStateGetConnectionState(StateHandle(index), &state);
  return static_cast<ControllerConnectionState>(state);
}

int NativeController::GetBatteryLevel(int index) {
  int32_t level = -1;
  LMControllerStateGetBatteryLevel(StateHandle(index), &level);
  return level;
}

// Only the value 1 counts as true; any other number the library writes reads as false.
bool NativeController::IsCharging(int index) {
  int32_t v = 0;
  LMControllerStateGetCharging(StateHandle(index), &v);
  return v == 1;
}

bool NativeController::IsTouching(int index) {
  int32_t v = 0;
  LMControllerStateTouchState(StateHandle(index), &v);
  return v == 1;
}

bool NativeController::GetTouchUp(int index) {
  int32_t v = 0;
  LMControllerStateGetTouchUp(StateHandle(index), &v);
  return v == 1;
}

bool NativeController::GetTouchDown(int index) {
  int32_t v = 0;
  LMControllerStateGetTouchDown(StateHandle(index), &v);
  return v == 1;
}

// The native matrix passes through FromApi into the wrapper's own matrix type before the
// conversion to an engine pose. UpdateHeadPose goes the opposite way.
Vexo::Pose NativeController::GetPose(int index) {
  LMApiMat4f raw{};
  if (!Ok(LMControllerStateGetPose(StateHandle(index), &raw))) return Vexo::Pose::identity();
  Vexo::Pose pose;
  ConversionUtility::ApiPoseToVexoPose(FromApi(raw), pose);
  return pose;
}

namespace {

using Vec3Getter = LMApiResult (*)(uint64_t, LMApiVector3f*);

// Shared by the gyro, accelerometer and magnetometer getters, so the change of handedness is made
// in one place: a native (1, 2, 3) comes back as (1, 2, -3).
Vexo::Vector3 ReadVector3(Vec3Getter getter, uint64_t state) {
  LMApiVector3f v{};
  if (!Ok(getter(state, &v))) return Vexo::Vector3::zero();
  return {v.X, v.Y, -v.Z};
}

// Shared by the three button getters. The result code is dropped, so the word stays 0, meaning no
// buttons, unless the getter writes it.
uint32_t ReadWord(LMApiResult (*getter)(uint64_t, uint32_t*), uint64_t state) {
  uint32_t w = 0;
  getter(state, &w);
  return w;
}

}  // namespace

Vexo::Vector3 NativeController::GetGyro(int index) {
  return ReadVector3(&LMControllerStateGetGyro, StateHandle(index));
}
Vexo::Vector3 NativeController::GetAccel(int index) {
  return ReadVector3(&LMControllerStateGetAccel, StateHandle(index));
}
Vexo::Vector3 NativeController::GetMag(int index) { return ReadVector3(&LMControllerStateGetMag, StateHandle(index)); }

Vexo::Vector2 NativeController::GetTouch(int index) {
  LMApiVector2f v{};
  if (!Ok(LMControllerStateGetTouchPose(StateHandle(index), &v))) return Vexo::Vector2::zero();
  return {v.X, v.Y};
}

uint32_t NativeController::GetButtonState(int index) {
  return ReadWord(&LMControllerStateGetButtonState, StateHandle(index));
}
uint32_t NativeController::GetButtonUp(int index) {
  return ReadWord(&LMControllerStateGetButtonUp, StateHandle(index));
}
uint32_t NativeController::GetButtonDown(int index) {
  return ReadWord(&LMControllerStateGetButtonDown, StateHandle(index));
}

bool NativeController::UpdateState(int index) {
  if (m_ControllerHandle == 0) return false;
  if (index < 0 || index >= static_cast<int>(m_StateHandles.size())) return false;
  // A reference into the array, so the handle created below is kept for later frames.
  uint64_t& state = m_StateHandles[static_cast<size_t>(index)];
  if (state == 0) {
    uint64_t created = 0;
    // A failed creation leaves the slot at 0, so the next UpdateState for it tries again.
    if (Ok(LMControllerStateCreate(m_ControllerHandle, index, &created))) state = created;
  }
  if (state == 0) return false;
  return Ok(LMControllerStateUpdate(state));
}

void NativeController::UpdateHeadPose(const Vexo::Pose& hmdPose) {
  if (m_ControllerHandle == 0) return;
  NativeMat4f native;
  ConversionUtility::VexoPoseToApiPose(hmdPose, native);
  const LMApiMat4f raw = ToApi(native);
  LMControllerSetHeadPose(m_ControllerHandle, &raw);
}

std::string NativeController::GetVersion(int index) {
  if (m_ControllerHandle == 0) return {};
  char buffer[128] = {};
  if (!Ok(LMControllerGetVersion(m_ControllerHandle, index, buffer, static_cast<int32_t>(sizeof(buffer))))) return {};
  // ASCII only; the text ends at the first NUL or at the end of the buffer.
  size_t length = strnlen(buffer, sizeof(buffer));
  std::string text(buffer, length);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  }
  return text;
}

HandednessType NativeController::GetHandednessType() {
  LMHandednessType handedness = LM_RIGHT_HANDEDNESS;
  LMApiResult r = LMControllerGetHandednessType(m_ControllerHandle, &handedness);
  NativeErrorListener::Check(static_cast<NativeResult>(r), this, "GetHandednessType", false);
  // Any value other than LEFT, including one the enum does not name, counts as RIGHT.
  return handedness == LM_LEFT_HANDEDNESS ? HandednessType::LEFT_HANDEDNESS : HandednessType::RIGHT_HANDEDNESS;
}

void NativeController::RecenterController(int index) {
  if (m_ControllerHandle != 0) LMControllerRecenter(m_ControllerHandle, index);
}

void NativeController::TriggerHapticVibrate(int index, int64_t duration, float frequency, float amplitude) {
  if (m_ControllerHandle != 0) LMControllerHapticVibrate(m_ControllerHandle, index, duration, frequency, amplitude);
}

// Zeroing the slot makes a repeated call harmless and lets UpdateState create a new state there
// while the controller exists.
void NativeController::DestroyState(int index) {
  if (index < 0 || index >= static_cast<int>(m_StateHandles.size())) return;
  uint64_t& state = m_StateHandles[static_cast<size_t>(index)];
  if (state == 0) return;
  LMControllerStateDestroy(state);
  state = 0;
}

}  // namespace LMKernal
