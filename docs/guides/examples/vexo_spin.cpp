/*
 * Registers a scene with one cube that turns about Y at 90 degrees a second, scaled by frame time,
 * then loads it and runs it.
 */
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"

class Spin : public Vexo::Behaviour {
 protected:
  void Update() override { transform()->Rotate({0, 90 * Vexo::Time::deltaTime(), 0}); }
};

int main() {
  Vexo::SceneManager::AddToBuild("Main", [] { Vexo::GameObject::Create("Cube")->AddComponent<Spin>(); });
  Vexo::SceneManager::LoadScene("Main");
  Vexo::Player::Run(120);  // 120 frames
  Vexo::Player::Shutdown();
}
