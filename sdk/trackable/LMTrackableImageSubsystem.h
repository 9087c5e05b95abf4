#pragma once
// The tracked-image subsystem. The simulated glasses detect nothing, so it only keeps its running
// state; queries find no trackables.
#include "core/IntegratedSubsystem.h"

namespace LMKernal {

class LMTrackableImageSubsystemDescriptor;

class LMTrackableImageSubsystem : public IntegratedSubsystem<LMTrackableImageSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMTrackableImageSubsystem(LMTrackableImageSubsystemDescriptor* descriptor);
};

}  // namespace LMKernal
