/*
 * Turns per-frame hover reports into the button's enter and exit calls, and builds labelled
 * buttons in code. OnHover stamps the current frame and raises the enter on the first report;
 * LateUpdate checks that stamp through IsHovered and raises the exit once the reports stop.
 */
#include "pointer/LMButton.h"

#include "vexo/GameObject.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/Text.h"

namespace LMKernal {

void LMButton::OnHover(const Vexo::RaycastResult& result) {
  m_LastHover = result;
  m_LastHoverFrame = Vexo::Time::frameCount();
  ++m_HoverCount;
  if (!m_HoverHighlight) {
    m_HoverHighlight = true;
    Vexo::PointerEventData data;
    OnPointerEnter(data);
  }
}

// The frame of slack makes the result independent of whether the report or this check comes first:
// a hover stamped in frame 100 holds in 100 and 101 and has ended in 102.
bool LMButton::IsHovered() const { return Vexo::Time::frameCount() - m_LastHoverFrame <= 1; }

void LMButton::LateUpdate() {
  // The hover pointer reports every frame; a frame without a report ends the highlight.
  if (m_HoverHighlight && !IsHovered()) {
    // Cleared with the exit call, so a highlight ends once and the next OnHover can start a new
    // one.
    m_HoverHighlight = false;
    Vexo::PointerEventData data;
    OnPointerExit(data);
  }
}

LMButton* LMButton::Create(Vexo::Transform* parent, const std::string& name, Vexo::Vector2 size, Vexo::Vector2 position,
                           const std::string& label, std::function<void()> onClick, Vexo::Color color) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  auto* rect = go->AddComponent<Vexo::RectTransform>();
  rect->SetSizeDelta(size);
  go->transform()->SetLocalPosition(Vexo::Vector3(position.x, position.y, 0.0f));
  auto* image = go->AddComponent<Vexo::Image>();
  image->SetColor(color);
  auto* button = go->AddComponent<LMButton>();
  button->SetTargetGraphic(image);
  // An empty function is not added, since calling an empty std::function throws.
  if (onClick) button->onClick().AddListener(std::move(onClick));
  if (!label.empty()) {
    Vexo::GameObject* textGo = Vexo::GameObject::Create(name + "Label");
    textGo->transform()->SetParent(go->transform(), false);
    auto* textRect = textGo->AddComponent<Vexo::RectTransform>();
    textRect->SetSizeDelta(size);
    auto* text = textGo->AddComponent<Vexo::Text>();
    text->SetText(label);
    // The font follows the button's height: 100 units high gives size 45.
    text->SetFontSize(size.y * 0.45f);
    text->SetAlignment(Vexo::TextAnchor::MiddleCenter);
    // The label must not take the pointer's hits from its button.
    text->SetRaycastTarget(false);
    // Slightly in front, so it draws over the button face in any order.
    textGo->transform()->SetLocalPosition(Vexo::Vector3(0.0f, 0.0f, -0.001f));
  }
  return button;
}

}  // namespace LMKernal
