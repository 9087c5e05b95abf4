#pragma once
// Base of the camera views: turns the shared camera proxy's frames into textures once per engine
// frame. Owns the play/pause/stop state, takes the kernel's OnUpdate while playing and registers
// with the proxy, so the camera runs while at least one view plays. Main thread only.
//
// A frame whose format is not the view's, or whose byte length does not match its size, is
// skipped with an error line and counts for nothing. Destroying a view stops it first, so
// neither the proxy nor the kernel loop keeps a pointer to it.
#include <cstdint>
#include <memory>

#include "camera/CameraImageFormat.h"
#include "camera/FrameRawData.h"

namespace LMKernal {

class NativeCameraProxy;

class CameraModelView {
 public:
  // Whether the view is playing, paused or stopped.
  enum class State : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

  CameraModelView();
  // A stopped view that asks the camera for `format`.
  explicit CameraModelView(CameraImageFormat format);
  virtual ~CameraModelView();
  CameraModelView(const CameraModelView&) = delete;
  CameraModelView& operator=(const CameraModelView&) = delete;

  // Starts the view: takes the camera proxy, registers with it and plays it, and updates its textures each frame.
  void Play();
  // Stops updating the textures; the camera keeps running.
  void Pause();
  // Stops the view and leaves the proxy, which stops the camera once no view is left.
  void Stop();
  // The per-frame step, run by the kernel's OnUpdate while playing.
  void UpdateTexture();
  // Takes the RGB camera proxy when the view has none and asks it for `format`.
  void CreateRGBCameraProxy(CameraImageFormat format);

  // Whether the view is playing, paused or stopped.
  State CurrentState() const { return m_State; }
  // Frames the view has taken since it last started.
  int FrameCount() const { return m_FrameCount; }
  // The camera proxy the view reads, or null before it played.
  const std::shared_ptr<LMKernal::NativeCameraProxy>& NativeCameraProxy() const { return m_NativeCameraProxy; }
  // The image format the view asks for.
  CameraImageFormat ImageFormat() const { return m_ImageFormat; }
  // Width of the camera's images, 0 without a proxy.
  int Width() const;
  // Height of the camera's images, 0 without a proxy.
  int Height() const;
  // Whether the view is playing.
  bool IsPlaying() const { return m_State == State::Playing; }
  // Whether the proxy has a frame for this engine frame.
  bool DidUpdateThisFrame() const;

 protected:
  // Called with each new frame the view takes (main thread).
  virtual void OnRawDataUpdate(const FrameRawData& frame) { (void)frame; }
  // Called when the view stops.
  virtual void OnStopped() {}
  // For derived destructors: stops the view (running their OnStopped while they still exist).
  void StopForDestroy() noexcept;

  // Playing, paused or stopped.
  State m_State = State::Stopped;
  // Frames taken since the view last started.
  int m_FrameCount = 0;
  // The camera proxy the view reads.
  std::shared_ptr<LMKernal::NativeCameraProxy> m_NativeCameraProxy;
  // The image format the view asks for.
  CameraImageFormat m_ImageFormat = CameraImageFormat::RGB_888;

 private:
  void Subscribe();
  void Unsubscribe();
  // Unregisters and unsubscribes without calling OnStopped.
  void Detach() noexcept;
};

}  // namespace LMKernal
