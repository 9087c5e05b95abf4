#include "vexo/ui/Text.h"

#include <algorithm>
#include <vector>

#include "vexo/GameObject.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/ui/BitmapFont.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

void Text::SetText(std::string text) {
  if (text == m_Text) return;
  m_Text = std::move(text);
  m_TextureDirty = true;
}

Vector2 Text::preferredSize() const {
  const float unit = m_FontSize / BitmapFont::kCellHeight;
  return Vector2(float(BitmapFont::MeasureWidth(m_Text)) * unit, float(BitmapFont::MeasureHeight(m_Text)) * unit);
}

void Text::RebuildTexture() const {
  m_TextureDirty = false;
  const int w = BitmapFont::MeasureWidth(m_Text);
  const int h = BitmapFont::MeasureHeight(m_Text);
  if (w <= 0 || h <= 0) {
    if (Texture2D* old = m_Texture.Get()) Object::Destroy(old);
    m_Texture = nullptr;
    return;
  }
  std::vector<uint8_t> mask;
  BitmapFont::Rasterize(m_Text, 1, 0, 0, w, h, mask);
  // White glyphs on transparent; the graphic's colour tints them. Texture rows run bottom-up.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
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
  if (m_TextureDirty) RebuildTexture();
  return m_Texture.Get();
}

void Text::OnDestroy() {
  if (Texture2D* tex = m_Texture.Get()) Object::Destroy(tex);
  m_Texture = nullptr;
}

bool Text::GetDrawQuad(Vector3 corners[4]) const {
  RectTransform* rt = rectTransform();
  if (!rt || m_Text.empty()) return false;
  const Rect r = rt->rect();
  const Vector2 size = preferredSize();
  const int a = static_cast<int>(m_Alignment);
  const int column = a % 3;  // left, centre, right
  const int row = a / 3;     // upper, middle, lower
  const float x = column == 0 ? r.xMin() : (column == 1 ? r.center().x - size.x * 0.5f : r.xMax() - size.x);
  const float y = row == 0 ? r.yMax() - size.y : (row == 1 ? r.center().y - size.y * 0.5f : r.yMin());
  const Matrix4x4& m = rt->transform()->localToWorldMatrix();
  corners[0] = m.MultiplyPoint3x4(Vector3(x, y, 0));
  corners[1] = m.MultiplyPoint3x4(Vector3(x, y + size.y, 0));
  corners[2] = m.MultiplyPoint3x4(Vector3(x + size.x, y + size.y, 0));
  corners[3] = m.MultiplyPoint3x4(Vector3(x + size.x, y, 0));
  return true;
}

}  // namespace Vexo
