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
  enum class State : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

  CameraModelView();
  explicit CameraModelView(CameraImageFormat format);
  virtual ~CameraModelView();
  CameraModelView(const CameraModelView&) = delete;
  CameraModelView& operator=(const CameraModelView&) = delete;

  void Play();
  void Pause();
  void Stop();
  // The per-frame step, run by the kernel's OnUpdate while playing.
  void UpdateTexture();
  // Takes the RGB camera proxy when the view has none and asks it for `format`.
  void CreateRGBCameraProxy(CameraImageFormat format);

  State CurrentState() const { return m_State; }
  int FrameCount() const { return m_FrameCount; }
  const std::shared_ptr<LMKernal::NativeCameraProxy>& NativeCameraProxy() const { return m_NativeCameraProxy; }
  CameraImageFormat ImageFormat() const { return m_ImageFormat; }
  int Width() const;
  int Height() const;
  bool IsPlaying() const { return m_State == State::Playing; }
  bool DidUpdateThisFrame() const;

 protected:
  virtual void OnRawDataUpdate(const FrameRawData& frame) { (void)frame; }
  virtual void OnStopped() {}
  // For derived destructors: stops the view (running their OnStopped while they still exist).
  void StopForDestroy() noexcept;

  State m_State = State::Stopped;
  int m_FrameCount = 0;
  std::shared_ptr<LMKernal::NativeCameraProxy> m_NativeCameraProxy;
  CameraImageFormat m_ImageFormat = CameraImageFormat::RGB_888;

 private:
  void Subscribe();
  void Unsubscribe();
  // Unregisters and unsubscribes without calling OnStopped.
  void Detach() noexcept;
};

}  // namespace LMKernal
