#include "rendering/FrameInfo.h"

namespace LMKernal {

const char* ToString(LMFrameFlags flags) {
  switch (flags) {
    case LMFrameFlags::LM_FRAME_CHANGED_NONE:
      return "LM_FRAME_CHANGED_NONE";
    case LMFrameFlags::LM_FRAME_CHANGED_FOCUS_PLANE:
      return "LM_FRAME_CHANGED_FOCUS_PLANE";
  }
  return "Unknown";
}

const char* ToString(LMTextureType type) {
  switch (type) {
    case LMTextureType::LM_TEXTURE_2D:
      return "LM_TEXTURE_2D";
    case LMTextureType::LM_TEXTURE_2D_ARRAY:
      return "LM_TEXTURE_2D_ARRAY";
    case LMTextureType::LM_TEXTURE_TYPE_NUM:
      return "LM_TEXTURE_TYPE_NUM";
  }
  return "Unknown";
}

}  // namespace LMKernal
