#include "android/AndroidJNI.h"

#include <unistd.h>

#include "android/AndroidJavaException.h"

namespace Android {
namespace {

thread_local bool t_Attached = false;

// The process's initial thread (its thread id is the process id), which a real VM has attached
// before any application code runs.
bool IsInitialThread() { return ::gettid() == ::getpid(); }

}  // namespace

int AndroidJNI::AttachCurrentThread() {
  t_Attached = true;
  return JNI_OK;
}

int AndroidJNI::DetachCurrentThread() {
  if (IsInitialThread()) return JNI_ERR;
  t_Attached = false;
  return JNI_OK;
}

bool AndroidJNI::IsCurrentThreadAttached() { return t_Attached || IsInitialThread(); }

void AndroidJNI::RequireAttached() {
  if (!IsCurrentThreadAttached())
    throw AndroidJavaException("java.lang.IllegalStateException",
                               "this thread is not attached to the Java VM; call "
                               "AndroidJNI::AttachCurrentThread() first");
}

}  // namespace Android
