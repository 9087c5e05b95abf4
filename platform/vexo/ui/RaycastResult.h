#pragma once
// One hit of a UI raycast: what was hit, by which raycaster, and where. A plain value; the object
// and raycaster are weak, so a result kept past its frame reads as invalid once either is gone.
#include <string>

#include "vexo/Ref.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

class GameObject;
class BaseRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;  // the hit object
  Ref<BaseRaycaster> module;   // the raycaster that produced the hit
  float distance = 0.0f;       // along the ray
  int index = 0;               // position in the result list when it was added
  int depth = 0;               // graphic depth (0 for 3D hits)
  int sortingLayer = 0;        // canvas sorting layer id (0 for 3D hits)
  int sortingOrder = 0;        // canvas sorting order (0 for 3D hits)
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;

  // Valid while both the hit object and its raycaster exist.
  bool isValid() const;
  void Clear() { *this = RaycastResult{}; }
  std::string ToString() const;
};

}  // namespace Vexo
