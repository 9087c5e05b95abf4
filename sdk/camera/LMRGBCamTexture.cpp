#include "camera/LMRGBCamTexture.h"

#include <algorithm>
#include <cstring>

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
  if (m_RawData.size() != frame.data->size()) m_RawData.resize(frame.data->size());
  std::memcpy(m_RawData.data(), frame.data->data(), m_RawData.size());
  if (!texture->LoadRawTextureDataTopDown(m_RawData.data(), m_RawData.size())) return;
  texture->Apply(false);
  CurrentFrame.timeStamp = frame.timeStamp;
  CurrentFrame.gain = frame.gain;
  CurrentFrame.exposureTime = frame.exposureTime;
  CurrentFrame.texture = m_Texture;
  OnUpdate.Invoke(CurrentFrame);
}

void LMRGBCamTexture::OnStopped() {
  if (Vexo::Texture2D* t = m_Texture.Get()) Vexo::Object::Destroy(t);
  m_Texture.Reset();
  m_RawData = std::vector<uint8_t>();
  CurrentFrame.texture.Reset();
}

}  // namespace LMKernal
