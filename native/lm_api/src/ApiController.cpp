// Controllers, driven by the configured script of timed events.
#include <algorithm>
#include <bit>
#include <cstring>

#include "ApiCommon.h"

using namespace lmsim;

namespace {

// Answers the C controller calls from the configuration and replays its timed script to produce
// input. A controller handle carries the started and paused flags, while a state handle remembers
// its owning controller, an index and the last snapshot. An update replays the script from the
// base values up to the clock's current time and stores the values with their press and release
// edges; the state getters then just read that snapshot. A caller therefore creates and starts a
// controller, creates a state, updates it and then reads. The script must be sorted by at_ns,
// since both walks stop at the first later event.
int32_t Count(const Sim& s) { return s.config.HasFeature(LM_FEATURE_CONTROLLER) ? s.config.controller.count : 0; }

// Controllers linked now: a scripted `connected: false` takes one away from the count, as real
// glasses report a controller gone, and `connected: true` brings it back. The SDK asks for the
// count many times a frame: a script without such events is not walked (nor the clock read), and
// the linked set is a bit mask rather than anything allocated.
int32_t LinkedCount(const Sim& s) {
    // The cap keeps the shifts below inside 32 bits: 1u << 32 would be undefined.
    const int32_t n = std::min(Count(s), 31);  // the configuration allows at most 3
    if (n <= 0 || !s.config.controller.script_connects) return std::max(n, 0);
    const uint64_t now = s.clock.Now();
    // Starts with each configured controller linked, one bit per index: n = 3 gives 0b111.
    uint32_t linked = (1u << n) - 1u;
    for (const ControllerScriptEvent& e : s.config.controller.script) {
        if (e.at_ns > now) break;
        // An index outside 0..n-1 has no bit in the mask, and shifting by a negative index would
        // be undefined.
        if (!e.has_connected || e.index < 0 || e.index >= n) continue;
        const uint32_t bit = 1u << e.index;
        // Setting or clearing a bit is idempotent, so two disconnects in a row for one controller
        // take away only one. With three controllers, a disconnect of index 1 turns 0b111 into
        // 0b101 and the count becomes 2.
        linked = e.connected ? (linked | bit) : (linked & ~bit);
    }
    return int32_t(std::popcount(linked));
}

// Overlays one event on the running values. Only fields flagged by their has_ member are written,
// so an event that changes the battery leaves buttons and pose as earlier events set them.
void Apply(ControllerRaw& r, const ControllerScriptEvent& e) {
    if (e.has_touch) {
        r.touching = e.touching;
        // A release resets the position to 0, so the last touched point does not outlive the
        // touch.
        r.touch_x = e.touching ? e.touch_x : 0.f;
        r.touch_y = e.touching ? e.touch_y : 0.f;
    }
    if (e.has_buttons) r.buttons = e.buttons;
    if (e.has_pose) r.pose = e.pose;
    if (e.has_battery) r.battery = e.battery;
    if (e.has_charging) r.charging = e.charging;
    if (e.has_connected) r.connected = e.connected;
    if (e.has_gyro) r.gyro = e.gyro;
    if (e.has_accel) r.accel = e.accel;
    if (e.has_mag) r.mag = e.mag;
}

// Snapshot at `now`; edges hold every change of the script in (last, now].
void Update(Sim& s, ControllerStateObj& st, uint64_t now) {
    // Replays from the base values each time instead of continuing from st.raw, because st.raw may
    // have had its input cleared by a lost link. The cost grows with the number of script events
    // already due.
    ControllerRaw r = s.ControllerBaseLocked();
    uint32_t down = 0, up = 0;
    bool tdown = false, tup = false;
    for (const ControllerScriptEvent& e : s.config.controller.script) {
        if (e.at_ns > now) break;
        if (e.index != st.index) continue;
        // Kept from before the event so that the edge tests below can compare both sides of it.
        const ControllerRaw old = r;
        Apply(r, e);
        if (e.at_ns > st.last_ns) {  // earlier events were seen by an earlier update, or predate the state
            // Edges are gathered per event, not by comparing two snapshots, so a short press is
            // not lost. If button bit 4 goes down at 10 ms and up at 20 ms, with updates at 5 ms
            // and 25 ms, the second update reports bit 4 in both down and up although buttons ends
            // as 0.
            down |= r.buttons & ~old.buttons;
            up |= old.buttons & ~r.buttons;
            tdown = tdown || (r.touching && !old.touching);
            tup = tup || (!r.touching && old.touching);
        }
    }
    // Needs both links: the script's own connected value for this controller and the glasses being
    // attached.
    const bool linked = r.connected && s.connected.load();
    // Clears live input only. Battery, pose and sensor values stay as replayed, and the edges
    // gathered above are kept. This has to follow the loop, or later events would put input back.
    if (!linked) {
        r.buttons = 0;
        r.touching = false;
        r.touch_x = r.touch_y = 0;
    }
    st.raw = r;
    st.down = down;
    st.up = up;
    st.touch_down = tdown;
    st.touch_up = tup;
    st.connection = linked ? LM_CONTROLLER_CONNECTION_STATE_CONNECTED : LM_CONTROLLER_CONNECTION_STATE_DISCONNECTED;
    // Closes the window: the next update counts only events later than this, so each event gives
    // its edges once and a second update at the same time reports none.
    st.last_ns = now;
    st.has_snapshot = true;
}

}  // namespace

// Needs the glasses attached; on LM_GLASSES_DISCONNECT nothing is written to out.
LM_EXPORT_C LMApiResult LMControllerCreate(uint64_t* out) {
    LM_BODY(LMControllerCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
        *out = s.controllers.Add(ControllerObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerStart(uint64_t h) {
    LM_BODY(LMControllerStart) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj& c) -> LMApiResult {
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // Start also clears a pause, so calling it on a paused controller acts like a resume.
            c.started = true;
            c.paused = false;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerPause(uint64_t h) {
    LM_BODY(LMControllerPause) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj& c) -> LMApiResult {
            // Pausing needs an earlier start, but pausing twice succeeds.
            if (!c.started) return LM_FAILURE;
            c.paused = true;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerResume(uint64_t h) {
    LM_BODY(LMControllerResume) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj& c) -> LMApiResult {
            if (!c.started) return LM_FAILURE;
            c.paused = false;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerStop(uint64_t h) {
    LM_BODY(LMControllerStop) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj& c) -> LMApiResult {
            // Stopping succeeds even when the controller was not started. Afterwards pause, resume
            // and state updates return LM_FAILURE until the next start.
            c.started = false;
            c.paused = false;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// State objects made from this controller are not removed here. Their getters go on returning the
// last snapshot, while LMControllerStateUpdate fails because it can no longer find the controller.
LM_EXPORT_C LMApiResult LMControllerDestroy(uint64_t h) {
    LM_BODY(LMControllerDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.controllers.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

// Reports the controllers linked now, whereas the calls that take an index check it against the
// configured count. If controller 0 of two drops out, the count is 1 but index 1 remains valid.
LM_EXPORT_C LMApiResult LMControllerGetCount(uint64_t h, int32_t* out) {
    LM_BODY(LMControllerGetCount) {
        LM_REQUIRE(out);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            *out = LinkedCount(s);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerGetAvailableFeatures(uint64_t h, int32_t index, uint32_t* out) {
    LM_BODY(LMControllerGetAvailableFeatures) {
        LM_REQUIRE(out);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            // Uses the configured count, so a controller that the script has disconnected can
            // still be queried.
            if (index < 0 || index >= Count(s)) return LM_INVALID_ARGUMENT;
            *out = s.config.controller.features;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerGetType(uint64_t h, int32_t index, LMControllerType* out) {
    LM_BODY(LMControllerGetType) {
        LM_REQUIRE(out);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            if (index < 0 || index >= Count(s)) return LM_INVALID_ARGUMENT;
            *out = s.config.controller.type;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerRecenter(uint64_t h, int32_t index) {
    LM_BODY(LMControllerRecenter) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            if (index < 0 || index >= Count(s)) return LM_INVALID_ARGUMENT;
            // The index is checked first, so a bad index gives LM_INVALID_ARGUMENT even where
            // recentering is unsupported.
            if (!(s.config.controller.features & LM_CONTROLLER_AVAILABLE_FEATURE_RECENTER)) return LM_UNSUPPORTED;
            ++s.controller_recenters[index];
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerHapticVibrate(uint64_t h, int32_t index, int64_t duration, float frequency,
                                                  float amplitude) {
    LM_BODY(LMControllerHapticVibrate) {
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            // Written as !(x >= 0) rather than x < 0 so that NaN is rejected too: comparisons with
            // NaN are false.
            if (index < 0 || index >= Count(s) || duration < 0 || !(frequency >= 0) || !(amplitude >= 0))
                return LM_INVALID_ARGUMENT;
            if (!(s.config.controller.features & LM_CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE)) return LM_UNSUPPORTED;
            // The request is recorded with its clock time; nothing here waits for the duration to
            // pass.
            s.haptics.push_back({index, duration, frequency, amplitude, s.clock.Now()});
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerGetVersion(uint64_t h, int32_t index, char* buffer, int32_t length) {
    LM_BODY(LMControllerGetVersion) {
        // At least one byte is needed for the terminator; with length 0, length - 1 would turn
        // into a huge size_t below.
        LM_REQUIRE(buffer && length > 0);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            if (index < 0 || index >= Count(s)) return LM_INVALID_ARGUMENT;
            const std::string& v = s.config.controller.version;
            // Leaves room for the terminator. A version of "1.2.3" with length 4 copies 3 bytes
            // and gives "1.2"; the cut is not reported, the call still succeeds.
            const size_t n = std::min(v.size(), size_t(length - 1));
            std::memcpy(buffer, v.data(), n);
            buffer[n] = '\0';
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerGetHandednessType(uint64_t h, LMHandednessType* out) {
    LM_BODY(LMControllerGetHandednessType) {
        LM_REQUIRE(out);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            *out = s.config.controller.handedness;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerSetHeadPose(uint64_t h, const LMApiMat4f* pose) {
    LM_BODY(LMControllerSetHeadPose) {
        LM_REQUIRE(pose);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            // Stored on the simulator, not on the handle, so the last call wins whichever
            // controller handle made it.
            s.controller_head_pose = *pose;
            s.has_controller_head_pose = true;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerStateCreate(uint64_t h, int32_t index, uint64_t* out) {
    LM_BODY(LMControllerStateCreate) {
        LM_REQUIRE(out);
        return WithHandle(s, s.controllers, h, [&](ControllerObj&) -> LMApiResult {
            if (index < 0 || index >= Count(s)) return LM_INVALID_ARGUMENT;
            ControllerStateObj st;
            st.controller = h;
            st.index = index;
            // Starts the edge window at creation, so a button pressed by an earlier event appears
            // as held after the first update, not as newly pressed.
            st.last_ns = s.clock.Now();
            // Until the first update the getters return these base values, with no script events
            // applied.
            st.raw = s.ControllerBaseLocked();
            *out = s.controller_states.Add(st);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerStateUpdate(uint64_t h) {
    LM_BODY(LMControllerStateUpdate) {
        return WithHandle(s, s.controller_states, h, [&](ControllerStateObj& st) -> LMApiResult {
            // Looked up again on each update by the stored handle, as the controller may have been
            // destroyed since the state was created.
            ControllerObj* c = s.controllers.Get(st.controller);
            if (!c) return LM_INVALID_ARGUMENT;
            // Returns before touching the snapshot or last_ns, so events that fall due during a
            // pause are not dropped: a press scripted at 2 s while paused shows as a down edge in
            // the first update after the resume.
            if (!c->started || c->paused) return LM_FAILURE;
            if (st.index >= Count(s)) return LM_INVALID_ARGUMENT;  // reconfigured away
            Update(s, st, s.clock.Now());
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMControllerStateDestroy(uint64_t h) {
    LM_BODY(LMControllerStateDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.controller_states.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

// Type names a type, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LM_STATE_GETTER(Name, Type, expr)                                                             \
    LM_EXPORT_C LMApiResult Name(uint64_t h, Type* out) {                                             \
        LM_BODY(Name) {                                                                               \
            LM_REQUIRE(out);                                                                          \
            return WithHandle(s, s.controller_states, h, [&](ControllerStateObj& st) -> LMApiResult { \
                *out = (expr);                                                                        \
                return LM_SUCCESS;                                                                    \
            });                                                                                       \
        }                                                                                             \
        LM_END;                                                                                       \
    }
// NOLINTEND(bugprone-macro-parentheses)

namespace {
LMApiVector3f V3(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }
}  // namespace

// The getters do not move time forward. Values read between two updates of a state belong to the
// same instant, and reading an edge does not clear it; the next successful update replaces it.
LM_STATE_GETTER(LMControllerStateGetConnectionState, LMControllerConnectionState, st.connection)
LM_STATE_GETTER(LMControllerStateGetBatteryLevel, int32_t, st.raw.battery)
LM_STATE_GETTER(LMControllerStateGetCharging, int32_t, st.raw.charging ? 1 : 0)
LM_STATE_GETTER(LMControllerStateGetPose, LMApiMat4f, ToMat4(st.raw.pose))
LM_STATE_GETTER(LMControllerStateGetGyro, LMApiVector3f, V3(st.raw.gyro))
LM_STATE_GETTER(LMControllerStateGetAccel, LMApiVector3f, V3(st.raw.accel))
LM_STATE_GETTER(LMControllerStateGetMag, LMApiVector3f, V3(st.raw.mag))
LM_STATE_GETTER(LMControllerStateGetButtonState, uint32_t, st.raw.buttons)
LM_STATE_GETTER(LMControllerStateGetButtonUp, uint32_t, st.up)
LM_STATE_GETTER(LMControllerStateGetButtonDown, uint32_t, st.down)
LM_STATE_GETTER(LMControllerStateTouchState, int32_t, st.raw.touching ? 1 : 0)
LM_STATE_GETTER(LMControllerStateGetTouchUp, int32_t, st.touch_up ? 1 : 0)
LM_STATE_GETTER(LMControllerStateGetTouchDown, int32_t, st.touch_down ? 1 : 0)
LM_STATE_GETTER(LMControllerStateGetTouchPose, LMApiVector2f, (LMApiVector2f{st.raw.touch_x, st.raw.touch_y}))
