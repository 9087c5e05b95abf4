#include "record/ExtraFrameBlender.h"

#include "record/RecordResources.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {

ExtraFrameBlender::~ExtraFrameBlender() { Dispose(); }

void ExtraFrameBlender::Init(Vexo::Camera* camera, IEncoder* encoder, const CameraParameters& param) {
  RecordResources::Register();
  m_Width = param.cameraResolutionWidth;
  m_Height = param.cameraResolutionHeight;
  m_TargetCamera = camera;
  m_Encoder = encoder;
  m_BlendMode = param.blendMode;
  m_MainTexId = Vexo::Shader::PropertyToID("_MainTex");
  m_UTexId = Vexo::Shader::PropertyToID("_UTex");
  m_VTexId = Vexo::Shader::PropertyToID("_VTex");
  if (!camera) return;
  Vexo::GameObject* go = camera->gameObject();
  LMBackGroundRender* background = go->GetComponent<LMBackGroundRender>();
  if (!background) background = go->AddComponent<LMBackGroundRender>();
  background->SetEnabled(false);
  m_LMBackGroundRender = background;
  m_DeviceParamInitializer = go->GetComponent<LMCameraInitializer>();
  camera->SetEnabled(false);
  const int width = m_BlendMode == BlendMode::WidescreenBlend ? m_Width * 2 : m_Width;
  Vexo::RenderTexture* rt = CreateRenderTexture(width, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, true);
  rt->SetName("CaptureBlendTexture");
  m_BlendTexture = rt;
  camera->SetTargetTexture(rt);
}

LMKernal::BlendMode ExtraFrameBlender::ModeForFrame(const UniversalTextureFrame& frame) const {
  if (m_BlendMode == BlendMode::VirtualOnly || HasCameraTextures(frame)) return m_BlendMode;
  return BlendMode::VirtualOnly;
}

void ExtraFrameBlender::OnFrame(const UniversalTextureFrame& frame) {
  LMCameraInitializer* initializer = m_DeviceParamInitializer.Get();
  if (initializer && !initializer->IsInitialized) return;
  Vexo::Camera* camera = m_TargetCamera.Get();
  Vexo::RenderTexture* blend = m_BlendTexture.Get();
  LMBackGroundRender* background = m_LMBackGroundRender.Get();
  if (!camera || !blend || !background) return;

  const LMKernal::BlendMode mode = ModeForFrame(frame);
  const bool withImage = mode != BlendMode::VirtualOnly;
  if (withImage) {
    // Made on the first frame that carries an image: its texture type decides the shader.
    if (!m_BackGroundMat) {
      auto* mat = new Vexo::Material(
          Vexo::Shader::Find(RecordResources::BackgroundShader(frame.textureType == TextureType::YUV)));
      mat->SetName("CaptureBackground");
      m_BackGroundMat = mat;
      background->SetMaterial(mat);
    }
    Vexo::Material* mat = m_BackGroundMat.Get();
    mat->SetTexture(m_MainTexId, frame.textures[0]);
    if (frame.textureType == TextureType::YUV) {
      mat->SetTexture(m_UTexId, frame.textures[1]);
      mat->SetTexture(m_VTexId, frame.textures[2]);
    }
  }
  if (m_BlendMode == BlendMode::WidescreenBlend) {
    RenderWidescreen(camera, withImage);
  } else {
    background->SetEnabled(withImage);
    camera->Render();
  }
  if (m_Encoder) m_Encoder->Commit(blend, frame.timeStamp);
  ++m_FrameCount;
}

void ExtraFrameBlender::RenderWidescreen(Vexo::Camera* camera, bool withCameraImage) {
  LMBackGroundRender* background = m_LMBackGroundRender.Get();
  const Vexo::Rect savedRect = camera->rect();
  const int savedMask = camera->cullingMask();
  // Right half: the virtual view.
  background->SetEnabled(false);
  camera->SetRect(Vexo::Rect(0.5f, 0, 0.5f, 1));
  camera->Render();
  // Left half: the camera image alone (only the background's own layer is drawn).
  background->SetEnabled(withCameraImage);
  camera->SetRect(Vexo::Rect(0, 0, 0.5f, 1));
  camera->SetCullingMask(withCameraImage ? (1 << background->gameObject()->layer()) : 0);
  camera->Render();
  camera->SetRect(savedRect);
  camera->SetCullingMask(savedMask);
}

void ExtraFrameBlender::Dispose() {
  if (Vexo::Camera* camera = m_TargetCamera.Get())
    if (camera->targetTexture() == m_BlendTexture.Get()) camera->SetTargetTexture(nullptr);
  if (LMBackGroundRender* background = m_LMBackGroundRender.Get()) {
    background->SetEnabled(false);
    background->SetMaterial(nullptr);
  }
  if (Vexo::RenderTexture* rt = m_BlendTexture.Get()) {
    rt->Release();
    Vexo::Object::Destroy(rt);
  }
  if (Vexo::Material* mat = m_BackGroundMat.Get()) Vexo::Object::Destroy(mat);
  m_BlendTexture.Reset();
  m_BackGroundMat.Reset();
}

}  // namespace LMKernal
