/*
 * Ends the current process on request, through an installed terminator or, without one, by an
 * immediate exit. The mutex guards only the terminator slot.
 */
#include "android/Process.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "android/Log.h"

namespace Android {
namespace {

std::mutex g_Mutex;
Process::Terminator g_Terminator;

}  // namespace

int Process::MyPid() { return static_cast<int>(::getpid()); }

void Process::KillProcess(int pid) {
  if (pid != MyPid()) {
    Log::Warning(fmt::format("[Process] killProcess({}) ignored: not this process ({})", pid, MyPid()));
    return;
  }
  Log::Info(fmt::format("[Process] killProcess({})", pid));
  // The copy is called after the lock is released, so a terminator may itself call SetTerminator
  // without deadlocking.
  Terminator t;
  {
    std::lock_guard lock(g_Mutex);
    t = g_Terminator;
  }
  if (t) {
    t(pid);
    return;
  }
  DefaultTerminate(pid);
}

Process::Terminator Process::SetTerminator(Terminator terminator) {
  std::lock_guard lock(g_Mutex);
  Terminator previous = std::move(g_Terminator);
  g_Terminator = std::move(terminator);
  return previous;
}

void Process::DefaultTerminate(int) {
  Log::Flush();
  // _Exit does not flush stdio buffers, so pending output is written here.
  std::fflush(nullptr);
  std::_Exit(KILLED_EXIT_CODE);
}

}  // namespace Android
