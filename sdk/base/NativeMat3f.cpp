/*
 * Reads, writes and prints matrix entries by row and column or by one row-major index. The index
 * forms check their range, then split the index and hand over to the row and column forms, which
 * reach the entry through Column.
 */
#include "base/NativeMat3f.h"

#include <fmt/format.h>

#include <stdexcept>

namespace LMKernal {

namespace {
NativeVector3f* Column(NativeMat3f& m, int j) {
  switch (j) {
    case 0:
      return &m.column0;
    case 1:
      return &m.column1;
    case 2:
      return &m.column2;
    default:
      return nullptr;
  }
}
}  // namespace

// The range check also keeps Column from returning null here; the const_cast is only read through.
float NativeMat3f::Get(int i, int j) const {
  if (i < 0 || i > 2 || j < 0 || j > 2) return -1.0f;
  const NativeVector3f* c = Column(const_cast<NativeMat3f&>(*this), j);
  return (*c)[i];
}

void NativeMat3f::Set(int i, int j, float value) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return;
  Column(*this, j)->Set(i, value);
}

float NativeMat3f::operator[](int index) const {
  if (index < 0 || index > 8) throw std::out_of_range("Invalid matrix index!");
  return Get(index / 3, index % 3);
}

// Index 5 splits into i = 1, j = 2, so it writes column2.Y.
void NativeMat3f::Set(int index, float value) {
  if (index < 0 || index > 8) throw std::out_of_range("Invalid matrix index!");
  Set(index / 3, index % 3, value);
}

std::string NativeMat3f::ToString() const {
  return fmt::format("column0:{}\ncolumn1:{}\ncolumn2:{}\n", column0.ToString(), column1.ToString(),
                     column2.ToString());
}

}  // namespace LMKernal
