#include "core/LMSubsystemManager.h"

#include <atomic>

namespace LMKernal {

namespace {

std::atomic<LMSubsystemManager::DescriptorSource> g_Source{nullptr};

}  // namespace

void LMSubsystemManager::SetDescriptorSource(DescriptorSource source) {
  g_Source.store(source, std::memory_order_release);
}

const std::vector<ISubsystemDescriptor*>& LMSubsystemManager::supportedDescriptors() {
  // Leaked on purpose: subsystems and descriptors live until the process ends, and worker
  // threads may still ask during static destruction.
  static const std::vector<ISubsystemDescriptor*>* list = [] {
    const DescriptorSource source = g_Source.load(std::memory_order_acquire);
    return new std::vector<ISubsystemDescriptor*>(source ? source() : std::vector<ISubsystemDescriptor*>{});
  }();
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
