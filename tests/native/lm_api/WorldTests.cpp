// The world: the camera renders it where its intrinsics and distortion say, a video can stand in
// for it, and refusals of bad rooms name what is wrong.

#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "LmApiTestSupport.h"

namespace {

// Drives the simulator through its C API: a JSON configuration sets the clock, camera, head and
// world, then captured pixels and truth getters are compared with values worked out here. Capture
// creates a camera, lets Frames::Callback collect copies of its images while the manual clock is
// stepped, and returns them. A configuration has to be in place before Capture. A test that
// captures twice resets the simulator and clears frames in between, because the fixture's single
// Frames keeps accumulating. Projection, box faces and refusals run as tables of cases, while the
// other tests build their own scenes.
struct Image {
    std::vector<uint8_t> bytes;
    // Nanoseconds on the glasses' clock. The looping video test turns it into seconds to work out
    // which frame should be showing.
    uint64_t time = 0;
};

// Keeps a copy of every image.
struct Frames {
    // Guards got: the callback appends while the test's thread polls Count.
    std::mutex mu;
    std::vector<Image> got;
    static void Callback(uint64_t camera, uint64_t image, uint64_t user) {
        // The API takes a plain function and an integer, so the Frames pointer travels as user.
        // The object must outlive the capture; here it is a member of the fixture, and Capture
        // stops the camera before it returns.
        auto* self = reinterpret_cast<Frames*>(user);
        const void* data = nullptr;
        uint32_t size = 0;
        Image im;
        // If the data cannot be had, bytes stays empty but the image is still stored, so Count
        // counts it and the size checks in the tests show the failure.
        if (LMRGBCameraImageGetRawData(camera, image, &data, &size) == LM_SUCCESS)
            im.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        LMRGBCameraImageGetHMDTimeNanos(camera, image, &im.time);
        // Comes after the copy, because data belongs to the image that is given back here.
        LMRGBCameraImageDestroy(camera, image);
        // Taken only for the append, so copying a whole image does not hold up a thread waiting in
        // Count.
        std::lock_guard<std::mutex> lock(self->mu);
        self->got.push_back(std::move(im));
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mu);
        return got.size();
    }
};

// Shared by the plain and the parameterised tests; each test gets a fresh fixture, and with it an
// empty frames.
class LmApiWorld : public LmApiTest {
protected:
    // Captures the images due from 0 to `until_ns` on the manual clock.
    std::vector<Image> Capture(LMCameraImageFormat format, uint64_t until_ns, uint64_t step_ns) {
        uint64_t camera = 0;
        EXPECT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
        LMRGBCameraSetImageFormat(camera, format);
        LMRGBCameraSetCaptureCallback(camera, &Frames::Callback, reinterpret_cast<uint64_t>(&frames));
        EXPECT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
        // The image due at time 0 must arrive before the clock moves, otherwise a failure to start
        // would be mixed up with the stepping that follows.
        EXPECT_TRUE(WaitFor([&] { return frames.Count() >= 1; }, 20000));
        // The image at 0 is already in, so a step equal to the frame period gives until_ns /
        // step_ns + 1 images: 2 s in steps of 0.25 s gives 9. With until_ns 0 and step 1 the loop
        // does not run and the first image is enough. The step must be above 0 for the loop to
        // end.
        for (uint64_t t = step_ns; t <= until_ns; t += step_ns) EXPECT_EQ(LMSimSetTimeNanos(t), LM_SUCCESS);
        LMRGBCameraStopCapture(camera);
        LMRGBCameraDestroy(camera);
        std::lock_guard<std::mutex> lock(frames.mu);
        // A copy, made under the lock; frames keeps its images, so a second Capture in the same
        // test returns the old ones first unless got is cleared.
        return frames.got;
    }
    Frames frames;
};

// Quaternion (x, y, z, w) of a rotation matrix's upper 3 x 3.
void MatToQuat(const LMApiMat4f& m, double q[4]) {
    // The matrix is stored by columns, so rij, row i and column j, is component i of column j: r21
    // is column1.Z.
    const double r00 = m.column0.X, r11 = m.column1.Y, r22 = m.column2.Z;
    const double r21 = m.column1.Z, r12 = m.column2.Y, r02 = m.column2.X, r20 = m.column0.Z, r10 = m.column0.Y,
                 r01 = m.column1.X;
    // Uses the trace alone, so w must be well above 0, which means a rotation well short of 180
    // degrees; the poses here are small turns. The identity has trace 3, giving w = sqrt(4) / 2 =
    // 1 and q = (0, 0, 0, 1). The max keeps rounding from putting a negative number under the
    // root.
    const double w = std::sqrt(std::max(0.0, 1 + r00 + r11 + r22)) / 2;
    q[0] = (r21 - r12) / (4 * w);
    q[1] = (r02 - r20) / (4 * w);
    q[2] = (r10 - r01) / (4 * w);
    q[3] = w;
}

// A world point in the camera frame (x right, y up, looking along -z) to its pixel, written out
// here from the documented models, independently of the library.
void Expected(const double pc[3], const double k[4], int model, const double d[7], double& u, double& v) {
    // Depth is -z because the camera looks along -z, and y changes sign because image rows grow
    // downwards. The point (0.95, -0.7, -2.2) gives x = 0.4318, y = 0.3182.
    const double x = pc[0] / -pc[2], y = -pc[1] / -pc[2];
    const double r2 = x * x + y * y;
    double xd, yd;
    if (model == LM_CAMERA_MODEL_FISHEYE) {
        // The fisheye polynomial works on the angle from the optical axis, not on the distance r
        // in the image plane.
        const double r = std::sqrt(r2), th = std::atan(r);
        const double thd =
            th * (1 + d[0] * th * th + d[1] * std::pow(th, 4) + d[2] * std::pow(th, 6) + d[3] * std::pow(th, 8));
        // On the axis r is 0 and thd / r would be 0 / 0. The first test point, (0, 0, -2), takes
        // this branch.
        xd = r > 0 ? x * thd / r : x;
        yd = r > 0 ? y * thd / r : y;
    } else {
        // The order of the parameters matters: 0, 1 and 4 are the numerator, 5 and 6 the
        // denominator, 2 and 3 the tangential terms below. With seven zeros the factor is 1 and
        // the point stays where the pinhole puts it.
        const double radial = (1 + d[0] * r2 + d[1] * r2 * r2 + d[4] * r2 * r2 * r2) / (1 + d[5] * r2 + d[6] * r2 * r2);
        xd = x * radial + 2 * d[2] * x * y + d[3] * (r2 + 2 * x * x);
        yd = y * radial + d[2] * (r2 + 2 * y * y) + 2 * d[3] * x * y;
    }
    // Continuous pixel coordinates: with k = {500, 500, 320, 240} and no distortion, x = 0.4318
    // and y = 0.3182 land at about (535.9, 399.1).
    u = k[0] * xd + k[2];
    v = k[1] * yd + k[3];
}

// The JSON in camera and head goes to the simulator, while k, model and d feed Expected. They
// state the same camera twice, so a change to one side needs the same change to the other.
struct PixelCase {
    const char* name;
    const char* camera;  // the camera's configuration
    // The head's pose; it is still in these cases, so the pose read from the first configuration
    // holds for the second.
    const char* head;
    double k[4];  // fx, fy, cx, cy as the camera has them
    int model;
    // In the order of the configuration's params; for the fisheye model Expected reads the first
    // four.
    double d[7];
    LMCameraImageFormat format;
};

// The first case gives no intrinsics, so it also pins the defaults for 640 x 480: a focal length
// of 500 and the principal point at the middle. The second has unequal focal lengths and a turned
// mount, so swapped axes or a mount left out would show.
const PixelCase kPixelCases[] = {
    {"pinhole_centred",
     R"({"width": 640, "height": 480, "fps": 10, "distortion": {"model": "RADIAL", "params": [0, 0, 0, 0, 0, 0, 0]}})",
     R"({"type": "still"})",
     {500, 500, 320, 240},
     LM_CAMERA_MODEL_RADIAL,
     {0, 0, 0, 0, 0, 0, 0},
     LM_IMAGE_FORMAT_RGB_888},
    {"radial_off_centre_rotated_mount",
     R"({"width": 640, "height": 480, "fps": 10, "intrinsics": {"fx": 480, "fy": 500, "cx": 300, "cy": 255},
         "pose": {"position": [0.03, 0.02, -0.01], "euler_deg": [6, -8, 3]},
         "distortion": {"model": "RADIAL", "params": [0.08, -0.02, 0.001, -0.0008, 0.004, 0.01, 0]}})",
     R"({"type": "still", "position": [0.4, 1.5, 0.2], "euler_deg": [-5, 20, 0]})",
     {480, 500, 300, 255},
     LM_CAMERA_MODEL_RADIAL,
     {0.08, -0.02, 0.001, -0.0008, 0.004, 0.01, 0},
     LM_IMAGE_FORMAT_RGB_888},
    {"fisheye_yuv",
     R"({"width": 640, "height": 480, "fps": 10, "intrinsics": {"fx": 420, "fy": 420, "cx": 330, "cy": 236},
         "distortion": {"model": "FISHEYE", "params": [0.04, 0.01, -0.003, 0.001, 0, 0, 0]}})",
     R"({"type": "still", "euler_deg": [10, -15, 0]})",
     {420, 420, 330, 236},
     LM_CAMERA_MODEL_FISHEYE,
     {0.04, 0.01, -0.003, 0.001, 0, 0, 0},
     LM_IMAGE_FORMAT_YUV_420_888},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class WorldPixel : public LmApiWorld, public ::testing::WithParamInterface<PixelCase> {};

// Configures twice: first without a world to learn the camera's pose, then with small squares
// placed from that pose. Each square is checked two ways against Expected, through the library's
// own projection and through the pixels drawn.
TEST_P(WorldPixel, AWorldPointLandsOnThePixelTheIntrinsicsAndDistortionGive) {
    const PixelCase& c = GetParam();
    // The outer JSON object is left open on purpose, so that either a closing brace or a world can
    // be appended.
    const std::string base = std::string(R"({"clock": "manual", "camera": )") + c.camera + R"(, "head": )" + c.head;
    Configure(base + "}");
    LMSimCameraTruth truth{};
    ASSERT_EQ(LMSimGetCameraTruth(0, LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
    // Column-major again: fx is in column0.X and cy in column2.Y.
    EXPECT_NEAR(truth.intrinsics.column0.X, c.k[0], 1e-3);
    EXPECT_NEAR(truth.intrinsics.column2.Y, c.k[3], 1e-3);
    double q[4];
    MatToQuat(truth.pose, q);
    // Small squares facing the camera, at points of the camera frame from the centre to near the corners.
    const double points[][3] = {
        {0, 0, -2}, {0.95, -0.7, -2.2}, {-1.0, 0.62, -2.1}, {0.7, 0.55, -1.6}, {-0.3, -0.75, -2}};
    std::string items;
    const LMApiMat4f& m = truth.pose;
    std::vector<std::array<double, 3>> world;
    for (const auto& p : points) {
        // Camera frame to world: the first three columns rotate the point and column3 adds the
        // camera's position.
        const double w[3] = {m.column0.X * p[0] + m.column1.X * p[1] + m.column2.X * p[2] + m.column3.X,
                             m.column0.Y * p[0] + m.column1.Y * p[1] + m.column2.Y * p[2] + m.column3.Y,
                             m.column0.Z * p[0] + m.column1.Z * p[1] + m.column2.Z * p[2] + m.column3.Z};
        world.push_back({w[0], w[1], w[2]});
        char buf[400];
        // The squares take the camera's own rotation, so they face it whatever the head and mount
        // do. The first %s puts a comma before each item but the first.
        std::snprintf(
            buf, sizeof(buf),
            R"(%s{"type": "quad", "size": [0.03, 0.03], "color": [1, 1, 1], "position": [%.9f, %.9f, %.9f], "rotation": [%.9f, %.9f, %.9f, %.9f]})",
            items.empty() ? "" : ", ", w[0], w[1], w[2], q[0], q[1], q[2], q[3]);
        items += buf;
    }
    // White on black: whatever is bright in the image belongs to a square, which the centroid
    // below relies on.
    Configure(base + R"(, "world": {"background": [0, 0, 0], "items": [)" + items + "]}}");
    const auto images = Capture(c.format, 0, 1);
    ASSERT_GE(images.size(), 1u);
    const std::vector<uint8_t>& img = images[0].bytes;
    const int W = 640, H = 480;
    // RGB has 3 bytes a pixel, 921600 here. YUV 4:2:0 has a full luma plane and two quarter-size
    // chroma planes, 460800.
    ASSERT_EQ(img.size(), c.format == LM_IMAGE_FORMAT_RGB_888 ? size_t(W) * H * 3 : size_t(W) * H * 3 / 2);
    for (size_t i = 0; i < world.size(); ++i) {
        SCOPED_TRACE(i);
        double u, v;
        Expected(points[i], c.k, c.model, c.d, u, v);
        // The truth function agrees with the formula.
        LMSimPointProjection pr{};
        const LMApiVector3f wp{float(world[i][0]), float(world[i][1]), float(world[i][2])};
        // Takes the point in world coordinates, so it also goes through the head and mount poses,
        // which Expected skips by starting in the camera frame.
        ASSERT_EQ(LMSimProjectWorldPoint(0, LM_SIM_POSE_MODEL, &wp, &pr), LM_SUCCESS);
        EXPECT_TRUE(pr.visible);
        EXPECT_NEAR(pr.pixel.X, u, 0.05);
        EXPECT_NEAR(pr.pixel.Y, v, 0.05);
        // Centroid of the bright square near there, in continuous pixel coordinates.
        double sum = 0, su = 0, sv = 0;
        // A square 0.03 m wide at 2 m with a focal length of 500 is about 7.5 pixels wide, so a
        // window of 51 pixels holds it whole. The five points are much further apart than that, so
        // no second square gets in.
        for (int y = int(v) - 25; y <= int(v) + 25; ++y)
            for (int x = int(u) - 25; x <= int(u) + 25; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                // The squares are white, so the red byte serves as brightness in RGB; in YUV the
                // luma plane comes first, one byte a pixel.
                const double lum =
                    c.format == LM_IMAGE_FORMAT_RGB_888 ? img[(size_t(y) * W + x) * 3] : img[size_t(y) * W + x];
                // Leaves out the black background and faint pixels, so sum stays 0 when no square
                // was drawn and the assertion after the loop reports it before the division.
                if (lum < 40) continue;
                sum += lum;
                // Pixel x covers x to x + 1, so its centre is x + 0.5. Without the half the
                // centroid would be off by half a pixel, nearly the whole tolerance.
                su += lum * (x + 0.5);
                sv += lum * (y + 0.5);
            }
        ASSERT_GT(sum, 0) << "nothing drawn near (" << u << ", " << v << ")";
        // Hard-edged rasterisation moves each edge to a pixel centre: within half a pixel.
        EXPECT_NEAR(su / sum, u, 0.55);
        EXPECT_NEAR(sv / sum, v, 0.55);
    }
}

// The name function puts the case's name in the test's name instead of an index, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WorldPixel, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmApiWorld, TheCameraTruthIsTheHeadTimesTheMountAtTheImageTime) {
    Configure(R"({"clock": "manual", "camera": {"pose": {"position": [0.1, 0.02, -0.01]}},
                  "head": {"type": "keyframes", "keys": [{"t_s": 0, "position": [0, 1, 0]},
                                                         {"t_s": 1, "position": [1, 1, 0], "euler_deg": [0, 90, 0]}]}})");
    LMSimCameraTruth truth{};
    // One second, the time of the last key: the head is at (1, 1, 0), yawed 90 degrees. The
    // mount's 0.1 along x becomes -0.1 along z, and its -0.01 along z becomes -0.01 along x,
    // giving (0.99, 1.02, -0.1).
    ASSERT_EQ(LMSimGetCameraTruth(1000000000, LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
    // Yawed 90 degrees left, the mount's +x offset points along -z of the world.
    ExpectPosition(truth.pose, 0.99, 1.02, -0.1);
    // Column 2 is the camera's backward axis, so pointing at +x means the view goes towards -x.
    EXPECT_NEAR(truth.pose.column2.X, 1.0, 1e-5);  // looks along -x
}

// The world's truth getters refuse what they cannot answer: no world, an index out of range, no
// output, a space they do not know.
TEST_F(LmApiWorld, TheTruthGettersRefuseWhatTheyCannotAnswer) {
    // With no world the counts are 0 and the getters answer LM_FAILURE, even for index 0. Once a
    // world exists, a bad index is LM_INVALID_ARGUMENT instead, so callers can tell the two apart.
    Configure(R"({"clock": "manual"})");
    LMSimPosterTruth poster{};
    LMSimSurfaceTruth surface{};
    LMApiVector3f corner{};
    EXPECT_EQ(LMSimGetWorldPosterCount(), 0);
    EXPECT_EQ(LMSimGetWorldCornerCount(), 0);
    EXPECT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_MODEL, &poster), LM_FAILURE);
    EXPECT_EQ(LMSimGetWorldSurface(0, LM_SIM_POSE_MODEL, &surface), LM_FAILURE);
    EXPECT_EQ(LMSimGetWorldCorner(0, LM_SIM_POSE_MODEL, &corner), LM_FAILURE);

    Configure(R"({"clock": "manual", "world": {"room": "office"}})");
    const int32_t posters = LMSimGetWorldPosterCount(), surfaces = LMSimGetWorldSurfaceCount(),
                  corners = LMSimGetWorldCornerCount();
    ASSERT_GT(posters, 0);
    ASSERT_GT(surfaces, 0);
    ASSERT_GT(corners, 0);
    // A value outside the enumeration, to reach the check of the space while index and output are
    // valid.
    const auto unknownSpace = static_cast<LMSimPoseSpace>(99);
    // -1 and the count are the nearest indices on either side of the valid range, which catches a
    // check that is off by one.
    for (int32_t i : {-1, posters}) EXPECT_EQ(LMSimGetWorldPoster(i, LM_SIM_POSE_MODEL, &poster), LM_INVALID_ARGUMENT);
    for (int32_t i : {-1, surfaces})
        EXPECT_EQ(LMSimGetWorldSurface(i, LM_SIM_POSE_MODEL, &surface), LM_INVALID_ARGUMENT);
    for (int32_t i : {-1, corners}) EXPECT_EQ(LMSimGetWorldCorner(i, LM_SIM_POSE_MODEL, &corner), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_MODEL, nullptr), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimGetWorldCorner(0, unknownSpace, &corner), LM_INVALID_ARGUMENT);
    // The last entry of each list answers.
    EXPECT_EQ(LMSimGetWorldPoster(posters - 1, LM_SIM_POSE_MODEL, &poster), LM_SUCCESS);
    EXPECT_GT(poster.size.X, 0.0f);
    EXPECT_EQ(LMSimGetWorldSurface(surfaces - 1, LM_SIM_POSE_MODEL, &surface), LM_SUCCESS);
    EXPECT_GT(surface.area, 0.0f);
    EXPECT_EQ(LMSimGetWorldCorner(corners - 1, LM_SIM_POSE_MODEL, &corner), LM_SUCCESS);
}

TEST_F(LmApiWorld, ARoomIsDrawnInBothFormatsAndWithoutAWorldTheTestPatternStays) {
    Configure(R"({"clock": "manual", "camera": {"width": 320, "height": 240, "fps": 10},
                  "head": {"position": [0, 1.6, 0.5]}})");
    // No world is configured, so this is the test pattern, which carries its frame number in its
    // pixels.
    auto pattern = Capture(LM_IMAGE_FORMAT_RGB_888, 0, 1);
    ASSERT_GE(pattern.size(), 1u);
    // Starts at a value the first frame cannot have, so the check for 0 shows that the decoder
    // wrote it.
    uint32_t frame = 99;
    EXPECT_EQ(LMSimDecodeFrameNumber(pattern[0].bytes.data(), uint32_t(pattern[0].bytes.size()), 320, 240,
                                     LM_IMAGE_FORMAT_RGB_888, &frame),
              LM_SUCCESS);
    EXPECT_EQ(frame, 0u);
    // The reset lets the next configuration start afresh, and the clear makes index 0 of the next
    // capture the new image. Without the clear, rgb[0] would still be the pattern.
    LMSimReset();
    frames.got.clear();
    Configure(R"({"clock": "manual", "camera": {"width": 320, "height": 240, "fps": 10},
                  "head": {"position": [0, 1.6, 0.5]}, "world": {"room": "living_room"}})");
    auto rgb = Capture(LM_IMAGE_FORMAT_RGB_888, 0, 1);
    ASSERT_GE(rgb.size(), 1u);
    // Decoding has to fail: a success would mean the pattern was still drawn in place of, or over,
    // the room.
    EXPECT_NE(LMSimDecodeFrameNumber(rgb[0].bytes.data(), uint32_t(rgb[0].bytes.size()), 320, 240,
                                     LM_IMAGE_FORMAT_RGB_888, &frame),
              LM_SUCCESS);
    LMSimReset();
    frames.got.clear();
    Configure(R"({"clock": "manual", "camera": {"width": 320, "height": 240, "fps": 10},
                  "head": {"position": [0, 1.6, 0.5]}, "world": {"room": "living_room"}})");
    auto yuv = Capture(LM_IMAGE_FORMAT_YUV_420_888, 0, 1);
    ASSERT_GE(yuv.size(), 1u);
    ASSERT_EQ(yuv[0].bytes.size(), 320u * 240u * 3u / 2u);
    // The luma of the YUV image follows the RGB one, pixel for pixel.
    double err = 0;
    for (size_t i = 0; i < 320u * 240u; ++i) {
        const uint8_t* p = &rgb[0].bytes[3 * i];
        // The weights add up to 256, and 128 is the half that rounds in integer arithmetic. The
        // division here keeps the fraction, so a grey of 100 gives 100.5 against a luma of 100: an
        // exact match can still count 0.5, which the limit of 1.0 on the mean allows for.
        err += std::fabs((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) / 256.0 - yuv[0].bytes[i]);
    }
    EXPECT_LT(err / (320 * 240), 1.0);
    // The room is not one flat colour.
    int distinct = 0;
    // Counts neighbours in memory that differ; a flat image would give 0.
    for (size_t i = 1; i < 320u * 240u; ++i) distinct += yuv[0].bytes[i] != yuv[0].bytes[i - 1];
    EXPECT_GT(distinct, 1000);
}

// Both formats of one view of a room through the lens (the camera's default size and
// distortion): every luma sample and every chroma sample of the YUV image is the RGB image's,
// converted as documented (full-range BT.601, chroma from the mean of each 2 x 2 block).
TEST_F(LmApiWorld, TheYuvImageIsTheRgbImageConvertedSampleForSample) {
    // One string for both captures, so that the format is the one thing that differs between the
    // two images.
    const char* config = R"({"clock": "manual", "head": {"position": [0.3, 1.5, -0.8], "euler_deg": [-8, 25, 0]},
                             "world": {"room": "living_room"}})";
    Configure(config);
    const auto rgb = Capture(LM_IMAGE_FORMAT_RGB_888, 0, 1);
    LMSimReset();
    frames.got.clear();
    Configure(config);
    const auto yuv = Capture(LM_IMAGE_FORMAT_YUV_420_888, 0, 1);
    ASSERT_GE(rgb.size(), 1u);
    ASSERT_GE(yuv.size(), 1u);
    // The default size, since the configuration gives none; the size checks below fail if that
    // default changes.
    const size_t W = 1280, H = 720, n = W * H;
    ASSERT_EQ(rgb[0].bytes.size(), n * 3);
    ASSERT_EQ(yuv[0].bytes.size(), n * 3 / 2);
    const uint8_t* c = rgb[0].bytes.data();
    const uint8_t* y = yuv[0].bytes.data();
    // The planes follow one another: n luma bytes, then n / 4 of U, then n / 4 of V.
    const uint8_t* u = y + n;
    const uint8_t* v = u + n / 4;
    int worstY = 0, worstU = 0, worstV = 0;
    size_t atY = 0, atC = 0;
    for (size_t i = 0; i < n; ++i) {
        const double want = 0.299 * c[3 * i] + 0.587 * c[3 * i + 1] + 0.114 * c[3 * i + 2];
        // The distance to the unrounded value is itself rounded, so a limit of 1 accepts a
        // difference of just under 1.5: room for rounding, not for other coefficients.
        const int e = int(std::lround(std::fabs(want - y[i])));
        if (e > worstY) worstY = e, atY = i;
    }
    for (size_t by = 0; by < H / 2; ++by)
        for (size_t bx = 0; bx < W / 2; ++bx) {
            double r = 0, g = 0, b = 0;
            // The four pixels of the block, two in each of two rows. Block (1, 0) is pixels 2, 3,
            // 1282 and 1283.
            for (size_t k : {(2 * by) * W + 2 * bx, (2 * by) * W + 2 * bx + 1, (2 * by + 1) * W + 2 * bx,
                             (2 * by + 1) * W + 2 * bx + 1}) {
                r += c[3 * k] / 4.0;
                g += c[3 * k + 1] / 4.0;
                b += c[3 * k + 2] / 4.0;
            }
            const size_t k = by * (W / 2) + bx;
            // The weights of r, g and b add up to 0, so a grey block gives 128 in both chroma
            // planes.
            const int eu = int(std::lround(std::fabs(128 - 0.168736 * r - 0.331264 * g + 0.5 * b - u[k])));
            const int ev = int(std::lround(std::fabs(128 + 0.5 * r - 0.418688 * g - 0.081312 * b - v[k])));
            // Must come before the two maxima are updated, because it compares with the old ones.
            // U and V share one position: the block where the larger of the two errors last grew.
            if (std::max(eu, ev) > std::max(worstU, worstV)) atC = k;
            worstU = std::max(worstU, eu);
            worstV = std::max(worstV, ev);
        }
    EXPECT_LE(worstY, 1) << "at pixel " << atY % W << ", " << atY / W;
    EXPECT_LE(worstU, 1) << "at block " << atC % (W / 2) << ", " << atC / (W / 2);
    EXPECT_LE(worstV, 1) << "at block " << atC % (W / 2) << ", " << atC / (W / 2);
}

// A box's faces that turn away from the camera are not drawn, but which faces those are comes
// from where the camera is: from outside, the face towards the camera is the one seen (lit as a
// face towards +z); from inside, the far face's inner side is, and the box fills the image.
struct BoxViewCase {
    // Also the suffix of the test's name.
    const char* name;
    double centre_z;  // of a 1 m box, in the camera's frame
    double light;     // of the face seen at the image's centre
    bool fills_image;
};

// The box reaches 0.5 m either side of its centre. At -2 its near face is at -1.5, at 0 the camera
// is in its middle, and at -0.51 the near face is 0.01 m ahead and the far one 1.01 m.
const BoxViewCase kBoxViewCases[] = {
    // Normal (0, 0, 1): 0.62 + 0.38 * 0.43.
    {"from_outside", -2.0, 0.62 + 0.38 * 0.43, false},
    // The far face's normal (0, 0, -1) faces away from the light: 0.62.
    {"from_inside", 0.0, 0.62, true},
    // The camera 1 cm outside the near face: the near plane cuts into the box.
    {"just_outside", -0.51, 0.62, true},
};

void PrintTo(const BoxViewCase& c, std::ostream* os) { *os << c.name; }

class WorldBoxView : public LmApiWorld, public ::testing::WithParamInterface<BoxViewCase> {};

TEST_P(WorldBoxView, ShowsTheFacesTheCameraCanSee) {
    const BoxViewCase& c = GetParam();
    // A camera looking straight along -z of the world, without distortion.
    const std::string base = R"({"clock": "manual", "head": {"type": "still", "position": [0, 1, 0]},
        "camera": {"width": 320, "height": 240, "fps": 10, "distortion": {"model": "RADIAL", "params": [0, 0, 0, 0, 0, 0, 0]}})";
    // Configured without a world first, to read where the mount puts the camera; the box is then
    // placed from there.
    Configure(base + "}");
    LMSimCameraTruth truth{};
    ASSERT_EQ(LMSimGetCameraTruth(0, LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
    // The next step adds centre_z to the world's z, which is right only while the two z axes
    // agree.
    ASSERT_NEAR(truth.pose.column2.Z, 1.0, 1e-6);  // the camera's +z is the world's
    const LMApiMat4f& m = truth.pose;
    char world[400];
    std::snprintf(world, sizeof(world),
                  R"(, "world": {"background": [0, 0, 0], "items": [{"type": "box", "size": [1, 1, 1],
                     "color": [1, 0.5, 0.25], "position": [%.9f, %.9f, %.9f]}]}})",
                  m.column3.X, m.column3.Y, m.column3.Z + c.centre_z);
    Configure(base + world);
    const auto images = Capture(LM_IMAGE_FORMAT_RGB_888, 0, 1);
    ASSERT_GE(images.size(), 1u);
    const std::vector<uint8_t>& img = images[0].bytes;
    // Row 120, column 160, three bytes a pixel: byte 115680.
    const size_t centre = (120 * 320 + 160) * 3;
    // The three channels of the colour (1, 0.5, 0.25) take the same light. From outside that is
    // 0.7834, giving about 200, 100 and 50; from inside 0.62, giving about 158, 79 and 40.
    EXPECT_NEAR(img[centre], 255 * c.light, 2.5);
    EXPECT_NEAR(img[centre + 1], 255 * 0.5 * c.light, 2.5);
    EXPECT_NEAR(img[centre + 2], 255 * 0.25 * c.light, 2.5);
    size_t background = 0;
    // Exact black can stand for the background because the box's darkest channel is still about 40
    // in the darker light.
    for (size_t i = 0; i < img.size(); i += 3) background += img[i] == 0 && img[i + 1] == 0 && img[i + 2] == 0;
    if (c.fills_image)
        EXPECT_EQ(background, 0u);
    else
        EXPECT_GT(background, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldBoxView, ::testing::ValuesIn(kBoxViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmApiWorld, AVideoSourcePlaysAtGlassesTimeAndLoops) {
    const std::string file = std::string(LM_API_TEST_DATA_DIR) + "/ramp10.mkv";  // 10 frames at 10 fps, red = 25 n
    Configure(R"({"clock": "manual", "camera": {"width": 80, "height": 48, "fps": 20, "source": {"video": ")" + file +
              R"(", "loop": true}}})");
    // 1.5 s in steps of 50 ms, the period at 20 fps: 30 steps and the image at 0 make 31. The
    // video lasts 1 s, so the last third is in the second round.
    const auto images = Capture(LM_IMAGE_FORMAT_RGB_888, 1500000000, 50000000);
    ASSERT_EQ(images.size(), 31u);
    for (const Image& im : images) {
        const double t = im.time * 1e-9;
        // The frame due in a 1 s loop. At 1.25 s the remainder is 0.25, so n = 2 and red is 50.
        // The added microsecond keeps a time on a frame boundary, such as 0.3 s, from falling into
        // the frame before through rounding.
        const int n = int(std::floor(std::fmod(t + 1e-6, 1.0) * 10));
        SCOPED_TRACE(t);
        // The middle pixel's red. Neighbouring frames differ by 25, so a tolerance of 6 for the
        // video's coding cannot accept the wrong frame.
        EXPECT_NEAR(im.bytes[(24 * 80 + 40) * 3], 25 * n, 6);
    }
}

TEST_F(LmApiWorld, AVideoWithoutLoopHoldsItsLastFrame) {
    const std::string file = std::string(LM_API_TEST_DATA_DIR) + "/ramp10.mkv";
    Configure(R"({"clock": "manual", "camera": {"width": 80, "height": 48, "fps": 4, "source": {"video": ")" + file +
              R"("}}})");
    // 2 s in steps of 250 ms gives 9 images, so image i is the one at i * 0.25 s.
    const auto images = Capture(LM_IMAGE_FORMAT_RGB_888, 2000000000, 250000000);
    ASSERT_EQ(images.size(), 9u);
    EXPECT_NEAR(images[2].bytes[(24 * 80 + 40) * 3], 125, 6);  // 0.5 s
    // The video ended at 1 s; its last frame is n = 9, so red is 225. Had it looped, 2 s would
    // show frame 0 with red 0.
    EXPECT_NEAR(images[8].bytes[(24 * 80 + 40) * 3], 225, 6);  // 2 s: the last frame
}

// A minimal glTF: one 2 x 2 m floor square facing up at y = 0, its buffer inline.
std::string FloorGltf() {
    // Positions (4 x vec3) then indices (6 x uint16), little-endian.
    const float pos[12] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    // The winding sets which side is up: for 0, 2, 1 the edges are (2, 0, 2) and (2, 0, 0), whose
    // cross product is (0, 4, 0), along +y. The other order would make it a face that looks down.
    const uint16_t idx[6] = {0, 2, 1, 0, 3, 2};
    // 48 bytes of positions and 12 of indices, 60 in all. The byteLength and byteOffset values in
    // the JSON below repeat these sizes and must change with them.
    std::string raw(reinterpret_cast<const char*>(pos), sizeof(pos));
    raw.append(reinterpret_cast<const char*>(idx), sizeof(idx));
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    // Base64: three bytes become 24 bits and then four characters of 6 bits each. Sixty bytes
    // divide evenly, giving 80 characters without padding; the '=' branches serve other lengths.
    for (size_t i = 0; i < raw.size(); i += 3) {
        // The cast to uint8_t matters: where char is signed, a byte of 0x80 or more would be
        // sign-extended and spoil the higher bits.
        uint32_t v = uint8_t(raw[i]) << 16;
        if (i + 1 < raw.size()) v |= uint8_t(raw[i + 1]) << 8;
        if (i + 2 < raw.size()) v |= uint8_t(raw[i + 2]);
        enc += b64[(v >> 18) & 63];
        enc += b64[(v >> 12) & 63];
        enc += i + 1 < raw.size() ? b64[(v >> 6) & 63] : '=';
        enc += i + 2 < raw.size() ? b64[v & 63] : '=';
    }
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "translation": [0, 0, -2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.8, 0.3, 1]}}],
        "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
           enc + R"("}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, 0, -1], "max": [1, 0, 1]},
                      {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}]})";
}

TEST_F(LmApiWorld, AGltfModelIsDrawnAndItsFloorIsASurface) {
    ScopedTempFile f("floor.gltf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Configure reads the file.
    std::ofstream(f.path()) << FloorGltf();
    Configure(R"({"clock": "manual", "camera": {"width": 320, "height": 240, "fps": 10},
                  "head": {"position": [0, 1.2, 0], "euler_deg": [-50, 0, 0]},
                  "world": {"background": [0, 0, 0], "gltf": ")" +
              f.path() + R"("}})");
    ASSERT_EQ(LMSimGetWorldSurfaceCount(), 1);
    LMSimSurfaceTruth s{};
    ASSERT_EQ(LMSimGetWorldSurface(0, LM_SIM_POSE_MODEL, &s), LM_SUCCESS);
    EXPECT_EQ(s.type, LM_PLANE_TYPE_HORIZONTAL_UP);
    // 2 m x 2 m. The node's translation moves the centre to z = -2, which the pose check below
    // expects.
    EXPECT_NEAR(s.area, 4.0, 1e-4);
    ExpectPosition(s.pose, 0, 0, -2, 1e-4);
    const auto images = Capture(LM_IMAGE_FORMAT_RGB_888, 0, 1);
    ASSERT_GE(images.size(), 1u);
    // The middle of the image looks at the green floor.
    const uint8_t* p = &images[0].bytes[(120 * 320 + 160) * 3];
    // The base colour has four times as much green as red, so a factor of 2 holds however brightly
    // the floor is lit.
    EXPECT_GT(p[1], 2 * p[0]);
    EXPECT_GT(p[1], 100);
}

// The doc is a std::string because some cases join the test data directory into their JSON.
struct Refusal {
    const char* name;
    std::string doc;
    std::vector<std::string> words;  // the message contains each
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class WorldRefusal : public LmApiWorld, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WorldRefusal, IsRefusedNamingTheKeyAndTheProblem) {
    const Refusal& r = GetParam();
    // An accepted configuration with an unusual rate goes in first, as a mark to look for after
    // the refusal.
    ASSERT_EQ(LMSimConfigure(R"({"camera": {"fps": 25}})"), LM_SUCCESS);
    EXPECT_EQ(LMSimConfigure(r.doc.c_str()), LM_INVALID_ARGUMENT) << r.doc;
    const std::string msg = LastError();
    for (const auto& w : r.words) EXPECT_NE(msg.find(w), std::string::npos) << "'" << w << "' not in: " << msg;
    // The previous configuration stays.
    char buf[65536];
    LMSimGetConfigJson(buf, sizeof(buf));
    // Finds the mark in the configuration read back. The search text includes the space after the
    // colon, so it depends on how the JSON is printed.
    EXPECT_NE(std::string(buf).find("\"fps\": 25"), std::string::npos);
}

// Each case breaks one rule, and its words are the parts a reader of the message needs: the path
// of the key, often with an index such as size[1], and the bad value or the reason. For instance
// keep_visible 0.8 is refused because it is above min_visible 0.5.
const Refusal kRefusals[] = {
    {"unknown_room", R"({"world": {"room": "castle"}})", {"world.room", "castle", "living_room"}},
    {"box_without_size", R"({"world": {"items": [{"type": "box"}]}})", {"world.items[0]", "size"}},
    {"size_out_of_range",
     R"({"world": {"items": [{"type": "box", "size": [1, 500, 1]}]}})",
     {"world.items[0].size[1]"}},
    {"far_position",
     R"({"world": {"items": [{"type": "quad", "size": [1, 1], "position": [0, 5000, 0]}]}})",
     {"world.items[0].position"}},
    {"poster_without_image",
     R"({"world": {"items": [{"type": "poster", "width": 0.5}]}})",
     {"world.items[0]", "image"}},
    {"poster_without_picture",
     R"({"world": {"items": [{"type": "poster", "image": "mine", "width": 0.5}]}})",
     {"\"mine\"", "texture"}},
    {"missing_texture",
     R"({"world": {"items": [{"type": "quad", "size": [1, 1], "texture": "/nonexistent/wall.png"}]}})",
     {"world.items[0].texture", "/nonexistent/wall.png", "no such file"}},
    {"texture_not_png",
     R"({"world": {"items": [{"type": "quad", "size": [1, 1], "texture": ")" + std::string(LM_API_TEST_DATA_DIR) +
         R"(/ramp10.mkv"}]}})",
     {"ramp10.mkv", "not a PNG"}},
    {"missing_gltf", R"({"world": {"gltf": "/nonexistent/room.glb"}})", {"world.gltf", "/nonexistent/room.glb"}},
    {"gltf_not_gltf",
     R"({"world": {"gltf": ")" + std::string(LM_API_TEST_DATA_DIR) + R"(/ramp10.mkv"}})",
     {"world.gltf", "ramp10.mkv", "glTF"}},
    {"missing_room_file", R"({"world": {"file": "/nonexistent/room.json"}})", {"world.file", "/nonexistent/room.json"}},
    {"duplicate_name",
     R"({"world": {"room": "office", "items": [{"type": "box", "name": "desk", "size": [1, 1, 1]}]}})",
     {"desk", "twice"}},
    {"world_source_without_world", R"({"camera": {"source": "world"}})", {"camera.source", "needs a world"}},
    {"missing_video",
     R"({"camera": {"source": {"video": "/nonexistent/clip.mp4"}}})",
     {"camera.source.video", "/nonexistent/clip.mp4"}},
    {"fisheye_extra_params",
     R"({"world": {"room": "office"}, "camera": {"distortion": {"model": "FISHEYE", "params": [0.1, 0, 0, 0, 0.2, 0, 0]}}})",
     {"camera.distortion.params[4]"}},
    {"distortion_that_folds",
     R"({"world": {"room": "office"}, "camera": {"distortion": {"model": "RADIAL", "params": [-0.9, 0, 0, 0, 0, 0, 0]}}})",
     {"camera.distortion", "cannot be undone"}},
    {"trackables_rate", R"({"trackables": {"rate_hz": 0}})", {"trackables.rate_hz"}},
    {"keep_above_min",
     R"({"trackables": {"images": {"min_visible": 0.5, "keep_visible": 0.8}}})",
     {"trackables.images.keep_visible"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorldRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmApiWorld, ARoomFileIsReadRelativeToItselfAndRefusalsNameIt) {
    ScopedTempFile room("room.json");
    // The key "colour" is the deliberate mistake; the second version of the file differs in having
    // "color".
    std::ofstream(room.path())
        << R"({"room": "office", "items": [{"type": "box", "size": [1, 1, 1], "colour": [1, 0, 0]}]})";
    EXPECT_EQ(LMSimConfigure((R"({"world": {"file": ")" + room.path() + R"("}})").c_str()), LM_INVALID_ARGUMENT);
    EXPECT_NE(LastError().find(room.path()), std::string::npos) << LastError();
    EXPECT_NE(LastError().find("items[0].colour"), std::string::npos) << LastError();
    // Opening the file again empties it first, so the corrected text replaces the refused one at
    // the same path.
    std::ofstream(room.path())
        << R"({"room": "office", "items": [{"type": "box", "size": [1, 1, 1], "color": [1, 0, 0]}]})";
    Configure(R"({"world": {"file": ")" + room.path() + R"(", "pose": {"position": [0, -1.6, 0]}}})");
    // The office's own posters; the added box does not count as one.
    EXPECT_EQ(LMSimGetWorldPosterCount(), 3);
    LMSimPosterTruth p{};
    ASSERT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_MODEL, &p), LM_SUCCESS);
    EXPECT_STREQ(p.image, "blocks");
    ExpectPosition(p.pose, -1.3, 0.0, -3.495, 1e-4);  // placed 1.6 m lower with the world
    // Corners are the rectangle's, around its centre.
    EXPECT_NEAR(p.corners[0].X, -1.6, 1e-4);
    // The first corner is 0.3 to the left of the centre and 0.375 above it, so the poster is 0.6 m
    // x 0.75 m.
    EXPECT_NEAR(p.corners[0].Y, 0.375, 1e-4);
}

TEST_F(LmApiWorld, TheExampleConfigurationsLoad) {
    // Their file names are relative to the repository, where the player runs.
    char cwd[4096];
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that run afterwards.
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir((std::string(LM_API_SOURCE_DIR) + "/../..").c_str()), 0);
    struct Expect {
        const char* file;
        int posters;
    };
    // The poster count shows that the right world was loaded and not just that the file was
    // accepted. The video replay expects 0, which also shows that nothing is left from the
    // configuration before it.
    for (const Expect& e : {Expect{"living_room.json", 3}, Expect{"office.json", 3}, Expect{"gallery.json", 4},
                            Expect{"studio.json", 3}, Expect{"video_replay.json", 0}}) {
        SCOPED_TRACE(e.file);
        // EXPECT and not ASSERT, so one bad file does not end the test before the other files are
        // tried and the directory is restored.
        EXPECT_EQ(LMSimConfigureFromFile((std::string("native/lm_api/configs/") + e.file).c_str()), LM_SUCCESS)
            << LastError();
        EXPECT_EQ(LMSimGetWorldPosterCount(), e.posters);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
