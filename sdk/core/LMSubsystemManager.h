#pragma once
// Class-wide registry of the subsystem descriptors that exist, in a fixed order.
// The descriptors belong to the layers above; the session names them (SetDescriptorSource) as the
// program loads. The list is built once on first use, then only read; safe from any thread.
#include <typeinfo>
#include <vector>

#include "core/IntegratedSubsystemDescriptor.h"
#include "core/ISubsystem.h"
#include "core/ISubsystemDescriptor.h"

namespace LMKernal {

class LMSubsystemManager {
 public:
  LMSubsystemManager() = delete;

  // The descriptors, made by the source on first use, in their order.
  static const std::vector<ISubsystemDescriptor*>& supportedDescriptors();
  // Makes the descriptors, in their order; set once before the first lookup.
  using DescriptorSource = std::vector<ISubsystemDescriptor*> (*)();
  // Sets the function that makes the descriptors (the session does, as the program loads).
  static void SetDescriptorSource(DescriptorSource source);

  // Fills `descriptors` with every descriptor, in order.
  static void GetAllSubsystemDescriptors(std::vector<ISubsystemDescriptor*>& descriptors);
  // Every descriptor, in order.
  static std::vector<ISubsystemDescriptor*> GetAllSubsystemDescriptors();

  // Descriptors whose run-time type is exactly T (a type derived from T is not taken).
  template <typename T>
  static void GetSubsystemDescriptors(std::vector<T*>& descriptors) {
    descriptors.clear();
    for (ISubsystemDescriptor* d : supportedDescriptors()) {
      if (typeid(*d) == typeid(T)) descriptors.push_back(static_cast<T*>(d));
    }
  }
  // The descriptors whose run-time type is exactly T.
  template <typename T>
  static std::vector<T*> GetSubsystemDescriptors() {
    std::vector<T*> out;
    GetSubsystemDescriptors<T>(out);
    return out;
  }

  // Subsystems recorded on the descriptors whose run-time type is exactly T.
  template <typename T>
  static void GetSubsystems(std::vector<T*>& subsystems) {
    subsystems.clear();
    for (ISubsystemDescriptor* d : supportedDescriptors()) {
      auto* integrated = dynamic_cast<IntegratedSubsystemDescriptor<>*>(d);
      if (integrated == nullptr || integrated->subsystem == nullptr) continue;
      ISubsystem* s = integrated->subsystem;
      if (typeid(*s) == typeid(T)) subsystems.push_back(static_cast<T*>(s));
    }
  }
  // The subsystems recorded on the descriptors whose run-time type is exactly T.
  template <typename T>
  static std::vector<T*> GetSubsystems() {
    std::vector<T*> out;
    GetSubsystems<T>(out);
    return out;
  }

  // The usual way to obtain a subsystem: walk the descriptors of type TDescriptor, create the
  // subsystem of each whose id equals `id` (ordinal), the last match wins. Null when none.
  template <typename TDescriptor>
  static auto FindSubsystem(const std::string& id) -> decltype(std::declval<TDescriptor&>().Create()) {
    decltype(std::declval<TDescriptor&>().Create()) found = nullptr;
    std::vector<TDescriptor*> list;
    GetSubsystemDescriptors<TDescriptor>(list);
    for (TDescriptor* d : list) {
      if (d->id() == id) found = d->Create();
    }
    return found;
  }
};

}  // namespace LMKernal
