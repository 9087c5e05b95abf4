#pragma once
// Something attached to a GameObject. Made only through GameObject::AddComponent<T>(args...);
// gameObject() and transform() are already set inside the component's constructor.
// Include "vexo/GameObject.h" to use the GetComponent templates.
#include <string>
#include <vector>

#include "vexo/Object.h"

namespace Vexo {

class Component : public Object {
 public:
  GameObject* gameObject() const { return m_GameObject; }
  Transform* transform() const;
  // A component carries its GameObject's name.
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  std::string ToString() const override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

 protected:
  Component();
  // Engine hooks for built-in components (colliders, cameras): right after the component joins its
  // GameObject, and when it is being destroyed (before its slot is released).
  virtual void OnAttached() {}
  virtual void OnDetaching() {}

 private:
  friend class GameObject;
  friend struct detail::World;
  GameObject* m_GameObject = nullptr;
};

}  // namespace Vexo
// The member templates above are defined in GameObject.h.
