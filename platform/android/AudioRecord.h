#pragma once
// The phone's audio recorder ("android.media.AudioRecord"): the microphone, or the application's
// own sound captured through a granted MediaProjection. Native code reaches it through the C
// table of android/android_audio.h, which the host offers as ANDROID_AUDIO_INTERFACE_NAME.
//
// The microphone opens only when "android.permission.RECORD_AUDIO" was granted and delivers the
// signal its policy sets (SetMicrophoneSignal), mono at kMicrophoneRate, paced by the real clock,
// or, when the registered AppSoundSource renders in fixed-step time as the record opens, by the
// blocks it renders (so a run faster than real time records its sound whole, and two runs alike
// record the same samples). The application-sound capture needs the permission, a projection that
// is not stopped and a registered AppSoundSource; it delivers the source's blocks in the source's
// format as they are rendered, and ends when the projection is stopped.
//
// Threads: open from any thread; one thread reads a record, any thread may Stop it.
#include <cstdint>
#include <memory>
#include <string>

#include "android/AppSoundSource.h"
#include "android/android_audio.h"

namespace Android {

// What the simulated microphone hears.
struct MicrophoneSignal {
  enum class Kind { Silence, Tone, WavFile };
  Kind kind = Kind::Silence;
  float frequency = 0.0f;  // Tone: Hz
  float level = 0.0f;      // Tone: peak amplitude, 1 = full scale
  std::string path;        // WavFile: played in a loop, mixed down to mono, resampled

  static MicrophoneSignal Silence() { return {}; }
  static MicrophoneSignal Tone(float frequency, float level) { return {Kind::Tone, frequency, level, {}}; }
  static MicrophoneSignal Wav(std::string path) { return {Kind::WavFile, 0.0f, 0.0f, std::move(path)}; }
  // What a glasses microphone picks up of someone speaking: quiet (about -24 dBFS), so that the
  // recording's microphone factor (5 on some glasses) brings it to a normal level.
  static constexpr float kGlassesMicrophoneLevel = 0.06f;
};

class AudioRecord {
 public:
  static constexpr int kMicrophoneRate = 48000;

  // The signal of microphones opened from now on (Silence after Reset).
  static void SetMicrophoneSignal(MicrophoneSignal signal);
  static MicrophoneSignal MicrophoneSignalPolicy();

  // ANDROID_AUDIO_OK with the record in `out`, else an ANDROID_AUDIO_ERROR_* result.
  static int32_t OpenMicrophone(std::unique_ptr<AudioRecord>& out);
  static int32_t OpenPlaybackCapture(void* projectionRawObject, std::unique_ptr<AudioRecord>& out);
  // Number of records open now (for tests that check nothing is left running).
  static int OpenCount();
  // The C table native code uses.
  static const AndroidAudioInterface* Interface();
  // The application's sound for captures opened from now on (not owned; it must outlive them).
  // Returns the source it replaces; null leaves none, and a capture is then refused.
  static AppSoundSource* SetAppSoundSource(AppSoundSource* source);

  virtual ~AudioRecord();
  int sampleRate() const { return m_SampleRate; }
  int channelCount() const { return m_Channels; }
  // Blocks until `frames` frames exist or Stop; returns the frames read (0 once stopped).
  virtual int32_t Read(int16_t* samples, int32_t frames) = 0;
  // Up to `frames` frames of what exists now, without waiting (the microphone: also after Stop,
  // up to where it stopped).
  virtual int32_t ReadAvailable(int16_t* samples, int32_t frames) = 0;
  virtual void Stop() = 0;

 protected:
  AudioRecord(int sampleRate, int channels);

 private:
  int m_SampleRate;
  int m_Channels;
};

}  // namespace Android
