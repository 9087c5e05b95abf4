#pragma once
// The SDK's clickable button: the engine's button (tints, click listeners) that also takes hovers
// reported by a pointer that raises no enter events of its own (the phone-screen pointer calls
// OnHover every frame it points at the button). A hover highlights the button until a frame passes
// without one. `Create` builds a labelled button under a canvas object in one call.
// Main thread only.
#include <functional>
#include <string>

#include "vexo/Color.h"
#include "vexo/Vector2.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {
class Transform;
class Image;
class Text;
}  // namespace Vexo

namespace LMKernal {

class LMButton : public Vexo::Button {
 public:
  // Records the hover for this frame and highlights the button.
  void OnHover(const Vexo::RaycastResult& result);

  // Hovered in this frame or the previous one.
  bool IsHovered() const;
  // The last hover reported.
  const Vexo::RaycastResult& LastHover() const { return m_LastHover; }
  // Engine frame of the last hover, -1000 before any.
  int LastHoverFrame() const { return m_LastHoverFrame; }
  // Hovers reported so far.
  int HoverCount() const { return m_HoverCount; }

  // A button object named `name` under `parent` (a canvas or a graphic under one): an image of
  // `size` (rect units) at local `position` with a centred text label, and an LMButton on it.
  static LMButton* Create(Vexo::Transform* parent, const std::string& name, Vexo::Vector2 size, Vexo::Vector2 position,
                          const std::string& label, std::function<void()> onClick = nullptr,
                          Vexo::Color color = Vexo::Color(0.20f, 0.45f, 0.85f, 1.0f));

 protected:
  void LateUpdate() override;

 private:
  Vexo::RaycastResult m_LastHover;
  int m_LastHoverFrame = -1000;
  int m_HoverCount = 0;
  bool m_HoverHighlight = false;
};

}  // namespace LMKernal
