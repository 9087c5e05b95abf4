#pragma once
// Rotation of the engine. Euler angles are in degrees and applied Z, then X, then Y
// (q = qY * qX * qZ); eulerAngles() returns each angle in [0, 360).
#include <string>

#include "vexo/Vector3.h"

namespace Vexo {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Rotation of `angle` degrees about `axis` (clockwise looking along the axis, left-handed).
  static Quaternion AngleAxis(float angle, Vector3 axis);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Rotation whose forward (z) is `forward` and whose up lies in the plane of forward and `upwards`.
  // A zero forward gives identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(const Quaternion& q);
  static Quaternion Normalize(const Quaternion& q);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // Angle in degrees between two rotations (0 when they are the same rotation).
  static float Angle(const Quaternion& a, const Quaternion& b);

  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 e) { *this = Euler(e); }
  void ToAngleAxis(float& angle, Vector3& axis) const;

  friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates a vector.
  friend Vector3 operator*(const Quaternion& q, Vector3 v) {
    float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
  }
  Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
  // Same rotation (q and -q are equal), like the engine's comparison.
  friend bool operator==(const Quaternion& a, const Quaternion& b) {
    return Dot(a, b) > 0.999999f || Dot(a, b) < -0.999999f;
  }
  friend bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

  std::string ToString(int decimals = 5) const;
};

}  // namespace Vexo
