// Head trace files (CSV of t_s,px,py,pz,qx,qy,qz,qw): the input is the file's content. A refused
// trace leaves the previous motion in force; an accepted one yields finite poses at any time.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lm_sim.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

// One file per process, rewritten for each input and removed at exit.
class TraceFile {
 public:
  TraceFile() {
    const char* dir = std::getenv("TMPDIR");
    m_Path = std::string(dir && *dir ? dir : "/tmp") + "/lmsdk-fuzz-trace-XXXXXX";
    const int fd = mkstemp(m_Path.data());
    LMFUZZ_CHECK(fd >= 0, "a temporary trace file can be made");
    close(fd);
  }
  ~TraceFile() { std::remove(m_Path.c_str()); }
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

std::array<float, 16> Floats(const LMApiMat4f& m) {
  std::array<float, 16> f;
  std::memcpy(f.data(), &m, sizeof(f));
  return f;
}

bool Finite(const LMApiMat4f& m) {
  for (float v : Floats(m))
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

int HeadTrace(const uint8_t* data, size_t size) {
  static TraceFile file;
  std::FILE* f = std::fopen(file.Path().c_str(), "wb");
  LMFUZZ_CHECK(f != nullptr, "the trace file opens");
  // The first byte picks looping, so both ways of reading past the last sample are tried.
  const bool loop = size > 0 && (data[0] & 1);
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  LMSimReset();
  LMFUZZ_CHECK(LMSimConfigure(R"({"clock": "manual", "head": {"type": "orbit"}})") == LM_SUCCESS,
               "the base configuration is accepted");
  LMApiMat4f before;
  LMSimGetHeadTruthPose(1'000'000'000, LM_SIM_POSE_MODEL, &before);
  const std::string doc = std::string(R"({"head": {"type": "trace", "loop": )") + (loop ? "true" : "false") +
                          R"(, "file": ")" + file.Path() + "\"}}";
  const bool accepted = LMSimConfigure(doc.c_str()) == LM_SUCCESS;
  for (uint64_t t : {uint64_t(0), uint64_t(1'000'000'000), uint64_t(123'456'789'012), ~uint64_t(0)}) {
    LMApiMat4f pose;
    LMFUZZ_CHECK(LMSimGetHeadTruthPose(t, LM_SIM_POSE_MODEL, &pose) == LM_SUCCESS, "a pose at any time");
    LMFUZZ_CHECK(Finite(pose), "poses are finite");
    if (!accepted && t == 1'000'000'000)
      LMFUZZ_CHECK(Floats(pose) == Floats(before), "a refused trace keeps the motion");
  }
  return 0;
}

}  // namespace LMFuzz
