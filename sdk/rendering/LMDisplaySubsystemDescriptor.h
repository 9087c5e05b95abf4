#pragma once
// Descriptor of LMDisplaySubsystem, registered under "Subsystem.Display".
#include <string>

#include "core/IntegratedSubsystemDescriptor.h"
#include "rendering/LMDisplaySubsystem.h"

namespace LMKernal {

class LMDisplaySubsystemDescriptor : public IntegratedSubsystemDescriptor<LMDisplaySubsystem> {
 public:
  // The subsystem's id.
  static constexpr const char* Name = "Subsystem.Display";
  std::string id() const override { return Name; }
};

}  // namespace LMKernal
