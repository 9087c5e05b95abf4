// The RGB camera's projection: pinhole intrinsics and lens distortion, shared by the camera's
// rendering, the finding of trackables and the truth the simulation reports.
//
// Image coordinates are continuous pixels: x to the right, y down, (0, 0) the top left corner of
// the top left pixel, whose centre is (0.5, 0.5). A camera looks along -z with y up; a point
// (X, Y, Z) in front of it (Z < 0) has normalised coordinates x = X / -Z, y = -Y / -Z, which the
// distortion moves to (xd, yd); the pixel is (fx xd + cx, fy yd + cy).
#pragma once

#include <cstdint>
#include <string>

#include "SimConfig.h"

namespace lmsim {

struct CameraModel {
    int32_t width = 0, height = 0;
    double fx = 0, fy = 0, cx = 0, cy = 0;
    int32_t model = LM_CAMERA_MODEL_RADIAL;
    double k[7] = {0, 0, 0, 0, 0, 0, 0};
    // Largest squared undistorted radius the image takes in (with a margin): beyond it the
    // distortion polynomial may fold back, so such points are outside the image.
    double max_r2 = 1e18;

    static CameraModel From(const CameraConfig& c);
    bool HasDistortion() const;
    // Normalised coordinates, undistorted to distorted.
    void Distort(double x, double y, double& xd, double& yd) const;
    // Distorted to undistorted (Newton's method from the guess); false when it does not converge.
    bool Undistort(double xd, double yd, double& x, double& y) const;
    // A point in the camera's frame to a pixel; false behind the camera (or too close to its plane).
    bool Project(Vec3 pc, double& u, double& v) const;
    // The distortion can be undone at every pixel, without folds; otherwise `why` says where not.
    bool CheckInvertible(std::string& why) const;
};

}  // namespace lmsim
