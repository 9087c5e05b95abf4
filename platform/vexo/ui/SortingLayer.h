#pragma once
// Named sorting layers of canvases. Each layer has a stable id and a value (its place in the
// layer order); "Default" has id 0 and value 0. Layers added later sort above earlier ones.
#include <string>
#include <string_view>

namespace Vexo {

class SortingLayer {
 public:
  // Adds a layer at the top of the order and returns its id; an existing name returns its id.
  static int Add(std::string_view name);
  // Id of the named layer, or -1 when there is none.
  static int NameToID(std::string_view name);
  static std::string IDToName(int id);
  // Place of the layer in the order (0 for an unknown id, like "Default").
  static int GetLayerValueFromID(int id);
  // Forgets every layer but "Default" (tests).
  static void ResetForTests();
};

}  // namespace Vexo
