#include "FrameTimes.h"

#include <cstdio>
#include <filesystem>

namespace Player {

bool WriteFrameTimesCsv(const std::string& path, const std::vector<double>& wallMs, const std::vector<double>& sdkUs,
                        const std::vector<double>& compositorUs, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fprintf(f, "frame,wall_ms,sdk_us,compositor_us\n") > 0;
  for (size_t i = 0; ok && i < wallMs.size(); ++i) {
    const double sdk = i < sdkUs.size() ? sdkUs[i] : 0.0;
    const double comp = i < compositorUs.size() ? compositorUs[i] : -1.0;
    if (comp >= 0)
      ok = std::fprintf(f, "%zu,%.4f,%.2f,%.2f\n", i, wallMs[i], sdk, comp) > 0;
    else
      ok = std::fprintf(f, "%zu,%.4f,%.2f,\n", i, wallMs[i], sdk) > 0;
  }
  ok = (std::fclose(f) == 0) && ok;
  if (ok) fs::rename(tmp, path, ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Player
