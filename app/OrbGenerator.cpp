/*
 * Runs one drop cycle at a time: Update picks lane and colour and starts Drop, which reads those
 * fields, spawns, waits and clears genOrb to let Update begin again.
 */
#include "app/OrbGenerator.h"

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Random.h"

namespace App {

void OrbGenerator::ResetRoutine() { throw NotSupportedError("OrbGenerator: the drop routine cannot be reset"); }

void OrbGenerator::Update() {
  if (genOrb) return;
  genOrb = true;
  // The upper bound is exclusive, giving lanes 1 to 3; lane 3 falls to the last branch below, x
  // 1.5.
  orbLoc = Vexo::Random::Range(1, 4);
  orbCol = Vexo::Random::Range(0, 3);
  xPos = orbLoc == 1 ? -1.5f : (orbLoc == 2 ? 0.0f : 1.5f);
  m_Routine = StartCoroutine(Drop());
  // Without a routine nothing else would clear the flag, so the next Update tries again.
  if (!m_Routine) genOrb = false;
}

void OrbGenerator::OnDisable() {
  // A stopped routine never reaches its own closing lines, so the handle and flag are reset here.
  if (m_Routine) StopCoroutine(m_Routine);
  m_Routine = {};
  genOrb = false;
}

Vexo::Coroutine OrbGenerator::Drop() {
  if (orbCol >= 0 && size_t(orbCol) < orbFall.size() && orbFall[size_t(orbCol)]) {
    SpawnCopy(orbFall[size_t(orbCol)], Vexo::Vector3(xPos, DROP_HEIGHT, 0), Vexo::Quaternion::identity());
  } else if (!m_WarnedTemplates) {
    m_WarnedTemplates = true;
    Vexo::Debug::LogWarning("[OrbGenerator] " + gameObject()->name() + ": no orb template for colour " +
                            std::to_string(orbCol) + " (" + std::to_string(orbFall.size()) +
                            " set, three needed); skipping the copy.");
  }
  // Reached after a skipped copy too, so a missing template does not change the pace.
  co_await Vexo::WaitForSeconds{DROP_INTERVAL};
  m_Routine = {};
  genOrb = false;
}

}  // namespace App
