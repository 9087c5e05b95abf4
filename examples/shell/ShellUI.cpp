#include "shell/ShellUI.h"

#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/GraphicRaycaster.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/Text.h"

namespace Examples::ShellUI {
namespace {

Vexo::GameObject* Child(const std::string& name, Vexo::GameObject* parent, Vexo::Vector2 size, Vexo::Vector2 position) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<Vexo::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

}  // namespace

Vexo::Canvas* MakePanel(const std::string& name, Vexo::Transform* parent, Vexo::Vector2 size, Vexo::Color backdrop) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->SetLocalScale(Vexo::Vector3(kMetresPerUnit, kMetresPerUnit, kMetresPerUnit));
  auto* canvas = go->AddComponent<Vexo::Canvas>();
  go->GetComponent<Vexo::RectTransform>()->SetSizeDelta(size);
  go->AddComponent<Vexo::GraphicRaycaster>();
  Child(name + "Backdrop", go, size, {})->AddComponent<Vexo::Image>()->SetColor(backdrop);
  return canvas;
}

Vexo::Text* MakeLabel(const std::string& name, Vexo::GameObject* parent, const std::string& text, Vexo::Vector2 size,
                      Vexo::Vector2 position, float fontSize, Vexo::Color color) {
  auto* label = Child(name, parent, size, position)->AddComponent<Vexo::Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetAlignment(Vexo::TextAnchor::MiddleCenter);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  return label;
}

Vexo::Button* MakeButton(const std::string& name, Vexo::GameObject* parent, const std::string& label, Vexo::Vector2 size,
                         Vexo::Vector2 position, Vexo::Color color) {
  Vexo::GameObject* go = Child(name, parent, size, position);
  go->AddComponent<Vexo::Image>()->SetColor(color);
  auto* button = go->AddComponent<Vexo::Button>();
  MakeLabel(name + "Label", go, label, size, {}, size.y * 0.5f);
  return button;
}

}  // namespace Examples::ShellUI
