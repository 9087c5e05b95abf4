#pragma once
// Projection matrices of the two displays and the RGB camera.
#include "vexo/Matrix4x4.h"

namespace LMKernal {

struct EyeProjectMatrixData {
  // Projection of the left display.
  Vexo::Matrix4x4 LEyeMatrix;
  // Projection of the right display.
  Vexo::Matrix4x4 REyeMatrix;
  // Projection of the RGB camera.
  Vexo::Matrix4x4 RGBEyeMatrix;
};

}  // namespace LMKernal
