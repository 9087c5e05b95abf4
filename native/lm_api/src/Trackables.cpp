/*
 * Simulates the finding of planes and images by testing sample points of a known world against a
 * moving camera. Advance first swaps in a changed world, then runs Step at fixed times; Step
 * counts sightings of surfaces and posters and turns them into entries of m_Trackables. m_Surfaces
 * and m_Posters run parallel to the world's lists and point at those entries by index, so code
 * that removes entries must remap both. Stopped entries stay listed without an owner. Apply
 * changes what is looked for, so Advance has to run the due steps before it.
 */
#include "Trackables.h"

#include <algorithm>
#include <cmath>

#include "CameraModel.h"
#include "HeadMotion.h"
#include "SimState.h"

namespace lmsim {

namespace {

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// Deterministic noise: a hash of the seed, the trackable and its update.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
struct Noise {
    uint64_t state;
    double Uniform() {
        // Keeps the top 53 bits and divides by 2 to the 53rd; the added half keeps the result
        // above 0, so the logarithm in Gauss stays finite.
        state = Mix(state);
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    }
    // Box-Muller: two uniform draws make one normal value with mean 0 and deviation 1.
    double Gauss() { return std::sqrt(-2 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform()); }
};

// Seeding from the id and update makes a repeated call return the same pose, while a new version
// gets a new error. The turn is about a random axis and is skipped when that axis is too short to
// normalise.
Pose Jitter(const Pose& p, const TrackablesConfig& c, uint64_t id, uint64_t update) {
    if (c.position_noise_m <= 0 && c.rotation_noise_deg <= 0) return p;
    Noise n{Mix(uint64_t(c.seed) * 1000003u ^ Mix(id) ^ Mix(update * 7919u))};
    Pose out = p;
    out.p = p.p + Vec3{n.Gauss(), n.Gauss(), n.Gauss()} * c.position_noise_m;
    const Vec3 axis{n.Gauss(), n.Gauss(), n.Gauss()};
    const double l = Length(axis);
    const double angle = n.Gauss() * c.rotation_noise_deg * M_PI / 180;
    if (l > 1e-9) out.q = Normalized(AxisAngle(axis * (1 / l), angle) * p.q);
    return out;
}

struct View {
    const World& world;
    CameraModel camera;
    Pose cam, inv;
    double max_distance;
    // In range, facing the camera, inside the image and not hidden; `margin` metres before the
    // point are left out of the occlusion test (the surface it lies on).
    bool Sees(Vec3 p, Vec3 n, double margin, double* u = nullptr, double* v = nullptr) const {
        const Vec3 d = cam.p - p;
        const double dist = Length(d);
        if (dist > max_distance || dist < 0.05) return false;
        if (Dot(n, d) < 0.17 * dist) return false;  // within 80 degrees of the surface's normal
        double pu, pv;
        if (!camera.Project(Compose(inv, Pose{p, {}}).p, pu, pv)) return false;
        if (pu < 0 || pv < 0 || pu >= camera.width || pv >= camera.height) return false;
        if (world.Blocked(cam.p, p, margin)) return false;
        if (u) *u = pu;
        if (v) *v = pv;
        return true;
    }
};

// Convex hull, counter-clockwise in (a, b).
std::vector<std::pair<double, double>> Hull(std::vector<std::pair<double, double>> pts) {
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<std::pair<double, double>> h(2 * pts.size());
    size_t k = 0;
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    // Lower chain from left to right; a point that makes no left turn is dropped, so collinear
    // points vanish. For the unit square this leaves (0,0), (1,0), (1,1).
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // Upper chain back to the start; t stops it from removing points of the lower chain. The first
    // point is pushed again at the end, hence k - 1 below.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

bool Wanted(LMPlaneFindingMode mode, int32_t type) {
    // Types other than vertical follow the horizontal bit.
    return type == LM_PLANE_TYPE_VERTICAL ? (mode & LM_PLANE_FINDING_VERTICAL) != 0
                                          : (mode & LM_PLANE_FINDING_HORIZONTAL) != 0;
}

}  // namespace

// STOPPED is final, and the version rises on a real change alone, so a repeated call with the same
// state leaves no trace.
void Finder::SetState(TrackableValue& v, LMTrackableState state) {
    if (v.state == state || v.state == LM_TRACKABLE_STATE_STOPPED) return;
    v.state = state;
    ++v.version;
}

void Finder::StopAll() {
    for (auto& v : m_Trackables) SetState(v, LM_TRACKABLE_STATE_STOPPED);
}

void Finder::Reset(const std::shared_ptr<const World>& world) {
    // Stops the old trackables while they are still listed; the fresh states below start at index
    // -1 and no longer refer to them.
    StopAll();
    m_World = world;
    m_Surfaces.assign(world ? world->surfaces.size() : 0, SurfaceState{});
    for (size_t i = 0; i < m_Surfaces.size(); ++i) m_Surfaces[i].seen.assign(world->surfaces[i].inside.size(), 0);
    m_Posters.assign(world ? world->posters.size() : 0, PosterState{});
}

void Finder::Apply(LMPlaneFindingMode planes, LMImageFindingMode images, std::vector<ImageDbEntry> db) {
    for (size_t i = 0; i < m_Surfaces.size(); ++i) {
        SurfaceState& st = m_Surfaces[i];
        if (Wanted(planes, m_World->surfaces[i].type)) continue;
        if (st.trackable >= 0) SetState(m_Trackables[size_t(st.trackable)], LM_TRACKABLE_STATE_STOPPED);
        // Switched off, the surface starts anew: a later search finds it again from nothing.
        st = SurfaceState{};
        st.seen.assign(m_World->surfaces[i].inside.size(), 0);
    }
    for (size_t i = 0; i < m_Posters.size(); ++i) {
        PosterState& st = m_Posters[i];
        const std::string& image = m_World->posters[i].image;
        const bool listed = std::any_of(db.begin(), db.end(), [&](const ImageDbEntry& e) { return e.name == image; });
        // An image trackable survives if its name and width still sit at the same database index;
        // moving its entry from 0 to 1 stops it. Posters not yet found restart their delay.
        const bool keep = images == LM_IMAGE_FINDING_ENABLE && listed && st.trackable >= 0 &&
                          std::any_of(db.begin(), db.end(), [&](const ImageDbEntry& e) {
                              const TrackableValue& v = m_Trackables[size_t(st.trackable)];
                              return e.name == v.name && size_t(v.image_index) < db.size() &&
                                     db[size_t(v.image_index)].name == e.name &&
                                     db[size_t(v.image_index)].width == e.width;
                          });
        if (keep) continue;
        if (st.trackable >= 0) SetState(m_Trackables[size_t(st.trackable)], LM_TRACKABLE_STATE_STOPPED);
        st = PosterState{};
    }
    m_Planes = planes;
    m_Images = images;
    m_Db = std::move(db);
    // Stopped ones beyond a bound are forgotten, oldest first, so switching on and off cannot grow without end.
    if (m_Trackables.size() > 1024) {
        std::vector<int64_t> remap(m_Trackables.size(), -1);
        std::vector<TrackableValue> kept;
        size_t stopped = 0;
        for (const auto& v : m_Trackables) stopped += v.state == LM_TRACKABLE_STATE_STOPPED;
        // Live entries are not dropped, so the list can stay above 1024: of 1100 entries with 50
        // stopped, 1050 remain; with 100 stopped, 76 go.
        size_t drop = std::min(stopped, m_Trackables.size() - 1024);
        for (size_t i = 0; i < m_Trackables.size(); ++i) {
            if (drop > 0 && m_Trackables[i].state == LM_TRACKABLE_STATE_STOPPED) {
                --drop;
                continue;
            }
            remap[i] = int64_t(kept.size());
            kept.push_back(std::move(m_Trackables[i]));
        }
        m_Trackables = std::move(kept);
        // Owners refer to live entries, since a stop also replaces the owner's state, so the
        // remapped index is not -1.
        for (auto& st : m_Surfaces)
            if (st.trackable >= 0) st.trackable = remap[size_t(st.trackable)];
        for (auto& st : m_Posters)
            if (st.trackable >= 0) st.trackable = remap[size_t(st.trackable)];
    }
}

void Finder::Advance(Sim& s, const TrackingObj& t, uint64_t now) {
    if (m_World != s.config.world.world) Reset(s.config.world.world);
    const uint64_t period = uint64_t(std::llround(1e9 / s.config.trackables.rate_hz));
    if (m_NextNs > now) return;
    // A long gap (real time with nobody asking) runs only its last 30 s of steps.
    const uint64_t due = (now - m_NextNs) / period;
    // At 30 Hz the bound is 900 periods: with 1000 due, 100 are skipped. Moving by whole periods
    // keeps the steps on their grid.
    if (due > uint64_t(30 * s.config.trackables.rate_hz))
        m_NextNs += (due - uint64_t(30 * s.config.trackables.rate_hz)) * period;
    while (m_NextNs <= now) {
        Step(s, t, m_NextNs);
        m_NextNs += period;
    }
}

void Finder::Step(Sim& s, const TrackingObj& t, uint64_t time) {
    ++m_Steps;
    // Without full tracking nothing is counted: tracked entries become LOST, while sightings and
    // pending times are kept for later steps.
    const bool active = m_World && t.state == TrackingObj::State::Running && t.mode == LM_TRACKING_MODE_6DOF &&
                        s.connected.load() && s.ReasonAtLocked(t, time) == LM_TRACKING_REASON_NONE;
    if (!active) {
        for (auto& v : m_Trackables)
            if (v.state == LM_TRACKABLE_STATE_TRACKING) SetState(v, LM_TRACKABLE_STATE_LOST);
        return;
    }
    const TrackablesConfig& tc = s.config.trackables;
    const double now_s = double(time) * 1e-9;
    View view{*m_World, CameraModel::From(s.config.camera), {}, {}, tc.max_distance_m};
    view.cam = Compose(HeadPoseAt(s.config.head, time), s.config.camera.pose);
    view.inv = Inverse(view.cam);

    // Planes: cells seen in enough steps become known; enough known area makes a plane.
    for (size_t i = 0; i < m_Surfaces.size(); ++i) {
        const WorldSurface& surf = m_World->surfaces[i];
        SurfaceState& st = m_Surfaces[i];
        if (!Wanted(m_Planes, surf.type)) continue;
        const Vec3 n = Rotate(surf.pose.q, {0, 1, 0});
        // A surface facing away from the camera shows nothing.
        if (Dot(n, view.cam.p - surf.pose.p) <= 0) continue;
        for (size_t c = 0; c < surf.inside.size(); ++c) {
            // The count stops at plane_views, so a cell adds to known once, and known does not
            // fall while the surface is being searched.
            if (!surf.inside[c] || st.seen[c] >= uint8_t(tc.plane_views)) continue;
            if (view.Sees(surf.cell_world[c], n, 0.02))
                if (++st.seen[c] == uint8_t(tc.plane_views)) ++st.known;
        }
        const double area = st.known * surf.cell * surf.cell;
        if (st.trackable < 0) {
            if (area < tc.plane_min_area_m2) continue;
            // The area cannot shrink, so the delay runs on from here without a reset, unlike for
            // posters.
            if (st.pending_since < 0) st.pending_since = now_s;
            if (now_s - st.pending_since + 1e-9 < tc.plane_delay_s) continue;
            TrackableValue v;
            v.id = s.next_trackable_id++;
            v.type = LM_TRACKABLE_TYPE_PLANE;
            v.plane_type = LMPlaneType(surf.type);
            m_Trackables.push_back(v);
            // An index, since push_back may move the entries; the reference below is taken after
            // it.
            st.trackable = int64_t(m_Trackables.size() - 1);
            st.reported = 0;
        }
        TrackableValue& v = m_Trackables[size_t(st.trackable)];
        // A lost plane returns as soon as the camera is in front of it; no cell has to be seen
        // again. Merely looking away does not lose it.
        SetState(v, LM_TRACKABLE_STATE_TRACKING);
        // With no new cell the pose and boundary stay as they are, so a fully seen plane does not
        // jitter.
        if (st.reported == st.known) continue;
        st.reported = st.known;
        // Boundary: the hull of the known cells' corners, within the surface's bounds.
        std::vector<std::pair<double, double>> pts;
        for (int32_t iz = 0; iz < surf.nz; ++iz)
            for (int32_t ix = 0; ix < surf.nx; ++ix) {
                if (st.seen[size_t(iz) * surf.nx + ix] < uint8_t(tc.plane_views)) continue;
                // Bit 0 of k picks the x edge and bit 1 the z edge. Clamping trims overhang: on a
                // 0.25 m side with 0.1 m cells, the third cell ends at 0.25, not 0.3.
                for (int k = 0; k < 4; ++k) {
                    const double x = std::clamp(surf.min_x + (ix + (k & 1)) * surf.cell, surf.min_x, surf.max_x);
                    const double z = std::clamp(surf.min_z + (iz + (k >> 1)) * surf.cell, surf.min_z, surf.max_z);
                    pts.push_back({x, z});
                }
            }
        auto hull = Hull(pts);
        double lx = 1e30, hx = -1e30, lz = 1e30, hz = -1e30;
        for (auto& p : hull) {
            lx = std::min(lx, p.first), hx = std::max(hx, p.first);
            lz = std::min(lz, p.second), hz = std::max(hz, p.second);
        }
        // The plane's origin is the centre of its bounding box, so it can move as the hull grows;
        // a side from 0 to 1 becomes -0.5 to 0.5 in the polygon.
        const double cx = (lx + hx) / 2, cz = (lz + hz) / 2;
        v.truth = Compose(surf.pose, Pose{{cx, 0, cz}, {}});
        v.extent_x = hx - lx;
        v.extent_z = hz - lz;
        // Counter-clockwise seen from the normal's side: clockwise in (x, z).
        v.polygon.clear();
        for (auto it = hull.rbegin(); it != hull.rend(); ++it)
            v.polygon.push_back({float(it->first - cx), float(it->second - cz)});
        // Raised before Jitter so that this update gets its own noise.
        ++v.version;
        v.pose = Jitter(v.truth, tc, v.id, v.version);
    }

    // Images: a poster of a listed image is found when enough of it is in view, unoccluded, and
    // it covers enough of the image; it stays tracked while some of it is in view.
    for (size_t i = 0; i < m_Posters.size(); ++i) {
        const WorldPoster& ps = m_World->posters[i];
        PosterState& st = m_Posters[i];
        if (m_Images != LM_IMAGE_FINDING_ENABLE) continue;
        int32_t index = -1;
        // With duplicate names the last entry wins.
        for (size_t k = 0; k < m_Db.size(); ++k)
            if (m_Db[k].name == ps.image) index = int32_t(k);
        if (index < 0) continue;
        const Vec3 n = Rotate(ps.pose.q, {0, 1, 0});
        const Vec3 xa = Rotate(ps.pose.q, {1, 0, 0}), za = Rotate(ps.pose.q, {0, 0, 1});
        int visible = 0;
        const int grid = 5;
        for (int a = 0; a < grid; ++a)
            for (int b = 0; b < grid; ++b) {
                // Samples the centres of a 5 by 5 grid, from -0.4 to 0.4 of a side in steps of
                // 0.2; the 2 mm lift keeps the points off the poster's own plane.
                const double fx = (a + 0.5) / grid - 0.5, fz = (b + 0.5) / grid - 0.5;
                const Vec3 p = ps.pose.p + xa * (fx * ps.width) + za * (fz * ps.height) + n * 0.002;
                if (view.Sees(p, n, 0.01)) ++visible;
            }
        const double share = visible / double(grid * grid);
        double area = 0;
        {
            double u[4], v[4];
            bool all = true;
            for (int k = 0; k < 4; ++k)
                all = all && view.camera.Project(Compose(view.inv, Pose{ps.corners[k], {}}).p, u[k], v[k]);
            // Shoelace formula for the projected outline; its sign follows the winding, hence
            // fabs. A corner that does not project leaves the area at 0. An outline of 320 by 240
            // in a 640 by 480 image covers 0.25, and with 20 of 25 points visible it counts as
            // 0.2.
            if (all)
                for (int k = 0; k < 4; ++k) area += 0.5 * (u[k] * v[(k + 1) % 4] - u[(k + 1) % 4] * v[k]);
            area = std::fabs(area) * share / (double(view.camera.width) * view.camera.height);
        }
        // Two thresholds: good is needed to find or regain an image, keep to hold it. The test for
        // share > 0 matters when the keep limit is 0.
        const bool good = share + 1e-9 >= tc.image_min_visible && area >= tc.image_min_coverage;
        const bool keep = share > 0 && share + 1e-9 >= tc.image_keep_visible;
        if (st.trackable < 0) {
            if (!good) {
                // A break in the view restarts the delay.
                st.pending_since = -1;
                continue;
            }
            if (st.pending_since < 0) st.pending_since = now_s;
            if (now_s - st.pending_since + 1e-9 < tc.image_delay_s) continue;
            TrackableValue v;
            v.id = s.next_trackable_id++;
            v.type = LM_TRACKABLE_TYPE_IMAGE;
            v.image_index = index;
            v.name = ps.image;
            v.state = LM_TRACKABLE_STATE_LOST;  // made TRACKING below
            m_Trackables.push_back(v);
            st.trackable = int64_t(m_Trackables.size() - 1);
        }
        TrackableValue& v = m_Trackables[size_t(st.trackable)];
        const bool tracking = v.state == LM_TRACKABLE_STATE_TRACKING ? keep : good;
        if (!tracking) {
            SetState(v, LM_TRACKABLE_STATE_LOST);
            continue;
        }
        SetState(v, LM_TRACKABLE_STATE_TRACKING);
        // The size comes from the database: a wrong width puts the image nearer or farther.
        const double scale = m_Db[size_t(index)].width / ps.width;
        v.truth = ps.pose;
        v.extent_x = m_Db[size_t(index)].width;
        v.extent_z = m_Db[size_t(index)].width * ps.height / ps.width;
        // Unlike a plane, a tracked image gets a new version and new noise at every step.
        ++v.version;
        Pose est{view.cam.p + (ps.pose.p - view.cam.p) * scale, ps.pose.q};
        v.pose = Jitter(est, tc, v.id, v.version);
    }
}

}  // namespace lmsim
