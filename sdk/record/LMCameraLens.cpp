#include "record/LMCameraLens.h"

#include <algorithm>
#include <cmath>

namespace LMKernal {

LMCameraLens::LMCameraLens(const NativeMat3f& intrinsics, int w, int h, const LMDistortionParams& d)
    : fx(intrinsics.Get(0, 0)),
      fy(intrinsics.Get(1, 1)),
      cx(intrinsics.Get(0, 2)),
      cy(intrinsics.Get(1, 2)),
      width(w),
      height(h),
      distortion(d) {}

bool LMCameraLens::IsValid() const {
  return width > 0 && height > 0 && std::isfinite(fx) && std::isfinite(fy) && fx > 0 && fy > 0 && std::isfinite(cx) &&
         std::isfinite(cy);
}

bool LMCameraLens::HasDistortion() const {
  const float* p = &distortion.distortParams1;
  for (int i = 0; i < 7; ++i)
    if (p[i] != 0.0f) return true;
  return false;
}

void LMCameraLens::Distort(double x, double y, double& xd, double& yd) const {
  const double k1 = distortion.distortParams1, k2 = distortion.distortParams2, p3 = distortion.distortParams3,
               p4 = distortion.distortParams4;
  const double r2 = x * x + y * y;
  if (distortion.cameraModel == LMCameraModel::LM_CAMERA_MODEL_FISHEYE) {
    // Equidistant: theta = atan r, theta_d = theta (1 + k1 t^2 + k2 t^4 + k3 t^6 + k4 t^8).
    const double r = std::sqrt(r2);
    if (r < 1e-12) {
      xd = x, yd = y;
      return;
    }
    const double th = std::atan(r), t2 = th * th;
    const double thd = th * (1 + t2 * (k1 + t2 * (k2 + t2 * (p3 + t2 * p4))));
    xd = x * thd / r;
    yd = y * thd / r;
    return;
  }
  // Radial (k1, k2, k3 over k4, k5) and tangential (p1, p2): the parameters in the order 1..7 are
  // k1, k2, p1, p2, k3, k4, k5.
  const double k3 = distortion.distortParams5, k4 = distortion.distortParams6, k5 = distortion.distortParams7;
  const double radial = (1 + r2 * (k1 + r2 * (k2 + r2 * k3))) / (1 + r2 * (k4 + r2 * k5));
  xd = x * radial + 2 * p3 * x * y + p4 * (r2 + 2 * x * x);
  yd = y * radial + p3 * (r2 + 2 * y * y) + 2 * p4 * x * y;
}

bool LMCameraLens::Undistort(double xd, double yd, double& x, double& y) const {
  if (!HasDistortion()) {
    x = xd, y = yd;
    return true;
  }
  for (int it = 0; it < 50; ++it) {
    double ex, ey;
    Distort(x, y, ex, ey);
    ex -= xd, ey -= yd;
    if (std::fabs(ex) < 1e-12 && std::fabs(ey) < 1e-12) return true;
    constexpr double h = 1e-7;
    double ax, ay, bx, by;
    Distort(x + h, y, ax, ay);
    Distort(x, y + h, bx, by);
    double f0x, f0y;
    Distort(x, y, f0x, f0y);
    const double j00 = (ax - f0x) / h, j10 = (ay - f0y) / h, j01 = (bx - f0x) / h, j11 = (by - f0y) / h;
    const double det = j00 * j11 - j01 * j10;
    if (!(std::fabs(det) > 1e-12)) return false;
    double dx = (j11 * ex - j01 * ey) / det, dy = (-j10 * ex + j00 * ey) / det;
    // A damped step keeps a far start from jumping past a fold.
    const double step = std::hypot(dx, dy);
    if (step > 0.25) dx *= 0.25 / step, dy *= 0.25 / step;
    x -= dx, y -= dy;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e3 || std::fabs(y) > 1e3) return false;
  }
  double ex, ey;
  Distort(x, y, ex, ey);
  return std::fabs(ex - xd) < 1e-9 && std::fabs(ey - yd) < 1e-9;
}

void LMCameraLens::DistortPixel(double u, double v, double& ud, double& vd) const {
  double xd, yd;
  Distort((u - cx) / fx, (v - cy) / fy, xd, yd);
  ud = fx * xd + cx;
  vd = fy * yd + cy;
}

LMCameraLens::Bounds LMCameraLens::UndistortedBounds(double margin) const {
  Bounds b{0, 0, double(width), double(height)};
  if (!HasDistortion()) {
    b.u0 -= margin, b.v0 -= margin, b.u1 += margin, b.v1 += margin;
    return b;
  }
  b = {cx, cy, cx, cy};
  // The border holds the extremes of a lens without folds; the walk warm-starts each solve.
  double x = 0, y = 0;
  auto take = [&](double u, double v) {
    const double xd = (u - cx) / fx, yd = (v - cy) / fy;
    if (!Undistort(xd, yd, x, y)) {
      x = xd, y = yd;
      if (!Undistort(xd, yd, x, y)) return;
    }
    const double pu = fx * x + cx, pv = fy * y + cy;
    b.u0 = std::min(b.u0, pu), b.u1 = std::max(b.u1, pu);
    b.v0 = std::min(b.v0, pv), b.v1 = std::max(b.v1, pv);
  };
  for (int i = 0; i <= width; i += 4) take(i, 0);
  for (int j = 0; j <= height; j += 4) take(width, j);
  for (int i = width; i >= 0; i -= 4) take(i, height);
  for (int j = height; j >= 0; j -= 4) take(0, j);
  take(width, height), take(0, height), take(width, 0);
  b.u0 -= margin, b.v0 -= margin, b.u1 += margin, b.v1 += margin;
  return b;
}

std::vector<uint8_t> LMCameraLens::WarpTable(int outWidth, int outHeight, const Bounds& bounds) const {
  std::vector<uint8_t> table;
  if (!IsValid() || outWidth <= 0 || outHeight <= 0 || !(bounds.u1 > bounds.u0) || !(bounds.v1 > bounds.v0))
    return table;
  const double sx = double(width) / outWidth, sy = double(height) / outHeight;
  // The undistorted positions are solved on a grid of nodes about every 4 camera pixels (and on
  // the last row and column) and interpolated between them: the map is smooth, so this is within
  // about a hundredth of a pixel of solving every pixel (a fisheye's corners), at a fraction of
  // the cost.
  const int step = std::max(1, int(4.0 / std::max(sx, sy)));
  auto nodes = [step](int size) {
    std::vector<int> at;
    for (int i = 0; i < size - 1; i += step) at.push_back(i);
    at.push_back(size - 1);
    return at;
  };
  const std::vector<int> cols = nodes(outWidth), rows = nodes(outHeight);
  std::vector<double> gu(cols.size() * rows.size()), gv(gu.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    // Row 0 is the bottom of the image.
    const double v = (outHeight - rows[r] - 0.5) * sy;
    double x = (0.5 * sx - cx) / fx, y = (v - cy) / fy;
    for (size_t c = 0; c < cols.size(); ++c) {
      const double u = (cols[c] + 0.5) * sx;
      const double xd = (u - cx) / fx, yd = (v - cy) / fy;
      if (!Undistort(xd, yd, x, y)) {
        x = xd, y = yd;
        if (!Undistort(xd, yd, x, y)) return {};
      }
      gu[r * cols.size() + c] = fx * x + cx;
      gv[r * cols.size() + c] = fy * y + cy;
    }
  }
  table.resize(size_t(outWidth) * size_t(outHeight) * 4);
  auto fixed = [](double f, uint8_t* p) {
    const auto q = uint32_t(std::lround(std::clamp(f, 0.0, 1.0) * 65535.0));
    p[0] = uint8_t(q >> 8);
    p[1] = uint8_t(q & 0xff);
  };
  const double su = 1.0 / (bounds.u1 - bounds.u0), sv = 1.0 / (bounds.v1 - bounds.v0);
  size_t r = 0;
  for (int row = 0; row < outHeight; ++row) {
    while (r + 2 < rows.size() && rows[r + 1] <= row) ++r;
    const size_t r1 = std::min(r + 1, rows.size() - 1);
    const double ty = r1 == r ? 0.0 : double(row - rows[r]) / double(rows[r1] - rows[r]);
    size_t c = 0;
    for (int col = 0; col < outWidth; ++col) {
      while (c + 2 < cols.size() && cols[c + 1] <= col) ++c;
      const size_t c1 = std::min(c + 1, cols.size() - 1);
      const double tx = c1 == c ? 0.0 : double(col - cols[c]) / double(cols[c1] - cols[c]);
      auto lerp = [&](const std::vector<double>& g) {
        const size_t n = cols.size();
        const double top = g[r * n + c] + (g[r * n + c1] - g[r * n + c]) * tx;
        const double bottom = g[r1 * n + c] + (g[r1 * n + c1] - g[r1 * n + c]) * tx;
        return top + (bottom - top) * ty;
      };
      uint8_t* p = &table[(size_t(row) * size_t(outWidth) + size_t(col)) * 4];
      fixed((lerp(gu) - bounds.u0) * su, p);
      fixed(1.0 - (lerp(gv) - bounds.v0) * sv, p + 2);
    }
  }
  return table;
}

bool LMCameraLens::operator==(const LMCameraLens& o) const {
  const LMDistortionParams &a = distortion, &b = o.distortion;
  return fx == o.fx && fy == o.fy && cx == o.cx && cy == o.cy && width == o.width && height == o.height &&
         a.cameraModel == b.cameraModel && a.distortParams1 == b.distortParams1 &&
         a.distortParams2 == b.distortParams2 && a.distortParams3 == b.distortParams3 &&
         a.distortParams4 == b.distortParams4 && a.distortParams5 == b.distortParams5 &&
         a.distortParams6 == b.distortParams6 && a.distortParams7 == b.distortParams7;
}

}  // namespace LMKernal
