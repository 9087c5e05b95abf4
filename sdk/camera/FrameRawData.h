#pragma once
// One camera image copied out of the glasses library. A value record: copies share the byte
// array. A record taken from the camera proxy stays unchanged until the proxy hands out the
// next frame (the next engine frame at the earliest); keep the bytes longer by copying them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camera/CameraImageFormat.h"

namespace LMKernal {

struct FrameRawData {
  uint64_t timeStamp = 0;     // capture time, glasses clock, nanoseconds
  uint32_t gain = 0;          // always 0 here
  uint32_t exposureTime = 0;  // always 0 here
  // The image's bytes, shared by copies of the record.
  std::shared_ptr<std::vector<uint8_t>> data;
  const void* nativeTexturePtr = nullptr;  // informative only: invalid once the image is destroyed
  // What the bytes are, as the library said for this image.
  CameraImageFormat format = CameraImageFormat::RGB_888;
  // Width of the image in pixels.
  int32_t width = 0;
  // Height of the image in pixels.
  int32_t height = 0;

  // False, leaving `frame` untouched, for a null pointer or a size <= 0. Otherwise copies `size`
  // bytes into frame.data, reusing an array of the right length that nobody else holds (so a
  // warm record allocates nothing), and sets the time stamp and pointer; gain and exposure 0.
  static bool MakeSafe(const void* textureptr, int size, uint64_t timestamp, FrameRawData& frame);

  // Byte count of the image, 0 without bytes.
  size_t Size() const { return data ? data->size() : 0; }
  // "timestamp :{0} data size:{1}"
  std::string ToString() const;
};

}  // namespace LMKernal
