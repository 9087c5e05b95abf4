#pragma once
// The display image of a run, written once: only the main thread can write it (reading the
// display waits for the render thread, which the main thread feeds), so a run ended on another
// thread (a kill on the SDK's worker) asks the main thread for it and waits within a bound; the
// main thread serves the request after its frame. Records whether the image was written, and why
// not when it could not be.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Player {

class DisplayHandOver {
 public:
  // Writes the image; false with `error` empty when there was nothing to write, with `error` set
  // when it could not be written. Called on the main thread only.
  using Writer = std::function<bool(std::string& error)>;

  // Made on the main thread. A request waits `takeBound` for the main thread to take it, then
  // `writeBound` for the write it took: stopping the process in the middle of a write would leave
  // the temporary file behind.
  DisplayHandOver(Writer writer, std::chrono::milliseconds takeBound, std::chrono::milliseconds writeBound);

  // On the main thread: writes the image unless it was written before. On any other thread: asks
  // the main thread and waits until it has written it, or until it left the request untaken for
  // `takeBound` (it does not take it later) or did not finish its write within `writeBound`. One
  // caller at a time off the main thread.
  void Write();
  // Main thread, after each frame: writes the image when another thread asked for it.
  void Serve();

  bool Written() const;
  std::optional<std::string> Error() const;  // the image was there but could not be written

 private:
  enum class Request { None, Asked, Taken, Done };
  void WriteOnMainThread();

  Writer m_Writer;
  std::chrono::milliseconds m_TakeBound, m_WriteBound;
  std::thread::id m_MainThread;

  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  Request m_Request = Request::None;   // guarded by m_Mutex
  bool m_Written = false;              // guarded by m_Mutex
  std::optional<std::string> m_Error;  // guarded by m_Mutex
};

}  // namespace Player
