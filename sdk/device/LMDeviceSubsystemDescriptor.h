#pragma once
// Descriptor of LMDeviceSubsystem, registered under "Subsystem.HMD".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "device/LMDeviceSubsystem.h"

namespace LMKernal {

class LMDeviceSubsystemDescriptor : public IntegratedSubsystemDescriptor<LMDeviceSubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.HMD";
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
