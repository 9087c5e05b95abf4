/*
 * Runs photo mode on a capture context: starting it assembles and starts the session, then a
 * coroutine polls the frame provider at the end of each frame and answers once a first frame has
 * arrived and three more have passed. Photos go through the context's behaviour, either written to
 * a file before the call returns or handed to an asynchronous read-back. The handle of the running
 * wait is shared state: starting, stopping, disposing and destroying cancel it first, so at most
 * one wait belongs to an object.
 */
#include "record/LMPhotoCapture.h"

#include <exception>

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "record/LMCaptureBehaviour.h"
#include "tracking/LMFrame.h"
#include "vexo/Time.h"

namespace LMKernal {

// One list for the process, shared by all capture objects and empty until SupportedResolutions
// first fills it.
std::vector<CaptureResolution> LMPhotoCapture::m_SupportedResolutions;

// The wait is cancelled here, but the session is not released: that happens in StopPhotoModeAsync
// or Dispose.
LMPhotoCapture::~LMPhotoCapture() { StopReadiness(); }

// An empty callback is allowed and simply gets no answer. Only the result type is set; the other
// fields keep their defaults.
void LMPhotoCapture::Answer(const std::function<void(PhotoCaptureResult)>& callback, PhotoCaptureResultType type) {
  if (!callback) return;
  PhotoCaptureResult result;
  result.resultType = type;
  callback(result);
}

// The object must be owned by a shared_ptr because StartPhotoModeAsync calls weak_from_this. The
// callback has to keep its copy: the local one ends with this call, and the object with it if
// nobody else holds it.
void LMPhotoCapture::CreateAsync(bool /*showHolograms*/, OnCaptureResourceCreatedCallback callback) {
  auto capture = std::make_shared<LMPhotoCapture>(FrameCaptureContextFactory::Create());
  if (callback) callback(capture);
}

const std::vector<CaptureResolution>& LMPhotoCapture::SupportedResolutions() {
  // The first call decides for good: without a device that has an RGB camera, 1280 x 720 at 30 is
  // stored and later calls return the same.
  if (m_SupportedResolutions.empty()) {
    CaptureResolution base{1280, 720, 30};
    LMDeviceSubsystem* device = LMDevice::Subsystem();
    if (device && device->IsFeatureSupported(LM_FEATURE_RGB_CAMERA)) {
      const NativeResolution r = LMFrame::GetDeviceResolution(NativeDevice::RGB_CAMERA);
      base.width = r.width, base.height = r.height;
    }
    m_SupportedResolutions.push_back(base);
  }
  return m_SupportedResolutions;
}

// The parameters come by value, so the mode and blend changes below stay out of the caller's copy.
// Both refusals come before StopReadiness, so a refused call leaves an earlier wait running.
void LMPhotoCapture::StartPhotoModeAsync(CameraParameters setupParams, OnPhotoModeStartedCallback callback,
                                         bool autoAdaptBlendMode) {
  setupParams.camMode = CamMode::PhotoMode;
  if (autoAdaptBlendMode) {
    const BlendMode adapted = FrameCaptureContext::AutoAdaptBlendMode(setupParams.blendMode);
    if (adapted != setupParams.blendMode)
      LMDebugger::Warning("[PhotoCapture] AutoAdaptBlendMode : {0} => {1}", ToString(setupParams.blendMode),
                          ToString(adapted));
    setupParams.blendMode = adapted;
  }
  // A rate of 0 or less would divide by zero in the frame source: refused before anything is made.
  if (setupParams.frameRate <= 0) {
    LMDebugger::Warning("[PhotoCapture] frameRate need to be bigger than zero");
    Answer(callback, PhotoCaptureResultType::UnknownError);
    return;
  }
  if (!m_CaptureContext) {
    Answer(callback, PhotoCaptureResultType::UnknownError);
    return;
  }
  // An earlier wait is dropped without an answer, so it cannot report on the session started
  // below.
  StopReadiness();
  try {
    m_CaptureContext->StartCaptureMode(setupParams);
    m_CaptureContext->StartCapture();
  } catch (...) {
    // The caller gets both the answer and the exception.
    Answer(callback, PhotoCaptureResultType::UnknownError);
    throw;
  }
  // The coroutine gets a weak pointer, so waiting for a camera does not keep the capture object
  // alive.
  if (LMKernalUpdater* updater = LMKernalUpdater::Instance())
    m_Readiness = updater->StartCoroutine(WaitForFirstFrame(weak_from_this(), std::move(callback)));
}

// Static, with its arguments by value, because it outlives the call that starts it. The object is
// locked anew after each wait and never held across one; if it, its context or its provider is
// gone, the polling ends without an answer.
Vexo::Coroutine LMPhotoCapture::WaitForFirstFrame(std::weak_ptr<LMPhotoCapture> weak,
                                                  OnPhotoModeStartedCallback callback) {
  // Unscaled time keeps the timeout in real seconds even when the application slows or pauses its
  // time scale.
  const double begin = Vexo::Time::unscaledTimeAsDouble();
  for (;;) {
    co_await Vexo::WaitForEndOfFrame{};
    std::shared_ptr<LMPhotoCapture> self = weak.lock();
    FrameCaptureContext* context = self ? self->m_CaptureContext : nullptr;
    AbstractFrameProvider* provider = context ? context->GetFrameProvider() : nullptr;
    if (!provider) co_return;
    // Readiness is tested before the timeout, so a frame that is there after a long stall still
    // counts.
    if (provider->IsFrameReady()) break;
    // Seconds are turned into milliseconds: 3.0 s gives 3000 and keeps waiting, 3.1 s gives 3100
    // and times out.
    if ((Vexo::Time::unscaledTimeAsDouble() - begin) * 1000.0 > CameraDataReadyTimeOut) {
      LMDebugger::Error("[PhotoCapture] Get rgbcamera data timeout...");
      // Cleared before the answer: a callback may start photo mode again, and clearing afterwards
      // would wipe the handle of that new wait.
      self->m_Readiness = {};
      Answer(callback, PhotoCaptureResultType::TimeOutError);
      co_return;
    }
  }
  // Three more frames: the blender has rendered and the image encoder holds a frame.
  for (int i = 0; i < 3; ++i) co_await Vexo::WaitForEndOfFrame{};
  if (std::shared_ptr<LMPhotoCapture> self = weak.lock()) self->m_Readiness = {};
  Answer(callback, PhotoCaptureResultType::Success);
}

void LMPhotoCapture::StopReadiness() {
  if (!m_Readiness) return;
  if (LMKernalUpdater* updater = LMKernalUpdater::Instance()) updater->StopCoroutine(m_Readiness);
  m_Readiness = {};
}

void LMPhotoCapture::TakePhotoAsync(const std::string& filename, PhotoCaptureFileOutputFormat fileOutputFormat,
                                    OnCapturedToDiskCallback callback) {
  // The cast gives null for a missing behaviour or one of another kind, which is then answered as
  // UnknownError.
  auto* behaviour = m_CaptureContext ? dynamic_cast<LMCaptureBehaviour*>(m_CaptureContext->GetBehaviour()) : nullptr;
  const bool written = behaviour && behaviour->Do(filename, fileOutputFormat);
  Answer(callback, written ? PhotoCaptureResultType::Success : PhotoCaptureResultType::UnknownError);
}

void LMPhotoCapture::TakePhotoAsync(OnCapturedToMemoryCallback callback) {
  auto* behaviour = m_CaptureContext ? dynamic_cast<LMCaptureBehaviour*>(m_CaptureContext->GetBehaviour()) : nullptr;
  // The failure answer carries an empty frame rather than null, so a callback can look at the
  // frame without a null check.
  if (!behaviour) {
    if (callback)
      callback(PhotoCaptureResult{PhotoCaptureResultType::UnknownError, 0}, std::make_shared<PhotoCaptureFrame>());
    return;
  }
  behaviour->DoAsyn(std::move(callback));
}

void LMPhotoCapture::StopPhotoModeAsync(OnPhotoModeStoppedCallback callback) {
  // Cancelled before the release, so no start answer can follow the stop. The context pointer is
  // kept, unlike in Dispose.
  StopReadiness();
  try {
    if (m_CaptureContext) m_CaptureContext->Release();
  } catch (...) {
    Answer(callback, PhotoCaptureResultType::UnknownError);
    throw;
  }
  Answer(callback, PhotoCaptureResultType::Success);
}

void LMPhotoCapture::Dispose() {
  StopReadiness();
  if (m_CaptureContext) m_CaptureContext->Release();
  // With the pointer null, later starts and photos answer UnknownError and a second Dispose
  // releases nothing.
  m_CaptureContext = nullptr;
}

void* LMPhotoCapture::GetUnsafePointerToVideoDeviceController() {
  LMDebugger::Warning("[LMPhotoCapture] Interface not supported...");
  return nullptr;
}

}  // namespace LMKernal
