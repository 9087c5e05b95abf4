#pragma once
// The build list of named scenes and the active scene. A scene is made by a builder function that
// creates its objects. LoadScene takes effect at the end of the current frame (or at the start of
// the next Player::Step when called between frames): the active scene's objects are destroyed,
// except those marked DontDestroyOnLoad, then the new scene's builder runs.
#include <functional>
#include <string>
#include <string_view>

#include "vexo/Scene.h"

namespace Vexo {

class SceneManager {
 public:
  static constexpr int kDontDestroyOnLoadHandle = 1;
  using Builder = std::function<void()>;

  // Adds (or replaces) a scene in the build list; returns its build index.
  static int AddToBuild(std::string name, Builder builder);
  static bool IsInBuild(std::string_view name);
  static int sceneCountInBuildSettings();
  static std::string NameOfBuildIndex(int buildIndex);  // empty when out of range

  // A name or index not in the build list logs an error naming it and changes nothing.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static bool isLoadPending();

  static Scene GetActiveScene();
  static Scene GetSceneByName(std::string_view name);  // among loaded scenes; invalid when none
  static int sceneCount();                             // loaded scenes, not counting DontDestroyOnLoad

  // Called after each scene load, once the new scene's objects exist.
  static int AddSceneLoadedListener(std::function<void(Scene)> listener);
  static void RemoveSceneLoadedListener(int id);

 private:
  friend class Player;
  static void ApplyPendingLoad();
  static void Reset();
};

}  // namespace Vexo
