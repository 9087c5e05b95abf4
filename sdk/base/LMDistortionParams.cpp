/*
 * Formats a camera model and its distortion coefficients as one line of text, the model by name.
 */
#include "base/LMDistortionParams.h"

#include <fmt/format.h>

namespace LMKernal {

const char* ToString(LMCameraModel model) {
  switch (model) {
    case LMCameraModel::LM_CAMERA_MODEL_RADIAL:
      return "LM_CAMERA_MODEL_RADIAL";
    case LMCameraModel::LM_CAMERA_MODEL_FISHEYE:
      return "LM_CAMERA_MODEL_FISHEYE";
  }
  return "Unknown";
}

std::string LMDistortionParams::ToString() const {
  // The member ToString hides the free function of that name, so the call for the model has to be
  // qualified with the namespace.
  return fmt::format(
      "cameraModel:{} distortParams1:{} distortParams2:{} distortParams3:{} distortParams4:{} distortParams5:{} "
      "distortParams6:{} distortParams7:{}",
      LMKernal::ToString(cameraModel), distortParams1, distortParams2, distortParams3, distortParams4, distortParams5,
      distortParams6, distortParams7);
}

}  // namespace LMKernal
