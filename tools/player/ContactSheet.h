#pragma once
// One PNG of several images: each scaled to a tile of the same size, laid out in rows, with its
// caption under it, and beside it (scaled to fit half a tile's width) what it comes with, if any.
#include <string>
#include <vector>

namespace Player {

struct SheetImage {
  std::string path;
  std::string caption;
  std::string beside;  // PNG or JPEG; empty: none
};

// Writes the sheet to `out` (beside it first, then renamed). False with `error` when an image
// cannot be read or the sheet cannot be written; nothing is left behind then.
bool WriteContactSheet(const std::vector<SheetImage>& images, const std::string& out, int tileWidth, int columns,
                       std::string& error);

}  // namespace Player
