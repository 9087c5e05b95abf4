/*
 * Keeps a position in a fixed list of scenes and moves it by one for each accepted swipe. Update
 * reads the touch, Step takes the lock, moves the index and loads the scene, and a delayed call
 * releases the lock. The scene menus share SceneNames and CanLoadScene.
 */
#include "shell/ExamplesHub.h"

#include <algorithm>

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "vexo/SceneManager.h"

namespace Examples {

const std::vector<std::string>& ExamplesHub::SceneNames() {
  static const std::vector<std::string> names = {"HelloMR",           "ImageTracking", "Input-ControllerInfo",
                                                 "Input-Interaction", "RGBCamera",     "RGBCamera-Capture",
                                                 "RGBCamera-Record"};
  return names;
}

bool ExamplesHub::CanLoadScene(std::string_view name) {
  if (!Vexo::SceneManager::IsInBuild(name)) return false;
  Vexo::Scene active = Vexo::SceneManager::GetActiveScene();
  return !(active.IsValid() && active.name() == name);
}

// Stepping on from the last of the seven scenes gives 7, which becomes 0; stepping back from the
// first gives -1, which also becomes 0.
void ExamplesHub::SetCurrentIndex(int index) {
  m_CurrentIndex = index >= 0 && index < static_cast<int>(m_Scenes.size()) ? index : 0;
}

void ExamplesHub::Awake() { SingletonBehaviour<ExamplesHub>::Awake(); }

void ExamplesHub::OnDestroy() { SingletonBehaviour<ExamplesHub>::OnDestroy(); }

void ExamplesHub::Start() {
  // Started inside one of its scenes, the hub counts from there.
  Vexo::Scene active = Vexo::SceneManager::GetActiveScene();
  if (!active.IsValid()) return;
  auto it = std::find(m_Scenes.begin(), m_Scenes.end(), active.name());
  if (it != m_Scenes.end()) SetCurrentIndex(static_cast<int>(it - m_Scenes.begin()));
}

void ExamplesHub::Update() {
  const float x = LMKernal::LMInput::GetTouch().x;
  if (x > SWIPE_THRESHOLD) {
    LoadNextScene();
  } else if (x < -SWIPE_THRESHOLD) {
    LoadPreviousScene();
  }
}

void ExamplesHub::LoadNextScene() { Step(+1); }
void ExamplesHub::LoadPreviousScene() { Step(-1); }

void ExamplesHub::Step(int delta) {
  if (m_IsLock) return;
  m_IsLock = true;
  // The index moves even if the scene can't be loaded, so the next swipe goes past a scene absent
  // from the build instead of stopping at it.
  SetCurrentIndex(m_CurrentIndex + delta);
  const std::string& name = m_Scenes[static_cast<size_t>(m_CurrentIndex)];
  if (CanLoadScene(name)) {
    LMKernal::LMDebugger::Info("[ExamplesHub] Load scene {0}", name);
    Vexo::SceneManager::LoadScene(name);
  }
  Invoke([this] { m_IsLock = false; }, LOCK_SECONDS, "Unlock");
}

}  // namespace Examples
