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
  // The texture the blender composes each frame into, or null.
  virtual Vexo::RenderTexture* BlendTexture() const { return nullptr; }
  // Uses `texture` as the blend texture.
  virtual void SetBlendTexture(Vexo::RenderTexture* /*texture*/) {}
  // Prepares the blender for a session: the capture camera, the encoder it commits to and the settings.
  virtual void Init(Vexo::Camera* /*camera*/, IEncoder* /*encoder*/, const CameraParameters& /*param*/) {}
  // Composes one frame.
  void OnFrame(const UniversalTextureFrame& /*frame*/) override {}
  // Frees the textures and objects the blender made.
  virtual void Dispose() {}

  // Width of the composed frames, in pixels.
  int Width() const { return m_Width; }
  // Height of the composed frames, in pixels.
  int Height() const { return m_Height; }
  // How camera image and virtual view are composed.
  LMKernal::BlendMode BlendMode() const { return m_BlendMode; }
  // Frames composed since Init.
  int FrameCount() const { return m_FrameCount; }

  // A created render texture; sRGB in linear colour space; clamped; multisampled with the
  // quality settings' anti-aliasing when asked and set.
  static Vexo::RenderTexture* CreateRenderTexture(int width, int height, int depth, Vexo::RenderTextureFormat format,
                                                  bool usequaAnti);
  // Whether the frame holds the camera textures of its type (1 for RGB, 3 for YUV).
  static bool HasCameraTextures(const UniversalTextureFrame& frame);

 protected:
  // Width of the composed frames, in pixels.
  int m_Width = 0;
  // Height of the composed frames, in pixels.
  int m_Height = 0;
  // How camera image and virtual view are composed.
  LMKernal::BlendMode m_BlendMode = LMKernal::BlendMode::Blend;
  // Frames composed since Init.
  int m_FrameCount = 0;
};

}  // namespace LMKernal
