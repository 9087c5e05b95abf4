#include "vexo/android/AndroidPort.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "android/AppSoundSource.h"
#include "android/AudioRecord.h"
#include "android/Log.h"
#include "android/android_audio.h"
#include "vexo/Debug.h"
#include "vexo/NativeInterfaces.h"
#include "vexo/Time.h"
#include "vexo/audio/AudioMixer.h"

namespace Vexo {
namespace {

// The mixer's output, as the phone's application sound.
class MixerSound final : public Android::AppSoundSource {
 public:
  int SampleRate() const override { return AudioMixer::kSampleRate; }
  int Channels() const override { return AudioMixer::kChannels; }
  bool PacesFixedStep() const override { return Time::inFixedStepMode(); }
  int AddTap(Tap tap) override { return AudioMixer::AddTap(std::move(tap)); }
  void RemoveTap(int id) override { AudioMixer::RemoveTap(id); }
};

LogType TypeOf(Android::LogLevel level) {
  switch (level) {
    case Android::LogLevel::Info:
      return LogType::Log;
    case Android::LogLevel::Warning:
      return LogType::Warning;
    case Android::LogLevel::Error:
      return LogType::Error;
  }
  return LogType::Log;
}

}  // namespace

void AndroidPort::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    static auto* sound = new MixerSound();  // never destroyed: captures may end during exit
    Android::AudioRecord::SetAppSoundSource(sound);
    NativeInterfaces::Register(ANDROID_AUDIO_INTERFACE_NAME, Android::AudioRecord::Interface());
  });
}

void AndroidPort::RouteLog() {
  Android::Log::SetSink({[](Android::LogLevel level, std::string_view line) { Debug::Write(TypeOf(level), line); },
                         [] { Debug::Flush(); }});
}

}  // namespace Vexo

// Linking the port is installing it: the target's link options keep this symbol (and so the
// initialiser beside it) in every program that links it, although nothing calls it by name.
extern "C" const bool VexoAndroidPortInstalled = (Vexo::AndroidPort::Install(), true);
