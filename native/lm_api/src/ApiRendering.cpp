// Rendering and frames: present times and the compositor.
#include "ApiCommon.h"
#include "Compositor.h"

using namespace lmsim;

namespace {

// Runs the rendering life cycle, predicts present times from the refresh rate and hands frames to
// the compositor. A frame belongs to the rendering it was created from; its setters only store
// values, which are used when LMRenderingDoRenderEx submits it. Submitting needs a running
// rendering and attached glasses, and copies what it needs under the state lock before the slow GL
// work. Frames outlive a submit, so the app may reuse them and must destroy them itself, or
// creation stops at this limit.
constexpr int32_t kMaxLiveFrames = 1024;

// Adding 0.5 rounds to the nearest nanosecond: 60 Hz gives 16666667. The callers divide by the
// result, so refresh_hz must be positive and the period must not round to 0.
uint64_t PeriodNs(const Sim& s) { return uint64_t(1e9 / s.config.refresh_hz + 0.5); }

}  // namespace

LM_EXPORT_C LMApiResult LMRenderingCreate(uint64_t* out) {
    LM_BODY(LMRenderingCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        // Glasses must be attached to create a rendering; out is written only on success.
        if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
        *out = s.rendering.Add(RenderingObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingInitSetTextureColorSpace(uint64_t h, LMColorSpace cs) {
    LM_BODY(LMRenderingInitSetTextureColorSpace) {
        return WithHandle(s, s.rendering, h, [&](RenderingObj& r) -> LMApiResult {
            // An unknown value is refused and the earlier colour space stays in place.
            if (cs != LM_COLOR_SPACE_LINEAR && cs != LM_COLOR_SPACE_GAMMA) return LM_INVALID_ARGUMENT;
            r.color_space = cs;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingStart(uint64_t h) {
    LM_BODY(LMRenderingStart) {
        return WithHandle(s, s.rendering, h, [&](RenderingObj& r) -> LMApiResult {
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // Set without looking at the old state, so a start also takes a paused rendering back
            // to Running.
            r.state = RenderingObj::State::Running;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingPause(uint64_t h) {
    LM_BODY(LMRenderingPause) {
        return WithHandle(s, s.rendering, h, [&](RenderingObj& r) -> LMApiResult {
            // Only a rendering that was not yet started is refused; pausing twice is harmless.
            if (r.state == RenderingObj::State::Created) return LM_FAILURE;
            r.state = RenderingObj::State::Paused;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingResume(uint64_t h) {
    LM_BODY(LMRenderingResume) {
        return WithHandle(s, s.rendering, h, [&](RenderingObj& r) -> LMApiResult {
            if (r.state == RenderingObj::State::Created) return LM_FAILURE;
            // On a lost connection the state is left as it was, so a later resume can still
            // succeed.
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            r.state = RenderingObj::State::Running;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingDestroy(uint64_t h) {
    LM_BODY(LMRenderingDestroy) {
        // Decided under the lock but used after it is released, so the GL clean-up does not hold
        // up other calls.
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            // Frames made from this rendering are not removed. They can no longer be submitted,
            // but they count towards kMaxLiveFrames until destroyed.
            if (!s.rendering.Remove(h)) return LM_INVALID_ARGUMENT;
            last = s.rendering.Live() == 0;
        }
        if (last) s.compositor->ReleaseGL();  // only when its context is current here
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingGetFramePresentTime(uint64_t h, uint64_t* out) {
    LM_BODY(LMRenderingGetFramePresentTime) {
        LM_REQUIRE(out);
        return WithHandle(s, s.rendering, h, [&](RenderingObj&) -> LMApiResult {
            // Rounds up to the next multiple of the period, strictly after now. At 60 Hz and
            // 20000000 ns, 20000000 / 16666667 is 1, so the result is 2 * 16666667 = 33333334. A
            // time exactly on a multiple gives the following one.
            const uint64_t period = PeriodNs(s);
            *out = (s.clock.Now() / period + 1) * period;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingGetFramePresentTimeByCount(uint64_t h, int32_t count, uint64_t* out) {
    LM_BODY(LMRenderingGetFramePresentTimeByCount) {
        LM_REQUIRE(out);
        // A negative count would become a huge number in the cast to uint64_t.
        LM_REQUIRE(count >= 0);
        return WithHandle(s, s.rendering, h, [&](RenderingObj&) -> LMApiResult {
            // Count is the number of further periods, and 0 gives the same as
            // LMRenderingGetFramePresentTime. In its example, a count of 2 gives (1 + 1 + 2) *
            // 16666667 = 66666668.
            const uint64_t period = PeriodNs(s);
            *out = (s.clock.Now() / period + 1 + uint64_t(count)) * period;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameCreate(uint64_t rendering, uint64_t* out) {
    LM_BODY(LMFrameCreate) {
        LM_REQUIRE(out);
        return WithHandle(s, s.rendering, rendering, [&](RenderingObj&) -> LMApiResult {
            // The limit covers the frames of all renderings together, so an app that forgets to
            // destroy its frames gets an error instead of growing without end.
            if (s.frames.Live() >= kMaxLiveFrames) return LM_NOT_ENOUGH_MEMORY;
            FrameObj f;
            f.rendering = rendering;
            // Gives a frame a valid pose even if LMFrameSetRenderingPose is not called.
            f.pose = IdentityMat4();
            *out = s.frames.Add(f);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetColorTextures(uint64_t h, const uint64_t* textures, int32_t count) {
    LM_BODY(LMFrameSetColorTextures) {
        LM_REQUIRE(count >= 0 && count <= 2);
        // A null array is accepted only with count 0, which clears both slots.
        LM_REQUIRE(count == 0 || textures);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            // Unused slots are zeroed, so going from two textures to one leaves no old id behind.
            f.textures[0] = count > 0 ? textures[0] : 0;
            f.textures[1] = count > 1 ? textures[1] : 0;
            f.texture_count = count;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetColorTextureType(uint64_t h, LMApiTextureType type) {
    LM_BODY(LMFrameSetColorTextureType) {
        LM_REQUIRE(type == LM_TEXTURE_2D || type == LM_TEXTURE_2D_ARRAY);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            f.texture_type = type;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetRenderingPose(uint64_t h, const LMApiMat4f* pose) {
    LM_BODY(LMFrameSetRenderingPose) {
        LM_REQUIRE(pose);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            // Copied, so the caller's matrix need not outlive the call.
            f.pose = *pose;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetFocusPlanePoint(uint64_t h, const LMApiVector3f* point) {
    LM_BODY(LMFrameSetFocusPlanePoint) {
        LM_REQUIRE(point);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            f.focus_point = *point;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetFocusPlaneNormal(uint64_t h, const LMApiVector3f* normal) {
    LM_BODY(LMFrameSetFocusPlaneNormal) {
        LM_REQUIRE(normal);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            f.focus_normal = *normal;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetPresentTime(uint64_t h, uint64_t t) {
    LM_BODY(LMFrameSetPresentTime) {
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            // Stored as given, without a check against the clock or the refresh period.
            f.present_ns = t;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMFrameSetFlag(uint64_t h, LMApiFrameFlags flags) {
    LM_BODY(LMFrameSetFlag) {
        // The flags are compared as whole values, so other bit patterns are refused.
        LM_REQUIRE(flags == LM_FRAME_CHANGED_NONE || flags == LM_FRAME_CHANGED_FOCUS_PLANE);
        return WithHandle(s, s.frames, h, [&](FrameObj& f) -> LMApiResult {
            f.flags = flags;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRenderingDoRenderEx(uint64_t rendering, uint64_t frame) {
    LM_BODY(LMRenderingDoRenderEx) {
        // Both are filled under the lock and used after it, when the frame object itself may
        // already have been changed or destroyed by another thread.
        FrameObj copy;
        ComposeParams p;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            RenderingObj* r = s.rendering.Get(rendering);
            FrameObj* f = s.frames.Get(frame);
            // A frame can be submitted only to the rendering it was created from, even if both
            // handles are valid.
            if (!r || !f || f->rendering != rendering) return LM_INVALID_ARGUMENT;
            if (r->state != RenderingObj::State::Running) return LM_FAILURE;
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            copy = *f;
            // The configuration is read under the same lock as the frame, so one compose works
            // with one consistent set of values.
            p.eye_width = s.config.eye_width;
            p.eye_height = s.config.eye_height;
            p.k1 = s.config.lens_k1;
            p.k2 = s.config.lens_k2;
            p.readback = s.config.display_readback;
            p.draw_all = s.config.display_draw_all;
            p.scale = s.config.display_scale;
            p.now_ns = s.clock.Now();
        }
        // GL work outside the state lock: it may take a while on a software rasteriser.
        return s.compositor->Compose(rendering, copy, p);
    }
    LM_END;
}

// Frees one place under kMaxLiveFrames. A submit already under way is not affected, since it works
// on its own copy.
LM_EXPORT_C LMApiResult LMFrameDestroy(uint64_t h) {
    LM_BODY(LMFrameDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.frames.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}
