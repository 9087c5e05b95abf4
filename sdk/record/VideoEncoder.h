#pragma once
// Feeds the blend texture of each frame, by its native texture handle and the frame's time, to
// the native encoder. Start sends the configuration and has the native start run on the render
// thread, waiting (bounded) until it ran so the answer is true only for a running encoder.
// Main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "android/AndroidJavaObject.h"
#include "record/IEncoder.h"
#include "record/NativeEncodeConfig.h"
#include "record/NativeEncoder.h"
#include "vexo/Ref.h"

namespace LMKernal {

class AudioRecordTool;

class VideoEncoder : public IEncoder {
 public:
  // Render-thread event that starts the native encoder.
  static constexpr int STARTENCODEEVENT = 4097;
  // The stop event's id (the encoder stops on the main thread; nothing issues it).
  static constexpr int STOPENCODEEVENT = 4098;
  // How long Start waits for the render thread to run the native start.
  static constexpr int START_TIMEOUT_MS = 3000;

  VideoEncoder();
  ~VideoEncoder() override;

  void Config(const CameraParameters& param) override;
  void Commit(Vexo::RenderTexture* rt, uint64_t timestamp) override;
  bool Start() override;
  bool Stop() override;
  void Release() override;

  // Scales the gain of the microphone or of the application sound.
  void AdjustVolume(RecorderIndex index, float factor);
  // Attaches an application-sound tap to the scene's audio listener. Throws
  // std::runtime_error("Can not find a 'AudioListener' in current scene.") when there is none.
  // The tap records while the encoder is started; its blocks go out with each Commit.
  void InitAudioEncodeTool();

  // Whether Start succeeded and Stop has not run.
  bool IsStarted() const { return m_IsStarted; }
  // The render-thread entry of the native start (event STARTENCODEEVENT, data: the start's state).
  static void RenderThreadHandle(int eventId, void* data);
  // RenderThreadHandle as a plug-in event callback.
  static constexpr void (*RenderThreadHandlePtr)(int, void*) = &VideoEncoder::RenderThreadHandle;

  // The configuration sent to the native encoder at start.
  NativeEncodeConfig EncodeConfig;
  // The raw screen-capture grant passed to the native encoder, or null.
  void* androidMediaProjection = nullptr;

 private:
  std::shared_ptr<NativeEncoder> mNativeEncoder;
  Android::AndroidJavaObject m_MediaProjectionObject;  // keeps the grant alive while configured
  void* m_TexPtr = nullptr;
  Vexo::Ref<AudioRecordTool> m_AudioEncodeTool;
  std::vector<uint8_t> m_AudioRawData;
  bool m_IsStarted = false;
  bool m_IsReleased = false;
  uint64_t m_StartTimeStamp = 0;  // glasses time of the start
};

}  // namespace LMKernal
