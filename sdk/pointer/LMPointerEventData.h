#pragma once
// The UI event record of one 3D pointer: the engine's pointer record plus where the pointer is in
// space and how it moved, and the press measured in 3D (the drag threshold is a distance in
// metres between pointed-at points). The press is the TRIGGER of the raycaster's related hand, or
// the touch on the phone screen for the phone-screen pointer. Main thread only.
#include "vexo/Quaternion.h"
#include "vexo/Ref.h"
#include "vexo/Vector3.h"
#include "vexo/ui/PointerEventData.h"

namespace LMKernal {

class LMPointerRaycaster;

class LMPointerEventData : public Vexo::PointerEventData {
 public:
  // The record of a pointer in an event system.
  LMPointerEventData(LMPointerRaycaster* raycaster, Vexo::EventSystem* eventSystem);

  // The pointer the record belongs to, or null.
  LMPointerRaycaster* raycaster() const;

  // Whether the pointer's press is held.
  bool GetPress() const;
  // Whether the press went down this frame.
  bool GetPressDown() const;
  // Whether the press went up this frame.
  bool GetPressUp() const;

  Vexo::Vector3 position3D;        // ray start this frame
  Vexo::Quaternion rotation;       // the raycaster transform's rotation this frame
  Vexo::Vector3 position3DDelta;   // position3D minus the previous frame's
  Vexo::Quaternion rotationDelta;  // inverse(previous rotation) * rotation
  Vexo::Vector3 pressPosition3D;   // position3D at press
  Vexo::Quaternion pressRotation;  // rotation at press
  float pressDistance = 0.0f;      // hit distance along the ray at press
  bool pressPrecessed = false;     // a press is in progress

  // The object the press counts as entered, or null.
  Vexo::GameObject* pressEnter() const;
  // Sets the object the press counts as entered.
  void SetPressEnter(Vexo::GameObject* go);

 private:
  Vexo::Ref<LMPointerRaycaster> m_Raycaster;
  Vexo::Ref<Vexo::GameObject> m_PressEnter;
};

}  // namespace LMKernal
