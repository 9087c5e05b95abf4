#pragma once
// A camera view with one RGB texture (RGB24, no mipmaps), upright: the camera's top row is the
// texture's top row. The texture follows the frame's size. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Event.h"
#include "camera/CameraModelView.h"
#include "camera/CameraTextureFrame.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/Ref.h"

namespace LMKernal {

class LMRGBCamTexture : public CameraModelView {
 public:
  LMRGBCamTexture();
  ~LMRGBCamTexture() override;

  // Raised after each new frame reached the texture.
  Event<const CameraTextureFrame&> OnUpdate;
  // The last frame that reached the texture.
  CameraTextureFrame CurrentFrame;

  // A new texture of the proxy's size (1 x 1 while no image came yet).
  Vexo::Texture2D* CreateTexture();
  // The texture, made again when it was destroyed.
  Vexo::Texture2D* GetTexture();
  // The last frame's bytes, rows top-down as the camera gave them: the frame's own array, kept
  // (not copied) until the next frame replaces it.
  const std::vector<uint8_t>& RawData() const;

 protected:
  void OnRawDataUpdate(const FrameRawData& frame) override;
  void OnStopped() override;

 private:
  Vexo::Ref<Vexo::Texture2D> m_Texture;
  std::shared_ptr<const std::vector<uint8_t>> m_LastBytes;
};

}  // namespace LMKernal
