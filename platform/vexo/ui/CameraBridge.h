#pragma once
// The few camera queries the UI needs, in one place.
#include "vexo/Ray.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

class Camera;

namespace ui_detail {
float CameraDepth(const Camera* camera);
Ray CameraScreenPointToRay(const Camera* camera, Vector2 screenPoint);
Vector3 CameraWorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
}  // namespace ui_detail

}  // namespace Vexo
