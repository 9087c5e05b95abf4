#pragma once
// A device-facing service with a running flag.

namespace LMKernal {

class ISubsystem {
 public:
  virtual ~ISubsystem() = default;
  // Whether the subsystem is running.
  virtual bool running() const = 0;
  // Sets the running flag.
  virtual void SetRunning(bool value) = 0;
};

}  // namespace LMKernal
