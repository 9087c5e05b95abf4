#include "vexo/ui/CameraBridge.h"

#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

namespace Vexo::ui_detail {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The last ray asked for. A pointer tests one screen point against every graphic of a canvas, and
// building a camera ray inverts two matrices; its inputs are compared instead. Explicit projection
// or world-to-camera matrices are not visible from here, so an entry also ends with the frame.
struct RayCache {
  Ref<Camera> camera;
  int frame = -1;
  Vector2 point;
  Matrix4x4 cameraToWorld;
  Rect pixelRect;
  float fov = 0, nearClip = 0, farClip = 0, orthoSize = 0, aspect = 0;
  bool orthographic = false;
  Ray ray;

  bool Matches(const Camera* cam, Vector2 p, const Matrix4x4& toWorld, const Rect& rect) const {
    return camera.Get() == cam && frame == Time::frameCount() && point.x == p.x && point.y == p.y &&
           pixelRect == rect && fov == cam->fieldOfView() && nearClip == cam->nearClipPlane() &&
           farClip == cam->farClipPlane() && orthographic == cam->orthographic() &&
           orthoSize == cam->orthographicSize() && aspect == cam->aspect() && SameMatrix(cameraToWorld, toWorld);
  }
};
RayCache g_RayCache;

}  // namespace

float CameraDepth(const Camera* camera) { return camera->depth(); }

Ray CameraScreenPointToRay(const Camera* camera, Vector2 p) {
  RayCache& c = g_RayCache;
  const Matrix4x4& cameraToWorld = camera->transform()->localToWorldMatrix();
  const Rect pixelRect = camera->pixelRect();
  if (c.Matches(camera, p, cameraToWorld, pixelRect)) return c.ray;
  c.camera = const_cast<Camera*>(camera);
  c.frame = Time::frameCount();
  c.point = p;
  c.cameraToWorld = cameraToWorld;
  c.pixelRect = pixelRect;
  c.fov = camera->fieldOfView();
  c.nearClip = camera->nearClipPlane();
  c.farClip = camera->farClipPlane();
  c.orthographic = camera->orthographic();
  c.orthoSize = camera->orthographicSize();
  c.aspect = camera->aspect();
  c.ray = camera->ScreenPointToRay(Vector3(p.x, p.y, 0));
  return c.ray;
}

Vector3 CameraWorldToScreenPoint(const Camera* camera, Vector3 w) { return camera->WorldToScreenPoint(w); }

}  // namespace Vexo::ui_detail
