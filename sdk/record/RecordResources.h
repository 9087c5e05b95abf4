#pragma once
// The assets capture loads by path: the shaders "Record/Shaders/...", the default capture image
// "Record/Textures/captureDefault" and the capture rig templates "Record/Blueprints/...".
// Register() is idempotent and cheap once done; the capture context calls it before loading.
// Main thread.
#include <cstdint>
#include <vector>

#include "vexo/graphics/Texture2D.h"

namespace LMKernal {

// Pixels of a texture asset; each Load makes its own engine texture from them.
struct RecordTextureAsset {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // RGB24, rows bottom-up
  Vexo::Texture2D* CreateTexture() const;
};

class RecordResources {
 public:
  static constexpr const char* LMBackground = "Record/Shaders/LMBackground";
  static constexpr const char* LMBackgroundYUV = "Record/Shaders/LMBackgroundYUV";
  static constexpr const char* NormalTexture = "Record/Shaders/NormalTexture";
  static constexpr const char* AlphaBlend = "Record/Shaders/AlphaBlend";
  static constexpr const char* AlphaBlendYUV = "Record/Shaders/AlphaBlendYUV";
  static constexpr const char* NormalBlend = "Record/Shaders/NormalBlend";
  static constexpr const char* NormalBlendYUV = "Record/Shaders/NormalBlendYUV";
  static constexpr const char* CaptureDefaultTexture = "Record/Textures/captureDefault";
  static constexpr const char* RecorderBlueprint = "Record/Blueprints/LMRecorderBehaviour";
  static constexpr const char* CaptureBlueprint = "Record/Blueprints/LMCaptureBehaviour";
  // The layer of the capture camera's own object, which holds its background renderer.
  static constexpr int CAPTURE_BACKGROUND_LAYER = 30;

  static void Register();
  // The shader path of a pattern such as "Record/Shaders/LMBackground{0}" for a texture type.
  static const char* BackgroundShader(bool yuv) { return yuv ? LMBackgroundYUV : LMBackground; }
};

}  // namespace LMKernal
