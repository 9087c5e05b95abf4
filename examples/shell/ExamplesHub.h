#pragma once
// Switches between the example scenes with touch swipes: a touch x above 0.8 loads the next scene
// of m_Scenes, below -0.8 the previous one. Loads are locked for a second, so a held swipe steps
// once a second, not every frame. One instance lives across scene loads (the later scenes' hubs
// remove themselves), which keeps its index and lock. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace Examples {

class ExamplesHub : public LMKernal::SingletonBehaviour<ExamplesHub> {
 public:
  static constexpr float SWIPE_THRESHOLD = 0.8f;
  static constexpr float LOCK_SECONDS = 1.0f;

  // The scene names in the hub's order.
  static const std::vector<std::string>& SceneNames();
  // Part of the build and not the active scene.
  static bool CanLoadScene(std::string_view name);

  int CurrentIndex() const { return m_CurrentIndex; }
  // An index outside 0 ... count - 1 becomes 0.
  void SetCurrentIndex(int index);
  bool IsLock() const { return m_IsLock; }
  const std::vector<std::string>& Scenes() const { return m_Scenes; }

  void LoadNextScene();
  void LoadPreviousScene();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Step(int delta);

  std::vector<std::string> m_Scenes = SceneNames();
  int m_CurrentIndex = 0;
  bool m_IsLock = false;
};

}  // namespace Examples
