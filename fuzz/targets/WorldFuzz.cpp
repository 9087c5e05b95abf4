// Rooms and glTF models for the simulated glasses' world: the input is a room file (JSON) or a
// glTF file (.gltf text or .glb). A refused file leaves the previous world in force; an accepted
// one gives a world whose truth reads back finite and in which finding runs.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lm_api.h"
#include "lm_sim.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

// One file per process and suffix, rewritten for each input and removed at exit.
class InputFile {
 public:
  explicit InputFile(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    m_Path = std::string(dir && *dir ? dir : "/tmp") + "/lmsdk-fuzz-world-XXXXXX" + suffix;
    const int fd = mkstemps(m_Path.data(), int(std::strlen(suffix)));
    LMFUZZ_CHECK(fd >= 0, "a temporary file can be made");
    close(fd);
  }
  ~InputFile() { std::remove(m_Path.c_str()); }
  void Write(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(m_Path.c_str(), "wb");
    LMFUZZ_CHECK(f != nullptr, "the input file opens");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The world as the truth functions give it, checked; then a few finding steps.
void CheckWorld() {
  const int32_t posters = LMSimGetWorldPosterCount(), surfaces = LMSimGetWorldSurfaceCount(),
                corners = LMSimGetWorldCornerCount();
  LMFUZZ_CHECK(posters >= 0 && surfaces >= 0 && surfaces <= 256 && corners >= 0 && corners <= 4096, "bounded counts");
  for (int32_t i = 0; i < posters; ++i) {
    LMSimPosterTruth p{};
    LMFUZZ_CHECK(LMSimGetWorldPoster(i, LM_SIM_POSE_MODEL, &p) == LM_SUCCESS, "a poster reads back");
    LMFUZZ_CHECK(Finite(&p.pose.column0.X, 16) && p.size.X > 0 && p.size.Y > 0, "a poster is finite");
  }
  for (int32_t i = 0; i < surfaces; ++i) {
    LMSimSurfaceTruth s{};
    LMFUZZ_CHECK(LMSimGetWorldSurface(i, LM_SIM_POSE_MODEL, &s) == LM_SUCCESS, "a surface reads back");
    LMFUZZ_CHECK(Finite(&s.pose.column0.X, 16) && std::isfinite(s.area), "a surface is finite");
  }
  uint64_t tracking = 0, config = 0, list = 0;
  LMTrackingCreate(&tracking);
  LMTrackingStart(tracking);
  LMTrackableConfigCreate(&config);
  LMTrackableConfigSetPlaneFindingMode(config, LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL);
  LMFUZZ_CHECK(LMTrackingApplyTrackableConfig(tracking, config) == LM_SUCCESS, "finding can be switched on");
  LMTrackableListCreate(&list);
  for (int k = 1; k <= 3; ++k) {
    LMSimSetTimeNanos(uint64_t(k) * 400000000u);
    LMFUZZ_CHECK(LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_ALL, list) == LM_SUCCESS, "a query works");
  }
  LMTrackableListDestroy(list);
  LMTrackableConfigDestroy(config);
  LMTrackingDestroy(tracking);
}

int Load(const std::string& doc) {
  LMSimReset();
  LMFUZZ_CHECK(LMSimConfigure(R"({"clock": "manual", "tracking": {"initializing_s": 0},
                                  "world": {"items": [{"type": "poster", "image": "dots", "width": 0.5}]}})") ==
                   LM_SUCCESS,
               "the base world is accepted");
  const int32_t before = LMSimGetWorldPosterCount();
  if (LMSimConfigure(doc.c_str()) != LM_SUCCESS) {
    LMFUZZ_CHECK(LMSimGetLastError(nullptr, 0) > 0, "a refusal says why");
    LMFUZZ_CHECK(LMSimGetWorldPosterCount() == before, "a refused world keeps the previous one");
    return 0;
  }
  CheckWorld();
  return 0;
}

}  // namespace

int WorldRoom(const uint8_t* data, size_t size) {
  static InputFile file(".json");
  file.Write(data, size);
  return Load(
      R"({"clock": "manual", "tracking": {"initializing_s": 0}, "trackables": {"rate_hz": 2}, "world": {"file": ")" +
      file.Path() + "\"}}");
}

int WorldGltf(const uint8_t* data, size_t size) {
  static InputFile text(".gltf"), binary(".glb");
  const bool glb = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  InputFile& file = glb ? binary : text;
  file.Write(data, size);
  return Load(
      R"({"clock": "manual", "tracking": {"initializing_s": 0}, "trackables": {"rate_hz": 2}, "world": {"gltf": ")" +
      file.Path() + "\"}}");
}

}  // namespace LMFuzz
