/*
 * Converts between the engine's matrix, a flat array of 16 floats and four column records, copying
 * values without any change of handedness. The flat array runs column by column, while operator[]
 * counts row by row, so the same number names different entries in the two.
 */
#include "base/NativeMat4f.h"

#include <fmt/format.h>

#include <stdexcept>

namespace LMKernal {

NativeMat4f::NativeMat4f(const Vexo::Matrix4x4& m)
    : column0(m.GetColumn(0)), column1(m.GetColumn(1)), column2(m.GetColumn(2)), column3(m.GetColumn(3)) {}

NativeMat4f::NativeMat4f(std::span<const float, 16> source)
    : column0(source[0], source[1], source[2], source[3]),
      column1(source[4], source[5], source[6], source[7]),
      column2(source[8], source[9], source[10], source[11]),
      column3(source[12], source[13], source[14], source[15]) {}

// Same order as the span constructor reads, so the two round-trip. Position 7 here is column1.W.
std::array<float, 16> NativeMat4f::ToFloats() const {
  return {column0.X, column0.Y, column0.Z, column0.W, column1.X, column1.Y, column1.Z, column1.W,
          column2.X, column2.Y, column2.Z, column2.W, column3.X, column3.Y, column3.Z, column3.W};
}

Vexo::Matrix4x4 NativeMat4f::ToVexoMat4f() const {
  return Vexo::Matrix4x4(column0.ToVexoVector4(), column1.ToVexoVector4(), column2.ToVexoVector4(),
                         column3.ToVexoVector4());
}

NativeMat4f NativeMat4f::identity() { return NativeMat4f(Vexo::Matrix4x4::identity()); }

namespace {
// The default branch stands for column 3; the caller's index % 4 keeps the argument within 0..3.
NativeVector4f& ColumnOf(NativeMat4f& m, int column) {
  switch (column) {
    case 0:
      return m.column0;
    case 1:
      return m.column1;
    case 2:
      return m.column2;
    default:
      return m.column3;
  }
}
float& ComponentOf(NativeVector4f& v, int row) {
  switch (row) {
    case 0:
      return v.X;
    case 1:
      return v.Y;
    case 2:
      return v.Z;
    default:
      return v.W;
  }
}
}  // namespace

// Index 7 gives column 7 % 4 = 3 and row 7 / 4 = 1, hence column3.Y.
float& NativeMat4f::operator[](int index) {
  if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index!");
  return ComponentOf(ColumnOf(*this, index % 4), index / 4);
}

// Casts const away to share the lookup and range check, but only reads and returns a copy.
float NativeMat4f::operator[](int index) const { return const_cast<NativeMat4f&>(*this)[index]; }

std::string NativeMat4f::ToString() const {
  return fmt::format("column0:{}\ncolumn1:{}\ncolumn2:{}\ncolumn3:{}\n", column0.ToString(), column1.ToString(),
                     column2.ToString(), column3.ToString());
}

}  // namespace LMKernal
