#include "app/WaveSpawner.h"

#include "vexo/Transform.h"

namespace App {

void WaveSpawner::Start() {
  m_Waves = 0;
  InvokeRepeating([this] { OnWave(); }, startTime, spawnRate, "Spawn");
  Invoke([this] { CancelInvoke(); }, endTime, "CancelInvoke");
}

void WaveSpawner::OnWave() {
  // Calls that fall due in one frame run in the order they were set up, so a wave due after the
  // end can run before the cancel in the frame that passes both: judge by the wave's own time.
  double due = double(startTime) + double(m_Waves++) * double(spawnRate);
  if (due >= double(endTime)) {
    CancelInvoke();
    return;
  }
  Spawn();
}

void WaveSpawner::Spawn() { SpawnCopy(blueprint, transform()->position(), transform()->rotation()); }

}  // namespace App
