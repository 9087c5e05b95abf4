#pragma once
// "RGBCamera-Capture": the session and a few objects in photo mode; a TRIGGER click takes a
// photo to DIR/photos/IMG_{yyyyMMdd_HHmmss}_{n}.jpg (.png for format=PNG), an APP click a photo
// to memory that the scene shows on a quad. Reads blend, format, auto_adapt and camera_format
// (RGB_888 or YUV_420_888, the camera view it plays); reports every
// capture result and the files.
namespace Examples {

class RGBCameraCaptureScene {
 public:
  static constexpr const char* Name = "RGBCamera-Capture";
  static void Build();
};

}  // namespace Examples
