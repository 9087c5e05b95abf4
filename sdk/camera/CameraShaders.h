#pragma once
// Shaders that show camera textures. Main thread only.
namespace Vexo {
class Material;
class Shader;
}  // namespace Vexo

namespace LMKernal {

class CameraShaders {
 public:
  // "Camera/Shaders/YUVToRGB": the three planes of an LMRGBCamTextureYUV view ("_MainTex" Y,
  // "_UTex" U, "_VTex" V) converted with full-range BT.601 (the camera's encoding), times
  // "_Color". Registered on first use.
  static constexpr const char* kYUVToRGB = "Camera/Shaders/YUVToRGB";
  // The kYUVToRGB shader, registered on first use.
  static Vexo::Shader* YUVToRGB();
  // A material of that shader for the current colour space.
  static Vexo::Material* NewYUVMaterial();
  // GLSL `vec3 YuvToRgb(float y, float u, float v)`: full-range BT.601 from plane samples in
  // [0, 1], clamped; for other shaders that read the camera's planes.
  static const char* YuvToRgbFunction();
};

}  // namespace LMKernal
