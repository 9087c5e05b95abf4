#pragma once
// The application's photo API: photo mode (a capture session that is ready once its first frame
// went through the pipeline), photos into a file or into memory, every step answered through a
// callback on the main thread. Made by CreateAsync (shared ownership). Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/CameraParameters.h"
#include "record/CaptureResolution.h"
#include "record/FrameCaptureContext.h"
#include "record/PhotoCaptureFileOutputFormat.h"
#include "record/PhotoCaptureFrame.h"
#include "record/PhotoCaptureResult.h"
#include "vexo/Coroutine.h"

namespace LMKernal {

class LMPhotoCapture : public std::enable_shared_from_this<LMPhotoCapture> {
 public:
  // The kinds of result a photo capture reports.
  using CaptureResultType = PhotoCaptureResultType;
  // Called with the capture object once it is created.
  using OnCaptureResourceCreatedCallback = std::function<void(std::shared_ptr<LMPhotoCapture>)>;
  // Called when photo mode has started, or failed to.
  using OnPhotoModeStartedCallback = std::function<void(PhotoCaptureResult)>;
  // Called when photo mode has stopped.
  using OnPhotoModeStoppedCallback = std::function<void(PhotoCaptureResult)>;
  // Called when a photo has been written to its file, or could not be.
  using OnCapturedToDiskCallback = std::function<void(PhotoCaptureResult)>;
  // Called with the result and the frame of a photo taken into memory.
  using OnCapturedToMemoryCallback = std::function<void(PhotoCaptureResult, std::shared_ptr<PhotoCaptureFrame>)>;

  static constexpr int CameraDataReadyTimeOut = 3000;  // milliseconds

  explicit LMPhotoCapture(FrameCaptureContext* context) : m_CaptureContext(context) {}
  ~LMPhotoCapture();

  static void CreateAsync(bool showHolograms, OnCaptureResourceCreatedCallback callback);
  // Computed on first use and kept.
  static const std::vector<CaptureResolution>& SupportedResolutions();

  void StartPhotoModeAsync(CameraParameters setupParams, OnPhotoModeStartedCallback callback, bool autoAdaptBlendMode);
  void TakePhotoAsync(const std::string& filename, PhotoCaptureFileOutputFormat fileOutputFormat,
                      OnCapturedToDiskCallback callback);
  void TakePhotoAsync(OnCapturedToMemoryCallback callback);
  void StopPhotoModeAsync(OnPhotoModeStoppedCallback callback);
  void Dispose();

  Vexo::RenderTexture* PreviewTexture() const {
    return m_CaptureContext ? m_CaptureContext->PreviewTexture() : nullptr;
  }
  void* GetUnsafePointerToVideoDeviceController();
  FrameCaptureContext* GetContext() const { return m_CaptureContext; }

 private:
  static void Answer(const std::function<void(PhotoCaptureResult)>& callback, PhotoCaptureResultType type);
  static Vexo::Coroutine WaitForFirstFrame(std::weak_ptr<LMPhotoCapture> capture, OnPhotoModeStartedCallback callback);
  void StopReadiness();

  FrameCaptureContext* m_CaptureContext = nullptr;
  Vexo::CoroutineHandle m_Readiness;
  static std::vector<CaptureResolution> m_SupportedResolutions;
};

}  // namespace LMKernal
