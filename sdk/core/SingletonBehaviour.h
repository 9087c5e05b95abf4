#pragma once
// Scene-component singleton: the first component of type T becomes the instance and survives
// scene loads; a later one deactivates its own scene object at once, destroys it at the end of
// the frame and is marked dirty (on the instance's own object, only the duplicate component goes).
// Derived types call the base class's Awake() and OnDestroy() from their overrides.
// Main thread only.
#include <string>
#include <vector>

#include "core/LMDebugger.h"
#include "core/StringUtility.h"
#include "vexo/Behaviour.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"

namespace LMKernal {

template <typename T>
class SingletonBehaviour : public Vexo::Behaviour {
 public:
  // The recorded instance; when none is recorded, looks once for the only T in the scene.
  static T* Instance() {
    if (!instance && searchForInstance) {
      searchForInstance = false;
      std::vector<T*> found = Vexo::Object::FindObjectsOfType<T>();
      if (found.size() == 1) {
        instance = found[0];
      } else if (found.size() > 1) {
        Vexo::Debug::LogError("Expected exactly 1 " + StringUtility::TypeName(typeid(T)) + " but found " +
                              std::to_string(found.size()) + ".");
      }
    }
    return instance.Get();
  }
  // Whether an instance is recorded.
  static bool IsInitialized() { return instance.Get() != nullptr; }

  // True for a duplicate that destroyed itself.
  bool isDirty = false;

 protected:
  // Becomes the instance, or destroys itself as a duplicate.
  void Awake() override {
    T* current = instance.Get();
    if (current != nullptr && current != static_cast<T*>(this)) {
      isDirty = true;
      LMDebugger::Info(
          "Trying to instantiate a second instance of singleton class {0}. Additional Instance was destroyed",
          StringUtility::TypeName(typeid(T)));
      // Taken out of play at once; freed at the end of the frame, since the engine is still
      // inside this component's creation. A duplicate on the instance's own object goes alone,
      // or it would take the instance with it.
      if (current->gameObject() == gameObject()) {
        SetEnabled(false);
        Vexo::Object::Destroy(this);
        return;
      }
      gameObject()->SetActive(false);
      Vexo::Object::Destroy(gameObject());
      return;
    }
    instance = static_cast<T*>(this);
    Vexo::Object::DontDestroyOnLoad(gameObject());
  }

  // Clears the instance when it is this one.
  void OnDestroy() override {
    if (instance.Get() == static_cast<T*>(this)) {
      instance = nullptr;
      searchForInstance = true;
    }
  }

  // The instance, or null.
  static inline Vexo::Ref<T> instance;
  // Whether Instance() may look in the scene for the instance.
  static inline bool searchForInstance = true;
};

}  // namespace LMKernal
