#pragma once
// Puts the pointer into a session scene and keeps its raycasters switched.
//
// Templates (registered by RegisterTemplates, instantiated under the controller anchors):
//   "Pointer/Blueprints/LMLaserPointer": LMPointerRaycaster + LineRenderer + LMLaserVisual, with a
//     child "Reticle" (LMLaserReticle) holding its "DefaultVisual" and "HoverVisual" looks;
//   "Pointer/Blueprints/LMGazePointer": LMPointerRaycaster with the same reticle and no beam.
//
// LMPointerRig::AddToScene() is all a scene needs beside its session rig and LMInput: it makes sure
// an event system with LMInputModule exists, and once the facade has its anchors it puts a laser
// pointer under each laser anchor and a gaze pointer under the gaze anchor. Each frame it switches
// them: a hand's laser is active exactly while that controller is available, raycasters are active
// and the raycast mode is Laser; the gaze pointer while raycasters are active and the mode is Gaze.
// The pointers go when the rig does (a scene unload), though the anchors survive with the facade.
// A clickable button is then two calls:
//   Vexo::Canvas* c = CanvasRaycastTarget::CreateCanvas("Menu", {0, 0, 1.5f}, {0.6f, 0.4f});
//   LMButton::Create(c->transform(), "Start", {0.2f, 0.1f}, {0, 0}, "Start", [] { ... });
// Main thread only.
#include "input/ControllerHandEnum.h"
#include "core/NativeConstants.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class GameObject;
}

namespace LMKernal {

class LMPointerRaycaster;

class LMPointerRig : public Vexo::Behaviour {
 public:
  // After the input facade's step, before the event system runs the input module.
  static constexpr int kExecutionOrder = NativeConstants::LMINPUT_ORDER + 10;
  // Resource path of the laser pointer template.
  static constexpr const char* kLaserPointerPath = "Pointer/Blueprints/LMLaserPointer";
  // Resource path of the gaze pointer template.
  static constexpr const char* kGazePointerPath = "Pointer/Blueprints/LMGazePointer";

  // Registers both templates (again after a Resources::Clear; otherwise a no-op).
  static void RegisterTemplates();
  // A "LMPointerRig" object with this component, plus the event system and input module.
  static LMPointerRig* AddToScene();

  // The laser pointer under a hand's laser anchor, or null.
  LMPointerRaycaster* LaserRaycaster(ControllerHandEnum hand) const;
  // The gaze pointer, or null.
  LMPointerRaycaster* GazeRaycaster() const;
  // Whether the pointers have been placed under the anchors yet.
  bool HasPointers() const { return m_Placed; }

  // Runs the placement (when possible) and the switching rule now.
  void Refresh();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool PlacePointers();

  Vexo::Ref<LMPointerRaycaster> m_Right;
  Vexo::Ref<LMPointerRaycaster> m_Left;
  Vexo::Ref<LMPointerRaycaster> m_Gaze;
  bool m_Placed = false;
};

}  // namespace LMKernal
