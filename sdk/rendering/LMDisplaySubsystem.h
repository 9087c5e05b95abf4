#pragma once
// The phone-side display. Running means the glasses' display is ready to receive frames, which
// the eye renderer waits for before it starts.
#include "core/IntegratedSubsystem.h"

namespace LMKernal {

class LMDisplaySubsystemDescriptor;

class LMDisplaySubsystem : public IntegratedSubsystem<LMDisplaySubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMDisplaySubsystem(LMDisplaySubsystemDescriptor* descriptor);

  void Start() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
};

}  // namespace LMKernal
