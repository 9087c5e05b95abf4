// Live input of the simulation control interface: a window (or a test) moves the head and works
// the controller by hand, through the same paths as the configured scripts.
#include <algorithm>
#include <cmath>
#include <utility>

#include "ApiCommon.h"

using namespace lmsim;

namespace {

// Gives every function in this group the same fallback, LM_FAILURE. Being noexcept, it would end
// the process rather than let an exception unwind into a C caller.
template <typename F>
LMApiResult Live(F&& f) noexcept {
    return Safe(LMApiResult(LM_FAILURE), std::forward<F>(f));
}

bool Finite(float v) { return std::isfinite(v); }

// Accepts a rotation of any usable length and normalizes it: (0, 0, 0, 2) becomes (0, 0, 0, 1). It
// refuses non-finite numbers and a rotation too close to zero to have a direction; out is written
// just on success.
bool ReadPose(const LMApiVector3f& p, const LMApiVector4f& r, Pose& out) {
    if (!Finite(p.X) || !Finite(p.Y) || !Finite(p.Z) || !Finite(r.X) || !Finite(r.Y) || !Finite(r.Z) || !Finite(r.W))
        return false;
    // Squared in double, because a finite float can overflow when squared: 1e30 gives 1e60, far
    // beyond a float's range.
    const double n = std::sqrt(double(r.X) * r.X + double(r.Y) * r.Y + double(r.Z) * r.Z + double(r.W) * r.W);
    if (n < 1e-6) return false;
    out.p = {p.X, p.Y, p.Z};
    out.q = Normalized(Quat{r.X, r.Y, r.Z, r.W});
    return true;
}

// After the events already due at the same time. Needs s.mu.
void AddToScript(Sim& s, const ControllerScriptEvent& e) {
    auto& script = s.config.controller.script;
    // The script must stay sorted by time, since this search depends on it. With events at 10, 20,
    // 20 and 30, a new one at 20 goes in just before 30, so events of equal time keep the order in
    // which they were added.
    auto at = std::upper_bound(script.begin(), script.end(), e.at_ns,
                               [](uint64_t t, const ControllerScriptEvent& x) { return t < x.at_ns; });
    script.insert(at, e);
    // Set here and not cleared, because one connection event anywhere in the script is enough.
    if (e.has_connected) s.config.controller.script_connects = true;
}

// Into the controller's script just after now: a state update at this very time has already
// taken its edges.
void AddSoon(Sim& s, ControllerScriptEvent e) {
    e.at_ns = s.clock.Now() + 1;
    std::lock_guard<std::mutex> lock(s.mu);
    AddToScript(s, e);
}

}  // namespace

LM_EXPORT_C LMApiResult LMSimSetLiveHeadPose(int32_t enabled, const LMApiVector3f* position,
                                             const LMApiVector4f* rotation) {
    return Live([&](Sim& s) -> LMApiResult {
        Pose pose;
        // The pose is looked at just when enabling, so both pointers may be null to switch live
        // input off. A bad pose is refused before anything changes.
        if (enabled && (!position || !rotation || !ReadPose(*position, *rotation, pose))) return LM_INVALID_ARGUMENT;
        std::lock_guard<std::mutex> lock(s.mu);
        s.config.head.live = enabled != 0;
        // Switching off leaves the last live pose in place and drops just the flag.
        if (enabled) s.config.head.live_pose = pose;
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimPushControllerInput(int32_t index, const LMSimControllerInput* in) {
    return Live([&](Sim& s) -> LMApiResult {
        const int32_t known = LM_SIM_INPUT_BUTTONS | LM_SIM_INPUT_TOUCH | LM_SIM_INPUT_POSE;
        // At least one known field must be named and no unknown bit may be set, so a caller's
        // unsupported field is reported instead of being ignored.
        if (!in || index < 0 || index > 2 || (in->fields & known) == 0 || (in->fields & ~known) != 0)
            return LM_INVALID_ARGUMENT;
        // The event is filled in and checked completely before the script is touched: valid
        // buttons with a bad pose add nothing.
        ControllerScriptEvent e;
        e.index = index;
        if (in->fields & LM_SIM_INPUT_BUTTONS) {
            e.has_buttons = true;
            e.buttons = in->buttons;
        }
        if (in->fields & LM_SIM_INPUT_TOUCH) {
            e.has_touch = true;
            e.touching = in->touching != 0;
            // With the finger lifted the coordinates are not read, so whatever they hold cannot
            // make the call fail.
            if (e.touching) {
                // The finite test is needed beside the range test, since a comparison with NaN is
                // false and would let it through. Both ends, -1 and 1, are allowed.
                if (!Finite(in->touch_x) || !Finite(in->touch_y) || std::fabs(in->touch_x) > 1.f ||
                    std::fabs(in->touch_y) > 1.f)
                    return LM_INVALID_ARGUMENT;
                e.touch_x = in->touch_x;
                e.touch_y = in->touch_y;
            }
        }
        if (in->fields & LM_SIM_INPUT_POSE) {
            e.has_pose = true;
            if (!ReadPose(in->position, in->rotation, e.pose)) return LM_INVALID_ARGUMENT;
        }
        // Just after now: a state update at this very time has already taken its edges.
        e.at_ns = s.clock.Now() + 1;
        std::lock_guard<std::mutex> lock(s.mu);
        AddToScript(s, e);
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimClickControllerButton(int32_t index, LMControllerButton button, uint64_t at_nanos,
                                                   uint64_t step_nanos) {
    return Live([&](Sim& s) -> LMApiResult {
        // Where the finger clicks the touchpad for each logical button (the parser's areas).
        float y = 0;
        switch (button) {
            case LM_CONTROLLER_BUTTON_TRIGGER:
                y = 0.1f;
                break;
            case LM_CONTROLLER_BUTTON_APP:
                y = 0.7f;
                break;
            case LM_CONTROLLER_BUTTON_HOME:
                y = -0.8f;
                break;
            default:
                return LM_INVALID_ARGUMENT;
        }
        if (index < 0 || index > 2 || step_nanos == 0) return LM_INVALID_ARGUMENT;
        // A click asked for in the past or at this moment starts just after now, so a time of 0
        // means as soon as possible.
        const uint64_t start = std::max(at_nanos, s.clock.Now() + 1);
        // A click is four events: finger down, press, release, finger up. With the clock at 500, a
        // start of 1000 and a step of 10, they fall at 1000, 1010, 1020 and 1030. A step of 0 is
        // refused above, as all four would share one time.
        ControllerScriptEvent step[4];
        for (int i = 0; i < 4; ++i) {
            step[i].index = index;
            step[i].at_ns = start + uint64_t(i) * step_nanos;
        }
        step[0].has_touch = step[0].touching = true;
        step[0].touch_y = y;
        step[1].has_buttons = true;
        step[1].buttons = LM_CONTROLLER_BUTTON_TRIGGER;  // the touchpad's click
        // The release and the lift set just the flag that says which part is given, and leave its
        // value at the event's default.
        step[2].has_buttons = true;
        step[3].has_touch = true;
        std::lock_guard<std::mutex> lock(s.mu);
        // All four go in under one lock, so a reader holding s.mu cannot find half a click in the
        // script.
        for (const ControllerScriptEvent& e : step) AddToScript(s, e);
        return LM_SUCCESS;
    });
}

// The change is a script event, so it takes effect just after the present time and not within this
// call. Adding it also marks the script as one that handles connections.
LM_EXPORT_C LMApiResult LMSimSetControllerConnected(int32_t index, int32_t connected) {
    return Live([&](Sim& s) -> LMApiResult {
        if (index < 0 || index > 2) return LM_INVALID_ARGUMENT;
        ControllerScriptEvent e;
        e.index = index;
        e.has_connected = true;
        e.connected = connected != 0;
        AddSoon(s, e);
        return LM_SUCCESS;
    });
}

LM_EXPORT_C LMApiResult LMSimSetControllerBattery(int32_t index, int32_t level, int32_t charging) {
    return Live([&](Sim& s) -> LMApiResult {
        // The level is a percentage with both ends allowed. Level and charging travel in one
        // event, so each call replaces both.
        if (index < 0 || index > 2 || level < 0 || level > 100) return LM_INVALID_ARGUMENT;
        ControllerScriptEvent e;
        e.index = index;
        e.has_battery = true;
        e.battery = level;
        e.has_charging = true;
        e.charging = charging != 0;
        AddSoon(s, e);
        return LM_SUCCESS;
    });
}
