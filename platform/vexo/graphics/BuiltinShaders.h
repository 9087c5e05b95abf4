#pragma once
// Source of the shaders every build has (unlit colour, unlit texture, simple lit, blit copy).
#include <span>

namespace Vexo {

struct BuiltinShaderSource {
  const char* path;
  const char* source;
};

std::span<const BuiltinShaderSource> BuiltinShaderSources();

// Vertex stage of the quads Graphics::Blit draws (mesh "uv", position through vexo_MatrixMVP), for
// shaders that pair it with a fragment stage of their own.
const char* BlitVertexSource();

}  // namespace Vexo
