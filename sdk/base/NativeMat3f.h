#pragma once
// A 3x3 matrix as the glasses library passes it (camera intrinsics): three columns, 36 bytes.
#include <string>

#include "base/NativeVector3f.h"
#include "vexo/Vector3.h"

namespace LMKernal {

struct NativeMat3f {
  // First column.
  NativeVector3f column0;
  // Second column.
  NativeVector3f column1;
  // Third column.
  NativeVector3f column2;

  constexpr NativeMat3f() = default;
  // A matrix of three engine vectors as its columns.
  NativeMat3f(const Vexo::Vector3& vec0, const Vexo::Vector3& vec1, const Vexo::Vector3& vec2)
      : column0(vec0), column1(vec1), column2(vec2) {}

  // i picks the component, j the column; outside 0..2 reads -1.
  float Get(int i, int j) const;
  // Writes nothing outside 0..2.
  void Set(int i, int j, float value);

  // Row-major index i * 3 + j (0..8); any other index throws std::out_of_range("Invalid matrix index!").
  float operator[](int index) const;
  // Writes the entry of a row-major index (0..8); nothing for any other.
  void Set(int index, float value);

  // "column0:{0}\ncolumn1:{1}\ncolumn2:{2}\n"
  std::string ToString() const;
};
static_assert(sizeof(NativeMat3f) == 36);

}  // namespace LMKernal
