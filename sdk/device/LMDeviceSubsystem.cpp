#include "device/LMDeviceSubsystem.h"

#include <exception>
#include <string>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "core/LMDebugger.h"
#include "core/MainThreadDispather.h"
#include "core/NativeErrorListener.h"
#include "device/LMDeviceSubsystemDescriptor.h"
#include "lm_api.h"

namespace LMKernal {

namespace {

LMDeviceSubsystem* FromUserData(uint64_t userData) {
  return reinterpret_cast<LMDeviceSubsystem*>(static_cast<uintptr_t>(userData));
}

// Every callback body runs inside this guard: an exception must never unwind into the library.
template <typename F>
void Guarded(const char* callbackName, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    try {
      LMDebugger::Error(std::string("[LMDeviceSubsystem] ") + callbackName + " error:" + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      LMDebugger::Error(std::string("[LMDeviceSubsystem] ") + callbackName + " error: unknown exception");
    } catch (...) {
    }
  }
}

void OnWearingState(uint64_t, LMGlassesEventType state, uint64_t userData) noexcept {
  Guarded("OnWearingState", [&] {
    LMDeviceSubsystem* self = FromUserData(userData);
    const auto type = static_cast<GlassesEventType>(state);
    MainThreadDispather::QueueOnMainThread([self, type] { self->OnGlassesWear.Invoke(type); });
  });
}

void OnDisconnect(uint64_t, LMGlassesDisconnectReason reason, uint64_t userData) noexcept {
  Guarded("OnDisconnect",
          [&] { FromUserData(userData)->OnGlassesDisconnect.Invoke(static_cast<GlassesDisconnectReason>(reason)); });
}

void OnKey(uint64_t, LMGlassesKeyType key, LMGlassesKeyState state, uint64_t userData) noexcept {
  Guarded("OnKey", [&] {
    LMDeviceSubsystem* self = FromUserData(userData);
    MainThreadDispather::QueueOnMainThread([self, key, state] { self->OnGlassesKeyEvent.Invoke(key, state); });
  });
}

void OnBrightness(uint64_t, int32_t brightness, uint64_t userData) noexcept {
  Guarded("OnBrightness", [&] {
    LMDeviceSubsystem* self = FromUserData(userData);
    MainThreadDispather::QueueOnMainThread([self, brightness] { self->OnBrightnessChanged.Invoke(brightness); });
  });
}

void OnTemperature(uint64_t, LMGlassesTemperatureLevel level, float celsius, uint64_t userData) noexcept {
  Guarded("OnTemperature", [&] {
    LMDeviceSubsystem* self = FromUserData(userData);
    MainThreadDispather::QueueOnMainThread(
        [self, level, celsius] { self->OnTemperatureChanged.Invoke(level, celsius); });
  });
}

}  // namespace

LMDeviceSubsystem::LMDeviceSubsystem(LMDeviceSubsystemDescriptor* descriptor) : IntegratedSubsystem(descriptor) {}

void LMDeviceSubsystem::CreateAndStartNative() {
  uint64_t handle = m_Handle.load();
  if (handle == 0) {
    NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlCreate(&handle)), this, "Create", true);
    m_Handle.store(handle);
  }
  const uint64_t self = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
  NativeErrorListener::Check(
      static_cast<NativeResult>(LMGlassesControlSetWearingStateCallback(handle, &OnWearingState, self)), this,
      "SetWearingStateCallback", false);
  NativeErrorListener::Check(
      static_cast<NativeResult>(LMGlassesControlSetDisconnectCallback(handle, &OnDisconnect, self)), this,
      "SetDisconnectCallback", false);
  NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlSetKeyEventCallback(handle, &OnKey, self)), this,
                             "SetKeyEventCallback", false);
  NativeErrorListener::Check(
      static_cast<NativeResult>(LMGlassesControlSetBrightnessCallback(handle, &OnBrightness, self)), this,
      "SetBrightnessCallback", false);
  NativeErrorListener::Check(
      static_cast<NativeResult>(LMGlassesControlSetTemperatureCallback(handle, &OnTemperature, self)), this,
      "SetTemperatureCallback", false);
  NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlStart(handle)), this, "Start", true);
}

void LMDeviceSubsystem::DestroyNative() {
  const uint64_t handle = m_Handle.exchange(0);
  if (handle == 0) return;
  // Callbacks go first so that none arrives for a half-destroyed object.
  LMGlassesControlSetWearingStateCallback(handle, nullptr, 0);
  LMGlassesControlSetDisconnectCallback(handle, nullptr, 0);
  LMGlassesControlSetKeyEventCallback(handle, nullptr, 0);
  LMGlassesControlSetBrightnessCallback(handle, nullptr, 0);
  LMGlassesControlSetTemperatureCallback(handle, nullptr, 0);
  NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlStop(handle)), this, "Stop", false);
  NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlDestroy(handle)), this, "Destroy", false);
}

void LMDeviceSubsystem::Start() {
  if (running()) return;
  CreateAndStartNative();
  IntegratedSubsystem<>::Start();
}

void LMDeviceSubsystem::Pause() {
  if (!running()) return;
  const uint64_t handle = m_Handle.load();
  if (handle != 0) {
    NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlPause(handle)), this, "Pause", false);
  }
  IntegratedSubsystem<>::Pause();
}

void LMDeviceSubsystem::Resume() {
  if (running()) return;
  if (m_ResetOnNextResume.exchange(false)) {
    LMDebugger::Info("[LMDeviceSubsystem] Reset glasses control on resume");
    DestroyNative();
    CreateAndStartNative();
  } else if (m_Handle.load() == 0) {
    CreateAndStartNative();
  } else {
    NativeErrorListener::Check(static_cast<NativeResult>(LMGlassesControlResume(m_Handle.load())), this, "Resume",
                               false);
  }
  IntegratedSubsystem<>::Resume();
}

void LMDeviceSubsystem::Stop() {
  DestroyNative();
  IntegratedSubsystem<>::Stop();
}

LMDeviceType LMDeviceSubsystem::GetDeviceType() const {
  const uint64_t handle = m_Handle.load();
  LMApiDeviceType type = LM_DEVICE_TYPE_INVALID;
  if (handle == 0 || LMGlassesControlGetDeviceType(handle, &type) != LM_SUCCESS) return LMDeviceType::Invalid;
  return static_cast<LMDeviceType>(type);
}

bool LMDeviceSubsystem::IsFeatureSupported(int32_t feature) const {
  const uint64_t handle = m_Handle.load();
  int32_t supported = 0;
  if (handle == 0 || LMGlassesControlIsFeatureSupported(handle, feature, &supported) != LM_SUCCESS) return false;
  return supported != 0;
}

Vexo::Pose LMDeviceSubsystem::GetDevicePoseFromHead(NativeDevice device) const {
  Vexo::Pose pose = Vexo::Pose::identity();
  const uint64_t handle = m_Handle.load();
  if (handle == 0) return pose;
  LMApiMat4f native = ToApi(NativeMat4f::identity());
  const auto result = static_cast<NativeResult>(
      LMGlassesControlGetDevicePoseFromHead(handle, static_cast<LMNativeDevice>(device), &native));
  if (result != NativeResult::Success) {
    NativeErrorListener::Check(result, this, "GetDevicePoseFromHead", false);
    return pose;
  }
  ConversionUtility::ApiPoseToVexoPose(FromApi(native), pose);
  return pose;
}

bool LMDeviceSubsystem::GetEyeFov(NativeEye eye, NativeFov4f& fov) const {
  const uint64_t handle = m_Handle.load();
  if (handle == 0) return false;
  LMApiFov4f native{};
  const auto result =
      static_cast<NativeResult>(LMGlassesControlGetEyeFov(handle, static_cast<LMNativeEye>(eye), &native));
  if (result != NativeResult::Success) {
    NativeErrorListener::Check(result, this, "GetEyeFov", false);
    return false;
  }
  fov = FromApi(native);
  return true;
}

EyeProjectMatrixData LMDeviceSubsystem::GetEyeProjectMatrix(bool& result, float znear, float zfar) const {
  EyeProjectMatrixData data{Vexo::Matrix4x4::identity(), Vexo::Matrix4x4::identity(), Vexo::Matrix4x4::identity()};
  NativeFov4f fov;
  const bool left = GetEyeFov(NativeEye::LEFT, fov);
  if (left) data.LEyeMatrix = ConversionUtility::GetProjectionMatrixFromFov(fov, znear, zfar).ToVexoMat4f();
  const bool right = GetEyeFov(NativeEye::RIGHT, fov);
  if (right) data.REyeMatrix = ConversionUtility::GetProjectionMatrixFromFov(fov, znear, zfar).ToVexoMat4f();
  // Glasses without the camera have no field of view for it, and asking would log an error.
  if (IsFeatureSupported(LM_FEATURE_RGB_CAMERA) && GetEyeFov(NativeEye::RGB, fov)) {
    data.RGBEyeMatrix = ConversionUtility::GetProjectionMatrixFromFov(fov, znear, zfar).ToVexoMat4f();
  }
  result = left && right;
  return data;
}

NativeMat3f LMDeviceSubsystem::GetDeviceIntrinsicMatrix(NativeDevice device) const {
  const uint64_t handle = m_Handle.load();
  LMApiMat3f native{};
  if (handle == 0) return FromApi(native);
  const auto result = static_cast<NativeResult>(
      LMGlassesControlGetDeviceIntrinsicMatrix(handle, static_cast<LMNativeDevice>(device), &native));
  if (result != NativeResult::Success) NativeErrorListener::Check(result, this, "GetDeviceIntrinsicMatrix", false);
  return FromApi(native);
}

LMDistortionParams LMDeviceSubsystem::GetDeviceDistortion(NativeDevice device) const {
  const uint64_t handle = m_Handle.load();
  if (handle == 0) return {};
  LMApiDistortionParams native{};
  const auto result = static_cast<NativeResult>(
      LMGlassesControlGetDeviceDistortion(handle, static_cast<LMNativeDevice>(device), &native));
  if (result != NativeResult::Success) {
    NativeErrorListener::Check(result, this, "GetDeviceDistortion", false);
    return {};
  }
  return FromApi(native);
}

NativeResolution LMDeviceSubsystem::GetDeviceResolution(NativeDevice device) const {
  const uint64_t handle = m_Handle.load();
  LMApiResolution native{};
  if (handle == 0) return {};
  const auto result = static_cast<NativeResult>(
      LMGlassesControlGetDeviceResolution(handle, static_cast<LMNativeDevice>(device), &native));
  if (result != NativeResult::Success) {
    NativeErrorListener::Check(result, this, "GetDeviceResolution", false);
    return {};
  }
  return FromApi(native);
}

}  // namespace LMKernal
