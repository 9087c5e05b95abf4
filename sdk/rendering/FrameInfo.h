#pragma once
// One frame as it goes to the compositor: the two eye textures, the head pose it was rendered
// for (native handedness), the focus plane, the glasses time it will be shown at, and flags.
#include <cstdint>

#include "base/NativeMat4f.h"
#include "base/NativeVector3f.h"

namespace LMKernal {

enum class LMFrameFlags : int32_t {
  LM_FRAME_CHANGED_NONE = 0,
  LM_FRAME_CHANGED_FOCUS_PLANE = 1,
};
const char* ToString(LMFrameFlags flags);

enum class LMTextureType : int32_t {
  LM_TEXTURE_2D = 0,
  LM_TEXTURE_2D_ARRAY = 1,
  LM_TEXTURE_TYPE_NUM = 2,
};
const char* ToString(LMTextureType type);

struct FrameInfo {
  // The left eye texture (native texture pointer).
  uint64_t leftTex = 0;
  // The right eye texture (native texture pointer).
  uint64_t rightTex = 0;
  // The head pose the frame was rendered for, native handedness.
  NativeMat4f headPose;
  // A point of the focus plane.
  NativeVector3f focusPosition;
  // The focus plane's normal.
  NativeVector3f normalPosition;
  // Glasses time the frame is shown at, in nanoseconds.
  uint64_t presentTime = 0;
  // Whether the focus plane changed.
  LMFrameFlags changeFlag = LMFrameFlags::LM_FRAME_CHANGED_NONE;
  // 2D textures or a texture array.
  LMTextureType textureType = LMTextureType::LM_TEXTURE_2D;
  // The native frame handle.
  uint64_t frameHandle = 0;
};
static_assert(sizeof(FrameInfo) == 8 + 8 + 64 + 12 + 12 + 8 + 4 + 4 + 8, "FrameInfo is a packed wire record");

}  // namespace LMKernal
