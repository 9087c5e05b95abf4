#pragma once
// Frames from the RGB camera, in the format of the camera view that already plays (RGB without
// one): one RGB texture, or the Y, U and V textures. Stop pauses the view (the camera keeps
// running); Release stops it. Main thread.
#include <memory>

#include "camera/CameraImageFormat.h"
#include "camera/CameraModelView.h"
#include "camera/CameraTextureFrame.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "record/AbstractFrameProvider.h"

namespace LMKernal {

class RGBCameraFrameProvider : public AbstractFrameProvider {
 public:
  RGBCameraFrameProvider();
  ~RGBCameraFrameProvider() override;

  Resolution GetFrameInfo() override;
  void Play() override;
  void Stop() override;
  void Release() override;

  // The format of the camera view the frames come from.
  CameraImageFormat Format() const { return m_Format; }
  // The camera view the frames come from.
  CameraModelView* CameraTexture() const { return m_CameraTexture.get(); }
  // The last frame delivered.
  const UniversalTextureFrame& FrameInfo() const { return frameInfo; }

 private:
  void OnRGBUpdate(const CameraTextureFrame& frame);
  void OnYUVUpdate(const LMRGBCamTextureYUV::YUVTextureFrame& frame);

  std::unique_ptr<CameraModelView> m_CameraTexture;
  UniversalTextureFrame frameInfo;
  CameraImageFormat m_Format = CameraImageFormat::RGB_888;
};

}  // namespace LMKernal
