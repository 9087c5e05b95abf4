/*
 * Translates the engine's component callbacks into calls on the session manager: create in Awake,
 * then start, pause, resume and destroy. The base class's Awake decides whether this is the one
 * live component; a duplicate has isDirty set, and the later callbacks return at once so that it
 * cannot disturb the running session.
 */
#include "session/LMSessionBehaviour.h"

#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"
#include "session/LMSessionManager.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"

namespace LMKernal {

// Inside this class LogLevel names the member, so the enum type is written LMKernal::LogLevel.
void LMSessionBehaviour::Awake() {
  // The application's own build flag, not how the SDK itself was compiled.
  const LMKernal::LogLevel level = Vexo::Application::isDebugBuild() ? LMKernal::LogLevel::Debug : LogLevel;
  LMDebugger::SetLogLevel(level);
  Vexo::Debug::Log(std::string("[SessionBehaviour] logLevel=") + LMKernal::ToString(level));
  SingletonBehaviour<LMSessionBehaviour>::Awake();
  if (isDirty) {
    // The running session stays; the newcomer has already destroyed itself.
    LMDebugger::Error(
        "[LMSessionManager] Multiple SessionBehaviour components cannot exist in the scene. Destroying the newest.");
    return;
  }
  LMDebugger::Info("[SessionBehaviour] Awake: CreateSession");
  LMSessionManager::Instance().CreateSession(this);
}

void LMSessionBehaviour::Start() {
  if (isDirty) return;
  LMDebugger::Info("[SessionBehaviour] Start: StartSession");
  LMSessionManager::Instance().StartSession();
}

// Being enabled right after creation changes nothing: ResumeSession acts only on a Paused session.
void LMSessionBehaviour::OnEnable() {
  if (isDirty) return;
  LMDebugger::Info("[SessionBehaviour] OnEnable: ResumeSession");
  LMSessionManager::Instance().ResumeSession();
}

void LMSessionBehaviour::OnDisable() {
  if (isDirty) return;
  LMDebugger::Info("[SessionBehaviour] OnDisable: DisableSession");
  LMSessionManager::Instance().DisableSession();
}

// Pausing and disabling may both happen; the second finds the session already Paused and does
// nothing.
void LMSessionBehaviour::OnApplicationPause(bool paused) {
  if (isDirty) return;
  LMDebugger::Info("[SessionBehaviour] OnApplicationPause: pause={0}, {1}", paused,
                   paused ? "DisableSession" : "ResumeSession");
  if (paused) {
    LMSessionManager::Instance().DisableSession();
  } else {
    LMSessionManager::Instance().ResumeSession();
  }
}

void LMSessionBehaviour::OnDestroy() {
  if (isDirty) return;
  SingletonBehaviour<LMSessionBehaviour>::OnDestroy();
  LMDebugger::Info("[SessionBehaviour] OnDestroy: DestroySession");
  LMSessionManager::Instance().DestroySession();
}

}  // namespace LMKernal
