/*
 * Turns a tracking mode into its enumerator's name; a value outside the enumerators, such as a
 * cast integer, gives "Unknown".
 */
#include "tracking/TrackingMode.h"

namespace LMKernal {

const char* ToString(TrackingMode mode) {
  switch (mode) {
    case TrackingMode::MODE_6DOF:
      return "MODE_6DOF";
    case TrackingMode::MODE_3DOF:
      return "MODE_3DOF";
    case TrackingMode::MODE_0DOF:
      return "MODE_0DOF";
    case TrackingMode::MODE_0DOF_STAB:
      return "MODE_0DOF_STAB";
  }
  return "Unknown";
}

}  // namespace LMKernal
