/*
 * Keeps one list, created on first use, that targets join and leave; readers get a reference to
 * the live list, so changing it while iterating can invalidate their iterators.
 */
#include "pointer/CanvasTargetCollector.h"

#include <algorithm>

namespace LMKernal {

std::vector<ICanvasRaycastTarget*>& CanvasTargetCollector::canvases() {
  static std::vector<ICanvasRaycastTarget*> list;
  return list;
}

void CanvasTargetCollector::AddTarget(ICanvasRaycastTarget* obj) {
  if (obj) canvases().push_back(obj);
}

void CanvasTargetCollector::RemoveTarget(ICanvasRaycastTarget* obj) {
  auto& list = canvases();
  // With A, B, A registered, removing A leaves B, A.
  auto it = std::find(list.begin(), list.end(), obj);
  if (it != list.end()) list.erase(it);
}

const std::vector<ICanvasRaycastTarget*>& CanvasTargetCollector::GetCanvases() { return canvases(); }

}  // namespace LMKernal
