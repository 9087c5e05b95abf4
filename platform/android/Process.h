#pragma once
// Process control ("android.os.Process"). Killing goes through a replaceable terminator: by
// default the phone's log is flushed and the process ends at once with KILLED_EXIT_CODE, without
// running exit handlers, as a killed process would. Tests install their own terminator
// (ScopedTerminator); when it returns, KillProcess returns to its caller.
#include <functional>

namespace Android {

class Process {
 public:
  static constexpr int KILLED_EXIT_CODE = 3;
  using Terminator = std::function<void(int pid)>;

  static int MyPid();
  // Ends this process through the terminator. Another pid is not ours to kill: it is logged
  // as a warning and ignored. Any thread may call it.
  static void KillProcess(int pid);
  // Installs a terminator and returns the one it replaces (empty while the default is in use).
  // An empty terminator restores the default.
  static Terminator SetTerminator(Terminator terminator);
  [[noreturn]] static void DefaultTerminate(int pid);
};

}  // namespace Android
