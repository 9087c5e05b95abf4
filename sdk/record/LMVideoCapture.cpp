/*
 * Runs video mode and recordings on a capture context. Starting video mode first collects the
 * permissions its sound needs through nested callbacks, then assembles the session; a recording is
 * a second step that sets volumes and output path on that session and starts it. m_IsRecording
 * links the two: it is set only after a successful start, guards start and stop, and is cleared
 * whenever the session is stopped, rebuilt or released. Encoder events arrive separately, through
 * a process-wide list joined for the object's lifetime.
 */
#include "record/LMVideoCapture.h"

#include <exception>

#include "android/PermissionManager.h"
#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMPermissionDenyError.h"
#include "core/NativeConstants.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "record/LMRecordBehaviour.h"
#include "record/NativeEncoder.h"
#include "record/VideoEncoder.h"
#include "tracking/LMFrame.h"
#include "vexo/Application.h"

namespace LMKernal {

void LMVideoCapture::Answer(const std::function<void(VideoCaptureResult)>& callback, VideoCaptureResultType type) {
  if (!callback) return;
  VideoCaptureResult result;
  result.resultType = type;
  callback(result);
}

// The delegate holds a plain pointer to this object, so the destructor must remove the same pair
// of object and method; copying is deleted in keeping with that.
LMVideoCapture::LMVideoCapture(FrameCaptureContext* context) : m_CaptureContext(context) {
  NativeEncoder::StatusEvents().Add(
      Delegate<RecordingEvent, const RecordingStatus&>(this, &LMVideoCapture::OnEncoderStatus));
}

LMVideoCapture::~LMVideoCapture() {
  NativeEncoder::StatusEvents().Remove(
      Delegate<RecordingEvent, const RecordingStatus&>(this, &LMVideoCapture::OnEncoderStatus));
}

void LMVideoCapture::OnEncoderStatus(RecordingEvent event, const RecordingStatus& status) {
  // The encoder is one for the process: its events are this capture's while it records or
  // has just stopped (an event found before the stop arrives after it).
  if (m_OnStatus) m_OnStatus(event, status);
}

bool LMVideoCapture::GetRecordingStatus(RecordingStatus& status) const {
  // The shared pointer keeps the encoder alive while its status is read. With no current encoder
  // the result is false.
  std::shared_ptr<NativeEncoder> encoder = NativeEncoder::Current();
  return encoder && encoder->GetStatus(status);
}

void LMVideoCapture::CreateAsync(bool /*showHolograms*/, OnVideoCaptureResourceCreatedCallback onCreatedCallback) {
  // Shared ownership is required: StartVideoModeAsync takes a weak pointer to the object for its
  // permission callbacks.
  auto capture = std::make_shared<LMVideoCapture>(FrameCaptureContextFactory::Create());
  if (onCreatedCallback) onCreatedCallback(capture);
}

std::vector<CaptureResolution> LMVideoCapture::SupportedResolutions() {
  CaptureResolution base{1280, 720, 30};
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  if (device && device->IsFeatureSupported(LM_FEATURE_RGB_CAMERA)) {
    const NativeResolution r = LMFrame::GetDeviceResolution(NativeDevice::RGB_CAMERA);
    base.width = r.width, base.height = r.height;
  }
  // From 1280 x 720 this gives 1280 x 720, 640 x 360 and 1920 x 1080. The division is on integers,
  // so odd sizes round down.
  return {base, {base.width / 2, base.height / 2, 30}, {base.width * 3 / 2, base.height * 3 / 2, 30}};
}

std::vector<float> LMVideoCapture::GetSupportedFrameRatesForResolution(CaptureResolution) { return {30.0f}; }

// Returns the mode to use and logs a warning only when it differs from the requested one.
BlendMode LMVideoCapture::Adapt(BlendMode mode) {
  const BlendMode adapted = FrameCaptureContext::AutoAdaptBlendMode(mode);
  if (adapted != mode)
    LMDebugger::Warning("[VideoCapture] AutoAdaptBlendMode : {0} => {1}", ToString(mode), ToString(adapted));
  return adapted;
}

void LMVideoCapture::StartVideoModeAsync(CameraParameters setupParams, AudioState audioState,
                                         OnVideoModeStartedCallback callback, bool autoAdaptBlendMode) {
  setupParams.audioState = audioState;
  StartVideoModeAsync(std::move(setupParams), std::move(callback), autoAdaptBlendMode);
}

// Permissions are asked for one after the other, and the session starts in the last callback. Off
// mobile platforms, or without sound, nothing is asked and the session starts within this call.
void LMVideoCapture::StartVideoModeAsync(CameraParameters setupParams, OnVideoModeStartedCallback callback,
                                         bool autoAdaptBlendMode) {
  // Adapted once here; the calls to StartVideoMode below therefore pass false.
  if (autoAdaptBlendMode) setupParams.blendMode = Adapt(setupParams.blendMode);
  if (!Vexo::Application::isMobilePlatform() || setupParams.audioState == AudioState::None) {
    StartVideoMode(std::move(setupParams), std::move(callback), false);
    return;
  }
  // The user may take long to decide, and the object may be gone by then. The weak pointer lets
  // the callbacks notice this and start nothing.
  std::weak_ptr<LMVideoCapture> weak = weak_from_this();
  // Holds its own copy of the callback, since it runs after this call has returned. The caller is
  // answered first, then the session context receives the error with its tip.
  auto refuse = [callback](const char* log, const char* tip) {
    LMDebugger::Error(log);
    Answer(callback, VideoCaptureResultType::UnknownError);
    ISessionContext::Current().OprateInitException(LMPermissionDenyError(tip));
  };
  // Only application sound needs screen capture; a microphone-only session starts right after the
  // first grant.
  const bool needsProjection = setupParams.CaptureAudioApplication();
  Android::PermissionManager::RequestPermission(
      Android::PermissionManager::RECORD_AUDIO,
      [weak, setupParams, callback, refuse, needsProjection](const std::string&, bool granted) mutable {
        if (!granted) {
          refuse("[VideoCapture] Record audio need the permission of 'android.permission.RECORD_AUDIO'.",
                 NativeConstants::AudioPermissionDenyErrorTip);
          return;
        }
        if (!needsProjection) {
          if (auto self = weak.lock()) self->StartVideoMode(setupParams, callback, false);
          return;
        }
        // Asked only once the microphone permission is granted, so a refusal there never brings up
        // the second request.
        Android::PermissionManager::RequestScreenCapture(
            [weak, setupParams, callback, refuse](const Android::AndroidJavaObject& projection) mutable {
              if (!projection) {
                refuse("[VideoCapture] Screen capture is denied by user.", NativeConstants::ScreenCaptureDenyErrorTip);
                return;
              }
              // The projection must be in the parameters before the session is assembled from
              // them; this is why the lambda is mutable and owns its copy.
              setupParams.mediaProjection = projection;
              if (auto self = weak.lock()) self->StartVideoMode(setupParams, callback, false);
            });
      });
}

// Also callable directly, so it checks the frame rate and context itself. Success means that the
// session is assembled, not that anything is recording.
void LMVideoCapture::StartVideoMode(CameraParameters setupParams, OnVideoModeStartedCallback callback,
                                    bool autoAdaptBlendMode) {
  setupParams.camMode = CamMode::VideoMode;
  // Full opacity overrides the caller's value; a NativeEncodeConfig built from these parameters
  // then has useAlpha false.
  setupParams.hologramOpacity = 1.0f;
  if (autoAdaptBlendMode) setupParams.blendMode = Adapt(setupParams.blendMode);
  // A rate of 0 or less would divide by zero further down: refused before anything is made.
  if (setupParams.frameRate <= 0) {
    LMDebugger::Warning("[VideoCapture] frameRate need to be bigger than zero");
    Answer(callback, VideoCaptureResultType::UnknownError);
    return;
  }
  if (!m_CaptureContext) {
    Answer(callback, VideoCaptureResultType::UnknownError);
    return;
  }
  m_IsRecording = false;
  m_CaptureContext->StartCaptureMode(setupParams);
  Answer(callback, VideoCaptureResultType::Success);
}

void LMVideoCapture::StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback) {
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  // Without a device the factor is 1.0, as on other glasses; only KelvraOne gets
  // KELVRAONE_MIC_VOLUME, 5.0.
  const bool kelvraOne = device && device->GetDeviceType() == LMDeviceType::KelvraOne;
  StartRecordingAsync(filename, std::move(callback), kelvraOne ? KELVRAONE_MIC_VOLUME : 1.0f, 1.0f);
}

void LMVideoCapture::StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback,
                                         float volumeFactorMic, float volumeFactorApp) {
  LMDebugger::Info("[VideoCapture] StartRecordingAsync: IsRecording={0}, volFactorMic={1}, volFactorApp={2}",
                   m_IsRecording, volumeFactorMic, volumeFactorApp);
  // Video mode has to be started first: an uninitialized context is refused, as is a second
  // recording while one runs.
  if (m_IsRecording || !m_CaptureContext || !m_CaptureContext->IsInitialized()) {
    Answer(callback, VideoCaptureResultType::UnknownError);
    return;
  }
  try {
    // Volumes and path are set before StartCapture, so the encoder already has them when it
    // starts. An encoder or behaviour of another kind is skipped by the casts.
    if (auto* encoder = dynamic_cast<VideoEncoder*>(m_CaptureContext->GetEncoder())) {
      encoder->AdjustVolume(RecorderIndex::REC_MIC, volumeFactorMic);
      encoder->AdjustVolume(RecorderIndex::REC_APP, volumeFactorApp);
    }
    if (auto* behaviour = dynamic_cast<LMRecordBehaviour*>(m_CaptureContext->GetBehaviour()))
      behaviour->SetOutPutPath(filename);
    // Answered after the native start ran: a start that failed is not a recording.
    if (!m_CaptureContext->StartCapture()) {
      Answer(callback, VideoCaptureResultType::UnknownError);
      return;
    }
    // Set before the answer, so IsRecording is already true inside the callback.
    m_IsRecording = true;
  } catch (const std::exception& e) {
    LMDebugger::Warning("[VideoCapture] StartRecordingAsync: {0}\n{1}", e.what(), "");
    Answer(callback, VideoCaptureResultType::UnknownError);
    throw;
  }
  Answer(callback, VideoCaptureResultType::Success);
}

void LMVideoCapture::StopRecordingAsync(OnStoppedRecordingVideoCallback callback) {
  if (!m_IsRecording || !m_CaptureContext) {
    Answer(callback, VideoCaptureResultType::UnknownError);
    return;
  }
  bool stopped = false;
  try {
    stopped = m_CaptureContext->StopCapture();
    // Cleared whether or not the stop succeeded, and also on an exception, so a failed stop does
    // not block the next StartRecordingAsync.
    m_IsRecording = false;
  } catch (...) {
    m_IsRecording = false;
    Answer(callback, VideoCaptureResultType::UnknownError);
    throw;
  }
  Answer(callback, stopped ? VideoCaptureResultType::Success : VideoCaptureResultType::UnknownError);
}

void LMVideoCapture::StopVideoModeAsync(OnVideoModeStoppedCallback callback) {
  // Release stops a running recording first, which finishes its output.
  if (m_CaptureContext) m_CaptureContext->Release();
  // Reset after the release, which needs no earlier StopRecordingAsync. The answer is Success even
  // when there was no context to release.
  m_IsRecording = false;
  Answer(callback, VideoCaptureResultType::Success);
}

void LMVideoCapture::Dispose() {
  if (m_CaptureContext) m_CaptureContext->Release();
  m_IsRecording = false;
  // Later starts then answer UnknownError, and a second call has nothing to release.
  m_CaptureContext = nullptr;
}

}  // namespace LMKernal
