/*
 * Keeps the enabled listeners in the shared registry in the order they were enabled: the front one
 * is active, and disabling it hands over to the next.
 */
#include "vexo/audio/AudioListener.h"

#include <algorithm>

#include "vexo/audio/AudioMixer.h"
#include "vexo/audio/AudioRegistry.h"

namespace Vexo {

void AudioListener::SetVolume(float v) { s_Volume = std::clamp(v, 0.0f, 1.0f); }

AudioListener* AudioListener::Active() {
  auto& l = detail::AudioRegistry::Listeners();
  return l.empty() ? nullptr : l.front();
}

void AudioListener::OnEnable() {
  AudioMixer::Install();
  detail::AudioRegistry::Listeners().push_back(this);
}

void AudioListener::OnDisable() { std::erase(detail::AudioRegistry::Listeners(), this); }

}  // namespace Vexo
