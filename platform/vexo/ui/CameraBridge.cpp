#include "vexo/ui/CameraBridge.h"

#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

namespace Vexo::ui_detail {

float CameraDepth(const Camera* camera) { return camera->depth(); }

Ray CameraScreenPointToRay(const Camera* camera, Vector2 p) { return camera->ScreenPointToRay(Vector3(p.x, p.y, 0)); }

Vector3 CameraWorldToScreenPoint(const Camera* camera, Vector3 w) { return camera->WorldToScreenPoint(w); }

}  // namespace Vexo::ui_detail
