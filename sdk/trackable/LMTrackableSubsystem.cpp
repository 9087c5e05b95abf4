#include "trackable/LMTrackableSubsystem.h"

#include "trackable/LMTrackableSubsystemDescriptor.h"

namespace LMKernal {

LMTrackableSubsystem::LMTrackableSubsystem(LMTrackableSubsystemDescriptor* descriptor)
    : IntegratedSubsystem(descriptor) {}

}  // namespace LMKernal
