/*
 * Keeps one process-wide list of named layers, where a layer's index is its value and its id comes
 * from a counter starting at 1, as "Default" holds 0.
 */
#include "vexo/ui/SortingLayer.h"

#include <vector>

namespace Vexo {

namespace {
struct Layer {
  int id;
  std::string name;
};
struct Layers {
  std::vector<Layer> order{{0, "Default"}};
  int nextId = 1;
};
Layers& State() {
  static Layers layers;
  return layers;
}
}  // namespace

int SortingLayer::Add(std::string_view name) {
  // Looking first keeps names unique: adding "A", "B" and "A" again returns 1, 2 and 1.
  if (int id = NameToID(name); id >= 0) return id;
  Layers& s = State();
  s.order.push_back({s.nextId, std::string(name)});
  return s.nextId++;
}

int SortingLayer::NameToID(std::string_view name) {
  for (const Layer& l : State().order)
    if (l.name == name) return l.id;
  return -1;
}

std::string SortingLayer::IDToName(int id) {
  for (const Layer& l : State().order)
    if (l.id == id) return l.name;
  return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
  const std::vector<Layer>& order = State().order;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].id == id) return static_cast<int>(i);
  return 0;
}

// The id counter restarts too, so an id kept from before may later name another layer.
void SortingLayer::ResetForTests() { State() = Layers{}; }

}  // namespace Vexo
