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
    // Capture time on the glasses clock, in nanoseconds.
    uint64_t timeStamp = 0;
    // Always 0 here.
    uint32_t gain = 0;
    // Always 0 here.
    uint32_t exposureTime = 0;
    // The Y plane (width x height).
    Vexo::Ref<Vexo::Texture2D> textureY;
    // The U plane (half the width and height).
    Vexo::Ref<Vexo::Texture2D> textureU;
    // The V plane (half the width and height).
    Vexo::Ref<Vexo::Texture2D> textureV;
    // The planes of the last frame, rows top-down as the camera gives them.
    std::vector<uint8_t> YBuf;
    // The U plane of the last frame.
    std::vector<uint8_t> UBuf;
    // The V plane of the last frame.
    std::vector<uint8_t> VBuf;
  };

  LMRGBCamTextureYUV();
  ~LMRGBCamTextureYUV() override;

  // Raised after each frame that reached the textures.
  Event<const YUVTextureFrame&> OnUpdate;

  // Makes the three textures at the proxy's size when there are none.
  void CreateTex();
  // The last frame's textures and planes (textures made at the proxy's size when there are none).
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
