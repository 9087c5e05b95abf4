/*
 * Ties components to their GameObject and keeps the active state of the hierarchy. A global owner
 * pointer, set around construction, is how a Component learns its GameObject; its name, tag and
 * transform calls then forward there. Each new object joins the world list, which the Find
 * functions scan in order. SetActive hands over to World::RefreshActive, which updates flags down
 * the subtree and then reconciles the behaviours on the objects that changed.
 */
#include "vexo/GameObject.h"

#include <fmt/format.h>

#include "vexo/Debug.h"
#include "vexo/SceneManager.h"
#include "vexo/World.h"

namespace Vexo {

using detail::g_World;
using detail::World;

// ---- Component ----

Component::Component() : m_GameObject(detail::g_ConstructingOwner) {
  if (!m_GameObject) Debug::LogError("A component was made outside GameObject::AddComponent; it has no GameObject.");
}

Transform* Component::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }

const std::string& Component::name() const { return m_GameObject ? m_GameObject->name() : Object::name(); }

void Component::SetName(std::string name) {
  if (m_GameObject)
    m_GameObject->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

const std::string& Component::tag() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kUntagged = "Untagged";
  return m_GameObject ? m_GameObject->tag() : kUntagged;
}

bool Component::CompareTag(std::string_view tag) const { return m_GameObject && m_GameObject->CompareTag(tag); }

std::string Component::ToString() const { return fmt::format("{} ({})", name(), detail::TypeName(typeid(*this))); }

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {
  // Saved and put back because construction can nest: a component's constructor may create another
  // GameObject, and the outer owner must then be current again.
  GameObject* previous = detail::g_ConstructingOwner;
  detail::g_ConstructingOwner = this;
  m_Transform = new Transform();
  detail::g_ConstructingOwner = previous;
  // The Transform is added directly, not through AttachComponent, so it is the first component.
  m_Components.push_back(m_Transform);
  m_SceneHandle = SceneManager::GetActiveScene().handle;
  g_World.gameObjects.push_back(this);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return new GameObject(std::move(name)); }

bool GameObject::AttachComponent(Component* c) {
  detail::DeferFrees keep;
  m_Components.push_back(c);
  try {
    c->OnAttached();
  } catch (...) {
    World::LogException(c, "OnAttached");
  }
  // OnAttached may have destroyed the component, so the caller learns whether it survived; an
  // exception alone is only logged.
  return !c->IsDestroyed();
}

void GameObject::SetActive(bool value) {
  if (IsDestroyed() || m_ActiveSelf == value) return;
  // Under an inactive parent only this flag changes; RefreshActive then finds the same hierarchy
  // state and runs no callbacks.
  m_ActiveSelf = value;
  World::RefreshActive(this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError(fmt::format("Layer {} for '{}' is outside 0..31; the layer was not changed.", layer, name()));
    return;
  }
  m_Layer = layer;
}

Scene GameObject::scene() const { return Scene{m_SceneHandle}; }

std::string GameObject::ToString() const { return fmt::format("{} (GameObject)", name()); }

// A plain name matches an object at any depth. A path starts at a root: "A/B/C" looks for a root
// named "A" and asks its Transform for "B/C".
GameObject* GameObject::Find(std::string_view name) {
  size_t slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  for (GameObject* go : g_World.gameObjects) {
    if (!go->m_ActiveInHierarchy || go->IsDestroyed() || HasFlag(go->hideFlags(), HideFlags::HideInHierarchy)) continue;
    if (slash == std::string_view::npos) {
      if (go->name() == name) return go;
    } else if (!go->m_Transform->parent() && go->name() == first) {
      Transform* t = go->m_Transform->Find(name.substr(slash + 1));
      // A missing or inactive target does not end the search, as another root may share the name.
      if (t && t->gameObject()->m_ActiveInHierarchy) return t->gameObject();
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : g_World.gameObjects)
    if (go->m_ActiveInHierarchy && !go->IsDestroyed() && go->m_Tag == tag) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : g_World.gameObjects)
    if (go->m_ActiveInHierarchy && !go->IsDestroyed() && go->m_Tag == tag) out.push_back(go);
  return out;
}

namespace detail {

void World::RefreshActive(GameObject* root) {
  // Settle the flags of the whole subtree first, then run callbacks, so callbacks see a consistent
  // hierarchy even when they change it again.
  std::vector<Ref<GameObject>> changed;
  auto walk = [&](auto&& self, GameObject* go) -> void {
    Transform* p = go->m_Transform->m_Parent;
    bool now = go->m_ActiveSelf && (!p || p->m_GameObject->m_ActiveInHierarchy);
    // Stopping here is sound because a child depends only on its own flag and its parent's state.
    // When a root is switched off, a child already inactive ends the walk, its subtree being
    // inactive too.
    if (now == go->m_ActiveInHierarchy) return;
    go->m_ActiveInHierarchy = now;
    // Parents are recorded before their children, so their behaviours are reconciled first.
    changed.push_back(go);
    for (Transform* k : go->m_Transform->m_Children) self(self, k->m_GameObject);
  };
  walk(walk, root);
  std::vector<Ref<Component>> comps;
  for (const Ref<GameObject>& ref : changed) {
    GameObject* go = ref.Get();
    // A callback for an earlier object may have destroyed this one.
    if (!go) continue;
    // Copied because callbacks may add or remove components while the loop runs; a Ref that has
    // become null fails the cast and is skipped.
    comps.assign(go->m_Components.begin(), go->m_Components.end());
    for (const Ref<Component>& cref : comps)
      if (auto* b = dynamic_cast<Behaviour*>(cref.Get())) Reconcile(b);
  }
}

}  // namespace detail
}  // namespace Vexo
