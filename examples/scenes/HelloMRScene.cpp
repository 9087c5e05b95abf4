#include "scenes/HelloMRScene.h"

#include "app/LocalRotator.h"
#include "scenes/ExampleProps.h"
#include "scenes/SessionScene.h"
#include "shell/LMHomeMenu.h"
#include "shell/ShellUI.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"

namespace Examples {

void HelloMRScene::Build() {
  SessionScene::BuildSessionRig();
  Props::AddInput();
  Props::Primitive(Vexo::PrimitiveType::Cube, Vexo::Color(0.9f, 0.25f, 0.2f, 1), {-0.28f, 0.02f, 1.7f},
                   {0.22f, 0.22f, 0.22f}, "RedCube");
  Props::Primitive(Vexo::PrimitiveType::Sphere, Vexo::Color(0.2f, 0.45f, 0.95f, 1), {0.3f, 0.02f, 1.8f},
                   {0.25f, 0.25f, 0.25f}, "BlueSphere");
  Vexo::GameObject* swing = Props::Primitive(Vexo::PrimitiveType::Cube, Vexo::Color(0.3f, 0.85f, 0.35f, 1),
                                             {0, 0.05f, 1.7f}, {0.3f, 0.05f, 0.15f}, "SwingingBar");
  auto* rotator = swing->AddComponent<App::LocalRotator>();
  rotator->Curve = Vexo::AnimationCurve(
      {Vexo::Keyframe(0, 0), Vexo::Keyframe(0.25f, 1), Vexo::Keyframe(0.75f, -1), Vexo::Keyframe(1, 0)});
  rotator->LoopLength = 3;
  rotator->MaxAngle = 35;
  rotator->Axis = {0, 0, 1};

  // A button on the resting laser's path that opens the home menu (as the HOME button does).
  Vexo::GameObject* homeObject = Vexo::GameObject::Create("HomePanel");
  homeObject->transform()->SetPosition({0.2f, -0.33f, 1.5f});
  Vexo::Canvas* panel = ShellUI::MakePanel("HomePanelCanvas", homeObject->transform(), {320, 110});
  Vexo::Button* home = ShellUI::MakeButton("OpenHomeMenu", panel->gameObject(), "Home menu", {300, 90}, {});
  home->onClick().AddListener([] { LMHomeMenu::Show(); });
}

}  // namespace Examples
