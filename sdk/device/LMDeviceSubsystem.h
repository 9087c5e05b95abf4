#pragma once
// The glasses control subsystem: owns the native glasses-control object, answers device queries
// (model, features, display and camera parameters) and turns the glasses' callbacks into events.
//
// Threads: Start/Pause/Resume/Stop run on the main thread or the SDK worker. Native callbacks
// arrive on the library's event thread; wear, key, brightness and temperature events are moved
// to the main thread before they are raised, the disconnect event is raised on the event thread
// (its handler hands the work to the SDK worker). No exception crosses back into the library.
#include <atomic>
#include <cstdint>

#include "base/Event.h"
#include "base/EyeProjectMatrixData.h"
#include "base/GlassesDisconnectReason.h"
#include "base/GlassesEventType.h"
#include "base/LMDeviceType.h"
#include "base/LMDistortionParams.h"
#include "base/NativeDevice.h"
#include "base/NativeEye.h"
#include "base/NativeFov4f.h"
#include "base/NativeMat3f.h"
#include "base/NativeResolution.h"
#include "core/IntegratedSubsystem.h"
#include "vexo/Pose.h"

namespace LMKernal {

class LMDeviceSubsystemDescriptor;

class LMDeviceSubsystem : public IntegratedSubsystem<LMDeviceSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor; the native object is made by Start.
  explicit LMDeviceSubsystem(LMDeviceSubsystemDescriptor* descriptor);

  // Creates the native object when there is none, registers the callbacks and starts it.
  // A failing native call goes through the error listener and throws when it is fatal.
  void Start() override;
  void Pause() override;
  // After MarkResetOnNextResume the native object is made afresh instead of resumed.
  void Resume() override;
  // Stops and destroys the native object; a later Start makes a new one.
  void Stop() override;

  // Makes the next Resume create the native object afresh.
  void MarkResetOnNextResume() { m_ResetOnNextResume.store(true); }
  // Whether the next Resume creates the native object afresh.
  bool IsResetOnNextResume() const { return m_ResetOnNextResume.load(); }
  // The native glasses-control handle, 0 without one.
  uint64_t GlassesControlHandle() const { return m_Handle.load(); }

  // Device queries; each answers the "nothing known" value without a native object.
  LMDeviceType GetDeviceType() const;
  // Whether the glasses support a feature (LM_FEATURE_*).
  bool IsFeatureSupported(int32_t feature) const;
  // Pose of a display or camera relative to the head, engine handedness; identity when unknown.
  Vexo::Pose GetDevicePoseFromHead(NativeDevice device) const;
  // Projections of the left, right and RGB eyes from their fields of view; `result` is true when
  // both display eyes were known (an unknown eye keeps the identity matrix).
  EyeProjectMatrixData GetEyeProjectMatrix(bool& result, float znear, float zfar) const;
  // The camera intrinsics of a device (identity when unknown).
  NativeMat3f GetDeviceIntrinsicMatrix(NativeDevice device) const;
  // The lens distortion of a device.
  LMDistortionParams GetDeviceDistortion(NativeDevice device) const;
  // The resolution of a display or camera (0 x 0 when unknown).
  NativeResolution GetDeviceResolution(NativeDevice device) const;
  // False, with `fov` untouched, when the eye's field of view is unknown.
  bool GetEyeFov(NativeEye eye, NativeFov4f& fov) const;

  // Glasses events. OnGlassesWear, key, brightness and temperature events are raised on the main
  // thread; OnGlassesDisconnect on the library's event thread.
  Event<GlassesEventType> OnGlassesWear;
  // Raised with the reason the glasses disconnect or ask the app to quit.
  Event<GlassesDisconnectReason> OnGlassesDisconnect;
  Event<int32_t, int32_t> OnGlassesKeyEvent;   // key, key state
  Event<int32_t> OnBrightnessChanged;          // brightness
  Event<int32_t, float> OnTemperatureChanged;  // level, degrees Celsius

 private:
  void CreateAndStartNative();
  void DestroyNative();

  std::atomic<uint64_t> m_Handle{0};
  std::atomic<bool> m_ResetOnNextResume{false};
};

}  // namespace LMKernal
