#pragma once
// Moves its object along its own forward axis by `speed` units a second.
#include "vexo/Behaviour.h"

namespace App {

class ForwardMovement : public Vexo::Behaviour {
 public:
  float speed = 0;

 protected:
  void Update() override;
};

}  // namespace App
