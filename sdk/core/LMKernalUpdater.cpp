#include "core/LMKernalUpdater.h"

#include <mutex>

#include "vexo/GameObject.h"
#include "vexo/PlayerLoop.h"

namespace LMKernal {

Event<> LMKernalUpdater::OnPreUpdate;
Event<> LMKernalUpdater::OnUpdate;
Event<> LMKernalUpdater::OnPostUpdate;
Vexo::Ref<LMKernalUpdater> LMKernalUpdater::m_Instance;
std::atomic<bool> LMKernalUpdater::m_IsDestroyed{false};

LMKernalUpdater* LMKernalUpdater::Instance() {
  if (LMKernalUpdater* current = m_Instance.Get()) return current;
  // An engine reset ends one world and starts the next: the updater may be made again then,
  // while during the teardown itself (and after a shutdown) it stays gone.
  static std::once_flag resetHook;
  std::call_once(resetHook, [] {
    Vexo::PlayerLoop::AddSystem(
        Vexo::PlayerLoopPhase::Reset, 0, [] { AllowRecreate(); }, "LMKernalUpdater");
  });
  if (m_IsDestroyed.load()) return nullptr;
  Vexo::GameObject* go = Vexo::GameObject::Create("LMKernalUpdater");
  Vexo::Object::DontDestroyOnLoad(go);
  m_Instance = go->AddComponent<LMKernalUpdater>();
  return m_Instance.Get();
}

void LMKernalUpdater::Update() {
  if (!OnPreUpdate.Empty()) OnPreUpdate.Invoke();
  if (!OnUpdate.Empty()) OnUpdate.Invoke();
  if (!OnPostUpdate.Empty()) OnPostUpdate.Invoke();
}

void LMKernalUpdater::OnDestroy() {
  if (m_Instance.Get() == this || m_Instance.Get() == nullptr) {
    m_Instance = nullptr;
    m_IsDestroyed.store(true);
  }
}

}  // namespace LMKernal
