/*
 * Splits each YUV camera frame into its planes and uploads them to three textures. A frame passes
 * a length check, a resize of the textures, a copy of each plane into its own buffer and the
 * upload; listeners are called only when all of that succeeded. Textures, buffers and time stamp
 * sit in one record handed out by reference, so the next frame overwrites what a listener still
 * refers to. Stopping drops textures and buffers, and the next request or frame makes the textures
 * again.
 */
#include "camera/LMRGBCamTextureYUV.h"

#include <algorithm>
#include <cstring>

#include "core/LMDebugger.h"

namespace LMKernal {

namespace {

Vexo::Texture2D* MakePlane(int width, int height) {
  // The proxy's size may still be 0 here; the floor of 1 gives a small placeholder that FitPlane
  // resizes when a frame arrives.
  return new Vexo::Texture2D(std::max(1, width), std::max(1, height), Vexo::TextureFormat::Alpha8, false, true);
}

// The texture at the size, made or re-made as needed.
bool FitPlane(Vexo::Ref<Vexo::Texture2D>& texture, int width, int height) {
  if (!texture) {
    texture = MakePlane(width, height);
    return true;
  }
  if (texture->width() == width && texture->height() == height) return true;
  return texture->Reinitialize(width, height);
}

}  // namespace

LMRGBCamTextureYUV::LMRGBCamTextureYUV() : CameraModelView(CameraImageFormat::YUV_420_888) { CreateTex(); }

LMRGBCamTextureYUV::~LMRGBCamTextureYUV() {
  StopForDestroy();
  DestroyTextures();
}

void LMRGBCamTextureYUV::CreateTex() { CreateTex(Width(), Height()); }

void LMRGBCamTextureYUV::CreateTex(int width, int height) {
  // The Y texture stands for all three: while it is there, nothing is made. Once it is gone, a U
  // or V left over is destroyed before the record is reset.
  if (m_FrameData.textureY) return;
  DestroyTextures();
  m_FrameData = YUVTextureFrame();
  m_FrameData.textureY = MakePlane(width, height);
  m_FrameData.textureU = MakePlane(width / 2, height / 2);
  m_FrameData.textureV = MakePlane(width / 2, height / 2);
}

const LMRGBCamTextureYUV::YUVTextureFrame& LMRGBCamTextureYUV::GetTexture() {
  if (!m_FrameData.textureY) CreateTex();
  return m_FrameData;
}

void LMRGBCamTextureYUV::OnRawDataUpdate(const FrameRawData& frame) {
  // A frame that did not load raises nothing: listeners would see the old frame again.
  if (LoadYUVTexture(frame)) OnUpdate.Invoke(m_FrameData);
}

bool LMRGBCamTextureYUV::LoadYUVTexture(const FrameRawData& frame) {
  if (!frame.data || frame.data->empty()) {
    LMDebugger::Error("[LMRGBCamTextureYUV] LoadYUVTexture error: frame is null");
    return false;
  }
  const int w = frame.width, h = frame.height, cw = w / 2, ch = h / 2;
  // For 1280 x 720 this gives 921600 + 2 * 230400 = 1382400 bytes. Any other length is refused,
  // which keeps the three copies below inside the frame's array.
  const size_t ySize = size_t(w) * size_t(h), cSize = size_t(cw) * size_t(ch);
  if (w <= 0 || h <= 0 || frame.data->size() != ySize + 2 * cSize) {
    LMDebugger::Error("[LMRGBCamTextureYUV] LoadYUVTexture error: {0} bytes do not make a {1}x{2} image",
                      frame.data->size(), w, h);
    return false;
  }
  if (!m_FrameData.textureY) CreateTex(w, h);
  if (!FitPlane(m_FrameData.textureY, w, h) || !FitPlane(m_FrameData.textureU, cw, ch) ||
      !FitPlane(m_FrameData.textureV, cw, ch))
    return false;
  m_FrameData.YBuf.resize(ySize);
  m_FrameData.UBuf.resize(cSize);
  m_FrameData.VBuf.resize(cSize);
  m_FrameData.timeStamp = frame.timeStamp;
  m_FrameData.gain = frame.gain;
  m_FrameData.exposureTime = frame.exposureTime;
  const uint8_t* src = frame.data->data();
  // The planes lie back to back: in a 4 x 2 image Y takes bytes 0 to 7, U bytes 8 and 9, V bytes
  // 10 and 11.
  std::memcpy(m_FrameData.YBuf.data(), src, ySize);
  std::memcpy(m_FrameData.UBuf.data(), src + ySize, cSize);
  std::memcpy(m_FrameData.VBuf.data(), src + ySize + cSize, cSize);
  const bool loaded = m_FrameData.textureY->LoadRawTextureDataTopDown(m_FrameData.YBuf.data(), ySize) &&
                      m_FrameData.textureU->LoadRawTextureDataTopDown(m_FrameData.UBuf.data(), cSize) &&
                      m_FrameData.textureV->LoadRawTextureDataTopDown(m_FrameData.VBuf.data(), cSize);
  if (!loaded) return false;
  // Applied only after all three loads succeeded, so planes of different frames are not mixed by a
  // load that fails part way.
  m_FrameData.textureY->Apply(false);
  m_FrameData.textureU->Apply(false);
  m_FrameData.textureV->Apply(false);
  return true;
}

void LMRGBCamTextureYUV::DestroyTextures() {
  for (Vexo::Ref<Vexo::Texture2D>* t : {&m_FrameData.textureY, &m_FrameData.textureU, &m_FrameData.textureV}) {
    if (Vexo::Texture2D* tex = t->Get()) Vexo::Object::Destroy(tex);
    t->Reset();
  }
}

void LMRGBCamTextureYUV::OnStopped() {
  DestroyTextures();
  // A fresh vector gives the memory back; clear() would keep the capacity.
  m_FrameData.YBuf = std::vector<uint8_t>();
  m_FrameData.UBuf = std::vector<uint8_t>();
  m_FrameData.VBuf = std::vector<uint8_t>();
}

}  // namespace LMKernal
