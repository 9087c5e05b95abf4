/*
 * Holds a source's playback state, which the mixer reads and advances while the source is
 * registered, between OnEnable and OnDisable. Playing and paused are never both set.
 */
#include "vexo/audio/AudioSource.h"

#include <algorithm>

#include "vexo/Debug.h"
#include "vexo/audio/AudioMixer.h"
#include "vexo/audio/AudioRegistry.h"

namespace Vexo {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float v) { m_Volume = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!m_Clip) {
    Debug::LogWarning("[AudioSource] Play: '" + name() + "' has no clip");
    return;
  }
  // Only a paused source keeps its position; calling Play on one that is already playing restarts
  // it.
  if (!m_Paused) m_Position = 0.0;
  m_Paused = false;
  m_Playing = true;
}

void AudioSource::Stop() {
  m_Playing = false;
  m_Paused = false;
  m_Position = 0.0;
}

void AudioSource::Pause() {
  if (!m_Playing) return;
  m_Playing = false;
  m_Paused = true;
}

void AudioSource::UnPause() {
  if (!m_Paused) return;
  m_Paused = false;
  m_Playing = true;
}

float AudioSource::time() const { return m_Clip ? float(m_Position / m_Clip->frequency()) : 0.0f; }

void AudioSource::SetTime(float seconds) {
  if (!m_Clip) return;
  // The clip's very end is allowed: the next mix then stops the source, or wraps it when looping.
  m_Position = std::clamp(double(seconds) * m_Clip->frequency(), 0.0, double(m_Clip->samples()));
}

void AudioSource::Awake() { AudioMixer::Install(); }

void AudioSource::OnEnable() {
  detail::AudioRegistry::Sources().push_back(this);
  // Runs at every enable, not just the first. A source disabled while playing kept its flag and
  // position, so it carries on without a restart.
  if (m_PlayOnAwake && !m_Playing && m_Clip) Play();
}

void AudioSource::OnDisable() { std::erase(detail::AudioRegistry::Sources(), this); }

}  // namespace Vexo
