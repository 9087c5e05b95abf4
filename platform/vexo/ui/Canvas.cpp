/*
 * Tracks the enabled canvases, gives them a drawing order and numbers the graphics beneath each
 * one. Graphics are registered per canvas in GraphicRegistry, but their depths come from a walk of
 * the hierarchy, redone at most once per frame unless the canvas is marked dirty. Changes to
 * sorting layer or order are pushed to the CanvasRenderer on the same object.
 */
#include "vexo/ui/Canvas.h"

#include <algorithm>

#include "vexo/GameObject.h"
#include "vexo/Time.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/ui/CanvasRenderer.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/SortingLayer.h"

namespace Vexo {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
uint64_t g_NextEnableSerial = 1;
}  // namespace

Camera* Canvas::worldCamera() const { return m_WorldCamera.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { m_WorldCamera = camera; }

void Canvas::SyncRenderer() {
  if (auto* r = GetComponent<CanvasRenderer>()) r->SyncSortingKey(*this);
}

void Canvas::SetSortingLayerID(int id) {
  m_SortingLayerID = id;
  SyncRenderer();
}
int Canvas::sortingLayerValue() const { return SortingLayer::GetLayerValueFromID(m_SortingLayerID); }
void Canvas::SetSortingOrder(int order) {
  m_SortingOrder = order;
  SyncRenderer();
}

// Each canvas found higher up replaces the last, so the outermost wins, whereas FindCanvasFor
// stops at the nearest and starts with the object itself.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  return root;
}

Canvas* Canvas::FindCanvasFor(GameObject* go) {
  if (!go) return nullptr;
  for (Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::OnEnable() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  // Must come before SyncRenderer, which does nothing without a renderer.
  if (!GetComponent<CanvasRenderer>()) gameObject()->AddComponent<CanvasRenderer>();
  SyncRenderer();
  // Every enable takes a fresh serial, so a canvas switched off and on again sorts after others
  // with equal layer and order.
  m_EnableSerial = g_NextEnableSerial++;
  auto& list = EnabledCanvases();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  m_DepthsDirty = true;
}

void Canvas::OnDisable() {
  auto& list = EnabledCanvases();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // A depth of -1 marks a graphic that has no place in the order.
  for (Graphic* g : GraphicRegistry::GetGraphicsForCanvas(this)) g->m_Depth = -1;
  m_DepthsDirty = true;
}

void Canvas::OnDestroy() {
  // Graphics keep a weak handle to the canvas, which now reads as null.
  GraphicRegistry::RemoveCanvas(this);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return EnabledCanvases(); }

void Canvas::GetSortedCanvases(std::vector<Canvas*>& out) {
  out.assign(EnabledCanvases().begin(), EnabledCanvases().end());
  // Layer decides first, then order, then serial: layer value 0 with order 5 comes before layer
  // value 1 with order 0. Serials are unique among enabled canvases, so ties cannot remain.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingLayerValue() != b->sortingLayerValue()) return a->sortingLayerValue() < b->sortingLayerValue();
    if (a->m_SortingOrder != b->m_SortingOrder) return a->m_SortingOrder < b->m_SortingOrder;
    return a->m_EnableSerial < b->m_EnableSerial;
  });
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : EnabledCanvases()) {
    c->m_DepthsDirty = true;
    c->UpdateDepthsIfNeeded();
  }
}

void Canvas::UpdateDepthsIfNeeded() {
  const int64_t frame = Time::frameCount();
  // A second call in the same frame returns here unless the dirty flag is set, which is why
  // ForceUpdateCanvases sets it first.
  if (!m_DepthsDirty && m_DepthFrame == frame) return;
  m_DepthsDirty = false;
  m_DepthFrame = frame;
  // Clears old numbers first, so graphics the walk no longer reaches, such as those on inactive
  // objects, do not keep a stale depth.
  for (Graphic* g : GraphicRegistry::GetGraphicsForCanvas(this)) g->m_Depth = -1;
  if (!isActiveAndEnabled()) return;
  int next = 0;
  AssignDepths(gameObject(), next);
}

// Numbers parents before children and siblings in order, with the counter shared through the
// recursion. A root with children A (holding A1) and B, one graphic each, gives root 0, A 1, A1 2,
// B 3.
void Canvas::AssignDepths(GameObject* go, int& next) {
  if (!go->activeInHierarchy()) return;
  for (Component* c : go->components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (!g || c->IsDestroyed() || !g->isActiveAndEnabled()) continue;
    if (g->m_Canvas.Get() != this) g->Reregister();  // moved under this canvas since enabled
    // Checked again because only graphics that now belong to this canvas may use up a number.
    if (g->m_Canvas.Get() == this) g->m_Depth = next++;
  }
  for (Transform* child : go->transform()->children()) {
    GameObject* cg = child->gameObject();
    if (cg->GetComponent<Canvas>()) continue;  // a nested canvas orders its own graphics
    AssignDepths(cg, next);
  }
}

}  // namespace Vexo
