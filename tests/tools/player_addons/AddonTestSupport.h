#pragma once
// Running the player binary in a temporary folder that goes away with the test, and reading the
// images it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace PlayerAddonsTest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it when the test ends (passed or failed).
class ScopedDir {
 public:
  explicit ScopedDir(const std::string& name)
      : m_Path(fs::temp_directory_path() / ("lmsdk-addons-" + std::to_string(getpid())) / name) {
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
  }
  ~ScopedDir() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
    fs::remove(m_Path.parent_path(), ec);  // only when empty
  }
  const fs::path& path() const { return m_Path; }

 private:
  fs::path m_Path;
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline fs::path PlayerBinary() { return fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player"; }

struct PlayerResult {
  int status = -1;
  nlohmann::json summary;
  std::string log, output;
};

// Runs the player with `args` writing into `out`; a small display keeps the run quick.
// Unless `headless` is false the player is told to run without a window.
inline PlayerResult RunPlayer(const fs::path& out, const std::string& args, const std::string& env = "",
                              bool headless = true) {
  std::ofstream(out / "sim.json") << R"({"device": {"display": {"width": 480, "height": 270}}})";
  std::string cmd = env + " " + PlayerBinary().string() + (headless ? " --headless" : "") + " --out " + out.string() +
                    " --sim " + (out / "sim.json").string() + " " + args + " > " + (out / "stdout.txt").string() +
                    " 2>&1";
  PlayerResult r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (fs::exists(out / "summary.json")) r.summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
  r.log = ReadFile(out / "player.log");
  r.output = ReadFile(out / "stdout.txt");
  return r;
}

struct Rgba {
  std::vector<uint8_t> pixels;  // rows top to bottom
  int width = 0, height = 0;
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

inline bool ReadPng(const fs::path& p, Rgba& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Share of pixels in the rectangle brighter than black (any channel above 24).
inline double LitShare(const Rgba& img, int x0, int y0, int x1, int y1) {
  long lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const uint8_t* p = img.at(x, y);
      if (p[0] > 24 || p[1] > 24 || p[2] > 24) ++lit;
    }
  return all ? double(lit) / double(all) : 0.0;
}

}  // namespace PlayerAddonsTest
