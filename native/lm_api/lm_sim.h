/*
 * lm_sim.h: control of the simulated glasses behind lm_api.h, for tests, the
 * player and benchmarks. The SDK itself never includes this header.
 *
 * Compiles as C99 and as C++. Every function may be called from any thread.
 */
#ifndef LM_SIM_H
#define LM_SIM_H

#include "lm_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Configuration                                                             */
/* ------------------------------------------------------------------------ */

/* Replaces the configuration with one JSON document (see README.md). Keys
 * left out take their defaults. An invalid document is refused with
 * LM_INVALID_ARGUMENT, the previous configuration stays, and
 * LMSimGetLastError tells what is wrong and where. A document that switches
 * from the real-time to the manual clock starts the manual clock at 0.
 * Live handles stay valid;
 * a running camera keeps its resolution, source and world until it is
 * started again. */
LM_API_EXPORT LMApiResult LMSimConfigure(const char* json);
/* Same, reading the document from a file. */
LM_API_EXPORT LMApiResult LMSimConfigureFromFile(const char* path);
/* Copies the last refusal message (empty when none) as NUL-terminated text;
 * returns the full message length (without NUL), so a caller can size a
 * buffer. buffer may be null when buffer_size is 0. */
LM_API_EXPORT int32_t LMSimGetLastError(char* buffer, int32_t buffer_size);
/* Writes the active configuration, all defaults filled in, as JSON; returns
 * the full length like LMSimGetLastError. */
LM_API_EXPORT int32_t LMSimGetConfigJson(char* buffer, int32_t buffer_size);

/* Back to the start-up state: stops the camera and event threads, destroys
 * every handle (counts go to 0), clears faults and records, restarts the
 * clock at 0 and loads the start-up configuration (the file named by
 * LM_SIM_CONFIG when set, else the defaults). Not to be called from a camera
 * capture callback (the capture thread cannot end itself from inside). */
LM_API_EXPORT void LMSimReset(void);

/* ------------------------------------------------------------------------ */
/* Glasses clock                                                             */
/* ------------------------------------------------------------------------ */

typedef int32_t LMSimClockMode;
enum { LM_SIM_CLOCK_REALTIME = 0, LM_SIM_CLOCK_MANUAL = 1 };

/* Switching keeps the current time (no jump). (A configuration that turns
 * the manual clock on starts it at 0 instead.) */
LM_API_EXPORT LMApiResult LMSimSetClockMode(LMSimClockMode mode);
LM_API_EXPORT LMSimClockMode LMSimGetClockMode(void);
/* Manual clock only (LM_UNSUPPORTED in real time); time never goes back
 * (LM_INVALID_ARGUMENT). Returns after the glasses events that fall due up
 * to the new time have been delivered on the event thread (unless called on
 * that thread), and the images due by then on the camera's capture thread
 * (unless called there). */
LM_API_EXPORT LMApiResult LMSimSetTimeNanos(uint64_t time_nanos);
LM_API_EXPORT LMApiResult LMSimAdvanceTimeNanos(uint64_t delta_nanos);
LM_API_EXPORT uint64_t LMSimGetTimeNanos(void);

/* ------------------------------------------------------------------------ */
/* Handles                                                                   */
/* ------------------------------------------------------------------------ */

typedef int32_t LMSimHandleKind;
enum {
    LM_SIM_HANDLE_GLASSES_CONTROL = 1,
    LM_SIM_HANDLE_TRACKING = 2,
    LM_SIM_HANDLE_HEAD_TRACKING = 3,
    LM_SIM_HANDLE_TRACKING_POSE = 4,
    LM_SIM_HANDLE_RENDERING = 5,
    LM_SIM_HANDLE_FRAME = 6,
    LM_SIM_HANDLE_CONTROLLER = 7,
    LM_SIM_HANDLE_CONTROLLER_STATE = 8,
    LM_SIM_HANDLE_RGB_CAMERA = 9,
    LM_SIM_HANDLE_RGB_CAMERA_IMAGE = 10,
    LM_SIM_HANDLE_IMAGE_DATABASE = 11,
    LM_SIM_HANDLE_TRACKABLE_CONFIG = 12,
    LM_SIM_HANDLE_TRACKABLE_LIST = 13,
    LM_SIM_HANDLE_TRACKABLE = 14,
    LM_SIM_HANDLE_KIND_COUNT = 15 /* one past the last kind */
};

/* Handles of a kind alive now, and created since the last reset. Camera
 * images count as handles too. Kind 0 sums every kind. */
LM_API_EXPORT int32_t LMSimGetLiveHandleCount(LMSimHandleKind kind);
LM_API_EXPORT int64_t LMSimGetCreatedHandleCount(LMSimHandleKind kind);

/* ------------------------------------------------------------------------ */
/* Head motion and tracking                                                  */
/* ------------------------------------------------------------------------ */

typedef int32_t LMSimPoseSpace;
enum {
    LM_SIM_POSE_MODEL = 0,  /* the motion model itself, in the model's world */
    LM_SIM_POSE_TRACKED = 1 /* what tracking reports now: mode and recentred origin applied */
};

/* Truth of the head at any glasses time. */
LM_API_EXPORT LMApiResult LMSimGetHeadTruthPose(uint64_t time_nanos, LMSimPoseSpace space, LMApiMat4f* out_pose);
/* The lost-tracking reason that a pose for this time would carry. */
LM_API_EXPORT LMLostTrackingReason LMSimGetTrackingReasonAt(uint64_t time_nanos);
/* Current mode of the (last created) tracking object, -1 without one. */
LM_API_EXPORT LMTrackingMode LMSimGetTrackingMode(void);
LM_API_EXPORT int32_t LMSimGetTrackingRecenterCount(void);
/* Adds a loss interval to the timeline (like tracking.losses). */
LM_API_EXPORT LMApiResult LMSimInjectTrackingLoss(uint64_t from_nanos, uint64_t to_nanos, LMLostTrackingReason reason);

/* ------------------------------------------------------------------------ */
/* Compositor                                                                */
/* ------------------------------------------------------------------------ */

typedef struct LMSimFrameRecord {
    uint64_t index; /* 0 for the first composed frame after reset */
    uint64_t rendering_handle;
    uint64_t textures[2]; /* GL names as submitted */
    int32_t texture_count;
    LMApiTextureType texture_type;
    LMApiMat4f rendering_pose; /* native space */
    LMApiVector3f focus_point;
    LMApiVector3f focus_normal;
    uint64_t present_time_nanos;
    LMApiFrameFlags flags;
    int32_t drawn;               /* 1 when composed on a GL context (its lens pass drawn
                                    then, or when the display is read) */
    uint64_t composed_at_nanos;  /* glasses time of LMRenderingDoRenderEx */
    uint64_t compose_real_nanos; /* real time the compositor's calls took on the render thread */
} LMSimFrameRecord;

LM_API_EXPORT uint64_t LMSimGetComposedFrameCount(void);
/* LM_FAILURE before the first frame. */
LM_API_EXPORT LMApiResult LMSimGetLastFrameRecord(LMSimFrameRecord* out_record);
/* Size of the display framebuffer: both displays side by side (left half is
 * the left display), times compositor.scale. */
LM_API_EXPORT LMApiResult LMSimGetDisplaySize(int32_t* out_width, int32_t* out_height);
/* Reads the display as RGBA8, rows top to bottom, into a buffer of
 * width*height*4 bytes. Needs the GL context that composed the frames current
 * on the calling thread, or display read-back enabled (then the copy of the
 * last drawn frame is used). LM_FAILURE when nothing was drawn. */
LM_API_EXPORT LMApiResult LMSimReadDisplayPixels(uint8_t* out_rgba, int32_t buffer_size);
/* Same source, written as a PNG file (RGBA8). */
LM_API_EXPORT LMApiResult LMSimWriteDisplayPng(const char* path);
/* When on, every drawn frame is copied to memory (slow; for runs that write
 * the display off the render thread). */
LM_API_EXPORT void LMSimSetDisplayReadback(int32_t enabled);
/* The lens pass is drawn only for frames something reads: with read-back on,
 * every frame; otherwise the last composed frame, when the display is read.
 * When on, it is drawn for every frame (for a window that shows the display;
 * also compositor.draw_every_frame). */
LM_API_EXPORT void LMSimSetDisplayDrawEveryFrame(int32_t enabled);
/* Deletes the compositor's GL objects of the context current on this thread
 * (the compositor also does this when the last rendering handle is destroyed
 * with that context current). */
LM_API_EXPORT void LMSimReleaseGLResources(void);

/* ------------------------------------------------------------------------ */
/* Controllers                                                               */
/* ------------------------------------------------------------------------ */

typedef struct LMSimHapticRecord {
    int32_t index;
    int64_t duration_nanos;
    float frequency;
    float amplitude;
    uint64_t at_nanos;
} LMSimHapticRecord;

LM_API_EXPORT int32_t LMSimGetHapticCount(void);
/* i-th haptic request since reset (0 = first); LM_INVALID_ARGUMENT when out of range. */
LM_API_EXPORT LMApiResult LMSimGetHapticRecord(int32_t i, LMSimHapticRecord* out_record);
LM_API_EXPORT int32_t LMSimGetControllerRecenterCount(int32_t index);
/* Last head pose passed with LMControllerSetHeadPose; LM_FAILURE when none. */
LM_API_EXPORT LMApiResult LMSimGetControllerHeadPose(LMApiMat4f* out_pose);

/* ------------------------------------------------------------------------ */
/* RGB camera                                                                */
/* ------------------------------------------------------------------------ */

typedef struct LMSimCameraStats {
    uint64_t delivered;      /* images passed to the callback */
    uint64_t dropped;        /* due images skipped: no free pool buffer or late */
    uint64_t pattern_nanos;  /* time spent drawing the images (test pattern, world or video) */
    uint64_t library_nanos;  /* the library's own time per image, pattern and callback excluded */
    uint64_t callback_nanos; /* time spent inside the callback */
    uint32_t last_frame_number;
    int32_t pool_size; /* image buffers of the running capture */
} LMSimCameraStats;

LM_API_EXPORT LMApiResult LMSimGetCameraStats(LMSimCameraStats* out_stats);
/* Reads the frame number drawn into a test-pattern image (either format). */
LM_API_EXPORT LMApiResult LMSimDecodeFrameNumber(const void* data, uint32_t size, int32_t width, int32_t height,
                                                 LMCameraImageFormat format, uint32_t* out_frame_number);

/* ------------------------------------------------------------------------ */
/* World truth (for measuring registration)                                  */
/* ------------------------------------------------------------------------ */
/*
 * Poses and points in LM_SIM_POSE_MODEL space are the model's world (where the
 * world and the head motion are defined); in LM_SIM_POSE_TRACKED space they
 * are in the native space of the last created tracking object (its origin
 * and recentring applied), the space of its head poses and trackables.
 * LM_FAILURE without a world (and, for TRACKED, without a tracking object).
 */

typedef struct LMSimCameraTruth {
    LMApiMat4f pose;       /* the RGB camera at the time: looks along -z, y up */
    LMApiMat3f intrinsics; /* as LMGlassesControlGetDeviceIntrinsicMatrix */
    LMApiDistortionParams distortion;
    LMApiResolution resolution;
} LMSimCameraTruth;

/* The camera that drew the image with this time stamp (any time works). */
LM_API_EXPORT LMApiResult LMSimGetCameraTruth(uint64_t time_nanos, LMSimPoseSpace space, LMSimCameraTruth* out_truth);

typedef struct LMSimPointProjection {
    LMApiVector2f pixel; /* continuous image coordinates, distortion applied: (0, 0) is
                            the top left corner of the top left pixel, whose centre is (0.5, 0.5) */
    float depth;         /* distance in front of the camera along its axis (m) */
    int32_t in_front;    /* the point lies in front of the camera */
    int32_t in_image;    /* and its pixel inside the image */
    int32_t visible;     /* and no triangle of the world hides it */
} LMSimPointProjection;

/* Where a point was drawn in the camera image with this time stamp. Works
 * without a world too (then nothing hides a point). */
LM_API_EXPORT LMApiResult LMSimProjectWorldPoint(uint64_t time_nanos, LMSimPoseSpace space, const LMApiVector3f* point,
                                                 LMSimPointProjection* out_projection);

typedef struct LMSimPosterTruth {
    char name[64];            /* the item's name (may be empty) */
    char image[64];           /* the image name image finding knows it by */
    LMApiMat4f pose;          /* centre; x along the width, y out of the front, z down the picture */
    LMApiVector2f size;       /* width, height (m) */
    LMApiVector3f corners[4]; /* top left, top right, bottom right, bottom left */
} LMSimPosterTruth;

typedef struct LMSimSurfaceTruth {
    LMApiMat4f pose;      /* centre of its bounds; y along the normal */
    LMApiVector2f extent; /* along x and z */
    LMPlaneType type;
    float area; /* m^2 */
} LMSimSurfaceTruth;

LM_API_EXPORT int32_t LMSimGetWorldPosterCount(void);
LM_API_EXPORT LMApiResult LMSimGetWorldPoster(int32_t index, LMSimPoseSpace space, LMSimPosterTruth* out_poster);
/* The flat surfaces plane finding can find. */
LM_API_EXPORT int32_t LMSimGetWorldSurfaceCount(void);
LM_API_EXPORT LMApiResult LMSimGetWorldSurface(int32_t index, LMSimPoseSpace space, LMSimSurfaceTruth* out_surface);
/* Corner points of the world's boxes, quads and posters (each once). */
LM_API_EXPORT int32_t LMSimGetWorldCornerCount(void);
LM_API_EXPORT LMApiResult LMSimGetWorldCorner(int32_t index, LMSimPoseSpace space, LMApiVector3f* out_point);
/* The true pose a found trackable (by LMTrackableGetId) estimates: for an
 * image its poster's, for a plane its surface's frame at the found centre. */
LM_API_EXPORT LMApiResult LMSimGetTrackableTruthPose(uint64_t trackable_id, LMSimPoseSpace space, LMApiMat4f* out_pose);
/* Finding steps run since reset (all tracking objects). */
LM_API_EXPORT uint64_t LMSimGetFindingStepCount(void);

/* ------------------------------------------------------------------------ */
/* Glasses events                                                            */
/* ------------------------------------------------------------------------ */

typedef int32_t LMSimEventKind;
enum {
    LM_SIM_EVENT_PUT_ON = 0,
    LM_SIM_EVENT_PUT_OFF = 1,
    LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT = 2,
    LM_SIM_EVENT_NOTIFY_TO_QUIT_APP = 3,
    LM_SIM_EVENT_NOTIFY_GOTO_SLEEP = 4,
    LM_SIM_EVENT_KEY = 5,         /* value = key, value2 = key state */
    LM_SIM_EVENT_BRIGHTNESS = 6,  /* value = brightness */
    LM_SIM_EVENT_TEMPERATURE = 7, /* value = level, value2 = degrees Celsius */
    LM_SIM_EVENT_GLASSES_DEVICE_CONNECT = 8
};

/* Queues an event for delivery on the event thread at a glasses time (a time
 * in the past means now). */
LM_API_EXPORT LMApiResult LMSimScheduleEvent(LMSimEventKind kind, uint64_t at_nanos, int32_t value, int32_t value2);
/* Events that fell due (and took effect), and of those the ones that reached
 * at least one registered callback. */
LM_API_EXPORT int32_t LMSimGetDueEventCount(void);
LM_API_EXPORT int32_t LMSimGetDeliveredEventCount(void);
LM_API_EXPORT int32_t LMSimIsGlassesConnected(void);

/* ------------------------------------------------------------------------ */
/* Live input (a desktop window driving the glasses by hand)                 */
/* ------------------------------------------------------------------------ */

/* With enabled != 0, the head holds this pose (the model's world, native
 * space; rotation as x, y, z, w) in place of the configured head motion,
 * until called with enabled 0; applying a configuration ends it too. */
LM_API_EXPORT LMApiResult LMSimSetLiveHeadPose(int32_t enabled, const LMApiVector3f* position,
                                               const LMApiVector4f* rotation);

typedef int32_t LMSimControllerInputFields;
enum { LM_SIM_INPUT_BUTTONS = 1, LM_SIM_INPUT_TOUCH = 2, LM_SIM_INPUT_POSE = 4 };

typedef struct LMSimControllerInput {
    LMSimControllerInputFields fields; /* which of the groups below are set */
    uint32_t buttons;                  /* LM_CONTROLLER_BUTTON_* bits: the whole held set */
    int32_t touching;                  /* 0 lifts the finger (position ignored) */
    float touch_x, touch_y;            /* [-1, 1] */
    LMApiVector3f position;            /* controller pose, native space */
    LMApiVector4f rotation;
} LMSimControllerInput;

/* Adds an event to controller `index`'s script 1 ns after the current
 * glasses time, so the next state update sees it (with its down and up
 * edges) like a scripted one. LM_INVALID_ARGUMENT for a null input, an
 * index outside 0..2, no fields, or a touch position outside [-1, 1].
 *
 * On a KELVRAONE controller the raw TRIGGER bit is the touchpad's click, and
 * the SDK makes it a press of the area under the finger (centre: TRIGGER,
 * top: APP, bottom: HOME). TRIGGER pushed without a touch presses nothing,
 * and neither does a touch at (0, 0): the pad's exact centre reads as no
 * finger. The finger must be on the pad (off (0, 0)) in the same event or an
 * earlier one, and press and release must reach different state updates.
 * LMSimClickControllerButton (below) does a whole click. */
LM_API_EXPORT LMApiResult LMSimPushControllerInput(int32_t index, const LMSimControllerInput* input);

/* ------------------------------------------------------------------------ */
/* Fault injection                                                           */
/* ------------------------------------------------------------------------ */

/* Makes the named lm_api function return `result` without doing anything:
 * `count` times (count < 0: always), once the glasses clock reaches
 * from_nanos. Several faults on one function fire in the order added.
 * LM_INVALID_ARGUMENT for an unknown function name. */
LM_API_EXPORT LMApiResult LMSimInjectFault(const char* function_name, LMApiResult result, int32_t count,
                                           uint64_t from_nanos);
LM_API_EXPORT void LMSimClearFaults(void);
/* How many times faults fired on the function since reset. */
LM_API_EXPORT int32_t LMSimGetFaultHitCount(const char* function_name);

/* Activity object passed to LMSDKInitSetAndroidActivity, and whether it was called. */
LM_API_EXPORT int32_t LMSimWasActivitySet(void);
LM_API_EXPORT void* LMSimGetActivity(void);

/* ------------------------------------------------------------------------ */
/* Whole clicks                                                              */
/* ------------------------------------------------------------------------ */

/* A step of LMSimClickControllerButton that suits an app running at 20
 * frames a second or more: three frames of a 60 Hz display. */
#define LM_SIM_CLICK_STEP_NANOS ((uint64_t)50000000)

/* Schedules a whole click of `button` (TRIGGER, APP or HOME) on controller
 * `index`, as a user does it on a KELVRAONE touchpad, one step every
 * `step_nanos`: at `at_nanos` the finger goes down on the button's area, a
 * step later the pad is pressed, a step after that it is released, and a
 * step later the finger lifts. Give a step of at least one of the app's
 * frames, so that each step reaches a state update of its own, and below the
 * SDK's click interval (0.3 s unless the app changed it), so that the press
 * counts as a click; the click is over 3 steps after `at_nanos`. A time not
 * after the current glasses time means 1 ns after it. The steps join the
 * controller's script: the glasses clock must reach them. LM_INVALID_ARGUMENT
 * for another button, an index outside 0..2 or a step of 0. */
LM_API_EXPORT LMApiResult LMSimClickControllerButton(int32_t index, LMControllerButton button, uint64_t at_nanos,
                                                     uint64_t step_nanos);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* A glasses event at the start of a glasses control                        */
/* ------------------------------------------------------------------------ */

#ifdef __cplusplus
extern "C" {
#endif

/* Arms one glasses event (kinds and values as LMSimScheduleEvent) for the
 * next successful LMGlassesControlStart: it is delivered inside that call,
 * on the calling thread, once the control has started and before the call
 * returns, as real glasses may report a disconnection the moment they start.
 * It counts as due and delivered like a scheduled event. A second call
 * replaces the armed event; LMSimReset drops it. LM_INVALID_ARGUMENT for an
 * unknown kind. */
LM_API_EXPORT LMApiResult LMSimDeliverEventAtStart(LMSimEventKind kind, int32_t value, int32_t value2);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* A controller's connection and battery, live                               */
/* ------------------------------------------------------------------------ */

#ifdef __cplusplus
extern "C" {
#endif

/* Adds an event to controller `index`'s script 1 ns after the current
 * glasses time (as LMSimPushControllerInput), so the next state update sees
 * the controller connected (connected != 0) or gone. LM_INVALID_ARGUMENT for
 * an index outside 0..2. */
LM_API_EXPORT LMApiResult LMSimSetControllerConnected(int32_t index, int32_t connected);
/* The same for its battery: `level` 0..100 and whether it is charging.
 * LM_INVALID_ARGUMENT for an index outside 0..2 or a level outside 0..100. */
LM_API_EXPORT LMApiResult LMSimSetControllerBattery(int32_t index, int32_t level, int32_t charging);
/* The image format of the first camera and whether it is capturing;
 * LM_FAILURE when no camera exists. */
LM_API_EXPORT LMApiResult LMSimGetCameraCapture(LMCameraImageFormat* out_format, int32_t* out_capturing);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LM_SIM_H */
