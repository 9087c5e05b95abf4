#pragma once
// A 3D pointer: casts one ray per frame from its transform (a controller's laser anchor, the head
// for gaze), collects collider hits through the engine's physics and graphic hits on the canvases
// registered in CanvasTargetCollector, sorts them, and keeps the frame's laser points (ray start,
// then the hit point or the ray end). It does not run by itself: LMInputModule casts every
// registered pointer once per frame and raises the UI events. Main thread only.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "input/ControllerHandEnum.h"
#include "pointer/EventCameraRaycaster.h"
#include "pointer/MaskTypeEnum.h"
#include "vexo/Ray.h"
#include "vexo/RaycastHit.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {
class Canvas;
}

namespace LMKernal {

class LMPointerEventData;

class LMPointerRaycaster : public EventCameraRaycaster {
 public:
  static constexpr int kMaxPhysicsHits = 64;
  // Order of two hits: negative when lhs comes first.
  using Comparison = int (*)(const Vexo::RaycastResult& lhs, const Vexo::RaycastResult& rhs);

  LMPointerRaycaster();
  ~LMPointerRaycaster() override;

  // The hand whose TRIGGER presses this pointer: m_RelatedHand in Laser mode, the facade's domain
  // hand in Gaze mode.
  ControllerHandEnum RelatedHand() const;
  void SetRelatedHand(ControllerHandEnum hand) { m_RelatedHand = hand; }

  // Layers of the physics query: mask for Inclusive, its complement for Exclusive.
  int raycastMask() const;

  const std::vector<Vexo::Vector3>& BreakPoints() const { return breakPoints; }
  // Entry 0 of the event records; null until the pointer first ran.
  LMPointerEventData* HoverEventData() const;
  std::span<const std::unique_ptr<LMPointerEventData>> ButtonEventDataList() const { return buttonEventDataList; }
  const std::vector<Vexo::RaycastResult>& SortedRaycastResults() const { return sortedRaycastResults; }

  // The per-frame cast.
  virtual void Raycast();
  // Collects physics and graphic hits along the ray, sorts them and appends them to results.
  void Raycast(const Vexo::Ray& ray, float distance, std::vector<Vexo::RaycastResult>& results);
  // The engine's own per-event entry point: does nothing, the input module drives this pointer.
  void Raycast(Vexo::PointerEventData& eventData, std::vector<Vexo::RaycastResult>& resultAppendList) override;

  virtual void PhysicsRaycast(const Vexo::Ray& ray, float distance, std::vector<Vexo::RaycastResult>& results);
  virtual void GraphicRaycast(Vexo::Canvas* canvas, bool ignoreReversedGraphics, const Vexo::Ray& ray, float distance,
                              LMPointerRaycaster* raycaster, std::vector<Vexo::RaycastResult>& results);

  // The first valid sorted hit, or an empty (invalid) result.
  Vexo::RaycastResult FirstRaycastResult() const;
  virtual Comparison GetRaycasterResultComparer() const;
  Vexo::Vector2 GetScrollDelta() const { return Vexo::Vector2::zero(); }

  // Sorts a handful of hits in place with the comparer; stable, and correct even though the
  // comparer treats nearly equal distances as equal.
  static void SortResults(std::vector<Vexo::RaycastResult>& results, Comparison comparer);

  MaskTypeEnum maskType = MaskTypeEnum::Exclusive;
  int mask = 0;
  bool showDebugRay = true;
  bool enablePhysicsRaycast = true;
  bool enableGraphicRaycast = true;
  ControllerHandEnum m_RelatedHand = ControllerHandEnum::Right;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Puts the event camera's view centre on the ray.
  void PlaceEventCamera(Vexo::Vector3 start, Vexo::Vector3 direction, float length);
  // The point at `length` along the ray when nothing is hit.
  void AppendEndPoint(const Vexo::Ray& ray, float length);

  // Shared by every pointer: they run one after another on the main thread.
  static std::array<Vexo::RaycastHit, kMaxPhysicsHits> hits;

  std::vector<std::unique_ptr<LMPointerEventData>> buttonEventDataList;
  std::vector<Vexo::RaycastResult> sortedRaycastResults;
  std::vector<Vexo::Vector3> breakPoints;

 private:
  std::vector<Vexo::RaycastResult> m_Collected;  // reused every cast
};

}  // namespace LMKernal
