#pragma once
// Audio without video: starts the native audio-only recorder on the render thread and hands its
// raw blocks to a listener (called on the library's audio thread). Main thread.
#include <mutex>
#include <vector>

#include "android/AndroidJavaObject.h"
#include "record/IEncoder.h"
#include "record/NativeEncodeConfig.h"
#include "record/NativeEncoder.h"

namespace LMKernal {

class AudioEncoder : public IEncoderBase {
 public:
  static constexpr int STARTENCODEEVENT = 8193;
  static constexpr int STOPENCODEEVENT = 8194;

  AudioEncoder();
  ~AudioEncoder() override;

  void Config(const CameraParameters& param);
  void Start(NativeEncoder::AudioDataCallBack callback);
  void Stop();
  void Release();
  void AdjustVolume(RecorderIndex index, float factor);

  bool IsStarted() const { return m_IsStarted; }
  static void RenderThreadHandle(int eventId);
  static constexpr void (*RenderThreadHandlePtr)(int) = &AudioEncoder::RenderThreadHandle;
  // Encoders waiting for the render thread (for tests).
  static size_t WaitingCount();

  NativeEncodeConfig EncodeConfig;
  void* androidMediaProjection = nullptr;

 private:
  std::shared_ptr<NativeEncoder> mNativeEncoder;
  Android::AndroidJavaObject m_MediaProjectionObject;
  bool m_IsStarted = false;
  bool m_IsReleased = false;
  NativeEncoder::AudioDataCallBack mDataCallBack;

  static std::mutex gInactiveLock;
  static std::vector<AudioEncoder*> gInactiveAudioEncoders;
};

}  // namespace LMKernal
