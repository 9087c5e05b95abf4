#pragma once
// A loaded scene, by value: a handle plus what the scene manager knows about it.
#include <string>
#include <vector>

namespace Vexo {

class GameObject;

struct Scene {
  int handle = 0;  // 0: no scene

  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  int buildIndex() const;  // -1 for scenes outside the build list
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
  friend bool operator!=(const Scene& a, const Scene& b) { return a.handle != b.handle; }
};

}  // namespace Vexo
