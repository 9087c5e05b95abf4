#include "SimState.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CameraDevice.h"
#include "Compositor.h"
#include "GlassesEvents.h"
#include "HeadMotion.h"

namespace lmsim {

void LogLine(const char* level, const std::string& msg) {
    std::fprintf(stderr, "[lm_api] [%s] %s\n", level, msg.c_str());
}

Sim& S() {
    static Sim sim;
    return sim;
}

namespace {
bool LoadStartupConfig(SimConfig& out) {
    const char* path = std::getenv("LM_SIM_CONFIG");
    if (!path || !*path) return false;
    std::string text, error;
    if (!ReadConfigFile(path, text, error)) {
        LogLine("Error", "LM_SIM_CONFIG: " + error + "; using the defaults");
        return false;
    }
    SimConfig c;
    if (!ParseSimConfig(text, c, error)) {
        LogLine("Error", std::string("LM_SIM_CONFIG \"") + path + "\" refused: " + error + "; using the defaults");
        return false;
    }
    out = std::move(c);
    return true;
}
}  // namespace

Sim::Sim() : compositor(std::make_unique<Compositor>()) {
    events = std::make_unique<GlassesEvents>(*this);
    LoadStartupConfig(startup_config);
    clock.Reset(startup_config.manual_clock);
    std::lock_guard<std::mutex> lock(mu);
    ApplyConfigLocked(startup_config);
}

Sim::~Sim() {
    // Threads end before the state they use goes away.
    std::vector<std::shared_ptr<CameraDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(mu);
        cameras.ForEach([&](uint64_t, std::shared_ptr<CameraDevice>& d) { devices.push_back(d); });
    }
    for (auto& d : devices) d->Stop();
    events->Stop();
}

void Sim::WaitUntil(uint64_t t_ns, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(wait_mu);
    while (!stop.load()) {
        const uint64_t now = clock.Now();
        if (now >= t_ns) return;
        if (clock.IsManual())
            wait_cv.wait_for(lock, std::chrono::milliseconds(200));
        else
            wait_cv.wait_for(lock, std::chrono::nanoseconds(t_ns - now));
    }
}

void Sim::NotifyWaiters() {
    { std::lock_guard<std::mutex> lock(wait_mu); }
    wait_cv.notify_all();
}

void Sim::ApplyConfigLocked(const SimConfig& c) {
    // Finding so far saw the old world and head motion.
    tracking.ForEach([&](uint64_t, TrackingObj& t) { AdvanceFinderLocked(t); });
    config = c;
    // A configuration that switches to the manual clock starts a scripted run: its time starts at 0.
    if (c.manual_clock && !clock.IsManual()) {
        clock.SetManual(true);
        clock.SetManualTime(0);
    } else {
        clock.SetManual(c.manual_clock);
    }
    brightness = c.brightness;
    wearing = c.worn ? LM_GLASSES_PUT_ON : LM_GLASSES_PUT_OFF;
    faults.Clear();
    for (const auto& f : c.faults) {
        Fn fn;
        if (FunctionFromName(f.function, fn)) faults.Add(fn, f.result, f.count, f.from_ns);
    }
    events->ReplaceConfigured(c.events, clock.Now());
    NotifyWaiters();
}

void Sim::ResetAll() {
    std::vector<std::shared_ptr<CameraDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(mu);
        cameras.ForEach([&](uint64_t, std::shared_ptr<CameraDevice>& d) { devices.push_back(d); });
    }
    for (auto& d : devices) d->Stop();
    events->Stop();
    devices.clear();
    std::lock_guard<std::mutex> lock(mu);
    glasses.Clear();
    tracking.Clear();
    head_tracking.Clear();
    poses.Clear();
    rendering.Clear();
    frames.Clear();
    controllers.Clear();
    controller_states.Clear();
    cameras.Clear();
    images.Clear();
    image_databases.Clear();
    trackable_configs.Clear();
    trackable_lists.Clear();
    trackables.Clear();
    next_trackable_id = 1;
    finished_steps = 0;
    connected.store(true);
    activity = nullptr;
    activity_set = false;
    last_tracking = 0;
    recenter_count = 0;
    injected_losses.clear();
    haptics.clear();
    for (auto& r : controller_recenters) r = 0;
    has_controller_head_pose = false;
    last_error.clear();
    compositor->Reset();
    events->ResetCounts();
    faults.Reset();
    startup_config = SimConfig();
    LoadStartupConfig(startup_config);
    clock.Reset(startup_config.manual_clock);
    ApplyConfigLocked(startup_config);
}

LMLostTrackingReason Sim::ReasonAtLocked(const TrackingObj& t, uint64_t time_ns) const {
    const uint64_t init_ns = uint64_t(config.initializing_s * 1e9);
    if (time_ns < t.start_ns + init_ns) return LM_TRACKING_REASON_INITIALIZING;
    if (t.switched && time_ns >= t.switch_ns && time_ns < t.switch_ns + uint64_t(config.mode_switch_s * 1e9))
        return LM_TRACKING_REASON_INITIALIZING;
    if (t.mode == LM_TRACKING_MODE_0DOF || t.mode == LM_TRACKING_MODE_0DOF_STAB) return LM_TRACKING_REASON_NONE;
    for (const auto* list : {&config.losses, &injected_losses})
        for (const TrackingLoss& l : *list)
            if (time_ns >= l.from_ns && time_ns < l.to_ns) return l.reason;
    return LM_TRACKING_REASON_NONE;
}

Pose Sim::TrackedPoseAtLocked(const TrackingObj& t, uint64_t time_ns) const {
    return TrackedPoseAtLocked(t, time_ns, ReasonAtLocked(t, time_ns));
}

Pose Sim::TrackedPoseAtLocked(const TrackingObj& t, uint64_t time_ns, LMLostTrackingReason reason) const {
    if (t.mode == LM_TRACKING_MODE_0DOF || t.mode == LM_TRACKING_MODE_0DOF_STAB) return {};
    if (reason == LM_TRACKING_REASON_INITIALIZING) return {};
    const Pose inv = Inverse(t.origin);
    Pose p = Compose(inv, HeadPoseAt(config.head, time_ns));
    if (t.mode == LM_TRACKING_MODE_3DOF) {
        p.p = {};
        return p;
    }
    if (reason != LM_TRACKING_REASON_NONE) {
        // Lost: orientation keeps coming from the inertial sensors, position stays where it was lost.
        for (const auto* list : {&config.losses, &injected_losses})
            for (const TrackingLoss& l : *list)
                if (time_ns >= l.from_ns && time_ns < l.to_ns) {
                    p.p = Compose(inv, HeadPoseAt(config.head, l.from_ns)).p;
                    return p;
                }
    }
    return p;
}

ControllerRaw Sim::ControllerBaseLocked() const {
    ControllerRaw r;
    const ControllerConfig& c = config.controller;
    r.connected = true;
    r.battery = c.battery;
    r.charging = c.charging;
    r.pose = c.pose;
    r.gyro = c.gyro;
    r.accel = c.accel;
    r.mag = c.mag;
    return r;
}

}  // namespace lmsim
