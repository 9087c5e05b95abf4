/*
 * Draws the default capture texture once into a render texture and puts that into the frame the
 * base class holds, so the picture needs no work per frame. The provider owns the render texture
 * and frees it in Release, which the destructor also runs.
 */
#include "record/EditorFrameProvider.h"

#include "record/RecordResources.h"
#include "vexo/Resources.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Material.h"

namespace LMKernal {

EditorFrameProvider::EditorFrameProvider() : NullDataFrameProvider(30) {
  RecordResources::Register();
  auto* asset = Vexo::Resources::Load<RecordTextureAsset>(RecordResources::CaptureDefaultTexture);
  // Without the asset the default frame carries no texture from here.
  if (!asset) return;
  Vexo::Texture2D* source = asset->CreateTexture();
  auto* rt = new Vexo::RenderTexture(source->width(), source->height(), 24, Vexo::RenderTextureFormat::ARGB32);
  rt->Create();
  // The background shader places its own full-screen quad; for a blit a plain copy draws the
  // same image.
  Vexo::Graphics::Blit(source, rt);
  // The source is needed only for the blit; frames refer to the render texture.
  Vexo::Object::Destroy(source);
  m_Texture = rt;
  m_DefaultFrame.textures.push_back(rt);
}

EditorFrameProvider::~EditorFrameProvider() { EditorFrameProvider::Release(); }

void EditorFrameProvider::Release() {
  NullDataFrameProvider::Release();
  // The frame drops its pointer before the texture is destroyed. A repeated call finds m_Texture
  // empty and skips the freeing.
  m_DefaultFrame.textures.clear();
  if (Vexo::RenderTexture* rt = m_Texture.Get()) {
    rt->Release();
    Vexo::Object::Destroy(rt);
  }
  m_Texture.Reset();
}

}  // namespace LMKernal
