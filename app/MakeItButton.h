#pragma once
// A 3D object that acts as a button for the mouse: a left click whose ray from the main camera
// first hits this object's collider invokes `vexoEvent`. A click whose ray first meets another
// collider in front does nothing. Without a main camera it warns once and does nothing.
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"
#include "vexo/ui/Button.h"

namespace App {

class MakeItButton : public Vexo::Behaviour {
 public:
  Vexo::ButtonClickedEvent vexoEvent;
  Vexo::Ref<Vexo::GameObject> button;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool m_WarnedNoCamera = false;
};

}  // namespace App
