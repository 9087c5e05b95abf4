#pragma once
// The UI's built-in bitmap font: printable ASCII (32..126), 5x7 glyphs in a 6x8 cell.
// Characters outside that range draw as '?'. Pure data and pixel maths; usable on any thread.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Vexo {

class BitmapFont {
 public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;
  static constexpr int kCellWidth = 6;   // glyph plus one column of spacing
  static constexpr int kCellHeight = 8;  // glyph plus one row of spacing

  // True when the pixel (x to the right, y downwards from the glyph's top-left) is set.
  static bool GlyphPixel(char c, int x, int y);

  // Size in pixels of the text at scale 1: lines split at '\n'.
  static int MeasureWidth(std::string_view text);
  static int MeasureHeight(std::string_view text);

  // Rasterises the text into a width x height coverage mask (row 0 at the top), each font pixel
  // drawn as a scale x scale block starting at (originX, originY). Pixels off the mask are clipped.
  static void Rasterize(std::string_view text, int scale, int originX, int originY, int width, int height,
                        std::vector<uint8_t>& mask);
};

}  // namespace Vexo
