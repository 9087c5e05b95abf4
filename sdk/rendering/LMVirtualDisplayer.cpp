/*
 * Ties a display subsystem, looked up once at construction, to the component's engine callbacks.
 * Awakening publishes the component in the rendering context, the first frame starts the display,
 * and application pauses and resumes are forwarded to it. Without a subsystem the display never
 * reads as ready.
 */
#include "rendering/LMVirtualDisplayer.h"

#include "core/LMDebugger.h"
#include "core/LMSubsystemManager.h"
#include "rendering/IRenderingContext.h"
#include "rendering/LMDisplaySubsystem.h"
#include "rendering/LMDisplaySubsystemDescriptor.h"

namespace LMKernal {

LMVirtualDisplayer::LMVirtualDisplayer()
    : m_DisplaySubsystem(
          LMSubsystemManager::FindSubsystem<LMDisplaySubsystemDescriptor>(LMDisplaySubsystemDescriptor::Name)) {}

bool LMVirtualDisplayer::IsDisplayReady() const {
  return m_DisplaySubsystem != nullptr && m_DisplaySubsystem->running();
}

void LMVirtualDisplayer::Awake() { IRenderingContext::Current().SetVirtualDisplayer(this); }

void LMVirtualDisplayer::Start() {
  LMDebugger::Info("[LMVirtualDisplayer] Start display");
  m_Started = true;
  if (m_DisplaySubsystem) m_DisplaySubsystem->Start();
}

void LMVirtualDisplayer::Restart() {
  if (m_Started && m_DisplaySubsystem) m_DisplaySubsystem->Start();
}

void LMVirtualDisplayer::OnApplicationPause(bool paused) {
  if (!m_DisplaySubsystem) return;
  if (paused) {
    m_DisplaySubsystem->Pause();
  } else {
    m_DisplaySubsystem->Resume();
  }
}

void LMVirtualDisplayer::Stop() {
  if (m_DisplaySubsystem) m_DisplaySubsystem->Stop();
}

void LMVirtualDisplayer::OnDestroy() {
  Stop();
  // Clears the registration only while it still points here, so destroying an old component does
  // not unregister one that took its place.
  if (IRenderingContext::Current().VirtualDisplayer() == this)
    IRenderingContext::Current().SetVirtualDisplayer(nullptr);
}

}  // namespace LMKernal
