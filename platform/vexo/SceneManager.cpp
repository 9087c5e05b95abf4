/*
 * Keeps the list of scenes and a build list of named builder functions, and switches from one
 * scene to the next. LoadScene only notes a build index; the switch happens when ApplyPendingLoad
 * is called. A Scene is just a handle whose methods look up the shared state, so it still answers
 * after its scene is unloaded.
 */
#include "vexo/SceneManager.h"

#include <fmt/format.h>

#include <vector>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Time.h"
#include "vexo/World.h"

namespace Vexo {
namespace {

// Unloading clears `loaded` but keeps the row, so an old Scene still knows its name and build
// index.
struct SceneInfo {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool loaded = false;
};

struct BuildEntry {
  std::string name;
  SceneManager::Builder builder;
};

struct SceneState {
  std::vector<BuildEntry> build;
  std::vector<SceneInfo> scenes;  // every scene ever made (handles are never reused)
  int active = 0;
  // Init, called by the constructor, makes this 3, since it gives handle 2 to "Untitled".
  int nextHandle = 2;
  int pending = -1;  // build index waiting to load
  std::vector<std::pair<int, std::function<void(Scene)>>> listeners;
  int nextListener = 0;

  SceneState() { Init(); }
  // Leaves the build list and listeners alone; Reset clears those itself. Handles start over here,
  // so don't keep a Scene across a Reset.
  void Init() {
    scenes.clear();
    scenes.push_back({SceneManager::kDontDestroyOnLoadHandle, "DontDestroyOnLoad", -1, true});
    scenes.push_back({2, "Untitled", -1, true});
    active = 2;
    nextHandle = 3;
    pending = -1;
  }
};

SceneState& State() {
  static SceneState s;
  return s;
}

// The pointer goes into the vector and lasts only until a scene is added. The same holds for the
// string reference from Scene::name.
const SceneInfo* Info(int handle) {
  for (const SceneInfo& i : State().scenes)
    if (i.handle == handle) return &i;
  return nullptr;
}

}  // namespace

bool Scene::IsValid() const { return Info(handle) != nullptr; }
bool Scene::isLoaded() const {
  const SceneInfo* i = Info(handle);
  return i && i->loaded;
}
const std::string& Scene::name() const {
  static const std::string kEmpty;
  const SceneInfo* i = Info(handle);
  return i ? i->name : kEmpty;
}
int Scene::buildIndex() const {
  const SceneInfo* i = Info(handle);
  return i ? i->buildIndex : -1;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  // Scans every game object. Objects hidden in the hierarchy are left out, and so out of rootCount
  // too.
  for (GameObject* go : detail::AllGameObjects())
    if (!go->transform()->parent() && go->scene().handle == handle && !go->IsDestroyed() &&
        !HasFlag(go->hideFlags(), HideFlags::HideInHierarchy))
      out.push_back(go);
  return out;
}
int Scene::rootCount() const { return int(GetRootGameObjects().size()); }

// Adding a known name swaps its builder and keeps its index, so build indices already handed out
// stay right.
int SceneManager::AddToBuild(std::string name, Builder builder) {
  auto& b = State().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) {
      b[i].builder = std::move(builder);
      return int(i);
    }
  b.push_back({std::move(name), std::move(builder)});
  return int(b.size()) - 1;
}

bool SceneManager::IsInBuild(std::string_view name) {
  for (auto& e : State().build)
    if (e.name == name) return true;
  return false;
}

int SceneManager::sceneCountInBuildSettings() { return int(State().build.size()); }

std::string SceneManager::NameOfBuildIndex(int i) {
  auto& b = State().build;
  return i >= 0 && i < int(b.size()) ? b[size_t(i)].name : std::string();
}

void SceneManager::LoadScene(std::string_view name) {
  auto& b = State().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) {
      // Overwrites an earlier request: of several loads before the next ApplyPendingLoad, only the
      // last happens.
      State().pending = int(i);
      return;
    }
  Debug::LogError(fmt::format("Scene '{}' is not in the build list; nothing was loaded.", name));
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(State().build.size())) {
    Debug::LogError(fmt::format("Scene with build index {} is not in the build list; nothing was loaded.", buildIndex));
    return;
  }
  State().pending = buildIndex;
}

bool SceneManager::isLoadPending() { return State().pending >= 0; }

Scene SceneManager::GetActiveScene() { return Scene{State().active}; }

Scene SceneManager::GetSceneByName(std::string_view name) {
  // Loading one build entry twice leaves two rows with the same name; the loaded test picks the
  // current one.
  for (const SceneInfo& i : State().scenes)
    if (i.loaded && i.name == name && i.handle != kDontDestroyOnLoadHandle) return Scene{i.handle};
  return Scene{};
}

// A load replaces the active scene, so there is one at a time; the DontDestroyOnLoad scene isn't
// counted.
int SceneManager::sceneCount() { return 1; }

int SceneManager::AddSceneLoadedListener(std::function<void(Scene)> listener) {
  int id = ++State().nextListener;
  State().listeners.emplace_back(id, std::move(listener));
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(State().listeners, [id](const auto& p) { return p.first == id; });
}

void SceneManager::ApplyPendingLoad() {
  SceneState& s = State();
  if (s.pending < 0) return;
  int index = s.pending;
  // Cleared before any callback runs, so a LoadScene made by the builder or a listener stays
  // pending for the next call.
  s.pending = -1;
  int old = s.active;
  // On the first load old is 2, next gets handle 3 and the counter moves to 4.
  SceneInfo next{s.nextHandle++, s.build[size_t(index)].name, index, true};
  s.scenes.push_back(next);
  // New objects made while the old scene goes (in OnDestroy, say) belong to the new one.
  s.active = next.handle;
  // Roots are collected first, since destroying changes the set of objects being walked. Refs are
  // used because destroying one root may destroy another, whose Get() then reads null.
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* go : detail::AllGameObjects())
    if (go->scene().handle == old && !go->transform()->parent()) doomed.push_back(go);
  for (auto& r : doomed) Object::DestroyImmediate(r.Get());
  // Done after the destruction, so OnDestroy code still sees the old scene as loaded.
  for (SceneInfo& i : s.scenes)
    if (i.handle == old) i.loaded = false;
  // Set before the builder runs, so code in the new scene already sees the new load time.
  Time::s_LevelLoadTime = Time::s_Time;
  Builder builder = s.build[size_t(index)].builder;  // a copy: the builder may edit the build list
  try {
    // A throwing builder is logged; the new scene stays active with what was built, and listeners
    // are still told.
    if (builder) builder();
  } catch (...) {
    detail::World::LogException(nullptr, fmt::format("the builder of scene '{}'", next.name).c_str());
  }
  // A copy, as listeners may add or remove listeners. Such changes count from the next load: one
  // removed during this round is still called.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) {
    try {
      fn(Scene{next.handle});
    } catch (...) {
      detail::World::LogException(nullptr, "a scene-loaded listener");
    }
  }
}

void SceneManager::Reset() {
  State().build.clear();
  // nextListener isn't reset, so an id from before can't remove a listener added later.
  State().listeners.clear();
  State().Init();
}

}  // namespace Vexo
