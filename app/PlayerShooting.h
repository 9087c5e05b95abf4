#pragma once
// On each left click: one copy of `blueprint` at this object's pose, and one at the pose of
// `shootpoint`. Without a shootpoint the second copy is skipped (one warning).
#include "app/Spawning.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace App {

class PlayerShooting : public Vexo::Behaviour {
 public:
  Template blueprint;
  Vexo::Ref<Vexo::GameObject> shootpoint;

 protected:
  void Update() override;

 private:
  bool m_WarnedNoShootpoint = false;
};

}  // namespace App
