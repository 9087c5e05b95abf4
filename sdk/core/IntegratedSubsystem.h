#pragma once
// Base of every subsystem: keeps the running flag right across the lifecycle calls.
// `IntegratedSubsystem<>` is the untyped base; `IntegratedSubsystem<TDescriptor>` adds the
// typed descriptor. Derived subsystems override Start/Pause/Resume/Stop, do their work and call
// the base. The flag is read from the main thread and the worker, hence atomic.
#include <atomic>

#include "core/ILifecycle.h"
#include "core/ISubsystem.h"
#include "core/ISubsystemDescriptor.h"

namespace LMKernal {

template <typename TDescriptor = void>
class IntegratedSubsystem;

template <>
class IntegratedSubsystem<void> : public ISubsystem, public ILifecycle {
 public:
  // A stopped subsystem of the given descriptor (not owned).
  explicit IntegratedSubsystem(ISubsystemDescriptor* descriptor) : m_Descripe(descriptor) {}
  IntegratedSubsystem(const IntegratedSubsystem&) = delete;
  IntegratedSubsystem& operator=(const IntegratedSubsystem&) = delete;

  bool running() const override { return m_Running.load(std::memory_order_acquire); }
  void SetRunning(bool value) override { m_Running.store(value, std::memory_order_release); }

  void Start() override { SetRunning(true); }
  void Pause() override { SetRunning(false); }
  void Resume() override { SetRunning(true); }
  void Stop() override { SetRunning(false); }

  // The descriptor the subsystem was made from.
  ISubsystemDescriptor* Descripe() const { return m_Descripe; }

 protected:
  // The descriptor the subsystem was made from.
  ISubsystemDescriptor* const m_Descripe;

 private:
  std::atomic<bool> m_Running{false};
};

// A subsystem with its typed descriptor. (The base is named from the global scope so that the
// reference does not take it for this template itself.)
template <typename TDescriptor>
class IntegratedSubsystem : public ::LMKernal::IntegratedSubsystem<void> {
 public:
  // The descriptor type the subsystem is made from.
  using DescriptorType = TDescriptor;
  // A subsystem of the given descriptor (not owned).
  explicit IntegratedSubsystem(TDescriptor* descriptor)
      : IntegratedSubsystem<void>(descriptor), m_TypedDescriptor(descriptor) {}

  // The descriptor the subsystem was made from.
  virtual TDescriptor* SubsystemDescriptor() const { return m_TypedDescriptor; }

 private:
  TDescriptor* const m_TypedDescriptor;
};

}  // namespace LMKernal
