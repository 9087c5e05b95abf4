#include "camera/FrameRawData.h"

#include <cstring>

#include "core/StringUtility.h"

namespace LMKernal {

bool FrameRawData::MakeSafe(const void* textureptr, int size, uint64_t timestamp, FrameRawData& frame) {
  if (size <= 0 || textureptr == nullptr) return false;
  const size_t n = static_cast<size_t>(size);
  // A copy of the record still held elsewhere keeps its bytes: refill only an array we own alone.
  if (!frame.data || frame.data->size() != n || frame.data.use_count() != 1) {
    frame.data = std::make_shared<std::vector<uint8_t>>(n);
  }
  frame.timeStamp = timestamp;
  frame.gain = 0;
  frame.exposureTime = 0;
  frame.nativeTexturePtr = textureptr;
  std::memcpy(frame.data->data(), textureptr, n);
  return true;
}

std::string FrameRawData::ToString() const {
  return StringUtility::Format("timestamp :{0} data size:{1}", timeStamp, Size());
}

}  // namespace LMKernal
