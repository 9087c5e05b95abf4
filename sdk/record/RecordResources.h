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
  // Width in pixels.
  int width = 0;
  // Height in pixels.
  int height = 0;
  std::vector<uint8_t> rgb;  // RGB24, rows bottom-up
  // A new engine texture of the pixels.
  Vexo::Texture2D* CreateTexture() const;
};

class RecordResources {
 public:
  // Draws the RGB camera image as a camera's background.
  static constexpr const char* LMBackground = "Record/Shaders/LMBackground";
  // Draws the YUV camera image as a camera's background.
  static constexpr const char* LMBackgroundYUV = "Record/Shaders/LMBackgroundYUV";
  // Copies a texture.
  static constexpr const char* NormalTexture = "Record/Shaders/NormalTexture";
  // Blends the virtual view over the RGB camera image by its alpha.
  static constexpr const char* AlphaBlend = "Record/Shaders/AlphaBlend";
  // Blends the virtual view over the YUV camera image by its alpha.
  static constexpr const char* AlphaBlendYUV = "Record/Shaders/AlphaBlendYUV";
  // Draws the RGB camera image alone.
  static constexpr const char* NormalBlend = "Record/Shaders/NormalBlend";
  // Draws the YUV camera image alone (converted to RGB).
  static constexpr const char* NormalBlendYUV = "Record/Shaders/NormalBlendYUV";
  // Lays the virtual view, warped through the camera's lens by a table, over the RGB camera image.
  static constexpr const char* LensBlend = "Record/Shaders/LensBlend";
  // The same over the YUV camera image.
  static constexpr const char* LensBlendYUV = "Record/Shaders/LensBlendYUV";
  // The image of frames without a camera.
  static constexpr const char* CaptureDefaultTexture = "Record/Textures/captureDefault";
  // The capture rig of a video session.
  static constexpr const char* RecorderBlueprint = "Record/Blueprints/LMRecorderBehaviour";
  // The capture rig of a photo session.
  static constexpr const char* CaptureBlueprint = "Record/Blueprints/LMCaptureBehaviour";
  // The layer of the capture camera's own object, which holds its background renderer.
  static constexpr int CAPTURE_BACKGROUND_LAYER = 30;

  // Registers the shaders, the default texture and the rig templates under their paths.
  static void Register();
  // The shader path of a pattern such as "Record/Shaders/LMBackground{0}" for a texture type.
  static const char* BackgroundShader(bool yuv) { return yuv ? LMBackgroundYUV : LMBackground; }
  // The lens blend's path for a texture type.
  static const char* LensBlendShader(bool yuv) { return yuv ? LensBlendYUV : LensBlend; }
};

}  // namespace LMKernal
