/*
 * Numbers the controller rig's anchors from 0 without gaps, so that a value can serve directly as
 * an array index, and gives each one a printable name.
 */
#pragma once
// The anchors of the controller rig that the pointer, the laser and the capture preview follow.
#include <cstdint>

namespace LMKernal {

enum class ControllerAnchorEnum : int32_t {
  GazePoseTrackerAnchor = 0,
  RightPoseTrackerAnchor = 1,
  LeftPoseTrackerAnchor = 2,
  RightModelAnchor = 3,
  LeftModelAnchor = 4,
  RightLaserAnchor = 5,
  LeftLaserAnchor = 6,
};

// One more than the highest enumerator, 6. It sizes the helper's anchor array, so an anchor added
// at 7 needs this raised to 8, or its slot fails the bounds check there.
inline constexpr int kControllerAnchorCount = 7;

constexpr const char* ToString(ControllerAnchorEnum v) {
  switch (v) {
    case ControllerAnchorEnum::GazePoseTrackerAnchor:
      return "GazePoseTrackerAnchor";
    case ControllerAnchorEnum::RightPoseTrackerAnchor:
      return "RightPoseTrackerAnchor";
    case ControllerAnchorEnum::LeftPoseTrackerAnchor:
      return "LeftPoseTrackerAnchor";
    case ControllerAnchorEnum::RightModelAnchor:
      return "RightModelAnchor";
    case ControllerAnchorEnum::LeftModelAnchor:
      return "LeftModelAnchor";
    case ControllerAnchorEnum::RightLaserAnchor:
      return "RightLaserAnchor";
    case ControllerAnchorEnum::LeftLaserAnchor:
      return "LeftLaserAnchor";
  }
  return "Unknown";
}

}  // namespace LMKernal
