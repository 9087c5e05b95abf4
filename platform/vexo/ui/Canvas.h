#pragma once
// A world-space canvas: the root of a tree of UI graphics laid out by RectTransforms. Canvases
// draw in the cameras whose culling mask has the canvas object's layer, ordered by sorting layer
// value, then sorting order, then the order they were enabled; inside a canvas graphics draw in
// depth order. Depth is the graphic's place in a depth-first walk of the canvas's hierarchy
// (children over parents, later siblings over earlier ones); -1 for graphics not drawn.
// Main thread only.
#include <cstdint>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {

class Camera;
class Graphic;
class GameObject;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  // Only world-space canvases are supported; the mode is always WorldSpace.
  RenderMode renderMode() const { return RenderMode::WorldSpace; }

  // Camera used for UI events on this canvas when a raycaster has none of its own.
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);

  int sortingLayerID() const { return m_SortingLayerID; }
  void SetSortingLayerID(int id);
  // The sorting layer's place in the layer order.
  int sortingLayerValue() const;
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order);

  // The outermost canvas above this one (itself when it has none).
  Canvas* rootCanvas();

  // Recomputes the depths of this canvas's graphics when something changed or a new frame began.
  void UpdateDepthsIfNeeded();
  // Marks the depths as stale (hierarchy changed).
  void SetDepthsDirty() { m_DepthsDirty = true; }

  // Every enabled canvas, in draw order.
  static void GetSortedCanvases(std::vector<Canvas*>& out);
  static const std::vector<Canvas*>& allCanvases();
  // Brings depths of every canvas up to date now.
  static void ForceUpdateCanvases();
  // The nearest canvas on the object or above it, enabled or not; null when there is none.
  static Canvas* FindCanvasFor(GameObject* go);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void AssignDepths(GameObject* go, int& next);
  void SyncRenderer();

  Ref<Camera> m_WorldCamera;
  int m_SortingLayerID = 0;
  int m_SortingOrder = 0;
  bool m_DepthsDirty = true;
  int64_t m_DepthFrame = -1;
  uint64_t m_EnableSerial = 0;
};

}  // namespace Vexo
