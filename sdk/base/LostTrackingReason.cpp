/*
 * Maps each tracking-loss reason to its enumerator's name as a string literal, which the caller
 * must not free.
 */
#include "base/LostTrackingReason.h"

namespace LMKernal {

const char* ToString(LostTrackingReason reason) {
  switch (reason) {
    case LostTrackingReason::PRE_INITIALIZING:
      return "PRE_INITIALIZING";
    case LostTrackingReason::NONE:
      return "NONE";
    case LostTrackingReason::INITIALIZING:
      return "INITIALIZING";
    case LostTrackingReason::EXCESSIVE_MOTION:
      return "EXCESSIVE_MOTION";
    case LostTrackingReason::INSUFFICIENT_FEATURES:
      return "INSUFFICIENT_FEATURES";
    case LostTrackingReason::RELOCALIZING:
      return "RELOCALIZING";
    case LostTrackingReason::ENTER_VRMODE:
      return "ENTER_VRMODE";
  }
  // Reached for a number outside the enumerators, such as 6 cast to the type.
  return "Unknown";
}

}  // namespace LMKernal
