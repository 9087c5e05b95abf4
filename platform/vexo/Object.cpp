/*
 * Object lifetime runs in two stages here: destruction first makes an object unreachable, and its
 * memory is freed later. DestroyNow marks the object, runs its callbacks, gives back its slot and
 * puts it in the graveyard of the shared g_World. FlushGraveyard deletes what lies there once no
 * frame, destruction or callback is in progress, so raw pointers further up the stack stay valid.
 * Object::Destroy only queues, and ProcessPendingDestroy later feeds the due entries to
 * DestroyNow.
 */
#include "vexo/Object.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/World.h"

namespace Vexo {
namespace detail {

// Constant-initialised, so objects made by other files' static initialisers find them ready.
constinit Immortal<std::vector<ObjectSlot>> g_ObjectSlotStorage;
constinit Immortal<World> g_WorldStorage;
constinit GameObject* g_ConstructingOwner = nullptr;

const std::vector<GameObject*>& AllGameObjects() { return g_World.gameObjects; }

// Falls back to the mangled name if demangling fails. Prefixes are erased wherever they occur, so
// Vexo::Ref<Vexo::Object> becomes Ref<Object>.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* s = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && s) ? s : type.name();
  std::free(s);
  for (std::string_view prefix : {"Vexo::", "(anonymous namespace)::"})
    for (size_t at; (at = out.find(prefix)) != std::string::npos;) out.erase(at, prefix.size());
  return out;
}

// Call only from inside a catch block: the bare rethrow recovers the current exception, and with
// none active it would end the process.
void World::LogException(const Object* who, const char* callback) {
  std::string what;
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  if (who)
    Debug::LogError(
        fmt::format("Exception in {} of {} on '{}': {}", callback, TypeName(typeid(*who)), who->name(), what));
  else
    Debug::LogError(fmt::format("Exception in {}: {}", callback, what));
}

void World::ReleaseSlot(Object* o) {
  ObjectSlot& s = g_ObjectSlots[o->m_Slot];
  // Runs twice for a destroyed object, once on destruction and again from ~Object. By then the
  // slot may belong to a newer object, which this test keeps from being evicted.
  if (s.object != o) return;
  s.object = nullptr;
  // A new number for each release tells the slot's next occupant apart from the old one.
  ++s.generation;
  g_World.freeSlots.push_back(o->m_Slot);
}

void World::FlushGraveyard() {
  World& w = g_World;
  if (w.inStep > 0 || w.destroyDepth > 0 || w.callbackDepth > 0) return;
  while (!w.graveyard.empty()) {
    std::vector<Object*> dead;
    // Destructors may add to the graveyard, so each batch is swapped out before deletion and the
    // loop runs until nothing new arrives.
    dead.swap(w.graveyard);
    for (Object* o : dead) delete o;
  }
}

void World::DestroyNow(Object* o) {
  if (!o || o->m_Destroyed) return;
  World& w = g_World;
  // While this is above zero, a nested DestroyNow from a callback cannot free objects that this
  // call still uses. The catch below must undo it too, or nothing would be freed again.
  ++w.destroyDepth;
  try {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      DestroyGameObject(go);
    } else if (auto* t = dynamic_cast<Transform*>(o)) {
      Debug::LogError(
          fmt::format("Cannot destroy the Transform of '{}' on its own; destroy its GameObject instead.", t->name()));
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponent(c);
    } else {
      o->m_Destroyed = true;
      ReleaseSlot(o);
      w.graveyard.push_back(o);
    }
  } catch (...) {
    --w.destroyDepth;
    throw;
  }
  --w.destroyDepth;
  FlushGraveyard();
}

void World::DestroyComponent(Component* c) {
  World& w = g_World;
  // Set before any callback, so an OnDisable or OnDestroy that destroys this component again
  // returns early in DestroyNow.
  c->m_Destroyed = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->m_ActiveAndEnabled) Deactivate(b);
    StopOwnerCoroutines(b);
    CancelOwnerInvokes(b);
    // A behaviour that never awoke gets no OnDestroy.
    if (b->m_Awoken) {
      try {
        b->OnDestroy();
      } catch (...) {
        LogException(b, "OnDestroy");
      }
    }
    if (b->m_InPendingStart) {
      std::erase(w.pendingStart, b);
      b->m_InPendingStart = false;
    }
    std::erase(w.behaviours, b);
    w.listsDirty = true;
  }
  try {
    c->OnDetaching();
  } catch (...) {
    LogException(c, "OnDetaching");
  }
  // Shrinks the owner's list, which is why DestroyGameObject walks a copy of it.
  if (GameObject* go = c->m_GameObject) std::erase(go->m_Components, c);
  ReleaseSlot(c);
  w.graveyard.push_back(c);
}

void World::DestroyGameObject(GameObject* go) {
  World& w = g_World;
  go->m_Destroyed = true;
  // Disable first, top-down, so no callback of this subtree sees a half-destroyed sibling.
  std::vector<Component*> comps = go->m_Components;
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    auto* b = dynamic_cast<Behaviour*>(*it);
    if (b && b->m_ActiveAndEnabled && !b->m_Destroyed) Deactivate(b);
  }
  // A copy, because each destroyed child erases itself from m_Children.
  std::vector<Transform*> kids = go->m_Transform->m_Children;
  for (Transform* k : kids)
    if (!k->m_GameObject->m_Destroyed) DestroyGameObject(k->m_GameObject);
  // Copied afresh, since the callbacks above may have added or removed components. Those already
  // destroyed are skipped by their flag, which is still readable because the graveyard holds their
  // memory.
  comps = go->m_Components;
  for (auto it = comps.rbegin(); it != comps.rend(); ++it)
    if (*it != go->m_Transform && !(*it)->m_Destroyed) DestroyComponent(*it);
  // The Transform goes last and by hand, so the other components' callbacks can still use it.
  Transform* t = go->m_Transform;
  if (t->m_Parent) std::erase(t->m_Parent->m_Children, t);
  t->m_Parent = nullptr;
  for (Transform* k : t->m_Children) k->m_Parent = nullptr;  // only when a child was rescued above
  t->m_Children.clear();
  t->m_Destroyed = true;
  go->m_Components.clear();
  ReleaseSlot(t);
  w.graveyard.push_back(t);
  std::erase(w.gameObjects, go);
  ReleaseSlot(go);
  w.graveyard.push_back(go);
}

void World::ProcessPendingDestroy() {
  World& w = g_World;
  // Indexed, with the size read again each time, because callbacks may queue more entries and
  // reallocate the vector. Those already due are handled in this same pass.
  for (size_t i = 0; i < w.pendingDestroy.size(); ++i) {
    // The small margin absorbs rounding: an entry due at 2.5 still goes in a frame whose time
    // comes out a hair below 2.5.
    if (w.pendingDestroy[i].time > Time::timeAsDouble() + 1e-6) continue;
    Object* o = w.pendingDestroy[i].object.Get();
    // Emptied before the callbacks run, which marks the entry for the erase below.
    w.pendingDestroy[i].object.Reset();
    if (o) DestroyNow(o);
  }
  std::erase_if(w.pendingDestroy, [](const PendingDestroy& p) { return !p.object; });
}

void World::DestroyEverything() {
  World& w = g_World;
  // Held across the whole teardown, so memory is freed in one flush at the end, not after each
  // root.
  ++w.destroyDepth;
  while (!w.gameObjects.empty()) {
    // Climbs to the root so that a whole hierarchy goes in one call, parents disabled before
    // children.
    GameObject* root = w.gameObjects.front();
    while (root->m_Transform->m_Parent) root = root->m_Transform->m_Parent->m_GameObject;
    DestroyNow(root);
  }
  // Assets and other plain objects.
  for (size_t i = 1; i < g_ObjectSlots.size(); ++i)
    if (Object* o = g_ObjectSlots[i].object) DestroyNow(o);
  w.pendingDestroy.clear();
  --w.destroyDepth;
  FlushGraveyard();
}

void World::SetSceneRecursive(GameObject* go, int handle) {
  go->m_SceneHandle = handle;
  for (Transform* k : go->m_Transform->m_Children) SetSceneRecursive(k->m_GameObject, handle);
}

}  // namespace detail

using detail::g_World;

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : m_Name(std::move(name)) {
  auto& slots = detail::g_ObjectSlots;
  if (slots.empty()) slots.emplace_back();  // slot 0 stays empty
  // Freed slots are reused before the table grows. If slot 5 was released at generation 0, its
  // next object finds it at generation 1.
  if (!g_World.freeSlots.empty()) {
    m_Slot = g_World.freeSlots.back();
    g_World.freeSlots.pop_back();
  } else {
    m_Slot = uint32_t(slots.size());
    slots.emplace_back();
  }
  slots[m_Slot].object = this;
  m_InstanceId = ++g_World.nextInstanceId;
}

// Does nothing after a normal destruction. It matters when a derived constructor throws, as the
// slot would otherwise keep pointing at a dead object.
Object::~Object() { detail::World::ReleaseSlot(this); }

std::string Object::ToString() const { return fmt::format("{} ({})", name(), detail::TypeName(typeid(*this))); }

void Object::Destroy(Object* obj, float delay) {
  if (!obj || obj->m_Destroyed) return;
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError(
        fmt::format("Cannot destroy the Transform of '{}' on its own; destroy its GameObject instead.", obj->name()));
    return;
  }
  // IsDestroyed stays false until the queue is processed. At time 10 a delay of 2 is due at 12,
  // and a negative delay counts as 0.
  g_World.pendingDestroy.push_back({Ref<Object>(obj), Time::timeAsDouble() + (delay > 0 ? delay : 0)});
}

void Object::DestroyImmediate(Object* obj) { detail::World::DestroyNow(obj); }

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || obj->m_Destroyed) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;  // assets belong to no scene anyway
  if (go->transform()->parent()) {
    Debug::LogWarning(fmt::format("DontDestroyOnLoad needs a root GameObject; '{}' has a parent.", go->name()));
    return;
  }
  detail::World::SetSceneRecursive(go, SceneManager::kDontDestroyOnLoadHandle);
}

}  // namespace Vexo
