#pragma once
// A 2D texture with a processor-side copy of its pixels (rows bottom-up, like GL).
// Edits (SetPixel, LoadRawTextureData, ReadPixels, LoadImage) change the copy; Apply uploads it.
// The upload reads the copy itself, not a copy of it; an edit made while an upload still reads
// it goes into a second buffer (copy on write). Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vexo/Color.h"
#include "vexo/Color32.h"
#include "vexo/Rect.h"
#include "vexo/graphics/Texture.h"

namespace Vexo {

enum class TextureFormat : int32_t { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

int BytesPerPixel(TextureFormat format);
const char* ToString(TextureFormat format);

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
            bool linear = false);

  TextureFormat format() const { return m_Format; }

  // Copies raw bytes of the texture's format (level 0, or the whole mip chain) into the texture.
  // A size that matches neither logs an error and changes nothing.
  bool LoadRawTextureData(const void* data, size_t size);
  bool LoadRawTextureData(std::span<const uint8_t> data) { return LoadRawTextureData(data.data(), data.size()); }
  // The same for level-0 bytes whose rows run top-down (camera images, image files): the rows
  // are stored bottom-up, so the image stays upright.
  bool LoadRawTextureDataTopDown(const void* data, size_t size);
  // LoadRawTextureDataTopDown, then Apply(false): each band of rows goes to the render thread as
  // soon as it is in, so the copy of the rest overlaps the upload (camera images).
  bool LoadRawTextureDataTopDownAndApply(const void* data, size_t size);
  // Uploads level-0 bytes whose rows run top-down straight from the caller's array, which the
  // upload keeps alive until it has run: nothing is copied on this thread (camera images, whose
  // array the camera fills again only once nobody else holds it). The processor-side copy is
  // made from those bytes the first time something reads it. No mips.
  bool ApplyTopDown(std::shared_ptr<const std::vector<uint8_t>> bytes);
  // Level 0 pixels in the texture's format.
  std::span<const uint8_t> GetRawTextureData() const;

  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // Bilinear sample at normalised coordinates, honouring the wrap mode.
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(std::span<const Color32> colors);

  // Reads `source` (pixels, bottom-left origin) of the active render texture into this texture at
  // (destX, destY). Waits for the render thread.
  void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

  // Uploads the pixel copy; rebuilds the mip chain when asked and there is one.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // New size (and format); pixels become transparent black. Needs Apply to reach the GPU.
  bool Reinitialize(int width, int height);
  bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  bool Resize(int width, int height) { return Reinitialize(width, height); }

  std::vector<uint8_t> EncodeToPNG() const;
  std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
  // Decodes PNG or JPEG bytes: the texture takes the image's size (RGBA32, or RGB24 for an
  // opaque JPEG when the texture is RGB24) and is applied. Bad data: error, texture unchanged.
  bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);

 private:
  void Allocate(int width, int height, TextureFormat format, bool mipChain);
  void CreateGpu();
  size_t Level0Size() const { return size_t(m_Width) * m_Height * BytesPerPixel(m_Format); }
  size_t ChainSize() const;
  // Converts the texture's pixels to tightly packed RGBA8 (or RGB8 with alpha dropped).
  std::vector<uint8_t> ToRGBA(bool dropAlpha) const;
  bool CheckTopDownSize(size_t size, const char* what) const;
  // The pixel copy to read, and to write: an upload still reading it sends the write to the other
  // buffer, which takes the current pixels first when `keep`.
  const std::vector<uint8_t>& Pixels() const;
  uint8_t* WritablePixels(bool keep);
  // A new copy of `size` zero bytes (empty and without memory when 0).
  void ResetPixels(size_t size);
  // Turns the bytes of the last ApplyTopDown into the pixel copy, when they are not yet.
  void TakeTopDownSource() const;
  // Render-thread upload of memory rows [y, y + rows) of the current copy; `startsWholeImage`
  // when this and the uploads posted right after it replace every row.
  void PostUpload(int y, int rows, bool mips, bool startsWholeImage);

  TextureFormat m_Format;
  bool m_Linear;
  bool m_Readable = true;
  struct PixelStore;
  mutable std::shared_ptr<PixelStore> m_Pixels;  // never null
  mutable std::shared_ptr<PixelStore> m_Spare;   // the other buffer, once an edit met an upload
  // The bytes of the last ApplyTopDown while the pixel copy is not made from them yet.
  mutable std::shared_ptr<const std::vector<uint8_t>> m_TopDownSource;
};

}  // namespace Vexo
