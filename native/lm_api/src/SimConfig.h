// The simulated device and its scripts, as read from one JSON document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimMath.h"
#include "World.h"
#include "lm_api.h"

namespace lmsim {

struct HeadKey {
    double t_s = 0;
    Vec3 position;
    Quat rotation;
};

struct HeadConfig {
    enum class Type { Still, Keyframes, Orbit, Trace } type = Type::Still;
    Pose still;
    std::vector<HeadKey> keys;  // keyframes and trace, sorted by time
    bool loop = false;
    std::string trace_file;
    // orbit: the head circles `center` at `radius`, `height` above it, looking at the centre axis.
    Vec3 center{0, 0, -1.0};
    double radius = 1.0;
    double height = 0.0;
    double period_s = 10.0;
    double phase_deg = 0.0;
    // Set at run time (LMSimSetLiveHeadPose), never by a document: replaces the motion above.
    bool live = false;
    Pose live_pose;
};

struct TrackingLoss {
    uint64_t from_ns = 0, to_ns = 0;
    LMLostTrackingReason reason = LM_TRACKING_REASON_EXCESSIVE_MOTION;
};

struct ControllerScriptEvent {
    uint64_t at_ns = 0;
    int32_t index = 0;
    bool has_touch = false;
    bool touching = false;
    float touch_x = 0, touch_y = 0;
    bool has_buttons = false;
    uint32_t buttons = 0;
    bool has_pose = false;
    Pose pose;
    bool has_battery = false;
    int32_t battery = 0;
    bool has_charging = false;
    bool charging = false;
    bool has_connected = false;
    bool connected = true;
    bool has_gyro = false, has_accel = false, has_mag = false;
    Vec3 gyro, accel, mag;
};

struct ControllerConfig {
    int32_t count = 1;
    LMControllerType type = LM_CONTROLLER_TYPE_KELVRAONE;
    LMHandednessType handedness = LM_RIGHT_HANDEDNESS;
    uint32_t features = LM_CONTROLLER_AVAILABLE_FEATURE_ROTATION | LM_CONTROLLER_AVAILABLE_FEATURE_GYRO |
                        LM_CONTROLLER_AVAILABLE_FEATURE_ACCEL | LM_CONTROLLER_AVAILABLE_FEATURE_MAG |
                        LM_CONTROLLER_AVAILABLE_FEATURE_BATTERY | LM_CONTROLLER_AVAILABLE_FEATURE_CHARGING |
                        LM_CONTROLLER_AVAILABLE_FEATURE_RECENTER | LM_CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE;
    std::string version = "KelvraOne Controller 1.4.2";
    int32_t battery = 85;
    bool charging = false;
    Pose pose{{0.15, -0.35, -0.3}, {}};
    Vec3 gyro, accel{0, 9.81, 0}, mag{0.2, -0.4, 0.1};
    std::vector<ControllerScriptEvent> script;  // sorted by time, stable
    // Some event of the script sets `connected`: only then does the count follow the script
    // (the SDK asks for the count many times a frame).
    bool script_connects = false;
};

struct CameraConfig {
    int32_t width = 1280, height = 720;
    double fps = 30;
    int32_t pool = 4;
    Pose pose{{0.0, 0.02, -0.01}, {}};
    double fx = 0, fy = 0, cx = 0, cy = 0;  // 0: derived from the size
    LMApiDistortionParams distortion{LM_CAMERA_MODEL_RADIAL, 0.08f, -0.02f, 0.f, 0.f, 0.f, 0.f, 0.f};
    // What the images show: the test pattern, the world rendered, or a video file.
    enum class Source { Pattern, World, Video } source = Source::Pattern;
    bool source_given = false;
    std::string video_file;
    bool video_loop = false;
    bool frame_strip = false;  // the frame-number strip over rendered and video images too
};

// How the glasses find planes and images in the world.
struct TrackablesConfig {
    double rate_hz = 10;        // finding steps per second of glasses time
    double max_distance_m = 6;  // farther surfaces are not seen
    double plane_min_area_m2 = 0.3;
    double plane_delay_s = 0.5;        // from enough area seen to the plane found
    int32_t plane_views = 2;           // steps a cell must be seen in before it counts
    double image_min_coverage = 0.02;  // share of the camera image the poster must cover
    double image_min_visible = 0.9;    // share of the poster that must be in view and unoccluded
    double image_keep_visible = 0.3;   // a tracked image is lost below this share
    double image_delay_s = 0.3;
    double position_noise_m = 0.002;  // standard deviation of each reported position axis
    double rotation_noise_deg = 0.2;  // standard deviation of the reported orientation
    uint32_t seed = 1;
};

struct GlassesEventConfig {
    uint64_t at_ns = 0;
    int32_t kind = 0;  // LMSimEventKind
    int32_t value = 0, value2 = 0;
};

struct FaultConfig {
    std::string function;
    LMApiResult result = LM_FAILURE;
    int32_t count = -1;  // -1: always
    uint64_t from_ns = 0;
};

struct SimConfig {
    // device
    LMApiDeviceType device_type = LM_DEVICE_TYPE_KELVRA_ONE;
    uint32_t features = 0;  // bit (1 << LMFeature)
    double refresh_hz = 60;
    int32_t eye_width = 1920, eye_height = 1080;
    LMApiFov4f fov[2] = {{-0.45f, 0.45f, 0.26f, -0.26f}, {-0.45f, 0.45f, 0.26f, -0.26f}};
    double lens_k1 = 0.22, lens_k2 = 0.08;  // radial distortion of the lens pass
    Pose eye_pose[2] = {{{-0.032, 0, 0}, {}}, {{0.032, 0, 0}, {}}};
    int32_t brightness = 4;
    bool worn = true;

    bool manual_clock = false;
    HeadConfig head;

    double initializing_s = 0.5;
    double mode_switch_s = 0.0;
    double prediction_ms = 20.0;
    std::vector<TrackingLoss> losses;

    ControllerConfig controller;
    CameraConfig camera;
    WorldDesc world;  // world.world null without a world
    TrackablesConfig trackables;
    std::vector<GlassesEventConfig> events;
    std::vector<FaultConfig> faults;
    bool display_readback = false;
    bool display_draw_all = false;  // lens pass for every frame, not only for frames that are read
    double display_scale = 1.0;     // display framebuffer size relative to the displays

    SimConfig();
    bool HasFeature(LMFeature f) const { return f >= 0 && f < 32 && (features >> f) & 1u; }
};

// Parses and checks a whole document. On failure returns false with `error`
// naming the key path and what is wrong; `out` is untouched then.
bool ParseSimConfig(const std::string& text, SimConfig& out, std::string& error);
// Reads a configuration file whole; on failure `error` names the file and why (missing, a
// directory, unreadable).
bool ReadConfigFile(const char* path, std::string& text, std::string& error);
// The configuration as a document (all values filled in).
std::string SimConfigToJson(const SimConfig& config);

// Names used by configuration and tests.
const char* ResultName(LMApiResult r);
bool ResultFromName(const std::string& name, LMApiResult& out);

}  // namespace lmsim
