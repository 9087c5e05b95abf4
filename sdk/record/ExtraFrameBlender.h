#pragma once
// The blender every capture context uses: the capture camera draws the camera image as its own
// background (LMBackGroundRender) and renders once per frame into the blend texture, which goes
// to the encoder as it is (no read-back). WidescreenBlend puts the camera image in the left half
// and the virtual view in the right half of a texture twice the session's width. A frame that
// lacks the camera texture its mode needs is composed as VirtualOnly. In Blend, when the RGB
// camera's lens distorts, the virtual layer is rendered as a wider pinhole image and warped
// through the lens over the camera image in one more pass, so it lands where the lens imaged the
// world. Main thread.
#include <vector>

#include "base/Event.h"
#include "record/BlenderBase.h"
#include "record/CaptureFrameView.h"
#include "record/LMCameraLens.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/Texture2D.h"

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
  // The camera's lens as read once the capture camera is initialized (invalid before, or when
  // the camera took an eye display's parameters).
  const LMCameraLens& Lens() const { return m_Lens; }
  // The view of the last composed frame.
  const CaptureFrameView& LastFrameView() const { return m_LastView; }

  // Raised on the main thread after each composed frame, with what it was rendered with.
  static Event<const CaptureFrameView&>& OnFrameComposed();

 private:
  void RenderWidescreen(Vexo::Camera* camera, bool withCameraImage);
  void ReadLens();
  // Makes the warp's textures and material for this frame's texture type; false when the lens
  // needs none or they cannot be made.
  bool PrepareLensWarp(const UniversalTextureFrame& frame);
  void RenderThroughLens(Vexo::Camera* camera, const UniversalTextureFrame& frame);
  void ReleaseLensWarp();

  Vexo::Ref<Vexo::Camera> m_TargetCamera;
  IEncoder* m_Encoder = nullptr;
  Vexo::Ref<Vexo::Material> m_BackGroundMat;
  Vexo::Ref<LMBackGroundRender> m_LMBackGroundRender;
  Vexo::Ref<LMCameraInitializer> m_DeviceParamInitializer;
  Vexo::Ref<Vexo::RenderTexture> m_BlendTexture;
  int m_MainTexId = 0, m_UTexId = 0, m_VTexId = 0, m_VirtualTexId = 0, m_WarpTexId = 0;
  bool m_LensRead = false;
  LMCameraLens m_Lens;
  LMCameraLens::Bounds m_LensBounds;
  bool m_WarpFailed = false;
  Vexo::Ref<Vexo::RenderTexture> m_VirtualTexture;
  Vexo::Ref<Vexo::Texture2D> m_WarpTable;
  Vexo::Ref<Vexo::Material> m_WarpMat;
  CaptureFrameView m_LastView;
};

}  // namespace LMKernal
