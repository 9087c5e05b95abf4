#pragma once
// The blender every capture context uses: the capture camera draws the camera image as its own
// background (LMBackGroundRender) and renders once per frame into the blend texture, which goes
// to the encoder as it is (no read-back). WidescreenBlend puts the camera image in the left half
// and the virtual view in the right half of a texture twice the session's width. A frame that
// lacks the camera texture its mode needs is composed as VirtualOnly. Main thread.
#include "record/BlenderBase.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Material.h"

namespace LMKernal {

class ExtraFrameBlender : public BlenderBase {
 public:
  ~ExtraFrameBlender() override;
  // The texture the capture camera renders into each frame.
  Vexo::RenderTexture* BlendTexture() const override { return m_BlendTexture.Get(); }
  // Uses `texture` as the blend texture.
  void SetBlendTexture(Vexo::RenderTexture* texture) override { m_BlendTexture = texture; }
  // Sets up the capture camera's background, the blend texture at the session's size (twice the width in
  // WidescreenBlend) and the encoder.
  void Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) override;
  // Renders the frame into the blend texture and commits it to the encoder.
  void OnFrame(const UniversalTextureFrame& frame) override;
  // Frees the blend texture, the background material and the components the blender added.
  void Dispose() override;

  // The mode this frame is composed in (the session's, or VirtualOnly without a camera texture).
  LMKernal::BlendMode ModeForFrame(const UniversalTextureFrame& frame) const;
  // The material that draws the camera image as the capture camera's background.
  Vexo::Material* BackGroundMaterial() const { return m_BackGroundMat.Get(); }

 private:
  void RenderWidescreen(Vexo::Camera* camera, bool withCameraImage);

  Vexo::Ref<Vexo::Camera> m_TargetCamera;
  IEncoder* m_Encoder = nullptr;
  Vexo::Ref<Vexo::Material> m_BackGroundMat;
  Vexo::Ref<LMBackGroundRender> m_LMBackGroundRender;
  Vexo::Ref<LMCameraInitializer> m_DeviceParamInitializer;
  Vexo::Ref<Vexo::RenderTexture> m_BlendTexture;
  int m_MainTexId = 0, m_UTexId = 0, m_VTexId = 0;
};

}  // namespace LMKernal
