/*
 * Checks how a configuration of the simulated device is accepted, refused, printed and put to use.
 * JSON goes in as text, from a file or through the environment, and the tests read the result back
 * as printed JSON or through the device calls. A later document replaces the earlier one, and
 * handles created before that answer from the newer one. Where a test must show that a refusal
 * changes nothing, it prints the configuration beforehand and compares it afterwards.
 * LM_API_SOURCE_DIR has to name the directory that holds configs/ and README.md, which some tests
 * read at run time.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LmApiTestSupport.h"

#ifndef LM_API_SOURCE_DIR
#error "LM_API_SOURCE_DIR must name native/lm_api"
#endif

namespace {

class LmApiConfig : public LmApiTest {
protected:
    // Asks twice: the call with a null buffer yields the length without the terminator, and the
    // second call gets a buffer one byte longer to leave room for it. The final resize drops that
    // byte, which would otherwise count as part of the string.
    static std::string ConfigJson() {
        const int32_t n = LMSimGetConfigJson(nullptr, 0);
        std::string s(size_t(n) + 1, '\0');
        LMSimGetConfigJson(s.data(), n + 1);
        s.resize(size_t(n));
        return s;
    }
};

TEST_F(LmApiConfig, InvalidDocumentsAreRefusedWithWhatAndWhereAndChangeNothing) {
    // The snapshot is taken from a document that sets values explicitly, so that it can be
    // compared after each refusal below.
    Configure(R"({"device": {"type": "KelvraTwo"}, "camera": {"fps": 15}})");
    const std::string before = ConfigJson();
    struct Case {
        const char* json;
        const char* message;  // must appear in the refusal
    } cases[] = {
        {R"({"device": {"type": "KelvraOne",)", "not valid JSON"},
        {R"([1, 2])", "document: expected an object"},
        {R"({"camera": {"fps": "fast"}})", "camera.fps: expected a number, got string"},
        {R"({"camera": {"fps": -3}})", "camera.fps: value -3 out of range"},
        {R"({"camera": {"width": 641}})", "camera: width and height must be even"},
        {R"({"device": {"features": ["TRACKING_6DOF", "XRAY"]}})", "device.features[1]: unknown value \"XRAY\""},
        {R"({"clock": "sundial"})", "clock: unknown value \"sundial\""},
        {R"({"head": {"type": "keyframes", "keys": [{"t_s": 2}, {"t_s": 1}]}})",
         "head.keys[1].t_s: key times must increase"},
        {R"({"head": {"type": "trace", "file": "/no/such/trace.csv"}})", "head.file: cannot open trace file"},
        {R"({"tracking": {"losses": [{"from_s": 3, "to_s": 2}]}})", "tracking.losses[0].to_s: must be after from_s"},
        {R"({"controller": {"count": 4}})", "controller.count: value 4 out of range [0, 3]"},
        {R"({"controller": {"count": 1, "script": [{"at_s": 1, "index": 1, "buttons": ["TRIGGER"]}]}})",
         "controller.script[0].index: controller 1 does not exist"},
        {R"({"controller": {"script": [{"at_s": 1, "buttons": ["JUMP"]}]}})",
         "controller.script[0].buttons[0]: unknown value \"JUMP\""},
        {R"({"events": [{"at_s": 1, "kind": "EXPLODE"}]})", "events[0].kind: unknown value \"EXPLODE\""},
        {R"({"faults": [{"function": "LMNope", "result": 1}]})", "faults[0].function: unknown function \"LMNope\""},
        {R"({"faults": [{"function": "LMTrackingStart", "result": 0}]})", "faults[0].result: value 0 out of range"},
        {R"({"faults": [{"function": "LMTrackingStart", "result": "Oops"}]})", "faults[0].result: unknown result name"},
        {R"({"camera": {"fsp": 30}})", "camera.fsp: unknown key"},
    };
    // The expected text is searched for as a part of the error, so the simulator may put more
    // around it. Comparing the printed configuration inside the loop pins a change on the very
    // document that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LMSimConfigure(c.json), LM_INVALID_ARGUMENT);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
        EXPECT_EQ(ConfigJson(), before);
    }
    EXPECT_EQ(LMSimConfigure(nullptr), LM_INVALID_ARGUMENT);
    // An empty object is a valid document, and accepting it clears the error left by the null
    // document above.
    Configure("{}");
    EXPECT_EQ(LastError(), "");
}

// A device named as the trace (/dev/zero) would be read without end: it is refused up front.
TEST_F(LmApiConfig, ATraceThatIsNoRegularFileIsRefused) {
    // The head starts on another motion type, so a trace that was taken over despite the refusal
    // would show in the printed text.
    Configure(R"({"head": {"type": "orbit"}})");
    const std::string before = ConfigJson();
    // This path exists and can be opened, so a check for files that fail to open would let it
    // through; the refusal has to come from the kind of file.
    EXPECT_EQ(LMSimConfigure(R"({"head": {"type": "trace", "file": "/dev/zero"}})"), LM_INVALID_ARGUMENT);
    EXPECT_NE(LastError().find("head.file: trace file \"/dev/zero\" is not a regular file"), std::string::npos)
        << LastError();
    EXPECT_EQ(ConfigJson(), before);
}

// One glasses handle is created under the first file and kept while the others are loaded, so the
// changed feature answers also show that a live handle follows the current configuration.
TEST_F(LmApiConfig, ExampleFilesDescribeTheirModels) {
    const std::string dir = std::string(LM_API_SOURCE_DIR) + "/configs/";
    // An ASSERT inside a lambda leaves only the lambda: if a file fails to load, the failure is
    // recorded but the test goes on with the previous configuration.
    auto load = [&](const char* name) {
        ASSERT_EQ(LMSimConfigureFromFile((dir + name).c_str()), LM_SUCCESS) << LastError();
    };
    uint64_t glasses = 0, camera = 0, controller = 0;
    // The start values are no valid answers, so a call that reports success without writing its
    // result is noticed.
    int32_t supported = -1, count = -1;

    load("default.json");
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlIsFeatureSupported(glasses, LM_FEATURE_TRACKING_6DOF, &supported), LM_SUCCESS);
    EXPECT_EQ(supported, 1);

    load("kelvratwo_3dof.json");
    ASSERT_EQ(LMGlassesControlIsFeatureSupported(glasses, LM_FEATURE_TRACKING_6DOF, &supported), LM_SUCCESS);
    EXPECT_EQ(supported, 0);
    ASSERT_EQ(LMGlassesControlIsFeatureSupported(glasses, LM_FEATURE_TRACKING_3DOF, &supported), LM_SUCCESS);
    EXPECT_EQ(supported, 1);

    load("no_rgb_camera.json");
    // The camera is refused at creation, so there is no camera handle to destroy at the end.
    EXPECT_EQ(LMRGBCameraCreate(&camera), LM_RGB_CAMERA_DEVICE_NOT_FIND);

    load("no_controller.json");
    // Having no controllers is not an error at creation: the handle is made and reports a count of
    // 0.
    ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
    ASSERT_EQ(LMControllerGetCount(controller, &count), LM_SUCCESS);
    EXPECT_EQ(count, 0);
    LMControllerDestroy(controller);
    LMGlassesControlDestroy(glasses);

    EXPECT_EQ(LMSimConfigureFromFile((dir + "missing.json").c_str()), LM_INVALID_ARGUMENT);
    EXPECT_NE(LastError().find("missing.json"), std::string::npos);
}

// The printed configuration reads back as itself, and default.json writes out exactly the defaults.
TEST_F(LmApiConfig, PrintedConfigurationRoundTrips) {
    Configure("{}");
    const std::string defaults = ConfigJson();
    // The printed forms are compared, not the file's text, so layout and key order in default.json
    // do not matter.
    ASSERT_EQ(LMSimConfigureFromFile((std::string(LM_API_SOURCE_DIR) + "/configs/default.json").c_str()), LM_SUCCESS)
        << LastError();
    EXPECT_EQ(ConfigJson(), defaults);

    // Touches most sections at once, including the forms that are easy to lose in printing: a null
    // touch, intrinsics given only in part, and a result written by name.
    Configure(R"({"clock": "manual", "head": {"type": "orbit", "radius": 3},
                  "tracking": {"losses": [{"from_s": 1, "to_s": 2, "reason": "RELOCALIZING"}]},
                  "controller": {"count": 2, "script": [{"at_s": 1, "index": 1, "touch": [0.5, -0.5], "buttons": ["APP"]},
                                                        {"at_s": 2, "index": 1, "touch": null, "gyro": [0.1, 0, 0]}]},
                  "camera": {"intrinsics": {"fx": 900, "cy": 300}},
                  "events": [{"at_s": 3, "kind": "KEY", "key": "MODE", "state": "LONG_PRESS"},
                             {"at_s": 4, "kind": "TEMPERATURE", "level": "WARM", "celsius": 41}],
                  "faults": [{"function": "LMControllerCreate", "result": "UnSupported", "count": 2, "from_s": 1.5}]})");
    const std::string first = ConfigJson();
    // Going back to the defaults in between forces the second load to restore everything from the
    // printed text; without it, a value missing from that text could survive from the first load.
    Configure("{}");
    Configure(first);
    EXPECT_EQ(ConfigJson(), first);
    // What was printed still behaves: the given intrinsics and the scripted gyro came back.
    uint64_t g = 0, c = 0, st = 0;
    LMApiMat3f k{};
    ASSERT_EQ(LMGlassesControlCreate(&g), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlGetDeviceIntrinsicMatrix(g, LM_DEVICE_RGB_CAMERA, &k), LM_SUCCESS);
    // The matrix is stored by columns: the focal length fx is in column0.X and the principal
    // point's cy in column2.Y.
    EXPECT_FLOAT_EQ(k.column0.X, 900.f);
    EXPECT_FLOAT_EQ(k.column2.Y, 300.f);
    ASSERT_EQ(LMControllerCreate(&c), LM_SUCCESS);
    ASSERT_EQ(LMControllerStart(c), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateCreate(c, 1, &st), LM_SUCCESS);
    // At 2.5 s both script entries of controller 1 are due, the one at 1 s and the one at 2 s that
    // sets the gyro to 0.1 about X. The state has to be updated after the clock is set for the
    // getter to see it.
    ASSERT_EQ(LMSimSetTimeNanos(2500000000ull), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateUpdate(st), LM_SUCCESS);
    LMApiVector3f gyro{};
    ASSERT_EQ(LMControllerStateGetGyro(st, &gyro), LM_SUCCESS);
    EXPECT_FLOAT_EQ(gyro.X, 0.1f);
    LMControllerStateDestroy(st);
    LMControllerDestroy(c);
    LMGlassesControlDestroy(g);
}

// Every JSON example of the README is a valid configuration.
TEST_F(LmApiConfig, ReadmeExamplesAreValid) {
    std::ifstream in(std::string(LM_API_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The opening marker includes the line break, so only fences marked exactly as json match and
    // the extracted text starts on the first line of the example.
    const std::string open = "```json\n", close = "```";
    int n = 0;
    // Each round continues behind the closing fence of the example just read. An opening fence
    // with no closing one stops the test before substr can take in the rest of the document.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const size_t begin = at + open.size();
        const size_t end = text.find(close, begin);
        ASSERT_NE(end, std::string::npos);
        const std::string json = text.substr(begin, end - begin);
        EXPECT_EQ(LMSimConfigure(json.c_str()), LM_SUCCESS) << json << "\n" << LastError();
        ++n;
        at = end + close.size();
    }
    // A lower bound on the examples found: if the fences were written differently, the loop would
    // match nothing and the test would pass without having checked anything.
    EXPECT_GE(n, 5);
}

TEST_F(LmApiConfig, StartupConfigurationComesFromTheEnvironment) {
    const ScopedTempFile file("lm_api_env_config.json");
    const std::string& path = file.path();
    {
        // The inner block closes the stream, so the document is fully written before the reset
        // reads it.
        std::ofstream out(path);
        out << R"({"clock": "manual", "device": {"type": "KelvraTwo"}})";
    }
    // The variable is read during the reset, so it is set just before and removed right after. The
    // values checked below must therefore come from that one reading, and no later test inherits
    // the path.
    setenv("LM_SIM_CONFIG", path.c_str(), 1);
    LMSimReset();
    unsetenv("LM_SIM_CONFIG");
    EXPECT_EQ(LMSimGetClockMode(), LM_SIM_CLOCK_MANUAL);
    uint64_t glasses = 0;
    LMApiDeviceType type = 0;
    ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
    ASSERT_EQ(LMGlassesControlGetDeviceType(glasses, &type), LM_SUCCESS);
    EXPECT_EQ(type, LM_DEVICE_TYPE_KELVRA_TWO);
    LMGlassesControlDestroy(glasses);
    LMSimReset();  // environment gone: defaults again
    EXPECT_EQ(LMSimGetClockMode(), LM_SIM_CLOCK_REALTIME);
}

TEST_F(LmApiConfig, DeviceDescriptionFollowsTheConfiguration) {
    Configure(R"({"device": {"display": {"width": 1280, "height": 720,
                    "fov": {"left_tan": -0.5, "right_tan": 0.5, "top_tan": 0.3, "bottom_tan": -0.3}},
                    "eyes": {"left": {"position": [-0.03, 0, 0]}}},
                  "camera": {"width": 640, "height": 480, "intrinsics": {"fx": 500, "fy": 510, "cx": 320, "cy": 240},
                    "pose": {"position": [0, 0.02, -0.01]},
                    "distortion": {"model": "FISHEYE", "params": [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7]}}})");
    uint64_t g = 0;
    ASSERT_EQ(LMGlassesControlCreate(&g), LM_SUCCESS);
    LMApiResolution res{};
    ASSERT_EQ(LMGlassesControlGetDeviceResolution(g, LM_DEVICE_LEFT_DISPLAY, &res), LM_SUCCESS);
    EXPECT_EQ(res.width, 1280);
    ASSERT_EQ(LMGlassesControlGetDeviceResolution(g, LM_DEVICE_RGB_CAMERA, &res), LM_SUCCESS);
    EXPECT_EQ(res.height, 480);
    LMApiFov4f fov{};
    // The document gives one display field of view, and the right eye is asked to show that it is
    // not tied to the left one.
    ASSERT_EQ(LMGlassesControlGetEyeFov(g, LM_EYE_RIGHT, &fov), LM_SUCCESS);
    EXPECT_FLOAT_EQ(fov.top_tan, 0.3f);
    ASSERT_EQ(LMGlassesControlGetEyeFov(g, LM_EYE_RGB, &fov), LM_SUCCESS);
    // The camera's field of view is not configured but follows from its intrinsics: the right
    // tangent is (width - cx) / fx = (640 - 320) / 500 = 0.64.
    EXPECT_FLOAT_EQ(fov.right_tan, 320.f / 500.f);
    LMApiMat4f pose{};
    ASSERT_EQ(LMGlassesControlGetDevicePoseFromHead(g, LM_DEVICE_LEFT_DISPLAY, &pose), LM_SUCCESS);
    // The translation of a pose is in its fourth column, so the configured position reads back
    // from column3.
    EXPECT_FLOAT_EQ(pose.column3.X, -0.03f);
    ASSERT_EQ(LMGlassesControlGetDevicePoseFromHead(g, LM_DEVICE_RGB_CAMERA, &pose), LM_SUCCESS);
    EXPECT_FLOAT_EQ(pose.column3.Z, -0.01f);
    LMApiMat3f k{};
    ASSERT_EQ(LMGlassesControlGetDeviceIntrinsicMatrix(g, LM_DEVICE_RGB_CAMERA, &k), LM_SUCCESS);
    EXPECT_FLOAT_EQ(k.column0.X, 500.f);
    EXPECT_FLOAT_EQ(k.column1.Y, 510.f);
    EXPECT_FLOAT_EQ(k.column2.X, 320.f);
    EXPECT_FLOAT_EQ(k.column2.Z, 1.f);
    LMApiDistortionParams d{};
    ASSERT_EQ(LMGlassesControlGetDeviceDistortion(g, LM_DEVICE_RGB_CAMERA, &d), LM_SUCCESS);
    EXPECT_EQ(d.cameraModel, LM_CAMERA_MODEL_FISHEYE);
    // The last of the seven parameters is checked, which a model that keeps fewer of them would
    // lose.
    EXPECT_FLOAT_EQ(d.distortParams7, 0.7f);
    // Two refusals are kept apart: a known device that has no resolution is unsupported, while a
    // number that names no device is an invalid argument.
    EXPECT_EQ(LMGlassesControlGetDeviceResolution(g, LM_DEVICE_MAGENTICE, &res), LM_UNSUPPORTED);
    EXPECT_EQ(LMGlassesControlGetDeviceResolution(g, 42, &res), LM_INVALID_ARGUMENT);
    LMGlassesControlDestroy(g);
}

}  // namespace

namespace {

// A trace file is held to the rules of inline poses; the refusal names the file and its line.
TEST_F(LmApiConfig, TraceFilesAreCheckedLikeInlinePoses) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's trace.
    const std::string path = ::testing::TempDir() + "lm_api_bad_trace_" + std::to_string(getpid()) + ".csv";
    struct Case {
        const char* lines;
        const char* message;
    } cases[] = {
        {"0,0,0,0,0,0,0,1\n1,0,0,0,0,0,0,0\n", "line 2: rotation quaternion has zero length"},
        {"0,1e300,0,0,0,0,0,1\n", "line 1: px 1e+300 out of range [-1e+06, 1e+06]"},
        {"t_s,px,py,pz,qx,qy,qz,qw\n0,0,0,0,0,0,0,1\n-1,0,0,0,0,0,0,1\n", "line 3: t_s -1 out of range"},
        {"0,0,0,0,0,0,0,1\n2,0,0,0,0,5e7,0,1\n", "line 2: qy 5e+07 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it anew also empties it of the previous case's
        // lines.
        std::ofstream(path) << c.lines;
        const std::string json = R"({"head": {"type": "trace", "file": ")" + path + R"("}})";
        EXPECT_EQ(LMSimConfigure(json.c_str()), LM_INVALID_ARGUMENT);
        EXPECT_NE(LastError().find("head.file: trace \"" + path + "\" " + c.message), std::string::npos) << LastError();
    }
    // The loop uses only EXPECT checks, so a failed case does not return early and the file is
    // still removed.
    std::remove(path.c_str());
}

TEST_F(LmApiConfig, FilesThatAreNoDocumentsAreNamedForWhatTheyAre) {
    const std::string dir = ::testing::TempDir();
    // On POSIX systems a directory can often be opened for reading and fails only at the read, so
    // it needs a message of its own rather than a complaint about bad JSON.
    EXPECT_EQ(LMSimConfigureFromFile(dir.c_str()), LM_INVALID_ARGUMENT);
    EXPECT_NE(LastError().find("is a directory"), std::string::npos) << LastError();
    EXPECT_EQ(LMSimConfigureFromFile("/no/such/config.json"), LM_INVALID_ARGUMENT);
    // The system's reason for the failed open is part of the message, next to the path.
    EXPECT_NE(LastError().find("file \"/no/such/config.json\": cannot open (No such file or directory)"),
              std::string::npos)
        << LastError();
}

}  // namespace
