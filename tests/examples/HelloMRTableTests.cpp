// "HelloMR" through the real player in fixed-step time: in the living room, with the head looking
// down at the table, the objects stand at their fixed spots until the table's plane is found and
// then rest on the table's true top; without a world they never move.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "lm_sim.h"
#include "support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

using PlayerRun::Result;

Result RunHelloMR(const std::string& name, const std::string& seconds, const std::string& sim) {
  const PlayerRun::ScopedDir out("lmsdk-hellomr", name);
  return PlayerRun::Run(out.path(), {"--scene HelloMR --fixed-dt 0.0166667 --seconds " + seconds, sim});
}

// The glasses 1.6 m up in the living room, looking 30 degrees down at the table 2 m ahead. The
// plane is found at the earliest 1.5 s after enough of the table was seen.
const char* kRoom = R"({"device": {"display": {"width": 320, "height": 180}}, "clock": "manual",
    "tracking": {"initializing_s": 0.2},
    "world": {"room": "living_room", "pose": {"position": [0, -1.6, 0]}},
    "trackables": {"planes": {"delay_s": 1.5}},
    "head": {"type": "still", "euler_deg": [-30, 0, 0]}})";
const char* kNoWorld = R"({"device": {"display": {"width": 320, "height": 180}}, "clock": "manual",
    "tracking": {"initializing_s": 0.2}, "head": {"type": "still", "euler_deg": [-30, 0, 0]}})";

// The table's top in the engine's world (the tracked space is the room's until a recentre): of
// the surfaces facing up over the table's centre, the highest below the head (above the floor,
// under the ceiling's box).
struct TableTop {
  float y = 0, minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};
bool TrueTableTop(TableTop& top) {
  LMSimReset();
  if (LMSimConfigure(kRoom) != LM_SUCCESS) return false;
  bool found = false;
  for (int32_t i = 0; i < LMSimGetWorldSurfaceCount(); ++i) {
    LMSimSurfaceTruth s{};
    if (LMSimGetWorldSurface(i, LM_SIM_POSE_MODEL, &s) != LM_SUCCESS || s.type != LM_PLANE_TYPE_HORIZONTAL_UP) continue;
    Vexo::Pose pose;
    LMKernal::ConversionUtility::ApiPoseToVexoPose(LMKernal::FromApi(s.pose), pose);
    TableTop t{pose.position.y, 1e9f, -1e9f, 1e9f, -1e9f};
    for (const float sx : {-0.5f, 0.5f})
      for (const float sz : {-0.5f, 0.5f}) {
        const Vexo::Vector3 corner = pose.position + pose.rotation * Vexo::Vector3(sx * s.extent.X, 0, sz * s.extent.Y);
        t.minX = std::min(t.minX, corner.x), t.maxX = std::max(t.maxX, corner.x);
        t.minZ = std::min(t.minZ, corner.z), t.maxZ = std::max(t.maxZ, corner.z);
      }
    const bool overCentre = t.minX < 0 && t.maxX > 0 && t.minZ < 2 && t.maxZ > 2;
    if (overCentre && t.y < 0 && (!found || t.y > top.y)) top = t, found = true;
  }
  LMSimReset();
  return found;
}

float At(const nlohmann::json& v, int i) { return v[i].get<float>(); }

}  // namespace

TEST(HelloMRTable, TheObjectsRestOnTheTableOnceItsPlaneIsFoundAndNotBefore) {
  TableTop top;
  ASSERT_TRUE(TrueTableTop(top));
  ASSERT_NEAR(top.y, 0.45f - 1.6f, 1e-3f);

  const Result still = RunHelloMR("no-world", "4", kNoWorld);
  const Result before = RunHelloMR("before", "1", kRoom);
  const Result after = RunHelloMR("after", "4", kRoom);
  for (const Result* r : {&still, &before, &after}) {
    ASSERT_EQ(r->status, 0) << r->log;
    ASSERT_EQ(r->report["objects"].size(), 3u) << r->report.dump();
    EXPECT_EQ(r->report["plane_finding"], "HORIZONTAL") << r->report.dump();
  }

  // Without a world, and before the plane is found, the objects stand where the scene put them.
  for (const Result* r : {&still, &before}) {
    EXPECT_EQ(r->report["on_table"], false) << r->report.dump();
    EXPECT_TRUE(r->report["table_plane"].is_null()) << r->report.dump();
    EXPECT_EQ(r->report["objects"], still.report["objects"]);
  }
  EXPECT_EQ(before.log.find("[HelloMR] Objects on the table"), std::string::npos);
  for (const auto& o : still.report["objects"]) EXPECT_GT(At(o["position"], 1) - top.y, 0.8f) << o.dump();

  // Then they rest on its true top, within its edges, and the report names the plane.
  ASSERT_EQ(after.report["on_table"], true) << after.report.dump() << after.log;
  const auto& plane = after.report["table_plane"];
  EXPECT_GT(plane["id"].get<uint64_t>(), 0u);
  EXPECT_NEAR(At(plane["position"], 1), top.y, 0.01f) << plane.dump();
  EXPECT_GT(At(plane["normal"], 1), 0.999f) << plane.dump();
  EXPECT_NE(after.log.find("[HelloMR] Objects on the table: plane " + std::to_string(plane["id"].get<uint64_t>())),
            std::string::npos);
  for (const auto& o : after.report["objects"]) {
    SCOPED_TRACE(o.dump());
    const auto& p = o["position"];
    // Unit primitives: the scale's y is the height, standing upright on a level top.
    const float bottom = At(p, 1) - At(o["scale"], 1) / 2;
    EXPECT_NEAR(bottom, top.y, 0.01f);
    EXPECT_GT(At(p, 0), top.minX);
    EXPECT_LT(At(p, 0), top.maxX);
    EXPECT_GT(At(p, 2), top.minZ);
    EXPECT_LT(At(p, 2), top.maxZ);
  }
}
