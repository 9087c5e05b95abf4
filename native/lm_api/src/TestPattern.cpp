/*
 * Draws a test image that carries its own frame number and reads that number back from the pixels.
 * StripHeight and a cell width of width / 40 are shared by drawing and decoding; Bit lays out the
 * cells, and the decoder undoes the same order, so a layout change must touch both.
 * DrawTestPattern builds one strip row and one bar row and copies them downwards. Decoding needs
 * the width, height and format used for drawing.
 */
#include "TestPattern.h"

#include <cstring>

namespace lmsim {

namespace {

// Start marker, 32 bits of the number (most significant first), end marker.
constexpr int kCells = 40;
constexpr uint8_t kStart[4] = {1, 0, 1, 0};
constexpr uint8_t kEnd[4] = {0, 1, 0, 1};

// One twelfth of the height, at least 8 rows but not above half the image, rounded down to even:
// 480 gives 40, 300 gives 25 and then 24. An even count lets strip / 2 chroma rows cover the strip
// exactly.
int StripHeight(int32_t height) {
    int h = height / 12;
    if (h < 8) h = 8;
    if (h > height / 2) h = height / 2;
    return h & ~1;
}

bool Bit(uint32_t frame, int cell) {
    if (cell < 4) return kStart[cell];
    if (cell >= 36) return kEnd[cell - 36];
    // Cell 4 holds bit 31 and cell 35 holds bit 0, so frame 5 sets cells 33 and 35.
    return (frame >> (31 - (cell - 4))) & 1u;
}

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kBars[8] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                          {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};

uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
// Full-range BT.601.
uint8_t Y(Rgb c) { return Clamp((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8); }
// The weights sum to zero, so a grey gives 128 in both chroma planes. Pure blue reaches 32768 >> 8
// = 128, then 256 with the offset, which Clamp brings back to 255.
uint8_t U(Rgb c) { return Clamp(((-43 * c.r - 85 * c.g + 128 * c.b + 128) >> 8) + 128); }
uint8_t V(Rgb c) { return Clamp(((128 * c.r - 107 * c.g - 21 * c.b + 128) >> 8) + 128); }

// Bars move left by 4 pixels a frame and wrap at the period. At width 640 a bar is 80 wide; frame
// 10 shifts by 40, so x = 40 falls in bar 1. The 64-bit product keeps a large frame number from
// wrapping before the remainder.
int BarAt(int x, int width, uint32_t frame) {
    int barw = width / 8;
    if (barw < 1) barw = 1;
    const int period = barw * 8;
    const int shift = int((uint64_t(frame) * 4) % uint64_t(period));
    return ((x + shift) % period) / barw;
}

}  // namespace

uint32_t ImageSize(int32_t width, int32_t height, LMCameraImageFormat format) {
    const uint32_t px = uint32_t(width) * uint32_t(height);
    return format == LM_IMAGE_FORMAT_YUV_420_888 ? px + px / 2 : px * 3;
}

void DrawTestPattern(uint8_t* out, int32_t width, int32_t height, LMCameraImageFormat format, uint32_t frame) {
    const int strip = StripHeight(height);
    // The width must be at least kCells, since x is divided by this below.
    const int cellw = width / kCells;
    if (format == LM_IMAGE_FORMAT_RGB_888) {
        const size_t stride = size_t(width) * 3;
        // Strip: one row, repeated.
        uint8_t* row = out;
        for (int x = 0; x < width; ++x) {
            const int cell = x / cellw;
            // Columns left over by the division stay black: width 650 gives 16-pixel cells that
            // end at 640, and cell 40 must not reach Bit.
            const uint8_t v = (cell < kCells && Bit(frame, cell)) ? 255 : 0;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
        for (int y = 1; y < strip; ++y) std::memcpy(out + y * stride, row, stride);
        // Bars: one row, repeated.
        row = out + size_t(strip) * stride;
        for (int x = 0; x < width; ++x) {
            const Rgb c = kBars[BarAt(x, width, frame)];
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        for (int y = strip + 1; y < height; ++y) std::memcpy(out + y * stride, row, stride);
        return;
    }
    // YUV_420_888, planar.
    uint8_t* yp = out;
    uint8_t* up = out + size_t(width) * height;
    uint8_t* vp = up + size_t(width / 2) * (height / 2);
    for (int x = 0; x < width; ++x) {
        const int cell = x / cellw;
        yp[x] = (cell < kCells && Bit(frame, cell)) ? 255 : 0;
    }
    for (int y = 1; y < strip; ++y) std::memcpy(yp + size_t(y) * width, yp, width);
    uint8_t* bar = yp + size_t(strip) * width;
    for (int x = 0; x < width; ++x) bar[x] = Y(kBars[BarAt(x, width, frame)]);
    for (int y = strip + 1; y < height; ++y) std::memcpy(yp + size_t(y) * width, bar, width);
    const int cw = width / 2, ch = height / 2, cstrip = strip / 2;
    for (int x = 0; x < cw; ++x) {
        // One chroma sample covers two luma columns, hence 2 * x. The row at cstrip is filled
        // first because the loop below copies it to the rows under it.
        const Rgb c = kBars[BarAt(2 * x, width, frame)];
        up[size_t(cstrip) * cw + x] = U(c);
        vp[size_t(cstrip) * cw + x] = V(c);
    }
    for (int y = 0; y < ch; ++y) {
        if (y < cstrip) {
            std::memset(up + size_t(y) * cw, 128, cw);
            std::memset(vp + size_t(y) * cw, 128, cw);
        } else if (y > cstrip) {
            std::memcpy(up + size_t(y) * cw, up + size_t(cstrip) * cw, cw);
            std::memcpy(vp + size_t(y) * cw, vp + size_t(cstrip) * cw, cw);
        }
    }
}

void DrawFrameStrip(uint8_t* out, int32_t width, int32_t height, LMCameraImageFormat format, uint32_t frame) {
    const int strip = StripHeight(height);
    const int cellw = width / kCells;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell = x / cellw;
            const uint8_t v = (cell < kCells && Bit(frame, cell)) ? 255 : 0;
            if (format == LM_IMAGE_FORMAT_RGB_888) {
                uint8_t* p = out + (size_t(y) * width + x) * 3;
                p[0] = p[1] = p[2] = v;
            } else {
                out[size_t(y) * width + x] = v;
            }
        }
    // Neutral chroma removes the colour the image had under the strip.
    if (format == LM_IMAGE_FORMAT_YUV_420_888) {
        uint8_t* up = out + size_t(width) * height;
        uint8_t* vp = up + size_t(width / 2) * (height / 2);
        for (int y = 0; y < strip / 2; ++y) {
            std::memset(up + size_t(y) * (width / 2), 128, size_t(width / 2));
            std::memset(vp + size_t(y) * (width / 2), 128, size_t(width / 2));
        }
    }
}

bool DecodeTestPattern(const uint8_t* data, uint32_t size, int32_t width, int32_t height, LMCameraImageFormat format,
                       uint32_t* frame) {
    if (!data || width < kCells || height < 16 || size < ImageSize(width, height, format)) return false;
    const int strip = StripHeight(height);
    const int cellw = width / kCells;
    const int y = strip / 2;
    uint32_t value = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        // Samples the centre of the cell, away from its neighbours: at width 640, cell 4 is read
        // at x = 72.
        const int x = cell * cellw + cellw / 2;
        int lum;
        if (format == LM_IMAGE_FORMAT_RGB_888) {
            const uint8_t* p = data + (size_t(y) * width + x) * 3;
            lum = (p[0] + p[1] + p[2]) / 3;
        } else {
            lum = data[size_t(y) * width + x];
        }
        const bool bit = lum > 127;
        if (cell < 4) {
            if (bit != bool(kStart[cell])) return false;
        } else if (cell >= 36) {
            if (bit != bool(kEnd[cell - 36])) return false;
        } else {
            // Shifting in 32 bits, highest first, rebuilds the number; the caller's value is left
            // untouched if a marker fails.
            value = (value << 1) | (bit ? 1u : 0u);
        }
    }
    *frame = value;
    return true;
}

}  // namespace lmsim
