// The simulated glasses' JSON configuration: a refused document leaves the previous configuration
// in force and says why; an accepted one reads back as a document that is accepted again and
// describes the same configuration, and the head motion it sets can be queried at any time.
#include <cmath>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "lm_sim.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

std::string ConfigJson() {
  const int32_t n = LMSimGetConfigJson(nullptr, 0);
  std::string s(size_t(n) + 1, '\0');
  LMSimGetConfigJson(s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

std::string LastError() {
  const int32_t n = LMSimGetLastError(nullptr, 0);
  std::string s(size_t(n) + 1, '\0');
  LMSimGetLastError(s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

// Same structure and values; numbers may differ in their last bits (a rotation is normalised
// again when read back).
bool SameConfig(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x == y || std::fabs(x - y) <= 1e-9 * std::fmax(std::fabs(x), std::fabs(y));
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !SameConfig(it.value(), b[it.key()])) return false;
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameConfig(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace

int SimConfig(const uint8_t* data, size_t size) {
  LMSimReset();
  // A configuration other than the defaults is in force before the fuzzed one.
  LMFUZZ_CHECK(LMSimConfigure(R"({"clock": "manual", "head": {"type": "orbit"}})") == LM_SUCCESS,
               "the base configuration is accepted");
  const std::string before = ConfigJson();
  const std::string doc(reinterpret_cast<const char*>(data), size);
  if (LMSimConfigure(doc.c_str()) != LM_SUCCESS) {
    LMFUZZ_CHECK(ConfigJson() == before, "a refused document leaves the configuration unchanged");
    LMFUZZ_CHECK(!LastError().empty(), "a refused document says why");
    return 0;
  }
  const std::string accepted = ConfigJson();
  LMFUZZ_CHECK(LMSimConfigure(accepted.c_str()) == LM_SUCCESS, "the configuration read back is accepted");
  LMFUZZ_CHECK(SameConfig(nlohmann::json::parse(ConfigJson()), nlohmann::json::parse(accepted)),
               "the configuration read back describes the same configuration");
  for (uint64_t t :
       {uint64_t(0), uint64_t(16'666'667), uint64_t(1'000'000'000), uint64_t(3'600'000'000'000), ~uint64_t(0)}) {
    LMApiMat4f pose;
    LMFUZZ_CHECK(LMSimGetHeadTruthPose(t, LM_SIM_POSE_MODEL, &pose) == LM_SUCCESS, "a pose at any time");
    float f[16];
    std::memcpy(f, &pose, sizeof(f));
    for (float v : f) LMFUZZ_CHECK(std::isfinite(v), "poses are finite");
    LMSimGetTrackingReasonAt(t);
  }
  return 0;
}

}  // namespace LMFuzz
