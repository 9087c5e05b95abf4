#pragma once
// The player run in a temporary folder that goes away with the test, and the images it writes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/PlayerRun.h"

namespace PlayerAddonsTest {

namespace fs = std::filesystem;
using PlayerRun::PlayerBinary;
using PlayerRun::ReadFile;

// A fresh folder, removed with everything in it when the test ends (passed or failed).
class ScopedDir : public PlayerRun::ScopedDir {
 public:
  explicit ScopedDir(const std::string& name) : PlayerRun::ScopedDir("lmsdk-addons", name) {}
};

using PlayerResult = PlayerRun::Result;  // stdoutText holds stderr too

// Runs the player with `args` writing into `out`; a small display keeps the run quick.
// Unless `headless` is false the player is told to run without a window.
inline PlayerResult RunPlayer(const fs::path& out, const std::string& args, const std::string& env = "",
                              bool headless = true) {
  PlayerRun::Request request(args, R"({"device": {"display": {"width": 480, "height": 270}}})");
  request.prefix = env;
  request.headless = headless;
  return PlayerRun::Run(out, request);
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
