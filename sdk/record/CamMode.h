/*
 * Tells photo sessions from video sessions, with None for a mode not chosen, and gives each a
 * printable name.
 */
#pragma once
// What a capture session produces.
#include <cstdint>

namespace LMKernal {

enum class CamMode : int32_t { None = 0, PhotoMode = 1, VideoMode = 2 };

inline const char* ToString(CamMode mode) {
  switch (mode) {
    case CamMode::None:
      return "None";
    case CamMode::PhotoMode:
      return "PhotoMode";
    case CamMode::VideoMode:
      return "VideoMode";
  }
  return "Unknown";
}

}  // namespace LMKernal
