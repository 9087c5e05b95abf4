#pragma once
// A 4x4 matrix as the glasses library passes it: four column records (64 bytes), column3 holding
// the translation, the same column-major order as the engine's own matrix.
#include <array>
#include <span>
#include <string>

#include "base/NativeVector4f.h"
#include "vexo/Matrix4x4.h"

namespace LMKernal {

struct NativeMat4f {
  // First column.
  NativeVector4f column0;
  // Second column.
  NativeVector4f column1;
  // Third column.
  NativeVector4f column2;
  // Fourth column (the translation).
  NativeVector4f column3;

  constexpr NativeMat4f() = default;
  // The engine matrix, entry for entry.
  explicit NativeMat4f(const Vexo::Matrix4x4& m);
  // source[0..3] is column0, source[4..7] column1, and so on.
  explicit NativeMat4f(std::span<const float, 16> source);

  // The 16 entries, column by column.
  std::array<float, 16> ToFloats() const;
  // The engine matrix, entry for entry.
  Vexo::Matrix4x4 ToVexoMat4f() const;

  // The identity matrix.
  static NativeMat4f identity();

  // Row-major index: row * 4 + column, the row picking X/Y/Z/W of that column. Any index outside
  // 0..15 throws std::out_of_range("Invalid matrix index!").
  float operator[](int index) const;
  // The entry of a row-major index, writable; the same range rule.
  float& operator[](int index);
  // The entry of a row and column.
  float operator()(int row, int column) const { return (*this)[row * 4 + column]; }
  // The entry of a row and column, writable.
  float& operator()(int row, int column) { return (*this)[row * 4 + column]; }

  // "column0:{0}\ncolumn1:{1}\ncolumn2:{2}\ncolumn3:{3}\n"
  std::string ToString() const;
};
static_assert(sizeof(NativeMat4f) == 64);

}  // namespace LMKernal
