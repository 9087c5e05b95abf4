#pragma once
// The capture rig of a photo session, and the photo operations on its image encoder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/CaptureBehaviourBase.h"
#include "record/CaptureTask.h"
#include "record/PhotoCaptureFrame.h"
#include "record/PhotoCaptureResult.h"

namespace LMKernal {

class ImageEncoder;

class LMCaptureBehaviour : public CaptureBehaviourBase {
 public:
  // Called with the result and the frame of a photo taken into memory.
  using OnCapturedToMemoryCallback =
      std::function<void(PhotoCaptureResult result, std::shared_ptr<PhotoCaptureFrame> frame)>;

  // The session's image encoder, or null.
  LMKernal::ImageEncoder* ImageEncoder() const;

  // Encodes the current blend texture and writes it to `outpath` whole or not at all (a
  // temporary file beside it is renamed into place). False when there was nothing to encode or
  // the file could not be written (logged; nothing is left behind).
  bool Do(int width, int height, PhotoCaptureFileOutputFormat format, const std::string& outpath);
  // Encodes the current blend texture into `data`; false when there was nothing to encode.
  bool Do(int width, int height, PhotoCaptureFileOutputFormat format, std::vector<uint8_t>& data);
  // A photo of the session's size into `filename`, as Do(width, height, format, outpath).
  bool Do(const std::string& filename, PhotoCaptureFileOutputFormat format);
  // Hands the task to the image encoder's asynchronous read-back (or encodes at once where the graphics cannot read
  // back asynchronously).
  void DoAsyn(CaptureTask task);
  // A task of the session's size (PNG when the session's pixel format is PNG, else JPEG); the
  // callback gets Success with the bytes, or UnknownError with no bytes when they could not be made.
  void DoAsyn(OnCapturedToMemoryCallback callback);

  // Writes `bytes` to `path` through a temporary file and a rename; false (logged) on failure.
  static bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace LMKernal
