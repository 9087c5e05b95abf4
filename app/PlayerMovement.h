#pragma once
// Moves its object along its own forward axis by `speed` units every frame, whatever the frame's
// length.
#include "vexo/Behaviour.h"

namespace App {

class PlayerMovement : public Vexo::Behaviour {
 public:
  float speed = 0;

 protected:
  void Update() override;
};

}  // namespace App
