// Records the moving test picture to a file until killed or for a number of seconds, with the
// microphone when asked: media_codec_test_recorder PATH SECONDS [mic|nomic]. Prints "recording"
// once the first frame was handed over and "second" once a second of frames was written (as the
// library's status says); exits with HWEncoderStop's result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MediaCodecTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PATH SECONDS [mic]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const double seconds = std::atof(argv[2]);
  const bool mic = argc > 3 && std::string(argv[3]) == "mic";
  if (!Vexo::NativePlugins::LoadLinked(reinterpret_cast<const void*>(&HWEncoderCreate))) return 1;
  Android::PermissionManager::RequestPermission(Android::PermissionManager::RECORD_AUDIO, nullptr);
  Android::PermissionManager::Pump();
  Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.3f));
  uint64_t handle = 0;
  HWEncoderCreate(&handle);
  auto config = MediaCodecTesting::Config(path, 320, 240, 30, 0, mic, false);
  if (HWEncoderSetConfigration(handle, config.dump().c_str()) != 0 || HWEncoderStart(handle) != 0) return 1;
  MediaCodecTesting::FeedScene scene(320, 240);
  scene.Feed(handle, 1, 30, false);
  std::printf("recording\n");
  std::fflush(stdout);
  bool told = false;
  for (int k = 0; k < int(seconds * 30); ++k) {
    scene.Feed(handle, 1, 30, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
    HWEncoderStatus status{};
    if (!told && HWEncoderGetStatus(handle, &status) == 0 && status.frames_written >= 30) {
      told = true;
      std::printf("second\n");
      std::fflush(stdout);
    }
  }
  int result = HWEncoderStop(handle);
  HWEncoderDestroy(handle);
  return result;
}
