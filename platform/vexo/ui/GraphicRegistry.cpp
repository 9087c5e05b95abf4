/*
 * Keeps one process-wide table from canvas to its graphics, which graphics edit and raycasters
 * read. The raw pointers are neither owned nor watched, so entries must be withdrawn before their
 * object is destroyed.
 */
#include "vexo/ui/GraphicRegistry.h"

#include <algorithm>
#include <unordered_map>

namespace Vexo {

namespace {
std::unordered_map<const Canvas*, std::vector<Graphic*>>& Table() {
  static std::unordered_map<const Canvas*, std::vector<Graphic*>> table;
  return table;
}
}  // namespace

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
  if (!canvas || !graphic) return;
  std::vector<Graphic*>& list = Table()[canvas];
  if (std::find(list.begin(), list.end(), graphic) == list.end()) list.push_back(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
  if (!canvas || !graphic) return;
  auto it = Table().find(canvas);
  if (it == Table().end()) return;
  std::vector<Graphic*>& list = it->second;
  // The remaining graphics keep their order; an emptied list stays in the table.
  list.erase(std::remove(list.begin(), list.end(), graphic), list.end());
}

// The reference is to the live list: a later registration may reallocate it, and RemoveCanvas
// destroys it.
const std::vector<Graphic*>& GraphicRegistry::GetGraphicsForCanvas(const Canvas* canvas) {
  static const std::vector<Graphic*> kEmpty;
  if (!canvas) return kEmpty;
  auto it = Table().find(canvas);
  return it == Table().end() ? kEmpty : it->second;
}

void GraphicRegistry::RemoveCanvas(const Canvas* canvas) { Table().erase(canvas); }

}  // namespace Vexo
