// The simulation control interface (lm_sim.h).
#include <cstring>
#include <memory>
#include <vector>
#include <thread>
#include <chrono>
#include <fstream>
#include <sstream>

#include "ApiCommon.h"
#include "CameraDevice.h"
#include "Compositor.h"
#include "GlassesEvents.h"
#include "HeadMotion.h"
#include "TestPattern.h"

using namespace lmsim;

namespace {

// Returns the full length of the text without its terminator, however much of it fitted. A caller
// can pass a null buffer or size 0 to learn the length, then call again with that length plus one.
// With "abcdef" and size 4 the buffer gets "abc" and a terminator, and the result is 6.
int32_t CopyText(const std::string& text, char* buffer, int32_t size) {
    if (buffer && size > 0) {
        // One byte is kept for the terminator. The size is at least 1 here, so the subtraction
        // cannot wrap; size 1 copies nothing and leaves an empty string.
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int32_t(text.size());
}

// Parses into a local config before taking s.mu, so a rejected document leaves the running
// configuration as it was and changes just last_error. The origin goes in front of the parser's
// message to tell where the text came from; it is empty for text passed in directly.
LMApiResult Configure(Sim& s, const std::string& text, const std::string& origin) {
    SimConfig c;
    std::string error;
    if (!ParseSimConfig(text, c, error)) {
        // The caller reads the message with LMSimGetLastError; printing it too would say it twice.
        std::lock_guard<std::mutex> lock(s.mu);
        s.last_error = origin + error;
        return LM_INVALID_ARGUMENT;
    }
    std::lock_guard<std::mutex> lock(s.mu);
    // Cleared under the same lock that covers the new configuration, so a reader of last_error
    // cannot meet an old message beside the new settings.
    s.last_error.clear();
    s.ApplyConfigLocked(c);
    return LM_SUCCESS;
}

}  // namespace

LM_EXPORT_C LMApiResult LMSimConfigure(const char* json) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        // Must come before Configure: its text parameter is a std::string, and building one from a
        // null pointer is undefined.
        if (!json) {
            std::lock_guard<std::mutex> lock(s.mu);
            s.last_error = "document: null text";
            return LM_INVALID_ARGUMENT;
        }
        return Configure(s, json, "");
    });
}

LM_EXPORT_C LMApiResult LMSimConfigureFromFile(const char* path) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        std::string text, error;
        // The file is read before s.mu is taken, so a slow disk does not hold up other callers.
        if (!ReadConfigFile(path, text, error)) {
            std::lock_guard<std::mutex> lock(s.mu);
            s.last_error = error;
            return LM_INVALID_ARGUMENT;
        }
        // For the path a.json a parse error then reads: file "a.json": followed by the parser's
        // message.
        return Configure(s, text, std::string("file \"") + path + "\": ");
    });
}

// Sized as CopyText describes. The lock is dropped between a length call and the copying call, so
// the message may have changed by then; compare the second result with the buffer size too.
LM_EXPORT_C int32_t LMSimGetLastError(char* buffer, int32_t size) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return CopyText(s.last_error, buffer, size);
    });
}

// Written from s.config as it stands now, not from the text last passed in, so the setters in this
// API that write to s.config act on what is serialised here.
LM_EXPORT_C int32_t LMSimGetConfigJson(char* buffer, int32_t size) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::string text;
        {
            // The lock covers the serialising alone; the copy into the caller's buffer works on
            // the local string.
            std::lock_guard<std::mutex> lock(s.mu);
            text = SimConfigToJson(s.config);
        }
        return CopyText(text, buffer, size);
    });
}

// Safe hands back a value, so the void functions here give it an int and drop the 0.
LM_EXPORT_C void LMSimReset(void) {
    Safe<int>(0, [](Sim& s) {
        s.ResetAll();
        return 0;
    });
}

LM_EXPORT_C LMApiResult LMSimSetClockMode(LMSimClockMode mode) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        // A C caller can pass any integer as the enum, so both known values are tested by name.
        if (mode != LM_SIM_CLOCK_REALTIME && mode != LM_SIM_CLOCK_MANUAL) return LM_INVALID_ARGUMENT;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            // The config and the clock each hold the mode. They are set under one lock so that
            // they agree for whoever reads them under s.mu.
            s.config.manual_clock = mode == LM_SIM_CLOCK_MANUAL;
            s.clock.SetManual(s.config.manual_clock);
        }
        // Threads waiting for a time under the old mode are woken to look again, since the clock
        // they wait on now runs differently. This is done after s.mu is released.
        s.NotifyWaiters();
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMSimClockMode LMSimGetClockMode(void) {
    return S().clock.IsManual() ? LM_SIM_CLOCK_MANUAL : LM_SIM_CLOCK_REALTIME;
}

namespace {
// On the manual clock the images due by a new time are out before the time call returns (as the
// glasses events are), so a fixed-step run sees the same images in the same frames whatever the
// machine's load. Bounded, and never from a capture thread (it would wait for itself).
void WaitForCameraImages(Sim& s, uint64_t t) {
    // Copies of the shared pointers keep the devices alive while the waiting below runs without
    // s.mu. Holding the lock there could block every other user of it for up to two seconds.
    std::vector<std::shared_ptr<CameraDevice>> running;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.cameras.ForEach([&](uint64_t, const std::shared_ptr<CameraDevice>& d) {
            if (d && d->Capturing()) running.push_back(d);
        });
    }
    // One deadline for all the cameras together: three that lag cost two seconds in total, not
    // six.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    for (const auto& d : running) {
        if (d->OnCaptureThread()) continue;
        // Polls ten times a millisecond at most. Running out of time ends the wait without a
        // report, so the caller cannot tell late images from delivered ones.
        while (!d->DeliveredUpTo(t) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Shared by the absolute and the relative call. The order matters: move the clock, tell the
// events, wake the waiters, then wait for the events and last for the camera images due by the new
// time. By then t is absolute in both cases.
LMApiResult SetTime(Sim& s, uint64_t t, bool relative) {
    {
        // The clock moves under wait_mu, so a thread that checks the time under this mutex before
        // it sleeps on wait_cv cannot miss the notify below. The block ends before the waits,
        // which would otherwise keep such threads from running.
        std::lock_guard<std::mutex> lock(s.wait_mu);
        if (!s.clock.IsManual()) return LM_UNSUPPORTED;
        const uint64_t now = s.clock.Now();
        if (relative) t = now + t;
        // Manual time does not go back; setting the present time again is allowed. This also
        // catches a relative step that overflows: at 10, a step of 2^64 - 1 wraps to 9 and is
        // refused.
        if (t < now) return LM_INVALID_ARGUMENT;
        s.clock.SetManualTime(t);
    }
    s.events->ClockSet();
    s.wait_cv.notify_all();
    // Success means that the clock moved. Neither this wait nor the camera one changes the result.
    s.events->WaitDelivered(2000);
    WaitForCameraImages(s, t);
    return LM_SUCCESS;
}
}  // namespace

LM_EXPORT_C LMApiResult LMSimSetTimeNanos(uint64_t t) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) { return SetTime(s, t, false); });
}

LM_EXPORT_C LMApiResult LMSimAdvanceTimeNanos(uint64_t d) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) { return SetTime(s, d, true); });
}

LM_EXPORT_C uint64_t LMSimGetTimeNanos(void) { return S().clock.Now(); }

namespace {
// Calls f with each table of the kind asked, or with all of them for kind 0; an unknown kind
// matches none. The tables have different types, hence the generic lambdas. Needs s.mu. A table
// left out of this list is missing from both handle counts.
template <typename F>
void EachTable(Sim& s, LMSimHandleKind kind, F&& f) {
    auto visit = [&](auto& table) {
        if (kind == 0 || kind == table.Kind()) f(table);
    };
    visit(s.glasses);
    visit(s.tracking);
    visit(s.head_tracking);
    visit(s.poses);
    visit(s.rendering);
    visit(s.frames);
    visit(s.controllers);
    visit(s.controller_states);
    visit(s.cameras);
    visit(s.images);
    visit(s.image_databases);
    visit(s.trackable_configs);
    visit(s.trackable_lists);
    visit(s.trackables);
}
}  // namespace

// Kind 0 gives the sum over the tables. A result of 0 can mean an unknown kind as well as one with
// nothing live.
LM_EXPORT_C int32_t LMSimGetLiveHandleCount(LMSimHandleKind kind) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        int32_t n = 0;
        EachTable(s, kind, [&](auto& t) { n += t.Live(); });
        return n;
    });
}

LM_EXPORT_C int64_t LMSimGetCreatedHandleCount(LMSimHandleKind kind) {
    return Safe<int64_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        int64_t n = 0;
        EachTable(s, kind, [&](auto& t) { n += t.Created(); });
        return n;
    });
}

// The model pose comes straight from the head configuration and needs no tracking object. The
// tracked pose goes through the tracking object named by s.last_tracking and fails if that handle
// no longer resolves.
LM_EXPORT_C LMApiResult LMSimGetHeadTruthPose(uint64_t t, LMSimPoseSpace space, LMApiMat4f* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        if (space == LM_SIM_POSE_MODEL) {
            *out = ToMat4(HeadPoseAt(s.config.head, t));
            return LM_SUCCESS;
        }
        // Refused before the lookup, so an unknown space gives an invalid argument even when there
        // is no tracking object.
        if (space != LM_SIM_POSE_TRACKED) return LM_INVALID_ARGUMENT;
        TrackingObj* tr = s.tracking.Get(s.last_tracking);
        if (!tr) return LM_FAILURE;
        *out = ToMat4(s.TrackedPoseAtLocked(*tr, t));
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMLostTrackingReason LMSimGetTrackingReasonAt(uint64_t t) {
    return Safe<LMLostTrackingReason>(LM_TRACKING_REASON_PRE_INITIALIZING, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        TrackingObj* tr = s.tracking.Get(s.last_tracking);
        // A tracking object still in its Created state answers as if there were none. The cast
        // gives this return the same type as the other one, which the lambda's deduced return type
        // needs.
        if (!tr || tr->state == TrackingObj::State::Created)
            return LMLostTrackingReason(LM_TRACKING_REASON_PRE_INITIALIZING);
        return s.ReasonAtLocked(*tr, t);
    });
}

// The value -1 means that there is no tracking object; Safe gets the same value as its fallback.
LM_EXPORT_C LMTrackingMode LMSimGetTrackingMode(void) {
    return Safe<LMTrackingMode>(-1, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        TrackingObj* tr = s.tracking.Get(s.last_tracking);
        return tr ? tr->mode : LMTrackingMode(-1);
    });
}

LM_EXPORT_C int32_t LMSimGetTrackingRecenterCount(void) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.recenter_count;
    });
}

LM_EXPORT_C LMApiResult LMSimInjectTrackingLoss(uint64_t from, uint64_t to, LMLostTrackingReason reason) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        // An empty or reversed interval is refused. The reason must lie between the two named
        // ends, so the pre-initializing reason is accepted just if its value falls inside them.
        if (to <= from || reason < LM_TRACKING_REASON_INITIALIZING || reason > LM_TRACKING_REASON_ENTER_VRMODE)
            return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        // Intervals pile up in the order of the calls; nothing here sorts them or merges those
        // that overlap.
        s.injected_losses.push_back({from, to, reason});
        return LM_SUCCESS;
    });
}

LM_EXPORT_C uint64_t LMSimGetComposedFrameCount(void) {
    return Safe<uint64_t>(0, [](Sim& s) { return s.compositor->Count(); });
}

// A null pointer is an invalid argument, while a compositor with no record to give is a failure.
LM_EXPORT_C LMApiResult LMSimGetLastFrameRecord(LMSimFrameRecord* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        return s.compositor->LastRecord(out) ? LM_SUCCESS : LM_FAILURE;
    });
}

LM_EXPORT_C LMApiResult LMSimGetDisplaySize(int32_t* w, int32_t* h) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!w || !h) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        // Worked out from the present configuration, not from a composed frame, so it can be asked
        // before anything has been drawn.
        ComposeParams p;
        p.eye_width = s.config.eye_width;
        p.eye_height = s.config.eye_height;
        p.scale = s.config.display_scale;
        DisplaySize(p, *w, *h);
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimReadDisplayPixels(uint8_t* out, int32_t size) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        // The sign is tested before the cast to size_t, where a negative size would turn into a
        // huge one.
        if (!out || size <= 0) return LM_INVALID_ARGUMENT;
        return s.compositor->ReadPixels(out, size_t(size), nullptr, nullptr);
    });
}

LM_EXPORT_C LMApiResult LMSimWriteDisplayPng(const char* path) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!path || !*path) return LM_INVALID_ARGUMENT;
        return s.compositor->WritePng(path);
    });
}

// Any non-zero value counts as on. The flag lives in s.config, so it is changed under s.mu.
LM_EXPORT_C void LMSimSetDisplayReadback(int32_t enabled) {
    Safe<int>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        s.config.display_readback = enabled != 0;
        return 0;
    });
}

LM_EXPORT_C void LMSimSetDisplayDrawEveryFrame(int32_t enabled) {
    Safe<int>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        s.config.display_draw_all = enabled != 0;
        return 0;
    });
}

LM_EXPORT_C void LMSimReleaseGLResources(void) {
    Safe<int>(0, [](Sim& s) {
        s.compositor->ReleaseGL();
        return 0;
    });
}

LM_EXPORT_C int32_t LMSimGetHapticCount(void) {
    return Safe<int32_t>(0, [](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return int32_t(s.haptics.size());
    });
}

LM_EXPORT_C LMApiResult LMSimGetHapticRecord(int32_t i, LMSimHapticRecord* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        std::lock_guard<std::mutex> lock(s.mu);
        // Checked under the same lock as the copy: the list may have changed since the caller
        // asked for the count. The valid indices run from 0 to the count minus one.
        if (!out || i < 0 || i >= int32_t(s.haptics.size())) return LM_INVALID_ARGUMENT;
        *out = s.haptics[size_t(i)];
        return LM_SUCCESS;
    });
}

// An index outside 0 to 2 gives 0, the same as a controller that was not recentered.
LM_EXPORT_C int32_t LMSimGetControllerRecenterCount(int32_t index) {
    return Safe<int32_t>(0, [&](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return (index >= 0 && index < 3) ? s.controller_recenters[index] : 0;
    });
}

LM_EXPORT_C LMApiResult LMSimGetControllerHeadPose(LMApiMat4f* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        // The flag tells a pose that was set from the initial contents of the field.
        if (!s.has_controller_head_pose) return LM_FAILURE;
        *out = s.controller_head_pose;
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimGetCameraStats(LMSimCameraStats* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out) return LM_INVALID_ARGUMENT;
        // Zeroed first, so that when no camera exists the caller finds zeros and not leftovers,
        // along with the failure.
        std::memset(out, 0, sizeof(*out));
        std::lock_guard<std::mutex> lock(s.mu);
        bool found = false;
        s.cameras.ForEach([&](uint64_t, std::shared_ptr<CameraDevice>& d) {
            // ForEach visits every camera, so the flag keeps later ones from overwriting the
            // first.
            if (!found && d) {
                d->Stats(out);
                found = true;
            }
        });
        return found ? LM_SUCCESS : LM_FAILURE;
    });
}

// Reports the first camera in the table, like LMSimGetCameraStats, but on failure it leaves both
// outputs untouched.
LM_EXPORT_C LMApiResult LMSimGetCameraCapture(LMCameraImageFormat* out_format, int32_t* out_capturing) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (!out_format || !out_capturing) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        bool found = false;
        s.cameras.ForEach([&](uint64_t, std::shared_ptr<CameraDevice>& d) {
            if (!found && d) {
                *out_format = d->format;
                *out_capturing = d->Capturing() ? 1 : 0;
                found = true;
            }
        });
        return found ? LM_SUCCESS : LM_FAILURE;
    });
}

// Works on the bytes passed in and reads no simulation state. A format outside the two supported
// is an invalid argument; a picture from which no number can be read is a failure.
LM_EXPORT_C LMApiResult LMSimDecodeFrameNumber(const void* data, uint32_t size, int32_t width, int32_t height,
                                               LMCameraImageFormat format, uint32_t* out) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim&) -> LMApiResult {
        if (!data || !out) return LM_INVALID_ARGUMENT;
        if (format != LM_IMAGE_FORMAT_RGB_888 && format != LM_IMAGE_FORMAT_YUV_420_888) return LM_INVALID_ARGUMENT;
        return DecodeTestPattern(static_cast<const uint8_t*>(data), size, width, height, format, out) ? LM_SUCCESS
                                                                                                      : LM_FAILURE;
    });
}

LM_EXPORT_C LMApiResult LMSimScheduleEvent(LMSimEventKind kind, uint64_t at, int32_t value, int32_t value2) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        if (kind < LM_SIM_EVENT_PUT_ON || kind > LM_SIM_EVENT_GLASSES_DEVICE_CONNECT) return LM_INVALID_ARGUMENT;
        s.events->Schedule({at, kind, value, value2}, false);
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimDeliverEventAtStart(LMSimEventKind kind, int32_t value, int32_t value2) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        // The check covers the whole range between the first and last event kinds, so a kind added
        // outside these ends must also move the bounds here and in LMSimScheduleEvent.
        if (kind < LM_SIM_EVENT_PUT_ON || kind > LM_SIM_EVENT_GLASSES_DEVICE_CONNECT) return LM_INVALID_ARGUMENT;
        s.events->ArmAtStart({0, kind, value, value2});
        return LM_SUCCESS;
    });
}

LM_EXPORT_C int32_t LMSimGetDueEventCount(void) {
    return Safe<int32_t>(0, [](Sim& s) { return s.events->Due(); });
}

LM_EXPORT_C int32_t LMSimGetDeliveredEventCount(void) {
    return Safe<int32_t>(0, [](Sim& s) { return s.events->Delivered(); });
}

// The flag is read through its own load, without s.mu or Safe.
LM_EXPORT_C int32_t LMSimIsGlassesConnected(void) { return S().connected.load() ? 1 : 0; }

LM_EXPORT_C LMApiResult LMSimInjectFault(const char* name, LMApiResult result, int32_t count, uint64_t from) {
    return Safe<LMApiResult>(LM_FAILURE, [&](Sim& s) -> LMApiResult {
        Fn fn;
        if (!name || !FunctionFromName(name, fn)) return LM_INVALID_ARGUMENT;
        // A fault has to be an error, so success is refused, as are codes for which ResultName
        // gives an empty text. A count of 0 would do nothing and is refused; a negative one is
        // passed on.
        if (result == LM_SUCCESS || !ResultName(result)[0] || count == 0) return LM_INVALID_ARGUMENT;
        s.faults.Add(fn, result, count, from);
        return LM_SUCCESS;
    });
}

LM_EXPORT_C void LMSimClearFaults(void) {
    Safe<int>(0, [](Sim& s) {
        s.faults.Clear();
        return 0;
    });
}

// An unknown name gives 0, just as a known function without hits does.
LM_EXPORT_C int32_t LMSimGetFaultHitCount(const char* name) {
    return Safe<int32_t>(0, [&](Sim& s) {
        Fn fn;
        if (!name || !FunctionFromName(name, fn)) return 0;
        return s.faults.Hits(fn);
    });
}

LM_EXPORT_C int32_t LMSimWasActivitySet(void) {
    return Safe<int32_t>(0, [](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.activity_set ? 1 : 0;
    });
}

// The lock covers reading the pointer, not the use of what it points to after the return.
LM_EXPORT_C void* LMSimGetActivity(void) {
    return Safe<void*>(nullptr, [](Sim& s) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.activity;
    });
}
