/*
 * Builds the sheet in memory as one bottom-up RGBA buffer and writes it only at the end. Every
 * picture is decoded first, because the first one's proportions set the tile height for the whole
 * grid and the presence of any picture beside a tile sets the cell width. Each cell is then filled
 * with its tile, the picture beside it and its caption. Any failure returns before the output is
 * written.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "vexo/AtomicFile.h"
#include "vexo/graphics/ImageCodec.h"
#include "vexo/ui/BitmapFont.h"

namespace Player {
namespace {

// Four bytes a pixel with no padding between rows. A size of 0 x 0 stands for no picture, which is
// how an image without one beside it is told apart later.
struct Image {
  std::vector<uint8_t> rgba;  // rows bottom-up, as the codec gives them
  int width = 0, height = 0;
};

bool ReadPng(const std::string& path, Image& image, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  bool opaque = false;
  // A stream that failed without reaching its end leaves no bytes, so a partial read is not handed
  // to the decoder.
  if (!f.good() && !f.eof()) bytes.clear();
  if (bytes.empty() || !Vexo::ImageCodec::Decode(bytes, image.rgba, image.width, image.height, opaque, error)) {
    error = "cannot read " + path + (error.empty() ? "" : ": " + error);
    return false;
  }
  return true;
}

// Area average of the source over each destination pixel (rows of both bottom-up); a source
// smaller than the destination is stretched.
void Downscale(const Image& src, uint8_t* dst, int dstStride, int w, int h) {
  for (int y = 0; y < h; ++y) {
    // The max keeps at least one source row in each span, so n below is not zero. Stretching 2
    // rows to 4 reads source rows 0, 0, 1, 1.
    const int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
      // A 32-bit sum holds 255 times about 16.8 million, which bounds the source pixels one
      // destination pixel may cover.
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += src.rgba[(size_t(sy) * src.width + sx) * 4 + c];
      const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
      uint8_t* d = dst + size_t(y) * dstStride + size_t(x) * 4;
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / n);
      d[3] = 255;
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetImage>& images, const std::string& out, int tileWidth, int columns,
                       std::string& error) {
  if (images.empty() || tileWidth <= 0 || columns <= 0) {
    error = "nothing to put on the contact sheet";
    return false;
  }
  std::vector<Image> decoded(images.size()), besides(images.size());
  bool anyBeside = false;
  for (size_t i = 0; i < images.size(); ++i) {
    if (!ReadPng(images[i].path, decoded[i], error)) return false;
    if (!images[i].beside.empty()) {
      if (!ReadPng(images[i].beside, besides[i], error)) return false;
      anyBeside = true;
    }
  }
  // The first image sets the shape for all: at tileWidth 320, a 1920 x 1080 image gives 320 * 1080
  // / 1920 = 180, and images of other proportions are stretched to it.
  const int tileHeight = std::max(1, tileWidth * decoded[0].height / std::max(1, decoded[0].width));
  constexpr int kScale = 3, kPad = 8;
  const int captionHeight = Vexo::BitmapFont::kCellHeight * kScale + 2 * kPad;
  const int cols = std::min<int>(columns, int(images.size()));
  // Rounds up, so a part-filled last row is kept: 5 images in 3 columns give (5 + 2) / 3 = 2 rows.
  const int rows = (int(images.size()) + cols - 1) / cols;
  const int besideW = anyBeside ? tileWidth / 2 : 0;
  // One picture beside a tile widens every cell, which keeps the columns aligned: tileWidth 320
  // gives 320 + 16 + 168 = 504.
  const int cellW = tileWidth + 2 * kPad + (anyBeside ? besideW + kPad : 0), cellH = tileHeight + captionHeight + kPad;
  const int width = cols * cellW, height = rows * cellH;
  std::vector<uint8_t> sheet(size_t(width) * height * 4, 0);
  for (size_t p = 0; p < sheet.size(); p += 4) {
    sheet[p] = sheet[p + 1] = 40;
    sheet[p + 2] = 48;
    sheet[p + 3] = 255;
  }
  const int stride = width * 4;
  for (size_t i = 0; i < images.size(); ++i) {
    const int col = int(i) % cols, row = int(i) / cols;
    // Bottom-up rows: the first row of tiles sits at the top of the image.
    const int cellTop = height - row * cellH;  // one past the top row of the cell
    const int tileX = col * cellW + kPad, tileY = cellTop - kPad - tileHeight;
    Downscale(decoded[i], sheet.data() + size_t(tileY) * stride + size_t(tileX) * 4, stride, tileWidth, tileHeight);
    if (const Image& b = besides[i]; b.width > 0 && b.height > 0) {
      // Fitted into besideW x tileHeight, keeping its shape, level with the tile's top.
      int w = besideW, h = std::max(1, besideW * b.height / b.width);
      // Too tall at full width, so the height decides instead: a 100 x 200 picture in 160 x 180
      // first gets h = 320, then h = 180 and w = 90.
      if (h > tileHeight) {
        h = tileHeight;
        w = std::max(1, tileHeight * b.width / b.height);
      }
      const int bx = tileX + tileWidth + kPad, by = tileY + tileHeight - h;
      Downscale(b, sheet.data() + size_t(by) * stride + size_t(bx) * 4, stride, w, h);
    }
    std::vector<uint8_t> mask;
    const int capW = cellW - 2 * kPad, capH = captionHeight - kPad;
    Vexo::BitmapFont::Rasterize(images[i].caption, kScale, 0, kPad / 2, capW, capH, mask);
    // The caption area touches the tile's lower edge and ends kPad rows above the cell's bottom.
    const int capBottom = tileY - capH;
    for (int y = 0; y < capH; ++y)
      for (int x = 0; x < capW; ++x)
        if (mask[size_t(y) * capW + x]) {
          // The mask's first row is the top of the text, so its rows are flipped for the bottom-up
          // sheet.
          uint8_t* d = sheet.data() + size_t(capBottom + capH - 1 - y) * stride + size_t(tileX + x) * 4;
          d[0] = d[1] = d[2] = 235;
        }
  }
  std::vector<uint8_t> png;
  if (!Vexo::ImageCodec::EncodePNG(sheet.data(), width, height, 4, png, error)) return false;
  return Vexo::WriteFileAtomically(out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace Player
