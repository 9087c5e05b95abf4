#pragma once
// Ray queries against the colliders of the loaded scenes. Hits come sorted by distance.
#include <span>
#include <vector>

#include "vexo/LayerMask.h"
#include "vexo/Mathf.h"
#include "vexo/RaycastHit.h"
#include "vexo/Ray.h"

namespace Vexo {

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers);
  // The nearest hits, up to the buffer's size, into the caller's buffer, nearest first; returns
  // how many were written. Allocates nothing.
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers);
  static int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int size, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers) {
    return size > 0 && results
               ? RaycastNonAlloc(ray, std::span<RaycastHit>(results, size_t(size)), maxDistance, layerMask)
               : 0;
  }
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers);
  // Raycasts also hit triggers unless this is false.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool v);
};

}  // namespace Vexo
