#pragma once
// Native side of the tracked images: the image getters of an acquired trackable handle.
#include <cstdint>

namespace LMKernal {

class NativeInterface;
class LMTrackableImage;

class NativeTrackableImage {
 public:
  // The wrapper of a session's native interface. It reads an acquired handle alone, so it keeps
  // nothing of the holder.
  explicit NativeTrackableImage(NativeInterface* /*nativeInterface*/) {}

  // Reads the database index and name of an image's handle; false when the library refuses.
  bool Read(uint64_t trackableHandle, LMTrackableImage& image) const;
};

}  // namespace LMKernal
