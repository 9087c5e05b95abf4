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
  explicit NativeTracking(NativeInterface* nativeInterface);
  NativeTracking(const NativeTracking&) = delete;
  NativeTracking& operator=(const NativeTracking&) = delete;

  bool Create();
  bool InitTrackingMode(TrackingMode mode);
  bool Start();
  bool SwitchTrackingMode(TrackingMode mode);
  bool Pause();
  bool Resume();
  void Recenter();
  bool Destroy();

  uint64_t TrackingHandle() const { return m_TrackingHandle.load(std::memory_order_acquire); }

 private:
  void SetHandle(uint64_t handle);

  NativeInterface* m_NativeInterface;
  std::atomic<uint64_t> m_TrackingHandle{0};
};

}  // namespace LMKernal
