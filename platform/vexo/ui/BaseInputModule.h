#pragma once
// Base of the components that turn input into UI events. Lives beside an EventSystem, which calls
// UpdateModule on every module and Process on its current one each frame. Offers the standard
// enter/exit handling shared by all pointer modules. Main thread only.
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {

class EventSystem;
class GameObject;

class BaseInputModule : public Behaviour {
 public:
  // Raises this frame's events; called on the event system's current module only.
  virtual void Process() = 0;
  // Called on every module each frame before Process.
  virtual void UpdateModule() {}
  virtual bool IsModuleSupported() const { return true; }
  // Whether this module wants to become the current one.
  virtual bool ShouldActivateModule() const;
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const;

  // The first valid result of a sorted list, or an empty (invalid) result.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  // The nearest object that both objects are (or are under); null when they share no root.
  static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

  // Moves the pointer's enter target to newEnterTarget: exit events from the old target up to
  // (not including) the common root, then enter events from below the common root down to the
  // new target. A null target exits everything hovered. Does not allocate once `hovered` has grown
  // to the hierarchy's depth.
  static void HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget);

  EventSystem* eventSystem() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Vexo
