#include <cstdio>

#include "android/Process.h"
#include "android/Vibrator.h"

int main() {
  Android::Vibrator::Default().Vibrate(50);  // milliseconds; recorded, not felt
  std::printf("%zu vibration(s)\n", Android::Vibrator::Default().Vibrations().size());
  Android::Process::SetTerminator([](int pid) {  // instead of ending the process
    std::printf("process %d killed\n", pid);
  });
  Android::Process::KillProcess(Android::Process::MyPid());
  return 0;
}
