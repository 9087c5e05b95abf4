#include "camera/LMRGBCamTexture.h"

#include <algorithm>

#include "camera/NativeCameraProxy.h"
#include "core/LMDebugger.h"

namespace LMKernal {

LMRGBCamTexture::LMRGBCamTexture() : CameraModelView(CameraImageFormat::RGB_888) {
  m_Texture = CreateTexture();
  CurrentFrame.texture = m_Texture;
}

LMRGBCamTexture::~LMRGBCamTexture() {
  StopForDestroy();
  if (Vexo::Texture2D* t = m_Texture.Get()) Vexo::Object::Destroy(t);
}

Vexo::Texture2D* LMRGBCamTexture::CreateTexture() {
  return new Vexo::Texture2D(std::max(1, Width()), std::max(1, Height()), Vexo::TextureFormat::RGB24, false);
}

Vexo::Texture2D* LMRGBCamTexture::GetTexture() {
  if (!m_Texture) {
    m_Texture = CreateTexture();
    CurrentFrame.texture = m_Texture;
  }
  return m_Texture.Get();
}

void LMRGBCamTexture::OnRawDataUpdate(const FrameRawData& frame) {
  Vexo::Texture2D* texture = GetTexture();
  // The image size may change between frames (a camera restarted at another size).
  if (texture->width() != frame.width || texture->height() != frame.height) {
    if (!texture->Reinitialize(frame.width, frame.height)) return;
  }
  // Straight from the frame's array: the upload and m_LastBytes keep it, so the camera fills
  // another one meanwhile, and nothing is copied on this thread.
  if (!texture->ApplyTopDown(frame.data)) return;
  m_LastBytes = frame.data;
  CurrentFrame.timeStamp = frame.timeStamp;
  CurrentFrame.gain = frame.gain;
  CurrentFrame.exposureTime = frame.exposureTime;
  CurrentFrame.texture = m_Texture;
  OnUpdate.Invoke(CurrentFrame);
}

const std::vector<uint8_t>& LMRGBCamTexture::RawData() const {
  static const std::vector<uint8_t> kNone;
  return m_LastBytes ? *m_LastBytes : kNone;
}

void LMRGBCamTexture::OnStopped() {
  if (Vexo::Texture2D* t = m_Texture.Get()) Vexo::Object::Destroy(t);
  m_Texture.Reset();
  m_LastBytes.reset();
  CurrentFrame.texture.Reset();
}

}  // namespace LMKernal
