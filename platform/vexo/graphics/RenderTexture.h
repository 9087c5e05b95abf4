#pragma once
// A texture cameras and blits draw into: colour texture plus optional depth buffer and
// multisampled storage (resolved into the texture after each draw pass). Main thread only.
#include <cstdint>

#include "vexo/graphics/Texture.h"

namespace Vexo {

enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, R8 = 16 };
// Whether colour is stored sRGB-encoded; Default follows the active colour space.
enum class RenderTextureReadWrite : int32_t { Default = 0, Linear = 1, sRGB = 2 };

const char* ToString(RenderTextureFormat format);

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::Default,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  ~RenderTexture() override;

  // Size, depth, format and sampling count take effect at the next Create (setting them on a
  // created texture logs an error and is ignored, as the storage is fixed).
  void SetWidth(int width);
  void SetHeight(int height);
  int depth() const { return m_Depth; }
  void SetDepth(int depthBits);
  RenderTextureFormat format() const { return m_Format; }
  void SetFormat(RenderTextureFormat format);
  bool sRGB() const { return m_SRGB; }
  // 1 (none), 2, 4 or 8 samples.
  int antiAliasing() const { return m_Samples; }
  void SetAntiAliasing(int samples);

  // Makes the GPU storage. Returns false (logged) on bad sizes or when there is no GPU.
  bool Create();
  // Frees the GPU storage; the texture can be created again.
  void Release();
  bool IsCreated() const { return m_Gpu != nullptr; }

  void* GetNativeTexturePtr() override;

  // The render texture that ReadPixels reads and that draws without a target go to; null means
  // the default backbuffer.
  static RenderTexture* active();
  static void SetActive(RenderTexture* texture);

  // Creates the storage when it is missing; the render-thread object or null.
  GpuTexture* EnsureCreated();

 private:
  bool CheckNotCreated(const char* what);

  int m_Depth;
  RenderTextureFormat m_Format;
  RenderTextureReadWrite m_ReadWrite;
  bool m_SRGB = false;
  int m_Samples = 1;
};

}  // namespace Vexo
