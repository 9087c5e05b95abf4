// Planes and images found in the world: after being seen, with their delay, tracked and lost,
// not at all when finding is off, with every handle accounted for.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LmApiTestSupport.h"

namespace {

// Plain values copied out of one handle, so they stay readable after Query has destroyed it. The
// defaults double as a "not found" answer: floorOf below returns a Found with id 0 when no plane
// matches.
struct Found {
    uint64_t id = 0;
    LMTrackableType type = 0;
    LMTrackableState state = 0;
    LMApiMat4f pose{};
    LMApiVector2f extent{};
    LMPlaneType plane = 0;
    std::vector<LMApiVector2f> polygon;
    int32_t index = -1;
    std::string name;
};

// Tests call Start, then Apply, then move the clock with At and read with Query. Tracking already
// runs when Apply sets the finding modes, so the simulator's finding steps have to pick up a
// configuration that arrives late. Both handles are members so that TearDown can release them
// after a failed assertion too.
class LmApiTrackables : public LmApiTest {
protected:
    // Living room, head still or scripted, finding 10 times a second without noise.
    void Start(const std::string& head, const std::string& extra = "") {
        // `head` is a complete JSON value, while `extra` is pasted right behind it and therefore
        // has to start with a comma. Some tests pass a key that is already in this text, such as
        // "trackables" or "world", and rely on the later one taking effect.
        Configure(R"({"clock": "manual", "tracking": {"initializing_s": 0},
                      "camera": {"width": 640, "height": 480},
                      "world": {"room": "living_room"},
                      "trackables": {"rate_hz": 10, "planes": {"delay_s": 0.5, "views": 2, "min_area_m2": 0.3},
                                     "images": {"delay_s": 0.3},
                                     "noise": {"position_m": 0, "rotation_deg": 0}},
                      "head": )" +
                  head + extra + "}");
        // Creating and starting come after Configure, because the tracker has to come up with the
        // manual clock and without the initialising phase. The list is made once and refilled by
        // each Query.
        ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
        ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
        ASSERT_EQ(LMTrackableListCreate(&list), LM_SUCCESS);
    }
    // Hands the result back instead of checking it, since a device without the features is
    // expected to refuse. The checks inside are EXPECT_ because gtest's ASSERT_ macros only work
    // in functions that return void.
    LMApiResult Apply(LMPlaneFindingMode planes, LMImageFindingMode images,
                      std::vector<std::pair<const char*, float>> db = {}) {
        uint64_t config = 0, database = 0;
        EXPECT_EQ(LMTrackableConfigCreate(&config), LM_SUCCESS);
        EXPECT_EQ(LMTrackableConfigSetPlaneFindingMode(config, planes), LM_SUCCESS);
        EXPECT_EQ(LMTrackableConfigSetImageFindingMode(config, images), LM_SUCCESS);
        // Without images the configuration gets no database at all. The images are added in the
        // order of `db`, and that order gives the index a found image reports later.
        if (!db.empty()) {
            EXPECT_EQ(LMImageDatabaseCreate(&database), LM_SUCCESS);
            for (auto& [name, width] : db)
                EXPECT_EQ(LMImageDatabaseAddImage(database, name, width, nullptr), LM_SUCCESS);
            EXPECT_EQ(LMTrackableConfigSetImageDatabase(config, database), LM_SUCCESS);
        }
        // Applying has to come before the two destroy calls: a configuration whose database is
        // gone is refused. Afterwards the test holds neither handle, which the handle counts
        // further down depend on.
        const LMApiResult r = LMTrackingApplyTrackableConfig(tracking, config);
        LMTrackableConfigDestroy(config);
        if (database) LMImageDatabaseDestroy(database);
        return r;
    }
    // Type 0 asks for planes and images together. Querying is not free of effects: a trackable
    // handed out as new is not new in the next query, so the order of Query calls within a test
    // matters.
    std::vector<Found> Query(LMTrackableType type, LMTrackableQuery query = LM_TRACKABLE_QUERY_ALL) {
        std::vector<Found> out;
        EXPECT_EQ(LMTrackingQueryTrackables(tracking, type, query, list), LM_SUCCESS);
        int32_t n = 0;
        EXPECT_EQ(LMTrackableListGetSize(list, &n), LM_SUCCESS);
        for (int32_t i = 0; i < n; ++i) {
            uint64_t h = 0;
            EXPECT_EQ(LMTrackableListAcquireItem(list, i, &h), LM_SUCCESS);
            Found f;
            LMTrackableGetId(h, &f.id);
            LMTrackableGetType(h, &f.type);
            LMTrackableGetState(h, &f.state);
            LMTrackableGetPose(h, &f.pose);
            LMTrackableGetExtent(h, &f.extent);
            // The polygon is read in two calls, first its size and then that many points. Each
            // branch also calls a getter of the other kind and expects a refusal, so every Query
            // checks that the kinds are not mixed up.
            if (f.type == LM_TRACKABLE_TYPE_PLANE) {
                EXPECT_EQ(LMPlaneGetType(h, &f.plane), LM_SUCCESS);
                int32_t size = 0;
                EXPECT_EQ(LMPlaneGetPolygonSize(h, &size), LM_SUCCESS);
                f.polygon.resize(size_t(size));
                int32_t written = 0;
                EXPECT_EQ(LMPlaneGetPolygon(h, f.polygon.data(), size, &written), LM_SUCCESS);
                EXPECT_EQ(written, size);
                EXPECT_EQ(LMTrackableImageGetIndex(h, &f.index), LM_INVALID_ARGUMENT);
            } else {
                // 64 bytes hold a name of 63 characters and its terminating zero, which fits the
                // longest name the database accepts.
                char name[64];
                EXPECT_EQ(LMTrackableImageGetName(h, name, sizeof(name)), LM_SUCCESS);
                f.name = name;
                EXPECT_EQ(LMTrackableImageGetIndex(h, &f.index), LM_SUCCESS);
                EXPECT_EQ(LMPlaneGetType(h, &f.plane), LM_INVALID_ARGUMENT);
            }
            // Each acquired item is a handle of its own and has to be released here; otherwise the
            // live count of trackables would not come down to zero at the end of the handle test.
            EXPECT_EQ(LMTrackableDestroy(h), LM_SUCCESS);
            out.push_back(f);
        }
        return out;
    }
    // Takes an absolute time, not a step, and the clock refuses to go back, so the times in a test
    // must not fall. Rounding matters: a product a hair below a whole nanosecond would be cut to 1
    // ns before a finding step that the test expects to have run.
    static void At(double s) { ASSERT_EQ(LMSimSetTimeNanos(uint64_t(std::llround(s * 1e9))), LM_SUCCESS); }
    // A handle of 0 was never created or has been given up by the test. The base class resets the
    // simulation last, when the handles are gone.
    void TearDown() override {
        if (list) LMTrackableListDestroy(list);
        if (tracking) LMTrackingDestroy(tracking);
        LmApiTest::TearDown();
    }
    uint64_t tracking = 0, list = 0;
};

// Looks down at 45 degrees, so the middle of the view drops as fast as it goes forward: from 1.6 m
// it passes the height of 0.45 m at z = -1.75 and meets the floor at z = -2.2.
const char* kLookingAtTheTable = R"({"type": "still", "position": [0, 1.6, -0.6], "euler_deg": [-45, 0, 0]})";
// Without angles the head looks level along -z, here at the front wall, 1.7 m away at z = -4.
const char* kLookingAtSunrise = R"({"type": "still", "position": [-1.75, 1.55, -2.3]})";

// The two query times pin the delay from both sides: 0.6 s is only 0.4 s after the second view,
// 0.7 s is exactly 0.5 s after it, so the full delay already counts.
TEST_F(LmApiTrackables, AHorizontalPlaneIsFoundAfterItsAreaWasSeenForTheDelay) {
    Start(kLookingAtTheTable);
    ASSERT_EQ(Apply(LM_PLANE_FINDING_HORIZONTAL, LM_IMAGE_FINDING_DISABLE), LM_SUCCESS);
    // The step at 0 s ran before the configuration; cells count after two views (0.1 and 0.2 s),
    // and the delay runs from 0.2 s.
    At(0.6);
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_PLANE).empty());
    At(0.7);
    const auto planes = Query(LM_TRACKABLE_TYPE_PLANE);
    ASSERT_FALSE(planes.empty());
    bool floor = false, table = false;
    for (const Found& p : planes) {
        EXPECT_EQ(p.type, LM_TRACKABLE_TYPE_PLANE);
        EXPECT_EQ(p.state, LM_TRACKABLE_STATE_TRACKING);
        EXPECT_EQ(p.plane, LM_PLANE_TYPE_HORIZONTAL_UP);  // no ceiling: it was never in view
        EXPECT_NEAR(p.pose.column1.Y, 1.0, 1e-5);         // y along the normal
        EXPECT_GE(p.polygon.size(), 3u);
        // Polygon points are in the plane's own coordinates with the pose in the middle, and the
        // extent is the full size, so no point may lie further out than half of it.
        for (const auto& v : p.polygon) {
            EXPECT_LE(std::fabs(v.X), p.extent.X / 2 + 1e-4);
            EXPECT_LE(std::fabs(v.Y), p.extent.Y / 2 + 1e-4);
        }
        // The floor is at height 0 and the table top at 0.45 m. The flags collect over the loop
        // because the order of the planes is not assumed.
        floor = floor || std::fabs(p.pose.column3.Y) < 1e-4;
        table = table || std::fabs(p.pose.column3.Y - 0.45) < 1e-4;
        // The truth it stands for lies on the same surface.
        LMApiMat4f truth{};
        // An exact match is possible only because Start sets the noise to zero.
        ASSERT_EQ(LMSimGetTrackableTruthPose(p.id, LM_SIM_POSE_TRACKED, &truth), LM_SUCCESS);
        ExpectMatNear(truth, p.pose, 1e-5);
    }
    EXPECT_TRUE(floor);
    EXPECT_TRUE(table);
    // The boundary runs counter-clockwise seen from above: positive area in (x, -z).
    const Found& p = planes[0];
    // Shoelace sum over the edges, which gives twice the area; only its sign matters. The points
    // (0, 0), (1, 0), (1, -1) in (x, z) add 0 + 1 + 0 = 1 and so run counter-clockwise. The modulo
    // closes the loop from the last point to the first.
    double area = 0;
    for (size_t i = 0; i < p.polygon.size(); ++i) {
        const auto& a = p.polygon[i];
        const auto& b = p.polygon[(i + 1) % p.polygon.size()];
        area += a.X * -b.Y - b.X * -a.Y;
    }
    EXPECT_GT(area, 0);
}

TEST_F(LmApiTrackables, APlaneGrowsAsMoreOfItIsSeenAndComesBackAsUpdated) {
    // The head keeps still for the first second, long enough for the floor to be found at 0.7 s,
    // and then turns 80 degrees to the left over two seconds, which brings new floor into view.
    Start(R"({"type": "keyframes", "keys": [{"t_s": 0, "position": [0, 1.6, -0.6], "euler_deg": [-45, 0, 0]},
                                            {"t_s": 1, "position": [0, 1.6, -0.6], "euler_deg": [-45, 0, 0]},
                                            {"t_s": 3, "position": [0, 1.6, -0.6], "euler_deg": [-45, 80, 0]}]})");
    ASSERT_EQ(Apply(LM_PLANE_FINDING_HORIZONTAL, LM_IMAGE_FINDING_DISABLE), LM_SUCCESS);
    At(1.0);
    // Picks the floor by its height of 0. The ids are compared later, so a plane that was replaced
    // instead of extended would fail the test.
    auto floorOf = [](const std::vector<Found>& planes) {
        for (const Found& p : planes)
            if (std::fabs(p.pose.column3.Y) < 1e-4) return p;
        return Found{};
    };
    const Found before = floorOf(Query(LM_TRACKABLE_TYPE_PLANE));
    ASSERT_NE(before.id, 0u);
    At(1.05);  // between steps: nothing changed
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_PLANE, LM_TRACKABLE_QUERY_UPDATED).empty());
    At(3.0);
    const auto updated = Query(LM_TRACKABLE_TYPE_PLANE, LM_TRACKABLE_QUERY_UPDATED);
    const Found after = floorOf(updated);
    ASSERT_EQ(after.id, before.id);
    // Compares the rectangles given by the extents, which must have grown by more than 30 percent.
    // This leaves no room for passing on a rounding difference.
    EXPECT_GT(after.extent.X * after.extent.Y, 1.3 * before.extent.X * before.extent.Y);
    EXPECT_GE(after.polygon.size(), 3u);
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_PLANE, LM_TRACKABLE_QUERY_NEW).empty() ||
                floorOf(Query(LM_TRACKABLE_TYPE_PLANE, LM_TRACKABLE_QUERY_NEW)).id == 0);
}

TEST_F(LmApiTrackables, VerticalFindingFindsWallsOnly) {
    // Looks level at the front wall from 2.5 m away, with the floor around the wall's foot also a
    // possible find if the mode were ignored.
    Start(R"({"type": "still", "position": [0, 1.6, -1.5]})");
    ASSERT_EQ(Apply(LM_PLANE_FINDING_VERTICAL, LM_IMAGE_FINDING_DISABLE), LM_SUCCESS);
    At(1.5);
    // Asks for every kind, not just planes, so that an image turning up despite the disabled image
    // finding would fail the checks below.
    const auto planes = Query(0);
    ASSERT_FALSE(planes.empty());
    bool front = false;
    for (const Found& p : planes) {
        EXPECT_EQ(p.plane, LM_PLANE_TYPE_VERTICAL);
        front = front || std::fabs(p.pose.column3.Z + 4.0) < 1e-3;  // the front wall's face at z = -4
        // The pose's y axis is the plane's normal, and on a wall it has no upward part.
        EXPECT_NEAR(p.pose.column1.Y, 0.0, 1e-5);
    }
    EXPECT_TRUE(front);
}

TEST_F(LmApiTrackables, AnImageIsFoundTrackedLostAndTrackedAgain) {
    // The head looks at the poster until 1 s, has its back to it from 1.5 s to 2.5 s and faces it
    // again from 3 s. The queries at 2.0 s and 3.5 s fall in the middle of the second phase and
    // after the last.
    Start(R"({"type": "keyframes", "keys": [{"t_s": 0, "position": [-1.75, 1.55, -2.3]},
                                            {"t_s": 1, "position": [-1.75, 1.55, -2.3]},
                                            {"t_s": 1.5, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 180, 0]},
                                            {"t_s": 2.5, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 180, 0]},
                                            {"t_s": 3, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 0, 0]}]})");
    // "dots" comes first although only "sunrise" is found. The expected index 1 thus shows that
    // the index is the place in the database and not the place among the results.
    ASSERT_EQ(Apply(LM_PLANE_FINDING_DISABLE, LM_IMAGE_FINDING_ENABLE, {{"dots", 0.6f}, {"sunrise", 0.6f}}),
              LM_SUCCESS);
    At(0.3);
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_IMAGE).empty());  // seen from 0.1 s, for less than the delay
    At(0.4);
    auto images = Query(LM_TRACKABLE_TYPE_IMAGE, LM_TRACKABLE_QUERY_NEW);
    ASSERT_EQ(images.size(), 1u);
    const Found found = images[0];
    EXPECT_EQ(found.name, "sunrise");
    EXPECT_EQ(found.index, 1);
    EXPECT_EQ(found.state, LM_TRACKABLE_STATE_TRACKING);
    EXPECT_NEAR(found.extent.X, 0.6, 1e-5);
    // The database was given only the width; the height follows from the shape of the picture,
    // here 0.6 * 1.25 = 0.75.
    EXPECT_NEAR(found.extent.Y, 0.75, 1e-5);
    LMSimPosterTruth poster{};
    ASSERT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_TRACKED, &poster), LM_SUCCESS);
    ASSERT_STREQ(poster.image, "sunrise");
    ExpectMatNear(found.pose, poster.pose, 1e-5);
    EXPECT_NEAR(found.pose.column1.Z, 1.0, 1e-5);  // y out of the picture, towards the room
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_IMAGE, LM_TRACKABLE_QUERY_NEW).empty());
    At(2.0);
    // Losing an image counts as an update. It stays in the results with its id, which is how the
    // later sighting can be matched to it.
    images = Query(LM_TRACKABLE_TYPE_IMAGE, LM_TRACKABLE_QUERY_UPDATED);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].id, found.id);
    EXPECT_EQ(images[0].state, LM_TRACKABLE_STATE_LOST);
    ExpectMatNear(images[0].pose, found.pose, 1e-5);  // as last seen
    At(3.5);
    images = Query(LM_TRACKABLE_TYPE_IMAGE);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].id, found.id);
    EXPECT_EQ(images[0].state, LM_TRACKABLE_STATE_TRACKING);
}

TEST_F(LmApiTrackables, TheDatabaseWidthSetsTheDistanceOfTheEstimate) {
    Start(kLookingAtSunrise);
    // The poster is really 0.6 m wide, as the test above shows. A picture that fills the same
    // angle but is said to be half as wide must be half as far away: with the camera at z = -2.3
    // and the poster at -4, the estimate would be at -3.15.
    ASSERT_EQ(Apply(LM_PLANE_FINDING_DISABLE, LM_IMAGE_FINDING_ENABLE, {{"sunrise", 0.3f}}), LM_SUCCESS);
    At(1.0);
    const auto images = Query(LM_TRACKABLE_TYPE_IMAGE);
    ASSERT_EQ(images.size(), 1u);
    LMSimCameraTruth cam{};
    // The time has to be the one set by At(1.0), in nanoseconds. The camera's pose is used and not
    // the head's, since the estimate is scaled along the camera's line of sight.
    ASSERT_EQ(LMSimGetCameraTruth(1000000000, LM_SIM_POSE_TRACKED, &cam), LM_SUCCESS);
    LMSimPosterTruth poster{};
    ASSERT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_TRACKED, &poster), LM_SUCCESS);
    // Half the width: half way from the camera.
    EXPECT_NEAR(images[0].pose.column3.Z, (cam.pose.column3.Z + poster.pose.column3.Z) / 2, 1e-4);
    EXPECT_NEAR(images[0].extent.X, 0.3, 1e-5);
}

TEST_F(LmApiTrackables, AnOccludedPosterIsNotFound) {
    // The box reaches from x = -2.1 to -1.7 and from y = 1.05 to 2.05, and its near face at z =
    // -3.55 stands between the head and the wall at -4.
    Start(kLookingAtSunrise, R"(, "world": {"room": "living_room", "items": [
              {"type": "box", "position": [-1.9, 1.55, -3.6], "size": [0.4, 1.0, 0.1]}]})");
    ASSERT_EQ(Apply(LM_PLANE_FINDING_DISABLE, LM_IMAGE_FINDING_ENABLE, {{"sunrise", 0.6f}}), LM_SUCCESS);
    // Far beyond the 0.4 s at which the unobstructed poster is found, so the delay cannot be the
    // cause of an empty result.
    At(2.0);
    EXPECT_TRUE(Query(LM_TRACKABLE_TYPE_IMAGE).empty());
}

TEST_F(LmApiTrackables, NoiseMovesTheEstimateByAboutItsSize) {
    // With no delay the image is there from the first step at 0.1 s, so each of the 40 rounds has
    // an estimate to measure. The seed is fixed to make the run repeatable.
    Start(kLookingAtSunrise,
          R"(, "trackables": {"images": {"delay_s": 0}, "noise": {"position_m": 0.01, "rotation_deg": 1, "seed": 7}})");
    ASSERT_EQ(Apply(LM_PLANE_FINDING_DISABLE, LM_IMAGE_FINDING_ENABLE, {{"sunrise", 0.6f}}), LM_SUCCESS);
    LMSimPosterTruth poster{};
    ASSERT_EQ(LMSimGetWorldPoster(0, LM_SIM_POSE_TRACKED, &poster), LM_SUCCESS);
    double sum2 = 0;
    int n = 0;
    for (int k = 1; k <= 40; ++k) {
        At(0.1 * k);
        const auto images = Query(LM_TRACKABLE_TYPE_IMAGE);
        ASSERT_EQ(images.size(), 1u);
        const double dx = images[0].pose.column3.X - poster.pose.column3.X;
        sum2 += dx * dx;
        ++n;
    }
    // Measured from the true position and not from the mean, so a constant offset would count as
    // well. The limits are half and twice the configured 0.01 m, wide enough for 40 samples.
    const double sd = std::sqrt(sum2 / n);
    EXPECT_GT(sd, 0.005);
    EXPECT_LT(sd, 0.02);
}

// One way of finding nothing, with the result that Apply should return for it. `extra` has to
// start with a comma, like that of Start.
struct OffCase {
    const char* name;
    const char* extra;  // added to the configuration
    LMTrackingMode mode;
    LMPlaneFindingMode planes;
    LMApiResult apply;
};
// gtest looks this function up by the type of its argument, so it has to stay in the same
// namespace as OffCase. Without it a failure would print the bytes of the struct.
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class TrackablesOff : public LmApiTrackables, public ::testing::WithParamInterface<OffCase> {};

TEST_P(TrackablesOff, NothingIsFound) {
    const OffCase& c = GetParam();
    // Does not use Start, because the tracking mode has to be set between creating and starting
    // the tracker.
    Configure(std::string(R"({"clock": "manual", "tracking": {"initializing_s": 0}, "world": {"room": "living_room"},
                            "head": {"position": [-1.75, 1.55, -2.3]})") +
              c.extra + "}");
    ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackingInitSetTrackingMode(tracking, c.mode), LM_SUCCESS);
    ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
    ASSERT_EQ(LMTrackableListCreate(&list), LM_SUCCESS);
    // A plane mode other than 0 switches image finding on too. The database is supplied in every
    // case, so an empty result cannot come from having no image to look for.
    EXPECT_EQ(Apply(c.planes, c.planes ? LM_IMAGE_FINDING_ENABLE : LM_IMAGE_FINDING_DISABLE, {{"sunrise", 0.6f}}),
              c.apply);
    At(3.0);
    EXPECT_TRUE(Query(0).empty());
}

// The cases differ in what Apply says: in 3DoF the configuration is accepted and still finds
// nothing, while a device without the features refuses it.
const OffCase kOff[] = {
    {"finding_disabled", "", LM_TRACKING_MODE_6DOF, LM_PLANE_FINDING_DISABLE, LM_SUCCESS},
    {"in_3dof", "", LM_TRACKING_MODE_3DOF, LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL, LM_SUCCESS},
    {"device_without_the_features",
     R"(, "device": {"type": "KelvraTwo", "features": ["TRACKING_6DOF", "TRACKING_3DOF", "RGB_CAMERA"]})",
     LM_TRACKING_MODE_6DOF, LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL, LM_UNSUPPORTED},
};

// The case names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TrackablesOff, ::testing::ValuesIn(kOff),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmApiTrackables, SwitchingFindingOffStopsWhatWasFoundAndEveryHandleIsCounted) {
    Start(kLookingAtSunrise);
    ASSERT_EQ(Apply(LM_PLANE_FINDING_VERTICAL, LM_IMAGE_FINDING_ENABLE, {{"sunrise", 0.6f}}), LM_SUCCESS);
    At(1.0);
    const auto found = Query(0);
    ASSERT_GE(found.size(), 2u);
    ASSERT_EQ(Apply(LM_PLANE_FINDING_DISABLE, LM_IMAGE_FINDING_DISABLE), LM_SUCCESS);
    // The clock has not moved since the first query: switching off stops the trackables at once,
    // not at the next step.
    const auto stopped = Query(0, LM_TRACKABLE_QUERY_UPDATED);
    EXPECT_EQ(stopped.size(), found.size());
    for (const Found& f : stopped) EXPECT_EQ(f.state, LM_TRACKABLE_STATE_STOPPED);
    // A snapshot handle outlives its list; every kind counts its live handles.
    ASSERT_EQ(LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_ALL, list), LM_SUCCESS);
    uint64_t item = 0;
    ASSERT_EQ(LMTrackableListAcquireItem(list, 0, &item), LM_SUCCESS);
    // The index equal to the size is one past the end. The refused call must leave `item` alone,
    // as the handle in it is used below.
    EXPECT_EQ(LMTrackableListAcquireItem(list, int32_t(found.size()), &item), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKABLE), 1);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_TRACKABLE_LIST), 1);
    EXPECT_EQ(LMTrackableListDestroy(list), LM_SUCCESS);
    // Keeps TearDown from destroying the list a second time.
    list = 0;
    LMTrackableState state = 0;
    EXPECT_EQ(LMTrackableGetState(item, &state), LM_SUCCESS);
    EXPECT_EQ(state, LM_TRACKABLE_STATE_STOPPED);
    EXPECT_EQ(LMTrackableDestroy(item), LM_SUCCESS);
    EXPECT_EQ(LMTrackableDestroy(item), LM_INVALID_ARGUMENT);
    for (int kind : {LM_SIM_HANDLE_IMAGE_DATABASE, LM_SIM_HANDLE_TRACKABLE_CONFIG, LM_SIM_HANDLE_TRACKABLE_LIST,
                     LM_SIM_HANDLE_TRACKABLE})
        EXPECT_EQ(LMSimGetLiveHandleCount(kind), 0) << kind;
    // The count of created handles does not fall when they are destroyed. It shows that the zeros
    // above come from releasing and not from a kind that is never counted.
    EXPECT_GT(LMSimGetCreatedHandleCount(LM_SIM_HANDLE_TRACKABLE), 0);
}

TEST_F(LmApiTrackables, ArgumentsAreCheckedAndFaultsFire) {
    Start(kLookingAtSunrise);
    uint64_t db = 0;
    ASSERT_EQ(LMImageDatabaseCreate(&db), LM_SUCCESS);
    int32_t index = -1;
    EXPECT_EQ(LMImageDatabaseAddImage(db, "sunrise", 0.6f, &index), LM_SUCCESS);
    EXPECT_EQ(index, 0);
    // In turn: a name already present, an empty one, none, a width of 1 mm, one of 50 m and a name
    // of 80 characters. The count of 1 afterwards shows that no refused image was stored.
    for (auto [name, width] : std::vector<std::pair<const char*, float>>{
             {"sunrise", 0.6f},
             {"", 0.5f},
             {nullptr, 0.5f},
             {"tiny", 0.001f},
             {"huge", 50.f},
             {"a name far too long for the database of reference images in the glasses, over 63", 0.5f}})
        EXPECT_EQ(LMImageDatabaseAddImage(db, name, width, nullptr), LM_INVALID_ARGUMENT) << (name ? name : "null");
    int32_t count = 0;
    EXPECT_EQ(LMImageDatabaseGetCount(db, &count), LM_SUCCESS);
    EXPECT_EQ(count, 1);
    uint64_t config = 0;
    ASSERT_EQ(LMTrackableConfigCreate(&config), LM_SUCCESS);
    EXPECT_EQ(LMTrackableConfigSetPlaneFindingMode(config, 4), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackableConfigSetImageFindingMode(config, 2), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackableConfigSetImageDatabase(config, tracking), LM_INVALID_ARGUMENT);  // a handle of another kind
    EXPECT_EQ(LMTrackableConfigSetImageDatabase(config, db), LM_SUCCESS);
    EXPECT_EQ(LMImageDatabaseDestroy(db), LM_SUCCESS);
    EXPECT_EQ(LMTrackingApplyTrackableConfig(tracking, config), LM_INVALID_ARGUMENT);  // its database is gone
    EXPECT_EQ(LMTrackingQueryTrackables(tracking, 3, LM_TRACKABLE_QUERY_ALL, list), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackingQueryTrackables(tracking, 0, 3, list), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackingQueryTrackables(list, 0, LM_TRACKABLE_QUERY_ALL, tracking), LM_INVALID_ARGUMENT);
    EXPECT_EQ(LMTrackableListGetSize(list, nullptr), LM_INVALID_ARGUMENT);
    // The fault makes one call fail, after which the same call succeeds. The hit count stays at 1
    // because only the failed call is counted.
    EXPECT_EQ(LMSimInjectFault("LMTrackingQueryTrackables", LM_FAILURE, 1, 0), LM_SUCCESS);
    EXPECT_EQ(LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_ALL, list), LM_FAILURE);
    EXPECT_EQ(LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_ALL, list), LM_SUCCESS);
    EXPECT_EQ(LMSimGetFaultHitCount("LMTrackingQueryTrackables"), 1);
    EXPECT_EQ(LMTrackableConfigDestroy(config), LM_SUCCESS);
}

TEST_F(LmApiTrackables, FindingDependsOnGlassesTimeNotOnHowOftenItIsAsked) {
    // Asked every 10 ms or once at the end: the same plane, the same boundary.
    std::vector<Found> results[2];
    for (int run = 0; run < 2; ++run) {
        // Both runs need the same starting point, as even the ids are compared. The handles of the
        // first run belong to the simulation that was reset and are forgotten, not destroyed.
        LMSimReset();
        tracking = list = 0;
        Start(R"({"type": "orbit", "center": [0, 1.6, -2], "radius": 1.2, "period_s": 8})",
              R"(, "trackables": {"noise": {"position_m": 0.003, "rotation_deg": 0.3}})");
        ASSERT_EQ(Apply(LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL, LM_IMAGE_FINDING_DISABLE), LM_SUCCESS);
        // The first run asks 299 times on the way, the second jumps from 0 to 3 s and has to catch
        // up on all the finding steps in between.
        if (run == 0)
            for (int k = 1; k < 300; ++k) {
                At(0.01 * k);
                Query(0);
            }
        At(3.0);
        results[run] = Query(0);
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    ASSERT_FALSE(results[0].empty());
    for (size_t i = 0; i < results[0].size(); ++i) {
        EXPECT_EQ(results[0][i].id, results[1][i].id);
        // Compares bytes without a tolerance. With noise switched on, this holds only if the noise
        // does not depend on the number of queries.
        EXPECT_EQ(std::memcmp(&results[0][i].pose, &results[1][i].pose, sizeof(LMApiMat4f)), 0);
        EXPECT_EQ(results[0][i].polygon.size(), results[1][i].polygon.size());
    }
}

}  // namespace
