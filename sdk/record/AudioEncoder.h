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
  // Render-thread event that starts the audio-only recorder.
  static constexpr int STARTENCODEEVENT = 8193;
  // The stop event's id (the recorder stops on the main thread; nothing issues it).
  static constexpr int STOPENCODEEVENT = 8194;

  AudioEncoder();
  ~AudioEncoder() override;

  // Takes the audio settings (and the screen-capture grant) of a session.
  void Config(const CameraParameters& param);
  // Starts the audio-only recorder on the render thread; `callback` receives its raw blocks.
  void Start(NativeEncoder::AudioDataCallBack callback);
  // Stops the recorder.
  void Stop();
  // Stops and lets the native encoder go.
  void Release();
  // Scales the gain of the microphone or of the application sound.
  void AdjustVolume(RecorderIndex index, float factor);

  // Whether Start ran and Stop has not.
  bool IsStarted() const { return m_IsStarted; }
  // The render thread's handler of STARTENCODEEVENT.
  static void RenderThreadHandle(int eventId);
  // RenderThreadHandle as a plug-in event callback.
  static constexpr void (*RenderThreadHandlePtr)(int) = &AudioEncoder::RenderThreadHandle;
  // Encoders waiting for the render thread (for tests).
  static size_t WaitingCount();

  // The configuration sent to the native encoder at start.
  NativeEncodeConfig EncodeConfig;
  // The raw screen-capture grant passed to the native encoder, or null.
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
