#pragma once
// Native side of the planes: the plane getters of an acquired trackable handle.
#include <cstdint>

namespace LMKernal {

class NativeInterface;
class LMPlane;

class NativePlane {
 public:
  // The wrapper of a session's native interface. It reads an acquired handle alone, so it keeps
  // nothing of the holder.
  explicit NativePlane(NativeInterface* /*nativeInterface*/) {}

  // Reads the plane type and boundary of a plane's handle; false when the library refuses.
  bool Read(uint64_t trackableHandle, LMPlane& plane) const;
};

}  // namespace LMKernal
