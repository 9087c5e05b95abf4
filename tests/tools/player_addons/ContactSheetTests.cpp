// The contact sheet: tiles in rows with their captions, and no file left behind on failure.
#include <gtest/gtest.h>

#include <vector>

#include "AddonTestSupport.h"
#include "ContactSheet.h"
#include "vexo/graphics/ImageCodec.h"

namespace Player {
namespace {

using namespace PlayerAddonsTest;

// Writes an opaque one-colour PNG through the engine's encoder. With a flat colour, a scaled tile
// can be checked at its centre for exact values. The helper returns void because ASSERT_TRUE
// leaves its function with a bare return.
void WriteSolid(const fs::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = 255;
  }
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(Vexo::ImageCodec::EncodePNG(pixels.data(), w, h, 4, png, error)) << error;
  // The stream is a temporary, so the file is closed at the end of this statement, before a caller
  // passes the path on.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST(ContactSheet, LaysOutScaledTilesInRowsWithCaptions) {
  ScopedDir dir("sheet");
  WriteSolid(dir.path() / "a.png", 400, 100, 250, 0, 0);
  WriteSolid(dir.path() / "b.png", 400, 100, 0, 250, 0);
  WriteSolid(dir.path() / "c.png", 400, 100, 0, 0, 250);
  std::string error;
  const fs::path out = dir.path() / "sheet.png";
  // Tiles are 200 wide in 2 columns: a 400 x 100 source shrinks to 200 x 50, and the third tile
  // starts a second row whose other cell stays empty.
  ASSERT_TRUE(WriteContactSheet({{(dir.path() / "a.png").string(), "A", ""},
                                 {(dir.path() / "b.png").string(), "B", ""},
                                 {(dir.path() / "c.png").string(), "C", ""}},
                                out.string(), 200, 2, error))
      << error;
  Rgba sheet;
  ASSERT_TRUE(ReadPng(out, sheet));
  // Two columns of 200 + 2 x 8 padding; two rows of 50 + caption (3 x 8 + 16) + 8.
  EXPECT_EQ(sheet.width, 2 * 216);
  EXPECT_EQ(sheet.height, 2 * (50 + 40 + 8));
  auto expectColour = [&](int x, int y, int r, int g, int b) {
    const uint8_t* p = sheet.at(x, y);
    EXPECT_EQ(int(p[0]), r) << x << "," << y;
    EXPECT_EQ(int(p[1]), g) << x << "," << y;
    EXPECT_EQ(int(p[2]), b) << x << "," << y;
  };
  expectColour(8 + 100, 8 + 25, 250, 0, 0);        // first row, first tile
  expectColour(216 + 8 + 100, 8 + 25, 0, 250, 0);  // first row, second tile
  expectColour(8 + 100, 98 + 8 + 25, 0, 0, 250);   // second row
  expectColour(216 + 100, 98 + 40, 40, 40, 48);    // the empty cell shows the background
  // A caption under the first tile: some bright text pixels below it.
  int text = 0;
  // The caption band runs from 8 + 50 = 58 to the cell's end at 98. Red 235 picks out the text,
  // since the tile has 250 and the background 40.
  for (int y = 58; y < 98; ++y)
    for (int x = 8; x < 208; ++x) text += sheet.at(x, y)[0] == 235 ? 1 : 0;
  EXPECT_GT(text, 20);
}

TEST(ContactSheet, AnUnreadableImageFailsAndLeavesNoFile) {
  ScopedDir dir("sheet-bad");
  WriteSolid(dir.path() / "a.png", 40, 10, 9, 9, 9);
  std::ofstream(dir.path() / "broken.png") << "not a png";
  std::string error;
  const fs::path out = dir.path() / "sheet.png";
  // Only the second image is bad: one readable tile must not be enough for a partial sheet, and
  // the error has to name the culprit.
  EXPECT_FALSE(
      WriteContactSheet({{(dir.path() / "a.png").string(), "A", ""}, {(dir.path() / "broken.png").string(), "B", ""}},
                        out.string(), 20, 2, error));
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
  // An empty tile list is a failure too, not an empty sheet.
  EXPECT_FALSE(WriteContactSheet({}, out.string(), 20, 2, error));
  EXPECT_FALSE(WriteContactSheet({{(dir.path() / "missing.png").string(), "M", ""}}, out.string(), 20, 2, error));
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace Player
