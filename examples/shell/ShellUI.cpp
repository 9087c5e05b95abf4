/*
 * Assembles panels, labels and buttons from engine components for the shell's menus and titles.
 * MakePanel sets the scale that makes canvas units millimetres, and what is placed under it
 * inherits that scale. Labels, buttons and the backdrop all start from Child, which sets parent,
 * size and position.
 */
#include "shell/ShellUI.h"

#include "pointer/CanvasRaycastTarget.h"
#include "pointer/LMButton.h"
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

// A null parent leaves the object at the top of the scene.
Vexo::GameObject* Child(const std::string& name, Vexo::GameObject* parent, Vexo::Vector2 size, Vexo::Vector2 position) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<Vexo::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

}  // namespace

// No position is set here, so callers move the parent or the returned canvas. A width of 600 units
// becomes 0.6 m, provided the parent is unscaled.
Vexo::Canvas* MakePanel(const std::string& name, Vexo::Transform* parent, Vexo::Vector2 size, Vexo::Color backdrop) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->SetLocalScale(Vexo::Vector3(kMetresPerUnit, kMetresPerUnit, kMetresPerUnit));
  // Added here, not left to the canvas: inside a template the object is inactive while it is built.
  go->AddComponent<Vexo::RectTransform>()->SetSizeDelta(size);
  auto* canvas = go->AddComponent<Vexo::Canvas>();
  go->AddComponent<Vexo::GraphicRaycaster>();
  go->AddComponent<LMKernal::CanvasRaycastTarget>();
  // The backdrop takes no hits, so the laser ends on the panel only where there is something.
  auto* image = Child(name + "Backdrop", go, size, {})->AddComponent<Vexo::Image>();
  image->SetColor(backdrop);
  image->SetRaycastTarget(false);
  return canvas;
}

Vexo::Text* MakeLabel(const std::string& name, Vexo::GameObject* parent, const std::string& text, Vexo::Vector2 size,
                      Vexo::Vector2 position, float fontSize, Vexo::Color color) {
  auto* label = Child(name, parent, size, position)->AddComponent<Vexo::Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetAlignment(Vexo::TextAnchor::MiddleCenter);
  label->SetColor(color);
  // A label lies over its button, so it must not take the hit meant for the button.
  label->SetRaycastTarget(false);
  return label;
}

// The font size follows the height: a button 100 units high gets 50, one of 56 gets 28. The
// component is an LMButton, returned as its base type.
Vexo::Button* MakeButton(const std::string& name, Vexo::GameObject* parent, const std::string& label,
                         Vexo::Vector2 size, Vexo::Vector2 position, Vexo::Color color) {
  Vexo::GameObject* go = Child(name, parent, size, position);
  go->AddComponent<Vexo::Image>()->SetColor(color);
  Vexo::Button* button = go->AddComponent<LMKernal::LMButton>();
  MakeLabel(name + "Label", go, label, size, {}, size.y * 0.5f);
  return button;
}

}  // namespace Examples::ShellUI
