#pragma once
// One photo in memory: the encoded PNG or JPEG bytes.
#include <cstdint>
#include <vector>

#include "record/CapturePixelFormat.h"
#include "vexo/Matrix4x4.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {

class PhotoCaptureFrame {
 public:
  PhotoCaptureFrame() = default;
  PhotoCaptureFrame(std::vector<uint8_t> bytes, CapturePixelFormat format)
      : data(std::move(bytes)), pixelFormat(format) {}

  std::vector<uint8_t> data;
  CapturePixelFormat pixelFormat = CapturePixelFormat::JPEG;
  int dataLength = 0;  // not filled: the byte count is data.size()
  bool hasLocationData = false;

  // Decodes the bytes into `target` (which takes the image's size); false without data.
  bool UploadImageDataToTexture(Vexo::Texture2D* target) const;
  bool TryGetCameraToWorldMatrix(Vexo::Matrix4x4& matrix) const;
  bool TryGetProjectionMatrix(Vexo::Matrix4x4& matrix) const;
  bool TryGetProjectionMatrix(float nearClipPlane, float farClipPlane, Vexo::Matrix4x4& matrix) const;
  void* GetUnsafePointerToBuffer() const { return nullptr; }
  void CopyRawImageDataIntoBuffer(std::vector<uint8_t>& /*byteBuffer*/) const {}
  void Dispose() {}
};

}  // namespace LMKernal
