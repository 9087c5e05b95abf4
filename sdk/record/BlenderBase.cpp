/*
 * Helpers shared by blenders: one makes render textures set up for the project's colour space and
 * anti-aliasing, the other checks a frame before its textures are used.
 */
#include "record/BlenderBase.h"

#include "vexo/QualitySettings.h"

namespace LMKernal {

// The caller owns the returned texture and has to release and destroy it. Wrap mode and sample
// count are set before Create, which allocates with them.
Vexo::RenderTexture* BlenderBase::CreateRenderTexture(int width, int height, int depth,
                                                      Vexo::RenderTextureFormat format, bool usequaAnti) {
  const bool linear = Vexo::QualitySettings::activeColorSpace() == Vexo::ColorSpace::Linear;
  auto* rt =
      new Vexo::RenderTexture(width, height, depth, format,
                              linear ? Vexo::RenderTextureReadWrite::sRGB : Vexo::RenderTextureReadWrite::Default);
  rt->SetWrapMode(Vexo::TextureWrapMode::Clamp);
  if (usequaAnti && Vexo::QualitySettings::antiAliasing() > 0)
    rt->SetAntiAliasing(Vexo::QualitySettings::antiAliasing());
  rt->Create();
  return rt;
}

// The count is checked before any element is read, so a YUV frame with two textures fails without
// touching index 2. Textures beyond the needed ones are ignored.
bool BlenderBase::HasCameraTextures(const UniversalTextureFrame& frame) {
  const size_t need = frame.textureType == TextureType::YUV ? 3 : 1;
  if (frame.textures.size() < need) return false;
  for (size_t i = 0; i < need; ++i)
    if (!frame.textures[i]) return false;
  return true;
}

}  // namespace LMKernal
