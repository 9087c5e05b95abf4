#pragma once
// Descriptor of LMTrackableSubsystem, registered under "Subsystem.Trackable".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystem.h"

namespace LMKernal {

class LMTrackableSubsystemDescriptor : public IntegratedSubsystemDescriptor<LMTrackableSubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.Trackable";
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
