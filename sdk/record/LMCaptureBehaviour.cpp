#include "record/LMCaptureBehaviour.h"

#include "core/LMDebugger.h"
#include "record/FrameCaptureContext.h"
#include "record/ImageEncoder.h"
#include "vexo/AtomicFile.h"
#include "vexo/graphics/SystemInfo.h"

namespace LMKernal {

ImageEncoder* LMCaptureBehaviour::ImageEncoder() const {
  return m_FrameCaptureContext ? dynamic_cast<LMKernal::ImageEncoder*>(m_FrameCaptureContext->GetEncoder()) : nullptr;
}

bool LMCaptureBehaviour::WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (Vexo::WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error)) return true;
  LMDebugger::Error("[LMCaptureBehaviour] Can not write the photo to {0}: {1}", path, error);
  return false;
}

bool LMCaptureBehaviour::Do(int width, int height, PhotoCaptureFileOutputFormat format, const std::string& outpath) {
  std::vector<uint8_t> bytes;
  if (!Do(width, height, format, bytes)) return false;
  return WriteFileAtomically(outpath, bytes);
}

bool LMCaptureBehaviour::Do(int width, int height, PhotoCaptureFileOutputFormat format, std::vector<uint8_t>& data) {
  LMKernal::ImageEncoder* encoder = ImageEncoder();
  data = encoder ? encoder->Encode(width, height, format) : std::vector<uint8_t>{};
  return !data.empty();
}

bool LMCaptureBehaviour::Do(const std::string& filename, PhotoCaptureFileOutputFormat format) {
  if (!m_FrameCaptureContext) return false;
  const CameraParameters param = m_FrameCaptureContext->RequestCameraParam();
  return Do(param.BlendTextureWidth(), param.cameraResolutionHeight, format, filename);
}

void LMCaptureBehaviour::DoAsyn(CaptureTask task) {
  LMKernal::ImageEncoder* encoder = ImageEncoder();
  if (encoder && Vexo::SystemInfo::supportsAsyncGPUReadback()) {
    encoder->Commit(std::move(task));
    return;
  }
  std::vector<uint8_t> bytes;
  if (encoder) bytes = encoder->Encode(task.Width, task.Height, task.CaptureFormat);
  if (task.OnReceive) task.OnReceive(task, bytes);
}

void LMCaptureBehaviour::DoAsyn(OnCapturedToMemoryCallback callback) {
  if (!m_FrameCaptureContext) return;
  const CameraParameters param = m_FrameCaptureContext->RequestCameraParam();
  CaptureTask task;
  task.Width = param.BlendTextureWidth();
  task.Height = param.cameraResolutionHeight;
  const bool png = param.pixelFormat == CapturePixelFormat::PNG;
  task.CaptureFormat = png ? PhotoCaptureFileOutputFormat::PNG : PhotoCaptureFileOutputFormat::JPG;
  task.OnReceive = [callback, png](const CaptureTask&, const std::vector<uint8_t>& data) {
    if (!callback) return;
    PhotoCaptureResult result;
    result.resultType = data.empty() ? PhotoCaptureResultType::UnknownError : PhotoCaptureResultType::Success;
    callback(result,
             std::make_shared<PhotoCaptureFrame>(data, png ? CapturePixelFormat::PNG : CapturePixelFormat::JPEG));
  };
  DoAsyn(std::move(task));
}

}  // namespace LMKernal
