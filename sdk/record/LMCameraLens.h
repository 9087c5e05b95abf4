#pragma once
// The RGB camera's lens as the glasses report it: pinhole intrinsics at the camera's resolution
// and the 7-parameter distortion (radial with tangential terms, or equidistant fisheye). The
// capture path warps the virtual layer through it so the blended content lands where the lens
// imaged the world. Image coordinates are continuous pixels, x right, y down, (0, 0) the top left
// corner of the image; normalised coordinates are x = (u - cx) / fx before distortion. Pure
// value type, any thread.
#include <cstdint>
#include <vector>

#include "base/LMDistortionParams.h"
#include "base/NativeMat3f.h"

namespace LMKernal {

class LMCameraLens {
 public:
  LMCameraLens() = default;
  // From the library's intrinsic matrix (fx, fy on the diagonal, cx, cy in the third column),
  // the resolution they are given at, and the distortion.
  LMCameraLens(const NativeMat3f& intrinsics, int width, int height, const LMDistortionParams& distortion);

  // Focal length along x, in pixels.
  double fx = 0;
  // Focal length along y, in pixels.
  double fy = 0;
  // Principal point, x, in pixels.
  double cx = 0;
  // Principal point, y (down), in pixels.
  double cy = 0;
  // Width of the image the intrinsics are given for, in pixels.
  int width = 0;
  // Height of that image, in pixels.
  int height = 0;
  // The model and its 7 parameters, in the library's order.
  LMDistortionParams distortion;

  // Usable intrinsics and size.
  bool IsValid() const;
  // Any distortion parameter is set (otherwise the lens is a pinhole).
  bool HasDistortion() const;

  // Normalised coordinates, undistorted to distorted.
  void Distort(double x, double y, double& xd, double& yd) const;
  // Distorted to undistorted by Newton's method, starting at (x, y) as given; false when it
  // does not converge.
  bool Undistort(double xd, double yd, double& x, double& y) const;
  // A pixel of the undistorted (pinhole) image to where the lens puts it.
  void DistortPixel(double u, double v, double& ud, double& vd) const;

  // The pinhole image's rectangle (in pixels of the undistorted image, may reach past 0 and the
  // size) that holds the undistorted position of every pixel of the image, plus `margin` pixels.
  struct Bounds {
    // Left edge.
    double u0 = 0;
    // Top edge.
    double v0 = 0;
    // Right edge.
    double u1 = 0;
    // Bottom edge.
    double v1 = 0;
  };
  Bounds UndistortedBounds(double margin) const;

  // For each pixel of an image of outWidth x outHeight covering the camera's image (rows bottom
  // up, as a GL texture), where its centre samples a pinhole image covering `bounds`: (s, t) in
  // [0, 1] (t up) as two 16-bit fixed-point numbers in RGBA8 (s high, s low, t high, t low).
  // Empty when some pixel cannot be undistorted.
  std::vector<uint8_t> WarpTable(int outWidth, int outHeight, const Bounds& bounds) const;

  // The same intrinsics, size and distortion.
  bool operator==(const LMCameraLens& o) const;
};

}  // namespace LMKernal
