// Tracking, head tracking and tracking poses.
#include "ApiCommon.h"
#include "HeadMotion.h"

using namespace lmsim;

namespace {

// Live poses are counted over the whole s.poses table, so poses left undestroyed under one
// tracking also use up the room of the others.
constexpr int32_t kMaxLivePoses = 4096;

// The stabilised 0DOF mode needs the 3DOF feature, while plain 0DOF needs no feature. Callers test
// the result as a condition, so LM_SUCCESS has to stay zero.
LMApiResult CheckMode(const Sim& s, LMTrackingMode mode) {
    switch (mode) {
        case LM_TRACKING_MODE_6DOF:
            return s.config.HasFeature(LM_FEATURE_TRACKING_6DOF) ? LM_SUCCESS : LM_UNSUPPORTED;
        case LM_TRACKING_MODE_3DOF:
        case LM_TRACKING_MODE_0DOF_STAB:
            return s.config.HasFeature(LM_FEATURE_TRACKING_3DOF) ? LM_SUCCESS : LM_UNSUPPORTED;
        case LM_TRACKING_MODE_0DOF:
            return LM_SUCCESS;
        default:
            return LM_INVALID_ARGUMENT;
    }
}

// The head's position and heading now become the origin: what the glasses do when tracking
// starts again (a mode switch, a resume) and on a recentre.
void OriginAtHeadNow(Sim& s, TrackingObj& t) {
    const Pose head = HeadPoseAt(s.config.head, s.clock.Now());
    t.origin.p = head.p;
    // Pitch and roll are left out, so the origin stays level even when the head is tilted at this
    // moment.
    t.origin.q = YawQuat(YawOf(head.q));
}

}  // namespace

LM_EXPORT_C LMApiResult LMTrackingCreate(uint64_t* out) {
    LM_BODY(LMTrackingCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        // Checked before anything is added, so a failed call leaves no tracking behind and does
        // not touch *out.
        if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
        TrackingObj t;
        t.finder = std::make_shared<Finder>();
        // The finder begins at creation, not at LMTrackingStart, so its steps already count while
        // the state is still Created.
        t.finder->Begin(s.clock.Now());
        // Takes the richest mode the configuration offers: with only the 3DOF feature the result
        // is 3DOF, with neither feature it is 0DOF.
        t.mode = s.config.HasFeature(LM_FEATURE_TRACKING_6DOF)   ? LM_TRACKING_MODE_6DOF
                 : s.config.HasFeature(LM_FEATURE_TRACKING_3DOF) ? LM_TRACKING_MODE_3DOF
                                                                 : LM_TRACKING_MODE_0DOF;
        *out = s.tracking.Add(t);
        // Remembers the newest tracking; LMTrackingDestroy sets it back to zero only if that same
        // handle is destroyed.
        s.last_tracking = *out;
        return LM_SUCCESS;
    }
    LM_END;
}

// Unlike LMTrackingSetTrackingMode, this records no switch and moves no origin. After the first
// start it fails even when the mode asked for is the current one.
LM_EXPORT_C LMApiResult LMTrackingInitSetTrackingMode(uint64_t h, LMTrackingMode mode) {
    LM_BODY(LMTrackingInitSetTrackingMode) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            s.AdvanceFinderLocked(t);  // the steps so far ran in the state before this call
            // The mode is checked before the state, so an unsupported mode is reported as such
            // even after the start.
            if (LMApiResult r = CheckMode(s, mode)) return r;
            if (t.state != TrackingObj::State::Created) return LM_FAILURE;  // only before the first start
            t.mode = mode;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingSetTrackingMode(uint64_t h, LMTrackingMode mode) {
    LM_BODY(LMTrackingSetTrackingMode) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            s.AdvanceFinderLocked(t);  // the steps so far ran in the state before this call
            if (LMApiResult r = CheckMode(s, mode)) return r;
            // Asking for the current mode changes nothing: no switch is recorded and the origin
            // stays where it is.
            if (mode == t.mode) return LM_SUCCESS;
            t.mode = mode;
            t.switched = true;
            t.switch_ns = s.clock.Now();
            // Before the first start the origin is left alone; afterwards, running or paused, a
            // switch moves it to the head.
            if (t.state != TrackingObj::State::Created) OriginAtHeadNow(s, t);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingStart(uint64_t h) {
    LM_BODY(LMTrackingStart) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            s.AdvanceFinderLocked(t);  // the steps so far ran in the state before this call
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // Starting twice is harmless and keeps the first start_ns. A paused tracking also
            // reports success but stays paused; LMTrackingResume is the call that sets it running
            // again.
            if (t.state == TrackingObj::State::Running || t.state == TrackingObj::State::Paused) return LM_SUCCESS;
            t.state = TrackingObj::State::Running;
            t.start_ns = s.clock.Now();
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingPause(uint64_t h) {
    LM_BODY(LMTrackingPause) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            s.AdvanceFinderLocked(t);  // the steps so far ran in the state before this call
            // A tracking that was never started cannot be paused, but pausing one that is already
            // paused succeeds and changes nothing.
            if (t.state == TrackingObj::State::Created) return LM_TRACKING_NOT_RUNNING;
            if (t.state == TrackingObj::State::Running) t.state = TrackingObj::State::Paused;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingResume(uint64_t h) {
    LM_BODY(LMTrackingResume) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            s.AdvanceFinderLocked(t);  // the steps so far ran in the state before this call
            // Tested before the connection, so a tracking that was never started gets
            // LM_TRACKING_NOT_RUNNING even with the glasses unplugged.
            if (t.state == TrackingObj::State::Created) return LM_TRACKING_NOT_RUNNING;
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // The origin moves only on a real change from Paused to Running. Resuming a running
            // tracking succeeds without disturbing its origin.
            if (t.state == TrackingObj::State::Paused) {
                t.state = TrackingObj::State::Running;
                OriginAtHeadNow(s, t);
            }
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingRecenter(uint64_t h) {
    LM_BODY(LMTrackingRecenter) {
        return WithHandle(s, s.tracking, h, [&](TrackingObj& t) -> LMApiResult {
            // Paused trackings are refused too, since their origin is set again by
            // LMTrackingResume anyway.
            if (t.state != TrackingObj::State::Running) return LM_TRACKING_NOT_RUNNING;
            OriginAtHeadNow(s, t);
            // Counts successful calls of this function only; origin moves caused by a resume or a
            // mode switch are not included.
            ++s.recenter_count;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// Head trackings and poses made from this tracking are not removed here. They stay in their own
// tables until their own destroy calls, which work without a live tracking.
LM_EXPORT_C LMApiResult LMTrackingDestroy(uint64_t h) {
    LM_BODY(LMTrackingDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        // The finder's steps have to be added to the total before Remove, because the object
        // cannot be reached afterwards.
        if (TrackingObj* t = s.tracking.Get(h))
            if (t->finder) s.finished_steps += t->finder->Steps();
        if (!s.tracking.Remove(h)) return LM_INVALID_ARGUMENT;
        if (s.last_tracking == h) s.last_tracking = 0;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingGetHMDTimeNanos(uint64_t h, uint64_t* out) {
    LM_BODY(LMTrackingGetHMDTimeNanos) {
        LM_REQUIRE(out);
        // The handle only has to be live; the time is given in every state, also before the start
        // and while paused.
        return WithHandle(s, s.tracking, h, [&](TrackingObj&) -> LMApiResult {
            *out = s.clock.Now();
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMHeadTrackingCreate(uint64_t tracking, uint64_t* out) {
    LM_BODY(LMHeadTrackingCreate) {
        LM_REQUIRE(out);
        // The new object stores its tracking's handle, which HeadTrackingOf later compares with
        // the one the caller passes.
        return WithHandle(s, s.tracking, tracking, [&](TrackingObj&) -> LMApiResult {
            *out = s.head_tracking.Add(HeadTrackingObj{tracking});
            return LM_SUCCESS;
        });
    }
    LM_END;
}

namespace {
// Poses are reached through the tracking that made them, while it lives.
OwnedBy<TrackingPoseObj, TrackingObj> OfTracking(Sim& s, uint64_t tracking) {
    // The getters pass this to WithHandle along with the pose handle, so a pose named together
    // with another tracking is not handed out.
    return Owner(&TrackingPoseObj::tracking, s.tracking, tracking);
}

// Both handles live and belonging together.
bool HeadTrackingOf(Sim& s, uint64_t tracking, uint64_t head) {
    // Only the head handle is looked up; the tracking is compared as a number. The match therefore
    // still holds after the tracking is destroyed, which LMHeadTrackingDestroy relies on. Callers
    // that need a live tracking go through WithHandle first.
    HeadTrackingObj* h = s.head_tracking.Get(head);
    return h && h->tracking == tracking;
}
}  // namespace

LM_EXPORT_C LMApiResult LMHeadTrackingGetRecommendPredictTime(uint64_t tracking, uint64_t head, uint64_t* out) {
    LM_BODY(LMHeadTrackingGetRecommendPredictTime) {
        LM_REQUIRE(out);
        // The configured value is in milliseconds and the result in nanoseconds: 16.5 becomes
        // 16,500,000.
        return WithHandle(s, s.tracking, tracking, [&](TrackingObj&) -> LMApiResult {
            if (!HeadTrackingOf(s, tracking, head)) return LM_INVALID_ARGUMENT;
            *out = uint64_t(s.config.prediction_ms * 1e6);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// The result is a snapshot for time_nanos: matrix and reason are worked out once and stored, so a
// later recentre or pause does not alter a pose already acquired. Each success adds an entry that
// the caller must release with LMTrackingPoseDestroy.
LM_EXPORT_C LMApiResult LMHeadTrackingAcquireTrackingPose(uint64_t tracking, uint64_t head, uint64_t time_nanos,
                                                          uint64_t* out) {
    LM_BODY(LMHeadTrackingAcquireTrackingPose) {
        LM_REQUIRE(out);
        return WithHandle(s, s.tracking, tracking, [&](TrackingObj& t) -> LMApiResult {
            if (!HeadTrackingOf(s, tracking, head)) return LM_INVALID_ARGUMENT;
            if (t.state != TrackingObj::State::Running) return LM_TRACKING_NOT_RUNNING;
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            if (s.poses.Live() >= kMaxLivePoses) return LM_NOT_ENOUGH_MEMORY;
            TrackingPoseObj p;
            p.tracking = tracking;
            // The reason comes first because the pose calculation takes it as an input; storing
            // both keeps the two getters in agreement.
            p.reason = s.ReasonAtLocked(t, time_nanos);
            p.pose = ToMat4(s.TrackedPoseAtLocked(t, time_nanos, p.reason));
            *out = s.poses.Add(p);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMHeadTrackingDestroy(uint64_t tracking, uint64_t head) {
    LM_BODY(LMHeadTrackingDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        // Allowed after the tracking object is gone, so nothing is left that cannot be released.
        if (!HeadTrackingOf(s, tracking, head)) return LM_INVALID_ARGUMENT;
        s.head_tracking.Remove(head);
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingPoseGetPose(uint64_t tracking, uint64_t pose, LMApiMat4f* inout) {
    LM_BODY(LMTrackingPoseGetPose) {
        LM_REQUIRE(inout);
        return WithHandle(s, s.poses, pose, OfTracking(s, tracking), [&](TrackingPoseObj& p) -> LMApiResult {
            *inout = p.pose;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingPoseGetTrackingReason(uint64_t tracking, uint64_t pose, LMLostTrackingReason* out) {
    LM_BODY(LMTrackingPoseGetTrackingReason) {
        LM_REQUIRE(out);
        return WithHandle(s, s.poses, pose, OfTracking(s, tracking), [&](TrackingPoseObj& p) -> LMApiResult {
            *out = p.reason;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackingPoseDestroy(uint64_t tracking, uint64_t pose) {
    LM_BODY(LMTrackingPoseDestroy) {
        // Allowed after the tracking object is gone, so nothing is left that cannot be released.
        std::lock_guard<std::mutex> lock(s.mu);
        TrackingPoseObj* p = s.poses.Get(pose);
        // The stored handle is compared directly instead of using OfTracking, which needs the
        // tracking to be live.
        if (!p || p->tracking != tracking) return LM_INVALID_ARGUMENT;
        s.poses.Remove(pose);
        return LM_SUCCESS;
    }
    LM_END;
}
