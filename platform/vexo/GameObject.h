#pragma once
// A scene object: a Transform plus components, an active flag, a layer and a tag.
// Owned by the engine; create with GameObject::Create, end with Object::Destroy.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Component.h"
#include "vexo/Scene.h"
#include "vexo/Transform.h"

namespace Vexo {

namespace detail {
// Lets a component's constructor find the GameObject it is being added to.
extern GameObject* g_ConstructingOwner;
int ExecutionOrderOf(const std::type_info& type, int fallback);
template <class T>
constexpr int StaticExecutionOrder() {
  if constexpr (requires { T::kExecutionOrder; })
    return T::kExecutionOrder;
  else
    return 0;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  // A new active root object in the active scene.
  static GameObject* Create(std::string name = "New Game Object");
  // With components added in order.
  template <class... Cs>
  static GameObject* CreateWith(std::string name) {
    GameObject* go = Create(std::move(name));
    (go->AddComponent<Cs>(), ...);
    return go;
  }

  Transform* transform() const { return m_Transform; }
  GameObject* gameObject() { return this; }

  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  // Runs Awake/OnEnable or OnDisable on the behaviours of this object and its children whose state
  // changes; deactivation stops their coroutines.
  void SetActive(bool value);

  int layer() const { return m_Layer; }
  void SetLayer(int layer);  // 0..31; others are refused with an error
  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  Scene scene() const;

  // Adds a component built with `args`; Awake (and OnEnable) run now when the object is active.
  // Null when this object is being destroyed, or when the new component's Awake/OnEnable
  // destroyed it (or its object) at once.
  template <class T, class... A>
  T* AddComponent(A&&... args);

  template <class T>
  T* GetComponent() const {
    for (Component* c : m_Components)
      if (T* t = dynamic_cast<T*>(c); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (Component* c : m_Components)
      if (T* t = dynamic_cast<T*>(c); t && !c->IsDestroyed()) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth-first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<Component*>& components() const { return m_Components; }

  // First active, non-hidden object with this name in the loaded scenes; a path "a/b/c" walks
  // down from a root. Null when there is none.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string ToString() const override;

 private:
  explicit GameObject(std::string name);
  ~GameObject() override;
  // False when the component destroyed itself (or its object) at once while being attached.
  bool AttachComponent(Component* c);
  friend struct detail::World;
  friend class Transform;
  friend class Object;

  std::vector<Component*> m_Components;  // owned; [0] is the Transform
  Transform* m_Transform = nullptr;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = true;
  int m_Layer = 0;
  int m_SceneHandle = 0;
  std::string m_Tag = "Untagged";
};

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
  if (IsDestroyed()) return nullptr;
  GameObject* previous = detail::g_ConstructingOwner;
  detail::g_ConstructingOwner = this;
  T* c;
  try {
    c = new T(std::forward<A>(args)...);
  } catch (...) {
    detail::g_ConstructingOwner = previous;
    throw;
  }
  detail::g_ConstructingOwner = previous;
  if constexpr (std::is_base_of_v<Behaviour, T>)
    static_cast<Behaviour*>(c)->m_ExecutionOrder =
        detail::ExecutionOrderOf(typeid(T), detail::StaticExecutionOrder<T>());
  return AttachComponent(c) ? c : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : m_Transform->children())
    if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return;
  GetComponents(out);
  for (Transform* child : m_Transform->children()) child->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = m_Transform; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject ? m_GameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return m_GameObject ? m_GameObject->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return m_GameObject ? m_GameObject->GetComponents<T>() : std::vector<T*>{};
}

namespace detail {
// Every live GameObject in the loaded scenes, in creation order.
const std::vector<GameObject*>& AllGameObjects();
}  // namespace detail

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : detail::AllGameObjects()) {
    if (go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
    if constexpr (std::is_same_v<T, GameObject>) {
      out.push_back(go);
    } else {
      for (Component* c : go->components()) {
        T* t = dynamic_cast<T*>(c);
        if (!t || c->IsDestroyed()) continue;
        out.push_back(t);
      }
    }
  }
  return out;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (GameObject* go : detail::AllGameObjects()) {
    if (go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
    if constexpr (std::is_same_v<T, GameObject>) {
      return go;
    } else {
      for (Component* c : go->components()) {
        T* t = dynamic_cast<T*>(c);
        if (!t || c->IsDestroyed()) continue;
        return t;
      }
    }
  }
  return nullptr;
}

}  // namespace Vexo
