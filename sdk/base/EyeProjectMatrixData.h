#pragma once
// Projection matrices of the two displays and the RGB camera.
#include "vexo/Matrix4x4.h"

namespace LMKernal {

struct EyeProjectMatrixData {
  Vexo::Matrix4x4 LEyeMatrix;
  Vexo::Matrix4x4 REyeMatrix;
  Vexo::Matrix4x4 RGBEyeMatrix;
};

}  // namespace LMKernal
