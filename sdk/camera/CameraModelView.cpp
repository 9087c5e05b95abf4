#include "camera/CameraModelView.h"

#include <exception>

#include "base/Delegate.h"
#include "camera/CameraProxyFactory.h"
#include "camera/NativeCameraProxy.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"

namespace LMKernal {

CameraModelView::CameraModelView() = default;

CameraModelView::CameraModelView(CameraImageFormat format) : m_ImageFormat(format) {
  CreateRGBCameraProxy(format);
  if (m_NativeCameraProxy) m_NativeCameraProxy->Regist(this);
}

CameraModelView::~CameraModelView() { Detach(); }

void CameraModelView::Subscribe() { LMKernalUpdater::OnUpdate.Add(Delegate<>(this, &CameraModelView::UpdateTexture)); }

void CameraModelView::Unsubscribe() {
  // Remove takes one entry; a view is subscribed at most once, but be thorough.
  while (LMKernalUpdater::OnUpdate.Remove(Delegate<>(this, &CameraModelView::UpdateTexture))) {
  }
}

void CameraModelView::CreateRGBCameraProxy(CameraImageFormat format) {
  if (m_NativeCameraProxy) return;
  m_NativeCameraProxy = CameraProxyFactory::CreateRGBCameraProxy();
  if (m_NativeCameraProxy) m_NativeCameraProxy->SetImageFormat(format);
}

int CameraModelView::Width() const { return m_NativeCameraProxy ? m_NativeCameraProxy->Resolution().width : 0; }
int CameraModelView::Height() const { return m_NativeCameraProxy ? m_NativeCameraProxy->Resolution().height : 0; }
bool CameraModelView::DidUpdateThisFrame() const { return m_NativeCameraProxy && m_NativeCameraProxy->HasFrame(); }

void CameraModelView::Play() {
  if (m_State == State::Playing) return;
  if (!m_NativeCameraProxy) CreateRGBCameraProxy(m_ImageFormat);
  Subscribe();
  try {
    // After a release the proxy is a fresh camera again: ask for our format before it starts,
    // or it would deliver its default.
    m_NativeCameraProxy->SetImageFormat(m_ImageFormat);
    m_NativeCameraProxy->Play();
  } catch (...) {
    Unsubscribe();
    throw;
  }
  m_NativeCameraProxy->Regist(this);
  if (!m_NativeCameraProxy->IsCamPlaying()) {
    // The camera did not start (reported by the proxy): not playing, so the next Play tries again.
    Unsubscribe();
    return;
  }
  m_State = State::Playing;
}

void CameraModelView::Pause() {
  if (m_State != State::Playing) return;
  Unsubscribe();
  m_State = State::Paused;
}

void CameraModelView::Stop() {
  if (m_State == State::Stopped) {
    // Made with a format, the view registered with the proxy, which opened the camera for it:
    // stopping lets go of that too, played or not.
    if (!m_NativeCameraProxy) return;
    for (CameraModelView* v : m_NativeCameraProxy->ActiveTextures()) {
      if (v != this) continue;
      m_NativeCameraProxy->Remove(this);
      m_NativeCameraProxy->Stop();
      return;
    }
    return;
  }
  Unsubscribe();
  m_State = State::Stopped;
  m_FrameCount = 0;
  if (m_NativeCameraProxy) {
    m_NativeCameraProxy->Remove(this);
    // A failing native stop may raise; the view is stopped all the same.
    try {
      m_NativeCameraProxy->Stop();
    } catch (...) {
      OnStopped();
      throw;
    }
  }
  OnStopped();
}

void CameraModelView::StopForDestroy() noexcept {
  try {
    Stop();
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[CameraModelView] Stop failed: ") + e.what());
  } catch (...) {
    LMDebugger::Error("[CameraModelView] Stop failed");
  }
  Detach();
}

void CameraModelView::Detach() noexcept {
  try {
    Unsubscribe();
    if (!m_NativeCameraProxy) return;
    const bool registered = [&] {
      for (CameraModelView* v : m_NativeCameraProxy->ActiveTextures())
        if (v == this) return true;
      return false;
    }();
    if (registered) {
      m_NativeCameraProxy->Remove(this);
      // A view made with a format registers before it plays: its leaving may be the last one.
      m_NativeCameraProxy->Stop();
    }
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[CameraModelView] Stop failed: ") + e.what());
  } catch (...) {
    LMDebugger::Error("[CameraModelView] Stop failed");
  }
}

void CameraModelView::UpdateTexture() {
  if (m_State != State::Playing || !m_NativeCameraProxy || !m_NativeCameraProxy->HasFrame()) return;
  FrameRawData frame = m_NativeCameraProxy->GetFrame();
  if (!frame.data) {
    LMDebugger::Error("[CameraModelView] Get camera raw data faild...");
    return;
  }
  if (frame.format != m_ImageFormat) {
    LMDebugger::Error("[CameraModelView] Frame of format {0} skipped: this view shows {1}", frame.format,
                      m_ImageFormat);
    return;
  }
  const size_t expected = CameraImageByteSize(frame.format, frame.width, frame.height);
  if (expected == 0 || frame.data->size() != expected) {
    LMDebugger::Error("[CameraModelView] Frame of {0} bytes refused: a {1}x{2} {3} image has {4}", frame.data->size(),
                      frame.width, frame.height, frame.format, expected);
    return;
  }
  ++m_FrameCount;
  OnRawDataUpdate(frame);
}

}  // namespace LMKernal
