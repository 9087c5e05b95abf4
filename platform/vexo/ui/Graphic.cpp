/*
 * Ties a graphic to its canvas and answers for it when the pointer or the drawing asks. Enabling
 * or re-parenting looks the canvas up and moves the registry entry, and disabling drops it; a
 * change of canvas marks the depths of each canvas involved as dirty. depth() then lets the canvas
 * catch up before the cached number is read.
 */
#include "vexo/ui/Graphic.h"

#include "vexo/GameObject.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/ICanvasRaycastFilter.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

Color Graphic::drawColor() const {
  return Color(m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b, m_Color.a * m_Tint.a);
}

Canvas* Graphic::canvas() const { return m_Canvas.Get(); }

// Fallback of rectTransform() while the weak reference is empty, as before Awake; what it finds is
// cached for later calls.
RectTransform* Graphic::FindRectTransform() const {
  if (gameObject()) m_RectTransform = gameObject()->GetComponent<RectTransform>();
  return m_RectTransform.Get();
}

int Graphic::depth() const {
  Canvas* c = m_Canvas.Get();
  if (!c || !c->isActiveAndEnabled()) return -1;
  // Must come before the read, or a pending SetDepthsDirty would be answered with an outdated
  // number.
  c->UpdateDepthsIfNeeded();
  return m_Depth;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  Canvas* c = m_Canvas.Get();
  if (!c || !isActiveAndEnabled()) return false;
  // Filters on this object and its parents up to the canvas may refuse the point.
  for (Transform* t = transform(); t; t = t->parent()) {
    for (Component* comp : t->gameObject()->components()) {
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(comp);
      if (!filter || comp->IsDestroyed()) continue;
      // A filter that is not a Behaviour cannot be disabled, so it is consulted regardless.
      if (auto* b = dynamic_cast<Behaviour*>(comp); b && !b->isActiveAndEnabled()) continue;
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    // Checked after the components, so filters on the canvas's own object count and those above it
    // do not.
    if (t == c->transform()) break;
  }
  return true;
}

bool Graphic::GetDrawQuad(Vector3 corners[4]) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  rt->GetWorldCorners(corners);
  return true;
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  m_RectTransform = GetComponent<RectTransform>();
}

void Graphic::Reregister() {
  Canvas* now = Canvas::FindCanvasFor(gameObject());
  Canvas* before = m_Canvas.Get();
  if (now == before && now) {
    // Keeps the place of a listed graphic, and restores an entry that RemoveCanvas had erased.
    GraphicRegistry::RegisterGraphicForCanvas(now, this);
    return;
  }
  if (before) {
    GraphicRegistry::UnregisterGraphicForCanvas(before, this);
    before->SetDepthsDirty();
  }
  m_Canvas = now;
  // The old number belonged to the previous canvas's order.
  m_Depth = -1;
  if (now) {
    GraphicRegistry::RegisterGraphicForCanvas(now, this);
    now->SetDepthsDirty();
  }
}

void Graphic::OnTransformParentChanged() {
  // A disabled graphic can skip this, since OnEnable looks the canvas up anyway.
  if (isActiveAndEnabled()) Reregister();
}

void Graphic::OnEnable() { Reregister(); }

void Graphic::OnDisable() {
  if (Canvas* c = m_Canvas.Get()) {
    GraphicRegistry::UnregisterGraphicForCanvas(c, this);
    c->SetDepthsDirty();
  }
  m_Canvas = nullptr;
  m_Depth = -1;
}

}  // namespace Vexo
