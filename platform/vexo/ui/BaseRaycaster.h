#pragma once
// Base of everything that turns a pointer into UI hits (graphic raycasters, the pointers of the
// glasses SDK). Enabled raycasters register themselves in RaycasterManager; the event system's
// RaycastAll asks each of them in turn. Main thread only.
#include <climits>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {

class Camera;

class BaseRaycaster : public Behaviour {
 public:
  // Appends this raycaster's hits for the pointer to resultAppendList.
  virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;

  // Camera that defines this raycaster's screen space (its depth orders raycasters).
  virtual Camera* eventCamera() const = 0;
  // Higher priorities come first when hits of different raycasters are sorted.
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }

  // The topmost raycaster this one belongs to (itself unless nested under another one).
  BaseRaycaster* rootRaycaster();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The enabled raycasters, in the order they were enabled.
class RaycasterManager {
 public:
  static void AddRaycaster(BaseRaycaster* raycaster);
  static void RemoveRaycaster(BaseRaycaster* raycaster);
  static const std::vector<BaseRaycaster*>& GetRaycasters();
};

}  // namespace Vexo
