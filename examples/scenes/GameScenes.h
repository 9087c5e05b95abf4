#pragma once
// The three game scenes built from the app's components, on the session rig so the glasses show
// them. Each reports what was spawned (by template) and hit (by object) in the scene report.
//   "App-Orbs": three lanes of falling orbs of three colours, one every half second.
//   "App-Shooter": the mouse aims a gun; a left click fires two bullets and hits the target under
//     the mouse (each target is a 3D mouse button).
//   "App-Spawners": a timed spawner (also on "Jump"), a wave spawner, and a 3D button that makes a
//     card under the "Canvas".
namespace Examples {

class GameScenes {
 public:
  static constexpr const char* OrbsName = "App-Orbs";
  static constexpr const char* ShooterName = "App-Shooter";
  static constexpr const char* SpawnersName = "App-Spawners";
  static void BuildOrbs();
  static void BuildShooter();
  static void BuildSpawners();
};

}  // namespace Examples
