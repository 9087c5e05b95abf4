/*
 * Casts a pointer's ray against colliders and registered canvases, and turns what it meets into
 * one sorted list plus the points of the laser line. The Raycast without arguments is the frame's
 * entry: it clears the last lists, derives the ray from the transform, aligns the event camera and
 * hands over to the overload that collects, sorts and appends. The camera must be placed before
 * graphics are tested, as they are tested through its view. The end point must come last, since it
 * reads the sorted hits. Enabling and disabling the component adds it to and removes it from the
 * input module.
 */
#include "pointer/LMPointerRaycaster.h"

#include <algorithm>
#include <cmath>

#include "input/LMInput.h"
#include "pointer/CanvasTargetCollector.h"
#include "pointer/GraphicRectCache.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMPointerEventData.h"
#include "vexo/Collider.h"
#include "vexo/GameObject.h"
#include "vexo/Physics.h"
#include "vexo/Screen.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/RectTransformUtility.h"

namespace LMKernal {

std::array<Vexo::RaycastHit, LMPointerRaycaster::kMaxPhysicsHits> LMPointerRaycaster::hits{};

LMPointerRaycaster::LMPointerRaycaster() {
  // Room for a busy frame up front, so steady casting does not allocate.
  m_Collected.reserve(kMaxPhysicsHits);
  sortedRaycastResults.reserve(kMaxPhysicsHits);
  breakPoints.reserve(4);
}

LMPointerRaycaster::~LMPointerRaycaster() = default;

ControllerHandEnum LMPointerRaycaster::RelatedHand() const {
  return LMInput::RaycastMode() == RaycastModeEnum::Laser ? m_RelatedHand : LMInput::DomainHand();
}

// With mask = 4 (layer 2), Inclusive queries layer 2 alone and Exclusive queries every other
// layer; the default, Exclusive with 0, queries all layers.
int LMPointerRaycaster::raycastMask() const { return maskType == MaskTypeEnum::Inclusive ? mask : ~mask; }

LMPointerEventData* LMPointerRaycaster::HoverEventData() const {
  return buttonEventDataList.empty() ? nullptr : buttonEventDataList.front().get();
}

void LMPointerRaycaster::OnEnable() {
  EventCameraRaycaster::OnEnable();
  LMInputModule::AddRaycaster(this);
}

void LMPointerRaycaster::OnDisable() {
  LMInputModule::RemoveRaycaster(this);
  EventCameraRaycaster::OnDisable();
}

void LMPointerRaycaster::Start() {
  // Entry 0 is the record HoverEventData returns; records already in the list are kept.
  if (buttonEventDataList.empty()) {
    buttonEventDataList.push_back(std::make_unique<LMPointerEventData>(this, Vexo::EventSystem::current()));
  }
}

void LMPointerRaycaster::Raycast(Vexo::PointerEventData&, std::vector<Vexo::RaycastResult>&) {}

void LMPointerRaycaster::PlaceEventCamera(Vexo::Vector3 start, Vexo::Vector3 direction, float length) {
  Vexo::Camera* cam = eventCamera();
  if (!cam) return;
  // The camera sits its near distance behind the ray start, so the near plane passes through the
  // start and the far plane through the end: with near 0.1 and length 10 it stands 0.1 back and
  // its far plane is at 10.1.
  cam->SetFarClipPlane(length + cam->nearClipPlane());
  cam->transform()->SetPositionAndRotation(start - direction * cam->nearClipPlane(),
                                           Vexo::Quaternion::LookRotation(direction, transform()->up()));
}

void LMPointerRaycaster::AppendEndPoint(const Vexo::Ray& ray, float length) {
  // Reads sortedRaycastResults, so the cast must have filled and sorted it first.
  Vexo::RaycastResult first = FirstRaycastResult();
  breakPoints.push_back(first.isValid() ? first.worldPosition : ray.GetPoint(length));
}

void LMPointerRaycaster::Raycast() {
  sortedRaycastResults.clear();
  breakPoints.clear();
  Vexo::Transform* t = transform();
  const Vexo::Vector3 start = t->TransformPoint(Vexo::Vector3(0.0f, 0.0f, nearDistance));
  const Vexo::Vector3 direction = t->forward();
  breakPoints.push_back(start);
  // A near distance past the far one would give a negative length and a backwards ray.
  float length = std::max(0.0f, (farDistance - nearDistance) * t->lossyScale().z);
  // An inactive object still goes through the whole cast, but with a ray too short to reach past
  // its start.
  if (!gameObject()->activeInHierarchy()) length = 0.0001f;
  PlaceEventCamera(start, direction, length);
  const Vexo::Ray ray(start, direction);
  Raycast(ray, length, sortedRaycastResults);
  AppendEndPoint(ray, length);
}

void LMPointerRaycaster::Raycast(const Vexo::Ray& ray, float distance, std::vector<Vexo::RaycastResult>& results) {
  // Hits are gathered and sorted apart from results, so entries the caller already had keep their
  // place in front.
  m_Collected.clear();
  if (enablePhysicsRaycast) PhysicsRaycast(ray, distance, m_Collected);
  if (enableGraphicRaycast) {
    const auto& targets = CanvasTargetCollector::GetCanvases();
    // Index-based from the last: a handler may register or remove targets meanwhile.
    for (size_t i = targets.size(); i-- > 0;) {
      if (i >= targets.size()) continue;
      ICanvasRaycastTarget* target = targets[i];
      if (!target || !target->enabled()) continue;
      GraphicRaycast(target->canvas(), target->ignoreReversedGraphics(), ray, distance, this, m_Collected);
    }
  }
  // Without a comparer the hits stay in collection order: colliders first, then canvases from the
  // last registered to the first.
  if (Comparison comparer = GetRaycasterResultComparer()) SortResults(m_Collected, comparer);
  results.insert(results.end(), m_Collected.begin(), m_Collected.end());
}

void LMPointerRaycaster::SortResults(std::vector<Vexo::RaycastResult>& results, Comparison comparer) {
  // Insertion sort: a result moves in front of another only when it strictly comes first, so it
  // never depends on the comparer being transitive over "nearly equal" distances.
  for (size_t i = 1; i < results.size(); ++i) {
    size_t j = i;
    while (j > 0 && comparer(results[i], results[j - 1]) < 0) --j;
    if (j == i) continue;
    // Copied out because the shift overwrites slot i. With a comparer ordering by distance, 1, 3,
    // 2 reaches i = 2 and j = 1: the 3 moves to slot 2 and the 2 goes into slot 1.
    Vexo::RaycastResult moving = results[i];
    std::move_backward(results.begin() + static_cast<std::ptrdiff_t>(j),
                       results.begin() + static_cast<std::ptrdiff_t>(i),
                       results.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    results[j] = moving;
  }
}

void LMPointerRaycaster::PhysicsRaycast(const Vexo::Ray& ray, float distance,
                                        std::vector<Vexo::RaycastResult>& results) {
  const int count = Vexo::Physics::RaycastNonAlloc(ray, std::span<Vexo::RaycastHit>(hits), distance, raycastMask());
  const Vexo::Vector2 screenCentre(float(Vexo::Screen::width()) * 0.5f, float(Vexo::Screen::height()) * 0.5f);
  for (int i = 0; i < count; ++i) {
    // The hits array is shared by all pointers, so each entry is copied into results before
    // another query overwrites it.
    const Vexo::RaycastHit& hit = hits[static_cast<size_t>(i)];
    Vexo::RaycastResult r;
    r.gameObject = hit.gameObject();
    r.module = this;
    r.distance = hit.distance;
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.screenPosition = screenCentre;
    // The index is the place in the collected list, and graphic hits count on from it: after five
    // collider hits (0 to 4) the first graphic gets 5.
    r.index = static_cast<int>(results.size());
    r.sortingLayer = 0;
    r.sortingOrder = 0;
    results.push_back(r);
  }
}

void LMPointerRaycaster::GraphicRaycast(Vexo::Canvas* canvas, bool ignoreReversedGraphics, const Vexo::Ray& ray,
                                        float distance, LMPointerRaycaster* raycaster,
                                        std::vector<Vexo::RaycastResult>& results) {
  if (!canvas) return;
  Vexo::Camera* cam = eventCamera();
  if (!cam) return;
  // PlaceEventCamera has laid the camera's axis on the ray, so the view centre is the pointed-at
  // pixel: (100, 50) in a 200 by 100 view.
  GraphicRaycastAt(cam, Vexo::Vector2(float(cam->pixelWidth()) * 0.5f, float(cam->pixelHeight()) * 0.5f), canvas,
                   ignoreReversedGraphics, ray, distance, raycaster, results);
}

void LMPointerRaycaster::GraphicRaycastAt(Vexo::Camera* cam, Vexo::Vector2 testPoint, Vexo::Canvas* canvas,
                                          bool ignoreReversedGraphics, const Vexo::Ray& ray, float distance,
                                          LMPointerRaycaster* raycaster, std::vector<Vexo::RaycastResult>& results) {
  // Must run before the loop, which reads each graphic's depth to filter it and to fill the
  // result.
  canvas->UpdateDepthsIfNeeded();
  // The event camera's ray through the test point, made once for every graphic of the canvas.
  const Vexo::Ray testRay = Vexo::RectTransformUtility::ScreenPointToRay(cam, testPoint);
  const GraphicRectCache::RayBounds bounds(testRay);
  const std::vector<Vexo::Graphic*>& graphics = Vexo::GraphicRegistry::GetGraphicsForCanvas(canvas);
  std::vector<GraphicRectCache::Entry>* rects = &GraphicRectCache::For(canvas, graphics.size());
  // By index: a graphic's raycast filter may register graphics, or cast this canvas, meanwhile.
  for (size_t i = 0; i < graphics.size(); ++i) {
    Vexo::Graphic* g = graphics[i];
    // Graphics registered during the loop can outgrow the cached entries, so they are fetched
    // again for the new count before indexing.
    if (i >= rects->size()) rects = &GraphicRectCache::For(canvas, graphics.size());
    // The rectangle first: it rules out nearly every graphic without touching the graphic further.
    const GraphicRectCache::Entry* rect = GraphicRectCache::Update((*rects)[i], g);
    if (!rect || !rect->MayContain(bounds) || !rect->Contains(testRay)) continue;
    if (g->depth() == -1 || !g->raycastTarget()) continue;
    Vexo::Transform* gt = g->transform();
    const Vexo::Vector3 forward = gt->forward();
    // A graphic faces the pointer when its forward runs along the ray: ray (0, 0, 1) with the same
    // forward gives 1 and is kept, while a half turn gives -1 and is dropped, as is an edge-on
    // graphic at 0.
    if (ignoreReversedGraphics && Vexo::Vector3::Dot(ray.direction, forward) <= 0.0f) continue;
    if (!g->Raycast(testPoint, cam)) continue;
    const float denom = Vexo::Vector3::Dot(forward, ray.direction);
    // Distance along the ray to the graphic's plane: from the origin along (0, 0, 1), a graphic at
    // z = 2 with that same forward gives 2 / 1 = 2. A ray parallel to the plane makes denom zero,
    // and the infinite or NaN quotient is rejected below.
    const float hitDistance = Vexo::Vector3::Dot(forward, gt->position() - ray.origin) / denom;
    if (!std::isfinite(hitDistance) || hitDistance > distance) continue;
    Vexo::RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = raycaster;
    r.distance = hitDistance;
    r.worldPosition = ray.GetPoint(hitDistance);
    // Forward points away from the viewer of the front side, so the normal is its opposite.
    r.worldNormal = -forward;
    r.screenPosition = testPoint;
    r.index = static_cast<int>(results.size());
    r.depth = g->depth();
    r.sortingLayer = canvas->sortingLayerID();
    r.sortingOrder = canvas->sortingOrder();
    results.push_back(r);
  }
}

Vexo::RaycastResult LMPointerRaycaster::FirstRaycastResult() const {
  for (const Vexo::RaycastResult& r : sortedRaycastResults) {
    if (r.isValid()) return r;
  }
  // An empty result is not valid, which is how AppendEndPoint knows to use the ray's end.
  return Vexo::RaycastResult{};
}

LMPointerRaycaster::Comparison LMPointerRaycaster::GetRaycasterResultComparer() const {
  // Virtual, so a subclass can sort by another rule, or return null to leave the hits unsorted.
  return LMInputModule::defaultRaycastComparer;
}

}  // namespace LMKernal
