// Finding planes and images in the world, for one tracking object. Finding runs in steps on a
// grid of glasses time (trackables.rate_hz); the steps due are run when something reads or
// changes the state (a query, a new configuration, a tracking state change), each from the head
// pose at its own time, so the outcome depends on glasses time only, never on when or how often
// the caller asks. All of it runs with Sim::mu held.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "World.h"
#include "lm_api.h"

namespace lmsim {

struct Sim;
struct TrackingObj;

struct ImageDbEntry {
    std::string name;
    double width = 0;
};

struct ImageDatabaseObj {
    std::vector<ImageDbEntry> images;
};

struct TrackableConfigObj {
    LMPlaneFindingMode plane_mode = LM_PLANE_FINDING_DISABLE;
    LMImageFindingMode image_mode = LM_IMAGE_FINDING_DISABLE;
    uint64_t database = 0;
};

// A trackable's values: kept by the finder, copied into lists and trackable handles.
struct TrackableValue {
    uint64_t id = 0;
    LMTrackableType type = LM_TRACKABLE_TYPE_PLANE;
    LMTrackableState state = LM_TRACKABLE_STATE_TRACKING;
    Pose pose;   // estimate, model world
    Pose truth;  // the true pose it estimates, model world
    double extent_x = 0, extent_z = 0;
    LMPlaneType plane_type = LM_PLANE_TYPE_HORIZONTAL_UP;
    std::vector<LMApiVector2f> polygon;
    int32_t image_index = -1;
    std::string name;
    uint64_t version = 0;  // changes with state, pose, extent or boundary
};

struct TrackableItemObj {
    TrackableValue value;
    LMApiMat4f pose{};  // native space of the tracking object at the query
};

struct TrackableListObj {
    std::vector<TrackableItemObj> items;
    std::map<uint64_t, uint64_t> seen;  // id -> version at the previous query
};

class Finder {
public:
    // Runs the steps due up to `now` with the state as it is (call before changing it).
    void Advance(Sim& s, const TrackingObj& t, uint64_t now);
    // The modes and images to look for from now on; trackables no longer looked for stop.
    void Apply(LMPlaneFindingMode planes, LMImageFindingMode images, std::vector<ImageDbEntry> db);
    const std::vector<TrackableValue>& Trackables() const { return m_Trackables; }
    uint64_t Steps() const { return m_Steps; }
    // Starts the steps at `now` (a new tracking object).
    void Begin(uint64_t now) { m_NextNs = now; }

private:
    void Step(Sim& s, const TrackingObj& t, uint64_t time);
    void Reset(const std::shared_ptr<const World>& world);
    void SetState(TrackableValue& v, LMTrackableState state);
    void StopAll();

    struct SurfaceState {
        std::vector<uint8_t> seen;
        int32_t known = 0, reported = 0;
        double pending_since = -1;
        int64_t trackable = -1;  // index into m_Trackables
    };
    struct PosterState {
        double pending_since = -1;
        int64_t trackable = -1;
    };

    std::shared_ptr<const World> m_World;
    LMPlaneFindingMode m_Planes = LM_PLANE_FINDING_DISABLE;
    LMImageFindingMode m_Images = LM_IMAGE_FINDING_DISABLE;
    std::vector<ImageDbEntry> m_Db;
    std::vector<SurfaceState> m_Surfaces;
    std::vector<PosterState> m_Posters;
    std::vector<TrackableValue> m_Trackables;
    uint64_t m_NextNs = 0;  // glasses time of the next step
    uint64_t m_Steps = 0;
};

}  // namespace lmsim
