/*
 * lm_api.h: C interface of the glasses library (head tracking, compositor,
 * controller, RGB camera, glasses control, trackables).
 *
 * Conventions shared by every function:
 *  - every call returns an LMApiResult (0 = LM_SUCCESS);
 *  - every sub-API object is created by a ...Create call that writes an
 *    unsigned 64-bit handle through an out-parameter; 0 (LMHANDLENULL) is
 *    never a valid handle; ...Destroy releases it;
 *  - an unknown or destroyed handle, a handle of the wrong kind, or a null
 *    out-pointer gives LM_INVALID_ARGUMENT and never crashes;
 *  - calls are accepted from any thread; callbacks arrive on the library's
 *    own threads (camera capture thread, glasses event thread) and must not
 *    throw.
 *
 * Types that would share a name with one of the SDK's (LMKernal) carry the
 * LMApi prefix, so an app with `using namespace LMKernal;` can include this
 * header and name either without qualification.
 *
 * Space: right-handed, y up, a head looking along -z. Matrices are
 * column-major (column3 holds the translation). Times are nanoseconds of the
 * glasses clock.
 *
 * Compiles as C99 and as C++.
 */
#ifndef LM_API_H
#define LM_API_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define LM_API_EXPORT __declspec(dllexport)
#else
#define LM_API_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Handles and result codes                                                  */
/* ------------------------------------------------------------------------ */

typedef uint64_t LMHandle;
#define LMHANDLENULL ((uint64_t)0)

/* 32-bit result code of every call. */
typedef int32_t LMApiResult;
enum {
    LM_SUCCESS = 0,
    LM_FAILURE = 1,
    LM_INVALID_ARGUMENT = 2,
    LM_NOT_ENOUGH_MEMORY = 3,
    LM_UNSUPPORTED = 4,
    LM_GLASSES_DISCONNECT = 5,
    LM_SDK_VERSION_MISMATCH = 6,
    LM_SDCARD_PERMISSION_DENY = 7,
    LM_RGB_CAMERA_DEVICE_NOT_FIND = 8,
    LM_DP_DEVICE_NOT_FIND = 9,
    LM_TRACKING_NOT_RUNNING = 10,
    LM_GET_DISPLAY_FAILURE = 11,
    LM_GET_DISPLAY_MODE_MISMATCH = 12,
    /* there is no 13 */
    LM_UNSUPPORTED_HANDTRACKING_CALCULATION = 14
};

/* ------------------------------------------------------------------------ */
/* Plain records (wire format: fixed field order, no padding)                */
/* ------------------------------------------------------------------------ */

typedef struct LMApiVector2f {
    float X, Y;
} LMApiVector2f;
typedef struct LMApiVector3f {
    float X, Y, Z;
} LMApiVector3f;
typedef struct LMApiVector4f {
    float X, Y, Z, W;
} LMApiVector4f;
typedef struct LMApiMat3f {
    LMApiVector3f column0, column1, column2;
} LMApiMat3f;
typedef struct LMApiMat4f {
    LMApiVector4f column0, column1, column2, column3;
} LMApiMat4f;
/* Tangents of the half-angles of the frustum sides; left and bottom carry
 * their own sign (negative for a centred view). */
typedef struct LMApiFov4f {
    float left_tan, right_tan, top_tan, bottom_tan;
} LMApiFov4f;
typedef struct LMApiResolution {
    int32_t width, height;
} LMApiResolution;

typedef int32_t LMApiCameraModel;
enum { LM_CAMERA_MODEL_RADIAL = 1, LM_CAMERA_MODEL_FISHEYE = 2 };

typedef struct LMApiDistortionParams {
    LMApiCameraModel cameraModel;
    float distortParams1, distortParams2, distortParams3, distortParams4, distortParams5, distortParams6,
        distortParams7;
} LMApiDistortionParams;

#if defined(__cplusplus)
#define LM_API_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define LM_API_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || defined(__GNUC__)
LM_API_STATIC_ASSERT(sizeof(LMApiVector2f) == 8, "LMApiVector2f must be 8 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiVector3f) == 12, "LMApiVector3f must be 12 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiVector4f) == 16, "LMApiVector4f must be 16 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiMat3f) == 36, "LMApiMat3f must be 36 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiMat4f) == 64, "LMApiMat4f must be 64 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiFov4f) == 16, "LMApiFov4f must be 16 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiResolution) == 8, "LMApiResolution must be 8 bytes");
LM_API_STATIC_ASSERT(sizeof(LMApiDistortionParams) == 32, "LMApiDistortionParams must be 32 bytes");
LM_API_STATIC_ASSERT(offsetof(LMApiMat4f, column3) == 48, "LMApiMat4f column order");
LM_API_STATIC_ASSERT(offsetof(LMApiFov4f, bottom_tan) == 12, "LMApiFov4f field order");
LM_API_STATIC_ASSERT(offsetof(LMApiDistortionParams, distortParams1) == 4, "LMApiDistortionParams field order");
#endif

/* ------------------------------------------------------------------------ */
/* Enumerations (32-bit)                                                     */
/* ------------------------------------------------------------------------ */

typedef int32_t LMTrackingMode;
enum {
    LM_TRACKING_MODE_6DOF = 0,
    LM_TRACKING_MODE_3DOF = 1,
    LM_TRACKING_MODE_0DOF = 2,
    LM_TRACKING_MODE_0DOF_STAB = 3
};

typedef int32_t LMLostTrackingReason;
enum {
    LM_TRACKING_REASON_PRE_INITIALIZING = -1,
    LM_TRACKING_REASON_NONE = 0,
    LM_TRACKING_REASON_INITIALIZING = 1,
    LM_TRACKING_REASON_EXCESSIVE_MOTION = 2,
    LM_TRACKING_REASON_INSUFFICIENT_FEATURES = 3,
    LM_TRACKING_REASON_RELOCALIZING = 4,
    LM_TRACKING_REASON_ENTER_VRMODE = 5
};

typedef int32_t LMNativeDevice;
enum {
    LM_DEVICE_LEFT_DISPLAY = 0,
    LM_DEVICE_RIGHT_DISPLAY = 1,
    LM_DEVICE_RGB_CAMERA = 2,
    LM_DEVICE_LEFT_GRAYSCALE_CAMERA = 3,
    LM_DEVICE_RIGHT_GRAYSCALE_CAMERA = 4,
    LM_DEVICE_MAGENTICE = 5
};

typedef int32_t LMNativeEye;
enum { LM_EYE_LEFT = 0, LM_EYE_RIGHT = 1, LM_EYE_RGB = 2 };

typedef int32_t LMApiDeviceType;
enum {
    LM_DEVICE_TYPE_INVALID = 0,
    LM_DEVICE_TYPE_KELVRA_ONE = 1, /* "KelvraOne" */
    LM_DEVICE_TYPE_KELVRA_TWO = 2  /* "KelvraTwo" */
};

typedef int32_t LMFeature;
enum {
    LM_FEATURE_TRACKING_6DOF = 1,
    LM_FEATURE_TRACKING_3DOF = 2,
    LM_FEATURE_PLANE_DETECTION = 3,
    LM_FEATURE_IMAGE_TRACKING = 4,
    LM_FEATURE_HAND_TRACKING = 5,
    LM_FEATURE_CONTROLLER = 6,
    LM_FEATURE_RGB_CAMERA = 10
};

typedef int32_t LMApiFrameFlags;
enum { LM_FRAME_CHANGED_NONE = 0, LM_FRAME_CHANGED_FOCUS_PLANE = 1 };

typedef int32_t LMApiTextureType;
enum { LM_TEXTURE_2D = 0, LM_TEXTURE_2D_ARRAY = 1, LM_TEXTURE_TYPE_NUM = 2 };

typedef int32_t LMApiRenderingFlags;
enum { LM_RENDERING_FLAGS_NONE = 0, LM_RENDERING_FLAGS_MULTI_THREAD = 1 };

typedef int32_t LMColorSpace;
enum { LM_COLOR_SPACE_LINEAR = 0, LM_COLOR_SPACE_GAMMA = 1 };

typedef int32_t LMControllerType;
enum {
    LM_CONTROLLER_TYPE_UNKNOWN = -1,
    LM_CONTROLLER_TYPE_KELVRAONE = 0,
    LM_CONTROLLER_TYPE_PHONE = 1,
    LM_CONTROLLER_TYPE_HAND = 2,
    LM_CONTROLLER_TYPE_EDITOR = 1001
};

/* Bits of a button word. For a KELVRAONE controller the raw TRIGGER bit is
 * the touchpad click; the SDK's parser turns it into TRIGGER/APP/HOME by the
 * touch area. */
typedef uint32_t LMControllerButton;
enum {
    LM_CONTROLLER_BUTTON_TRIGGER = 1,
    LM_CONTROLLER_BUTTON_APP = 2,
    LM_CONTROLLER_BUTTON_HOME = 4,
    LM_CONTROLLER_BUTTON_GRIP = 8,
    LM_CONTROLLER_BUTTON_TOUCHPAD_BUTTON = 16
};

typedef uint32_t LMControllerAvailableFeature;
enum {
    LM_CONTROLLER_AVAILABLE_FEATURE_POSITION = 1,
    LM_CONTROLLER_AVAILABLE_FEATURE_ROTATION = 2,
    LM_CONTROLLER_AVAILABLE_FEATURE_GYRO = 4,
    LM_CONTROLLER_AVAILABLE_FEATURE_ACCEL = 8,
    LM_CONTROLLER_AVAILABLE_FEATURE_MAG = 16,
    LM_CONTROLLER_AVAILABLE_FEATURE_BATTERY = 32,
    LM_CONTROLLER_AVAILABLE_FEATURE_CHARGING = 64,
    LM_CONTROLLER_AVAILABLE_FEATURE_RECENTER = 128,
    LM_CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE = 256
};

typedef int32_t LMControllerConnectionState;
enum {
    LM_CONTROLLER_CONNECTION_STATE_ERROR = -1,
    LM_CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED = 0,
    LM_CONTROLLER_CONNECTION_STATE_DISCONNECTED = 1,
    LM_CONTROLLER_CONNECTION_STATE_CONNECTING = 2,
    LM_CONTROLLER_CONNECTION_STATE_CONNECTED = 3
};

typedef int32_t LMHandednessType;
enum { LM_LEFT_HANDEDNESS = 1, LM_RIGHT_HANDEDNESS = 2 };

typedef int32_t LMCameraImageFormat;
enum {
    LM_IMAGE_FORMAT_YUV_420_888 = 1, /* planar: w*h Y, then w*h/4 U, then w*h/4 V */
    LM_IMAGE_FORMAT_RGB_888 = 2      /* 3 bytes per pixel R, G, B, rows of width pixels */
};

typedef int32_t LMGlassesEventType;
enum { LM_GLASSES_PUT_ON = 0, LM_GLASSES_PUT_OFF = 1 };

/* Reasons of the disconnect callback. A request from the glasses to quit the
 * application arrives through the same callback as LM_NOTIFY_TO_QUIT_APP. */
typedef int32_t LMGlassesDisconnectReason;
enum { LM_GLASSES_DEVICE_DISCONNECT = 1, LM_NOTIFY_TO_QUIT_APP = 2, LM_NOTIFY_GOTO_SLEEP = 3 };

typedef int32_t LMGlassesKeyType;
enum {
    LM_GLASSES_KEY_POWER = 0,
    LM_GLASSES_KEY_BRIGHTNESS_UP = 1,
    LM_GLASSES_KEY_BRIGHTNESS_DOWN = 2,
    LM_GLASSES_KEY_MODE = 3
};

typedef int32_t LMGlassesKeyState;
enum { LM_GLASSES_KEY_DOWN = 0, LM_GLASSES_KEY_UP = 1, LM_GLASSES_KEY_CLICK = 2, LM_GLASSES_KEY_LONG_PRESS = 3 };

typedef int32_t LMGlassesTemperatureLevel;
enum { LM_TEMPERATURE_NORMAL = 0, LM_TEMPERATURE_WARM = 1, LM_TEMPERATURE_HOT = 2 };

typedef int32_t LMTrackableType;
enum { LM_TRACKABLE_TYPE_PLANE = 1, LM_TRACKABLE_TYPE_IMAGE = 2 };

/* TRACKING: seen now, pose current. LOST: not seen now (out of view, tracking
 * lost or paused), pose as last seen; may be tracked again. STOPPED: never
 * updated again (its finding was switched off or its image left the database). */
typedef int32_t LMTrackableState;
enum { LM_TRACKABLE_STATE_TRACKING = 0, LM_TRACKABLE_STATE_LOST = 1, LM_TRACKABLE_STATE_STOPPED = 2 };

/* Bits: HORIZONTAL finds floors, table tops and ceilings, VERTICAL finds walls. */
typedef int32_t LMPlaneFindingMode;
enum {
    LM_PLANE_FINDING_DISABLE = 0,
    LM_PLANE_FINDING_HORIZONTAL = 1,
    LM_PLANE_FINDING_VERTICAL = 2,
    LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL = 3
};

typedef int32_t LMImageFindingMode;
enum { LM_IMAGE_FINDING_DISABLE = 0, LM_IMAGE_FINDING_ENABLE = 1 };

typedef int32_t LMPlaneType;
enum { LM_PLANE_TYPE_HORIZONTAL_UP = 0, LM_PLANE_TYPE_HORIZONTAL_DOWN = 1, LM_PLANE_TYPE_VERTICAL = 2 };

/* Which trackables a query returns: ALL of them; NEW: those the list did not
 * hold after its previous query; UPDATED: the new ones and those whose state,
 * pose, extent or boundary changed since the list's previous query. */
typedef int32_t LMTrackableQuery;
enum { LM_TRACKABLE_QUERY_ALL = 0, LM_TRACKABLE_QUERY_NEW = 1, LM_TRACKABLE_QUERY_UPDATED = 2 };

/* ------------------------------------------------------------------------ */
/* Callbacks (called on the library's own threads; must not throw)           */
/* ------------------------------------------------------------------------ */

/* One captured image. The image handle stays valid, with its bytes, until it
 * is passed to LMRGBCameraImageDestroy (or its camera is destroyed). */
typedef void (*LMRGBCameraCaptureCallback)(uint64_t rgb_camera_handle, uint64_t rgb_camera_image_handle,
                                           uint64_t user_data);

typedef void (*LMGlassesWearingStateCallback)(uint64_t glasses_control_handle, LMGlassesEventType state,
                                              uint64_t user_data);
typedef void (*LMGlassesKeyEventCallback)(uint64_t glasses_control_handle, LMGlassesKeyType key,
                                          LMGlassesKeyState state, uint64_t user_data);
typedef void (*LMGlassesBrightnessCallback)(uint64_t glasses_control_handle, int32_t brightness, uint64_t user_data);
typedef void (*LMGlassesTemperatureCallback)(uint64_t glasses_control_handle, LMGlassesTemperatureLevel level,
                                             float celsius, uint64_t user_data);
typedef void (*LMGlassesDisconnectCallback)(uint64_t glasses_control_handle, LMGlassesDisconnectReason reason,
                                            uint64_t user_data);

/* ------------------------------------------------------------------------ */
/* Process set-up                                                            */
/* ------------------------------------------------------------------------ */

/* Hands over the Android activity (raw Java object reference); first call of
 * the process. A null activity is accepted (desktop runs). */
LM_API_EXPORT LMApiResult LMSDKInitSetAndroidActivity(void* activity);

/* ------------------------------------------------------------------------ */
/* Glasses control: device description and glasses events                    */
/* ------------------------------------------------------------------------ */

LM_API_EXPORT LMApiResult LMGlassesControlCreate(uint64_t* out_glasses_control_handle);
LM_API_EXPORT LMApiResult LMGlassesControlStart(uint64_t glasses_control_handle);
LM_API_EXPORT LMApiResult LMGlassesControlPause(uint64_t glasses_control_handle);
LM_API_EXPORT LMApiResult LMGlassesControlResume(uint64_t glasses_control_handle);
LM_API_EXPORT LMApiResult LMGlassesControlStop(uint64_t glasses_control_handle);
LM_API_EXPORT LMApiResult LMGlassesControlDestroy(uint64_t glasses_control_handle);

LM_API_EXPORT LMApiResult LMGlassesControlGetDeviceType(uint64_t glasses_control_handle, LMApiDeviceType* out_type);
/* Writes 1 when the feature is supported, else 0. */
LM_API_EXPORT LMApiResult LMGlassesControlIsFeatureSupported(uint64_t glasses_control_handle, LMFeature feature,
                                                             int32_t* out_supported);
/* Pose of a display or camera relative to the head (native space). */
LM_API_EXPORT LMApiResult LMGlassesControlGetDevicePoseFromHead(uint64_t glasses_control_handle, LMNativeDevice device,
                                                                LMApiMat4f* out_pose);
LM_API_EXPORT LMApiResult LMGlassesControlGetEyeFov(uint64_t glasses_control_handle, LMNativeEye eye,
                                                    LMApiFov4f* out_fov);
LM_API_EXPORT LMApiResult LMGlassesControlGetDeviceResolution(uint64_t glasses_control_handle, LMNativeDevice device,
                                                              LMApiResolution* out_resolution);
/* Pinhole matrix in pixels: column0 = (fx, 0, 0), column1 = (0, fy, 0),
 * column2 = (cx, cy, 1). */
LM_API_EXPORT LMApiResult LMGlassesControlGetDeviceIntrinsicMatrix(uint64_t glasses_control_handle,
                                                                   LMNativeDevice device, LMApiMat3f* out_matrix);
LM_API_EXPORT LMApiResult LMGlassesControlGetDeviceDistortion(uint64_t glasses_control_handle, LMNativeDevice device,
                                                              LMApiDistortionParams* out_params);
LM_API_EXPORT LMApiResult LMGlassesControlGetDisplayRefreshRate(uint64_t glasses_control_handle, float* out_hz);
LM_API_EXPORT LMApiResult LMGlassesControlGetWearingState(uint64_t glasses_control_handle,
                                                          LMGlassesEventType* out_state);
LM_API_EXPORT LMApiResult LMGlassesControlGetBrightness(uint64_t glasses_control_handle, int32_t* out_brightness);
LM_API_EXPORT LMApiResult LMGlassesControlSetBrightness(uint64_t glasses_control_handle, int32_t brightness);

/* Callback registration; a null callback unregisters. Events are delivered
 * on the library's event thread while the handle lives. */
LM_API_EXPORT LMApiResult LMGlassesControlSetWearingStateCallback(uint64_t glasses_control_handle,
                                                                  LMGlassesWearingStateCallback callback,
                                                                  uint64_t user_data);
LM_API_EXPORT LMApiResult LMGlassesControlSetKeyEventCallback(uint64_t glasses_control_handle,
                                                              LMGlassesKeyEventCallback callback, uint64_t user_data);
LM_API_EXPORT LMApiResult LMGlassesControlSetBrightnessCallback(uint64_t glasses_control_handle,
                                                                LMGlassesBrightnessCallback callback,
                                                                uint64_t user_data);
LM_API_EXPORT LMApiResult LMGlassesControlSetTemperatureCallback(uint64_t glasses_control_handle,
                                                                 LMGlassesTemperatureCallback callback,
                                                                 uint64_t user_data);
LM_API_EXPORT LMApiResult LMGlassesControlSetDisconnectCallback(uint64_t glasses_control_handle,
                                                                LMGlassesDisconnectCallback callback,
                                                                uint64_t user_data);

/* ------------------------------------------------------------------------ */
/* Tracking, head tracking, tracking poses                                   */
/* ------------------------------------------------------------------------ */

LM_API_EXPORT LMApiResult LMTrackingCreate(uint64_t* out_tracking_handle);
LM_API_EXPORT LMApiResult LMTrackingInitSetTrackingMode(uint64_t tracking_handle, LMTrackingMode mode);
LM_API_EXPORT LMApiResult LMTrackingStart(uint64_t tracking_handle);
LM_API_EXPORT LMApiResult LMTrackingPause(uint64_t tracking_handle);
LM_API_EXPORT LMApiResult LMTrackingResume(uint64_t tracking_handle);
/* Moves the native origin to the current head (position, and yaw only). */
LM_API_EXPORT LMApiResult LMTrackingRecenter(uint64_t tracking_handle);
LM_API_EXPORT LMApiResult LMTrackingDestroy(uint64_t tracking_handle);
LM_API_EXPORT LMApiResult LMTrackingSetTrackingMode(uint64_t tracking_handle, LMTrackingMode mode);
LM_API_EXPORT LMApiResult LMTrackingGetHMDTimeNanos(uint64_t tracking_handle, uint64_t* out_time_nanos);

LM_API_EXPORT LMApiResult LMHeadTrackingCreate(uint64_t tracking_handle, uint64_t* out_head_tracking_handle);
LM_API_EXPORT LMApiResult LMHeadTrackingGetRecommendPredictTime(uint64_t tracking_handle, uint64_t head_tracking_handle,
                                                                uint64_t* out_predict_time_nanos);
/* Head pose at any glasses time (past or predicted). Fails with
 * LM_TRACKING_NOT_RUNNING unless tracking is started and not paused. */
LM_API_EXPORT LMApiResult LMHeadTrackingAcquireTrackingPose(uint64_t tracking_handle, uint64_t head_tracking_handle,
                                                            uint64_t time_nanos, uint64_t* out_tracking_pose_handle);
LM_API_EXPORT LMApiResult LMHeadTrackingDestroy(uint64_t tracking_handle, uint64_t head_tracking_handle);

LM_API_EXPORT LMApiResult LMTrackingPoseGetPose(uint64_t tracking_handle, uint64_t tracking_pose_handle,
                                                LMApiMat4f* inout_pose);
LM_API_EXPORT LMApiResult LMTrackingPoseGetTrackingReason(uint64_t tracking_handle, uint64_t tracking_pose_handle,
                                                          LMLostTrackingReason* out_reason);
LM_API_EXPORT LMApiResult LMTrackingPoseDestroy(uint64_t tracking_handle, uint64_t tracking_pose_handle);

/* ------------------------------------------------------------------------ */
/* Rendering and frames (compositor)                                         */
/* ------------------------------------------------------------------------ */

LM_API_EXPORT LMApiResult LMRenderingCreate(uint64_t* out_rendering_handle);
LM_API_EXPORT LMApiResult LMRenderingInitSetTextureColorSpace(uint64_t rendering_handle, LMColorSpace color_space);
LM_API_EXPORT LMApiResult LMRenderingStart(uint64_t rendering_handle);
LM_API_EXPORT LMApiResult LMRenderingPause(uint64_t rendering_handle);
LM_API_EXPORT LMApiResult LMRenderingResume(uint64_t rendering_handle);
LM_API_EXPORT LMApiResult LMRenderingDestroy(uint64_t rendering_handle);
/* Time of the next display refresh after now. */
LM_API_EXPORT LMApiResult LMRenderingGetFramePresentTime(uint64_t rendering_handle, uint64_t* out_present_time_nanos);
/* count 0 is the next refresh, count n the n-th refresh after it. */
LM_API_EXPORT LMApiResult LMRenderingGetFramePresentTimeByCount(uint64_t rendering_handle, int32_t count,
                                                                uint64_t* out_present_time_nanos);

LM_API_EXPORT LMApiResult LMFrameCreate(uint64_t rendering_handle, uint64_t* out_frame_handle);
/* Texture entries are GL texture names (native texture pointers). */
LM_API_EXPORT LMApiResult LMFrameSetColorTextures(uint64_t frame_handle, const uint64_t* textures, int32_t count);
LM_API_EXPORT LMApiResult LMFrameSetColorTextureType(uint64_t frame_handle, LMApiTextureType type);
LM_API_EXPORT LMApiResult LMFrameSetRenderingPose(uint64_t frame_handle, const LMApiMat4f* head_pose);
LM_API_EXPORT LMApiResult LMFrameSetFocusPlanePoint(uint64_t frame_handle, const LMApiVector3f* point);
LM_API_EXPORT LMApiResult LMFrameSetFocusPlaneNormal(uint64_t frame_handle, const LMApiVector3f* normal);
LM_API_EXPORT LMApiResult LMFrameSetPresentTime(uint64_t frame_handle, uint64_t present_time_nanos);
LM_API_EXPORT LMApiResult LMFrameSetFlag(uint64_t frame_handle, LMApiFrameFlags flags);
/* Composes the frame: on the render thread with a current GL ES 3 context it
 * draws the two eye textures through the lens-distortion pass into the
 * display framebuffer; without a current context it only records the frame. */
LM_API_EXPORT LMApiResult LMRenderingDoRenderEx(uint64_t rendering_handle, uint64_t frame_handle);
LM_API_EXPORT LMApiResult LMFrameDestroy(uint64_t frame_handle);

/* ------------------------------------------------------------------------ */
/* Controller                                                                */
/* ------------------------------------------------------------------------ */

LM_API_EXPORT LMApiResult LMControllerCreate(uint64_t* out_controller_handle);
LM_API_EXPORT LMApiResult LMControllerStart(uint64_t controller_handle);
LM_API_EXPORT LMApiResult LMControllerPause(uint64_t controller_handle);
LM_API_EXPORT LMApiResult LMControllerResume(uint64_t controller_handle);
LM_API_EXPORT LMApiResult LMControllerStop(uint64_t controller_handle);
LM_API_EXPORT LMApiResult LMControllerDestroy(uint64_t controller_handle);
LM_API_EXPORT LMApiResult LMControllerGetCount(uint64_t controller_handle, int32_t* out_count);
LM_API_EXPORT LMApiResult LMControllerGetAvailableFeatures(uint64_t controller_handle, int32_t index,
                                                           uint32_t* out_features);
LM_API_EXPORT LMApiResult LMControllerGetType(uint64_t controller_handle, int32_t index, LMControllerType* out_type);
LM_API_EXPORT LMApiResult LMControllerRecenter(uint64_t controller_handle, int32_t index);
LM_API_EXPORT LMApiResult LMControllerHapticVibrate(uint64_t controller_handle, int32_t index, int64_t duration_nanos,
                                                    float frequency, float amplitude);
/* Writes a NUL-terminated ASCII text, truncated to buffer_length - 1. */
LM_API_EXPORT LMApiResult LMControllerGetVersion(uint64_t controller_handle, int32_t index, char* buffer,
                                                 int32_t buffer_length);
LM_API_EXPORT LMApiResult LMControllerGetHandednessType(uint64_t controller_handle, LMHandednessType* out_handedness);
LM_API_EXPORT LMApiResult LMControllerSetHeadPose(uint64_t controller_handle, const LMApiMat4f* head_pose);

LM_API_EXPORT LMApiResult LMControllerStateCreate(uint64_t controller_handle, int32_t index,
                                                  uint64_t* out_state_handle);
/* Takes a snapshot at the current glasses time; the edge words hold every
 * change since the previous update of this state handle. */
LM_API_EXPORT LMApiResult LMControllerStateUpdate(uint64_t state_handle);
LM_API_EXPORT LMApiResult LMControllerStateDestroy(uint64_t state_handle);
LM_API_EXPORT LMApiResult LMControllerStateGetConnectionState(uint64_t state_handle,
                                                              LMControllerConnectionState* out_state);
LM_API_EXPORT LMApiResult LMControllerStateGetBatteryLevel(uint64_t state_handle, int32_t* out_level);
LM_API_EXPORT LMApiResult LMControllerStateGetCharging(uint64_t state_handle, int32_t* out_charging);
LM_API_EXPORT LMApiResult LMControllerStateGetPose(uint64_t state_handle, LMApiMat4f* out_pose);
LM_API_EXPORT LMApiResult LMControllerStateGetGyro(uint64_t state_handle, LMApiVector3f* out_gyro);
LM_API_EXPORT LMApiResult LMControllerStateGetAccel(uint64_t state_handle, LMApiVector3f* out_accel);
LM_API_EXPORT LMApiResult LMControllerStateGetMag(uint64_t state_handle, LMApiVector3f* out_mag);
LM_API_EXPORT LMApiResult LMControllerStateGetButtonState(uint64_t state_handle, uint32_t* out_buttons);
LM_API_EXPORT LMApiResult LMControllerStateGetButtonUp(uint64_t state_handle, uint32_t* out_buttons);
LM_API_EXPORT LMApiResult LMControllerStateGetButtonDown(uint64_t state_handle, uint32_t* out_buttons);
LM_API_EXPORT LMApiResult LMControllerStateTouchState(uint64_t state_handle, int32_t* out_touching);
LM_API_EXPORT LMApiResult LMControllerStateGetTouchUp(uint64_t state_handle, int32_t* out_touch_up);
LM_API_EXPORT LMApiResult LMControllerStateGetTouchDown(uint64_t state_handle, int32_t* out_touch_down);
LM_API_EXPORT LMApiResult LMControllerStateGetTouchPose(uint64_t state_handle, LMApiVector2f* out_touch);

/* ------------------------------------------------------------------------ */
/* RGB camera                                                                */
/* ------------------------------------------------------------------------ */

LM_API_EXPORT LMApiResult LMRGBCameraCreate(uint64_t* out_rgb_camera_handle);
LM_API_EXPORT LMApiResult LMRGBCameraDestroy(uint64_t rgb_camera_handle);
LM_API_EXPORT LMApiResult LMRGBCameraSetCaptureCallback(uint64_t rgb_camera_handle, LMRGBCameraCaptureCallback callback,
                                                        uint64_t user_data);
LM_API_EXPORT LMApiResult LMRGBCameraSetImageFormat(uint64_t rgb_camera_handle, LMCameraImageFormat format);
/* Starts the capture thread. */
LM_API_EXPORT LMApiResult LMRGBCameraStartCapture(uint64_t rgb_camera_handle);
/* Returns once the capture thread has ended: no callback runs after it. */
LM_API_EXPORT LMApiResult LMRGBCameraStopCapture(uint64_t rgb_camera_handle);
LM_API_EXPORT LMApiResult LMRGBCameraImageGetRawData(uint64_t rgb_camera_handle, uint64_t image_handle,
                                                     const void** out_data, uint32_t* out_size);
LM_API_EXPORT LMApiResult LMRGBCameraImageGetResolution(uint64_t rgb_camera_handle, uint64_t image_handle,
                                                        LMApiResolution* out_resolution);
LM_API_EXPORT LMApiResult LMRGBCameraImageGetHMDTimeNanos(uint64_t rgb_camera_handle, uint64_t image_handle,
                                                          uint64_t* out_time_nanos);
LM_API_EXPORT LMApiResult LMRGBCameraImageGetFormat(uint64_t rgb_camera_handle, uint64_t image_handle,
                                                    LMCameraImageFormat* out_format);
LM_API_EXPORT LMApiResult LMRGBCameraImageDestroy(uint64_t rgb_camera_handle, uint64_t image_handle);

/* ------------------------------------------------------------------------ */
/* Trackables: planes and images found in the world the glasses see          */
/* ------------------------------------------------------------------------ */
/*
 * Finding runs with a tracking object that is started, not paused, in 6DoF
 * and not lost, from what the RGB camera's view (its pose on the head, its
 * intrinsics) takes in, whether or not images are being captured. Poses are in
 * the native space of that tracking object (its origin and recentring
 * applied): the centre of the trackable with y along its normal (out of a
 * picture's front, up from a floor) and x, z in its surface; for an image x
 * points right and z down the picture. An extent is (size along x, size along z).
 */

/* Reference images, by name, for image finding. */
LM_API_EXPORT LMApiResult LMImageDatabaseCreate(uint64_t* out_database_handle);
/* Adds an image: a name of 1 to 63 printable ASCII characters, unique in the
 * database, and the picture's physical width in metres (0.01 to 10). Writes
 * its index (0 for the first). A poster of the world that shows an image of
 * that name is found; the pose is estimated from the width given here. */
LM_API_EXPORT LMApiResult LMImageDatabaseAddImage(uint64_t database_handle, const char* name, float width_meters,
                                                  int32_t* out_index);
LM_API_EXPORT LMApiResult LMImageDatabaseGetCount(uint64_t database_handle, int32_t* out_count);
LM_API_EXPORT LMApiResult LMImageDatabaseDestroy(uint64_t database_handle);

/* What a tracking object looks for; nothing until applied. */
LM_API_EXPORT LMApiResult LMTrackableConfigCreate(uint64_t* out_config_handle);
LM_API_EXPORT LMApiResult LMTrackableConfigSetPlaneFindingMode(uint64_t config_handle, LMPlaneFindingMode mode);
LM_API_EXPORT LMApiResult LMTrackableConfigSetImageFindingMode(uint64_t config_handle, LMImageFindingMode mode);
/* 0 clears the database; the images are copied when the configuration is applied. */
LM_API_EXPORT LMApiResult LMTrackableConfigSetImageDatabase(uint64_t config_handle, uint64_t database_handle);
LM_API_EXPORT LMApiResult LMTrackableConfigDestroy(uint64_t config_handle);
/* Applies a configuration to a tracking object (in any state). LM_UNSUPPORTED,
 * and nothing changes, when a mode other than DISABLE asks for a feature the
 * device lacks (LM_FEATURE_PLANE_DETECTION, LM_FEATURE_IMAGE_TRACKING).
 * Trackables whose finding is switched off, and images no longer in the
 * database, become STOPPED. */
LM_API_EXPORT LMApiResult LMTrackingApplyTrackableConfig(uint64_t tracking_handle, uint64_t config_handle);

/* A list of trackables, filled by a query. */
LM_API_EXPORT LMApiResult LMTrackableListCreate(uint64_t* out_list_handle);
/* Fills the list with the trackables of the tracking object, of one type or
 * of both (type 0), as found by now. Every query of a list replaces its
 * content; NEW and UPDATED compare with the list's previous query. */
LM_API_EXPORT LMApiResult LMTrackingQueryTrackables(uint64_t tracking_handle, LMTrackableType type,
                                                    LMTrackableQuery query, uint64_t list_handle);
LM_API_EXPORT LMApiResult LMTrackableListGetSize(uint64_t list_handle, int32_t* out_size);
/* A trackable handle holding the item's values as of the query; destroy it
 * with LMTrackableDestroy. */
LM_API_EXPORT LMApiResult LMTrackableListAcquireItem(uint64_t list_handle, int32_t index,
                                                     uint64_t* out_trackable_handle);
LM_API_EXPORT LMApiResult LMTrackableListDestroy(uint64_t list_handle);

LM_API_EXPORT LMApiResult LMTrackableGetType(uint64_t trackable_handle, LMTrackableType* out_type);
/* Identity of the trackable, the same in every query, never reused (not 0). */
LM_API_EXPORT LMApiResult LMTrackableGetId(uint64_t trackable_handle, uint64_t* out_id);
LM_API_EXPORT LMApiResult LMTrackableGetState(uint64_t trackable_handle, LMTrackableState* out_state);
LM_API_EXPORT LMApiResult LMTrackableGetPose(uint64_t trackable_handle, LMApiMat4f* out_pose);
LM_API_EXPORT LMApiResult LMTrackableGetExtent(uint64_t trackable_handle, LMApiVector2f* out_extent);
LM_API_EXPORT LMApiResult LMTrackableDestroy(uint64_t trackable_handle);

/* Planes (LM_INVALID_ARGUMENT for an image). */
LM_API_EXPORT LMApiResult LMPlaneGetType(uint64_t trackable_handle, LMPlaneType* out_type);
/* Points of the convex boundary, counter-clockwise seen from the normal's
 * side, as (x, z) in the plane's pose. GetPolygon writes min(capacity, size)
 * points and the full size. */
LM_API_EXPORT LMApiResult LMPlaneGetPolygonSize(uint64_t trackable_handle, int32_t* out_size);
LM_API_EXPORT LMApiResult LMPlaneGetPolygon(uint64_t trackable_handle, LMApiVector2f* out_points, int32_t capacity,
                                            int32_t* out_size);

/* Images (LM_INVALID_ARGUMENT for a plane). */
LM_API_EXPORT LMApiResult LMTrackableImageGetIndex(uint64_t trackable_handle, int32_t* out_index);
/* Writes a NUL-terminated name, truncated to buffer_length - 1. */
LM_API_EXPORT LMApiResult LMTrackableImageGetName(uint64_t trackable_handle, char* buffer, int32_t buffer_length);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LM_API_H */
