#pragma once
// Who draws the phone screen while the phone is the controller: the engine (`VexoNative`) or the
// platform side (`AndroidNative`). The virtual display sets it; the phone parser reads it from the
// main thread, the display may write it from its own thread.
#include <atomic>
#include <cstdint>

namespace LMKernal {

enum class VirtualDisplayMode : int32_t { VexoNative = 0, AndroidNative = 1 };

constexpr const char* ToString(VirtualDisplayMode v) {
  switch (v) {
    case VirtualDisplayMode::VexoNative:
      return "VexoNative";
    case VirtualDisplayMode::AndroidNative:
      return "AndroidNative";
  }
  return "Unknown";
}

// Who draws the phone screen now; any thread.
class VirtualDisplayModeState {
 public:
  // The current mode.
  static VirtualDisplayMode Current() { return Storage().load(std::memory_order_acquire); }
  // Sets the mode.
  static void Set(VirtualDisplayMode mode) { Storage().store(mode, std::memory_order_release); }

 private:
  static std::atomic<VirtualDisplayMode>& Storage() {
    static std::atomic<VirtualDisplayMode> mode{VirtualDisplayMode::VexoNative};
    return mode;
  }
};

}  // namespace LMKernal
