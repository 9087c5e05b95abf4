#pragma once
// One PNG of several images: each scaled to a tile of the same size, laid out in rows, with its
// caption under it.
#include <string>
#include <vector>

namespace Player {

struct SheetImage {
  std::string path;
  std::string caption;
};

// Writes the sheet to `out` (beside it first, then renamed). False with `error` when an image
// cannot be read or the sheet cannot be written; nothing is left behind then.
bool WriteContactSheet(const std::vector<SheetImage>& images, const std::string& out, int tileWidth, int columns,
                       std::string& error);

}  // namespace Player
