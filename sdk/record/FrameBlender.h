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
  // The texture each frame is composed into.
  Vexo::RenderTexture* BlendTexture() const override { return m_BlendTexture.Get(); }
  // Uses `texture` as the blend texture.
  void SetBlendTexture(Vexo::RenderTexture* texture) override { m_BlendTexture = texture; }
  // Makes the blend texture at the session's size (twice the width in WidescreenBlend), the materials of the blend mode
  // and the capture camera's target.
  void Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) override;
  // Throws std::runtime_error("Not support yuv texture for this mode...") for a YUV frame in
  // WidescreenBlend.
  void OnFrame(const UniversalTextureFrame& frame) override;
  // Frees the textures and materials the blender made.
  void Dispose() override;

  // The camera image of the last frame, as a render texture.
  Vexo::RenderTexture* RGBTexture() const { return m_RGBSource.Get(); }
  // The capture camera's target texture (the virtual view), or null.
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
