#include "pointer/GraphicRectCache.h"

#include <algorithm>
#include <cmath>

#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/RectTransform.h"

namespace LMKernal {

namespace {

// The sphere through the rectangle's corners, and whether it may rule the rectangle out. The
// widening (a thousandth of the distances involved) is far beyond the float rounding of the exact
// test, which on axes at least 30 degrees apart stays within some tens of ulps of those distances.
void Bound(GraphicRectCache::Entry& e) {
  const Vexo::RectPlane& p = e.plane;
  const float hx = e.rect.width * 0.5f, hy = e.rect.height * 0.5f;
  e.centre = p.origin + p.ex * (e.rect.x + hx) + p.ey * (e.rect.y + hy);
  const Vexo::Vector3 d1 = p.ex * hx + p.ey * hy, d2 = p.ex * hx - p.ey * hy;
  const float r = std::sqrt(std::max(d1.sqrMagnitude(), d2.sqrMagnitude()));
  e.reach = r * 1.001f + 1e-3f * (e.centre.magnitude() + p.origin.magnitude() + r);
  e.cull = std::isfinite(e.reach) && p.det > 0.25f * p.a11 * p.a22;
}

}  // namespace

std::vector<std::unique_ptr<GraphicRectCache::CanvasRects>>& GraphicRectCache::lists() {
  static std::vector<std::unique_ptr<CanvasRects>> all;
  return all;
}

std::vector<GraphicRectCache::Entry>& GraphicRectCache::For(const Vexo::Canvas* canvas, size_t count) {
  auto& all = lists();
  CanvasRects* found = nullptr;
  CanvasRects* free = nullptr;
  for (const auto& l : all) {
    const Vexo::Canvas* c = l->canvas.Get();
    if (c == canvas) {
      found = l.get();
      break;
    }
    if (!c && !free) free = l.get();
  }
  if (!found) {
    // A destroyed canvas's list is taken over, so a scene that comes and goes does not grow this.
    if (!free) free = all.emplace_back(std::make_unique<CanvasRects>()).get();
    found = free;
    found->canvas = const_cast<Vexo::Canvas*>(canvas);
    found->entries.clear();
  }
  if (found->entries.size() < count) found->entries.resize(count);
  return found->entries;
}

const GraphicRectCache::Entry* GraphicRectCache::Update(Entry& entry, const Vexo::Graphic* graphic) {
  const Vexo::RectTransform* rt = graphic->rectTransform();
  const Vexo::Transform* t = rt ? rt->transform() : nullptr;
  if (!t) return nullptr;
  bool moved = false;
  if (const uint64_t v = t->worldVersion(); v != entry.transformVersion) {
    entry.plane = Vexo::RectPlane(t->localToWorldMatrix());
    entry.transformVersion = v;
    moved = true;
  }
  // Stretched anchors follow the parent's rectangle, which no version here tracks: read it anew.
  if (rt->version() != entry.rectVersion || rt->rectFollowsParent()) {
    const Vexo::Rect r = rt->rect();
    if (r != entry.rect) moved = true;
    entry.rect = r;
    entry.rectVersion = rt->version();
  }
  if (moved) Bound(entry);
  return &entry;
}

}  // namespace LMKernal
