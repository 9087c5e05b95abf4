#pragma once
// A capture session's last frame consumer: renders the capture camera over or beside the camera
// image into its blend texture and commits that to the encoder. Main thread.
#include <cstddef>

#include "camera/UniversalTextureFrame.h"
#include "record/BlendMode.h"
#include "record/CameraParameters.h"
#include "record/IEncoder.h"
#include "record/IFrameConsumer.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {

class BlenderBase : public IFrameConsumer {
 public:
  ~BlenderBase() override = default;
  virtual Vexo::RenderTexture* BlendTexture() const { return nullptr; }
  virtual void SetBlendTexture(Vexo::RenderTexture* /*texture*/) {}
  virtual void Init(Vexo::Camera* /*camera*/, IEncoder* /*encoder*/, const CameraParameters& /*param*/) {}
  void OnFrame(const UniversalTextureFrame& /*frame*/) override {}
  virtual void Dispose() {}

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  LMKernal::BlendMode BlendMode() const { return m_BlendMode; }
  int FrameCount() const { return m_FrameCount; }

  // A created render texture; sRGB in linear colour space; clamped; multisampled with the
  // quality settings' anti-aliasing when asked and set.
  static Vexo::RenderTexture* CreateRenderTexture(int width, int height, int depth, Vexo::RenderTextureFormat format,
                                                  bool usequaAnti);
  // Whether the frame holds the camera textures of its type (1 for RGB, 3 for YUV).
  static bool HasCameraTextures(const UniversalTextureFrame& frame);

 protected:
  int m_Width = 0;
  int m_Height = 0;
  LMKernal::BlendMode m_BlendMode = LMKernal::BlendMode::Blend;
  int m_FrameCount = 0;
};

}  // namespace LMKernal
