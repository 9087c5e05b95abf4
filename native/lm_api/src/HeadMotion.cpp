/*
 * Computes the head pose for a glasses time: a live pose wins over the configured motion, which is
 * a fixed pose, an orbit or an interpolation between keys.
 */
#include "HeadMotion.h"

#include <algorithm>
#include <cmath>

namespace lmsim {

namespace {

// Needs at least one key, sorted by time. Outside the track the end poses hold unless it loops:
// with keys from 2 s to 6 s, t = 7 wraps to 3, while t = 1 gives a remainder of -1, so the span is
// added and it becomes 5.
Pose Interpolate(const std::vector<HeadKey>& keys, bool loop, double t) {
    if (keys.size() == 1) return {keys[0].position, keys[0].rotation};
    const double first = keys.front().t_s, last = keys.back().t_s;
    if (loop && last > first) {
        const double span = last - first;
        t = first + std::fmod(t - first, span);
        if (t < first) t += span;
    }
    if (t <= first) return {keys.front().position, keys.front().rotation};
    if (t >= last) return {keys.back().position, keys.back().rotation};
    // The first key later than t gives a.t_s <= t < b.t_s, so the divisor stays above zero even
    // where samples share a time.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const HeadKey& k) { return v < k.t_s; });
    const HeadKey& b = *it;
    const HeadKey& a = *(it - 1);
    const double u = (t - a.t_s) / (b.t_s - a.t_s);
    return {Lerp(a.position, b.position, u), Slerp(a.rotation, b.rotation, u)};
}

}  // namespace

Pose HeadPoseAt(const HeadConfig& head, uint64_t t_ns) {
    const double t = double(t_ns) * 1e-9;
    if (head.live) return head.live_pose;
    switch (head.type) {
        case HeadConfig::Type::Still:
            return head.still;
        case HeadConfig::Type::Keyframes:
        case HeadConfig::Type::Trace:
            return Interpolate(head.keys, head.loop, t);
        case HeadConfig::Type::Orbit: {
            // Angle a around the centre; a head at (sin a, cos a) * r looks back at the axis,
            // which is a yaw of exactly a.
            const double a = 2 * M_PI * t / head.period_s + head.phase_deg * M_PI / 180.0;
            Pose p;
            p.p = {head.center.x + head.radius * std::sin(a), head.center.y + head.height,
                   head.center.z + head.radius * std::cos(a)};
            p.q = YawQuat(a);
            return p;
        }
    }
    return {};
}

}  // namespace lmsim
