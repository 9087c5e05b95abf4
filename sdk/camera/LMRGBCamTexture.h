#pragma once
// A camera view with one RGB texture (RGB24, no mipmaps), upright: the camera's top row is the
// texture's top row. The texture follows the frame's size. Main thread only.
#include <cstdint>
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
  // A copy of the last frame's bytes, rows top-down as the camera gives them. Made from the
  // texture's pixels when asked for, so a frame nobody reads the bytes of costs no extra copy.
  const std::vector<uint8_t>& RawData() const;

 protected:
  void OnRawDataUpdate(const FrameRawData& frame) override;
  void OnStopped() override;

 private:
  Vexo::Ref<Vexo::Texture2D> m_Texture;
  mutable std::vector<uint8_t> m_RawData;
  mutable bool m_RawDataStale = false;
};

}  // namespace LMKernal
