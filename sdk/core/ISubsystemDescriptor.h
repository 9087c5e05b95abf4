#pragma once
// Names a subsystem by a fixed id and makes it.
#include <string>

namespace LMKernal {

class ISubsystem;

class ISubsystemDescriptor {
 public:
  virtual ~ISubsystemDescriptor() = default;
  // The subsystem's fixed id, such as "Subsystem.Tracking".
  virtual std::string id() const = 0;
  // The returned subsystem lives for the rest of the process; never delete it.
  virtual ISubsystem* Create() = 0;
};

}  // namespace LMKernal
