#pragma once
// A text label drawn with the built-in bitmap font (printable ASCII; '\n' breaks lines). The text
// is rasterised into a small texture when it changes and drawn as one quad placed in the
// rectangle by the alignment. `fontSize` is the height of one text line in rectangle units.
#include <string>

#include "vexo/ui/Graphic.h"

namespace Vexo {

class Texture2D;

enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class Text : public Graphic {
 public:
  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  float fontSize() const { return m_FontSize; }
  void SetFontSize(float size) { m_FontSize = size > 0 ? size : m_FontSize; }
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor a) { m_Alignment = a; }

  // Size of the text block in rectangle units.
  Vector2 preferredSize() const;

  // The rasterised text, owned by this graphic (null for empty text).
  Texture* mainTexture() const override;
  bool GetDrawQuad(Vector3 corners[4]) const override;

 protected:
  void OnDestroy() override;

 private:
  void RebuildTexture() const;

  std::string m_Text;
  float m_FontSize = 14.0f;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  mutable Ref<Texture2D> m_Texture;
  mutable bool m_TextureDirty = true;
};

}  // namespace Vexo
