#pragma once
// Descriptor of LMTrackingSubsystem, registered under "Subsystem.Tracking".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "tracking/LMTrackingSubsystem.h"

namespace LMKernal {

class LMTrackingSubsystemDescriptor : public IntegratedSubsystemDescriptor<LMTrackingSubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.Tracking";
  // Name.
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
