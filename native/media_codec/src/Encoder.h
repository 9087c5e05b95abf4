#pragma once
// One encoder handle: its configuration, volumes, the running recording (Recording) and the
// audio-only recorder. Calls may come from any thread; Start/Stop/configuration are serialised.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Config.h"
#include "media_codec.h"

namespace MediaCodec {

class Recording;
class MicrophoneRecorder;

class Encoder {
 public:
  Encoder();
  ~Encoder();

  void SetHandle(uint64_t handle) { m_Handle = handle; }
  int32_t SetConfiguration(const char* json);
  int32_t SetClock(int32_t clock, uint32_t maxWaitMs);
  int32_t SetRetryDelays(uint32_t firstMs, uint32_t maxMs);
  void SetStatusCallback(HWEncoderStatusCallback callback, void* userData);
  HWEncoderStatus GetStatus();
  // A recording's event, to the status callback (on the thread that found it).
  void NotifyStatus(int32_t event, const HWEncoderStatus& status);
  void SetProjection(void* projection) { m_Projection.store(projection); }
  int32_t Start();
  int32_t UpdateSurface(uint64_t texture, uint64_t timestampNs);
  int32_t NotifyAudio(const void* data, int32_t samples, int32_t bytesPerSample, int32_t channels, int32_t sampleRate,
                      int32_t sampleFormat);
  int32_t AdjustVolume(int32_t index, float factor);
  int32_t StartAudioOnly(HWEncoderAudioCallback callback);
  int32_t StopAudioOnly();
  int32_t Stop();
  // Stop and StopAudioOnly, for Destroy.
  int32_t Shutdown();

  // Volumes: 0 microphone, 1 application.
  float Volume(int index) const { return m_Volumes[index].load(std::memory_order_relaxed); }

 private:
  uint64_t m_Handle = 0;
  std::mutex m_Mutex;  // Start, Stop, configuration, clock, retry delays, audio-only
  Config m_Config;
  bool m_Configured = false;
  std::string m_Refused;  // why the last configuration was refused, until a good one comes
  bool m_FixedStep = false;
  uint32_t m_MaxWaitMs = 0;
  uint32_t m_FirstRetryMs = 0, m_MaxRetryMs = 0;  // 0: the defaults
  std::mutex m_CallbackMutex;
  HWEncoderStatusCallback m_Callback = nullptr;
  void* m_CallbackData = nullptr;
  std::atomic<void*> m_Projection{nullptr};
  std::atomic<float> m_Volumes[2] = {1.0f, 1.0f};
  std::shared_ptr<Recording> CurrentRecording();
  // Guards m_Recording only, so UpdateSurface never waits for a Start or Stop.
  std::mutex m_RecordingMutex;
  std::shared_ptr<Recording> m_Recording;
  std::shared_ptr<Recording> m_LastRecording;  // for the status after Stop
  std::unique_ptr<MicrophoneRecorder> m_AudioOnly;
};

}  // namespace MediaCodec
