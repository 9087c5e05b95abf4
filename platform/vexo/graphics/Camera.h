#pragma once
// A camera: projection, view from its transform, what it draws (culling mask), how it clears and
// where (target texture or the default backbuffer). Enabled cameras draw every frame in the
// player's Render phase, in depth order (smaller first); a disabled one draws only on Render().
// Drawing records the camera's draw list on the main thread and posts it to the render thread.
// Main thread only.
#include <cstdint>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Color.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Ray.h"
#include "vexo/Rect.h"
#include "vexo/Ref.h"
#include "vexo/Vector3.h"
#include "vexo/graphics/RenderTexture.h"

namespace Vexo {

struct RenderPass;

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Color = 2, Depth = 3, Nothing = 4 };
enum class DepthTextureMode : int32_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
enum class StereoTargetEyeMask : int32_t { None = 0, Left = 1, Right = 2, Both = 3 };

const char* ToString(CameraClearFlags flags);

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView() const { return m_FieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
  float nearClipPlane() const { return m_Near; }
  void SetNearClipPlane(float v) { m_Near = v; }
  float farClipPlane() const { return m_Far; }
  void SetFarClipPlane(float v) { m_Far = v; }
  bool orthographic() const { return m_Orthographic; }
  void SetOrthographic(bool v) { m_Orthographic = v; }
  float orthographicSize() const { return m_OrthographicSize; }  // half the view height
  void SetOrthographicSize(float v) { m_OrthographicSize = v; }
  // Width over height: the viewport's unless set.
  float aspect() const;
  void SetAspect(float aspect) { m_Aspect = aspect; }
  void ResetAspect() { m_Aspect = 0; }

  // GL-style projection (view space looks down -z). Setting it overrides fov/clip/orthographic
  // until ResetProjectionMatrix.
  Matrix4x4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& m) {
    m_Projection = m;
    m_CustomProjection = true;
  }
  void ResetProjectionMatrix() { m_CustomProjection = false; }
  Matrix4x4 nonJitteredProjectionMatrix() const { return projectionMatrix(); }

  // World to view space (GL convention: camera looks down -z), from the transform unless set.
  Matrix4x4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Matrix4x4& m) {
    m_WorldToCamera = m;
    m_CustomWorldToCamera = true;
  }
  void ResetWorldToCameraMatrix() { m_CustomWorldToCamera = false; }
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

  // Bit per layer (1 << gameObject layer); -1 draws everything.
  int cullingMask() const { return m_CullingMask; }
  void SetCullingMask(int mask) { m_CullingMask = mask; }
  CameraClearFlags clearFlags() const { return m_ClearFlags; }
  void SetClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
  Color backgroundColor() const { return m_Background; }
  void SetBackgroundColor(Color c) { m_Background = c; }
  float depth() const { return m_Depth; }
  void SetDepth(float d) { m_Depth = d; }
  // Normalised viewport within the target.
  Rect rect() const { return m_Rect; }
  void SetRect(Rect r) { m_Rect = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  RenderTexture* targetTexture() const { return m_Target.Get(); }
  void SetTargetTexture(RenderTexture* texture) { m_Target = texture; }

  DepthTextureMode depthTextureMode() const { return m_DepthTextureMode; }
  void SetDepthTextureMode(DepthTextureMode mode) { m_DepthTextureMode = mode; }
  bool useOcclusionCulling() const { return m_OcclusionCulling; }
  void SetUseOcclusionCulling(bool v) { m_OcclusionCulling = v; }
  StereoTargetEyeMask stereoTargetEye() const { return m_StereoTargetEye; }
  void SetStereoTargetEye(StereoTargetEyeMask eye) { m_StereoTargetEye = eye; }
  bool allowHDR() const { return m_AllowHDR; }
  void SetAllowHDR(bool v) { m_AllowHDR = v; }
  bool allowMSAA() const { return m_AllowMSAA; }
  void SetAllowMSAA(bool v) { m_AllowMSAA = v; }

  // Draws now (in stream order), whether enabled or not.
  void Render();

  // Point conversions. Screen space is pixels of the target, viewport space is 0..1, z is the
  // distance in front of the camera in world units.
  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 WorldToScreenPoint(Vector3 p) const;
  Vector3 ViewportToWorldPoint(Vector3 p) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const;
  Vector3 ScreenToViewportPoint(Vector3 p) const;
  Vector3 ViewportToScreenPoint(Vector3 p) const;
  Ray ViewportPointToRay(Vector3 p) const;
  Ray ScreenPointToRay(Vector3 p) const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras on active objects, in creation order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // Player hook: draws every enabled camera in depth order (the Render phase calls it).
  static void RenderAllCameras();

 private:
  void Record();
  int TargetWidth() const;
  int TargetHeight() const;

  float m_FieldOfView = 60.0f;
  float m_Near = 0.3f;
  float m_Far = 1000.0f;
  bool m_Orthographic = false;
  float m_OrthographicSize = 5.0f;
  float m_Aspect = 0;
  bool m_CustomProjection = false;
  Matrix4x4 m_Projection = Matrix4x4::identity();
  bool m_CustomWorldToCamera = false;
  Matrix4x4 m_WorldToCamera = Matrix4x4::identity();
  int m_CullingMask = -1;
  CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
  Color m_Background = Color(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);
  float m_Depth = 0;
  Rect m_Rect = Rect(0, 0, 1, 1);
  Ref<RenderTexture> m_Target;
  DepthTextureMode m_DepthTextureMode = DepthTextureMode::None;
  bool m_OcclusionCulling = true;
  StereoTargetEyeMask m_StereoTargetEye = StereoTargetEyeMask::Both;
  bool m_AllowHDR = false;
  bool m_AllowMSAA = true;
  uint64_t m_Sequence = 0;
};

}  // namespace Vexo
