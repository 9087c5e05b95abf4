#pragma once
// A coloured rectangle, optionally textured (the texture is multiplied by the colour).
#include "vexo/graphics/Texture.h"
#include "vexo/ui/Graphic.h"

namespace Vexo {

class Image : public Graphic {
 public:
  // Not owned: the texture is an engine asset; a destroyed texture reads as none.
  Texture* texture() const { return m_Texture.Get(); }
  void SetTexture(Texture* texture) { m_Texture = texture; }
  Texture* mainTexture() const override { return m_Texture.Get(); }

 private:
  Ref<Texture> m_Texture;
};

}  // namespace Vexo
