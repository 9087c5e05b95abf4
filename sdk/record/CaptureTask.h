#pragma once
// One photo asked of the image encoder: its size, file format and who receives the bytes.
#include <cstdint>
#include <functional>
#include <vector>

#include "record/PhotoCaptureFileOutputFormat.h"

namespace LMKernal {

struct CaptureTask;
// Called with the task and the encoded bytes (empty when the photo could not be made).
using CaptureTaskCallback = std::function<void(const CaptureTask& task, const std::vector<uint8_t>& data)>;

struct CaptureTask {
  // Width of the photo in pixels.
  int Width = 0;
  // Height of the photo in pixels.
  int Height = 0;
  // File format of the encoded bytes.
  PhotoCaptureFileOutputFormat CaptureFormat = PhotoCaptureFileOutputFormat::JPG;
  // Receives the task and the encoded bytes.
  CaptureTaskCallback OnReceive;
};

}  // namespace LMKernal
