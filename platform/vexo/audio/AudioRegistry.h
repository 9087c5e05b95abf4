#pragma once
// The enabled sources and listeners the mixer reads (internal to the audio module). Main thread.
#include <vector>

namespace Vexo {
class AudioSource;
class AudioListener;
namespace detail {
struct AudioRegistry {
  static std::vector<AudioSource*>& Sources();
  static std::vector<AudioListener*>& Listeners();
};
}  // namespace detail
}  // namespace Vexo
