#pragma once
// The application's video recording API: video mode (a capture session, after the permissions
// the chosen sound needs), recordings into a file or a stream, every step answered through a
// callback on the main thread. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/AudioState.h"
#include "record/CameraParameters.h"
#include "record/CaptureResolution.h"
#include "record/FrameCaptureContext.h"
#include "record/RecordingStatus.h"
#include "record/VideoCaptureResult.h"

namespace LMKernal {

class LMVideoCapture : public std::enable_shared_from_this<LMVideoCapture> {
 public:
  // Which sound a recording takes: microphone, application, both or none.
  using AudioState = LMKernal::AudioState;
  // The kinds of result a video capture reports.
  using CaptureResultType = VideoCaptureResultType;
  // Called with the capture object once it is created.
  using OnVideoCaptureResourceCreatedCallback = std::function<void(std::shared_ptr<LMVideoCapture>)>;
  // Called when video mode has started, or failed to.
  using OnVideoModeStartedCallback = std::function<void(VideoCaptureResult)>;
  // Called when recording has started, or failed to.
  using OnStartedRecordingVideoCallback = std::function<void(VideoCaptureResult)>;
  // Called when recording has stopped and the output is finished, or failed to.
  using OnStoppedRecordingVideoCallback = std::function<void(VideoCaptureResult)>;
  // Called when video mode has stopped.
  using OnVideoModeStoppedCallback = std::function<void(VideoCaptureResult)>;

  // Called on the main thread as each event of a recording happens: a stream lost, each attempt
  // to connect again, its return, an output that failed for good.
  using OnRecordingStatusCallback = std::function<void(RecordingEvent, const RecordingStatus&)>;

  // Microphone volume factor of recordings on KelvraOne glasses.
  static constexpr float KELVRAONE_MIC_VOLUME = 5.0f;

  // A capture object over its capture context (CreateAsync makes one).
  explicit LMVideoCapture(FrameCaptureContext* context);
  ~LMVideoCapture();
  LMVideoCapture(const LMVideoCapture&) = delete;
  LMVideoCapture& operator=(const LMVideoCapture&) = delete;

  // Replaces the status callback (null: none).
  void SetRecordingStatusCallback(OnRecordingStatusCallback callback) { m_OnStatus = std::move(callback); }
  // The status of the current recording, or of the last one; false when there is none to read.
  bool GetRecordingStatus(RecordingStatus& status) const;

  // Makes a capture object with a new capture context and hands it to `onCreatedCallback` at once; `showHolograms` has
  // no effect.
  static void CreateAsync(bool showHolograms, OnVideoCaptureResourceCreatedCallback onCreatedCallback);
  // The base resolution (the RGB camera's, else 1280 x 720), half of it and one and a half times it, each at 30 frames
  // per second.
  static std::vector<CaptureResolution> SupportedResolutions();
  // The frame rates of a resolution: 30 for any.
  static std::vector<float> GetSupportedFrameRatesForResolution(CaptureResolution resolution);

  // Starts video mode after the permissions the session's sound needs (microphone, then screen capture for the
  // application's sound); the answer may come in a later frame. A refused permission answers UnknownError and shows its
  // tip.
  void StartVideoModeAsync(CameraParameters setupParams, OnVideoModeStartedCallback callback, bool autoAdaptBlendMode);
  // Sets the session's sound to `audioState`, then starts video mode as above.
  void StartVideoModeAsync(CameraParameters setupParams, AudioState audioState, OnVideoModeStartedCallback callback,
                           bool autoAdaptBlendMode);
  // Assembles the capture session at once, without asking for permissions, and answers Success (UnknownError for a
  // frame rate of 0 or less).
  void StartVideoMode(CameraParameters setupParams, OnVideoModeStartedCallback callback, bool autoAdaptBlendMode);
  // Starts recording into `filename`: a file path, or a stream address beginning "rtmp://" or "rtp://" (the microphone
  // at 5x on KelvraOne glasses); UnknownError while already recording.
  void StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback);
  // Starts recording with the given volume factors of microphone and application sound.
  void StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback, float volumeFactorMic,
                           float volumeFactorApp);
  // Stops recording; answered once the output is finished (UnknownError while not recording).
  void StopRecordingAsync(OnStoppedRecordingVideoCallback callback);
  // Stops video mode: releases the capture session (stopping a recording first) and answers Success.
  void StopVideoModeAsync(OnVideoModeStoppedCallback callback);
  // Releases the capture session; the object cannot be used afterwards.
  void Dispose();

  // Whether a recording is running.
  bool IsRecording() const { return m_IsRecording; }
  // The blend texture (what the recording shows), or null outside video mode.
  Vexo::RenderTexture* PreviewTexture() const {
    return m_CaptureContext ? m_CaptureContext->PreviewTexture() : nullptr;
  }
  // The capture context.
  FrameCaptureContext* GetContext() const { return m_CaptureContext; }

 private:
  static void Answer(const std::function<void(VideoCaptureResult)>& callback, VideoCaptureResultType type);
  static BlendMode Adapt(BlendMode mode);
  void OnEncoderStatus(RecordingEvent event, const RecordingStatus& status);

  OnRecordingStatusCallback m_OnStatus;

  bool m_IsRecording = false;
  FrameCaptureContext* m_CaptureContext = nullptr;
};

}  // namespace LMKernal
