#pragma once
// A rectangle showing a texture (a camera image, a render texture), with a chosen part of it.
#include "vexo/graphics/Texture.h"
#include "vexo/ui/Graphic.h"

namespace Vexo {

class RawImage : public Graphic {
 public:
  // Not owned: the texture is an engine asset; a destroyed texture reads as none.
  Texture* texture() const { return m_Texture.Get(); }
  void SetTexture(Texture* texture) { m_Texture = texture; }
  Texture* mainTexture() const override { return m_Texture.Get(); }

  // Part of the texture shown, in normalised coordinates.
  Rect uvRect() const override { return m_UVRect; }
  void SetUVRect(Rect uv) { m_UVRect = uv; }

 private:
  Ref<Texture> m_Texture;
  Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace Vexo
