#pragma once
// Attaching threads to the simulated Java VM. Every bridge call checks that its thread is
// attached; the process's initial thread (the engine's main thread) is attached from the start,
// any other thread must attach itself first, as with a real VM.
namespace Android {

class AndroidJNI {
 public:
  static constexpr int JNI_OK = 0;
  static constexpr int JNI_ERR = -1;

  // Attaches the calling thread; attaching twice is harmless. Returns JNI_OK.
  static int AttachCurrentThread();
  // Detaches the calling thread. The initial thread cannot be detached (JNI_ERR).
  static int DetachCurrentThread();
  static bool IsCurrentThreadAttached();
  // Throws AndroidJavaException when the calling thread is not attached.
  static void RequireAttached();
};

}  // namespace Android
