#pragma once
// Base of every texture: size, sampling state and the GL texture name for native code.
// An engine asset: made with `new`, freed with Object::Destroy/DestroyImmediate, held as Ref<T>.
// Main thread only; the GL object lives on the render thread and is deleted in stream order.
#include <cstdint>
#include <string>

#include "vexo/Object.h"

namespace Vexo {

struct GpuTexture;

enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Object {
 public:
  ~Texture() override;

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  int mipmapCount() const { return m_MipCount; }
  TextureWrapMode wrapMode() const { return m_WrapMode; }
  void SetWrapMode(TextureWrapMode mode);
  FilterMode filterMode() const { return m_FilterMode; }
  void SetFilterMode(FilterMode mode);

  // The GL texture name (as a pointer-sized value), valid on the render thread and in native
  // code called there. Null when the texture has no GPU storage (a released render texture).
  virtual void* GetNativeTexturePtr();

  // Internal: the render-thread object (null when none).
  GpuTexture* Gpu() const { return m_Gpu; }

 protected:
  Texture() = default;
  // Replaces the GPU object: the old one is deleted in stream order.
  void SetGpu(GpuTexture* gpu);
  void PostSamplerState();
  void DeleteGpu();

  int m_Width = 0;
  int m_Height = 0;
  int m_MipCount = 1;
  TextureWrapMode m_WrapMode = TextureWrapMode::Repeat;
  FilterMode m_FilterMode = FilterMode::Bilinear;
  GpuTexture* m_Gpu = nullptr;
  uintptr_t m_NativeName = 0;  // cached answer of GetNativeTexturePtr
};

}  // namespace Vexo
