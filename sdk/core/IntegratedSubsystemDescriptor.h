#pragma once
// Base of every descriptor. `IntegratedSubsystemDescriptor<>` is the untyped base;
// `IntegratedSubsystemDescriptor<TSubsystem>` creates its subsystem once per id for the whole
// process: every descriptor object with the same id hands out the same subsystem.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/ISubsystem.h"
#include "core/ISubsystemDescriptor.h"

namespace LMKernal {

template <typename TSubsystem = void>
class IntegratedSubsystemDescriptor;

template <>
class IntegratedSubsystemDescriptor<void> : public ISubsystemDescriptor {
 public:
  IntegratedSubsystemDescriptor() = default;
  // A descriptor of the given id.
  explicit IntegratedSubsystemDescriptor(std::string id) : m_Id(std::move(id)) {}

  std::string id() const override { return m_Id; }
  ISubsystem* Create() override { return nullptr; }

  // A subsystem recorded on the descriptor by its owner; Create() does not record it.
  ISubsystem* subsystem = nullptr;

 protected:
  // The descriptor's id.
  std::string m_Id;
};

// A descriptor that creates its subsystem of type TSubsystem, once per id. (The base is named from
// the global scope so that the reference does not take it for this template itself.)
template <typename TSubsystem>
class IntegratedSubsystemDescriptor : public ::LMKernal::IntegratedSubsystemDescriptor<void> {
 public:
  // The process-wide subsystem of this descriptor's id, made on first use.
  TSubsystem* Create() override {
    const std::string key = id();
    // Creation is rare (once per id); the lock makes a first use from the worker and the main
    // thread at the same moment safe instead of undefined.
    std::lock_guard<std::mutex> lock(DictMutex());
    auto& dict = m_SubsystemDict();
    auto it = dict.find(key);
    if (it != dict.end()) return it->second.get();
    auto* typed = static_cast<typename TSubsystem::DescriptorType*>(this);
    auto created = std::make_unique<TSubsystem>(typed);
    TSubsystem* raw = created.get();
    dict.emplace(key, std::move(created));
    return raw;
  }

 private:
  // One map per subsystem type, alive until the process ends.
  static std::map<std::string, std::unique_ptr<TSubsystem>>& m_SubsystemDict() {
    static auto* dict = new std::map<std::string, std::unique_ptr<TSubsystem>>();
    return *dict;
  }
  static std::mutex& DictMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
  }
};

}  // namespace LMKernal
