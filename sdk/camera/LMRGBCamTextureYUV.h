#pragma once
// A camera view with the Y, U and V planes in three single-channel textures (Alpha8, no
// mipmaps): Y at width x height, U and V at (width / 2) x (height / 2). Upright like the RGB
// view; textures and plane buffers follow the frame's size. Main thread only.
#include <cstdint>
#include <vector>

#include "base/Event.h"
#include "camera/CameraModelView.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/Ref.h"

namespace LMKernal {

class LMRGBCamTextureYUV : public CameraModelView {
 public:
  // One camera frame: its time stamp, gain and exposure, and a texture per plane.
  struct YUVTextureFrame {
    uint64_t timeStamp = 0;
    uint32_t gain = 0;
    uint32_t exposureTime = 0;
    Vexo::Ref<Vexo::Texture2D> textureY;
    Vexo::Ref<Vexo::Texture2D> textureU;
    Vexo::Ref<Vexo::Texture2D> textureV;
    // The planes of the last frame, rows top-down as the camera gives them.
    std::vector<uint8_t> YBuf;
    std::vector<uint8_t> UBuf;
    std::vector<uint8_t> VBuf;
  };

  LMRGBCamTextureYUV();
  ~LMRGBCamTextureYUV() override;

  // Raised after each frame that reached the textures.
  Event<const YUVTextureFrame&> OnUpdate;

  // Makes the three textures at the proxy's size when there are none.
  void CreateTex();
  const YUVTextureFrame& GetTexture();

 protected:
  void OnRawDataUpdate(const FrameRawData& frame) override;
  void OnStopped() override;
  // False (and nothing loaded) for a frame without bytes.
  bool LoadYUVTexture(const FrameRawData& frame);

 private:
  void CreateTex(int width, int height);
  void DestroyTextures();

  YUVTextureFrame m_FrameData;
};

}  // namespace LMKernal
