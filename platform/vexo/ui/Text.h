#pragma once
// A text label drawn with the built-in bitmap font (printable ASCII; '\n' breaks lines). The text
// is rasterised into a small texture when it changes and drawn as one quad placed in the
// rectangle by the alignment. `fontSize` is the height of one text line in rectangle units.
// With `HorizontalWrapMode::Wrap` lines longer than the rectangle is wide break at spaces (a word
// wider than the rectangle breaks between letters; the text itself is kept as given) and each line
// is aligned on its own; with `Overflow` (the default) lines run past the rectangle and all start
// at the block's left.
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

enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };

class Text : public Graphic {
 public:
  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  float fontSize() const { return m_FontSize; }
  void SetFontSize(float size) { m_FontSize = size > 0 ? size : m_FontSize; }
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor a) { m_Alignment = a; }
  HorizontalWrapMode horizontalOverflow() const { return m_Overflow; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);

  // The lines as drawn: the text, broken to the rectangle's width when wrapping.
  const std::string& displayedText() const;
  // Size of the text block as drawn, in rectangle units.
  Vector2 preferredSize() const;

  // `text` broken into lines of at most `maxChars` characters (at least one): at the last space
  // that lets a line fit (the spaces at a break are dropped), else between letters.
  static std::string WrapLines(const std::string& text, int maxChars);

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
  HorizontalWrapMode m_Overflow = HorizontalWrapMode::Overflow;
  // The wrapped lines and the line length they were made for (0: not made yet).
  mutable std::string m_Wrapped;
  mutable int m_WrappedChars = 0;
  mutable Ref<Texture2D> m_Texture;
  mutable bool m_TextureDirty = true;
};

}  // namespace Vexo
