#pragma once
// Base of everything a canvas draws and the pointer can hit: a coloured, optionally textured
// rectangle (its RectTransform's). Registers with the nearest canvas above it while enabled; a
// graphic with no canvas is never drawn and never hit. Main thread only.
#include "vexo/Behaviour.h"
#include "vexo/Color.h"
#include "vexo/Rect.h"
#include "vexo/Ref.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

class Camera;
class Canvas;
class Texture;

class Graphic : public Behaviour {
 public:
  Color color() const { return m_Color; }
  void SetColor(Color c) { m_Color = c; }
  // Multiplies the colour when drawn; selectables tint their target graphic through it.
  Color tintColor() const { return m_Tint; }
  void SetTintColor(Color c) { m_Tint = c; }
  Color drawColor() const;

  // Whether raycasters may hit this graphic.
  bool raycastTarget() const { return m_RaycastTarget; }
  void SetRaycastTarget(bool value) { m_RaycastTarget = value; }

  // Draw order inside the canvas; -1 while not drawn (no canvas, inactive or disabled).
  int depth() const;

  // The canvas this graphic is registered with, or null.
  Canvas* canvas() const;
  // Inline: the pointer asks every graphic for it each frame.
  RectTransform* rectTransform() const {
    if (RectTransform* rt = m_RectTransform.Get()) return rt;
    return FindRectTransform();
  }

  // Whether the graphic accepts a hit at the screen point seen by the camera. The default accepts
  // every point while the graphic is drawn; subclasses refuse parts of themselves by overriding it.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  // What to draw: the texture (null draws plain colour) and the texture coordinates.
  virtual Texture* mainTexture() const { return nullptr; }
  virtual Rect uvRect() const { return Rect(0, 0, 1, 1); }
  // World corners of the drawn quad (bottom-left, top-left, top-right, bottom-right); false when
  // there is nothing to draw. By default the rectangle's corners.
  virtual bool GetDrawQuad(Vector3 corners[4]) const;

  // Re-checks which canvas the graphic is under (call after re-parenting).
  void OnTransformParentChanged();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  void Reregister();
  RectTransform* FindRectTransform() const;

  Color m_Color = Color::white();
  Color m_Tint = Color::white();
  bool m_RaycastTarget = true;
  mutable int m_Depth = -1;
  Ref<Canvas> m_Canvas;
  mutable Ref<RectTransform> m_RectTransform;
};

}  // namespace Vexo
