#pragma once
// PNG and JPEG files of photo pixels in one pass through libpng and libjpeg-turbo: 8-bit RGB or
// RGBA rows (alpha is dropped: photos are opaque), bottom-up as textures hold them. Any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace LMKernal::PhotoCodec {

// channels 3 or 4; `out` is replaced. False with `error` set on failure.
bool EncodeJPEG(const uint8_t* pixels, int width, int height, int channels, int quality, std::vector<uint8_t>& out,
                std::string& error);
bool EncodePNG(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace LMKernal::PhotoCodec
