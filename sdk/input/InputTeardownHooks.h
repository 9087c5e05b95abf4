#pragma once
// Parts of the input facade that the session, above input, tears down with it. LMInput sets them
// when it wakes; the session reads them on its teardown and on a fatal error. Any thread.
#include <functional>

namespace Vexo {
class GameObject;
}  // namespace Vexo

namespace LMKernal {

struct InputTeardownHooks {
  std::function<void()> Destroy;                   // the facade's class-wide teardown
  std::function<Vexo::GameObject*()> SceneObject;  // the facade component's scene object, or null

  // Installs the hooks (LMInput does when it wakes).
  static void Set(InputTeardownHooks hooks);
  // The installed hooks.
  static InputTeardownHooks Get();
};

}  // namespace LMKernal
