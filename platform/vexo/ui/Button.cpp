/*
 * Turns pointer and selection events into three flags (inside, down, selected) and derives the
 * button's state and tint from them. Handlers change a flag and then call ApplyState, which
 * recomputes the colour from scratch, so the order in which events arrive cannot leave a stale
 * tint. Clicks go separately to the listener list, and only while the button is interactable and
 * active.
 */
#include "vexo/ui/Button.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/PointerEventData.h"

namespace Vexo {

int ButtonClickedEvent::AddListener(Listener listener) {
  if (!listener) return 0;
  // Ids start at 1 and are not reused when a listener is removed; 0 is left to mean that an empty
  // listener was refused.
  const int id = m_NextId++;
  m_Listeners.push_back({id, std::move(listener)});
  return id;
}

void ButtonClickedEvent::RemoveListener(int id) {
  auto it = std::find_if(m_Listeners.begin(), m_Listeners.end(), [id](const Entry& e) { return e.id == id; });
  if (it != m_Listeners.end()) m_Listeners.erase(it);
}

void ButtonClickedEvent::RemoveAllListeners() { m_Listeners.clear(); }

void ButtonClickedEvent::Invoke() {
  // A copy: listeners may add or remove listeners (or destroy the button) while running.
  const std::vector<Entry> listeners = m_Listeners;
  // Since this walks the copy, a listener removed during the run is still called this time, and
  // one added waits for the next click.
  for (const Entry& e : listeners) {
    try {
      e.fn();
    } catch (const std::exception& ex) {
      Debug::LogError(fmt::format("[Button] click listener threw: {}", ex.what()));
    } catch (...) {
      Debug::LogError("[Button] click listener threw an unknown exception");
    }
  }
}

void Button::Awake() {
  if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyState(); }

// Forgets pointer and selection, so a later enable does not start out pressed or highlighted.
// White is set directly because ApplyState would apply a state colour.
void Button::OnDisable() {
  m_PointerInside = false;
  m_PointerDown = false;
  m_HasSelection = false;
  if (Graphic* g = m_TargetGraphic.Get()) g->SetTintColor(Color::white());
}

void Button::SetInteractable(bool value) {
  m_Interactable = value;
  if (!value) m_PointerDown = false;
  ApplyState();
}

void Button::SetColors(const ColorBlock& colors) {
  m_Colors = colors;
  ApplyState();
}

Graphic* Button::targetGraphic() const { return m_TargetGraphic.Get(); }

void Button::SetTargetGraphic(Graphic* graphic) {
  // ApplyState only reaches the current graphic, so the old one must get its white tint back here.
  if (Graphic* old = m_TargetGraphic.Get(); old && old != graphic) old->SetTintColor(Color::white());
  m_TargetGraphic = graphic;
  ApplyState();
}

bool Button::IsInteractable() const { return m_Interactable && isActiveAndEnabled(); }

// The order of the tests is the priority. A selected button under the pointer reads Pressed while
// held and Selected after release; Highlighted shows only when it is not selected.
Button::SelectionState Button::currentSelectionState() const {
  if (!m_Interactable) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Button::ApplyState() {
  Graphic* g = m_TargetGraphic.Get();
  if (!g) return;
  Color c;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      c = m_Colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = m_Colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = m_Colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = m_Colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = m_Colors.disabledColor;
      break;
  }
  g->SetTintColor(c * m_Colors.colorMultiplier);
}

void Button::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  ApplyState();
}

void Button::OnPointerExit(PointerEventData&) {
  m_PointerInside = false;
  ApplyState();
}

void Button::OnPointerDown(PointerEventData& eventData) {
  if (!IsInteractable()) return;
  m_PointerDown = true;
  // The down flag is already set, so a select event raised from here resolves to Pressed. Nothing
  // is selected while another selection change is still running.
  if (EventSystem* es = eventData.eventSystem(); es && !es->alreadySelecting())
    es->SetSelectedGameObject(gameObject(), &eventData);
  ApplyState();
}

// Not gated on IsInteractable, so a release clears the flag even if the button was switched off
// during the press.
void Button::OnPointerUp(PointerEventData&) {
  m_PointerDown = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  m_OnClick.Invoke();
}

void Button::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  ApplyState();
}

void Button::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  ApplyState();
}

}  // namespace Vexo
