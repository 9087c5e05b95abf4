#pragma once
// Source of the shaders every build has (unlit colour, unlit texture, simple lit, blit copy).
#include <span>

namespace Vexo {

struct BuiltinShaderSource {
  const char* path;
  const char* source;
};

std::span<const BuiltinShaderSource> BuiltinShaderSources();

}  // namespace Vexo
