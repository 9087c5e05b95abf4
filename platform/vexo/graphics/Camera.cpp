/*
 * Keeps a list of the live cameras and turns each one that draws into a RenderPass. The first
 * camera constructed hooks the player loop; the Render phase then sorts the enabled cameras and
 * calls Record on each, while Render() calls Record directly. Record resolves the target and
 * viewport, fills in matrices, clear values and lights, lets the visible renderers add their
 * draws, and submits the pass. The point conversions use the same matrices and pixel rectangle, so
 * they agree with what is drawn.
 */
#include "vexo/graphics/Camera.h"

#include <algorithm>

#include "vexo/GameObject.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/RenderPass.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Renderer.h"

namespace Vexo {

namespace {

// Allocated once and never deleted, so a camera destroyed during static destruction still finds a
// valid list to leave.
std::vector<Camera*>& Cameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

// Creation number that breaks ties between cameras of equal depth.
uint64_t g_NextSequence = 1;

// Sort keys are copied out once per renderer, so comparisons do not call back into it. The index
// is the position in Renderer::All().
struct SortEntry {
  bool transparent;
  int order;
  size_t index;
  Renderer* renderer;
};

// Every constructor calls this; the flag keeps the systems from being added twice.
void InstallPlayerSystems() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  PlayerLoop::AddSystem(
      PlayerLoopPhase::Render, 0, [] { Camera::RenderAllCameras(); }, "Vexo.Graphics.Cameras");
  // The frame ends after end-of-frame callbacks, so their plug-in events belong to this frame.
  PlayerLoop::AddSystem(
      PlayerLoopPhase::EndOfFrame, 1000,
      [] {
        if (GraphicsDevice::IsRunning()) GraphicsDevice::Get()->EndFrame();
      },
      "Vexo.Graphics.EndFrame");
}

}  // namespace

// Color has the same value as SolidColor, so it prints as "SolidColor" and a case of its own would
// not compile.
const char* ToString(CameraClearFlags flags) {
  switch (flags) {
    case CameraClearFlags::Skybox:
      return "Skybox";
    case CameraClearFlags::SolidColor:
      return "SolidColor";
    case CameraClearFlags::Depth:
      return "Depth";
    case CameraClearFlags::Nothing:
      return "Nothing";
  }
  return "Unknown";
}

Camera::Camera() : m_Sequence(g_NextSequence++) {
  InstallPlayerSystems();
  Cameras().push_back(this);
}

Camera::~Camera() { std::erase(Cameras(), this); }

// The screen fallback is at least 1, so the pixel rectangle and aspect stay usable while the
// screen reports no size.
int Camera::TargetWidth() const {
  if (RenderTexture* t = m_Target.Get()) return t->width();
  int w = detail::ScreenWidth();
  return w > 0 ? w : 1;
}

int Camera::TargetHeight() const {
  if (RenderTexture* t = m_Target.Get()) return t->height();
  int h = detail::ScreenHeight();
  return h > 0 ? h : 1;
}

// Clamps the edges rather than the size, so a rectangle reaching outside the target is cut off:
// (0.5, 0, 1, 1) on 800x600 gives x 400, width 400, height 600.
Rect Camera::pixelRect() const {
  float w = float(TargetWidth()), h = float(TargetHeight());
  float x0 = std::clamp(m_Rect.x, 0.0f, 1.0f), y0 = std::clamp(m_Rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(m_Rect.x + m_Rect.width, 0.0f, 1.0f), y1 = std::clamp(m_Rect.y + m_Rect.height, 0.0f, 1.0f);
  return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

int Camera::pixelWidth() const { return int(pixelRect().width + 0.5f); }
int Camera::pixelHeight() const { return int(pixelRect().height + 0.5f); }

// Zero or less means no aspect was set; an empty viewport gives 1 instead of dividing by zero.
float Camera::aspect() const {
  if (m_Aspect > 0) return m_Aspect;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (m_CustomProjection) return m_Projection;
  float a = aspect();
  // The size is half the height: 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
  if (m_Orthographic)
    return Matrix4x4::Ortho(-m_OrthographicSize * a, m_OrthographicSize * a, -m_OrthographicSize, m_OrthographicSize,
                            m_Near, m_Far);
  return Matrix4x4::Perspective(m_FieldOfView, a, m_Near, m_Far);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  if (m_CustomWorldToCamera) return m_WorldToCamera;
  Transform* t = transform();
  // Unscaled camera frame, with z flipped: engine forward (+z) becomes GL's -z.
  Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, 1));
  return Matrix4x4::Scale(Vector3(1, 1, -1)) * cameraToWorld.inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(p);
  Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
  float w = clip.w != 0 ? clip.w : 1.0f;
  // Clip -1..1 maps to 0..1. View space looks down -z, so negating z gives a positive distance in
  // front of the camera.
  return Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  Rect r = pixelRect();
  return Vector3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  Rect r = pixelRect();
  return Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
  // The point at view depth p.z on the ray through the viewport point.
  Ray ray = ViewportPointToRay(p);
  Vector3 fwd = transform()->forward();
  float along = Vector3::Dot(ray.direction, fwd);
  float originDepth = Vector3::Dot(ray.origin - transform()->position(), fwd);
  // Depth is measured along forward, not along the ray, hence the division: depth 10 from an
  // origin 0.3 deep with along 0.97 gives 9.7 / 0.97 = 10. A ray perpendicular to forward gets
  // distance 0.
  float distance = along != 0 ? (p.z - originDepth) / along : 0;
  return ray.GetPoint(distance);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

// Unprojects the viewport point at clip z -1 and 1, the GL near and far planes, so the ray starts
// on the near plane and custom matrices are honoured too.
Ray Camera::ViewportPointToRay(Vector3 p) const {
  Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
  Vector3 nearPoint = inv.MultiplyPoint(Vector3(nx, ny, -1));
  Vector3 farPoint = inv.MultiplyPoint(Vector3(nx, ny, 1));
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

int Camera::allCamerasCount() {
  int n = 0;
  for (Camera* c : Cameras()) n += c->isActiveAndEnabled() ? 1 : 0;
  return n;
}

void Camera::RenderAllCameras() {
  static std::vector<Camera*> order;  // reused: no allocation per frame
  order.clear();
  // Sorting a copy leaves the registration list in creation order, which main() and allCameras()
  // rely on.
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && !c->IsDestroyed()) order.push_back(c);
  if (order.empty()) return;
  // std::sort is not stable, so equal depths need the sequence number to keep the same order every
  // frame.
  std::sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    return a->m_Depth != b->m_Depth ? a->m_Depth < b->m_Depth : a->m_Sequence < b->m_Sequence;
  });
  for (Camera* c : order) c->Record();
}

void Camera::Render() { Record(); }

// All early returns come before Acquire, so a pass that was acquired is also submitted.
void Camera::Record() {
  if (!GraphicsDevice::Get()) return;
  RenderTexture* target = m_Target.Get();
  if (!target) target = Graphics::DefaultBackbufferTexture();
  GpuTexture* gpu = target->EnsureCreated();
  if (!gpu) return;
  Rect r = pixelRect();
  if (r.width < 1 || r.height < 1) return;

  RenderPass* pass = RenderPass::Acquire();
  pass->target = gpu;
  pass->viewport[0] = int(r.x + 0.5f);
  pass->viewport[1] = int(r.y + 0.5f);
  pass->viewport[2] = int(r.width + 0.5f);
  pass->viewport[3] = int(r.height + 0.5f);
  // Skybox clears to the background colour just as SolidColor does; Depth keeps the colour, and
  // Nothing keeps both.
  pass->clearColor = m_ClearFlags == CameraClearFlags::Skybox || m_ClearFlags == CameraClearFlags::SolidColor;
  pass->clearDepth = m_ClearFlags != CameraClearFlags::Nothing;
  Color bg = detail::LinearColorSpace() ? m_Background.linear() : m_Background;
  pass->clear[0] = bg.r, pass->clear[1] = bg.g, pass->clear[2] = bg.b, pass->clear[3] = bg.a;
  Matrix4x4 view = worldToCameraMatrix();
  view.CopyTo(pass->view);
  projectionMatrix().CopyTo(pass->proj);
  Vector3 pos = transform()->position();
  pass->cameraPos[0] = pos.x, pass->cameraPos[1] = pos.y, pass->cameraPos[2] = pos.z;
  // The lit shader takes the dot product of the normal and the direction towards the light, so a
  // light shining along (0, -1, 0) is passed as (0, 1, 0).
  Vector3 toLight = Graphics::mainLightDirection() * -1.0f;
  pass->lightDir[0] = toLight.x, pass->lightDir[1] = toLight.y, pass->lightDir[2] = toLight.z;
  Color lc = Graphics::mainLightColor(), amb = Graphics::ambientLight();
  if (detail::LinearColorSpace()) lc = lc.linear(), amb = amb.linear();
  pass->lightColor[0] = lc.r, pass->lightColor[1] = lc.g, pass->lightColor[2] = lc.b;
  pass->ambient[0] = amb.r, pass->ambient[1] = amb.g, pass->ambient[2] = amb.b;
  pass->time = Time::time();

  static std::vector<SortEntry> visible;  // reused: no allocation per frame
  visible.clear();
  const auto& all = Renderer::All();
  for (size_t i = 0; i < all.size(); ++i) {
    Renderer* rd = all[i];
    if (!rd->isActiveAndEnabled() || rd->IsDestroyed()) continue;
    int layer = rd->gameObject()->layer();
    // Layer 5 tests bit 32 of the mask.
    if ((m_CullingMask & (1 << layer)) == 0) continue;
    Material* m = rd->material();
    visible.push_back({m && m->transparent(), rd->sortingOrder(), i, rd});
  }
  // Opaque draws come first so that transparent ones blend over them; then sortingOrder decides,
  // then registration order. Distance to the camera plays no part.
  std::sort(visible.begin(), visible.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
  for (const SortEntry& e : visible) e.renderer->Record(*pass, *this);
  RenderPass::Submit(pass);
}

}  // namespace Vexo
