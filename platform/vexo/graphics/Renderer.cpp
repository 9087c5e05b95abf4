/*
 * Lists live renderers through their constructor and destructor, in a vector never freed so
 * renderers dying at exit still find it.
 */
#include "vexo/graphics/Renderer.h"

#include <algorithm>

namespace Vexo {

namespace {
std::vector<Renderer*>& Registry() {
  static auto* all = new std::vector<Renderer*>();
  return *all;
}
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() { std::erase(Registry(), this); }

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

}  // namespace Vexo
