/*
 * Builds, converts and blends rotations. Angles are degrees at the public methods and radians,
 * mostly halved, inside. LookRotation goes through FromBasis, or through FromToRotation when up
 * gives no usable side axis. Slerp and RotateTowards both end in SlerpUnclamped, which hands
 * nearly equal rotations to LerpUnclamped.
 */
#include "vexo/Quaternion.h"

#include <fmt/format.h>

#include "vexo/Matrix4x4.h"

namespace Vexo {
namespace {

// Rotation of an orthonormal basis given as matrix elements (row, col).
Quaternion FromBasis(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                     float m22) {
  // Each branch solves first for a component known to be large, and s is four times that
  // component, so the divisions stay away from zero. Identity has trace 3, so s = 4 and w = 1. A
  // half turn about x has diagonal 1, -1, -1: the trace is -1, the second branch gives s = 4, x =
  // 1 and w = 0.
  Quaternion q;
  float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.normalized();
}

float Wrap360(float deg) {
  // fmod keeps the sign of its input: -450 gives -90, which the next line turns into 270.
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360 in a float, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
  float h = angle * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
  Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
  Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
  // eulerAngles takes apart exactly this product, so a change of order here needs new formulas
  // there.
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of R = Ry * Rx * Rz: m12 = -sin(x), m02 = sin(y)cos(x), m22 = cos(y)cos(x),
  // m10 = cos(x)sin(z), m11 = cos(x)cos(z).
  Quaternion q = normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy), m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz);
  float m12 = 2 * (yz - wx), m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
  // Rounding can push the sine just past 1, where asin gives NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // The limit is about 89.7 degrees of x. Nearer to 90, cos(x) goes to zero and takes both
  // arguments of each atan2 below with it.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y +/- z is defined; put it all in y.
    ex = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    // With z taken as 0, the first matrix column is (cos(y), 0, -sin(y)).
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  // asin and atan2 give signed angles, so an x of -30 leaves as 330.
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(upwards, f);
  // A zero `upwards` also ends up here, as its cross product is zero.
  if (r.sqrMagnitude() < 1e-12f) {
    // Up is parallel to forward: rotate forward from +z the shortest way.
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  // Up is rebuilt from f and r, so `upwards` needn't be perpendicular to forward. Both are unit
  // length and at right angles, so u needs no normalising.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  // For opposite vectors both the cross product and 1 + d vanish, so turn half way round a
  // perpendicular axis. The second choice covers a lying along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (cross, 1 + dot) points along the half-angle quaternion and needs no trigonometry. From x to y
  // it is (0, 0, 1, 1), which normalises to 90 degrees about z.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity();
  // Dividing by the squared length inverts quaternions that aren't unit length too: (0, 0, 0, 2)
  // gives w = 2 / 4 = 0.5.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Under about 3.6 degrees of rotation, sin(theta) is too small to divide by accurately, and a
  // straight blend is nearly the same.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
      .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // acos is very sensitive near 1, so differences under about 0.16 degrees count as 0.
  // RotateTowards relies on that exact 0 to avoid dividing by it.
  if (d > 0.999999f) return 0.0f;
  return std::acos(Mathf::Min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // For rotations 90 degrees apart, a maxDegrees of 30 gives t = 1/3. The upper limit prevents
  // overshooting; a negative maxDegrees turns away from `to`.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  // q and -q are the same rotation; the one with w >= 0 keeps the angle within 0..180.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // With almost no turn the axis is undefined, and dividing by s would blow up, so x is reported.
  axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

std::string Quaternion::ToString(int decimals) const {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals, w, decimals);
}

}  // namespace Vexo
