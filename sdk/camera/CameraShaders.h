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
  static Vexo::Shader* YUVToRGB();
  // A material of that shader for the current colour space.
  static Vexo::Material* NewYUVMaterial();
};

}  // namespace LMKernal
