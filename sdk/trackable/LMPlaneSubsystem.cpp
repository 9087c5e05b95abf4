#include "trackable/LMPlaneSubsystem.h"

#include "trackable/LMPlaneSubsystemDescriptor.h"

namespace LMKernal {

LMPlaneSubsystem::LMPlaneSubsystem(LMPlaneSubsystemDescriptor* descriptor) : IntegratedSubsystem(descriptor) {}

}  // namespace LMKernal
