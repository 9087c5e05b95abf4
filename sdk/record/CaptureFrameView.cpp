/*
 * Follows a world point through view, projection, pixel mapping and, where it was applied, the
 * lens distortion, to find its pixel in the camera image. On failure `pixel` is left untouched.
 */
#include "record/CaptureFrameView.h"

#include <cmath>

#include "vexo/Vector4.h"

namespace LMKernal {

bool CaptureFrameView::Project(const Vexo::Vector3& world, Vexo::Vector2& pixel) const {
  if (lens.width <= 0 || lens.height <= 0) return false;
  const Vexo::Vector4 clip = projection * (worldToCamera * Vexo::Vector4(world.x, world.y, world.z, 1.0f));
  // Written as a negated comparison so that a NaN w fails too, along with points behind or at the
  // camera.
  if (!(clip.w > 1e-6f)) return false;
  const double nx = double(clip.x) / clip.w, ny = double(clip.y) / clip.w;
  // Maps [-1, 1] to pixels and flips y: for a 1280x720 lens, (0, 0) lands at (640, 360) and ny = 1
  // at the top row, v = 0.
  double u = (nx + 1) * 0.5 * lens.width, v = (1 - ny) * 0.5 * lens.height;
  if (lensApplied && lens.HasDistortion()) lens.DistortPixel(u, v, u, v);
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  pixel = Vexo::Vector2(float(u), float(v));
  return true;
}

}  // namespace LMKernal
