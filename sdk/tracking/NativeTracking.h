#pragma once
// Owner of the glasses library's tracking object: create, mode, start, pause, resume, recenter,
// destroy. Lifecycle calls run on the SDK worker; the handle is read on the main thread too,
// hence atomic. Every native result goes to the error listener without asking it to throw.
#include <atomic>
#include <cstdint>

#include "tracking/TrackingMode.h"

namespace LMKernal {

class NativeInterface;

class NativeTracking {
 public:
  // The wrapper of a session's native interface (not owned).
  explicit NativeTracking(NativeInterface* nativeInterface);
  NativeTracking(const NativeTracking&) = delete;
  NativeTracking& operator=(const NativeTracking&) = delete;

  // Creates the tracking object (its handle goes to the native interface).
  bool Create();
  // Initialises tracking in a mode.
  bool InitTrackingMode(TrackingMode mode);
  // Starts tracking.
  bool Start();
  // Switches the tracking mode.
  bool SwitchTrackingMode(TrackingMode mode);
  // Pauses tracking.
  bool Pause();
  // Resumes tracking.
  bool Resume();
  // Recentres tracking.
  void Recenter();
  // Destroys the tracking object.
  bool Destroy();

  // The tracking handle, 0 without one.
  uint64_t TrackingHandle() const { return m_TrackingHandle.load(std::memory_order_acquire); }

 private:
  void SetHandle(uint64_t handle);

  NativeInterface* m_NativeInterface;
  std::atomic<uint64_t> m_TrackingHandle{0};
};

}  // namespace LMKernal
