/*
 * Lays out a string in a fixed-cell bitmap font, draws it into a texture at one texel per font
 * pixel, and places that texture as a quad in a rectangle. Measuring, rasterising and the quad all
 * read displayedText(), so they agree on the line breaks. The wrapped lines and the texture are
 * caches in mutable members, filled on demand from const methods.
 */
#include "vexo/ui/Text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "vexo/GameObject.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/ui/BitmapFont.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

void Text::SetText(std::string text) {
  if (text == m_Text) return;
  m_Text = std::move(text);
  // Zero never equals a line length, which is at least 1, so the next displayedText() in wrap mode
  // breaks the text again.
  m_WrappedChars = 0;
  m_TextureDirty = true;
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == m_Overflow) return;
  m_Overflow = mode;
  m_WrappedChars = 0;
  m_TextureDirty = true;
}

std::string Text::WrapLines(const std::string& text, int maxChars) {
  const size_t most = static_cast<size_t>(std::max(maxChars, 1));
  std::string out;
  out.reserve(text.size() + 8);
  size_t start = 0;
  // The bound includes text.size() so that a text ending in '\n' gets its last, empty paragraph.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // One paragraph, [start, end).
    size_t i = start;
    bool first = true;
    // The first pass runs even for an empty paragraph, so blank lines survive. With a limit of 7,
    // "hello world" is cut at the space at index 5, giving "hello" and then "world".
    while (first || i < end) {
      if (!first) {
        while (i < end && text[i] == ' ') ++i;  // the spaces at a break
        if (i >= end) break;
        out += '\n';
      }
      first = false;
      size_t take = end - i;
      if (take > most) {
        // Here i + most < end, so text[k] stays in range. The search stops above i, so take is at
        // least 1 and the loop advances.
        take = most;
        // The last space that lets the line fit: one just past the line's end counts.
        for (size_t k = i + most; k > i; --k)
          if (text[k] == ' ') {
            take = k - i;
            break;
          }
      }
      size_t kept = take;
      if (i + take < end)
        while (kept > 0 && text[i + kept - 1] == ' ') --kept;
      out.append(text, i, kept);
      i += take;
    }
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

const std::string& Text::displayedText() const {
  if (m_Overflow == HorizontalWrapMode::Overflow) return m_Text;
  RectTransform* rt = rectTransform();
  const float unit = m_FontSize / BitmapFont::kCellHeight;
  // A missing rectangle counts as width 0, which gives one character per line. With a 6-pixel cell
  // and a unit of 1, a width of 59 gives 60 / 6 = 10 characters and 58 gives 9.
  const float width = rt ? rt->rect().width : 0.0f;
  // n characters are 6n - 1 font pixels wide: the spacing after the last is not drawn.
  const int chars = std::max(1, static_cast<int>((width / unit + 1.0f) / float(BitmapFont::kCellWidth)));
  if (chars != m_WrappedChars) {
    std::string wrapped = WrapLines(m_Text, chars);
    // A resize that leaves the breaks where they were keeps the texture.
    if (wrapped != m_Wrapped) m_TextureDirty = true;
    m_Wrapped = std::move(wrapped);
    m_WrappedChars = chars;
  }
  return m_Wrapped;
}

Vector2 Text::preferredSize() const {
  const float unit = m_FontSize / BitmapFont::kCellHeight;
  const std::string& text = displayedText();
  return Vector2(float(BitmapFont::MeasureWidth(text)) * unit, float(BitmapFont::MeasureHeight(text)) * unit);
}

void Text::RebuildTexture() const {
  m_TextureDirty = false;
  const std::string& text = displayedText();
  const int w = BitmapFont::MeasureWidth(text);
  const int h = BitmapFont::MeasureHeight(text);
  // Nothing to draw: without a texture, mainTexture() returns null.
  if (w <= 0 || h <= 0) {
    if (Texture2D* old = m_Texture.Get()) Object::Destroy(old);
    m_Texture = nullptr;
    return;
  }
  // Wrapped lines each at their place across the block (left, centred or right as the alignment's
  // column); lines of overflowing text start together at the block's left.
  const int column = m_Overflow == HorizontalWrapMode::Wrap ? static_cast<int>(m_Alignment) % 3 : 0;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<uint8_t> line;
  size_t start = 0;
  for (int row = 0; start <= text.size(); ++row) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view piece(text.data() + start, end - start);
    const int lw = BitmapFont::MeasureWidth(piece);
    if (lw > 0) {
      const int x0 = column == 0 ? 0 : (column == 1 ? (w - lw) / 2 : w - lw);
      const int y0 = row * BitmapFont::kCellHeight;
      // Caps the row at the block's bottom edge, so the copy below stays inside the mask.
      const int lh = std::min(BitmapFont::kGlyphHeight, h - y0);
      BitmapFont::Rasterize(piece, 1, 0, 0, lw, lh, line);
      for (int y = 0; y < lh; ++y)
        std::copy_n(&line[static_cast<size_t>(y) * static_cast<size_t>(lw)], lw,
                    &mask[static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0)]);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // White glyphs on transparent; the graphic's colour tints them. Texture rows run bottom-up.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The mask is top-down, so with h = 7 texture row 0 reads mask row 6.
    const uint8_t* src = &mask[static_cast<size_t>(h - 1 - y) * w];
    uint8_t* dst = &rgba[static_cast<size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      dst[x * 4 + 0] = 255;
      dst[x * 4 + 1] = 255;
      dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x];
    }
  }
  Texture2D* tex = m_Texture.Get();
  // A texture of the right size is reused and only its pixels are replaced.
  if (!tex || tex->width() != w || tex->height() != h) {
    if (tex) Object::Destroy(tex);
    tex = new Texture2D(w, h, TextureFormat::RGBA32, false);
    tex->SetFilterMode(FilterMode::Point);  // crisp glyph edges at any scale
    tex->SetWrapMode(TextureWrapMode::Clamp);
    tex->SetName("Text");
    tex->SetHideFlags(HideFlags::HideAndDontSave);
    m_Texture = tex;
  }
  tex->LoadRawTextureData(rgba.data(), rgba.size());
  tex->Apply(false);
}

Texture* Text::mainTexture() const {
  displayedText();  // a new width may wrap the lines anew
  if (m_TextureDirty) RebuildTexture();
  return m_Texture.Get();
}

void Text::OnDestroy() {
  if (Texture2D* tex = m_Texture.Get()) Object::Destroy(tex);
  m_Texture = nullptr;
}

bool Text::GetDrawQuad(Vector3 corners[4]) const {
  RectTransform* rt = rectTransform();
  if (!rt || displayedText().empty()) return false;
  const Rect r = rt->rect();
  const Vector2 size = preferredSize();
  const int a = static_cast<int>(m_Alignment);
  const int column = a % 3;  // left, centre, right
  const int row = a / 3;     // upper, middle, lower
  // A rectangle from x = 0 to 100 and a block 40 wide give x = 0, 30 or 60. A block wider than the
  // rectangle is not clipped here.
  const float x = column == 0 ? r.xMin() : (column == 1 ? r.center().x - size.x * 0.5f : r.xMax() - size.x);
  const float y = row == 0 ? r.yMax() - size.y : (row == 1 ? r.center().y - size.y * 0.5f : r.yMin());
  const Matrix4x4& m = rt->transform()->localToWorldMatrix();
  // Corners go bottom-left, top-left, top-right, bottom-right, from the rectangle's local space to
  // world space.
  corners[0] = m.MultiplyPoint3x4(Vector3(x, y, 0));
  corners[1] = m.MultiplyPoint3x4(Vector3(x, y + size.y, 0));
  corners[2] = m.MultiplyPoint3x4(Vector3(x + size.x, y + size.y, 0));
  corners[3] = m.MultiplyPoint3x4(Vector3(x + size.x, y, 0));
  return true;
}

}  // namespace Vexo
