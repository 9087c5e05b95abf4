/*
 * Turns the JSON configuration document into a SimConfig and back, and loads the document's text
 * from a file. ParseSimConfig hands the larger sections to their own readers, which refuse unknown
 * keys, check ranges and leave defaults in place for what is absent; a failure travels up as an
 * exception and becomes one error text. Choices that span sections, such as a camera that draws
 * the world, are settled after both sections are read. SimConfigToJson shares the name tables for
 * features, buttons, loss reasons and events with the readers, so both directions use the same
 * words.
 */
#include "SimConfig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "CameraModel.h"
#include "ConfigRead.h"
#include "VideoSource.h"
#include "WorldLoad.h"
#include "FunctionList.h"
#include "lm_sim.h"

namespace lmsim {

using nlohmann::json;
using namespace cfg;

namespace {

// The values are bit positions, not masks: Bits is called with `shift` for this table, and the
// constructor shifts the same constants.
const std::initializer_list<std::pair<const char*, int32_t>> kFeatureNames = {
    {"TRACKING_6DOF", LM_FEATURE_TRACKING_6DOF},
    {"TRACKING_3DOF", LM_FEATURE_TRACKING_3DOF},
    {"PLANE_DETECTION", LM_FEATURE_PLANE_DETECTION},
    {"IMAGE_TRACKING", LM_FEATURE_IMAGE_TRACKING},
    {"HAND_TRACKING", LM_FEATURE_HAND_TRACKING},
    {"CONTROLLER", LM_FEATURE_CONTROLLER},
    {"RGB_CAMERA", LM_FEATURE_RGB_CAMERA}};

// The values are ready-made masks, combined as they are; the same holds for the controller
// features below.
const std::initializer_list<std::pair<const char*, uint32_t>> kButtonNames = {
    {"TRIGGER", LM_CONTROLLER_BUTTON_TRIGGER},
    {"APP", LM_CONTROLLER_BUTTON_APP},
    {"HOME", LM_CONTROLLER_BUTTON_HOME},
    {"GRIP", LM_CONTROLLER_BUTTON_GRIP},
    {"TOUCHPAD_BUTTON", LM_CONTROLLER_BUTTON_TOUCHPAD_BUTTON}};

const std::initializer_list<std::pair<const char*, uint32_t>> kControllerFeatureNames = {
    {"POSITION", LM_CONTROLLER_AVAILABLE_FEATURE_POSITION},
    {"ROTATION", LM_CONTROLLER_AVAILABLE_FEATURE_ROTATION},
    {"GYRO", LM_CONTROLLER_AVAILABLE_FEATURE_GYRO},
    {"ACCEL", LM_CONTROLLER_AVAILABLE_FEATURE_ACCEL},
    {"MAG", LM_CONTROLLER_AVAILABLE_FEATURE_MAG},
    {"BATTERY", LM_CONTROLLER_AVAILABLE_FEATURE_BATTERY},
    {"CHARGING", LM_CONTROLLER_AVAILABLE_FEATURE_CHARGING},
    {"RECENTER", LM_CONTROLLER_AVAILABLE_FEATURE_RECENTER},
    {"HAPTIC_VIBRATE", LM_CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE}};

const std::initializer_list<std::pair<const char*, int32_t>> kReasonNames = {
    {"EXCESSIVE_MOTION", LM_TRACKING_REASON_EXCESSIVE_MOTION},
    {"INSUFFICIENT_FEATURES", LM_TRACKING_REASON_INSUFFICIENT_FEATURES},
    {"RELOCALIZING", LM_TRACKING_REASON_RELOCALIZING},
    {"INITIALIZING", LM_TRACKING_REASON_INITIALIZING},
    {"ENTER_VRMODE", LM_TRACKING_REASON_ENTER_VRMODE}};

// Used for reading and for writing, so a new event kind needs its name here to work in both
// directions.
const std::initializer_list<std::pair<const char*, int32_t>> kEventNames = {
    {"PUT_ON", LM_SIM_EVENT_PUT_ON},
    {"PUT_OFF", LM_SIM_EVENT_PUT_OFF},
    {"GLASSES_DEVICE_DISCONNECT", LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT},
    {"NOTIFY_TO_QUIT_APP", LM_SIM_EVENT_NOTIFY_TO_QUIT_APP},
    {"NOTIFY_GOTO_SLEEP", LM_SIM_EVENT_NOTIFY_GOTO_SLEEP},
    {"KEY", LM_SIM_EVENT_KEY},
    {"BRIGHTNESS", LM_SIM_EVENT_BRIGHTNESS},
    {"TEMPERATURE", LM_SIM_EVENT_TEMPERATURE},
    {"GLASSES_DEVICE_CONNECT", LM_SIM_EVENT_GLASSES_DEVICE_CONNECT}};

// Folds an array of names into one mask. With `shift` a value of 3 sets bit 3 and adds 8; without
// it the value 3 is combined as the mask 3. An empty array gives 0, and a repeated name changes
// nothing because the values are combined with OR.
template <typename V>
uint32_t Bits(const json& j, const std::string& path, std::initializer_list<std::pair<const char*, V>> names,
              bool shift) {
    if (!j.is_array()) Fail(path, "expected an array of names");
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const uint32_t v = uint32_t(Named<V>(j[i], Index(path, i), names));
        bits |= shift ? (1u << v) : v;
    }
    return bits;
}

// Reads one head sample per line into keys ready for interpolation: times that do not go back,
// finite values and unit rotations. `path` is the place in the document that errors are reported
// against, while the text names the trace file and, for a bad sample, its line.
std::vector<HeadKey> LoadTrace(const std::string& file, const std::string& path) {
    // A device or a pipe (/dev/zero) would be read without end.
    std::error_code ec;
    // The error_code overloads keep the file system calls from throwing. A missing file passes
    // this test and is reported by the failed open below.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        Fail(path, "trace file \"" + file + "\" is not a regular file");
    std::ifstream in(file);
    if (!in) Fail(path, "cannot open trace file \"" + file + "\"");
    std::vector<HeadKey> keys;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        // Commas become spaces, so samples may be separated by either. Numbers after the eighth on
        // a line are not read.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream ls(line);
        double v[8];
        int n = 0;
        while (n < 8 && ls >> v[n]) ++n;
        if (n != 8) {
            // Only the very first line may fail to parse as a sample. A column header placed after
            // a comment line is therefore an error, not a header.
            if (keys.empty() && lineNo == 1) continue;  // a header line
            Fail(path, "trace \"" + file + "\" line " + std::to_string(lineNo) +
                           ": expected 8 numbers t_s,px,py,pz,qx,qy,qz,qw");
        }
        // The same rules as inline poses: times and positions in range, a rotation of some length.
        const std::string where = "trace \"" + file + "\" line " + std::to_string(lineNo);
        static const char* const kNames[8] = {"t_s", "px", "py", "pz", "qx", "qy", "qz", "qw"};
        for (int i = 0; i < 8; ++i) {
            // Column 0 is the time, from 0 to 1e7 s; the other seven share the range -1e6 to 1e6.
            // The isfinite test matters because a NaN compares false with both bounds and would
            // pass them.
            const double lo = i == 0 ? 0 : -1e6, hi = i == 0 ? 1e7 : 1e6;
            if (!std::isfinite(v[i]) || v[i] < lo || v[i] > hi) {
                std::ostringstream os;
                os << where << ": " << kNames[i] << " " << v[i] << " out of range [" << lo << ", " << hi << "]";
                Fail(path, os.str());
            }
        }
        Quat q{v[4], v[5], v[6], v[7]};
        // A quaternion this short has no usable direction, and normalising it would divide by
        // nearly zero. Longer ones need not be of unit length: 0,0,0,2 is accepted and stored as
        // 0,0,0,1.
        if (std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) < 1e-6)
            Fail(path, where + ": rotation quaternion has zero length");
        HeadKey k;
        k.t_s = v[0];
        k.position = {v[1], v[2], v[3]};
        k.rotation = Normalized(q);
        // Equal times are accepted here, unlike for inline keyframes. Two samples at the same time
        // make the pose jump there, and the interpolation copes with it because it divides only by
        // the gap between keys around t.
        if (!keys.empty() && k.t_s < keys.back().t_s)
            Fail(path, "trace \"" + file + "\" line " + std::to_string(lineNo) + ": time goes back");
        keys.push_back(k);
    }
    if (keys.empty()) Fail(path, "trace \"" + file + "\" holds no samples");
    return keys;
}

// Each value is replaced only when its key is present, so a partial section changes just what it
// names and the rest of `c` keeps its defaults.
void ReadDevice(const json& j, SimConfig& c) {
    const std::string p = "device";
    RequireObject(j, p);
    OnlyKeys(j, p, {"type", "features", "refresh_hz", "display", "eyes", "brightness", "worn"});
    if (j.contains("type"))
        c.device_type =
            Named<int32_t>(j["type"], Join(p, "type"),
                           {{"KelvraOne", LM_DEVICE_TYPE_KELVRA_ONE}, {"KelvraTwo", LM_DEVICE_TYPE_KELVRA_TWO}});
    // The list replaces the whole default mask. Naming one feature switches off the ones left out,
    // and an empty list switches off every feature in the table.
    if (j.contains("features")) c.features = Bits(j["features"], Join(p, "features"), kFeatureNames, true);
    if (j.contains("refresh_hz")) c.refresh_hz = Number(j["refresh_hz"], Join(p, "refresh_hz"), 1, 1000);
    if (j.contains("brightness")) c.brightness = Integer(j["brightness"], Join(p, "brightness"), 0, 7);
    if (j.contains("worn")) c.worn = Bool(j["worn"], Join(p, "worn"));
    if (j.contains("display")) {
        const json& d = j["display"];
        const std::string dp = Join(p, "display");
        RequireObject(d, dp);
        OnlyKeys(d, dp, {"width", "height", "fov", "distortion"});
        if (d.contains("width")) c.eye_width = Integer(d["width"], Join(dp, "width"), 16, 8192);
        if (d.contains("height")) c.eye_height = Integer(d["height"], Join(dp, "height"), 16, 8192);
        if (d.contains("fov")) {
            const json& f = d["fov"];
            const std::string fp = Join(dp, "fov");
            RequireObject(f, fp);
            OnlyKeys(f, fp, {"left_tan", "right_tan", "top_tan", "bottom_tan"});
            // Starts from the current view, so the document may give a single side. The order
            // check below then runs on the merged result: a new left_tan is also refused when it
            // reaches the right_tan that was already there.
            LMApiFov4f fov = c.fov[0];
            if (f.contains("left_tan")) fov.left_tan = float(Number(f["left_tan"], Join(fp, "left_tan"), -10, 10));
            if (f.contains("right_tan")) fov.right_tan = float(Number(f["right_tan"], Join(fp, "right_tan"), -10, 10));
            if (f.contains("top_tan")) fov.top_tan = float(Number(f["top_tan"], Join(fp, "top_tan"), -10, 10));
            if (f.contains("bottom_tan"))
                fov.bottom_tan = float(Number(f["bottom_tan"], Join(fp, "bottom_tan"), -10, 10));
            if (!(fov.right_tan > fov.left_tan) || !(fov.top_tan > fov.bottom_tan))
                Fail(fp, "right_tan must exceed left_tan and top_tan must exceed bottom_tan");
            // The document holds one field of view, and both eyes get it. SimConfigToJson relies
            // on this by writing just fov[0].
            c.fov[0] = c.fov[1] = fov;
        }
        if (d.contains("distortion")) {
            auto k = Numbers(d["distortion"], Join(dp, "distortion"), 2);
            c.lens_k1 = k[0];
            c.lens_k2 = k[1];
        }
    }
    if (j.contains("eyes")) {
        const json& e = j["eyes"];
        const std::string ep = Join(p, "eyes");
        RequireObject(e, ep);
        OnlyKeys(e, ep, {"left", "right"});
        // The eye's present pose is handed over as the base for the pose given in the document.
        if (e.contains("left")) c.eye_pose[0] = ReadPose(e["left"], Join(ep, "left"), c.eye_pose[0]);
        if (e.contains("right")) c.eye_pose[1] = ReadPose(e["right"], Join(ep, "right"), c.eye_pose[1]);
    }
}

// Fills a fresh HeadConfig and assigns it at the end, so nothing of an earlier track, its keys or
// its loop flag remains. Without a type the section is read as a still pose.
void ReadHead(const json& j, SimConfig& c) {
    const std::string p = "head";
    RequireObject(j, p);
    HeadConfig h;
    std::string type = j.contains("type") ? String(j["type"], Join(p, "type")) : "still";
    if (type == "still") {
        h.type = HeadConfig::Type::Still;
        // The pose fields sit directly beside `type` in a still head, so that key has to be named
        // as an allowed extra.
        h.still = ReadPose(j, p, h.still, {"type"});
    } else if (type == "keyframes") {
        h.type = HeadConfig::Type::Keyframes;
        OnlyKeys(j, p, {"type", "keys", "loop"});
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            Fail(Join(p, "keys"), "expected a non-empty array of keys");
        const json& keys = j["keys"];
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string kp = Index(Join(p, "keys"), i);
            RequireObject(keys[i], kp);
            if (!keys[i].contains("t_s")) Fail(kp, "missing t_s");
            HeadKey k;
            k.t_s = Number(keys[i]["t_s"], Join(kp, "t_s"), 0, 1e7);
            // The base for a key is the previous key's pose, and the identity-like default Pose
            // for the first one, so keys must be read in document order.
            Pose base = h.keys.empty() ? Pose{} : Pose{h.keys.back().position, h.keys.back().rotation};
            Pose pose = ReadPose(keys[i], kp, base, {"t_s"});
            k.position = pose.p;
            k.rotation = pose.q;
            // Strictly increasing: times 1, 2, 2 fail at the third key. The comparison with the
            // previous key also means the track needs no sorting afterwards.
            if (!h.keys.empty() && k.t_s <= h.keys.back().t_s) Fail(Join(kp, "t_s"), "key times must increase");
            h.keys.push_back(k);
        }
        if (j.contains("loop")) h.loop = Bool(j["loop"], Join(p, "loop"));
        // Times start at 0 and increase, so this refuses exactly the track whose single key is at
        // 0 s. A single key at 5 s passes, and the interpolation returns its pose whatever the
        // loop flag says.
        if (h.loop && h.keys.back().t_s <= 0) Fail(Join(p, "loop"), "a looping track needs a last key after 0 s");
    } else if (type == "orbit") {
        h.type = HeadConfig::Type::Orbit;
        OnlyKeys(j, p, {"type", "center", "radius", "height", "period_s", "phase_deg"});
        if (j.contains("center")) h.center = ReadVec3(j["center"], Join(p, "center"));
        if (j.contains("radius")) h.radius = Number(j["radius"], Join(p, "radius"), 0, 1000);
        if (j.contains("height")) h.height = Number(j["height"], Join(p, "height"), -1000, 1000);
        // The lower bound keeps the period away from zero, since HeadPoseAt divides by it.
        if (j.contains("period_s")) h.period_s = Number(j["period_s"], Join(p, "period_s"), 0.001, 1e6);
        if (j.contains("phase_deg")) h.phase_deg = Number(j["phase_deg"], Join(p, "phase_deg"), -360000, 360000);
    } else if (type == "trace") {
        h.type = HeadConfig::Type::Trace;
        OnlyKeys(j, p, {"type", "file", "loop"});
        if (!j.contains("file")) Fail(Join(p, "file"), "missing trace file name");
        h.trace_file = String(j["file"], Join(p, "file"));
        // The samples are loaded while the document is parsed, so a missing or malformed trace
        // fails the whole configuration at once and no file is read when poses are asked for. The
        // name is kept for writing the document back.
        h.keys = LoadTrace(h.trace_file, Join(p, "file"));
        if (j.contains("loop")) h.loop = Bool(j["loop"], Join(p, "loop"));
    } else {
        Fail(Join(p, "type"), "unknown value \"" + type + "\" (expected one of: still, keyframes, orbit, trace)");
    }
    c.head = h;
}

// Reads timings and the list of tracking losses. A given `losses` array replaces the earlier list,
// and an empty one clears it.
void ReadTracking(const json& j, SimConfig& c) {
    const std::string p = "tracking";
    RequireObject(j, p);
    OnlyKeys(j, p, {"initializing_s", "mode_switch_s", "prediction_ms", "losses"});
    if (j.contains("initializing_s"))
        c.initializing_s = Number(j["initializing_s"], Join(p, "initializing_s"), 0, 3600);
    if (j.contains("mode_switch_s")) c.mode_switch_s = Number(j["mode_switch_s"], Join(p, "mode_switch_s"), 0, 3600);
    if (j.contains("prediction_ms")) c.prediction_ms = Number(j["prediction_ms"], Join(p, "prediction_ms"), 0, 1000);
    if (j.contains("losses")) {
        const json& l = j["losses"];
        const std::string lp = Join(p, "losses");
        if (!l.is_array()) Fail(lp, "expected an array");
        c.losses.clear();
        for (size_t i = 0; i < l.size(); ++i) {
            const std::string ip = Index(lp, i);
            RequireObject(l[i], ip);
            OnlyKeys(l[i], ip, {"from_s", "to_s", "reason"});
            if (!l[i].contains("from_s") || !l[i].contains("to_s")) Fail(ip, "needs from_s and to_s");
            TrackingLoss loss;
            loss.from_ns = Seconds(l[i]["from_s"], Join(ip, "from_s"));
            loss.to_ns = Seconds(l[i]["to_s"], Join(ip, "to_s"));
            // Compared after conversion to nanoseconds, so two different times that end up on the
            // same nanosecond are refused too. A stored loss therefore has a length of at least 1
            // ns.
            if (loss.to_ns <= loss.from_ns) Fail(Join(ip, "to_s"), "must be after from_s");
            if (l[i].contains("reason")) loss.reason = Named<int32_t>(l[i]["reason"], Join(ip, "reason"), kReasonNames);
            c.losses.push_back(loss);
        }
    }
}

// Works directly on c.controller, and the order matters: the script checks its indexes against
// `count` and bases its poses on `pose`, so both must be read before it.
void ReadController(const json& j, SimConfig& c) {
    const std::string p = "controller";
    RequireObject(j, p);
    OnlyKeys(j, p,
             {"count", "type", "handedness", "features", "version", "battery", "charging", "pose", "gyro", "accel",
              "mag", "script"});
    ControllerConfig& k = c.controller;
    if (j.contains("count")) k.count = Integer(j["count"], Join(p, "count"), 0, 3);
    if (j.contains("type"))
        k.type = Named<int32_t>(j["type"], Join(p, "type"),
                                {{"KELVRAONE", LM_CONTROLLER_TYPE_KELVRAONE},
                                 {"PHONE", LM_CONTROLLER_TYPE_PHONE},
                                 {"HAND", LM_CONTROLLER_TYPE_HAND},
                                 {"UNKNOWN", LM_CONTROLLER_TYPE_UNKNOWN}});
    if (j.contains("handedness"))
        k.handedness = Named<int32_t>(j["handedness"], Join(p, "handedness"),
                                      {{"RIGHT", LM_RIGHT_HANDEDNESS}, {"LEFT", LM_LEFT_HANDEDNESS}});
    if (j.contains("features")) k.features = Bits(j["features"], Join(p, "features"), kControllerFeatureNames, false);
    if (j.contains("version")) {
        k.version = String(j["version"], Join(p, "version"));
        if (k.version.size() > 127) Fail(Join(p, "version"), "at most 127 characters");
    }
    if (j.contains("battery")) k.battery = Integer(j["battery"], Join(p, "battery"), 0, 100);
    if (j.contains("charging")) k.charging = Bool(j["charging"], Join(p, "charging"));
    if (j.contains("pose")) k.pose = ReadPose(j["pose"], Join(p, "pose"), k.pose);
    if (j.contains("gyro")) k.gyro = ReadVec3(j["gyro"], Join(p, "gyro"));
    if (j.contains("accel")) k.accel = ReadVec3(j["accel"], Join(p, "accel"));
    if (j.contains("mag")) k.mag = ReadVec3(j["mag"], Join(p, "mag"));
    if (j.contains("script")) {
        const json& s = j["script"];
        const std::string sp = Join(p, "script");
        if (!s.is_array()) Fail(sp, "expected an array of events");
        // A script replaces the earlier one as a whole, and script_connects is worked out again
        // from the new events.
        k.script.clear();
        k.script_connects = false;
        for (size_t i = 0; i < s.size(); ++i) {
            const std::string ip = Index(sp, i);
            const json& e = s[i];
            RequireObject(e, ip);
            OnlyKeys(e, ip,
                     {"at_s", "index", "touch", "buttons", "pose", "battery", "charging", "connected", "gyro", "accel",
                      "mag"});
            if (!e.contains("at_s")) Fail(ip, "missing at_s");
            ControllerScriptEvent ev;
            ev.at_ns = Seconds(e["at_s"], Join(ip, "at_s"));
            if (e.contains("index")) ev.index = Integer(e["index"], Join(ip, "index"), 0, 2);
            // Runs even when `index` is left out. With a count of 2 the indexes 0 and 1 are
            // accepted and 2 is refused; with a count of 0 no event can pass, so the script must
            // then be empty.
            if (ev.index >= k.count)
                Fail(Join(ip, "index"), "controller " + std::to_string(ev.index) + " does not exist (count is " +
                                            std::to_string(k.count) + ")");
            if (e.contains("touch")) {
                // The has_ flags separate a value that is not mentioned from one that is set. Here
                // has_touch with touching false records a release, while an event without `touch`
                // leaves has_touch unset.
                ev.has_touch = true;
                const json& t = e["touch"];
                // null and false both mean that the finger is lifted. Other values go on to be
                // read as a pair of coordinates, so [0, 0] is a touch in the centre and not a
                // release.
                if (t.is_null() || (t.is_boolean() && !t.get<bool>())) {
                    ev.touching = false;
                } else {
                    auto v = Numbers(t, Join(ip, "touch"), 2);
                    if (std::fabs(v[0]) > 1 || std::fabs(v[1]) > 1)
                        Fail(Join(ip, "touch"), "touch position must lie in [-1, 1]");
                    ev.touching = true;
                    ev.touch_x = float(v[0]);
                    ev.touch_y = float(v[1]);
                }
            }
            if (e.contains("buttons")) {
                ev.has_buttons = true;
                // The list gives the full mask for the event, not a change to it: ["TRIGGER"]
                // followed by ["APP"] leaves just APP in the second event, and [] gives 0 with
                // has_buttons set.
                ev.buttons = Bits(e["buttons"], Join(ip, "buttons"), kButtonNames, false);
            }
            if (e.contains("pose")) {
                ev.has_pose = true;
                // The base is the controller's configured pose, not that of the event before, so
                // the result does not depend on where the event stands in the script.
                ev.pose = ReadPose(e["pose"], Join(ip, "pose"), k.pose);
            }
            if (e.contains("battery")) {
                ev.has_battery = true;
                ev.battery = Integer(e["battery"], Join(ip, "battery"), 0, 100);
            }
            if (e.contains("charging")) {
                ev.has_charging = true;
                ev.charging = Bool(e["charging"], Join(ip, "charging"));
            }
            if (e.contains("connected")) {
                ev.has_connected = true;
                ev.connected = Bool(e["connected"], Join(ip, "connected"));
                // Set by the presence of the key, whichever value it has: the script takes a hand
                // in the connection as soon as one event mentions it.
                k.script_connects = true;
            }
            if (e.contains("gyro")) {
                ev.has_gyro = true;
                ev.gyro = ReadVec3(e["gyro"], Join(ip, "gyro"));
            }
            if (e.contains("accel")) {
                ev.has_accel = true;
                ev.accel = ReadVec3(e["accel"], Join(ip, "accel"));
            }
            if (e.contains("mag")) {
                ev.has_mag = true;
                ev.mag = ReadVec3(e["mag"], Join(ip, "mag"));
            }
            k.script.push_back(ev);
        }
        // Events may be written in any order. The sort is stable, so events with the same at_ns
        // keep their document order: 2 s A, 1 s B, 2 s C becomes B, A, C.
        std::stable_sort(
            k.script.begin(), k.script.end(),
            [](const ControllerScriptEvent& a, const ControllerScriptEvent& b) { return a.at_ns < b.at_ns; });
    }
}

// Works directly on c.camera. The source picked here is not final: ParseSimConfig may change it to
// the world when the document named no source.
void ReadCamera(const json& j, SimConfig& c) {
    const std::string p = "camera";
    RequireObject(j, p);
    OnlyKeys(j, p, {"width", "height", "fps", "pool", "pose", "intrinsics", "distortion", "source", "frame_strip"});
    CameraConfig& k = c.camera;
    if (j.contains("width")) k.width = Integer(j["width"], Join(p, "width"), 80, 8192);
    if (j.contains("height")) k.height = Integer(j["height"], Join(p, "height"), 16, 8192);
    // Tested after both sizes are read and on the values then in force, so giving only the width
    // still checks it together with the height already set.
    if (k.width % 2 || k.height % 2) Fail(p, "width and height must be even (YUV_420_888 halves them)");
    if (j.contains("fps")) k.fps = Number(j["fps"], Join(p, "fps"), 0.1, 1000);
    if (j.contains("pool")) k.pool = Integer(j["pool"], Join(p, "pool"), 1, 64);
    if (j.contains("pose")) k.pose = ReadPose(j["pose"], Join(p, "pose"), k.pose);
    if (j.contains("intrinsics")) {
        const json& in = j["intrinsics"];
        const std::string ip = Join(p, "intrinsics");
        RequireObject(in, ip);
        OnlyKeys(in, ip, {"fx", "fy", "cx", "cy"});
        // A given focal length is at least 1, which keeps it apart from the 0 that stands for a
        // value derived from the size.
        if (in.contains("fx")) k.fx = Number(in["fx"], Join(ip, "fx"), 1, 1e5);
        if (in.contains("fy")) k.fy = Number(in["fy"], Join(ip, "fy"), 1, 1e5);
        if (in.contains("cx")) k.cx = Number(in["cx"], Join(ip, "cx"), 0, 1e5);
        if (in.contains("cy")) k.cy = Number(in["cy"], Join(ip, "cy"), 0, 1e5);
    }
    if (j.contains("distortion")) {
        const json& d = j["distortion"];
        const std::string dp = Join(p, "distortion");
        RequireObject(d, dp);
        OnlyKeys(d, dp, {"model", "params"});
        if (d.contains("model"))
            k.distortion.cameraModel =
                Named<int32_t>(d["model"], Join(dp, "model"),
                               {{"RADIAL", LM_CAMERA_MODEL_RADIAL}, {"FISHEYE", LM_CAMERA_MODEL_FISHEYE}});
        if (d.contains("params")) {
            auto v = Numbers(d["params"], Join(dp, "params"), 7);
            // The seven parameters are reached through a pointer to the first, so they must stay
            // consecutive floats in the distortion struct, in the order of the array.
            // SimConfigToJson and the world check in ParseSimConfig index them in the same way.
            float* f = &k.distortion.distortParams1;
            for (int i = 0; i < 7; ++i) f[i] = float(v[i]);
        }
    }
    if (j.contains("source")) {
        const json& src = j["source"];
        const std::string sp = Join(p, "source");
        // Lets ParseSimConfig tell a chosen pattern from the default one. With a world present,
        // "pattern" written here is kept, while a document without `source` gets the world.
        k.source_given = true;
        if (src.is_string()) {
            k.source = Named<CameraConfig::Source>(
                src, sp, {{"pattern", CameraConfig::Source::Pattern}, {"world", CameraConfig::Source::World}});
        } else {
            RequireObject(src, sp);
            OnlyKeys(src, sp, {"video", "loop"});
            if (!src.contains("video"))
                Fail(sp, "expected \"pattern\", \"world\" or {\"video\": file, \"loop\": bool}");
            k.source = CameraConfig::Source::Video;
            k.video_file = String(src["video"], Join(sp, "video"));
            if (src.contains("loop")) k.video_loop = Bool(src["loop"], Join(sp, "loop"));
            std::string why;
            // The file is checked together with the loop setting, so `loop` has to be read first.
            // A video that does not pass fails the configuration here, with the checker's own
            // reason.
            if (!CheckVideoFile(k.video_file, k.video_loop, why)) Fail(Join(sp, "video"), why);
        }
    }
    if (j.contains("frame_strip")) k.frame_strip = Bool(j["frame_strip"], Join(p, "frame_strip"));
}

// Reads the settings for finding planes and images, and the noise put on them. The three inner
// groups are optional, and each is merged into the defaults value by value.
void ReadTrackables(const json& j, SimConfig& c) {
    const std::string p = "trackables";
    RequireObject(j, p);
    OnlyKeys(j, p, {"rate_hz", "max_distance_m", "planes", "images", "noise"});
    TrackablesConfig& t = c.trackables;
    if (j.contains("rate_hz")) t.rate_hz = Number(j["rate_hz"], Join(p, "rate_hz"), 1, 120);
    if (j.contains("max_distance_m"))
        t.max_distance_m = Number(j["max_distance_m"], Join(p, "max_distance_m"), 0.1, 100);
    if (j.contains("planes")) {
        const json& q = j["planes"];
        const std::string qp = Join(p, "planes");
        RequireObject(q, qp);
        OnlyKeys(q, qp, {"min_area_m2", "delay_s", "views"});
        if (q.contains("min_area_m2"))
            t.plane_min_area_m2 = Number(q["min_area_m2"], Join(qp, "min_area_m2"), 0.01, 100);
        if (q.contains("delay_s")) t.plane_delay_s = Number(q["delay_s"], Join(qp, "delay_s"), 0, 60);
        if (q.contains("views")) t.plane_views = Integer(q["views"], Join(qp, "views"), 1, 100);
    }
    if (j.contains("images")) {
        const json& q = j["images"];
        const std::string qp = Join(p, "images");
        RequireObject(q, qp);
        OnlyKeys(q, qp, {"min_coverage", "min_visible", "keep_visible", "delay_s"});
        if (q.contains("min_coverage"))
            t.image_min_coverage = Number(q["min_coverage"], Join(qp, "min_coverage"), 0, 1);
        if (q.contains("min_visible")) t.image_min_visible = Number(q["min_visible"], Join(qp, "min_visible"), 0.01, 1);
        if (q.contains("keep_visible"))
            t.image_keep_visible = Number(q["keep_visible"], Join(qp, "keep_visible"), 0, 1);
        if (q.contains("delay_s")) t.image_delay_s = Number(q["delay_s"], Join(qp, "delay_s"), 0, 60);
        // Checked on the merged values, so a document giving one of the two is measured against
        // the other's default. min_visible 0.4 with keep_visible 0.5 is refused; equal values are
        // accepted.
        if (t.image_keep_visible > t.image_min_visible) Fail(Join(qp, "keep_visible"), "must not exceed min_visible");
    }
    if (j.contains("noise")) {
        const json& q = j["noise"];
        const std::string qp = Join(p, "noise");
        RequireObject(q, qp);
        OnlyKeys(q, qp, {"position_m", "rotation_deg", "seed"});
        if (q.contains("position_m")) t.position_noise_m = Number(q["position_m"], Join(qp, "position_m"), 0, 1);
        if (q.contains("rotation_deg"))
            t.rotation_noise_deg = Number(q["rotation_deg"], Join(qp, "rotation_deg"), 0, 45);
        // The upper bound is the largest 32-bit signed integer, so the seed fits before and after
        // the conversion to uint32_t.
        if (q.contains("seed")) t.seed = uint32_t(Integer(q["seed"], Join(qp, "seed"), 0, 2147483647));
    }
}

// Packs each kind of event into the same two integers: a key and its state, a brightness level, or
// a temperature level and whole degrees. Deliver in the event queue unpacks them by kind, so the
// two must agree. Document order is kept here; the queue sorts by time on insertion.
void ReadEvents(const json& j, SimConfig& c) {
    const std::string p = "events";
    if (!j.is_array()) Fail(p, "expected an array of events");
    c.events.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string ip = Index(p, i);
        const json& e = j[i];
        RequireObject(e, ip);
        OnlyKeys(e, ip, {"at_s", "kind", "key", "state", "value", "level", "celsius"});
        if (!e.contains("at_s")) Fail(ip, "missing at_s");
        if (!e.contains("kind")) Fail(ip, "missing kind");
        GlassesEventConfig ev;
        ev.at_ns = Seconds(e["at_s"], Join(ip, "at_s"));
        ev.kind = Named<int32_t>(e["kind"], Join(ip, "kind"), kEventNames);
        if (ev.kind == LM_SIM_EVENT_KEY) {
            if (!e.contains("key")) Fail(ip, "a KEY event needs key");
            ev.value = Named<int32_t>(e["key"], Join(ip, "key"),
                                      {{"POWER", LM_GLASSES_KEY_POWER},
                                       {"BRIGHTNESS_UP", LM_GLASSES_KEY_BRIGHTNESS_UP},
                                       {"BRIGHTNESS_DOWN", LM_GLASSES_KEY_BRIGHTNESS_DOWN},
                                       {"MODE", LM_GLASSES_KEY_MODE}});
            // A key without a state is a click, the one state in which the brightness keys also
            // change the brightness on delivery.
            ev.value2 = e.contains("state") ? Named<int32_t>(e["state"], Join(ip, "state"),
                                                             {{"DOWN", LM_GLASSES_KEY_DOWN},
                                                              {"UP", LM_GLASSES_KEY_UP},
                                                              {"CLICK", LM_GLASSES_KEY_CLICK},
                                                              {"LONG_PRESS", LM_GLASSES_KEY_LONG_PRESS}})
                                            : LM_GLASSES_KEY_CLICK;
        } else if (ev.kind == LM_SIM_EVENT_BRIGHTNESS) {
            if (!e.contains("value")) Fail(ip, "a BRIGHTNESS event needs value");
            ev.value = Integer(e["value"], Join(ip, "value"), 0, 7);
        } else if (ev.kind == LM_SIM_EVENT_TEMPERATURE) {
            ev.value = e.contains("level") ? Named<int32_t>(e["level"], Join(ip, "level"),
                                                            {{"NORMAL", LM_TEMPERATURE_NORMAL},
                                                             {"WARM", LM_TEMPERATURE_WARM},
                                                             {"HOT", LM_TEMPERATURE_HOT}})
                                           : LM_TEMPERATURE_NORMAL;
            // Stored as whole degrees, rounded to the nearest with halves away from zero: 36.6
            // becomes 37 and -0.5 becomes -1. Without `celsius` the event carries 35.
            ev.value2 =
                e.contains("celsius") ? int32_t(std::lround(Number(e["celsius"], Join(ip, "celsius"), -50, 150))) : 35;
        }
        // OnlyKeys above accepts the keys of all kinds together, so a key on the wrong kind is
        // caught here. `celsius` on a KEY event is an error instead of being ignored.
        for (const char* k : {"key", "state"})
            if (e.contains(k) && ev.kind != LM_SIM_EVENT_KEY) Fail(Join(ip, k), "only for KEY events");
        if (e.contains("value") && ev.kind != LM_SIM_EVENT_BRIGHTNESS)
            Fail(Join(ip, "value"), "only for BRIGHTNESS events");
        for (const char* k : {"level", "celsius"})
            if (e.contains(k) && ev.kind != LM_SIM_EVENT_TEMPERATURE) Fail(Join(ip, k), "only for TEMPERATURE events");
        c.events.push_back(ev);
    }
}

// The macro turns each entry of LM_API_FUNCTIONS into its name as text, so a function added to
// that list becomes a valid fault target without a change here.
const char* const kFunctionNames[] = {
#define LM_NAME(n) #n,
    LM_API_FUNCTIONS(LM_NAME)
#undef LM_NAME
};

// Reads the calls that are to fail, with the result they return. The new array replaces the
// earlier faults.
void ReadFaults(const json& j, SimConfig& c) {
    const std::string p = "faults";
    if (!j.is_array()) Fail(p, "expected an array of faults");
    c.faults.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string ip = Index(p, i);
        const json& f = j[i];
        RequireObject(f, ip);
        OnlyKeys(f, ip, {"function", "result", "count", "from_s"});
        if (!f.contains("function")) Fail(ip, "missing function");
        FaultConfig fc;
        fc.function = String(f["function"], Join(ip, "function"));
        // A misspelled name would match no function and the fault would silently do nothing, so it
        // is refused at parse time.
        if (std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                         [&](const char* n) { return fc.function == n; }) == std::end(kFunctionNames))
            Fail(Join(ip, "function"), "unknown function \"" + fc.function + "\"");
        if (!f.contains("result")) Fail(ip, "missing result");
        const json& r = f["result"];
        // The result may be a name or a number. Both ways end in fc.result and meet the same check
        // below, which is why the name "Success" is found in the table and still refused.
        if (r.is_string()) {
            if (!ResultFromName(r.get<std::string>(), fc.result))
                Fail(Join(ip, "result"), "unknown result name \"" + r.get<std::string>() + "\"");
        } else {
            fc.result = Integer(r, Join(ip, "result"), 1, 14);
        }
        if (fc.result == LM_SUCCESS || fc.result == 13 || !ResultName(fc.result)[0])
            Fail(Join(ip, "result"), "must be a failure code (1 to 14, no 13)");
        // A count in the document is at least 1. Left out, the default stays; the writer omits a
        // negative count, so the absence of a limit survives being written and read again.
        if (f.contains("count")) fc.count = Integer(f["count"], Join(ip, "count"), 1, 1000000000);
        if (f.contains("from_s")) fc.from_ns = Seconds(f["from_s"], Join(ip, "from_s"));
        c.faults.push_back(fc);
    }
}

}  // namespace

// Switches on the seven features of kFeatureNames. The constants are bit positions, so each is
// shifted into its place, the same layout that Bits produces with `shift`.
SimConfig::SimConfig() {
    features = (1u << LM_FEATURE_TRACKING_6DOF) | (1u << LM_FEATURE_TRACKING_3DOF) | (1u << LM_FEATURE_RGB_CAMERA) |
               (1u << LM_FEATURE_CONTROLLER) | (1u << LM_FEATURE_HAND_TRACKING) | (1u << LM_FEATURE_PLANE_DETECTION) |
               (1u << LM_FEATURE_IMAGE_TRACKING);
}

// Parses and checks the whole document. On failure it returns false with the reason in `error` and
// leaves `out` as it was; on success `error` is not touched, so callers must go by the return
// value.
bool ParseSimConfig(const std::string& text, SimConfig& out, std::string& error) {
    try {
        json j;
        // Caught separately so that malformed text is reported as such, apart from a well-formed
        // document with wrong contents.
        try {
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            error = std::string("document: not valid JSON (") + e.what() + ")";
            return false;
        }
        if (!j.is_object()) Fail("document", "expected an object at the top, got " + std::string(TypeName(j)));
        OnlyKeys(j, "",
                 {"device", "clock", "head", "tracking", "controller", "camera", "events", "faults", "compositor",
                  "world", "trackables"});
        // Starts from the defaults, not from `out`, so a section missing from this document falls
        // back to its default and does not keep the value of an earlier configuration.
        SimConfig c;
        if (j.contains("device")) ReadDevice(j["device"], c);
        if (j.contains("clock"))
            c.manual_clock = Named<int>(j["clock"], "clock", {{"realtime", 0}, {"manual", 1}}) == 1;
        if (j.contains("head")) ReadHead(j["head"], c);
        if (j.contains("tracking")) ReadTracking(j["tracking"], c);
        if (j.contains("controller")) ReadController(j["controller"], c);
        if (j.contains("camera")) ReadCamera(j["camera"], c);
        if (j.contains("world")) c.world = ReadWorld(j["world"], "world");
        if (j.contains("trackables")) ReadTrackables(j["trackables"], c);
        // Must follow both the camera and the world: a world makes itself the camera's source
        // unless the document chose one. The check after it then refuses "world" as a source when
        // there is nothing to draw.
        if (!c.camera.source_given && c.world.world) c.camera.source = CameraConfig::Source::World;
        if (c.camera.source == CameraConfig::Source::World && !c.world.world)
            Fail("camera.source", "\"world\" needs a world");
        if (c.world.world) {
            // The camera draws the world through its distortion and the finding projects with it.
            std::string why;
            // Indexes 4 to 6 are the fifth to seventh parameters. They are refused when not zero,
            // and only when a world exists, so the same values pass in a document without one.
            if (c.camera.distortion.cameraModel == LM_CAMERA_MODEL_FISHEYE)
                for (int i = 4; i < 7; ++i)
                    if ((&c.camera.distortion.distortParams1)[i] != 0)
                        Fail("camera.distortion.params[" + std::to_string(i) + "]",
                             "FISHEYE uses params 1 to 4; 5 to 7 must be 0 with a world");
            // Built from the finished camera section, since size, intrinsics and distortion are
            // all settled by now. Without a world the distortion is not tested.
            if (!CameraModel::From(c.camera).CheckInvertible(why)) Fail("camera.distortion", why);
        }
        if (j.contains("events")) ReadEvents(j["events"], c);
        if (j.contains("faults")) ReadFaults(j["faults"], c);
        if (j.contains("compositor")) {
            RequireObject(j["compositor"], "compositor");
            const json& cj = j["compositor"];
            OnlyKeys(cj, "compositor", {"readback", "draw_every_frame", "scale"});
            if (cj.contains("readback")) c.display_readback = Bool(cj["readback"], "compositor.readback");
            if (cj.contains("draw_every_frame"))
                c.display_draw_all = Bool(cj["draw_every_frame"], "compositor.draw_every_frame");
            if (cj.contains("scale")) c.display_scale = Number(cj["scale"], "compositor.scale", 0.05, 1.0);
        }
        // The single place where the caller's object changes, reached after the last check.
        out = std::move(c);
        return true;
    } catch (const ConfigError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = std::string("document: ") + e.what();
        return false;
    }
}

// Reads the file as bytes without looking at the contents; `text` is assigned only on success. An
// empty file succeeds with an empty text, which ParseSimConfig then refuses as invalid JSON.
bool ReadConfigFile(const char* path, std::string& text, std::string& error) {
    // Built before the null test because that error uses it as well; a std::string must not be
    // made from a null pointer.
    const std::string name = std::string("file \"") + (path ? path : "") + "\": ";
    std::error_code ec;
    if (!path || !*path) {
        error = name + "no file named";
        return false;
    }
    // Tested first because opening a directory as a stream can succeed on some platforms, with the
    // trouble showing only at the read.
    if (std::filesystem::is_directory(path, ec)) {
        error = name + "is a directory, not a JSON file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = name + "cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = name + "cannot read";
        return false;
    }
    text = ss.str();
    return true;
}

namespace {
json Vec3Json(const Vec3& v) { return {v.x, v.y, v.z}; }
// The rotation is written as x, y, z, w, the same order as the columns of a trace file.
json PoseJson(const Pose& p) {
    return {{"position", {p.p.x, p.p.y, p.p.z}}, {"rotation", {p.q.x, p.q.y, p.q.z, p.q.w}}};
}
// Looks a value up from the number side. One that is not in the list is written as its digits, so
// 42 without a name gives "42".
std::string NameOf(int32_t v, std::initializer_list<std::pair<const char*, int32_t>> names) {
    for (auto& n : names)
        if (n.second == v) return n.first;
    return std::to_string(v);
}
}  // namespace

// Writes the configuration as a complete document, defaults included, laid out in the sections and
// keys that ParseSimConfig accepts. Times held in nanoseconds go out as seconds, and optional
// parts are left out when they were not set.
std::string SimConfigToJson(const SimConfig& c) {
    json j;
    json features = json::array();
    for (auto& f : kFeatureNames)
        if (c.HasFeature(f.second)) features.push_back(f.first);
    const LMApiFov4f& fov = c.fov[0];
    j["device"] = {{"type", c.device_type == LM_DEVICE_TYPE_KELVRA_TWO ? "KelvraTwo" : "KelvraOne"},
                   {"features", features},
                   {"refresh_hz", c.refresh_hz},
                   {"brightness", c.brightness},
                   {"worn", c.worn},
                   {"display",
                    {{"width", c.eye_width},
                     {"height", c.eye_height},
                     {"fov",
                      {{"left_tan", fov.left_tan},
                       {"right_tan", fov.right_tan},
                       {"top_tan", fov.top_tan},
                       {"bottom_tan", fov.bottom_tan}}},
                     {"distortion", {c.lens_k1, c.lens_k2}}}},
                   {"eyes", {{"left", PoseJson(c.eye_pose[0])}, {"right", PoseJson(c.eye_pose[1])}}}};
    j["clock"] = c.manual_clock ? "manual" : "realtime";
    json head;
    // Only the configured motion is written. A live pose, which HeadPoseAt prefers while it is
    // set, does not appear in the document.
    switch (c.head.type) {
        case HeadConfig::Type::Still:
            head = PoseJson(c.head.still);
            head["type"] = "still";
            break;
        case HeadConfig::Type::Keyframes: {
            head["type"] = "keyframes";
            head["loop"] = c.head.loop;
            json keys = json::array();
            for (auto& k : c.head.keys) {
                // Every key is written with its full pose, even where the original document left
                // parts to the key before it, so the result no longer depends on that inheritance.
                json kj = PoseJson({k.position, k.rotation});
                kj["t_s"] = k.t_s;
                keys.push_back(kj);
            }
            head["keys"] = keys;
            break;
        }
        case HeadConfig::Type::Orbit:
            head = {{"type", "orbit"},
                    {"center", {c.head.center.x, c.head.center.y, c.head.center.z}},
                    {"radius", c.head.radius},
                    {"height", c.head.height},
                    {"period_s", c.head.period_s},
                    {"phase_deg", c.head.phase_deg}};
            break;
        case HeadConfig::Type::Trace:
            // The file name stands for the samples. Reading this document again loads the trace
            // anew, so it needs the file to be there and reflects its contents at that time.
            head = {{"type", "trace"}, {"file", c.head.trace_file}, {"loop", c.head.loop}};
            break;
    }
    j["head"] = head;
    json losses = json::array();
    for (auto& l : c.losses)
        losses.push_back(
            {{"from_s", l.from_ns / 1e9}, {"to_s", l.to_ns / 1e9}, {"reason", NameOf(l.reason, kReasonNames)}});
    j["tracking"] = {{"initializing_s", c.initializing_s},
                     {"mode_switch_s", c.mode_switch_s},
                     {"prediction_ms", c.prediction_ms},
                     {"losses", losses}};
    const ControllerConfig& k = c.controller;
    json cf = json::array();
    for (auto& f : kControllerFeatureNames)
        if (k.features & f.second) cf.push_back(f.first);
    json script = json::array();
    for (auto& e : k.script) {
        json ej = {{"at_s", e.at_ns / 1e9}, {"index", e.index}};
        // A release is written as null, which ReadController takes as touching false. A touch
        // becomes the two-element array it expects. The has_ flags decide which keys appear, so
        // values an event never set are not invented.
        if (e.has_touch) ej["touch"] = e.touching ? json{e.touch_x, e.touch_y} : json(nullptr);
        if (e.has_buttons) {
            json b = json::array();
            for (auto& n : kButtonNames)
                if (e.buttons & n.second) b.push_back(n.first);
            ej["buttons"] = b;
        }
        if (e.has_pose) ej["pose"] = PoseJson(e.pose);
        if (e.has_battery) ej["battery"] = e.battery;
        if (e.has_charging) ej["charging"] = e.charging;
        if (e.has_connected) ej["connected"] = e.connected;
        if (e.has_gyro) ej["gyro"] = Vec3Json(e.gyro);
        if (e.has_accel) ej["accel"] = Vec3Json(e.accel);
        if (e.has_mag) ej["mag"] = Vec3Json(e.mag);
        script.push_back(ej);
    }
    j["controller"] = {{"count", k.count},
                       {"type", NameOf(k.type, {{"KELVRAONE", 0}, {"PHONE", 1}, {"HAND", 2}, {"UNKNOWN", -1}})},
                       {"handedness", k.handedness == LM_LEFT_HANDEDNESS ? "LEFT" : "RIGHT"},
                       {"features", cf},
                       {"version", k.version},
                       {"battery", k.battery},
                       {"charging", k.charging},
                       {"pose", PoseJson(k.pose)},
                       {"gyro", Vec3Json(k.gyro)},
                       {"accel", Vec3Json(k.accel)},
                       {"mag", Vec3Json(k.mag)},
                       {"script", script}};
    const CameraConfig& cam = c.camera;
    // Reads the seven consecutive parameters through the first one, mirroring ReadCamera.
    const float* d = &cam.distortion.distortParams1;
    j["camera"] = {{"width", cam.width},
                   {"height", cam.height},
                   {"fps", cam.fps},
                   {"pool", cam.pool},
                   {"pose", PoseJson(cam.pose)},
                   {"distortion",
                    {{"model", cam.distortion.cameraModel == LM_CAMERA_MODEL_FISHEYE ? "FISHEYE" : "RADIAL"},
                     {"params", {d[0], d[1], d[2], d[3], d[4], d[5], d[6]}}}}};
    // The source has two shapes, an object for a video and a plain name otherwise, so it is added
    // after the fixed fields.
    if (cam.source == CameraConfig::Source::Video)
        j["camera"]["source"] = {{"video", cam.video_file}, {"loop", cam.video_loop}};
    else
        j["camera"]["source"] = cam.source == CameraConfig::Source::World ? "world" : "pattern";
    j["camera"]["frame_strip"] = cam.frame_strip;
    // The world is kept as JSON text. Parsing it here nests it as a value; assigning the text
    // itself would put a quoted string in the document.
    if (c.world.world) j["world"] = json::parse(c.world.json);
    const TrackablesConfig& tc = c.trackables;
    j["trackables"] = {
        {"rate_hz", tc.rate_hz},
        {"max_distance_m", tc.max_distance_m},
        {"planes", {{"min_area_m2", tc.plane_min_area_m2}, {"delay_s", tc.plane_delay_s}, {"views", tc.plane_views}}},
        {"images",
         {{"min_coverage", tc.image_min_coverage},
          {"min_visible", tc.image_min_visible},
          {"keep_visible", tc.image_keep_visible},
          {"delay_s", tc.image_delay_s}}},
        {"noise", {{"position_m", tc.position_noise_m}, {"rotation_deg", tc.rotation_noise_deg}, {"seed", tc.seed}}}};
    // Intrinsics left at 0 are derived from the size; only given ones are written.
    json intrinsics = json::object();
    if (cam.fx > 0) intrinsics["fx"] = cam.fx;
    if (cam.fy > 0) intrinsics["fy"] = cam.fy;
    if (cam.cx > 0) intrinsics["cx"] = cam.cx;
    if (cam.cy > 0) intrinsics["cy"] = cam.cy;
    // An empty group is left out, so a camera with derived intrinsics is written without the key
    // and is derived again when read.
    if (!intrinsics.empty()) j["camera"]["intrinsics"] = intrinsics;
    json events = json::array();
    for (auto& e : c.events) {
        json ej = {{"at_s", e.at_ns / 1e9}, {"kind", NameOf(e.kind, kEventNames)}};
        if (e.kind == LM_SIM_EVENT_KEY) {
            // The numbers in this list and in the two below must match the constants that
            // ReadEvents stores in value and value2.
            ej["key"] = NameOf(e.value, {{"POWER", 0}, {"BRIGHTNESS_UP", 1}, {"BRIGHTNESS_DOWN", 2}, {"MODE", 3}});
            ej["state"] = NameOf(e.value2, {{"DOWN", 0}, {"UP", 1}, {"CLICK", 2}, {"LONG_PRESS", 3}});
        } else if (e.kind == LM_SIM_EVENT_BRIGHTNESS) {
            ej["value"] = e.value;
        } else if (e.kind == LM_SIM_EVENT_TEMPERATURE) {
            ej["level"] = NameOf(e.value, {{"NORMAL", 0}, {"WARM", 1}, {"HOT", 2}});
            ej["celsius"] = e.value2;
        }
        events.push_back(ej);
    }
    j["events"] = events;
    json faults = json::array();
    for (auto& f : c.faults) {
        json fj = {{"function", f.function}, {"result", ResultName(f.result)}, {"from_s", f.from_ns / 1e9}};
        // A negative count is the unlimited case and has no form in the document, where the
        // smallest count is 1.
        if (f.count >= 0) fj["count"] = f.count;
        faults.push_back(fj);
    }
    j["faults"] = faults;
    j["compositor"] = {
        {"readback", c.display_readback}, {"draw_every_frame", c.display_draw_all}, {"scale", c.display_scale}};
    // Indented by two spaces for reading by people.
    return j.dump(2);
}

namespace {
// The position in the array is the result code, so the order is fixed: InvalidArgument at index 2
// is code 2. Both functions below loop or test up to 14, and a new code has to change those bounds
// too.
const char* const kResultNames[] = {"Success",
                                    "Failure",
                                    "InvalidArgument",
                                    "NotEnoughMemory",
                                    "UnSupported",
                                    "GlassesDisconnect",
                                    "SdkVersionMismatch",
                                    "SdcardPermissionDeny",
                                    "RGBCameraDeviceNotFind",
                                    "DPDeviceNotFind",
                                    "TrackingNotRunning",
                                    "GetDisplayFailure",
                                    "GetDisplayModeMismatch",
                                    "",
                                    "UnSupportedHandtrackingCalculation"};
}

// Does not return null. A code outside 0 to 14 gives an empty text, so callers can test the first
// character, as ReadFaults does to refuse codes without a name.
const char* ResultName(LMApiResult r) {
    if (r < 0 || r > 14) return "";
    return kResultNames[r];
}

// The inverse of ResultName, by exact comparison including case: "Failure" gives 1 and "failure"
// is not found. Codes without a name are skipped so that they cannot match, and `out` keeps its
// value when the result is false.
bool ResultFromName(const std::string& name, LMApiResult& out) {
    for (int i = 0; i <= 14; ++i)
        if (kResultNames[i][0] && name == kResultNames[i]) {
            out = i;
            return true;
        }
    return false;
}

}  // namespace lmsim
