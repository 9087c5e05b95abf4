#pragma once
// Drops an orb of random colour (index into orbFall) in one of three lanes (x -1.5, 0, 1.5) at
// height 5, one every half second. Idle (`genOrb` false) starts the next orb; dropping lasts
// until the half-second wait of its routine ends. Disabling ends the routine and goes back to idle,
// so a generator switched off during the wait is never stuck and never runs two routines.
#include <stdexcept>
#include <vector>

#include "app/Spawning.h"
#include "vexo/Behaviour.h"

namespace App {

// The drop routine cannot be rewound.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class OrbGenerator : public Vexo::Behaviour {
 public:
  static constexpr float DROP_INTERVAL = 0.5f;
  static constexpr float DROP_HEIGHT = 5.0f;

  std::vector<Template> orbFall;
  bool genOrb = false;
  int32_t orbLoc = 0;
  int32_t orbCol = 0;
  float xPos = 0;

  // Always throws NotSupportedError.
  void ResetRoutine();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Vexo::Coroutine Drop();
  Vexo::CoroutineHandle m_Routine;
  bool m_WarnedTemplates = false;
};

}  // namespace App
