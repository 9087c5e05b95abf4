/*
 * Passes camera frames on to OnUpdate listeners in one common frame structure. The constructor
 * picks the view by the active image format, subscribes to it and sizes the texture list; each
 * camera update then refills the shared frameInfo and raises OnUpdate. After Release the view is
 * gone for good, and Play and Stop do nothing.
 */
#include "record/RGBCameraFrameProvider.h"

#include "camera/LMRGBCamTexture.h"
#include "camera/LMRgbCamera.h"
#include "camera/NativeCameraProxy.h"
#include "core/LMDebugger.h"

namespace LMKernal {

RGBCameraFrameProvider::RGBCameraFrameProvider() {
  m_Format = NativeCameraProxy::GetActiveCameraImageFormat(LMRgbCamera::ID);
  LMDebugger::Info("[CameraFrameProvider] Use format:{0}", ToString(m_Format));
  if (m_Format == CameraImageFormat::YUV_420_888) {
    // Subscribed through the concrete type, because the frame type differs between the two views;
    // only then does the pointer move into the base-class member.
    auto view = std::make_unique<LMRGBCamTextureYUV>();
    view->OnUpdate.Add(
        Delegate<const LMRGBCamTextureYUV::YUVTextureFrame&>(this, &RGBCameraFrameProvider::OnYUVUpdate));
    m_CameraTexture = std::move(view);
    // Sized once here; OnYUVUpdate writes slots 0 to 2 without checking.
    frameInfo.textures.resize(3);
    frameInfo.textureType = TextureType::YUV;
  } else {
    auto view = std::make_unique<LMRGBCamTexture>();
    view->OnUpdate.Add(Delegate<const CameraTextureFrame&>(this, &RGBCameraFrameProvider::OnRGBUpdate));
    m_CameraTexture = std::move(view);
    frameInfo.textures.resize(1);
    frameInfo.textureType = TextureType::RGB;
  }
}

// The qualified name states which Release runs, as a destructor does not dispatch to derived
// classes.
RGBCameraFrameProvider::~RGBCameraFrameProvider() { RGBCameraFrameProvider::Release(); }

void RGBCameraFrameProvider::OnRGBUpdate(const CameraTextureFrame& frame) {
  frameInfo.timeStamp = frame.timeStamp;
  frameInfo.gain = frame.gain;
  frameInfo.exposureTime = frame.exposureTime;
  frameInfo.textures[0] = frame.texture.Get();
  // Listeners run before m_IsFrameReady is set, so during the first frame they still find it
  // unset.
  OnUpdate.Invoke(frameInfo);
  m_IsFrameReady = true;
}

void RGBCameraFrameProvider::OnYUVUpdate(const LMRGBCamTextureYUV::YUVTextureFrame& frame) {
  frameInfo.timeStamp = frame.timeStamp;
  frameInfo.gain = frame.gain;
  frameInfo.exposureTime = frame.exposureTime;
  frameInfo.textures[0] = frame.textureY.Get();
  frameInfo.textures[1] = frame.textureU.Get();
  frameInfo.textures[2] = frame.textureV.Get();
  OnUpdate.Invoke(frameInfo);
  m_IsFrameReady = true;
}

AbstractFrameProvider::Resolution RGBCameraFrameProvider::GetFrameInfo() {
  // After Release the answer is a default Resolution.
  if (!m_CameraTexture) return {};
  return {m_CameraTexture->Width(), m_CameraTexture->Height()};
}

void RGBCameraFrameProvider::Play() {
  if (m_CameraTexture) m_CameraTexture->Play();
}

void RGBCameraFrameProvider::Stop() {
  if (m_CameraTexture) m_CameraTexture->Pause();
}

void RGBCameraFrameProvider::Release() {
  // Makes a second call harmless, such as the destructor's after an explicit Release.
  if (!m_CameraTexture) return;
  m_CameraTexture->Stop();
  m_CameraTexture.reset();
}

}  // namespace LMKernal
