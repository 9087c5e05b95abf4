/*
 * Names the sound choices of a recording and converts them to and from text. Both directions rest
 * on ToString, so a name written by one is read back by the other.
 */
#pragma once
// Which sound a video records (also reachable as LMVideoCapture::AudioState).
#include <cstdint>
#include <optional>
#include <string_view>

namespace LMKernal {

enum class AudioState : int32_t { MicAudio = 0, ApplicationAudio = 1, ApplicationAndMicAudio = 2, None = 3 };

inline const char* ToString(AudioState state) {
  switch (state) {
    case AudioState::MicAudio:
      return "MicAudio";
    case AudioState::ApplicationAudio:
      return "ApplicationAudio";
    case AudioState::ApplicationAndMicAudio:
      return "ApplicationAndMicAudio";
    case AudioState::None:
      return "None";
  }
  return "Unknown";
}

// The match is exact and case-sensitive: "MicAudio" gives MicAudio, while "micaudio" and "Unknown"
// give nullopt. A new enumerator must be added to this list as well as to ToString.
inline std::optional<AudioState> AudioStateFromString(std::string_view name) {
  for (AudioState s :
       {AudioState::MicAudio, AudioState::ApplicationAudio, AudioState::ApplicationAndMicAudio, AudioState::None})
    if (name == ToString(s)) return s;
  return std::nullopt;
}

}  // namespace LMKernal
