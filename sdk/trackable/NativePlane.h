#pragma once
// Native side of the planes. The glasses library has no detection of its own, so the wrapper
// holds only its place in the native interface; every query finds nothing.
#include <cstdint>

namespace LMKernal {

class NativeInterface;

class NativePlane {
 public:
  // The wrapper of a session's native interface (not owned).
  explicit NativePlane(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

  // Count of planes known to the glasses.
  int32_t GetCount() const { return 0; }

 private:
  NativeInterface* m_NativeInterface;
};

}  // namespace LMKernal
