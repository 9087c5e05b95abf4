/*
 * Builds three small games from App components. Each builder first calls StartGameScene for the
 * glasses rig, input, report and mouse camera, then adds its own objects. Things that move and
 * expire come from Mover templates, which the spawning components copy while the scene runs. Click
 * listeners count hits in App::GameStats, and GameReport carries those counts into the scene
 * report. The scene buttons link the games in a ring: Orbs to Shooter, Shooter to Spawners,
 * Spawners to Orbs.
 */
#include "scenes/GameScenes.h"

#include <memory>
#include <string>

#include <cmath>

#include "ExampleScenes.h"
#include "input/LMInput.h"
#include "vexo/Mathf.h"
#include "app/AutoDestroy.h"
#include "app/ChangeSceneWithButton.h"
#include "app/ForwardMovement.h"
#include "app/GameManager.h"
#include "app/GameStats.h"
#include "app/LocalRotator.h"
#include "app/MakeItButton.h"
#include "app/MeshRendererOrder.h"
#include "app/OrbGenerator.h"
#include "app/PlayerMovement.h"
#include "app/PlayerShooting.h"
#include "app/Spawner.h"
#include "app/WaveSpawner.h"
#include "scenes/ExampleProps.h"
#include "scenes/SessionScene.h"
#include "shell/ShellUI.h"
#include "vexo/BoxCollider.h"
#include "vexo/GameObject.h"
#include "vexo/Input.h"
#include "vexo/Physics.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"

namespace Examples {
namespace {

using Vexo::Color;
using Vexo::PrimitiveType;
using Vexo::Vector3;

// Copies what the game components counted into the scene report, every frame.
class GameReport : public Vexo::Behaviour {
 protected:
  // The counts are static and outlast a scene, so without this reset a game would start with the
  // previous one's numbers.
  void Awake() override { App::GameStats::Reset(); }
  void LateUpdate() override {
    auto& values = SceneReport().values;
    values["spawned"] = App::GameStats::Spawned();
    values["spawned_total"] = App::GameStats::TotalSpawned();
    values["hits"] = App::GameStats::Hits();
    // The total is summed afresh from the counts per object: Target1 hit twice and Target3 once
    // gives 3.
    int hits = 0;
    for (const auto& [name, n] : App::GameStats::Hits()) hits += n;
    values["hits_total"] = hits;
  }
};

// Turns its object to look along the ray from the main camera through the mouse.
class AimAtMouse : public Vexo::Behaviour {
 protected:
  void Update() override {
    Vexo::Camera* camera = Vexo::Camera::main();
    if (!camera) return;
    Vexo::Ray ray = camera->ScreenPointToRay(Vexo::Input::mousePosition());
    Vexo::RaycastHit hit;
    // When the ray meets no collider, the aim point is 20 units along it, so the object still
    // follows the mouse over empty space.
    Vector3 target = Vexo::Physics::Raycast(ray, hit) ? hit.point : ray.GetPoint(20);
    Vector3 dir = target - transform()->position();
    // A direction of almost no length gives no usable rotation. The limit is on the squared
    // length, so 1e-6 means a distance of 0.001; closer than that, the old rotation stays.
    if (dir.sqrMagnitude() > 1e-6f) transform()->SetRotation(Vexo::Quaternion::LookRotation(dir));
  }
};

// The engine's main camera for the mouse: the glasses' cameras render only into the eye
// textures and stay disabled, so rays from the mouse start here, at the head, with one eye's
// field of view over the screen. It draws nothing itself.
class MouseCamera : public Vexo::Behaviour {
 public:
  static constexpr int kExecutionOrder = -100;  // before the game components read it

 protected:
  void Update() override {
    // Without a head transform the camera keeps its last pose.
    if (Vexo::Transform* head = LMKernal::LMInput::CameraCenter())
      transform()->SetPositionAndRotation(head->position(), head->rotation());
  }
};

void StartGameScene() {
  SessionScene::BuildSessionRig();
  Props::AddInput();
  Vexo::GameObject::Create("GameReport")->AddComponent<GameReport>();
  Vexo::GameObject* mouse = Vexo::GameObject::Create("MouseCamera");
  mouse->SetTag("MainCamera");
  auto* camera = mouse->AddComponent<Vexo::Camera>();
  camera->SetCullingMask(0);
  camera->SetClearFlags(Vexo::CameraClearFlags::Nothing);
  // 0.26 is the tangent of half the angle: atan(0.26) is about 14.6 degrees, so the field of view
  // is about 29.2 degrees.
  camera->SetFieldOfView(2.0f * std::atan(0.26f) * Vexo::Mathf::Rad2Deg);
  mouse->AddComponent<MouseCamera>();
}

// A template: a primitive that moves along `heading` at `speed` and goes after `life` seconds;
// its body sits at `offset` from where the copy is made.
App::Template Mover(const std::string& name, PrimitiveType type, Color color, float scale, Vector3 heading, float speed,
                    float life, Vector3 offset = Vector3::zero()) {
  // Captures by value, because the template is built into copies long after Mover's arguments are
  // gone.
  return std::make_shared<Vexo::Prefab>(name, [=](Vexo::GameObject& root) {
    // The timer sits on the root and the movement on the child body, so the root stays where the
    // copy was made while the body travels, and both go together.
    root.AddComponent<App::AutoDestroy>()->delay = life;
    Vexo::GameObject* body = Vexo::GameObject::Create(name + "Body");
    body->transform()->SetParent(root.transform(), false);
    body->transform()->SetLocalPosition(offset);
    // ForwardMovement below gets only a speed, so this rotation is what sets the direction of
    // travel.
    body->transform()->SetLocalRotation(Vexo::Quaternion::LookRotation(heading));
    body->transform()->SetLocalScale({scale, scale, scale});
    Props::AddMesh(*body, type, color);
    body->AddComponent<App::ForwardMovement>()->speed = speed;
    body->AddComponent<App::MeshRendererOrder>()->Order = 1;
  });
}

// A UI button on a small panel that switches to another game.
void SceneButton(const std::string& label, const std::string& scene, Vector3 position) {
  Vexo::GameObject* holder = Vexo::GameObject::Create("SceneSwitch-" + scene);
  holder->transform()->SetPosition(position);
  auto* changer = holder->AddComponent<App::ChangeSceneWithButton>();
  Vexo::Canvas* panel = ShellUI::MakePanel("SceneSwitchPanel", holder->transform(), {420, 110});
  // Shrinks the panel from layout units to world size: 420 by 110 becomes 1.68 by 0.44.
  panel->transform()->SetLocalScale({0.004f, 0.004f, 0.004f});
  Vexo::Button* b = ShellUI::MakeButton("SceneSwitchButton", panel->gameObject(), label, {400, 90}, {});
  // The listener holds a Ref and checks it on each click, so a click after the component has gone
  // does nothing. The scene name is copied and must match one on the build list.
  Vexo::Ref<App::ChangeSceneWithButton> ref = changer;
  b->onClick().AddListener([ref, scene] {
    if (App::ChangeSceneWithButton* c = ref.Get()) c->LoadScene(scene);
  });
}

}  // namespace

void GameScenes::BuildOrbs() {
  StartGameScene();
  auto* generator = Vexo::GameObject::Create("OrbGenerator")->AddComponent<App::OrbGenerator>();
  // Colours and names pair up by index, and the loop below counts to 3, so change all three
  // together.
  const Color colours[] = {Color(0.95f, 0.25f, 0.2f, 1), Color(0.25f, 0.85f, 0.3f, 1), Color(0.25f, 0.45f, 0.95f, 1)};
  const char* names[] = {"Orb-Red", "Orb-Green", "Orb-Blue"};
  // Copies are made at height 5 above the head's plane, as the generator does; the orbs' bodies
  // fall 6 m ahead and 3.5 m lower, so they cross the view.
  for (int i = 0; i < 3; ++i)
    generator->orbFall.push_back(
        Mover(names[i], PrimitiveType::Sphere, colours[i], 0.4f, {0, -1, 0}, 1.5f, 3.0f, {0, -3.4f, 6}));
  // An orb copied at height 5 has its body at 1.6 and falls 1.5 a second for 3 seconds, to -2.9,
  // so it passes these lanes at -1.2 after about 1.9 seconds.
  for (float x : {-1.5f, 0.0f, 1.5f})
    Props::Primitive(PrimitiveType::Cube, Color(0.35f, 0.35f, 0.4f, 1), {x, -1.2f, 6}, {1.2f, 0.06f, 0.8f}, "Lane");
  Vexo::GameObject* sign =
      Props::Primitive(PrimitiveType::Cube, Color(0.95f, 0.8f, 0.2f, 1), {0, -1.45f, 5.6f}, {3.6f, 0.1f, 0.1f}, "Sign");
  auto* rotator = sign->AddComponent<App::LocalRotator>();
  rotator->Curve = Vexo::AnimationCurve::EaseInOut(0, -1, 1, 1);
  rotator->LoopLength = 2;
  rotator->Axis = {0, 0, 1};
  rotator->MaxAngle = 8;
  SceneButton("Shooter", ShooterName, {-1.4f, -0.9f, 3.0f});
}

void GameScenes::BuildShooter() {
  StartGameScene();
  Vexo::GameObject* gun = Props::Primitive(PrimitiveType::Cube, Color(0.6f, 0.6f, 0.65f, 1), {0.25f, -0.35f, 0.6f},
                                           {0.06f, 0.06f, 0.25f}, "Gun");
  gun->AddComponent<AimAtMouse>();
  Vexo::GameObject* muzzle = Vexo::GameObject::Create("Muzzle");
  muzzle->transform()->SetParent(gun->transform(), false);
  // Local units are scaled by the gun's 0.25 depth: 0.6 becomes 0.15, just beyond the front face
  // at 0.125, so bullets start outside the gun.
  muzzle->transform()->SetLocalPosition({0, 0, 0.6f});
  auto* shooting = gun->AddComponent<App::PlayerShooting>();
  // At speed 12 for one second a bullet covers 12 units, enough to pass the targets at depth 6.
  // Mover gives it no collider; hits are counted by the targets' click listeners.
  shooting->blueprint = Mover("Bullet", PrimitiveType::Sphere, Color(1, 0.9f, 0.3f, 1), 0.05f, {0, 0, 1}, 12, 1.0f);
  shooting->shootpoint = muzzle;
  // Five targets across the view; a click on one counts a hit and sends it spinning.
  for (int i = 0; i < 5; ++i) {
    // The name is also the key of the hit count. For i = 1 this is Target2, at x -0.8 and raised
    // to 0.35; targets with even i stay at height 0.
    const std::string name = "Target" + std::to_string(i + 1);
    Vexo::GameObject* target =
        Props::Primitive(PrimitiveType::Cube, Color(0.9f, 0.3f, 0.3f, 1),
                         {-1.6f + 0.8f * float(i), i % 2 ? 0.35f : 0.0f, 6}, {0.5f, 0.5f, 0.1f}, name);
    // Also gives AimAtMouse's ray something to hit, so the gun points at the target's surface.
    target->AddComponent<Vexo::BoxCollider>();
    auto* rotator = target->AddComponent<App::LocalRotator>();
    rotator->Curve = Vexo::AnimationCurve::Linear(0, 0, 1, 0);  // still until hit
    rotator->LoopLength = 1;
    auto* button = target->AddComponent<App::MakeItButton>();
    Vexo::Ref<App::LocalRotator> spin = rotator;
    Vexo::Ref<Vexo::MeshRenderer> look = target->GetComponent<Vexo::MeshRenderer>();
    button->vexoEvent.AddListener([name, spin, look] {
      App::GameStats::CountHit(name);
      if (App::LocalRotator* r = spin.Get()) {
        // 24 times the angle of 15 is 360, a whole turn. Later clicks set the same values again
        // but still add to the count.
        r->Curve = Vexo::AnimationCurve::Linear(0, 0, 1, 24);
        r->MaxAngle = 15;
      }
      // Swaps the material instead of recolouring it: the five targets share one red material, so
      // a colour change there would turn them all green.
      if (Vexo::MeshRenderer* m = look.Get()) m->SetMaterial(Props::SharedMaterial(Color(0.3f, 0.85f, 0.35f, 1)));
    });
  }
  SceneButton("Spawners", SpawnersName, {-1.4f, -0.9f, 3.0f});
}

void GameScenes::BuildSpawners() {
  StartGameScene();
  Vexo::GameObject* timed = Props::Primitive(PrimitiveType::Cylinder, Color(0.3f, 0.7f, 0.9f, 1), {-1.0f, -0.5f, 4},
                                             {0.2f, 0.05f, 0.2f}, "TimedSpawner");
  auto* spawner = timed->AddComponent<App::Spawner>();
  // Rises 0.6 a second for 3 seconds, so a copy goes after climbing 1.8; the wave's copies below
  // climb 2.4.
  spawner->objToSpawn = Mover("Timed", PrimitiveType::Cube, Color(0.3f, 0.7f, 0.9f, 1), 0.15f, {0, 1, 0}, 0.6f, 3);
  spawner->originalTime = 1.0f;
  spawner->timeLeft = 1.0f;

  Vexo::GameObject* waves = Props::Primitive(PrimitiveType::Cylinder, Color(0.9f, 0.6f, 0.2f, 1), {1.0f, -0.5f, 4},
                                             {0.2f, 0.05f, 0.2f}, "WaveSpawner");
  auto* wave = waves->AddComponent<App::WaveSpawner>();
  wave->blueprint = Mover("Wave", PrimitiveType::Sphere, Color(0.9f, 0.6f, 0.2f, 1), 0.15f, {0, 1, 0}, 0.8f, 3);
  wave->startTime = 1.0f;
  wave->spawnRate = 0.5f;
  wave->endTime = 4.0f;

  // The 3D button: a click on the cube makes a card under the canvas.
  Vexo::GameObject* canvas = Vexo::GameObject::Create("Canvas");
  // The manager is handed only the card template, never this object, so check how it finds its
  // parent before renaming or removing the canvas.
  canvas->transform()->SetPosition({0, 0.6f, 4});
  auto* manager = Vexo::GameObject::Create("GameManager")->AddComponent<App::GameManager>();
  // Unlike Mover's templates, the card has its mesh and scale on the root itself, with no child
  // body.
  manager->whatToSpawn = std::make_shared<Vexo::Prefab>("Card", [](Vexo::GameObject& root) {
    Props::AddMesh(root, PrimitiveType::Quad, Color(0.95f, 0.95f, 0.9f, 1));
    root.transform()->SetLocalScale({0.3f, 0.2f, 1});
    root.AddComponent<App::AutoDestroy>()->delay = 2;
  });
  Vexo::GameObject* pad = Props::Primitive(PrimitiveType::Cube, Color(0.85f, 0.2f, 0.6f, 1), {0, -0.1f, 4},
                                           {0.5f, 0.5f, 0.5f}, "SpawnButton");
  pad->AddComponent<Vexo::BoxCollider>();
  auto* button = pad->AddComponent<App::MakeItButton>();
  Vexo::Ref<App::GameManager> ref = manager;
  button->vexoEvent.AddListener([ref] {
    App::GameStats::CountHit("SpawnButton");
    if (App::GameManager* m = ref.Get()) m->ButtonClick();
  });
  Vexo::GameObject* walker = Props::Primitive(PrimitiveType::Sphere, Color(0.5f, 0.9f, 0.5f, 1), {-2, -0.8f, 5},
                                              {0.15f, 0.15f, 0.15f}, "Walker");
  // Turns forward from +Z to +X, so the walker faces across the view from its start on the left.
  walker->transform()->SetRotation(Vexo::Quaternion::Euler(0, 90, 0));
  walker->AddComponent<App::PlayerMovement>()->speed = 0.01f;
  walker->AddComponent<App::AutoDestroy>()->delay = 6;
  SceneButton("Orbs", OrbsName, {1.4f, -0.9f, 3.0f});
}

}  // namespace Examples
