/*
 * Three floats passed by value, with the products, projections, angles and stepping that 3D code
 * builds on. Larger helpers rest on smaller ones: ProjectOnPlane on Project, SignedAngle on Angle
 * and Cross, Lerp on LerpUnclamped. Methods return new values, apart from Normalize without
 * arguments, the compound operators and the writable index, which work in place.
 */
#pragma once
// 3D vector of the engine: left-handed, x right, y up, z forward.
#include <string>

#include "vexo/Mathf.h"
#include "vexo/Vector2.h"

namespace Vexo {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
  // Implicit, with z set to 0, so a Vector2 can be passed where a Vector3 is expected. The way
  // back is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // Index 0 gives x, 1 gives y and any other index z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Vectors shorter than 1e-5 normalise to zero, as in the engine.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  void Normalize() { *this = normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping a and b flips the sign. Cross(right, up) is (0, 0, 1), which is
  // forward.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
    float m = d.magnitude();
    // Returns the target itself once it is within reach, so repeated steps land on it exactly:
    // from x = 0 to 10 with a maxDelta of 4 gives 4, 8, 10. The zero test matters for a negative
    // maxDelta, where the division below would otherwise be by 0.
    if (m <= maxDelta || m == 0.0f) return target;
    float s = maxDelta / m;
    return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough. (3, 4, 0) with a limit of
    // 1 gets s = 1/5 and becomes (0.6, 0.8, 0).
    if (sq <= maxLength * maxLength) return v;
    float s = maxLength / std::sqrt(sq);
    return {v.x * s, v.y * s, v.z * s};
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    // Dividing by the squared length means onNormal needn't be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) has sq = 4 and s = 6/4, giving (3, 0, 0). A near-zero onNormal gives zero.
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return {};
    float s = Dot(v, onNormal) / sq;
    return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
  }
  // Removes the part of v along the normal, so (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0).
  // With a near-zero normal Project returns zero and v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    Vector3 p = Project(v, planeNormal);
    return {v.x - p.x, v.y - p.y, v.z - p.z};
  }
  static Vector3 Reflect(Vector3 dir, Vector3 normal) {
    // Expects a unit normal, since there is no division by its length here. (1, -1, 0) against up
    // has a dot of -1, so f = 2 and the result is (1, 1, 0).
    float f = -2.0f * Dot(normal, dir);
    return {f * normal.x + dir.x, f * normal.y + dir.y, f * normal.z + dir.z};
  }
  // Unsigned angle in degrees between two directions.
  static float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A near-zero vector has no direction, and dividing by d would give infinity or NaN.
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle in degrees from a to b, positive when turning clockwise about axis (left-handed).
  static float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    float angle = Angle(a, b);
    // The cross product shows the side of the turn: forward to right about up has the cross (0, 1,
    // 0), so the angle is +90, and the reverse is -90. A dot of exactly 0, as for opposite
    // vectors, keeps the plus sign.
    return Dot(axis, Cross(a, b)) < 0.0f ? -angle : angle;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Approximate, like the engine: equal when closer than 1e-5.
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
  friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

  // "(1.00, 2.00, 3.00)" with the given number of decimals.
  std::string ToString(int decimals = 2) const;
};

}  // namespace Vexo
