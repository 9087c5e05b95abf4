// Process set-up and glasses control: the device description and the
// registration of glasses-event callbacks.
#include <cmath>
#include <cstring>

#include "ApiCommon.h"
#include "GlassesEvents.h"

using namespace lmsim;

namespace {

// Describes the simulated glasses to the app and keeps its run state and callbacks. A control
// handle carries the started and paused flags with the registered callbacks, while brightness,
// wearing state and the connection are shared by the handles through the simulator. Device queries
// pass CheckDevice first and are then answered from the configuration; displays and the RGB camera
// share one pinhole form, built from tangents for a display and from pixel values for the camera.
// Register callbacks between create and start, because a successful start may deliver events that
// are already due.
struct Intrinsics {
    // In pixels: fx and fy are focal lengths, cx and cy the principal point measured from the left
    // and top edges.
    double fx, fy, cx, cy;
};

// Takes the configured values and fills each one that is 0 or negative with a default derived from
// the image size.
Intrinsics CameraIntrinsics(const CameraConfig& c) {
    Intrinsics k{c.fx, c.fy, c.cx, c.cy};
    // A width of 1280 gives 1280 * 0.78125 = 1000 pixels.
    if (k.fx <= 0) k.fx = c.width * 0.78125;
    // Must follow the fx default: it copies the resolved fx, which makes the pixels square.
    if (k.fy <= 0) k.fy = k.fx;
    // The image centre. A configured 0 counts as unset, so the principal point cannot be placed
    // exactly on the left or top edge.
    if (k.cx <= 0) k.cx = c.width / 2.0;
    if (k.cy <= 0) k.cy = c.height / 2.0;
    return k;
}

// Turns the tangents of the view edges into pixels. With left_tan -0.6, right_tan 0.4 and a width
// of 1000, fx is 1000 / 1.0 = 1000 and cx is 0.6 * 1000 = 600, right of the centre because the
// view reaches further left.
Intrinsics DisplayIntrinsics(const SimConfig& c, int eye) {
    const LMApiFov4f& f = c.fov[eye];
    // Needs right_tan above left_tan, and below top_tan above bottom_tan; equal values would
    // divide by zero.
    const double fx = c.eye_width / double(f.right_tan - f.left_tan);
    const double fy = c.eye_height / double(f.top_tan - f.bottom_tan);
    return {fx, fy, -f.left_tan * fx, f.top_tan * fy};
}

// The callers rely on this before using the device value as the eye index into fov and eye_pose.
bool IsDisplay(LMNativeDevice d) { return d == LM_DEVICE_LEFT_DISPLAY || d == LM_DEVICE_RIGHT_DISPLAY; }

// LM_SUCCESS when the device exists on this model.
LMApiResult CheckDevice(const Sim& s, LMNativeDevice d) {
    // A range test, so it depends on the order of the enum values: a value outside the range is a
    // bad argument, while a known device that cannot be queried gets LM_UNSUPPORTED at the end.
    if (d < LM_DEVICE_LEFT_DISPLAY || d > LM_DEVICE_MAGENTICE) return LM_INVALID_ARGUMENT;
    if (IsDisplay(d)) return LM_SUCCESS;
    // The camera has its own error code, so an app can tell a model without a camera from a device
    // that is not offered at all.
    if (d == LM_DEVICE_RGB_CAMERA)
        return s.config.HasFeature(LM_FEATURE_RGB_CAMERA) ? LM_SUCCESS : LM_RGB_CAMERA_DEVICE_NOT_FIND;
    return LM_UNSUPPORTED;
}

}  // namespace

LM_EXPORT_C LMApiResult LMSDKInitSetAndroidActivity(void* activity) {
    LM_BODY(LMSDKInitSetAndroidActivity) {
        std::lock_guard<std::mutex> lock(s.mu);
        s.activity = activity;
        // Kept apart from the pointer, so the call is remembered even if activity is null.
        s.activity_set = true;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlCreate(uint64_t* out) {
    LM_BODY(LMGlassesControlCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        // No handle is made while the glasses are detached, and out is left untouched.
        if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
        *out = s.glasses.Add(GlassesControlObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlStart(uint64_t h) {
    LM_BODY(LMGlassesControlStart) {
        // The result is held back so that events are delivered only after the lambda has set
        // started, and not at all when the start failed.
        const LMApiResult r = WithHandle(s, s.glasses, h, [&](GlassesControlObj& g) -> LMApiResult {
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            g.started = true;
            g.paused = false;
            return LM_SUCCESS;
        });
        // Events that fell due before anyone listened (one at 0 s) reach this app now.
        if (r == LM_SUCCESS) {
            s.events->Open();
            s.events->DeliverArmedAtStart();
        }
        return r;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlPause(uint64_t h) {
    LM_BODY(LMGlassesControlPause) {
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj& g) -> LMApiResult {
            // Fails before the first start and after a stop; a repeated pause succeeds.
            if (!g.started) return LM_FAILURE;
            g.paused = true;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlResume(uint64_t h) {
    LM_BODY(LMGlassesControlResume) {
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj& g) -> LMApiResult {
            // Checked before the connection, so a control that was not started gets LM_FAILURE
            // even when the glasses are also gone.
            if (!g.started) return LM_FAILURE;
            // A refused resume leaves the control paused, so the app has to call again once the
            // glasses are back.
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            g.paused = false;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlStop(uint64_t h) {
    LM_BODY(LMGlassesControlStop) {
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj& g) -> LMApiResult {
            // Only the flags are reset. Callbacks stay registered on the handle and need not be
            // set again before another start.
            g.started = false;
            g.paused = false;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlDestroy(uint64_t h) {
    LM_BODY(LMGlassesControlDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.glasses.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDeviceType(uint64_t h, LMApiDeviceType* out) {
    LM_BODY(LMGlassesControlGetDeviceType) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            *out = s.config.device_type;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// The answer is in out, not in the return value: a missing feature still returns LM_SUCCESS, with
// 0 stored.
LM_EXPORT_C LMApiResult LMGlassesControlIsFeatureSupported(uint64_t h, LMFeature feature, int32_t* out) {
    LM_BODY(LMGlassesControlIsFeatureSupported) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            *out = s.config.HasFeature(feature) ? 1 : 0;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDevicePoseFromHead(uint64_t h, LMNativeDevice device, LMApiMat4f* out) {
    LM_BODY(LMGlassesControlGetDevicePoseFromHead) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            // LM_SUCCESS is zero, so only errors leave here. Past this line the device is a
            // display or the RGB camera, which is why one comparison is enough to choose the pose.
            if (LMApiResult r = CheckDevice(s, device)) return r;
            *out = ToMat4(device == LM_DEVICE_RGB_CAMERA ? s.config.camera.pose : s.config.eye_pose[device]);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetEyeFov(uint64_t h, LMNativeEye eye, LMApiFov4f* out) {
    LM_BODY(LMGlassesControlGetEyeFov) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            // The eye value indexes fov directly, so only the two display eyes may take this path.
            if (eye == LM_EYE_LEFT || eye == LM_EYE_RIGHT) {
                *out = s.config.fov[eye];
                return LM_SUCCESS;
            }
            if (eye != LM_EYE_RGB) return LM_INVALID_ARGUMENT;
            if (!s.config.HasFeature(LM_FEATURE_RGB_CAMERA)) return LM_RGB_CAMERA_DEVICE_NOT_FIND;
            const CameraConfig& c = s.config.camera;
            // Goes through the same defaults as the intrinsic matrix, so both calls describe one
            // camera even when the configuration gives no focal length.
            const Intrinsics k = CameraIntrinsics(c);
            // The reverse of DisplayIntrinsics. With width 1280, fx 1000 and cx 640, left_tan is
            // -0.64 and right_tan is (1280 - 640) / 1000 = 0.64.
            out->left_tan = float(-k.cx / k.fx);
            out->right_tan = float((c.width - k.cx) / k.fx);
            out->top_tan = float(k.cy / k.fy);
            // Negative because rows count downwards from the top: the part of the image below cy
            // lies below the axis.
            out->bottom_tan = float(-(c.height - k.cy) / k.fy);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDeviceResolution(uint64_t h, LMNativeDevice device, LMApiResolution* out) {
    LM_BODY(LMGlassesControlGetDeviceResolution) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            if (LMApiResult r = CheckDevice(s, device)) return r;
            // Displays report the size of one eye, not of both together.
            if (IsDisplay(device))
                *out = {s.config.eye_width, s.config.eye_height};
            else
                *out = {s.config.camera.width, s.config.camera.height};
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDeviceIntrinsicMatrix(uint64_t h, LMNativeDevice device, LMApiMat3f* out) {
    LM_BODY(LMGlassesControlGetDeviceIntrinsicMatrix) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            if (LMApiResult r = CheckDevice(s, device)) return r;
            const Intrinsics k =
                IsDisplay(device) ? DisplayIntrinsics(s.config, device) : CameraIntrinsics(s.config.camera);
            // Filled by columns, so the principal point goes into column2, not into a last row.
            out->column0 = {float(k.fx), 0.f, 0.f};
            out->column1 = {0.f, float(k.fy), 0.f};
            out->column2 = {float(k.cx), float(k.cy), 1.f};
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDeviceDistortion(uint64_t h, LMNativeDevice device,
                                                            LMApiDistortionParams* out) {
    LM_BODY(LMGlassesControlGetDeviceDistortion) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            if (LMApiResult r = CheckDevice(s, device)) return r;
            if (IsDisplay(device)) {
                // Has to come before the assignments: it makes the parameters after the first two
                // read as 0.
                std::memset(out, 0, sizeof(*out));
                out->cameraModel = LM_CAMERA_MODEL_RADIAL;
                // These are the same lens values that LMRenderingDoRenderEx hands to the
                // compositor, so the reported distortion matches the one used for drawing.
                out->distortParams1 = float(s.config.lens_k1);
                out->distortParams2 = float(s.config.lens_k2);
            } else {
                *out = s.config.camera.distortion;
            }
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetDisplayRefreshRate(uint64_t h, float* out) {
    LM_BODY(LMGlassesControlGetDisplayRefreshRate) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            *out = float(s.config.refresh_hz);
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// Reads the simulator's current state, not a configured value, and works whether or not the
// control was started.
LM_EXPORT_C LMApiResult LMGlassesControlGetWearingState(uint64_t h, LMGlassesEventType* out) {
    LM_BODY(LMGlassesControlGetWearingState) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            *out = s.wearing;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlGetBrightness(uint64_t h, int32_t* out) {
    LM_BODY(LMGlassesControlGetBrightness) {
        LM_REQUIRE(out);
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            *out = s.brightness;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMGlassesControlSetBrightness(uint64_t h, int32_t brightness) {
    LM_BODY(LMGlassesControlSetBrightness) {
        return WithHandle(s, s.glasses, h, [&](GlassesControlObj&) -> LMApiResult {
            // Both ends are valid, which gives eight levels. A value outside is refused, not
            // clamped.
            if (brightness < 0 || brightness > 7) return LM_INVALID_ARGUMENT;
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // Only the value is stored; this call does not itself invoke the brightness callback.
            s.brightness = brightness;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// Defines one exported setter. The field name is pasted into two members, so wear fills g.wear and
// g.wear_user. Both are set in one WithHandle call, and a later call replaces the pair: there is
// one callback of each kind per handle.
#define LM_SET_CALLBACK(Name, Type, field)                                                \
    LM_EXPORT_C LMApiResult Name(uint64_t h, Type callback, uint64_t user_data) {         \
        LM_BODY(Name) {                                                                   \
            return WithHandle(s, s.glasses, h, [&](GlassesControlObj& g) -> LMApiResult { \
                g.field = callback;                                                       \
                g.field##_user = user_data;                                               \
                return LM_SUCCESS;                                                        \
            });                                                                           \
        }                                                                                 \
        LM_END;                                                                           \
    }

// The callback types differ, hence a macro and not one shared function. The last argument must
// name a member of GlassesControlObj that has a matching _user member.
LM_SET_CALLBACK(LMGlassesControlSetWearingStateCallback, LMGlassesWearingStateCallback, wear)
LM_SET_CALLBACK(LMGlassesControlSetKeyEventCallback, LMGlassesKeyEventCallback, key)
LM_SET_CALLBACK(LMGlassesControlSetBrightnessCallback, LMGlassesBrightnessCallback, brightness)
LM_SET_CALLBACK(LMGlassesControlSetTemperatureCallback, LMGlassesTemperatureCallback, temperature)
LM_SET_CALLBACK(LMGlassesControlSetDisconnectCallback, LMGlassesDisconnectCallback, disconnect)
