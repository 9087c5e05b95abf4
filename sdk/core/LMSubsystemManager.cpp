#include "core/LMSubsystemManager.h"

#include "device/LMDeviceSubsystemDescriptor.h"
#include "rendering/LMDisplaySubsystemDescriptor.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"
#include "tracking/LMTrackingSubsystemDescriptor.h"

namespace LMKernal {

const std::vector<ISubsystemDescriptor*>& LMSubsystemManager::supportedDescriptors() {
  // Leaked on purpose: subsystems and descriptors live until the process ends, and worker
  // threads may still ask during static destruction.
  static const std::vector<ISubsystemDescriptor*>* list = new std::vector<ISubsystemDescriptor*>{
      new LMTrackingSubsystemDescriptor(),       new LMTrackableSubsystemDescriptor(),
      new LMTrackableImageSubsystemDescriptor(), new LMPlaneSubsystemDescriptor(),
      new LMDeviceSubsystemDescriptor(),         new LMDisplaySubsystemDescriptor(),
  };
  return *list;
}

void LMSubsystemManager::GetAllSubsystemDescriptors(std::vector<ISubsystemDescriptor*>& descriptors) {
  descriptors.clear();
  const auto& all = supportedDescriptors();
  descriptors.insert(descriptors.end(), all.begin(), all.end());
}

std::vector<ISubsystemDescriptor*> LMSubsystemManager::GetAllSubsystemDescriptors() {
  std::vector<ISubsystemDescriptor*> out;
  GetAllSubsystemDescriptors(out);
  return out;
}

}  // namespace LMKernal
