#pragma once
// A device-facing service with a running flag.

namespace LMKernal {

class ISubsystem {
 public:
  virtual ~ISubsystem() = default;
  virtual bool running() const = 0;
  virtual void SetRunning(bool value) = 0;
};

}  // namespace LMKernal
