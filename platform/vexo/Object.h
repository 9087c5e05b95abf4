#pragma once
// Base of everything the engine owns: scene objects, components and assets.
// Objects are created by the engine (GameObject::Create, AddComponent) or with `new` for assets,
// and are freed only by Destroy/DestroyImmediate (or Player::Reset/Shutdown), never by `delete`.
// Hold them across frames as Ref<T>, which reads as null once the object is destroyed.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vexo/HideFlags.h"

namespace Vexo {

class GameObject;
class Transform;
class Prefab;
struct Vector3;
struct Quaternion;
class Object;

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 0;
};
// Static storage that is never destroyed: the engine's tables stay valid through process exit,
// so objects still alive then remain reachable (no leak report from a process that exits in
// the middle of a scene) and a late caller never indexes a freed table.
template <class T>
union Immortal {
  constexpr Immortal() : value() {}
  ~Immortal() {}
  T value;
};
// Slot 0 stays empty: a default handle reads as null.
extern Immortal<std::vector<ObjectSlot>> g_ObjectSlotStorage;
inline constexpr std::vector<ObjectSlot>& g_ObjectSlots = g_ObjectSlotStorage.value;
struct World;
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return m_Name; }
  virtual void SetName(std::string name) { m_Name = std::move(name); }
  int GetInstanceID() const { return m_InstanceId; }
  HideFlags hideFlags() const { return m_HideFlags; }
  void SetHideFlags(HideFlags flags) { m_HideFlags = flags; }
  // True from the moment destruction starts (OnDisable/OnDestroy are running or have run).
  bool IsDestroyed() const { return m_Destroyed; }
  // "name (TypeName)".
  virtual std::string ToString() const;

  // Destroys at the end of the current frame (or after `delay` seconds of scaled time, at a frame's
  // end). Null or already destroyed objects are ignored. A Transform cannot be destroyed on its own.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys now: callbacks run and references read as null on return.
  static void DestroyImmediate(Object* obj);
  // Keeps the object's root GameObject alive across scene loads.
  static void DontDestroyOnLoad(Object* obj);

  // Every component (or GameObject) of type T in the loaded scenes; inactive ones only on request.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);

  // A new GameObject made from a template; null (with an error log) for a null template.
  static GameObject* Instantiate(const Prefab* original);
  static GameObject* Instantiate(const Prefab* original, Transform* parent);
  static GameObject* Instantiate(const Prefab* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

 protected:
  Object();
  explicit Object(std::string name);

 private:
  friend struct detail::World;
  template <class T>
  friend class Ref;

  uint32_t m_Slot = 0;
  int m_InstanceId = 0;
  bool m_Destroyed = false;
  HideFlags m_HideFlags = HideFlags::None;
  std::string m_Name;
};

}  // namespace Vexo
