#pragma once
// GLSL ES 3.00 shader programs registered under a resource path ("Vexo/Unlit/Color").
//
// Source: either one text holding both stages, split by `#ifdef VERTEX` / `#ifdef FRAGMENT`, or
// a vertex and a fragment text. "#version 300 es" is added when missing. Vertex inputs:
//   layout(location = 0) in vec3 vexo_Vertex; 1: vexo_Normal; 2: vec2 vexo_TexCoord; 3: vec4 vexo_Color
// Uniforms the engine sets when the shader declares them:
//   mat4 vexo_MatrixMVP, vexo_ObjectToWorld, vexo_WorldToObject, vexo_MatrixV, vexo_MatrixP, vexo_MatrixVP;
//   vec3 vexo_LightDir (towards the light, world space), vexo_LightColor, vexo_Ambient, vexo_CameraPos;
//   float vexo_Time.
// Any other uniform is a material property of the same name ("_Color", "_MainTex").
// A source that names VEXO_NO_MAIN_TEXTURE is also built with it defined; draws whose material
// has no "_MainTex" texture use that build (which should draw what the shader draws with a white
// one, without sampling it). When that build fails it is logged and those draws use the shader.
//
// Compilation happens on the render thread; failures are logged with the path and GL's info log,
// and materials using the shader then draw nothing. Registered shaders live until exit (an engine
// asset the registry owns; registering a path again recompiles the same Shader). Main thread only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vexo/Object.h"

namespace Vexo {

struct GpuProgram;

enum class ShaderStatus : int32_t { Compiling = 0, Ready = 1, Failed = 2 };

class Shader : public Object {
 public:
  ~Shader() override;

  // Registers the shader at `path` (recompiling it when the path is taken) and starts compiling.
  static Shader* Register(std::string path, const std::string& source);
  static Shader* Register(std::string path, std::string vertexSource, std::string fragmentSource);
  // The shader registered at the path (the built-in ones included), or null with an error logged.
  static Shader* Find(std::string_view path);
  static bool Exists(std::string_view path);

  // Stable small id for a property name, used by materials and draw lists.
  static int PropertyToID(std::string_view name);
  static std::string IDToProperty(int id);

  // Waits for compilation to finish and tells whether the shader is usable.
  bool isSupported() const;
  ShaderStatus status() const { return ShaderStatus(m_Status->load()); }

  GpuProgram* Gpu() const { return m_Gpu; }

  // Built-in paths.
  static constexpr const char* kUnlitColor = "Vexo/Unlit/Color";
  static constexpr const char* kUnlitTexture = "Vexo/Unlit/Texture";
  static constexpr const char* kSimpleLit = "Vexo/SimpleLit";

 private:
  explicit Shader(std::string path);
  void Compile(std::string vertex, std::string fragment);

  GpuProgram* m_Gpu = nullptr;
  std::shared_ptr<std::atomic<int>> m_Status = std::make_shared<std::atomic<int>>(0);
};

}  // namespace Vexo
