/*
 * Shrinks, compares, loads and stores the RGBA images that snapshots consist of. Downscale makes
 * the small image, ReadPng fetches the stored one, and CompareSnapshots measures the two against
 * both limits and paints a diff, which WritePng can save like the others. The functions share no
 * state.
 */
#include "SnapshotImages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "vexo/AtomicFile.h"
#include "vexo/graphics/ImageCodec.h"

namespace Player {

// Sizes round down: 1282 pixels at scale 4 give 320, and the last two columns are dropped. A side
// shorter than the scale still gives one pixel.
RgbaImage Downscale(const std::vector<uint8_t>& rgba, int width, int height, int scale) {
  RgbaImage out;
  scale = std::max(1, scale);
  out.width = std::max(1, width / scale);
  out.height = std::max(1, height / scale);
  out.rgba.assign(size_t(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0}, n = 0;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const int sx = x * scale + dx, sy = y * scale + dy;
          // Happens only when a side is shorter than the scale; n then counts just the pixels that
          // exist.
          if (sx >= width || sy >= height) continue;
          const uint8_t* p = &rgba[(size_t(sy) * width + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
          ++n;
        }
      uint8_t* o = &out.rgba[(size_t(y) * out.width + x) * 4];
      // Adding n / 2 rounds to nearest: a sum of 11 over 4 pixels gives 3, not 2.
      for (int c = 0; c < 4; ++c) o[c] = uint8_t(n ? (sum[c] + n / 2) / n : 0);
      o[3] = 255;
    }
  return out;
}

SnapshotResult CompareSnapshots(const RgbaImage& expected, const RgbaImage& actual, const SnapshotCompare& limits) {
  SnapshotResult r;
  // Images of different size cannot be paired up, so match stays false and the actual image serves
  // as the diff.
  if (expected.width != actual.width || expected.height != actual.height) {
    r.why = fmt::format("size {}x{}, expected {}x{}", actual.width, actual.height, expected.width, expected.height);
    r.diff = actual;
    return r;
  }
  const size_t pixels = size_t(expected.width) * expected.height;
  r.diff.width = expected.width;
  r.diff.height = expected.height;
  r.diff.rgba.resize(pixels * 4);
  size_t differing = 0;
  double squared = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* e = &expected.rgba[i * 4];
    const uint8_t* a = &actual.rgba[i * 4];
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(int(e[c]) - int(a[c]));
      // The worst colour channel decides for the pixel, and a difference equal to the tolerance
      // still passes. Alpha is not compared.
      worst = std::max(worst, d);
      squared += double(d) * d;
    }
    uint8_t* o = &r.diff.rgba[i * 4];
    if (worst > limits.pixelTolerance) {
      ++differing;
      o[0] = 255;
      o[1] = o[2] = 0;
    } else {
      const uint8_t grey = uint8_t((int(e[0]) + e[1] + e[2]) / 12);  // a quarter of the brightness
      o[0] = o[1] = o[2] = grey;
    }
    o[3] = 255;
  }
  r.differing = pixels ? double(differing) / double(pixels) : 0;
  const double mse = pixels ? squared / double(pixels * 3) : 0;
  // Catches a slight shift of the whole image that no single pixel reveals. With each channel off
  // by 9 the mean square is 81 and the result about 29.1 dB, under the default 30, though 9 is
  // well within the tolerance of 24. A zero mse would divide by zero, hence the fixed 999.
  r.psnrDb = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 999;
  std::vector<std::string> fails;
  if (r.differing > limits.maxDiffering)
    fails.push_back(
        fmt::format("{:.3f}% of pixels differ (at most {:.3f}%)", r.differing * 100, limits.maxDiffering * 100));
  if (r.psnrDb < limits.minPsnrDb)
    fails.push_back(fmt::format("PSNR {:.1f} dB (at least {:.1f})", r.psnrDb, limits.minPsnrDb));
  // Both limits must hold. At 320x90 the default share of 0.002 lets 57 of 28800 pixels differ; 58
  // fail.
  r.match = fails.empty();
  for (size_t i = 0; i < fails.size(); ++i) r.why += (i ? "; " : "") + fails[i];
  return r;
}

std::optional<RgbaImage> ReadPng(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  RgbaImage image;
  bool opaque = false;
  std::string why;
  // An empty file is turned away before decoding, and the message then has no reason attached.
  if (bytes.empty() || !Vexo::ImageCodec::Decode(bytes, image.rgba, image.width, image.height, opaque, why)) {
    error = "cannot decode " + path + (why.empty() ? "" : ": " + why);
    return std::nullopt;
  }
  return image;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
  std::vector<uint8_t> png;
  if (!Vexo::ImageCodec::EncodePNG(image.rgba.data(), image.width, image.height, 4, png, error, true)) return false;
  return Vexo::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                   error);
}

}  // namespace Player
