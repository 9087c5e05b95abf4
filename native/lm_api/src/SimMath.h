// Small rigid-motion math of the simulator, in the library's right-handed
// space (y up, a head looks along -z). Double precision inside; records
// leave as floats.
#pragma once

#include <cmath>

#include "lm_api.h"

namespace lmsim {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

struct Quat {
    double x = 0, y = 0, z = 0, w = 1;
};

inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quat Conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
inline Quat Normalized(Quat q) {
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n <= 0) return {};
    const double k = 1.0 / n;
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}
inline Vec3 Rotate(Quat q, Vec3 v) {
    Quat p{v.x, v.y, v.z, 0};
    Quat r = q * p * Conjugate(q);
    return {r.x, r.y, r.z};
}
inline Quat AxisAngle(Vec3 axis, double radians) {
    double s = std::sin(radians / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2)};
}
inline Quat YawQuat(double radians) { return AxisAngle({0, 1, 0}, radians); }

// Yaw about +y of the direction the rotation makes a head look at.
inline double YawOf(Quat q) {
    Vec3 f = Rotate(q, {0, 0, -1});
    return std::atan2(-f.x, -f.z);
}

// Euler angles in degrees: yaw about y, then pitch about x, then roll about z.
inline Quat FromEulerDegrees(double pitch, double yaw, double roll) {
    const double k = M_PI / 180.0;
    return YawQuat(yaw * k) * AxisAngle({1, 0, 0}, pitch * k) * AxisAngle({0, 0, 1}, roll * k);
}

inline Quat Slerp(Quat a, Quat b, double t) {
    double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995) {
        return Normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    // sin((1-t)th) = sin th cos(t th) - cos th sin(t th), with sin th from d: one acos and one
    // sine/cosine pair instead of three sines on the pose path.
    const double th = std::acos(d);
    const double s = std::sqrt(1 - d * d);
    const double st = std::sin(t * th), ct = std::cos(t * th);
    const double wa = (s * ct - d * st) / s, wb = st / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

struct Pose {
    Vec3 p;
    Quat q;
};

// a * b: b expressed in a's frame, then placed by a.
inline Pose Compose(const Pose& a, const Pose& b) { return {a.p + Rotate(a.q, b.p), a.q * b.q}; }
inline Pose Inverse(const Pose& a) {
    Quat qi = Conjugate(a.q);
    return {Rotate(qi, a.p * -1.0), qi};
}

inline LMApiMat4f ToMat4(const Pose& pose) {
    const Quat q = Normalized(pose.q);
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    LMApiMat4f m;
    m.column0 = {float(1 - 2 * (yy + zz)), float(2 * (xy + wz)), float(2 * (xz - wy)), 0.f};
    m.column1 = {float(2 * (xy - wz)), float(1 - 2 * (xx + zz)), float(2 * (yz + wx)), 0.f};
    m.column2 = {float(2 * (xz + wy)), float(2 * (yz - wx)), float(1 - 2 * (xx + yy)), 0.f};
    m.column3 = {float(pose.p.x), float(pose.p.y), float(pose.p.z), 1.f};
    return m;
}

inline LMApiMat4f IdentityMat4() { return ToMat4(Pose{}); }

}  // namespace lmsim
