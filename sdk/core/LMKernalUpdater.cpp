#include "core/LMKernalUpdater.h"

#include "vexo/GameObject.h"

namespace LMKernal {

Event<> LMKernalUpdater::OnPreUpdate;
Event<> LMKernalUpdater::OnUpdate;
Event<> LMKernalUpdater::OnPostUpdate;
Vexo::Ref<LMKernalUpdater> LMKernalUpdater::m_Instance;
std::atomic<bool> LMKernalUpdater::m_IsDestroyed{false};

LMKernalUpdater* LMKernalUpdater::Instance() {
  if (LMKernalUpdater* current = m_Instance.Get()) return current;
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
