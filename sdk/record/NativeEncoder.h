#pragma once
// The one process-wide wrapper of a native media encoder handle (libmedia_codec), shared by the
// encoders registered with it. The instance and its working flags are safe to reach from the main
// thread, the render thread (native starts) and the library's audio thread; native results go to
// the error listener without raising. The native functions are reached through a table, which
// tests may replace.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Event.h"
#include "record/IEncoder.h"
#include "record/NativeEncodeConfig.h"
#include "record/RecorderIndex.h"
#include "record/RecordingStatus.h"

struct HWEncoderStatus;

namespace LMKernal {

class NativeEncoder {
 public:
  // The encoder library's name.
  static constexpr const char* LMNativeEncodeLibrary = "libmedia_codec";

  // Receives each block of microphone samples (bytes and their size).
  using AudioDataCallBack = Delegate<const void*, uint32_t>;
  // The same as the encoder library calls it, on its own thread.
  using NativeAudioCallback = void (*)(const void* data, uint32_t size);

  // The libmedia_codec functions, as the library exports them.
  struct Api {
    // HWEncoderCreate.
    int32_t (*Create)(uint64_t* handle);
    // HWEncoderSetConfigration.
    int32_t (*SetConfigration)(uint64_t handle, const char* json);
    // HWEncoderSetMediaProjection.
    int32_t (*SetMediaProjection)(uint64_t handle, void* projection);
    // HWEncoderStart.
    int32_t (*Start)(uint64_t handle);
    // HWEncoderUpdateSurface.
    int32_t (*UpdateSurface)(uint64_t handle, uint64_t texture, uint64_t timestamp_ns);
    // HWEncoderNotifyAudioData.
    int32_t (*NotifyAudioData)(uint64_t handle, const void* data, int32_t sample_count, int32_t bytes_per_sample,
                               int32_t channels, int32_t sample_rate, int32_t sample_format);
    // HWEncoderAdjustVolume.
    int32_t (*AdjustVolume)(uint64_t handle, int32_t recorder_index, float factor);
    // HWEncoderStartOnlyAudioRecorder.
    int32_t (*StartOnlyAudioRecorder)(uint64_t handle, NativeAudioCallback callback);
    // HWEncoderStopOnlyAudioRecorder.
    int32_t (*StopOnlyAudioRecorder)(uint64_t handle);
    // HWEncoderStop.
    int32_t (*Stop)(uint64_t handle);
    // HWEncoderDestroy.
    int32_t (*Destroy)(uint64_t handle);
    int32_t (*SetClock)(uint64_t handle, int32_t clock, uint32_t max_wait_ms);
    // May be null (a stand-in without them): no status then.
    int32_t (*SetStatusCallback)(uint64_t handle, void (*callback)(uint64_t, int32_t, const HWEncoderStatus*, void*),
                                 void* user);
    int32_t (*GetStatus)(uint64_t handle, HWEncoderStatus* status);
  };
  // The library's own functions.
  static const Api& DefaultApi();
  // Replaces the native functions (tests); null restores the library's. Not while an instance exists.
  static void SetApi(const Api* api);

  // The instance, made (with HWEncoderCreate) when there is none.
  static std::shared_ptr<NativeEncoder> GetInstance();
  // The instance if one exists; never makes one.
  static std::shared_ptr<NativeEncoder> Current();

  ~NativeEncoder();
  // Starts the native encoder (meant for the render thread); false on failure or while already working.
  bool Start();
  // Stops the native encoder, which finishes its output; true when it was not working.
  bool Stop();
  // Adds `callback` to the microphone listeners and starts the audio-only recorder if it is not running; false when it
  // could not start.
  bool StartAudioRecorder(AudioDataCallBack callback);
  // Removes `callback`; the recorder stops with the last listener. False when the stop failed.
  bool StopAudioRecorder(AudioDataCallBack callback);
  // Sends the configuration JSON and the screen-capture grant (may be null).
  void SetConfigration(const NativeEncodeConfig& config, void* androidMediaProjection);
  // Scales the gain of the microphone or of the application sound.
  void AdjustVolume(RecorderIndex index, float factor);
  // Hands the encoder a rendered texture (its native handle) with its glasses time, in nanoseconds.
  void UpdateSurface(void* texture_id, uint64_t time_stamp);
  // Hands the encoder a block of application sound: `length` bytes of samples at `samplerate` Hz.
  void UpdateAudioData(const uint8_t* audioData, size_t length, int samplerate, int bytePerSample, int channel);
  // Records an encoder as using the instance (once).
  void Register(IEncoderBase* encoder);
  // Takes the encoder off the instance.
  void UnRegister(IEncoderBase* encoder);
  // Frees the native handle and drops the instance, only when no encoder is registered.
  void Destroy();

  // The native encoder handle.
  uint64_t EncodeHandle() const { return m_EncodeHandle; }
  // Whether the native encoder is recording.
  bool VideoEncoderWorking() const { return mVideoEncoderWorking.load(); }
  // Whether the audio-only recorder is running.
  bool AudioEncoderWorking() const { return mAudioEncoderWorking.load(); }
  // Encoders registered with the instance.
  size_t ActiveEncoderCount() const;
  // Microphone listeners.
  size_t AudioListenerCount() const { return m_OnAudioDataCallback.Count(); }

  // The current recording's status (or the last one's once stopped); false when the library
  // gives none.
  bool GetStatus(RecordingStatus& status) const;
  // Each event of a recording, raised on the main thread soon after the library found it.
  static Event<RecordingEvent, const RecordingStatus&>& StatusEvents();
  // The process's streams so far; any thread.
  static StreamHealth Streams();

 private:
  NativeEncoder() = default;
  static void OnNativeAudioData(const void* data, uint32_t size);
  static void OnNativeStatus(uint64_t handle, int32_t event, const HWEncoderStatus* status, void* user);

  int m_CodecType = 0;  // of the configuration sent last

  uint64_t m_EncodeHandle = 0;
  Event<const void*, uint32_t> m_OnAudioDataCallback;
  std::atomic<bool> mVideoEncoderWorking{false};
  std::atomic<bool> mAudioEncoderWorking{false};
  std::atomic<bool> m_Destroyed{false};
  mutable std::mutex m_EncodersLock;
  std::vector<IEncoderBase*> mActiveEncoders;

  static std::mutex gInstanceLock;
  static std::shared_ptr<NativeEncoder> gInstance;
};

}  // namespace LMKernal
