#include "record/VideoEncoder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "core/LMDebugger.h"
#include "record/AudioRecordTool.h"
#include "record/UrlRedaction.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMHMDPoseTracker.h"
#include "tracking/LMTrackingSubsystem.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {
namespace {

// One native start handed to the render thread. Whoever claims it first decides: the render
// thread (it runs the start) or the main thread after its wait ran out (the late event then does
// nothing).
struct StartState {
  enum : int { Pending = 0, Claimed = 1, Abandoned = 2 };
  std::atomic<int> claim{Pending};
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool result = false;
};

}  // namespace

VideoEncoder::VideoEncoder() : mNativeEncoder(NativeEncoder::GetInstance()) { mNativeEncoder->Register(this); }

VideoEncoder::~VideoEncoder() {
  if (!m_IsReleased) Release();
}

void VideoEncoder::Config(const CameraParameters& param) {
  EncodeConfig = NativeEncodeConfig(param, "");
  m_MediaProjectionObject = param.mediaProjection;
  androidMediaProjection = param.mediaProjection ? param.mediaProjection.GetRawObject() : nullptr;
}

void VideoEncoder::RenderThreadHandle(int eventId, void* data) {
  auto* holder = static_cast<std::shared_ptr<StartState>*>(data);
  if (!holder) return;
  std::shared_ptr<StartState> state = std::move(*holder);
  delete holder;
  if (eventId != STARTENCODEEVENT || !state) return;
  int expected = StartState::Pending;
  if (!state->claim.compare_exchange_strong(expected, StartState::Claimed)) return;
  bool result = false;
  try {
    // An encoder destroyed before this event ran is not brought back.
    if (std::shared_ptr<NativeEncoder> encoder = NativeEncoder::Current()) result = encoder->Start();
  } catch (const std::exception& e) {
    LMDebugger::Error("[VideoEncoder] native start failed: {0}", e.what());
  } catch (...) {
    LMDebugger::Error("[VideoEncoder] native start failed");
  }
  {
    std::lock_guard guard(state->lock);
    state->finished = true;
    state->result = result;
  }
  state->done.notify_all();
}

bool VideoEncoder::Start() {
  if (m_IsStarted) return true;
  LMDebugger::Info("[VideoEncoder] Start");
  NativeEncodeConfig shown = EncodeConfig;  // the log never shows a stream's key
  shown.outPutPath = RedactUrl(EncodeConfig.outPutPath);
  LMDebugger::Info("[VideoEncoder] Config {0}", shown.ToString());
  mNativeEncoder->SetConfigration(EncodeConfig, androidMediaProjection);
  auto state = std::make_shared<StartState>();
  Vexo::GL::IssuePluginEventAndData(RenderThreadHandlePtr, STARTENCODEEVENT, new std::shared_ptr<StartState>(state));
  bool result = false;
  {
    std::unique_lock guard(state->lock);
    state->done.wait_for(guard, std::chrono::milliseconds(START_TIMEOUT_MS), [&] { return state->finished; });
    if (!state->finished) {
      int expected = StartState::Pending;
      if (state->claim.compare_exchange_strong(expected, StartState::Abandoned)) {
        LMDebugger::Error("[VideoEncoder] the render thread did not start the encoder within {0} ms", START_TIMEOUT_MS);
      } else {
        // Already running on the render thread: its answer comes shortly.
        state->done.wait(guard, [&] { return state->finished; });
      }
    }
    result = state->finished && state->result;
  }
  if (!result) {
    LMDebugger::Error("[VideoEncoder] Start failed");
    return false;
  }
  m_IsStarted = true;
  // The application-sound tap records while the video does (Stop stops it).
  if (AudioRecordTool* tool = m_AudioEncodeTool.Get()) tool->StartRecording();
  LMTrackingSubsystem* tracking = ITrackingContext::Current().TrackingSubSystem();
  m_StartTimeStamp = tracking ? tracking->GetHMDTimeNanos() : 0;
  return true;
}

void VideoEncoder::Commit(Vexo::RenderTexture* rt, uint64_t timestamp) {
  if (!m_IsStarted || !rt) return;
  // A camera image taken before the recording started (the first one a camera hands over when
  // it starts) is not part of it.
  if (timestamp < m_StartTimeStamp) return;
  if (!m_TexPtr) m_TexPtr = rt->GetNativeTexturePtr();
  mNativeEncoder->UpdateSurface(m_TexPtr, timestamp);
  if (AudioRecordTool* tool = m_AudioEncodeTool.Get()) {
    if (tool->Flush(m_AudioRawData) && !m_AudioRawData.empty())
      mNativeEncoder->UpdateAudioData(m_AudioRawData.data(), m_AudioRawData.size(), tool->SampleRate(), 2, 1);
  }
}

bool VideoEncoder::Stop() {
  if (!m_IsStarted) return true;
  LMDebugger::Info("[VideoEncoder] Stop");
  if (AudioRecordTool* tool = m_AudioEncodeTool.Get()) tool->StopRecording();
  const bool stopped = mNativeEncoder->Stop();
  m_IsStarted = false;
  m_TexPtr = nullptr;
  return stopped;
}

void VideoEncoder::Release() {
  LMDebugger::Info("[VideoEncoder] Release...");
  // Released while recording: finish the output before the handle can go.
  if (m_IsStarted) Stop();
  m_IsReleased = true;
  mNativeEncoder->UnRegister(this);
  mNativeEncoder->Destroy();
  if (AudioRecordTool* tool = m_AudioEncodeTool.Get()) Vexo::Object::Destroy(tool);
  m_AudioEncodeTool.Reset();
}

void VideoEncoder::AdjustVolume(RecorderIndex index, float factor) { mNativeEncoder->AdjustVolume(index, factor); }

void VideoEncoder::InitAudioEncodeTool() {
  Vexo::AudioListener* listener = nullptr;
  if (LMHMDPoseTracker* tracker = ITrackingContext::Current().LMHMDPoseTracker())
    if (Vexo::Camera* center = tracker->centerCamera.Get())
      listener = center->gameObject()->GetComponent<Vexo::AudioListener>();
  if (!listener) listener = Vexo::Object::FindObjectOfType<Vexo::AudioListener>();
  if (!listener) throw std::runtime_error("Can not find a 'AudioListener' in current scene.");
  AudioRecordTool* tool = listener->gameObject()->GetComponent<AudioRecordTool>();
  if (!tool) tool = listener->gameObject()->AddComponent<AudioRecordTool>();
  m_AudioEncodeTool = tool;
  if (m_IsStarted) tool->StartRecording();
}

}  // namespace LMKernal
