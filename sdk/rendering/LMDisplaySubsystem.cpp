#include "rendering/LMDisplaySubsystem.h"

#include "core/LMDebugger.h"
#include "rendering/LMDisplaySubsystemDescriptor.h"

namespace LMKernal {

LMDisplaySubsystem::LMDisplaySubsystem(LMDisplaySubsystemDescriptor* descriptor) : IntegratedSubsystem(descriptor) {}

void LMDisplaySubsystem::Start() {
  if (running()) return;
  LMDebugger::Info("[LMDisplaySubsystem] Start");
  IntegratedSubsystem<>::Start();
}

void LMDisplaySubsystem::Pause() {
  if (!running()) return;
  LMDebugger::Info("[LMDisplaySubsystem] Pause");
  IntegratedSubsystem<>::Pause();
}

void LMDisplaySubsystem::Resume() {
  if (running()) return;
  LMDebugger::Info("[LMDisplaySubsystem] Resume");
  IntegratedSubsystem<>::Resume();
}

void LMDisplaySubsystem::Stop() {
  if (!running()) return;
  LMDebugger::Info("[LMDisplaySubsystem] Stop");
  IntegratedSubsystem<>::Stop();
}

}  // namespace LMKernal
