#pragma once
// Native side of the planes: the plane getters of an acquired trackable handle.
#include <cstdint>

namespace LMKernal {

class NativeInterface;
class LMPlane;

class NativePlane {
 public:
  // The wrapper of a session's native interface (not owned).
  explicit NativePlane(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

  // Reads the plane type and boundary of a plane's handle; false when the library refuses.
  bool Read(uint64_t trackableHandle, LMPlane& plane) const;

 private:
  NativeInterface* m_NativeInterface;
};

}  // namespace LMKernal
