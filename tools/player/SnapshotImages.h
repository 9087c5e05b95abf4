#pragma once
// The images a replay checks: the display scaled down (a box filter, so the stored images stay
// small and a pixel's noise averages out), compared with the stored one per pixel (a tolerance per
// channel, a share of pixels that may differ) and as a whole (PSNR), with a diff image.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SessionFile.h"

namespace Player {

struct RgbaImage {
  std::vector<uint8_t> rgba;  // rows top to bottom
  int width = 0, height = 0;
};

RgbaImage Downscale(const std::vector<uint8_t>& rgba, int width, int height, int scale);

struct SnapshotResult {
  bool match = false;
  std::string why;       // what failed, empty for a match
  double differing = 1;  // share of pixels beyond the tolerance
  double psnrDb = 0;     // infinite for equal images (reported as 999)
  RgbaImage diff;        // the expected image dimmed, differing pixels red
};
SnapshotResult CompareSnapshots(const RgbaImage& expected, const RgbaImage& actual, const SnapshotCompare& limits);

std::optional<RgbaImage> ReadPng(const std::string& path, std::string& error);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);

}  // namespace Player
