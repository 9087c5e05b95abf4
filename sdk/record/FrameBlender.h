#pragma once
// A second blender with the same interface that composes in separate passes through the blend
// shaders; WidescreenBlend joins the camera image (left) and the virtual view (right) through a
// processor-side texture (the slow path). A frame without the camera texture its mode needs is
// composed as VirtualOnly. Main thread.
#include "record/BlenderBase.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {

class FrameBlender : public BlenderBase {
 public:
  ~FrameBlender() override;
  Vexo::RenderTexture* BlendTexture() const override { return m_BlendTexture.Get(); }
  void SetBlendTexture(Vexo::RenderTexture* texture) override { m_BlendTexture = texture; }
  void Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) override;
  // Throws std::runtime_error("Not support yuv texture for this mode...") for a YUV frame in
  // WidescreenBlend.
  void OnFrame(const UniversalTextureFrame& frame) override;
  void Dispose() override;

  Vexo::RenderTexture* RGBTexture() const { return m_RGBSource.Get(); }
  Vexo::RenderTexture* VirtualTexture() const;

 private:
  static const char* ShaderPath(LMKernal::BlendMode mode, bool yuv);
  Vexo::Material* MaterialFor(LMKernal::BlendMode mode, bool yuv);

  Vexo::Ref<Vexo::Camera> m_TargetCamera;
  IEncoder* m_Encoder = nullptr;
  Vexo::Ref<Vexo::Material> m_BlendMaterial;
  Vexo::Ref<Vexo::Material> m_FallbackMaterial;  // NormalTexture, for frames without an image
  Vexo::Ref<Vexo::RenderTexture> m_RGBSource;
  Vexo::Ref<Vexo::Texture2D> m_TempCombineTex;
  Vexo::Ref<Vexo::RenderTexture> m_BlendTexture;
  Vexo::Ref<Vexo::RenderTexture> m_VirtualTexture;
};

}  // namespace LMKernal
