/*
 * Runs an audio-only recording across two threads. Config stores the settings, and Start puts the
 * encoder on a shared waiting list, hands the settings to the native encoder and issues a plug-in
 * event. The render thread answers that event in RenderThreadHandle, which starts the native
 * recorder for each waiting encoder and empties the list. Stop and Release work directly from the
 * calling thread, so gInactiveLock guards the list between the two sides.
 */
#include "record/AudioEncoder.h"

#include <algorithm>
#include <exception>

#include "core/LMDebugger.h"
#include "record/UrlRedaction.h"
#include "vexo/graphics/GL.h"

namespace LMKernal {

std::mutex AudioEncoder::gInactiveLock;
std::vector<AudioEncoder*> AudioEncoder::gInactiveAudioEncoders;

AudioEncoder::AudioEncoder() : mNativeEncoder(NativeEncoder::GetInstance()) { mNativeEncoder->Register(this); }

AudioEncoder::~AudioEncoder() {
  if (!m_IsReleased) Release();
}

void AudioEncoder::Config(const CameraParameters& param) {
  EncodeConfig = NativeEncodeConfig(param, "");
  m_MediaProjectionObject = param.mediaProjection;
  androidMediaProjection = param.mediaProjection ? param.mediaProjection.GetRawObject() : nullptr;
}

// The encoder joins the list and the configuration is sent before the event is issued, so the
// render thread finds both in place. A second call while started changes nothing, not even the
// callback.
void AudioEncoder::Start(NativeEncoder::AudioDataCallBack callback) {
  if (m_IsStarted) return;
  LMDebugger::Info("[AudioEncoder] Start");
  NativeEncodeConfig shown = EncodeConfig;  // the log never shows a stream's key
  shown.outPutPath = RedactUrl(EncodeConfig.outPutPath);
  LMDebugger::Info("[AudioEncoder] Config {0}", shown.ToString());
  mDataCallBack = callback;
  {
    std::lock_guard lock(gInactiveLock);
    gInactiveAudioEncoders.push_back(this);
  }
  mNativeEncoder->SetConfigration(EncodeConfig, androidMediaProjection);
  Vexo::GL::IssuePluginEvent(RenderThreadHandlePtr, STARTENCODEEVENT);
  m_IsStarted = true;
}

void AudioEncoder::RenderThreadHandle(int eventId) {
  if (eventId != STARTENCODEEVENT) return;
  try {
    std::lock_guard lock(gInactiveLock);
    // An encoder destroyed meanwhile has taken itself off the list; no instance, no start.
    if (std::shared_ptr<NativeEncoder> native = NativeEncoder::Current())
      for (AudioEncoder* encoder : gInactiveAudioEncoders) native->StartAudioRecorder(encoder->mDataCallBack);
    // One event serves everyone waiting: if two encoders start before the render thread runs, the
    // first event starts both and the second finds an empty list.
    gInactiveAudioEncoders.clear();
  } catch (const std::exception& e) {
    LMDebugger::Error("[AudioEncoder] native start failed: {0}", e.what());
  }
}

size_t AudioEncoder::WaitingCount() {
  std::lock_guard lock(gInactiveLock);
  return gInactiveAudioEncoders.size();
}

void AudioEncoder::Stop() {
  if (!m_IsStarted) return;
  LMDebugger::Info("[AudioEncoder] Stop");
  {
    std::lock_guard lock(gInactiveLock);
    // Leaving the list first means a start the render thread has not yet handled no longer
    // happens, and no pointer to this encoder stays behind.
    gInactiveAudioEncoders.erase(std::remove(gInactiveAudioEncoders.begin(), gInactiveAudioEncoders.end(), this),
                                 gInactiveAudioEncoders.end());
  }
  mNativeEncoder->StopAudioRecorder(mDataCallBack);
  m_IsStarted = false;
}

void AudioEncoder::Release() {
  LMDebugger::Info("[AudioEncoder] Release...");
  if (m_IsStarted) Stop();
  m_IsReleased = true;
  mNativeEncoder->UnRegister(this);
  mNativeEncoder->Destroy();
}

void AudioEncoder::AdjustVolume(RecorderIndex index, float factor) { mNativeEncoder->AdjustVolume(index, factor); }

}  // namespace LMKernal
