#pragma once
// The four lifecycle operations every subsystem and provider answers.

namespace LMKernal {

class ILifecycle {
 public:
  virtual ~ILifecycle() = default;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
};

}  // namespace LMKernal
