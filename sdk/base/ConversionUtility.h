#pragma once
// Conversions between the glasses library's right-handed space and the engine's left-handed one
// (y up, z forward), transform-matrix helpers, projection from a field of view, and the
// computer-vision (y down) form of a pose. Pure functions, any thread, except ApiWorldToVexoWorld,
// which reads the head tracker's world offset and belongs to the main thread.
#include "base/NativeFov4f.h"
#include "base/NativeMat4f.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Pose.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector3.h"

namespace LMKernal {

class ConversionUtility {
 public:
  ConversionUtility() = delete;

  static Vexo::Matrix4x4 GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation);
  static Vexo::Matrix4x4 GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation,
                                    const Vexo::Vector3& scale);
  static Vexo::Vector3 GetPositionFromTMatrix(const Vexo::Matrix4x4& m);
  // Look rotation along the third column with the second column as up.
  static Vexo::Quaternion GetRotationFromTMatrix(const Vexo::Matrix4x4& m);

  static Vexo::Vector3 ConvertPosition(const Vexo::Vector3& v);
  static Vexo::Quaternion ConvertOrientation(const Vexo::Quaternion& q);

  static void ApiPoseToVexoPose(const NativeMat4f& apiPose, Vexo::Pose& pose);
  static void ApiPoseToVexoMatrix(const NativeMat4f& apiPose, Vexo::Matrix4x4& matrix);
  static void VexoPoseToApiPose(const Vexo::Pose& pose, NativeMat4f& apiPose);

  static NativeMat4f GetProjectionMatrixFromFov(const NativeFov4f& fov, float z_near, float z_far);

  // A pose of the native world placed into the engine world through the head tracker's world
  // offset; the input is already in engine handedness.
  static Vexo::Pose ApiWorldToVexoWorld(const Vexo::Pose& apiworld);

  static Vexo::Matrix4x4 VexoPoseToCVMatrix(const Vexo::Pose& pose);
  static Vexo::Matrix4x4 VexoMatrixToCVMatrix(const Vexo::Matrix4x4& matrix);
};

}  // namespace LMKernal
