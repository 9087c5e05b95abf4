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
  Vexo::RenderTexture* BlendTexture() const override { return m_BlendTexture.Get(); }
  void SetBlendTexture(Vexo::RenderTexture* texture) override { m_BlendTexture = texture; }
  void Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) override;
  void OnFrame(const UniversalTextureFrame& frame) override;
  void Dispose() override;

  // The mode this frame is composed in (the session's, or VirtualOnly without a camera texture).
  LMKernal::BlendMode ModeForFrame(const UniversalTextureFrame& frame) const;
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
