#pragma once
// Descriptor of LMPlaneSubsystem, registered under "Subsystem.Trackable.Plane".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "trackable/LMPlaneSubsystem.h"

namespace LMKernal {

class LMPlaneSubsystemDescriptor : public IntegratedSubsystemDescriptor<LMPlaneSubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.Trackable.Plane";
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
