// The one simulated pair of glasses behind every lm_api call: configuration,
// clock, handle tables, device state, and the threads of camera and events.
//
// Locking: `mu` guards the configuration, the handle tables and the device
// state; it is never held while a callback runs, a thread is joined or GL is
// called. `wait_mu`/`wait_cv` serve every wait on glasses time (and the event
// queue); a change of time, a new event or a stop notifies `wait_cv`.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FaultTable.h"
#include "GlassesClock.h"
#include "HandleTable.h"
#include "SimConfig.h"
#include "Trackables.h"
#include "lm_api.h"
#include "lm_sim.h"

namespace lmsim {

class CameraDevice;
class Compositor;
class GlassesEvents;

struct GlassesControlObj {
    bool started = false, paused = false;
    LMGlassesWearingStateCallback wear = nullptr;
    uint64_t wear_user = 0;
    LMGlassesKeyEventCallback key = nullptr;
    uint64_t key_user = 0;
    LMGlassesBrightnessCallback brightness = nullptr;
    uint64_t brightness_user = 0;
    LMGlassesTemperatureCallback temperature = nullptr;
    uint64_t temperature_user = 0;
    LMGlassesDisconnectCallback disconnect = nullptr;
    uint64_t disconnect_user = 0;
};

struct TrackingObj {
    enum class State { Created, Running, Paused, Stopped } state = State::Created;
    LMTrackingMode mode = LM_TRACKING_MODE_6DOF;
    uint64_t start_ns = 0;
    bool switched = false;
    uint64_t switch_ns = 0;
    Pose origin;                     // recentred origin in the model's world (position and yaw)
    std::shared_ptr<Finder> finder;  // planes and images found
};

struct HeadTrackingObj {
    uint64_t tracking = 0;
};

struct TrackingPoseObj {
    uint64_t tracking = 0;
    LMApiMat4f pose{};
    LMLostTrackingReason reason = LM_TRACKING_REASON_NONE;
};

struct RenderingObj {
    enum class State { Created, Running, Paused } state = State::Created;
    LMColorSpace color_space = LM_COLOR_SPACE_LINEAR;
};

struct FrameObj {
    uint64_t rendering = 0;
    uint64_t textures[2] = {0, 0};
    int32_t texture_count = 0;
    LMApiTextureType texture_type = LM_TEXTURE_2D;
    LMApiMat4f pose{};
    LMApiVector3f focus_point{0, 0, 0};
    LMApiVector3f focus_normal{0, 0, 1};
    uint64_t present_ns = 0;
    LMApiFrameFlags flags = LM_FRAME_CHANGED_NONE;
};

struct ControllerObj {
    bool started = false, paused = false;
};

// One snapshot of a controller as the script makes it at a time.
struct ControllerRaw {
    bool connected = true;
    int32_t battery = 0;
    bool charging = false;
    Pose pose;
    Vec3 gyro, accel, mag;
    uint32_t buttons = 0;
    bool touching = false;
    float touch_x = 0, touch_y = 0;
};

struct ControllerStateObj {
    uint64_t controller = 0;
    int32_t index = 0;
    uint64_t last_ns = 0;
    bool has_snapshot = false;
    LMControllerConnectionState connection = LM_CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED;
    ControllerRaw raw;
    uint32_t down = 0, up = 0;
    bool touch_down = false, touch_up = false;
};

struct CameraBuffer {
    std::vector<uint8_t> bytes;
    bool in_use = false;
};

struct CameraImageObj {
    uint64_t camera = 0;
    CameraDevice* device = nullptr;
    std::shared_ptr<CameraBuffer> buffer;
    uint32_t size = 0;
    int32_t width = 0, height = 0;
    LMCameraImageFormat format = LM_IMAGE_FORMAT_RGB_888;
    uint64_t time_ns = 0;
    uint32_t frame = 0;
};

struct Sim {
    Sim();
    ~Sim();

    std::mutex mu;
    SimConfig config;
    SimConfig startup_config;
    std::string last_error;
    GlassesClock clock;
    FaultTable faults;

    HandleTable<GlassesControlObj> glasses{LM_SIM_HANDLE_GLASSES_CONTROL, 8};
    HandleTable<TrackingObj> tracking{LM_SIM_HANDLE_TRACKING, 8};
    HandleTable<HeadTrackingObj> head_tracking{LM_SIM_HANDLE_HEAD_TRACKING, 8};
    HandleTable<TrackingPoseObj> poses{LM_SIM_HANDLE_TRACKING_POSE, 256};
    HandleTable<RenderingObj> rendering{LM_SIM_HANDLE_RENDERING, 8};
    HandleTable<FrameObj> frames{LM_SIM_HANDLE_FRAME, 64};
    HandleTable<ControllerObj> controllers{LM_SIM_HANDLE_CONTROLLER, 8};
    HandleTable<ControllerStateObj> controller_states{LM_SIM_HANDLE_CONTROLLER_STATE, 16};
    HandleTable<std::shared_ptr<CameraDevice>> cameras{LM_SIM_HANDLE_RGB_CAMERA, 4};
    HandleTable<CameraImageObj> images{LM_SIM_HANDLE_RGB_CAMERA_IMAGE, 128};
    HandleTable<ImageDatabaseObj> image_databases{LM_SIM_HANDLE_IMAGE_DATABASE, 4};
    HandleTable<TrackableConfigObj> trackable_configs{LM_SIM_HANDLE_TRACKABLE_CONFIG, 4};
    HandleTable<TrackableListObj> trackable_lists{LM_SIM_HANDLE_TRACKABLE_LIST, 8};
    HandleTable<TrackableItemObj> trackables{LM_SIM_HANDLE_TRACKABLE, 256};
    uint64_t next_trackable_id = 1;
    uint64_t finished_steps = 0;  // finding steps of destroyed tracking objects

    // Device state.
    std::atomic<bool> connected{true};
    int32_t brightness = 4;
    LMGlassesEventType wearing = LM_GLASSES_PUT_ON;
    void* activity = nullptr;
    bool activity_set = false;
    uint64_t last_tracking = 0;
    int32_t recenter_count = 0;
    std::vector<TrackingLoss> injected_losses;

    // Controller records.
    std::vector<LMSimHapticRecord> haptics;
    int32_t controller_recenters[3] = {0, 0, 0};
    bool has_controller_head_pose = false;
    LMApiMat4f controller_head_pose{};

    std::unique_ptr<Compositor> compositor;
    std::unique_ptr<GlassesEvents> events;

    // Waiting on glasses time.
    std::mutex wait_mu;
    std::condition_variable wait_cv;
    // Sleeps until the glasses clock reaches t or `stop` is set.
    void WaitUntil(uint64_t t_ns, const std::atomic<bool>& stop);
    void NotifyWaiters();

    // Runs the finding steps due by now, in the state as it is (mu held).
    void AdvanceFinderLocked(TrackingObj& t) {
        if (t.finder) t.finder->Advance(*this, t, clock.Now());
    }
    // Applies a configuration (mu held by the caller).
    void ApplyConfigLocked(const SimConfig& c);
    // Everything back to the start-up state (takes the locks itself).
    void ResetAll();

    // Tracking output at a time for a tracking object (mu held).
    LMLostTrackingReason ReasonAtLocked(const TrackingObj& t, uint64_t time_ns) const;
    Pose TrackedPoseAtLocked(const TrackingObj& t, uint64_t time_ns) const;
    Pose TrackedPoseAtLocked(const TrackingObj& t, uint64_t time_ns, LMLostTrackingReason reason) const;

    // Controller script state at a time (mu held); `edges` collects changes in (from, to].
    ControllerRaw ControllerBaseLocked() const;
};

Sim& S();

// Logs a line of the library on stderr.
void LogLine(const char* level, const std::string& msg);

// Runs an API body: injected faults first, exceptions never escape.
template <typename F>
LMApiResult Guarded(Fn fn, F&& body) noexcept {
    try {
        Sim& s = S();
        if (s.faults.Armed())  // the clock is read only when a fault could fire
            if (LMApiResult r = s.faults.Check(fn, s.clock.Now())) return r;
        return body(s);
    } catch (const std::bad_alloc&) {
        return LM_NOT_ENOUGH_MEMORY;
    } catch (const std::exception& e) {
        LogLine("Error", std::string(FunctionName(fn)) + ": " + e.what());
        return LM_FAILURE;
    } catch (...) {
        LogLine("Error", std::string(FunctionName(fn)) + ": unknown exception");
        return LM_FAILURE;
    }
}

}  // namespace lmsim

#define LM_EXPORT_C extern "C" LM_API_EXPORT
