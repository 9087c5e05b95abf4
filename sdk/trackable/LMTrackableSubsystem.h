#pragma once
// The trackables subsystem. The simulated glasses detect nothing, so it only keeps its running
// state; queries find no trackables.
#include "core/IntegratedSubsystem.h"

namespace LMKernal {

class LMTrackableSubsystemDescriptor;

class LMTrackableSubsystem : public IntegratedSubsystem<LMTrackableSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMTrackableSubsystem(LMTrackableSubsystemDescriptor* descriptor);
};

}  // namespace LMKernal
