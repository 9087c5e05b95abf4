// The camera's moving test pattern: colour bars that slide with the frame
// number, under a strip of cells that spells the frame number in binary.
#pragma once

#include <cstdint>

#include "lm_api.h"

namespace lmsim {

// Bytes of one image of the format.
uint32_t ImageSize(int32_t width, int32_t height, LMCameraImageFormat format);

// Draws frame `frame` into `out` (ImageSize bytes). No allocation.
void DrawTestPattern(uint8_t* out, int32_t width, int32_t height, LMCameraImageFormat format, uint32_t frame);

// Draws only the frame-number strip over the top rows of an image.
void DrawFrameStrip(uint8_t* out, int32_t width, int32_t height, LMCameraImageFormat format, uint32_t frame);

// Reads the frame number back; false when the strip is not found.
bool DecodeTestPattern(const uint8_t* data, uint32_t size, int32_t width, int32_t height, LMCameraImageFormat format,
                       uint32_t* frame);

}  // namespace lmsim
