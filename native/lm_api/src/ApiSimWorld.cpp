// The simulation's truth about the world: the camera, where points were drawn, the posters,
// surfaces and corners, and what found trackables stand for.
#include <cstring>

#include "ApiCommon.h"
#include "CameraModel.h"
#include "HeadMotion.h"

using namespace lmsim;

namespace {

// Model world to the space asked; false for an unknown space or TRACKED without tracking.
bool ToSpace(Sim& s, LMSimPoseSpace space, Pose& model_to_space) {
    // Needs s.mu, since the tracking branch reads the object table. The model space is the
    // identity, as a default pose.
    if (space == LM_SIM_POSE_MODEL) {
        model_to_space = {};
        return true;
    }
    if (space != LM_SIM_POSE_TRACKED) return false;
    TrackingObj* t = s.tracking.Get(s.last_tracking);
    if (!t) return false;
    // The origin is where the tracked space lies in the model world, so its inverse leads into
    // that space. With an unrotated origin at (1, 0, 0), the model point (3, 0, 0) becomes (2, 0,
    // 0).
    model_to_space = Inverse(t->origin);
    return true;
}

LMApiVector3f V3(Vec3 v) { return {float(v.x), float(v.y), float(v.z)}; }

// The destination must hold at least 64 bytes: up to 63 characters and the terminator. A longer
// name is cut without a report.
void CopyName(char* dst, const std::string& src) {
    const size_t n = std::min<size_t>(src.size(), 63);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// The result is null when no world is configured. It is a plain pointer into what the
// configuration holds, so use it just while s.mu is held.
const World* TheWorld(Sim& s) { return s.config.world.world.get(); }

}  // namespace

LM_EXPORT_C LMApiResult LMSimGetCameraTruth(uint64_t t, LMSimPoseSpace space, LMSimCameraTruth* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        Pose to;
        // ToSpace answers false both for an unknown space and for missing tracking. Testing the
        // space first lets the first be an invalid argument and the second a failure.
        if (space != LM_SIM_POSE_MODEL && space != LM_SIM_POSE_TRACKED) return LM_INVALID_ARGUMENT;
        if (!ToSpace(s, space, to)) return LM_FAILURE;
        const CameraModel c = CameraModel::From(s.config.camera);
        // Read from the inside out: the camera's mounting on the head, the head in the model world
        // at time t, then the space asked for.
        out->pose = ToMat4(Compose(to, Compose(HeadPoseAt(s.config.head, t), s.config.camera.pose)));
        // The matrix is stored by columns: focal lengths on the diagonal, the image center in the
        // third column. Lens distortion is reported separately.
        out->intrinsics.column0 = {float(c.fx), 0.f, 0.f};
        out->intrinsics.column1 = {0.f, float(c.fy), 0.f};
        out->intrinsics.column2 = {float(c.cx), float(c.cy), 1.f};
        out->distortion = s.config.camera.distortion;
        out->resolution = {c.width, c.height};
        return LM_SUCCESS;
    });
}

// Success means that the question could be answered, not that the point can be seen. A point
// behind the camera or off the image also succeeds, and the flags tell which case it is.
LM_EXPORT_C LMApiResult LMSimProjectWorldPoint(uint64_t t, LMSimPoseSpace space, const LMApiVector3f* point,
                                               LMSimPointProjection* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out || !point) return LM_INVALID_ARGUMENT;
        if (space != LM_SIM_POSE_MODEL && space != LM_SIM_POSE_TRACKED) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        Pose to;
        if (!ToSpace(s, space, to)) return LM_FAILURE;
        // A point is carried as a pose without rotation, of which just the position is used
        // afterwards. The inverse is needed because the input is in the asked space, while the
        // camera and the world are in model space.
        const Vec3 model = Compose(Inverse(to), Pose{{point->X, point->Y, point->Z}, {}}).p;
        const CameraModel c = CameraModel::From(s.config.camera);
        const Pose cam = Compose(HeadPoseAt(s.config.head, t), s.config.camera.pose);
        const Vec3 pc = Compose(Inverse(cam), Pose{model, {}}).p;
        std::memset(out, 0, sizeof(*out));
        // The camera looks along its negative z axis: z = -2 gives a depth of 2 and in front, z =
        // 2 a depth of -2 and behind.
        out->depth = float(-pc.z);
        double u = 0, v = 0;
        out->in_front = pc.z < 0 ? 1 : 0;
        const bool projected = c.Project(pc, u, v);
        out->pixel = {float(u), float(v)};
        // The far edges are excluded: with a width of 640, u = 639.9 is inside and 640 is not.
        out->in_image = projected && u >= 0 && v >= 0 && u < c.width && v < c.height;
        const World* w = TheWorld(s);
        // Occlusion is tested just for points inside the image, from the camera to the point in
        // model space. Without a world nothing can hide the point.
        out->visible = out->in_image && !(w && w->Blocked(cam.p, model, 0.005));
        return LM_SUCCESS;
    });
}

// The i-th entry of one of the world's lists, handed to `fill` with the pose into `space`: the
// checks every truth getter makes, in one place.
template <typename Out, typename Item, typename Fill>
LMApiResult WorldEntry(int32_t i, LMSimPoseSpace space, Out* out, std::vector<Item> World::*list, Fill fill) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        const World* w = TheWorld(s);
        Pose to;
        // The two conditions share one exit, so the space is looked at again to choose the result:
        // a known space means that the world or the tracking is missing, any other is the caller's
        // mistake.
        if (!w || !ToSpace(s, space, to))
            return space == LM_SIM_POSE_MODEL || space == LM_SIM_POSE_TRACKED ? LM_FAILURE : LM_INVALID_ARGUMENT;
        const std::vector<Item>& items = w->*list;
        if (i < 0 || size_t(i) >= items.size()) return LM_INVALID_ARGUMENT;
        // Runs with s.mu held, so fill must not call anything that takes that mutex again.
        fill(to, items[size_t(i)]);
        return LM_SUCCESS;
    });
}

// Gives the bound for WorldEntry's index; 0 also stands for no world. The lock is released in
// between, so a new configuration can make the count out of date.
template <typename Item>
int32_t WorldCount(std::vector<Item> World::*list) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        const World* w = TheWorld(s);
        return w ? int32_t((w->*list).size()) : 0;
    });
}

LM_EXPORT_C int32_t LMSimGetWorldPosterCount(void) { return WorldCount(&World::posters); }

LM_EXPORT_C LMApiResult LMSimGetWorldPoster(int32_t i, LMSimPoseSpace space, LMSimPosterTruth* out) {
    // The lambda holds the pointer alone and writes through it after WorldEntry has refused null,
    // so no check is needed here.
    return WorldEntry(i, space, out, &World::posters, [out](const Pose& to, const WorldPoster& p) {
        CopyName(out->name, p.name);
        CopyName(out->image, p.image);
        out->pose = ToMat4(Compose(to, p.pose));
        out->size = {float(p.width), float(p.height)};
        // The corners keep the order in which the world stores them, each moved into the asked
        // space as a point.
        for (int k = 0; k < 4; ++k) out->corners[k] = V3(Compose(to, Pose{p.corners[k], {}}).p);
    });
}

LM_EXPORT_C int32_t LMSimGetWorldSurfaceCount(void) { return WorldCount(&World::surfaces); }

LM_EXPORT_C LMApiResult LMSimGetWorldSurface(int32_t i, LMSimPoseSpace space, LMSimSurfaceTruth* out) {
    return WorldEntry(i, space, out, &World::surfaces, [out](const Pose& to, const WorldSurface& f) {
        out->pose = ToMat4(Compose(to, f.pose));
        // The extent is the full span along the surface's own x and z axes: from -1 to 3 gives 4.
        out->extent = {float(f.max_x - f.min_x), float(f.max_z - f.min_z)};
        out->type = f.type;
        out->area = float(f.area);
    });
}

LM_EXPORT_C int32_t LMSimGetWorldCornerCount(void) { return WorldCount(&World::corners); }

LM_EXPORT_C LMApiResult LMSimGetWorldCorner(int32_t i, LMSimPoseSpace space, LMApiVector3f* out) {
    return WorldEntry(i, space, out, &World::corners, [out](const Pose& to, const Vec3& corner) {
        *out = V3(Compose(to, Pose{corner, {}}).p);
    });
}

LM_EXPORT_C LMApiResult LMSimGetTrackableTruthPose(uint64_t id, LMSimPoseSpace space, LMApiMat4f* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        Pose to;
        if (space != LM_SIM_POSE_MODEL && space != LM_SIM_POSE_TRACKED) return LM_INVALID_ARGUMENT;
        if (!ToSpace(s, space, to)) return LM_FAILURE;
        // Stays an invalid argument unless some tracking object's finder knows the id.
        LMApiResult r = LM_INVALID_ARGUMENT;
        // All tracking objects are searched, although the tracked space is that of
        // s.last_tracking. The loop has no early exit, so if an id turned up twice the last match
        // would be kept.
        s.tracking.ForEach([&](uint64_t, TrackingObj& t) {
            if (!t.finder) return;
            for (const TrackableValue& v : t.finder->Trackables())
                if (v.id == id) {
                    *out = ToMat4(Compose(to, v.truth));
                    r = LM_SUCCESS;
                }
        });
        return r;
    });
}

LM_EXPORT_C uint64_t LMSimGetFindingStepCount(void) {
    return Safe<uint64_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        uint64_t n = 0;
        s.tracking.ForEach([&](uint64_t, TrackingObj& t) {
            if (t.finder) n += t.finder->Steps();
        });
        // The finders that exist now are added to the separately kept s.finished_steps, so the
        // total does not rest on the present tracking objects alone.
        return n + s.finished_steps;
    });
}
