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
  // A photo of encoded bytes in their format (PNG or JPEG).
  PhotoCaptureFrame(std::vector<uint8_t> bytes, CapturePixelFormat format)
      : data(std::move(bytes)), pixelFormat(format) {}

  // The encoded image: the bytes of a PNG or JPEG file.
  std::vector<uint8_t> data;
  // PNG for PNG bytes, JPEG for JPEG bytes.
  CapturePixelFormat pixelFormat = CapturePixelFormat::JPEG;
  int dataLength = 0;  // not filled: the byte count is data.size()
  // Always false: photos carry no location.
  bool hasLocationData = false;

  // Decodes the bytes into `target` (which takes the image's size); false without data.
  bool UploadImageDataToTexture(Vexo::Texture2D* target) const;
  // Gives the identity matrix; true.
  bool TryGetCameraToWorldMatrix(Vexo::Matrix4x4& matrix) const;
  // Gives the identity matrix; true.
  bool TryGetProjectionMatrix(Vexo::Matrix4x4& matrix) const;
  // Gives the identity matrix whatever the planes; true.
  bool TryGetProjectionMatrix(float nearClipPlane, float farClipPlane, Vexo::Matrix4x4& matrix) const;
  // Null: the photo has no raw buffer.
  void* GetUnsafePointerToBuffer() const { return nullptr; }
  // Does nothing (the photo has no raw pixels).
  void CopyRawImageDataIntoBuffer(std::vector<uint8_t>& /*byteBuffer*/) const {}
  // Does nothing.
  void Dispose() {}
};

}  // namespace LMKernal
