#pragma once
// The plane subsystem. The simulated glasses detect nothing, so it only keeps its running
// state; queries find no trackables.
#include "core/IntegratedSubsystem.h"

namespace LMKernal {

class LMPlaneSubsystemDescriptor;

class LMPlaneSubsystem : public IntegratedSubsystem<LMPlaneSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMPlaneSubsystem(LMPlaneSubsystemDescriptor* descriptor);
};

}  // namespace LMKernal
