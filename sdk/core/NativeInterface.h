#pragma once
// Holder of the per-session native wrappers, made by the session manager for each session.
// The wrappers belong to tracking, trackable and rendering, above this layer: they are made in
// session/NativeInterface.cpp, the one place that sees them all, and each layer reaches its own
// through the accessor below.
// The tracking handle is the one native handle shared between wrappers: the tracking wrapper
// writes it when it creates or destroys the tracking object (on the SDK worker), the others read
// it (main thread), hence atomic. The rendering wrapper likewise mirrors its handle here, so head
// tracking (below rendering) reads it without the rendering layer.
#include <atomic>
#include <cstdint>
#include <memory>

namespace LMKernal {

class NativeHeadTracking;
class NativeTracking;
class NativeTrackableImage;
class NativePlane;
class NativeTrackable;
class NativeConfigration;
class NativeRenderring;

class NativeInterface {
 public:
  NativeInterface();
  ~NativeInterface();
  NativeInterface(const NativeInterface&) = delete;
  NativeInterface& operator=(const NativeInterface&) = delete;

  // The native tracking handle, 0 without one.
  uint64_t TrackingHandle() const { return m_TrackingHandle.load(std::memory_order_acquire); }
  // Sets the tracking handle (the tracking wrapper does, on the worker).
  void SetTrackingHandle(uint64_t handle) { m_TrackingHandle.store(handle, std::memory_order_release); }
  // The native rendering handle, 0 without one.
  uint64_t RenderingHandle() const { return m_RenderingHandle.load(std::memory_order_acquire); }
  // Sets the rendering handle (the rendering wrapper does).
  void SetRenderingHandle(uint64_t handle) { m_RenderingHandle.store(handle, std::memory_order_release); }

  // The head-tracking wrapper.
  LMKernal::NativeHeadTracking& HeadTracking() const { return *m_HeadTracking; }
  // The tracking wrapper.
  LMKernal::NativeTracking& Tracking() const { return *m_Tracking; }
  // The image-tracking wrapper.
  LMKernal::NativeTrackableImage& TrackableImage() const { return *m_TrackableImage; }
  // The plane wrapper.
  LMKernal::NativePlane& Plane() const { return *m_Plane; }
  // The trackable wrapper.
  LMKernal::NativeTrackable& Trackable() const { return *m_Trackable; }
  // The tracking features configuration wrapper.
  LMKernal::NativeConfigration& Configration() const { return *m_Configration; }
  // The rendering wrapper.
  LMKernal::NativeRenderring& Renderring() const { return *m_Renderring; }

 private:
  std::atomic<uint64_t> m_TrackingHandle{0};
  std::atomic<uint64_t> m_RenderingHandle{0};
  // Constructed in this order; each gets the holder.
  std::unique_ptr<LMKernal::NativeHeadTracking> m_HeadTracking;
  std::unique_ptr<LMKernal::NativeTracking> m_Tracking;
  std::unique_ptr<LMKernal::NativeTrackableImage> m_TrackableImage;
  std::unique_ptr<LMKernal::NativePlane> m_Plane;
  std::unique_ptr<LMKernal::NativeTrackable> m_Trackable;
  std::unique_ptr<LMKernal::NativeConfigration> m_Configration;
  std::unique_ptr<LMKernal::NativeRenderring> m_Renderring;
};

}  // namespace LMKernal
