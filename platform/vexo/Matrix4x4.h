/*
 * Holds sixteen named floats and gives access to them by name, by row and column, or by flat
 * index. Both indexed forms go through one table of member pointers, so the storage order is
 * written down there and in the field order, and the two must agree. Products, copies, comparison
 * and the row and column accessors are inline here, while builders and the inverse are declared
 * for the source file. Multiplication composes right to left: in A * B, B acts on a point first.
 */
#pragma once
// 4x4 matrix of the engine, stored column-major (m00, m10, m20, m30, m01, ...), so data() can go
// straight to a GL uniform. Element (row, col) is mRC. Points are column vectors: M * p.
#include <string>

#include "vexo/Quaternion.h"
#include "vexo/Vector4.h"

namespace Vexo {

struct Matrix4x4 {
  // Declared column by column; data() and the size check below depend on this order. The zero
  // defaults matter to builders that fill in only some elements.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  constexpr Matrix4x4() = default;
  // From four columns.
  constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
      : m00(c0.x),
        m10(c0.y),
        m20(c0.z),
        m30(c0.w),
        m01(c1.x),
        m11(c1.y),
        m21(c1.z),
        m31(c1.w),
        m02(c2.x),
        m12(c2.y),
        m22(c2.z),
        m32(c2.w),
        m03(c3.x),
        m13(c3.y),
        m23(c3.z),
        m33(c3.w) {}

  // Each braced group is a column, not a row, which makes no difference for this symmetric matrix
  // but does for others written this way.
  static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }
  static constexpr Matrix4x4 zero() { return {}; }

  // Row 1, column 2 becomes index 2 * 4 + 1 = 9, which is m12. Both arguments must be 0 to 3;
  // nothing checks them.
  float& operator()(int row, int col) { return this->*kMembers[col * 4 + row]; }
  float operator()(int row, int col) const { return this->*kMembers[col * 4 + row]; }
  float& operator[](int index) { return this->*kMembers[index]; }  // column-major index
  float operator[](int index) const { return this->*kMembers[index]; }
  // Gives a pointer to the first of sixteen adjacent floats, valid only as long as the matrix
  // itself.
  const float* data() const { return &m00; }
  // An array parameter is really a pointer, so the caller must provide room for all sixteen
  // floats.
  void CopyTo(float out[16]) const {
    for (int i = 0; i < 16; ++i) out[i] = (*this)[i];
  }
  // The input must list whole columns; row-major data would come out transposed.
  static Matrix4x4 FromColumnMajor(const float in[16]) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) m[i] = in[i];
    return m;
  }

  Vector4 GetColumn(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)}; }
  Vector4 GetRow(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
  void SetColumn(int c, Vector4 v) {
    (*this)(0, c) = v.x;
    (*this)(1, c) = v.y;
    (*this)(2, c) = v.z;
    (*this)(3, c) = v.w;
  }
  void SetRow(int r, Vector4 v) {
    (*this)(r, 0) = v.x;
    (*this)(r, 1) = v.y;
    (*this)(r, 2) = v.z;
    (*this)(r, 3) = v.w;
  }
  // The translation column, which is the position of the origin after an affine transform.
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  // Full projective transform (divides by w).
  Vector3 MultiplyPoint(Vector3 p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    // A point with w = 0 has no finite image and gives the zero vector instead of infinities.
    // Otherwise, with a 90 degree projection of aspect 1, the point (1, 0, -2) has w = 2 and x
    // becomes 0.5.
    float inv = w != 0.0f ? 1.0f / w : 0.0f;
    return {x * inv, y * inv, z * inv};
  }
  // Affine transform (ignores the bottom row).
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    // Correct for TRS matrices, whose bottom row is 0, 0, 0, 1, but not for perspective
    // projections, where w differs from 1.
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  }
  // Leaves out column 3, so directions turn and scale but do not move. Surface normals under
  // non-uniform scale need the inverse transpose instead.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
  }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Writing into a separate result keeps both operands intact while they are read, so m = m * n
    // works.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr)
        r(rr, c) = a(rr, 0) * b(0, c) + a(rr, 1) * b(1, c) + a(rr, 2) * b(2, c) + a(rr, 3) * b(3, c);
    return r;
  }
  // Keeps w and does no divide, so clip-space results come out as they are.
  friend Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {
        m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
        m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
  }
  // Compares exactly, element by element. NaN makes a matrix unequal even to itself, and small
  // rounding differences count.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(Vector3 s);
  // Translation * Rotation * Scale.
  static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  // GL-style projection (view space looks down -z, clip z in [-1, 1]); fov in degrees.
  static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);
  // Object-to-world matrix of an object at `from` looking at `to`.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
  // Static forms of the member functions; the argument is not changed.
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }

  // General inverse; a singular matrix gives zero.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  // Exact like operator==, so a matrix times its inverse may fail this test through rounding.
  bool isIdentity() const { return *this == identity(); }
  // Rotation of an affine TRS matrix.
  Quaternion rotation() const;
  // Lengths of the first three columns, which match the scale given to TRS except for its sign.
  // With shear in the matrix they are only an approximation.
  Vector3 lossyScale() const;
  // Replaces all sixteen elements, including any projective bottom row.
  void SetTRS(Vector3 t, const Quaternion& r, Vector3 s) { *this = TRS(t, r, s); }

  std::string ToString(int decimals = 5) const;

 private:
  // Maps a flat index to its field, column after column. Member pointers avoid stepping through
  // separate fields with pointer arithmetic from m00.
  static constexpr float Matrix4x4::*kMembers[16] = {
      &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
      &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
      &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};

// Guards against padding or an added field, either of which would break handing data() out as
// sixteen packed floats.
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));

}  // namespace Vexo
