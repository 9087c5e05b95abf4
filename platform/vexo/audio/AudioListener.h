#pragma once
// The ears of the scene: without an enabled listener on an active object the mix is silent.
// `volume` scales the whole mix (0..1); `pause` silences it and holds every source. Main thread.
#include "vexo/Behaviour.h"

namespace Vexo {

class AudioListener : public Behaviour {
 public:
  static float volume() { return s_Volume; }
  static void SetVolume(float v);
  static bool pause() { return s_Pause; }
  static void SetPause(bool v) { s_Pause = v; }
  // The listener the mixer uses (the first enabled one), or null.
  static AudioListener* Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;
  static inline float s_Volume = 1.0f;
  static inline bool s_Pause = false;
};

}  // namespace Vexo
