/*
 * Advances a looping clock, maps it through the curve to an angle and applies that to the rotation
 * captured in Start. Each frame builds on that fixed rotation rather than the last result, so
 * errors do not add up.
 */
#include "app/LocalRotator.h"

#include <cmath>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Mathf.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"

namespace App {

void LocalRotator::Start() {
  startRotation = transform()->localRotation();
  elapsedTime = Offset;
}

// Enabling again restarts the swing at Offset instead of resuming it.
void LocalRotator::OnEnable() { elapsedTime = Offset; }

void LocalRotator::Update() {
  // A NaN would survive every later addition, so the clock restarts at 0.
  if (std::isnan(elapsedTime)) elapsedTime = 0;
  // Written as a negated comparison so that a NaN length is caught too.
  if (!(LoopLength > 0) || !std::isfinite(LoopLength)) {
    // A zero or broken loop would divide by zero and turn the whole subtree into NaN.
    if (!m_Warned) {
      m_Warned = true;
      Vexo::Debug::LogWarning("[LocalRotator] " + gameObject()->name() + ": LoopLength " + std::to_string(LoopLength) +
                              " is not a positive number; keeping the start rotation.");
    }
    transform()->SetLocalRotation(startRotation);
    return;
  }
  // With a LoopLength of 2, 1.9 s plus a 0.2 s frame wraps to 0.1, and the curve is read at 0.05.
  elapsedTime = Vexo::Mathf::Repeat(elapsedTime + Vexo::Time::deltaTime(), LoopLength);
  if (std::isnan(elapsedTime)) elapsedTime = 0;  // an infinite offset
  float factor = Curve.Evaluate(elapsedTime / LoopLength);
  if (!std::isfinite(factor)) factor = 0;
  transform()->SetLocalRotation(Vexo::Quaternion::AngleAxis(factor * MaxAngle, Axis) * startRotation);
}

}  // namespace App
