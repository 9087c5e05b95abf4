#pragma once
// The four lifecycle operations every subsystem and provider answers.

namespace LMKernal {

class ILifecycle {
 public:
  virtual ~ILifecycle() = default;
  // Starts the service.
  virtual void Start() = 0;
  // Pauses it (the application is paused).
  virtual void Pause() = 0;
  // Resumes it after a pause.
  virtual void Resume() = 0;
  // Stops it for good.
  virtual void Stop() = 0;
};

}  // namespace LMKernal
