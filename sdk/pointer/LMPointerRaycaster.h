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
class Camera;
class Canvas;
}  // namespace Vexo

namespace LMKernal {

class LMPointerEventData;

class LMPointerRaycaster : public EventCameraRaycaster {
 public:
  // Most physics hits taken per cast.
  static constexpr int kMaxPhysicsHits = 64;
  // Order of two hits: negative when lhs comes first.
  using Comparison = int (*)(const Vexo::RaycastResult& lhs, const Vexo::RaycastResult& rhs);

  LMPointerRaycaster();
  ~LMPointerRaycaster() override;

  // The hand whose TRIGGER presses this pointer: m_RelatedHand in Laser mode, the facade's domain
  // hand in Gaze mode.
  ControllerHandEnum RelatedHand() const;
  // Sets the hand that presses the laser pointer.
  void SetRelatedHand(ControllerHandEnum hand) { m_RelatedHand = hand; }

  // Layers of the physics query: mask for Inclusive, its complement for Exclusive.
  int raycastMask() const;

  // This frame's laser points: the ray start, then the hit point or the ray end.
  const std::vector<Vexo::Vector3>& BreakPoints() const { return breakPoints; }
  // Entry 0 of the event records; null until the pointer first ran.
  LMPointerEventData* HoverEventData() const;
  // The pointer's event records.
  std::span<const std::unique_ptr<LMPointerEventData>> ButtonEventDataList() const { return buttonEventDataList; }
  // This frame's hits, sorted.
  const std::vector<Vexo::RaycastResult>& SortedRaycastResults() const { return sortedRaycastResults; }

  // The per-frame cast.
  virtual void Raycast();
  // Collects physics and graphic hits along the ray, sorts them and appends them to results.
  void Raycast(const Vexo::Ray& ray, float distance, std::vector<Vexo::RaycastResult>& results);
  // The engine's own per-event entry point: does nothing, the input module drives this pointer.
  void Raycast(Vexo::PointerEventData& eventData, std::vector<Vexo::RaycastResult>& resultAppendList) override;

  // The colliders the ray meets within `distance`, in raycastMask().
  virtual void PhysicsRaycast(const Vexo::Ray& ray, float distance, std::vector<Vexo::RaycastResult>& results);
  // The canvas's graphics the ray meets within `distance`.
  virtual void GraphicRaycast(Vexo::Canvas* canvas, bool ignoreReversedGraphics, const Vexo::Ray& ray, float distance,
                              LMPointerRaycaster* raycaster, std::vector<Vexo::RaycastResult>& results);

  // The first valid sorted hit, or an empty (invalid) result.
  Vexo::RaycastResult FirstRaycastResult() const;
  // The comparer the hits are sorted with: the input module's default.
  virtual Comparison GetRaycasterResultComparer() const;
  // Always zero: a pointer does not scroll.
  Vexo::Vector2 GetScrollDelta() const { return Vexo::Vector2::zero(); }

  // Sorts a handful of hits in place with the comparer; stable, and correct even though the
  // comparer treats nearly equal distances as equal.
  static void SortResults(std::vector<Vexo::RaycastResult>& results, Comparison comparer);

  // Whether `mask` names the layers hit (Inclusive) or those skipped (Exclusive).
  MaskTypeEnum maskType = MaskTypeEnum::Exclusive;
  // The layers of the physics query.
  int mask = 0;
  // Whether a debug line of the ray is drawn.
  bool showDebugRay = true;
  // Whether colliders are hit.
  bool enablePhysicsRaycast = true;
  // Whether canvas graphics are hit.
  bool enableGraphicRaycast = true;
  // The hand that presses the pointer in Laser mode.
  ControllerHandEnum m_RelatedHand = ControllerHandEnum::Right;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Puts the event camera's view centre on the ray.
  void PlaceEventCamera(Vexo::Vector3 start, Vexo::Vector3 direction, float length);
  // The point at `length` along the ray when nothing is hit.
  void AppendEndPoint(const Vexo::Ray& ray, float length);
  // GraphicRaycast's body: the canvas's graphics under `testPoint` of the event camera `cam`
  // that the ray meets within `distance`.
  void GraphicRaycastAt(Vexo::Camera* cam, Vexo::Vector2 testPoint, Vexo::Canvas* canvas, bool ignoreReversedGraphics,
                        const Vexo::Ray& ray, float distance, LMPointerRaycaster* raycaster,
                        std::vector<Vexo::RaycastResult>& results);

  // Shared by every pointer: they run one after another on the main thread.
  static std::array<Vexo::RaycastHit, kMaxPhysicsHits> hits;

  // The pointer's event records.
  std::vector<std::unique_ptr<LMPointerEventData>> buttonEventDataList;
  // This frame's hits, sorted.
  std::vector<Vexo::RaycastResult> sortedRaycastResults;
  // This frame's laser points.
  std::vector<Vexo::Vector3> breakPoints;

 private:
  std::vector<Vexo::RaycastResult> m_Collected;  // reused every cast
};

}  // namespace LMKernal
