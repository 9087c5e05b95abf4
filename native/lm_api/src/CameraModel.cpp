/*
 * Converts between points in camera space and pixels, with lens distortion. From fills in the
 * intrinsics and derives the radius limit that Project applies; Distort is the forward formula,
 * and Undistort inverts it numerically because it has no simple closed inverse. CheckInvertible
 * uses both to find pixels where the inversion breaks down. Distort and Undistort work on
 * normalised coordinates, that is, pixels with the centre subtracted and divided by the focal
 * length.
 */
#include "CameraModel.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace lmsim {

CameraModel CameraModel::From(const CameraConfig& c) {
    CameraModel m;
    m.width = c.width;
    m.height = c.height;
    // Zero or negative means not set. A width of 1280 then gives a focal length of 1000 pixels, fy
    // follows fx, and the centre falls in the middle of the image.
    m.fx = c.fx > 0 ? c.fx : c.width * 0.78125;
    m.fy = c.fy > 0 ? c.fy : m.fx;
    m.cx = c.cx > 0 ? c.cx : c.width / 2.0;
    m.cy = c.cy > 0 ? c.cy : c.height / 2.0;
    m.model = c.distortion.cameraModel;
    const float* p = &c.distortion.distortParams1;
    for (int i = 0; i < 7; ++i) m.k[i] = p[i];
    if (m.HasDistortion()) {
        double r2 = 0;
        // Corners, edge midpoints and centre are undistorted to find how far out the image
        // reaches. Points that cannot be undistorted are skipped.
        const double us[3] = {0, m.width / 2.0, double(m.width)}, vs[3] = {0, m.height / 2.0, double(m.height)};
        for (double u : us)
            for (double v : vs) {
                const double xd = (u - m.cx) / m.fx, yd = (v - m.cy) / m.fy;
                double x = xd, y = yd;
                if (m.Undistort(xd, yd, x, y)) r2 = std::max(r2, x * x + y * y);
            }
        // 1.44 is 1.2 squared, so points up to 20 percent beyond the largest radius still project.
        // Farther ones are refused, because the distortion formula may fold them back into the
        // picture.
        if (r2 > 0) m.max_r2 = r2 * 1.44;
    }
    return m;
}

bool CameraModel::HasDistortion() const {
    for (double v : k)
        if (v != 0) return true;
    return false;
}

void CameraModel::Distort(double x, double y, double& xd, double& yd) const {
    const double r2 = x * x + y * y;
    if (model == LM_CAMERA_MODEL_FISHEYE) {
        const double r = std::sqrt(r2);
        // Avoids dividing by zero at the centre, where the ratio of distorted to plain radius
        // tends to 1.
        if (r < 1e-12) {
            xd = x;
            yd = y;
            return;
        }
        const double th = std::atan(r), t2 = th * th;
        const double thd = th * (1 + t2 * (k[0] + t2 * (k[1] + t2 * (k[2] + t2 * k[3]))));
        xd = x * thd / r;
        yd = y * thd / r;
        return;
    }
    // k1, k2, p1, p2, k3, k4, k5: radial (1 + k1 r2 + k2 r4 + k3 r6) / (1 + k4 r2 + k5 r4), tangential p1, p2.
    const double num = 1 + r2 * (k[0] + r2 * (k[1] + r2 * k[4]));
    const double den = 1 + r2 * (k[5] + r2 * k[6]);
    const double radial = num / den;
    // With 0.1 in k[0] and zeros elsewhere, the point (1, 0) has r2 = 1 and radial = 1.1, so it
    // moves to (1.1, 0).
    xd = x * radial + 2 * k[2] * x * y + k[3] * (r2 + 2 * x * x);
    yd = y * radial + k[2] * (r2 + 2 * y * y) + 2 * k[3] * x * y;
}

// Newton's method in two dimensions. With distortion, x and y must hold a starting guess on entry;
// callers pass the distorted point itself. On failure they are left at the last step reached, so
// use them only when the result is true.
bool CameraModel::Undistort(double xd, double yd, double& x, double& y) const {
    if (!HasDistortion()) {
        x = xd;
        y = yd;
        return true;
    }
    for (int it = 0; it < 40; ++it) {
        double fx0, fy0;
        Distort(x, y, fx0, fy0);
        const double ex = fx0 - xd, ey = fy0 - yd;
        if (std::fabs(ex) < 1e-13 && std::fabs(ey) < 1e-13) return true;
        // The derivatives are estimated by moving each coordinate by this small step, which serves
        // both lens models without separate formulas.
        const double h = 1e-7;
        double ax, ay, bx, by;
        Distort(x + h, y, ax, ay);
        Distort(x, y + h, bx, by);
        const double j00 = (ax - fx0) / h, j10 = (ay - fy0) / h, j01 = (bx - fx0) / h, j11 = (by - fy0) / h;
        const double det = j00 * j11 - j01 * j10;
        // Written as a negation so that NaN is rejected along with a nearly singular matrix.
        if (!(std::fabs(det) > 1e-12)) return false;
        double dx = (j11 * ex - j01 * ey) / det, dy = (-j10 * ex + j00 * ey) / det;
        // Damped steps keep a far guess from jumping past a fold.
        const double step = std::sqrt(dx * dx + dy * dy);
        if (step > 0.5) {
            dx *= 0.5 / step;
            dy *= 0.5 / step;
        }
        x -= dx;
        y -= dy;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e3 || std::fabs(y) > 1e3) return false;
    }
    // Running out of steps is not yet a failure: a looser tolerance of 1e-9 accepts a point that
    // came close without reaching 1e-13.
    double fx0, fy0;
    Distort(x, y, fx0, fy0);
    return std::fabs(fx0 - xd) < 1e-9 && std::fabs(fy0 - yd) < 1e-9;
}

bool CameraModel::Project(Vec3 pc, double& u, double& v) const {
    if (pc.z > -1e-6) return false;
    // The camera looks along negative z with y up, while image rows grow downwards. The point (1,
    // 2, -4) gives x = 0.25 and y = -0.5, above the centre. The caller must check the image
    // bounds, since u and v may lie outside.
    const double x = pc.x / -pc.z, y = -pc.y / -pc.z;
    if (std::fabs(x) > 50 || std::fabs(y) > 50 || x * x + y * y > max_r2) return false;
    double xd, yd;
    Distort(x, y, xd, yd);
    u = fx * xd + cx;
    v = fy * yd + cy;
    return std::isfinite(u) && std::isfinite(v);
}

bool CameraModel::CheckInvertible(std::string& why) const {
    if (!HasDistortion()) return true;
    // Along the border (where distortion is largest) and on an inner grid.
    auto check = [&](double u, double v) {
        const double xd = (u - cx) / fx, yd = (v - cy) / fy;
        double x = xd, y = yd;
        bool ok = Undistort(xd, yd, x, y) && std::fabs(x) <= 10 && std::fabs(y) <= 10;
        if (ok) {
            // No fold between the centre and this point: the distorted radius grows along the ray.
            double prev = -1;
            for (int s = 1; s <= 32 && ok; ++s) {
                const double t = s / 32.0;
                double ax, ay;
                Distort(x * t, y * t, ax, ay);
                // Measures the distance along the direction of the distorted point. It has to grow
                // at each of the 32 steps; if it shrinks, two points on the ray share a position
                // and the inverse is ambiguous.
                const double r = ax * (xd) + ay * (yd);
                ok = r > prev;
                prev = r;
            }
        }
        if (!ok) {
            std::ostringstream os;
            os << "the distortion cannot be undone at pixel (" << u << ", " << v << ")";
            why = os.str();
        }
        return ok;
    };
    // The far edges are tested at exactly width and height, so they are covered even when the size
    // is not a multiple of 8. The first failure ends the search and leaves its pixel in why.
    for (int i = 0; i <= width; i += 8) {
        if (!check(i, 0) || !check(i, height)) return false;
    }
    for (int j = 0; j <= height; j += 8) {
        if (!check(0, j) || !check(width, j)) return false;
    }
    for (int j = 0; j <= height; j += 32)
        for (int i = 0; i <= width; i += 32)
            if (!check(i, j)) return false;
    return true;
}

}  // namespace lmsim
