#pragma once
// The head pose tracker's tracking modes (also LMHMDPoseTracker::TrackingType). The values equal
// the native TrackingMode and go to the glasses library unchanged.
#include <cstdint>

namespace LMKernal {

enum class TrackingType : int32_t {
  Tracking6Dof = 0,
  Tracking3Dof = 1,
  Tracking0Dof = 2,
  Tracking0DofStable = 3,
};

inline const char* ToString(TrackingType type) {
  switch (type) {
    case TrackingType::Tracking6Dof:
      return "Tracking6Dof";
    case TrackingType::Tracking3Dof:
      return "Tracking3Dof";
    case TrackingType::Tracking0Dof:
      return "Tracking0Dof";
    case TrackingType::Tracking0DofStable:
      return "Tracking0DofStable";
  }
  return "Unknown";
}

}  // namespace LMKernal
