#pragma once
// Destroys its own object `delay` seconds after it first runs.
#include "vexo/Behaviour.h"

namespace App {

class AutoDestroy : public Vexo::Behaviour {
 public:
  float delay = 0;

 protected:
  void Start() override;
};

}  // namespace App
