#pragma once
// Placed beside a world-space canvas so the 3D pointers can hit its graphics: registers the canvas
// with CanvasTargetCollector while enabled. Main thread only.
#include <string>

#include "pointer/ICanvasRaycastTarget.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace LMKernal {

class CanvasRaycastTarget : public Vexo::Behaviour, public ICanvasRaycastTarget {
 public:
  // A world-space canvas the pointers can hit: `size` in metres, its face towards a viewer looking
  // along the rotation's forward, with this component beside it.
  static Vexo::Canvas* CreateCanvas(const std::string& name, Vexo::Vector3 position, Vexo::Vector2 size,
                                    Vexo::Quaternion rotation = Vexo::Quaternion::identity());

  // Looked up once on this object, then kept.
  Vexo::Canvas* canvas() override;
  // Whether the component is enabled.
  bool enabled() const override { return Vexo::Behaviour::enabled(); }
  bool ignoreReversedGraphics() const override { return m_IgnoreReversedGraphics; }
  // Sets whether graphics seen from behind are skipped.
  void SetIgnoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }

  // Graphics seen from behind are not hit while set.
  bool m_IgnoreReversedGraphics = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vexo::Ref<Vexo::Canvas> m_canvas;
  bool m_LookedUp = false;
};

}  // namespace LMKernal
