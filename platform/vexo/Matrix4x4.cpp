/*
 * Builds transform and projection matrices and takes them apart again. Transforms keep the scaled
 * axes in columns 0 to 2 and the translation in column 3, and lossyScale and rotation read them
 * back from there. The perspective builders start from an all-zero matrix and the others from
 * identity, which decides what their unassigned elements hold. The determinant and the inverse
 * share one set of 2x2 minors.
 */
#include "vexo/Matrix4x4.h"

#include <fmt/format.h>

namespace Vexo {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 m = identity();
  m.m03 = t.x;
  m.m13 = t.y;
  m.m23 = t.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& qIn) {
  // The formulas below hold only for a unit quaternion; other lengths would mix scale and shear
  // into the matrix.
  Quaternion q = qIn.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 m = identity();
  m.m00 = 1 - 2 * (yy + zz);
  m.m01 = 2 * (xy - wz);
  m.m02 = 2 * (xz + wy);
  m.m10 = 2 * (xy + wz);
  m.m11 = 1 - 2 * (xx + zz);
  m.m12 = 2 * (yz - wx);
  m.m20 = 2 * (xz - wy);
  m.m21 = 2 * (yz + wx);
  m.m22 = 1 - 2 * (xx + yy);
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 m = identity();
  m.m00 = s.x;
  m.m11 = s.y;
  m.m22 = s.z;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
  Matrix4x4 m = Rotate(r);
  // Scaling each column of the rotation equals multiplying by a scale matrix on the right, so TRS
  // needs no full matrix product. The translation is set afterwards and stays unscaled.
  m.m00 *= s.x;
  m.m10 *= s.x;
  m.m20 *= s.x;
  m.m01 *= s.y;
  m.m11 *= s.y;
  m.m21 *= s.y;
  m.m02 *= s.z;
  m.m12 *= s.z;
  m.m22 *= s.z;
  m.m03 = t.x;
  m.m13 = t.y;
  m.m23 = t.z;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
  // The cotangent of half the vertical angle: 90 degrees gives 1, and with an aspect of 2 m00
  // becomes 0.5.
  float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m;
  m.m00 = f / aspect;
  m.m11 = f;
  // With near 1 and far 3 these are -2 and -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 =
  // 1, the two ends of clip space.
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies -z into w, so the later divide shrinks distant points. m33 must stay 0 for this.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Frustum(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m;
  m.m00 = 2 * n / (r - l);
  // Shifts an off-centre window to the middle; it is 0 when l = -r. The four side bounds are
  // measured on the near plane.
  m.m02 = (r + l) / (r - l);
  m.m11 = 2 * n / (t - b);
  m.m12 = (t + b) / (t - b);
  m.m22 = -(f + n) / (f - n);
  m.m23 = -2 * f * n / (f - n);
  m.m32 = -1;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m = identity();
  // Maps [l, r] to [-1, 1]: for 0 to 800 the scale is 0.0025 and the offset -1, so 800 lands on 1.
  // The bottom row stays that of identity, so w remains 1 and depth does not change size.
  m.m00 = 2 / (r - l);
  m.m03 = -(r + l) / (r - l);
  m.m11 = 2 / (t - b);
  m.m13 = -(t + b) / (t - b);
  m.m22 = -2 / (f - n);
  m.m23 = -(f + n) / (f - n);
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // This places an object and is not a view matrix, which would need the inverse direction, world
  // to object.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
  return t;
}

namespace {

// The 2x2 minors of the upper (s) and lower (c) row pairs, shared by the determinant and the
// inverse (Laplace expansion by complementary minors).
struct Minors {
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Matrix4x4& m)
      : s0(m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)),
        s1(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)),
        s2(m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3)),
        s3(m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)),
        s4(m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3)),
        s5(m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3)),
        c0(m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1)),
        c1(m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2)),
        c2(m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3)),
        c3(m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2)),
        c4(m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)),
        c5(m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) {}
  // Each upper minor is paired with the lower minor of the two remaining columns; the signs belong
  // to that pairing, so the member order matters.
  float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(*this).determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& m = *this;
  const Minors n(m);
  // The bindings follow the declaration order of the members in Minors.
  const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = n;
  float det = n.determinant();
  // Only an exact zero counts as singular, including a product that underflowed to 0. NaN and
  // infinity also end here, so callers can test for the zero matrix.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  float k = 1.0f / det;
  Matrix4x4 r;
  // The adjugate divided by the determinant. Result columns 0 and 1 use the lower-row minors c,
  // columns 2 and 3 the upper-row minors s.
  r(0, 0) = (m(1, 1) * c5 - m(1, 2) * c4 + m(1, 3) * c3) * k;
  r(0, 1) = (-m(0, 1) * c5 + m(0, 2) * c4 - m(0, 3) * c3) * k;
  r(0, 2) = (m(3, 1) * s5 - m(3, 2) * s4 + m(3, 3) * s3) * k;
  r(0, 3) = (-m(2, 1) * s5 + m(2, 2) * s4 - m(2, 3) * s3) * k;
  r(1, 0) = (-m(1, 0) * c5 + m(1, 2) * c2 - m(1, 3) * c1) * k;
  r(1, 1) = (m(0, 0) * c5 - m(0, 2) * c2 + m(0, 3) * c1) * k;
  r(1, 2) = (-m(3, 0) * s5 + m(3, 2) * s2 - m(3, 3) * s1) * k;
  r(1, 3) = (m(2, 0) * s5 - m(2, 2) * s2 + m(2, 3) * s1) * k;
  r(2, 0) = (m(1, 0) * c4 - m(1, 1) * c2 + m(1, 3) * c0) * k;
  r(2, 1) = (-m(0, 0) * c4 + m(0, 1) * c2 - m(0, 3) * c0) * k;
  r(2, 2) = (m(3, 0) * s4 - m(3, 1) * s2 + m(3, 3) * s0) * k;
  r(2, 3) = (-m(2, 0) * s4 + m(2, 1) * s2 - m(2, 3) * s0) * k;
  r(3, 0) = (-m(1, 0) * c3 + m(1, 1) * c1 - m(1, 2) * c0) * k;
  r(3, 1) = (m(0, 0) * c3 - m(0, 1) * c1 + m(0, 2) * c0) * k;
  r(3, 2) = (-m(3, 0) * s3 + m(3, 1) * s1 - m(3, 2) * s0) * k;
  r(3, 3) = (m(2, 0) * s3 - m(2, 1) * s1 + m(2, 2) * s0) * k;
  return r;
}

Vector3 Matrix4x4::lossyScale() const {
  // Column lengths are never negative, so a mirrored axis loses its sign: a scale of (-2, 1, 1)
  // reads back as (2, 1, 1).
  return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(), Vector3(m02, m12, m22).magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  // Column 2 serves as forward and column 1 as up. Column 0 is not consulted, so negating the x
  // scale leaves the result unchanged.
  Vector3 f(m02, m12, m22), u(m01, m11, m21);
  return Quaternion::LookRotation(f, u);
}

std::string Matrix4x4::ToString(int decimals) const {
  std::string s;
  // Each value is followed by its precision argument, as the nested braces require. Every row ends
  // in a newline, the last one included.
  for (int r = 0; r < 4; ++r)
    s += fmt::format("{:.{}f}\t{:.{}f}\t{:.{}f}\t{:.{}f}\n", (*this)(r, 0), decimals, (*this)(r, 1), decimals,
                     (*this)(r, 2), decimals, (*this)(r, 3), decimals);
  return s;
}

}  // namespace Vexo
