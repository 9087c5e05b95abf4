#pragma once
// The behaviour of the "RGBCamera" scene: plays a camera view of the format the scene parameter
// asks for, puts its texture(s) on the object's renderer, reads the frame number the simulator
// stamps into each image back from the texture shown, and keeps the scene report current.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "camera/CameraImageFormat.h"
#include "camera/CameraTextureFrame.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "vexo/Behaviour.h"

namespace Examples {

class RGBCameraExample : public Vexo::Behaviour {
 public:
  // Frame number of the test pattern in a texture whose rows run bottom-up (RGB24 or the Y plane
  // in Alpha8); false when no number is found.
  static bool ReadFrameNumber(const Vexo::Texture2D* texture, uint32_t& number);
  // The same from `pixels` of a w x h image of `bpp` bytes a pixel, rows top-down or bottom-up.
  static bool ReadFrameNumber(std::span<const uint8_t> pixels, int w, int h, int bpp, bool topDown, uint32_t& number);
  // The format named by the "format" parameter; false (RGB_888 in `format`) for another name.
  static bool ParseFormat(const std::string& text, LMKernal::CameraImageFormat& format);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnRgbFrame(const LMKernal::CameraTextureFrame& frame);
  void OnYuvFrame(const LMKernal::LMRGBCamTextureYUV::YUVTextureFrame& frame);
  // One frame shown, with the number read from it (null when none was found).
  void Shown(const Vexo::Texture2D* texture, const uint32_t* read);
  void Report();

  LMKernal::CameraImageFormat m_Format = LMKernal::CameraImageFormat::RGB_888;
  std::unique_ptr<LMKernal::LMRGBCamTexture> m_Rgb;
  std::unique_ptr<LMKernal::LMRGBCamTextureYUV> m_Yuv;
  uint64_t m_ReceivedAtStart = 0;
  uint64_t m_LateAtStart = 0;
  int m_Width = 0, m_Height = 0;
  int64_t m_Shown = 0;
  int64_t m_First = -1, m_Last = -1;
  int64_t m_Dropped = 0;
  int64_t m_Unreadable = 0;
};

}  // namespace Examples
