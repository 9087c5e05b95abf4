/*
 * Composes each camera frame with the virtual view into one blend texture and commits it to the
 * encoder. Init creates the texture and makes it the capture camera's target; OnFrame then takes
 * one of three paths: side by side, virtual layer warped through the lens, or a plain render with
 * the camera image as background. Lens data, materials and the warp are made on the first frame
 * that needs them. After each frame the view used is recorded and announced, and Dispose frees the
 * textures and materials.
 */
#include "record/ExtraFrameBlender.h"

#include <algorithm>
#include <cmath>

#include "core/LMDebugger.h"
#include "record/RecordResources.h"
#include "tracking/LMFrame.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {
namespace {

// The pinhole image around the lens's field reaches one pixel or two past what the warp reads.
constexpr double kWarpMargin = 2.0;
// The wider virtual layer keeps the blend's pixel density at the centre, up to this size.
constexpr int kMaxVirtualSide = 4096;

// The warp table of the last lens and size: sessions one after another (a photo each) share it.
struct WarpTableCache {
  LMCameraLens lens;
  int width = 0, height = 0;
  std::vector<uint8_t> table;
};

// The bounds are not compared, because they follow from the lens and the fixed margin. An empty
// table is not treated as cached and is computed again. The reference points into the static
// cache, so a call with another lens or size overwrites what it shows.
const std::vector<uint8_t>& CachedWarpTable(const LMCameraLens& lens, int width, int height,
                                            const LMCameraLens::Bounds& bounds) {
  static WarpTableCache cache;
  if (!(cache.lens == lens) || cache.width != width || cache.height != height || cache.table.empty()) {
    cache.lens = lens;
    cache.width = width;
    cache.height = height;
    cache.table = lens.WarpTable(width, height, bounds);
  }
  return cache.table;
}

}  // namespace

// One event shared by all blenders, created on first use, so a listener can subscribe before any
// session exists.
Event<const CaptureFrameView&>& ExtraFrameBlender::OnFrameComposed() {
  static Event<const CaptureFrameView&> event;
  return event;
}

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
  m_VirtualTexId = Vexo::Shader::PropertyToID("_VirtualTex");
  m_WarpTexId = Vexo::Shader::PropertyToID("_WarpTex");
  // With no camera nothing is created, and OnFrame later returns early.
  if (!camera) return;
  Vexo::GameObject* go = camera->gameObject();
  LMBackGroundRender* background = go->GetComponent<LMBackGroundRender>();
  if (!background) background = go->AddComponent<LMBackGroundRender>();
  background->SetEnabled(false);
  m_LMBackGroundRender = background;
  m_DeviceParamInitializer = go->GetComponent<LMCameraInitializer>();
  // A disabled camera draws only when Render is called, which keeps it to one composition per
  // delivered frame.
  camera->SetEnabled(false);
  // The blend texture doubles in width for the side-by-side layout (1280 becomes 2560), while
  // m_Width stays the width of one half.
  const int width = m_BlendMode == BlendMode::WidescreenBlend ? m_Width * 2 : m_Width;
  Vexo::RenderTexture* rt = CreateRenderTexture(width, m_Height, 24, Vexo::RenderTextureFormat::ARGB32, true);
  rt->SetName("CaptureBlendTexture");
  m_BlendTexture = rt;
  camera->SetTargetTexture(rt);
}

// A frame lacking its camera textures falls back to the virtual view alone, so the session still
// gets a picture. In Blend mode, a YUV frame with only two textures is composed as VirtualOnly.
LMKernal::BlendMode ExtraFrameBlender::ModeForFrame(const UniversalTextureFrame& frame) const {
  if (m_BlendMode == BlendMode::VirtualOnly || HasCameraTextures(frame)) return m_BlendMode;
  return BlendMode::VirtualOnly;
}

void ExtraFrameBlender::OnFrame(const UniversalTextureFrame& frame) {
  LMCameraInitializer* initializer = m_DeviceParamInitializer.Get();
  // Frames that arrive before the camera has its device parameters are dropped: neither committed
  // nor counted.
  if (initializer && !initializer->IsInitialized) return;
  Vexo::Camera* camera = m_TargetCamera.Get();
  Vexo::RenderTexture* blend = m_BlendTexture.Get();
  LMBackGroundRender* background = m_LMBackGroundRender.Get();
  if (!camera || !blend || !background) return;
  // Read here rather than in Init, since only past the check above is an attached initializer
  // known to be done.
  if (!m_LensRead) ReadLens();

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
    // Set on every frame because each may bring other textures; ModeForFrame has already made sure
    // the needed ones exist.
    mat->SetTexture(m_MainTexId, frame.textures[0]);
    if (frame.textureType == TextureType::YUV) {
      mat->SetTexture(m_UTexId, frame.textures[1]);
      mat->SetTexture(m_VTexId, frame.textures[2]);
    }
  }
  bool lensApplied = false;
  // Tests the session's mode, not the frame's, so a frame without an image keeps the double-width
  // layout with no camera image on the left.
  if (m_BlendMode == BlendMode::WidescreenBlend) {
    RenderWidescreen(camera, withImage);
  } else if (mode == BlendMode::Blend && PrepareLensWarp(frame)) {
    RenderThroughLens(camera, frame);
    lensApplied = true;
  } else {
    background->SetEnabled(withImage);
    camera->Render();
  }
  // Taken after rendering. The lens path has restored the camera's projection by then, so this
  // records the pinhole projection and not the widened one.
  m_LastView.timeStamp = frame.timeStamp;
  m_LastView.mode = mode;
  m_LastView.worldToCamera = camera->worldToCameraMatrix();
  m_LastView.projection = camera->projectionMatrix();
  m_LastView.lens = m_Lens;
  m_LastView.lensApplied = lensApplied;
  if (m_Encoder) m_Encoder->Commit(blend, frame.timeStamp);
  ++m_FrameCount;
  OnFrameComposed().Invoke(m_LastView);
}

void ExtraFrameBlender::ReadLens() {
  // Set before the early return, so a camera without a lens is asked about only once and m_Lens
  // keeps its default.
  m_LensRead = true;
  LMCameraInitializer* initializer = m_DeviceParamInitializer.Get();
  // A camera that took an eye display's parameters (glasses without the RGB camera) has no lens.
  if (!initializer || initializer->DeviceType() != NativeDevice::RGB_CAMERA) return;
  const NativeResolution size = LMFrame::GetDeviceResolution(NativeDevice::RGB_CAMERA);
  m_Lens =
      LMCameraLens(LMFrame::GetRGBCameraIntrinsicMatrix(), size.width, size.height, LMFrame::GetRGBCameraDistortion());
  if (m_Lens.HasDistortion() && !m_Lens.IsValid())
    LMDebugger::Warning(
        "[ExtraFrameBlender] The RGB camera's intrinsics are unusable; its lens distortion is not applied.");
}

// Builds the warp on the first call that needs it and returns true at once on later ones. False
// sends the frame down the plain path, where the virtual view is blended undistorted.
bool ExtraFrameBlender::PrepareLensWarp(const UniversalTextureFrame& frame) {
  if (m_WarpFailed || !m_Lens.IsValid() || !m_Lens.HasDistortion() || m_Width <= 0 || m_Height <= 0) return false;
  if (m_WarpMat) return true;
  m_LensBounds = m_Lens.UndistortedBounds(kWarpMargin);
  const std::vector<uint8_t>& table = CachedWarpTable(m_Lens, m_Width, m_Height, m_LensBounds);
  if (table.empty()) {
    LMDebugger::Warning(
        "[ExtraFrameBlender] The RGB camera's lens distortion cannot be undone across the image; "
        "the virtual view is blended without it.");
    // Remembers the failure so later frames neither recompute the table nor repeat the warning.
    m_WarpFailed = true;
    return false;
  }
  auto* warp = new Vexo::Texture2D(m_Width, m_Height, Vexo::TextureFormat::RGBA32, false, true);
  warp->SetName("CaptureLensWarp");
  // The table has one texel per blend pixel, and point filtering keeps neighbouring entries from
  // being mixed.
  warp->SetFilterMode(Vexo::FilterMode::Point);
  warp->SetWrapMode(Vexo::TextureWrapMode::Clamp);
  warp->LoadRawTextureData(table);
  warp->Apply(false, true);
  m_WarpTable = warp;
  auto side = [](double pixels) { return std::clamp(int(std::ceil(pixels)), 1, kMaxVirtualSide); };
  // Scales the blend size by how far the bounds exceed the image. With a 1280-pixel blend, a
  // 1920-pixel lens image and bounds from -96 to 2016, the layer is 1280 * 2112 / 1920 = 1408
  // pixels wide. Past kMaxVirtualSide the density drops instead.
  const int vw = side(m_Width * (m_LensBounds.u1 - m_LensBounds.u0) / m_Lens.width);
  const int vh = side(m_Height * (m_LensBounds.v1 - m_LensBounds.v0) / m_Lens.height);
  Vexo::RenderTexture* rt = CreateRenderTexture(vw, vh, 24, Vexo::RenderTextureFormat::ARGB32, true);
  rt->SetName("CaptureVirtualLayer");
  m_VirtualTexture = rt;
  auto* mat =
      new Vexo::Material(Vexo::Shader::Find(RecordResources::LensBlendShader(frame.textureType == TextureType::YUV)));
  mat->SetName("CaptureLensBlend");
  mat->SetTexture(m_VirtualTexId, rt);
  mat->SetTexture(m_WarpTexId, warp);
  // Assigned last, since a set m_WarpMat is what marks the whole warp as ready.
  m_WarpMat = mat;
  return true;
}

// Works in two passes: the virtual view goes alone into the wider layer, then a blit with the warp
// material combines it with the camera image in the blend texture. The camera's settings are
// borrowed for the first pass and put back before the second.
void ExtraFrameBlender::RenderThroughLens(Vexo::Camera* camera, const UniversalTextureFrame& frame) {
  LMBackGroundRender* background = m_LMBackGroundRender.Get();
  Vexo::RenderTexture* blend = m_BlendTexture.Get();
  Vexo::Material* mat = m_WarpMat.Get();
  // The projection maps the camera image's pixels [0, size] to clip space; the wider layer maps
  // the bounds there instead (x' = a x + b w in clip space, y likewise with y up).
  const Vexo::Matrix4x4 projection = camera->projectionMatrix();
  const LMCameraLens::Bounds& b = m_LensBounds;
  const double w = m_Lens.width, h = m_Lens.height;
  Vexo::Matrix4x4 widen = Vexo::Matrix4x4::identity();
  // For w = 1000 and bounds -200 to 1050, the scale is 0.8 and the offset 1400 / 1250 - 1 = 0.12.
  // Pixel -200 has clip x -1.4 and maps to -1, and pixel 1050 has 1.1 and maps to 1, so the bounds
  // fill the layer. The offset sits in the w column so that it survives the perspective divide.
  widen(0, 0) = float(w / (b.u1 - b.u0));
  widen(0, 3) = float((w - 2 * b.u0) / (b.u1 - b.u0) - 1);
  widen(1, 1) = float(h / (b.v1 - b.v0));
  // The sign is opposite to the x offset because v runs down while clip y runs up: v0 must land at
  // +1.
  widen(1, 3) = float(1 - (h - 2 * b.v0) / (b.v1 - b.v0));
  const Vexo::Color clear = camera->backgroundColor();
  const Vexo::CameraClearFlags flags = camera->clearFlags();
  background->SetEnabled(false);
  camera->SetClearFlags(Vexo::CameraClearFlags::SolidColor);
  // Transparent black leaves alpha at zero wherever no virtual content is drawn.
  camera->SetBackgroundColor(Vexo::Color(0, 0, 0, 0));
  camera->SetTargetTexture(m_VirtualTexture.Get());
  // The widening acts on clip coordinates, so it multiplies from the left.
  camera->SetProjectionMatrix(widen * projection);
  camera->Render();
  // Without this, the next frame would read the widened matrix as its base and widen it again.
  camera->SetProjectionMatrix(projection);
  camera->SetTargetTexture(blend);
  camera->SetBackgroundColor(clear);
  camera->SetClearFlags(flags);
  mat->SetTexture(m_MainTexId, frame.textures[0]);
  if (frame.textureType == TextureType::YUV) {
    mat->SetTexture(m_UTexId, frame.textures[1]);
    mat->SetTexture(m_VTexId, frame.textures[2]);
  }
  Vexo::Graphics::Blit(frame.textures[0], blend, mat);
}

// Emptying m_WarpMat also makes PrepareLensWarp build anew if it is called again.
void ExtraFrameBlender::ReleaseLensWarp() {
  if (Vexo::RenderTexture* rt = m_VirtualTexture.Get()) {
    rt->Release();
    Vexo::Object::Destroy(rt);
  }
  if (Vexo::Texture2D* tex = m_WarpTable.Get()) Vexo::Object::Destroy(tex);
  if (Vexo::Material* mat = m_WarpMat.Get()) Vexo::Object::Destroy(mat);
  m_VirtualTexture.Reset();
  m_WarpTable.Reset();
  m_WarpMat.Reset();
}

// Renders the same camera twice into the two halves of the blend texture, changing viewport and
// culling mask in between and restoring both at the end.
void ExtraFrameBlender::RenderWidescreen(Vexo::Camera* camera, bool withCameraImage) {
  LMBackGroundRender* background = m_LMBackGroundRender.Get();
  const Vexo::Rect savedRect = camera->rect();
  const int savedMask = camera->cullingMask();
  // Right half: the virtual view.
  background->SetEnabled(false);
  // The rectangle is in fractions of the target: in a 2560-pixel texture this half covers columns
  // 1280 to 2559.
  camera->SetRect(Vexo::Rect(0.5f, 0, 0.5f, 1));
  camera->Render();
  // Left half: the camera image alone (only the background's own layer is drawn).
  background->SetEnabled(withCameraImage);
  camera->SetRect(Vexo::Rect(0, 0, 0.5f, 1));
  // A mask has one bit per layer, so layer 5 gives 1 << 5 = 32. Without a camera image the mask is
  // 0 and no object is drawn in this half.
  camera->SetCullingMask(withCameraImage ? (1 << background->gameObject()->layer()) : 0);
  camera->Render();
  camera->SetRect(savedRect);
  camera->SetCullingMask(savedMask);
}

void ExtraFrameBlender::Dispose() {
  // Detaches the camera before its target is destroyed, but only if it still points at this
  // blender's texture; a target set by someone else stays.
  if (Vexo::Camera* camera = m_TargetCamera.Get())
    if (camera->targetTexture() == m_BlendTexture.Get()) camera->SetTargetTexture(nullptr);
  if (LMBackGroundRender* background = m_LMBackGroundRender.Get()) {
    background->SetEnabled(false);
    // The background component stays on the camera's object, so it must let go of the material
    // that is destroyed below.
    background->SetMaterial(nullptr);
  }
  if (Vexo::RenderTexture* rt = m_BlendTexture.Get()) {
    rt->Release();
    Vexo::Object::Destroy(rt);
  }
  if (Vexo::Material* mat = m_BackGroundMat.Get()) Vexo::Object::Destroy(mat);
  ReleaseLensWarp();
  m_BlendTexture.Reset();
  m_BackGroundMat.Reset();
}

}  // namespace LMKernal
