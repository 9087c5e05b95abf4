#pragma once
// Sets the sorting order of the renderer on its own object when enabled and when its field is
// edited (OnValidate). Without a renderer it warns once and does nothing.
#include <cstdint>

#include "vexo/Behaviour.h"

namespace App {

class MeshRendererOrder : public Vexo::Behaviour {
 public:
  int32_t Order = 0;
  // What an edit of the field in the scene editor runs.
  void OnValidate();

 protected:
  void OnEnable() override { OnValidate(); }

 private:
  bool m_Warned = false;
};

}  // namespace App
