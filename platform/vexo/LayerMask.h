#pragma once
// A set of layers as bits. Named layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; others can be named with SetLayerName.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Vexo {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }

  static int GetMask(std::initializer_list<std::string_view> names);  // unknown names add nothing
  static int NameToLayer(std::string_view name);                      // -1 when unknown
  static std::string LayerToName(int layer);                          // empty when unnamed
  static void SetLayerName(int layer, std::string name);
  static void ResetLayerNames();
};

}  // namespace Vexo
