#pragma once
// Lens distortion of a display or camera as the glasses library reports it (32 bytes).
#include <cstdint>
#include <string>

namespace LMKernal {

enum class LMCameraModel : int32_t {
  LM_CAMERA_MODEL_RADIAL = 1,
  LM_CAMERA_MODEL_FISHEYE = 2,
};
const char* ToString(LMCameraModel model);

struct LMDistortionParams {
  // Radial or fisheye.
  LMCameraModel cameraModel = LMCameraModel::LM_CAMERA_MODEL_RADIAL;
  // First distortion coefficient.
  float distortParams1 = 0.0f;
  // Second distortion coefficient.
  float distortParams2 = 0.0f;
  // Third distortion coefficient.
  float distortParams3 = 0.0f;
  // Fourth distortion coefficient.
  float distortParams4 = 0.0f;
  // Fifth distortion coefficient.
  float distortParams5 = 0.0f;
  // Sixth distortion coefficient.
  float distortParams6 = 0.0f;
  // Seventh distortion coefficient.
  float distortParams7 = 0.0f;

  // "cameraModel:{0} distortParams1:{1} ... distortParams7:{7}"
  std::string ToString() const;
};
static_assert(sizeof(LMDistortionParams) == 32);

}  // namespace LMKernal
