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
  if (!texture->LoadRawTextureDataTopDownAndApply(frame.data->data(), frame.data->size())) return;
  m_RawDataStale = true;
  CurrentFrame.timeStamp = frame.timeStamp;
  CurrentFrame.gain = frame.gain;
  CurrentFrame.exposureTime = frame.exposureTime;
  CurrentFrame.texture = m_Texture;
  OnUpdate.Invoke(CurrentFrame);
}

const std::vector<uint8_t>& LMRGBCamTexture::RawData() const {
  if (!m_RawDataStale) return m_RawData;
  m_RawDataStale = false;
  const Vexo::Texture2D* texture = m_Texture.Get();
  if (!texture) {
    m_RawData.clear();
    return m_RawData;
  }
  // The texture keeps the rows bottom-up: turn them back.
  std::span<const uint8_t> pixels = texture->GetRawTextureData();
  m_RawData.resize(pixels.size());
  const size_t stride = size_t(texture->width()) * 3;
  const int h = texture->height();
  for (int y = 0; y < h; ++y)
    std::memcpy(m_RawData.data() + size_t(y) * stride, pixels.data() + size_t(h - 1 - y) * stride, stride);
  return m_RawData;
}

void LMRGBCamTexture::OnStopped() {
  if (Vexo::Texture2D* t = m_Texture.Get()) Vexo::Object::Destroy(t);
  m_Texture.Reset();
  m_RawData = std::vector<uint8_t>();
  m_RawDataStale = false;
  CurrentFrame.texture.Reset();
}

}  // namespace LMKernal
