#include "trackable/LMTrackableImageSubsystem.h"

#include "trackable/LMTrackableImageSubsystemDescriptor.h"

namespace LMKernal {

LMTrackableImageSubsystem::LMTrackableImageSubsystem(LMTrackableImageSubsystemDescriptor* descriptor)
    : IntegratedSubsystem(descriptor) {}

}  // namespace LMKernal
