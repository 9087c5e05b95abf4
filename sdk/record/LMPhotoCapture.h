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

  // A capture object over its capture context (CreateAsync makes one).
  explicit LMPhotoCapture(FrameCaptureContext* context) : m_CaptureContext(context) {}
  ~LMPhotoCapture();

  // Makes a capture object with a new capture context and hands it to `callback` at once; `showHolograms` has no
  // effect.
  static void CreateAsync(bool showHolograms, OnCaptureResourceCreatedCallback callback);
  // Computed on first use and kept.
  static const std::vector<CaptureResolution>& SupportedResolutions();

  // Starts photo mode: sets PhotoMode, adapts the blend mode to the glasses when `autoAdaptBlendMode` is set, assembles
  // and starts the capture session, and answers Success once the first frame has gone through the pipeline
  // (TimeOutError after CameraDataReadyTimeOut without one; UnknownError for a frame rate of 0 or less).
  void StartPhotoModeAsync(CameraParameters setupParams, OnPhotoModeStartedCallback callback, bool autoAdaptBlendMode);
  // Takes a photo of the session's size into `filename` (JPG or PNG), written whole or not at all; answers at once,
  // Success or UnknownError.
  void TakePhotoAsync(const std::string& filename, PhotoCaptureFileOutputFormat fileOutputFormat,
                      OnCapturedToDiskCallback callback);
  // Takes a photo into memory (PNG bytes for a PNG session, else JPEG), answered once the image
  // has been read back from the graphics (usually in a later frame).
  void TakePhotoAsync(OnCapturedToMemoryCallback callback);
  // Stops photo mode: releases the capture session and answers Success.
  void StopPhotoModeAsync(OnPhotoModeStoppedCallback callback);
  // Releases the capture session; the object cannot be used afterwards.
  void Dispose();

  // The blend texture (what the photos show), or null outside photo mode.
  Vexo::RenderTexture* PreviewTexture() const {
    return m_CaptureContext ? m_CaptureContext->PreviewTexture() : nullptr;
  }
  // Not supported: logs a warning and returns null.
  void* GetUnsafePointerToVideoDeviceController();
  // The capture context.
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
