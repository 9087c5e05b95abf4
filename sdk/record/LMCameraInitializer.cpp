#include "record/LMCameraInitializer.h"

#include "core/LMDebugger.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "tracking/LMFrame.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"

namespace LMKernal {

void LMCameraInitializer::Start() {
  m_TargetCamera = gameObject()->GetComponent<Vexo::Camera>();
  StartInitialize();
}

void LMCameraInitializer::SwitchToEyeParam(NativeDevice eye) {
  if (eye == m_DeviceType) return;
  m_DeviceType = eye;
  StartInitialize();
}

void LMCameraInitializer::StartInitialize() {
  if (m_Routine) StopCoroutine(m_Routine);
  IsInitialized = false;
  m_Routine = StartCoroutine(Initialize());
}

Vexo::Coroutine LMCameraInitializer::Initialize() {
  Vexo::Camera* camera = m_TargetCamera.Get();
  if (!camera) co_return;
  bool valid = false;
  EyeProjectMatrixData projection =
      LMFrame::GetEyeProjectMatrix(valid, camera->nearClipPlane(), camera->farClipPlane());
  while (!valid) {
    LMDebugger::Info("[LMCameraInitializer] Waitting to initialize camera param.");
    co_await Vexo::WaitForEndOfFrame{};
    camera = m_TargetCamera.Get();
    if (!camera) co_return;
    projection = LMFrame::GetEyeProjectMatrix(valid, camera->nearClipPlane(), camera->farClipPlane());
  }
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  if (m_DeviceType == NativeDevice::RGB_CAMERA && !(device && device->IsFeatureSupported(LM_FEATURE_RGB_CAMERA))) {
    LMDebugger::Warning("[LMCameraInitializer] Auto adaption for DevieType : {0} ==> {1}",
                        LMKernal::ToString(NativeDevice::RGB_CAMERA), LMKernal::ToString(NativeDevice::LEFT_DISPLAY));
    m_DeviceType = NativeDevice::LEFT_DISPLAY;
  }
  const EyePoseData poses = LMFrame::EyePoseFromHead();
  Vexo::Matrix4x4 matrix;
  Vexo::Pose pose;
  const char* name = "RGB";
  switch (m_DeviceType) {
    case NativeDevice::RIGHT_DISPLAY:
      matrix = projection.REyeMatrix, pose = poses.REyePose, name = "Right";
      break;
    case NativeDevice::LEFT_DISPLAY:
      matrix = projection.LEyeMatrix, pose = poses.LEyePose, name = "Left";
      break;
    default:
      matrix = projection.RGBEyeMatrix, pose = poses.RGBEyePose;
      break;
  }
  camera->SetProjectionMatrix(matrix);
  camera->transform()->SetLocalPosition(pose.position);
  camera->transform()->SetLocalRotation(pose.rotation);
  LMDebugger::Info(std::string("[LMCameraInitializer] ") + name + " Camera Project Matrix :" + matrix.ToString());
  LMDebugger::Info(std::string("[LMCameraInitializer] ") + name + " Camera pos:{0} rotation:{1}",
                   camera->transform()->localPosition().ToString(), camera->transform()->localRotation().ToString());
  IsInitialized = true;
}

}  // namespace LMKernal
