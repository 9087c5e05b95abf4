#pragma once
// Plays an AudioClip into the engine's mix. Heard while playing, enabled and on an active object;
// a paused source keeps its position. Main thread.
#include <memory>

#include "vexo/Behaviour.h"
#include "vexo/audio/AudioClip.h"

namespace Vexo {

class AudioSource : public Behaviour {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
  // A new clip stops the source and rewinds it.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return m_Volume; }
  void SetVolume(float v);  // clamped to 0..1
  bool loop() const { return m_Loop; }
  void SetLoop(bool v) { m_Loop = v; }
  bool playOnAwake() const { return m_PlayOnAwake; }
  void SetPlayOnAwake(bool v) { m_PlayOnAwake = v; }

  // Starts from the beginning (from the current position when paused). Without a clip: warning.
  void Play();
  void Stop();  // rewinds
  void Pause();
  void UnPause();
  bool isPlaying() const { return m_Playing; }
  // Position in seconds of the clip.
  float time() const;
  void SetTime(float seconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;
  std::shared_ptr<AudioClip> m_Clip;
  float m_Volume = 1.0f;
  bool m_Loop = false;
  bool m_PlayOnAwake = false;
  bool m_Playing = false;
  bool m_Paused = false;
  double m_Position = 0.0;  // in frames of the clip, fractional when rates differ
};

}  // namespace Vexo
