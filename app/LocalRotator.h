#pragma once
// Swings its object back and forth about an axis: each frame the local rotation is the start
// rotation turned by Curve(elapsed / LoopLength) x MaxAngle degrees, elapsed looping over
// LoopLength seconds. A loop length that is not a positive finite number keeps the start rotation.
#include "vexo/AnimationCurve.h"
#include "vexo/Behaviour.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector3.h"

namespace App {

class LocalRotator : public Vexo::Behaviour {
 public:
  float MaxAngle = 15;
  Vexo::AnimationCurve Curve;
  float LoopLength = 0;
  float Offset = 0;
  Vexo::Vector3 Axis{0, 1, 0};
  Vexo::Quaternion startRotation = Vexo::Quaternion::identity();
  float elapsedTime = 0;

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool m_Warned = false;
};

}  // namespace App
