#pragma once
// Class-wide list of the canvases the pointers cast onto, in registration order. Duplicates are
// kept (a target registered twice is hit twice). Main thread only.
#include <vector>

#include "pointer/ICanvasRaycastTarget.h"

namespace LMKernal {

class CanvasTargetCollector {
 public:
  // A null target is ignored.
  static void AddTarget(ICanvasRaycastTarget* obj);
  // Removes the first occurrence.
  static void RemoveTarget(ICanvasRaycastTarget* obj);
  // The registered canvases, in registration order.
  static const std::vector<ICanvasRaycastTarget*>& GetCanvases();

 private:
  static std::vector<ICanvasRaycastTarget*>& canvases();
};

}  // namespace LMKernal
