/*
 * Makes the first copy before looking at the shootpoint, so a missing one costs only the second
 * copy.
 */
#include "app/PlayerShooting.h"

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Input.h"
#include "vexo/Transform.h"

namespace App {

void PlayerShooting::Update() {
  if (!Vexo::Input::GetMouseButtonDown(0)) return;
  SpawnCopy(blueprint, transform()->position(), transform()->rotation());
  // Resolved on each shot, so a shootpoint set later is used from the next click.
  Vexo::GameObject* point = shootpoint.Get();
  if (!point) {
    if (!m_WarnedNoShootpoint) Vexo::Debug::LogWarning("[PlayerShooting] No shootpoint; only one copy per shot.");
    m_WarnedNoShootpoint = true;
    return;
  }
  // Made first, then moved, as the shot leaves from the shootpoint.
  Vexo::GameObject* copy = SpawnCopy(blueprint, Vexo::Vector3::zero(), Vexo::Quaternion::identity());
  // SpawnCopy gives null for a missing template, so there may be nothing to move.
  if (copy) copy->transform()->SetPositionAndRotation(point->transform()->position(), point->transform()->rotation());
}

}  // namespace App
