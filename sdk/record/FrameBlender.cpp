/*
 * Composes each captured frame into one blend texture and passes it to the encoder with the
 * frame's timestamp. Init sizes the textures and takes over the capture camera; OnFrame then picks
 * a mode for the frame, renders the camera by hand, blits through a cached material and commits.
 * The side-by-side mode copies both images through a processor-side texture instead of a single
 * blit. Dispose gives the camera back and destroys the textures and materials.
 */
#include "record/FrameBlender.h"

#include <stdexcept>

#include "record/RecordResources.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {

FrameBlender::~FrameBlender() { Dispose(); }

// Without a camera the blend texture still exists, but there is no virtual texture and
// VirtualTexture returns null.
void FrameBlender::Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) {
  RecordResources::Register();
  m_Width = param.cameraResolutionWidth;
  m_Height = param.cameraResolutionHeight;
  m_BlendMode = param.blendMode;
  m_TargetCamera = camera;
  m_Encoder = encoder;
  if (m_BlendMode == BlendMode::WidescreenBlend) {
    m_BlendTexture = CreateRenderTexture(m_Width * 2, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, false);
    m_RGBSource = CreateRenderTexture(m_Width, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, false);
    m_TempCombineTex = new Vexo::Texture2D(m_Width * 2, m_Height, Vexo::TextureFormat::RGBA32, false);
  } else {
    m_BlendTexture = CreateRenderTexture(m_Width, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, false);
  }
  if (!camera) return;
  // OnFrame calls Render itself, so the view is drawn when a frame arrives and matches that frame.
  camera->SetEnabled(false);
  m_VirtualTexture = CreateRenderTexture(m_Width, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, true);
  camera->SetTargetTexture(m_VirtualTexture.Get());
}

Vexo::RenderTexture* FrameBlender::VirtualTexture() const {
  Vexo::Camera* camera = m_TargetCamera.Get();
  return camera ? camera->targetTexture() : nullptr;
}

// In WidescreenBlend this shader only draws the camera image into m_RGBSource; the two halves are
// joined later without it.
const char* FrameBlender::ShaderPath(LMKernal::BlendMode mode, bool yuv) {
  switch (mode) {
    case BlendMode::VirtualOnly:
      return RecordResources::NormalTexture;
    case BlendMode::Blend:
      return yuv ? RecordResources::AlphaBlendYUV : RecordResources::AlphaBlend;
    case BlendMode::RGBOnly:
    case BlendMode::WidescreenBlend:
      return yuv ? RecordResources::NormalBlendYUV : RecordResources::NormalBlend;
  }
  return RecordResources::NormalTexture;
}

Vexo::Material* FrameBlender::MaterialFor(LMKernal::BlendMode mode, bool yuv) {
  // The fallback has its own material because m_BlendMaterial is made once and kept. If a Blend
  // session's first frame had no camera image, a shared material would hold the NormalTexture
  // shader for the later frames too.
  if (mode == BlendMode::VirtualOnly && m_BlendMode != BlendMode::VirtualOnly) {
    if (!m_FallbackMaterial)
      m_FallbackMaterial = new Vexo::Material(Vexo::Shader::Find(RecordResources::NormalTexture));
    return m_FallbackMaterial.Get();
  }
  if (!m_BlendMaterial) m_BlendMaterial = new Vexo::Material(Vexo::Shader::Find(ShaderPath(mode, yuv)));
  return m_BlendMaterial.Get();
}

void FrameBlender::OnFrame(const UniversalTextureFrame& frame) {
  Vexo::RenderTexture* blend = m_BlendTexture.Get();
  if (!blend) return;
  const bool yuv = frame.textureType == TextureType::YUV;
  LMKernal::BlendMode mode = m_BlendMode;
  // Runs before the YUV check, so a widescreen frame without camera textures is composed as
  // VirtualOnly and does not throw.
  if (mode != BlendMode::VirtualOnly && !HasCameraTextures(frame)) mode = BlendMode::VirtualOnly;
  if (mode == BlendMode::WidescreenBlend && yuv) throw std::runtime_error("Not support yuv texture for this mode...");
  Vexo::Camera* camera = m_TargetCamera.Get();
  // RGBOnly shows nothing virtual, so the scene render is skipped.
  if (mode != BlendMode::RGBOnly && camera) camera->Render();
  Vexo::RenderTexture* virtualImage = VirtualTexture();
  Vexo::Material* mat = MaterialFor(mode, yuv);
  switch (mode) {
    case BlendMode::RGBOnly:
      mat->SetTexture("_MainTex", frame.textures[0]);
      if (yuv) mat->SetTexture("_UTex", frame.textures[1]), mat->SetTexture("_VTex", frame.textures[2]);
      Vexo::Graphics::Blit(frame.textures[0], blend, mat);
      break;
    case BlendMode::VirtualOnly:
      Vexo::Graphics::Blit(virtualImage, blend, mat);
      break;
    case BlendMode::Blend:
      if (yuv) {
        mat->SetTexture("_YTex", frame.textures[0]);
        mat->SetTexture("_UTex", frame.textures[1]);
        mat->SetTexture("_VTex", frame.textures[2]);
      } else {
        mat->SetTexture("_BcakGroundTex", frame.textures[0]);
      }
      Vexo::Graphics::Blit(virtualImage, blend, mat);
      break;
    case BlendMode::WidescreenBlend: {
      Vexo::RenderTexture* rgb = m_RGBSource.Get();
      Vexo::Texture2D* combine = m_TempCombineTex.Get();
      Vexo::Graphics::Blit(frame.textures[0], rgb, mat);
      // ReadPixels takes its pixels from the active render texture, so each source is made active
      // in turn and the previous one is put back afterwards.
      Vexo::RenderTexture* saved = Vexo::RenderTexture::active();
      Vexo::RenderTexture::SetActive(rgb);
      combine->ReadPixels(Vexo::Rect(0, 0, float(m_Width), float(m_Height)), 0, 0, false);
      if (virtualImage) {
        Vexo::RenderTexture::SetActive(virtualImage);
        // The virtual view's own width is the x offset. In a 1280x720 session the combined texture
        // is 2560 wide: the camera image fills columns 0 to 1279 and the virtual view starts at
        // 1280.
        combine->ReadPixels(Vexo::Rect(0, 0, float(virtualImage->width()), float(virtualImage->height())),
                            virtualImage->width(), 0, false);
      }
      Vexo::RenderTexture::SetActive(saved);
      // Uploads once, after both halves are written; the blit below draws from the uploaded copy.
      combine->Apply(false);
      Vexo::Graphics::Blit(combine, blend);
      break;
    }
  }
  if (m_Encoder) m_Encoder->Commit(blend, frame.timeStamp);
  ++m_FrameCount;
}

void FrameBlender::Dispose() {
  // The target is cleared only while it is still this blender's texture, so one set by other code
  // stays.
  if (Vexo::Camera* camera = m_TargetCamera.Get())
    if (camera->targetTexture() == m_VirtualTexture.Get()) camera->SetTargetTexture(nullptr);
  // Whatever m_BlendTexture holds is destroyed, including a texture given through SetBlendTexture.
  // The references are reset, so the destructor can run Dispose again after an explicit call.
  for (Vexo::Ref<Vexo::RenderTexture>* rt : {&m_BlendTexture, &m_RGBSource, &m_VirtualTexture}) {
    if (Vexo::RenderTexture* t = rt->Get()) {
      t->Release();
      Vexo::Object::Destroy(t);
    }
    rt->Reset();
  }
  if (Vexo::Texture2D* t = m_TempCombineTex.Get()) Vexo::Object::Destroy(t);
  m_TempCombineTex.Reset();
  for (Vexo::Ref<Vexo::Material>* m : {&m_BlendMaterial, &m_FallbackMaterial}) {
    if (Vexo::Material* mat = m->Get()) Vexo::Object::Destroy(mat);
    m->Reset();
  }
}

}  // namespace LMKernal
