/*
 * Pairs a main-thread copy of the pixels, bottom row first, with a GL texture that posted jobs
 * fill. Writers get memory from WritablePixels, which moves to another PixelStore while an upload
 * still reads the current one, and PostUpload sends rows to the render thread. Image data given
 * top-down through ApplyTopDown is uploaded directly and turned into the copy only when something
 * needs it. ReadPixels goes the other way and waits for the render thread. Changes to the copy
 * reach the GPU through Apply, except in the methods that upload by themselves.
 */
#include "vexo/graphics/Texture2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "vexo/Debug.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/ImageCodec.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/StagingPool.h"

namespace Vexo {

namespace {

// Counts level 0 too, and halves each side down to 1: 8x2, 4x1, 2x1, 1x1 gives 4 levels.
int MipLevels(int w, int h) {
  int levels = 1;
  while (w > 1 || h > 1) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    ++levels;
  }
  return levels;
}

// Clamps before scaling, then rounds to nearest: 0.5 becomes 127.5 and so 128, and 1.7 becomes
// 255.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// In C++ the remainder of a negative number is negative, so the size or period is added before
// taking it again. With size 4, Repeat maps -1 to 3; Mirror, whose period is 8, maps 4 to 3, 5 to
// 2 and -1 to 0, so the edge pixel appears twice in a row.
int WrapCoord(int v, int size, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Clamp:
      return std::clamp(v, 0, size - 1);
    case TextureWrapMode::Repeat:
      return ((v % size) + size) % size;
    case TextureWrapMode::Mirror: {
      int period = 2 * size;
      int m = ((v % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
  }
  return std::clamp(v, 0, size - 1);
}

}  // namespace

// Each posted upload shares ownership of the store it reads, so the bytes stay alive when the
// texture is destroyed or moves on to another store. The acquire load in Busy pairs with the
// release in the upload job: once it sees 0, GL has finished reading and the bytes may be written.
struct Texture2D::PixelStore {
  std::vector<uint8_t> bytes;
  std::atomic<int> reading{0};  // uploads posted that have not run yet
  bool Busy() const { return reading.load(std::memory_order_acquire) != 0; }
};

// The reference is to the current store, so it must not be kept across a write: WritablePixels may
// switch stores.
const std::vector<uint8_t>& Texture2D::Pixels() const {
  TakeTopDownSource();
  return m_Pixels->bytes;
}

std::span<const uint8_t> Texture2D::GetRawTextureData() const { return Pixels(); }

// Turns a pending top-down image into the bottom-up copy, at the cost of one pass over the image;
// without one it does nothing. In an image 4 rows high, source row 0 lands in memory row 3.
void Texture2D::TakeTopDownSource() const {
  if (!m_TopDownSource) return;
  const std::shared_ptr<const std::vector<uint8_t>> source = std::move(m_TopDownSource);
  m_TopDownSource.reset();
  // An upload may still be reading the old bytes. Nothing is carried over to the other store, as
  // each row is overwritten below.
  if (m_Pixels->Busy()) {
    if (!m_Spare || m_Spare->Busy()) m_Spare = std::make_shared<PixelStore>();
    std::swap(m_Pixels, m_Spare);
  }
  std::vector<uint8_t>& dst = m_Pixels->bytes;
  dst.resize(source->size());
  const size_t stride = size_t(m_Width) * size_t(BytesPerPixel(m_Format));
  for (int y = 0; y < m_Height; ++y)
    std::memcpy(dst.data() + size_t(m_Height - 1 - y) * stride, source->data() + size_t(y) * stride, stride);
}

// Returns memory that no posted upload is reading. With `keep` false the contents are unspecified
// and the caller has to write the whole image; with `keep` true the current image is there to be
// changed in part. Ask again after posting an upload, since the store returned earlier is then
// busy.
uint8_t* Texture2D::WritablePixels(bool keep) {
  if (keep)
    TakeTopDownSource();
  else
    m_TopDownSource.reset();
  if (!m_Pixels->Busy()) return m_Pixels->bytes.data();
  if (!m_Spare || m_Spare->Busy()) m_Spare = std::make_shared<PixelStore>();
  std::swap(m_Pixels, m_Spare);
  // After the swap the spare is the store still being uploaded. Reading it here is fine, as the
  // render thread only reads it too.
  const std::vector<uint8_t>& previous = m_Spare->bytes;
  m_Pixels->bytes.resize(previous.size());
  if (keep) std::memcpy(m_Pixels->bytes.data(), previous.data(), previous.size());
  return m_Pixels->bytes.data();
}

// Starts over with `size` zero bytes; 0 frees the memory and the spare store. m_Pixels itself is
// never left null, which the other methods count on. A busy store is replaced, not cleared,
// because its upload still needs the bytes.
void Texture2D::ResetPixels(size_t size) {
  m_TopDownSource.reset();
  if (!m_Pixels || m_Pixels->Busy()) m_Pixels = std::make_shared<PixelStore>();
  if (size) {
    m_Pixels->bytes.assign(size, 0);
  } else {
    m_Pixels->bytes.clear();
    m_Pixels->bytes.shrink_to_fit();
    m_Spare.reset();
  }
}

namespace {

// Render thread: before a whole-image upload of a texture without mips, switch to the texture's
// other GL texture (made at its second such upload), which the last frame's draws did not read:
// writing into one they read makes the driver wait until they are done. Draws read the name
// when they run, so those posted before the upload keep the old image.
void SwapForWholeUpload(GpuTexture& gpu) {
  if (gpu.mipCount != 1) return;
  // The count rises only until the spare exists: the first upload makes it 1 and writes in place,
  // the second makes it 2 and creates the spare. A texture filled once thus never takes the memory
  // of two.
  if (!gpu.spare && ++gpu.fullUploads >= 2) {
    GLint params[8];
    const GLenum names[8] = {GL_TEXTURE_WRAP_S,    GL_TEXTURE_WRAP_T,    GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER,
                             GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,  GL_TEXTURE_SWIZZLE_A};
    // Sampling and swizzle state belongs to each GL texture, so the new one has to be given the
    // same values or the image would change look with each swap.
    glBindTexture(GL_TEXTURE_2D, gpu.tex);
    for (int i = 0; i < 8; ++i) glGetTexParameteriv(GL_TEXTURE_2D, names[i], &params[i]);
    glGenTextures(1, &gpu.spare);
    glBindTexture(GL_TEXTURE_2D, gpu.spare);
    glTexStorage2D(GL_TEXTURE_2D, 1, gpu.internalFormat, gpu.width, gpu.height);
    for (int i = 0; i < 8; ++i) glTexParameteri(GL_TEXTURE_2D, names[i], params[i]);
  }
  // From here on `tex` is the one to write and to draw; the caller must bind it after this call,
  // not before.
  if (gpu.spare) std::swap(gpu.tex, gpu.spare);
}

}  // namespace

// Sends memory rows [y, y + rows) of the current store. `startsWholeImage` promises that this
// upload and those posted right after it cover the whole image: after a swap the texture holds an
// older picture, so rows left out would show it.
void Texture2D::PostUpload(int y, int rows, bool mips, bool startsWholeImage) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device || !m_Gpu) return;
  std::shared_ptr<PixelStore> store = m_Pixels;
  // Counted before posting, so the store is busy from this moment and the next WritablePixels call
  // can't hand it out.
  store->reading.fetch_add(1, std::memory_order_relaxed);
  const size_t offset = size_t(y) * size_t(m_Width) * size_t(BytesPerPixel(m_Format));
  // The shared pointer moves into the job, so the failure path needs its own pointer; m_Pixels
  // still keeps the store alive there.
  PixelStore* raw = store.get();
  // A name handed to native code stays the texture's name.
  const bool swap = startsWholeImage && !mips && m_NativeName == 0;
  if (!device->Post("Texture2D.Apply", [gpu = m_Gpu, store = std::move(store), offset, y, rows, mips, swap] {
        if (swap) SwapForWholeUpload(*gpu);
        glBindTexture(GL_TEXTURE_2D, gpu->tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, gpu->width, rows, gpu->format, GL_UNSIGNED_BYTE,
                        store->bytes.data() + offset);
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        store->reading.fetch_sub(1, std::memory_order_release);
      }))
    raw->reading.fetch_sub(1, std::memory_order_relaxed);  // dropped: the device has shut down
}

int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return 1;
    case TextureFormat::RGB24:
      return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
      return 4;
  }
  return 4;
}

const char* ToString(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return "Alpha8";
    case TextureFormat::RGB24:
      return "RGB24";
    case TextureFormat::RGBA32:
      return "RGBA32";
    case TextureFormat::ARGB32:
      return "ARGB32";
  }
  return "Unknown";
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : m_Format(format), m_Linear(linear) {
  Allocate(width, height, format, mipChain);
}

// A bad size is logged and replaced by 1x1, so the object always has pixels. The size, format and
// mip count are set first because ResetPixels and CreateGpu work from them. The GL texture is a
// new one, so a native name obtained earlier no longer belongs to this texture.
void Texture2D::Allocate(int width, int height, TextureFormat format, bool mipChain) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Debug::LogError(fmt::format("[Texture2D] invalid size {}x{}, using 1x1", width, height));
    width = height = 1;
  }
  m_Width = width;
  m_Height = height;
  m_Format = format;
  m_MipCount = mipChain ? MipLevels(width, height) : 1;
  ResetPixels(Level0Size());
  CreateGpu();
}

// Sums the levels with the same halving as MipLevels: a 4x4 RGBA32 texture with mips needs 64 + 16
// + 4 = 84 bytes.
size_t Texture2D::ChainSize() const {
  size_t total = 0;
  int w = m_Width, h = m_Height;
  for (int i = 0; i < m_MipCount; ++i) {
    total += size_t(w) * h * BytesPerPixel(m_Format);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return total;
}

// Makes storage only; the pixels arrive with a later upload. Without a device the texture lives on
// as a main-thread copy, and the upload methods check for the missing GPU object.
void Texture2D::CreateGpu() {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    SetGpu(nullptr);
    return;
  }
  // Affects the colour formats alone: Alpha8 stays GL_R8 in either colour space.
  bool srgb = !m_Linear && detail::LinearColorSpace();
  auto* gpu = new GpuTexture();
  gpu->width = m_Width;
  gpu->height = m_Height;
  gpu->mipCount = m_MipCount;
  switch (m_Format) {
    case TextureFormat::Alpha8:
      gpu->internalFormat = GL_R8, gpu->format = GL_RED, gpu->bytesPerPixel = 1;
      break;
    case TextureFormat::RGB24:
      gpu->internalFormat = srgb ? GL_SRGB8 : GL_RGB8, gpu->format = GL_RGB, gpu->bytesPerPixel = 3;
      break;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
      gpu->internalFormat = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, gpu->format = GL_RGBA, gpu->bytesPerPixel = 4;
      break;
  }
  // The object is published before its GL name exists. That works because `tex` is read by jobs,
  // and those posted later run after the one below.
  SetGpu(gpu);
  TextureFormat format = m_Format;
  device->Post("CreateTexture2D", [gpu, format] {
    glGenTextures(1, &gpu->tex);
    glBindTexture(GL_TEXTURE_2D, gpu->tex);
    glTexStorage2D(GL_TEXTURE_2D, gpu->mipCount, gpu->internalFormat, gpu->width, gpu->height);
    if (format == TextureFormat::ARGB32) {
      // Bytes are A,R,G,B in memory: read them back into place when sampling.
      const GLint swizzle[4] = {GL_GREEN, GL_BLUE, GL_ALPHA, GL_RED};
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else if (format == TextureFormat::Alpha8) {
      // The single stored channel is read as alpha over white, the same (1, 1, 1, a) that GetPixel
      // returns.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  // Must follow the creation job, as it sets parameters on the name made there.
  PostSamplerState();
}

// Takes either level 0 alone or the whole mip chain, but copies only level 0. Any other size is
// refused with the texture unchanged. The GPU sees the data at the next Apply.
bool Texture2D::LoadRawTextureData(const void* data, size_t size) {
  const size_t level0 = Level0Size();
  const size_t chain = ChainSize();
  if (!data || (size != level0 && size != chain)) {
    Debug::LogError(
        fmt::format("[Texture2D] LoadRawTextureData: {} bytes given, but a {}x{} {} texture needs {} bytes{}", size,
                    m_Width, m_Height, Vexo::ToString(m_Format), level0,
                    chain != level0 ? fmt::format(" ({} with its mip chain)", chain) : std::string()));
    return false;
  }
  // Mip levels beyond 0 are rebuilt by Apply.
  std::memcpy(WritablePixels(false), data, level0);
  return true;
}

bool Texture2D::CheckTopDownSize(size_t size, const char* what) const {
  const size_t level0 = Level0Size();
  if (size == level0) return true;
  Debug::LogError(fmt::format("[Texture2D] {}: {} bytes given, but a {}x{} {} texture needs {} bytes", what, size,
                              m_Width, m_Height, Vexo::ToString(m_Format), level0));
  return false;
}

bool Texture2D::LoadRawTextureDataTopDown(const void* data, size_t size) {
  if (!data || !CheckTopDownSize(size, "LoadRawTextureDataTopDown")) return false;
  const size_t stride = size_t(m_Width) * BytesPerPixel(m_Format);
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // The old image need not be kept, because the loop writes each row.
  uint8_t* dst = WritablePixels(false);
  for (int y = 0; y < m_Height; ++y)
    std::memcpy(dst + size_t(m_Height - 1 - y) * stride, src + size_t(y) * stride, stride);
  return true;
}

// Copies and posts the image in bands, so the render thread can start on the first while the rest
// is still being copied. With 300 rows, band 0 is image rows 0 to 74, which become memory rows 225
// to 299. Levels beyond 0 are not rebuilt.
bool Texture2D::LoadRawTextureDataTopDownAndApply(const void* data, size_t size) {
  if (!data || !CheckTopDownSize(size, "LoadRawTextureDataTopDown")) return false;
  if (!m_Readable) {
    Debug::LogError("[Texture2D] Apply: texture is not readable");
    return false;
  }
  const size_t stride = size_t(m_Width) * BytesPerPixel(m_Format);
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // Fetched once for all bands: after the first post the store is busy, and asking again would
  // switch to another store and split the image. Writing on is allowed because a posted band
  // covers rows this loop doesn't touch again.
  uint8_t* dst = WritablePixels(false);
  // Top-down rows [top, bottom) of the image are memory rows [height - bottom, height - top).
  const int bands = m_Height >= 256 ? 4 : 1;
  for (int b = 0; b < bands; ++b) {
    const int top = m_Height * b / bands, bottom = m_Height * (b + 1) / bands;
    for (int y = top; y < bottom; ++y)
      std::memcpy(dst + size_t(m_Height - 1 - y) * stride, src + size_t(y) * stride, stride);
    // Only the first band may swap GL textures; a swap at each band would spread the image over
    // both.
    PostUpload(m_Height - bottom, bottom - top, false, b == 0);
  }
  return true;
}

// Shares the caller's bytes instead of copying them, so they must not change after the call: the
// job reads them later, and so does TakeTopDownSource if the copy is needed. True without a GPU
// object means that the main-thread side has the image. Levels beyond 0 are not rebuilt.
bool Texture2D::ApplyTopDown(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  if (!bytes || !CheckTopDownSize(bytes->size(), "ApplyTopDown")) return false;
  if (!m_Readable) {
    Debug::LogError("[Texture2D] Apply: texture is not readable");
    return false;
  }
  m_TopDownSource = bytes;
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device || !m_Gpu) return true;
  const bool swap = m_NativeName == 0;  // a name handed to native code stays the texture's name
  device->Post("Texture2D.ApplyTopDown", [gpu = m_Gpu, bytes = std::move(bytes), swap] {
    if (swap) SwapForWholeUpload(*gpu);
    glBindTexture(GL_TEXTURE_2D, gpu->tex);
    // The rows turned bottom-up a band at a time in a buffer small enough to stay in cache, and
    // each band uploaded from there while it is warm: the image is read from memory once.
    const size_t stride = size_t(gpu->width) * size_t(gpu->bytesPerPixel);
    // A band is 192 KiB of whole rows, at least one: at 1024 RGBA32 pixels the stride is 4096
    // bytes, which gives 48 rows.
    const int bandRows = std::max(1, int((size_t(192) << 10) / stride));
    // Kept between uploads, so a steady stream of frames doesn't allocate each time.
    thread_local std::vector<uint8_t> band;
    band.resize(size_t(bandRows) * stride);
    for (int top = 0; top < gpu->height; top += bandRows) {
      const int rows = std::min(bandRows, gpu->height - top);
      for (int r = 0; r < rows; ++r)
        std::memcpy(band.data() + size_t(rows - 1 - r) * stride, bytes->data() + size_t(top + r) * stride, stride);
      // With 100 rows and bands of 48, the bands go to y 52, 4 and 0; the last has only 4 rows.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, gpu->height - top - rows, gpu->width, rows, gpu->format, GL_UNSIGNED_BYTE,
                      band.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  return true;
}

// Coordinates outside the image follow the wrap mode, and y 0 is the bottom row. The first read
// after ApplyTopDown pays for turning the image over.
Color Texture2D::GetPixel(int x, int y) const {
  x = WrapCoord(x, m_Width, m_WrapMode);
  y = WrapCoord(y, m_Height, m_WrapMode);
  const uint8_t* p = Pixels().data() + (size_t(y) * m_Width + x) * BytesPerPixel(m_Format);
  constexpr float k = 1.0f / 255.0f;
  switch (m_Format) {
    case TextureFormat::Alpha8:
      return Color(1, 1, 1, p[0] * k);
    case TextureFormat::RGB24:
      return Color(p[0] * k, p[1] * k, p[2] * k, 1);
    case TextureFormat::RGBA32:
      return Color(p[0] * k, p[1] * k, p[2] * k, p[3] * k);
    case TextureFormat::ARGB32:
      return Color(p[1] * k, p[2] * k, p[3] * k, p[0] * k);
  }
  return Color();
}

// Outside coordinates are ignored here, not wrapped as in GetPixel. If an upload is pending, the
// first call copies the whole image to another store; the calls after it write in place until the
// next upload.
void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  uint8_t* p = WritablePixels(true) + (size_t(y) * m_Width + x) * BytesPerPixel(m_Format);
  switch (m_Format) {
    case TextureFormat::Alpha8:
      p[0] = ToByte(c.a);
      break;
    case TextureFormat::RGB24:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
      break;
    case TextureFormat::RGBA32:
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
      break;
    case TextureFormat::ARGB32:
      p[0] = ToByte(c.a), p[1] = ToByte(c.r), p[2] = ToByte(c.g), p[3] = ToByte(c.b);
      break;
  }
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half steps, hence the 0.5: with width 4, u 0.5 gives 1.5, an even mix of
  // columns 1 and 2.
  float fx = u * float(m_Width) - 0.5f;
  float fy = v * float(m_Height) - 0.5f;
  // Floor, not a cast, since a cast rounds towards zero: u 0 gives -0.5, which must become column
  // -1 with weight 0.5. GetPixel then wraps the -1.
  int x0 = int(std::floor(fx));
  int y0 = int(std::floor(fy));
  float tx = fx - float(x0), ty = fy - float(y0);
  Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
  Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
  auto lerp = [](Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  };
  return lerp(lerp(c00, c10, tx), lerp(c01, c11, tx), ty);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<uint8_t> rgba = ToRGBA(false);
  std::vector<Color32> out(size_t(m_Width) * m_Height);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = Color32(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
  return out;
}

// The count must match exactly, otherwise nothing changes. Formats without a channel drop it:
// RGB24 loses alpha, and Alpha8 keeps nothing else.
void Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != size_t(m_Width) * m_Height) {
    Debug::LogError(fmt::format("[Texture2D] SetPixels32: {} colours given for {} pixels", colors.size(),
                                size_t(m_Width) * m_Height));
    return;
  }
  const int bpp = BytesPerPixel(m_Format);
  uint8_t* pixels = WritablePixels(false);
  for (size_t i = 0; i < colors.size(); ++i) {
    uint8_t* p = pixels + i * bpp;
    const Color32& c = colors[i];
    switch (m_Format) {
      case TextureFormat::Alpha8:
        p[0] = c.a;
        break;
      case TextureFormat::RGB24:
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        break;
      case TextureFormat::RGBA32:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        break;
      case TextureFormat::ARGB32:
        p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b;
        break;
    }
  }
}

// Rows stay in memory order, bottom first. Channels a format lacks are filled with 255, so Alpha8
// comes out white with its alpha and RGB24 opaque.
std::vector<uint8_t> Texture2D::ToRGBA(bool dropAlpha) const {
  const size_t n = size_t(m_Width) * m_Height;
  const int outBpp = dropAlpha ? 3 : 4;
  std::vector<uint8_t> out(n * outBpp);
  const uint8_t* p = Pixels().data();
  for (size_t i = 0; i < n; ++i) {
    uint8_t r, g, b, a;
    switch (m_Format) {
      case TextureFormat::Alpha8:
        r = g = b = 255, a = p[i];
        break;
      case TextureFormat::RGB24:
        r = p[i * 3], g = p[i * 3 + 1], b = p[i * 3 + 2], a = 255;
        break;
      case TextureFormat::RGBA32:
        r = p[i * 4], g = p[i * 4 + 1], b = p[i * 4 + 2], a = p[i * 4 + 3];
        break;
      // ARGB32, the one format left, stores alpha first.
      default:
        a = p[i * 4], r = p[i * 4 + 1], g = p[i * 4 + 2], b = p[i * 4 + 3];
        break;
    }
    uint8_t* o = out.data() + i * outBpp;
    o[0] = r, o[1] = g, o[2] = b;
    if (!dropAlpha) o[3] = a;
  }
  return out;
}

// Copies a rectangle of the active render texture, or of the backbuffer, into the main-thread
// copy, and blocks until the render thread has done it. The GL texture keeps its old image until
// Apply.
void Texture2D::ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps) {
  (void)recalculateMipMaps;  // mips are rebuilt by Apply
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    Debug::LogError("[Texture2D] ReadPixels: no graphics device");
    return;
  }
  RenderTexture* active = RenderTexture::active();
  GpuTexture* src = active ? active->EnsureCreated() : Graphics::DefaultBackbuffer();
  int srcW = active ? active->width() : Graphics::DefaultBackbufferWidth();
  int srcH = active ? active->height() : Graphics::DefaultBackbufferHeight();
  if (!src) {
    Debug::LogError("[Texture2D] ReadPixels: no render target to read");
    return;
  }
  int sx = int(std::lround(source.x)), sy = int(std::lround(source.y));
  int w = int(std::lround(source.width)), h = int(std::lround(source.height));
  // Clip to both the source and this texture, as reading outside either is an error.
  int x0 = std::max({sx, 0, sx - destX}), y0 = std::max({sy, 0, sy - destY});
  // The right and top edges are limited by what is left of this texture: sx 10, width 8 and destX
  // 3 allow columns up to 15, exclusive.
  int x1 = std::min({sx + w, srcW, sx + (m_Width - destX)}), y1 = std::min({sy + h, srcH, sy + (m_Height - destY)});
  if (x0 != sx || y0 != sy || x1 != sx + w || y1 != sy + h)
    Debug::LogError(
        fmt::format("[Texture2D] ReadPixels: rect ({}, {}, {}, {}) into ({}, {}) is out of bounds of "
                    "the {}x{} source or the {}x{} texture; clipped",
                    sx, sy, w, h, destX, destY, srcW, srcH, m_Width, m_Height));
  if (x1 <= x0 || y1 <= y0) return;
  // GLES reads float framebuffers as floats, so the unsigned byte read below would be an error.
  if (src->internalFormat == GL_RGBA16F) {
    Debug::LogError("[Texture2D] ReadPixels: reading a half-float render texture is not supported");
    return;
  }
  const int rw = x1 - x0, rh = y1 - y0;
  // What was clipped on the left or bottom moves the destination as well: sx 0 and destX -2 give
  // x0 2, so dx is 0.
  const int dx = destX + (x0 - sx), dy = destY + (y0 - sy);
  const int bpp = BytesPerPixel(m_Format);
  // A partial read keeps the rest of the copy.
  uint8_t* dst = WritablePixels(rw != m_Width || rh != m_Height);
  const int texW = m_Width;
  const TextureFormat format = m_Format;
  // A one-channel source has its value in red, so an Alpha8 texture takes red from it instead of
  // alpha.
  const bool single = src->format == GL_RED;
  // Capturing the bare `dst` works only because this call waits: the main thread can't switch or
  // free the store in the meantime.
  device->PostAndWait("ReadPixels", [=] {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src->fbo);
    if (format == TextureFormat::RGBA32 && !single) {
      // Straight into the pixel copy, rows strided by the texture's width (the row length is
      // left alone for full-width reads, which keeps the driver on its fast path).
      if (rw != texW) glPixelStorei(GL_PACK_ROW_LENGTH, texW);
      glReadPixels(x0, y0, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, dst + (size_t(dy) * texW + dx) * 4);
      // The pack row length is context state; left set, it would skew later reads by other jobs.
      if (rw != texW) glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    } else {
      std::vector<uint8_t> tmp = StagingPool::Acquire(size_t(rw) * rh * 4);
      glReadPixels(x0, y0, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
      for (int row = 0; row < rh; ++row) {
        const uint8_t* s = tmp.data() + size_t(row) * rw * 4;
        uint8_t* d = dst + (size_t(dy + row) * texW + dx) * bpp;
        for (int i = 0; i < rw; ++i, s += 4, d += bpp) {
          switch (format) {
            case TextureFormat::Alpha8:
              d[0] = single ? s[0] : s[3];
              break;
            case TextureFormat::RGB24:
              d[0] = s[0], d[1] = s[1], d[2] = s[2];
              break;
            case TextureFormat::RGBA32:
              d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
              break;
            case TextureFormat::ARGB32:
              d[0] = s[3], d[1] = s[0], d[2] = s[1], d[3] = s[2];
              break;
          }
        }
      }
      StagingPool::Release(std::move(tmp));
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  });
}

// Without a device or GPU object this returns first, so the copy then stays and the texture stays
// readable whatever `makeNoLongerReadable` says.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device || !m_Gpu) return;
  if (!m_Readable) {
    Debug::LogError("[Texture2D] Apply: texture is not readable");
    return;
  }
  // PostUpload sends m_Pixels as it stands, so a pending top-down image must be turned into it
  // first or old pixels would go up.
  TakeTopDownSource();
  PostUpload(0, m_Height, updateMipmaps && m_MipCount > 1, true);
  if (makeNoLongerReadable) {
    m_Readable = false;
    ResetPixels(0);  // the upload keeps what it reads until it has run
  }
}

bool Texture2D::Reinitialize(int width, int height) { return Reinitialize(width, height, m_Format, m_MipCount > 1); }

// Unlike the constructor, this refuses a bad size and leaves the texture as it was. On success the
// old pixels are lost, the copy is zeroed, and a texture whose copy was dropped becomes readable
// again.
bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Debug::LogError(fmt::format("[Texture2D] Reinitialize: invalid size {}x{}", width, height));
    return false;
  }
  m_Readable = true;
  Allocate(width, height, format, mipChain);
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  if (!m_Readable) {
    Debug::LogError("[Texture2D] EncodeToPNG: texture is not readable");
    return out;
  }
  std::string error;
  // RGBA32 and RGB24 already have the byte order the encoder is given, so they skip the
  // conversion; the others go through ToRGBA.
  bool ok = m_Format == TextureFormat::RGBA32 ? ImageCodec::EncodePNG(Pixels().data(), m_Width, m_Height, 4, out, error)
            : m_Format == TextureFormat::RGB24
                ? ImageCodec::EncodePNG(Pixels().data(), m_Width, m_Height, 3, out, error)
                : ImageCodec::EncodePNG(ToRGBA(false).data(), m_Width, m_Height, 4, out, error);
  if (!ok) Debug::LogError(fmt::format("[Texture2D] EncodeToPNG failed: {}", error));
  return out;
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
  std::vector<uint8_t> out;
  if (!m_Readable) {
    Debug::LogError("[Texture2D] EncodeToJPG: texture is not readable");
    return out;
  }
  // Out-of-range quality is pulled in, not refused: 0 becomes 1 and 250 becomes 100.
  quality = std::clamp(quality, 1, 100);
  std::string error;
  // JPEG has no alpha, so the other formats are encoded as three channels with alpha dropped.
  bool ok = m_Format == TextureFormat::RGB24
                ? ImageCodec::EncodeJPG(Pixels().data(), m_Width, m_Height, 3, quality, out, error)
                : ImageCodec::EncodeJPG(ToRGBA(true).data(), m_Width, m_Height, 3, quality, out, error);
  if (!ok) Debug::LogError(fmt::format("[Texture2D] EncodeToJPG failed: {}", error));
  return out;
}

// Decodes before touching the texture, so bad data leaves the old image in place. The texture then
// takes the image's size and keeps its format and whether it has mips, except that Alpha8 becomes
// RGBA32, since it could not hold colour.
bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  bool opaque = false;
  std::string error;
  if (!ImageCodec::Decode(data, rgba, w, h, opaque, error)) {
    Debug::LogError(fmt::format("[Texture2D] LoadImage: {}", error));
    return false;
  }
  TextureFormat format = m_Format == TextureFormat::Alpha8 ? TextureFormat::RGBA32 : m_Format;
  m_Readable = true;
  // Must come before WritablePixels, because it resizes the copy to the new image.
  Allocate(w, h, format, m_MipCount > 1);
  const size_t n = size_t(w) * h;
  uint8_t* d = WritablePixels(false);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* s = rgba.data() + i * 4;
    switch (format) {
      case TextureFormat::RGB24:
        d[i * 3] = s[0], d[i * 3 + 1] = s[1], d[i * 3 + 2] = s[2];
        break;
      case TextureFormat::ARGB32:
        d[i * 4] = s[3], d[i * 4 + 1] = s[0], d[i * 4 + 2] = s[1], d[i * 4 + 3] = s[2];
        break;
      default:
        std::memcpy(d + i * 4, s, 4);
        break;
    }
  }
  // Uploads at once, so the caller needs no Apply of its own; mips are rebuilt if the texture has
  // them.
  Apply(true, markNonReadable);
  return true;
}

}  // namespace Vexo
