#pragma once
// Fixed values shared across the SDK.
#include <cstdint>

namespace LMKernal {

class NativeConstants {
 public:
  NativeConstants() = delete;

  // Frame order of the SDK's components: smaller runs earlier in every phase.
  static constexpr int32_t LMKERNALUPDATER_ORDER = -1000;
  static constexpr int32_t LMRENDER_ORDER = -300;
  static constexpr int32_t LMVIRTUALDISPLAY_ORDER = -200;
  static constexpr int32_t LMSESSIONBEHAVIOUR_ORDER = -100;
  static constexpr int32_t LMINPUT_ORDER = -50;
};

}  // namespace LMKernal
