#pragma once
// Descriptor of LMTrackableImageSubsystem, registered under "Subsystem.Trackable.Image".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystem.h"

namespace LMKernal {

class LMTrackableImageSubsystemDescriptor : public IntegratedSubsystemDescriptor<LMTrackableImageSubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.Trackable.Image";
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
