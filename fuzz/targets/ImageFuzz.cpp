// PNG and JPEG bytes decoded into a texture through the engine's LoadImage: bad bytes are refused
// and leave the texture as it was; what decodes stays within the decoded-size cap.
#include <algorithm>

#include "targets/FuzzTargets.h"
#include "vexo/Debug.h"
#include "vexo/graphics/ImageCodec.h"
#include "vexo/graphics/Texture2D.h"

namespace LMFuzz {

int Image(const uint8_t* data, size_t size) {
  // Both decoded layouts (RGBA and RGB), kept for the process: the GL context starts once.
  static Vexo::Texture2D* textures[2] = {[] {
                                           Vexo::Debug::SetStderrEnabled(false);
                                           return new Vexo::Texture2D(4, 4, Vexo::TextureFormat::RGBA32, false);
                                         }(),
                                         new Vexo::Texture2D(4, 4, Vexo::TextureFormat::RGB24, false)};
  Vexo::Texture2D* tex = textures[size % 2];
  tex->Reinitialize(4, 4);
  const std::vector<uint8_t> before(tex->GetRawTextureData().begin(), tex->GetRawTextureData().end());
  if (!tex->LoadImage(std::span<const uint8_t>(data, size))) {
    LMFUZZ_CHECK(tex->width() == 4 && tex->height() == 4, "a refused image keeps the texture's size");
    LMFUZZ_CHECK(
        std::equal(before.begin(), before.end(), tex->GetRawTextureData().begin(), tex->GetRawTextureData().end()),
        "a refused image keeps the texture's pixels");
    return 0;
  }
  LMFUZZ_CHECK(tex->width() > 0 && tex->height() > 0, "a decoded image has pixels");
  LMFUZZ_CHECK(int64_t(tex->width()) * tex->height() <= Vexo::ImageCodec::kMaxDecodedPixels,
               "a decoded image stays within the size cap");
  return 0;
}

}  // namespace LMFuzz
