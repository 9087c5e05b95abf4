/*
 * Moves poses between two handednesses by mirroring one axis on both sides of a transform matrix,
 * and builds projections from field-of-view tangents. Native poses pass through FlipZ in either
 * direction, since the mirror undoes itself; the computer-vision forms use FlipY instead. The code
 * here keeps no state.
 */
#include "base/ConversionUtility.h"

namespace LMKernal {

namespace {

// S * m * S^-1 with S = diag(1, 1, -1, 1): every element whose row or column (but not both) is the
// z axis changes sign. Done element-wise, which is exact, instead of two matrix products.
Vexo::Matrix4x4 FlipZ(const Vexo::Matrix4x4& m) {
  Vexo::Matrix4x4 r = m;
  // m22 lies in both the z row and the z column, so its two sign changes cancel.
  r.m20 = -r.m20;
  r.m21 = -r.m21;
  r.m23 = -r.m23;
  r.m02 = -r.m02;
  r.m12 = -r.m12;
  r.m32 = -r.m32;
  return r;
}

// The same conjugation with S' = diag(1, -1, 1, 1).
Vexo::Matrix4x4 FlipY(const Vexo::Matrix4x4& m) {
  Vexo::Matrix4x4 r = m;
  r.m10 = -r.m10;
  r.m12 = -r.m12;
  r.m13 = -r.m13;
  r.m01 = -r.m01;
  r.m21 = -r.m21;
  r.m31 = -r.m31;
  return r;
}

Vexo::Vector3 Xyz(const Vexo::Vector4& v) { return Vexo::Vector3(v.x, v.y, v.z); }

}  // namespace

Vexo::Matrix4x4 ConversionUtility::GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation) {
  return Vexo::Matrix4x4::TRS(position, rotation, Vexo::Vector3::one());
}

Vexo::Matrix4x4 ConversionUtility::GetTMatrix(const Vexo::Vector3& position, const Vexo::Quaternion& rotation,
                                              const Vexo::Vector3& scale) {
  return Vexo::Matrix4x4::TRS(position, rotation, scale);
}

Vexo::Vector3 ConversionUtility::GetPositionFromTMatrix(const Vexo::Matrix4x4& m) {
  return Vexo::Vector3(m.m03, m.m13, m.m23);
}

Vexo::Quaternion ConversionUtility::GetRotationFromTMatrix(const Vexo::Matrix4x4& m) {
  return Vexo::Quaternion::LookRotation(Xyz(m.GetColumn(2)), Xyz(m.GetColumn(1)));
}

Vexo::Vector3 ConversionUtility::ConvertPosition(const Vexo::Vector3& v) { return Vexo::Vector3(v.x, v.y, -v.z); }

Vexo::Quaternion ConversionUtility::ConvertOrientation(const Vexo::Quaternion& q) {
  // Mirroring z reverses turns about x and y but not about z: +90 degrees about y becomes -90.
  return Vexo::Quaternion(-q.x, -q.y, q.z, q.w);
}

void ConversionUtility::ApiPoseToVexoPose(const NativeMat4f& apiPose, Vexo::Pose& pose) {
  const Vexo::Matrix4x4 m = FlipZ(apiPose.ToVexoMat4f());
  pose.position = GetPositionFromTMatrix(m);
  pose.rotation = m.rotation();
}

void ConversionUtility::ApiPoseToVexoMatrix(const NativeMat4f& apiPose, Vexo::Matrix4x4& matrix) {
  matrix = FlipZ(apiPose.ToVexoMat4f());
}

void ConversionUtility::VexoPoseToApiPose(const Vexo::Pose& pose, NativeMat4f& apiPose) {
  // The flipped matrix is taken apart and rebuilt from position and rotation, so the result has
  // unit scale.
  const Vexo::Matrix4x4 m = FlipZ(GetTMatrix(pose.position, pose.rotation));
  const Vexo::Vector3 position = GetPositionFromTMatrix(m);
  const Vexo::Quaternion rotation = GetRotationFromTMatrix(m);
  apiPose = NativeMat4f(GetTMatrix(position, rotation));
}

NativeMat4f ConversionUtility::GetProjectionMatrixFromFov(const NativeFov4f& fov, float z_near, float z_far) {
  const float l = fov.left_tan;
  const float r = fov.right_tan;
  const float t = fov.top_tan;
  const float b = fov.bottom_tan;
  const float n = z_near;
  const float f = z_far;
  NativeMat4f m;  // all zero
  // Needs r != l, t != b and n != f, or a division by zero follows. Tangents of -1 and 1 give a
  // scale of 1 and no off-centre shift.
  m.column0.X = 2.0f / (r - l);
  m.column1.Y = 2.0f / (t - b);
  m.column2.X = (r + l) / (r - l);
  m.column2.Y = (t + b) / (t - b);
  // With n = 1 and f = 3 this is -2 and column3.Z is -3: a point at z = -1 gets depth (2 - 3) / 1
  // = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
  m.column2.Z = (n + f) / (n - f);
  m.column2.W = -1.0f;
  m.column3.Z = 2.0f * n * f / (n - f);
  return m;
}

Vexo::Matrix4x4 ConversionUtility::VexoPoseToCVMatrix(const Vexo::Pose& pose) {
  return FlipY(GetTMatrix(pose.position, pose.rotation));
}

Vexo::Matrix4x4 ConversionUtility::VexoMatrixToCVMatrix(const Vexo::Matrix4x4& matrix) { return FlipY(matrix); }

}  // namespace LMKernal
