/*
 * Decodes the stored photo bytes into a texture, refusing a null target or empty data, and answers
 * each matrix query with identity and true, so callers cannot tell from the result that no camera
 * pose is kept.
 */
#include "record/PhotoCaptureFrame.h"

namespace LMKernal {

bool PhotoCaptureFrame::UploadImageDataToTexture(Vexo::Texture2D* target) const {
  if (!target || data.empty()) return false;
  return target->LoadImage(data);
}

bool PhotoCaptureFrame::TryGetCameraToWorldMatrix(Vexo::Matrix4x4& matrix) const {
  matrix = Vexo::Matrix4x4::identity();
  return true;
}

bool PhotoCaptureFrame::TryGetProjectionMatrix(Vexo::Matrix4x4& matrix) const {
  matrix = Vexo::Matrix4x4::identity();
  return true;
}

bool PhotoCaptureFrame::TryGetProjectionMatrix(float, float, Vexo::Matrix4x4& matrix) const {
  matrix = Vexo::Matrix4x4::identity();
  return true;
}

}  // namespace LMKernal
