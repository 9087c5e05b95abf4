#pragma once
// PNG and JPEG encode/decode. PNG is written with zlib in a few bands deflated side by side (any
// thread may call; it uses the process's processors for the while) and read through libpng; JPEG
// goes through libjpeg both ways. Pixel rows are bottom-up (GL order).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vexo::ImageCodec {

// Largest image Decode accepts, in pixels (64 MiB of RGBA), so a small file cannot ask for
// gigabytes; each side is also capped at 16384.
inline constexpr int64_t kMaxDecodedPixels = int64_t(4096) * 4096;

// One compression pass each. channels: 1 (grey), 3 (RGB) or 4 (RGBA); `out` is replaced. PNG
// favours speed (zlib level 1, the Up filter): a 1280 x 720 photo in a few tens of milliseconds.
// With `dropAlpha` a 4-channel image is written as RGB (the fourth byte is skipped).
bool EncodePNG(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out,
               std::string& error, bool dropAlpha = false);
// channels: 1 (grey), 3 (RGB) or 4 (RGB with the fourth byte skipped); quality 1..100.
bool EncodeJPG(const uint8_t* pixels, int width, int height, int channels, int quality, std::vector<uint8_t>& out,
               std::string& error);
// Decodes PNG or JPEG into RGBA8; an image larger than kMaxDecodedPixels is refused before
// decoding. `opaque` is set for images without alpha (JPEG, RGB PNG).
bool Decode(std::span<const uint8_t> data, std::vector<uint8_t>& rgba, int& width, int& height, bool& opaque,
            std::string& error);

}  // namespace Vexo::ImageCodec
