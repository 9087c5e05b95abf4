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

  // The transform matrix of a position and rotation (unit scale).
  static Vexo::Matrix4x4 GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation);
  // The transform matrix of a position, rotation and scale.
  static Vexo::Matrix4x4 GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation,
                                    const Vexo::Vector3& scale);
  // The translation of a transform matrix.
  static Vexo::Vector3 GetPositionFromTMatrix(const Vexo::Matrix4x4& m);
  // Look rotation along the third column with the second column as up.
  static Vexo::Quaternion GetRotationFromTMatrix(const Vexo::Matrix4x4& m);

  // A position between native (right-handed) and engine space: z negated (the same both ways).
  static Vexo::Vector3 ConvertPosition(const Vexo::Vector3& v);
  // A rotation between native and engine space: x and y negated (the same both ways).
  static Vexo::Quaternion ConvertOrientation(const Vexo::Quaternion& q);

  // A native pose matrix as an engine pose.
  static void ApiPoseToVexoPose(const NativeMat4f& apiPose, Vexo::Pose& pose);
  // A native pose matrix as an engine matrix.
  static void ApiPoseToVexoMatrix(const NativeMat4f& apiPose, Vexo::Matrix4x4& matrix);
  // An engine pose as a native pose matrix.
  static void VexoPoseToApiPose(const Vexo::Pose& pose, NativeMat4f& apiPose);

  // The projection of a field of view (tangents) with near and far planes, native convention.
  static NativeMat4f GetProjectionMatrixFromFov(const NativeFov4f& fov, float z_near, float z_far);

  // A pose of the native world placed into the engine world through the head tracker's world
  // offset; the input is already in engine handedness.
  static Vexo::Pose ApiWorldToVexoWorld(const Vexo::Pose& apiworld);

  // The computer-vision (y down) matrix of an engine pose.
  static Vexo::Matrix4x4 VexoPoseToCVMatrix(const Vexo::Pose& pose);
  // The computer-vision (y down) form of an engine matrix.
  static Vexo::Matrix4x4 VexoMatrixToCVMatrix(const Vexo::Matrix4x4& matrix);
};

}  // namespace LMKernal
