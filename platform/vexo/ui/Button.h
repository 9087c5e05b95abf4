#pragma once
// A clickable UI element: tints its target graphic for normal, highlighted (pointer over),
// pressed and disabled states, and runs its click listeners in the order they were added.
#include <functional>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Color.h"
#include "vexo/Ref.h"
#include "vexo/ui/EventInterfaces.h"

namespace Vexo {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
};

// Listeners of a button's click, run in the order added (duplicates allowed). A listener that
// throws is logged and the others still run.
class ButtonClickedEvent {
 public:
  using Listener = std::function<void()>;
  // Returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  int listenerCount() const { return static_cast<int>(m_Listeners.size()); }
  void Invoke();

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> m_Listeners;
  int m_NextId = 1;
};

class Button : public Behaviour,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public ISelectHandler,
               public IDeselectHandler {
 public:
  enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  ButtonClickedEvent& onClick() { return m_OnClick; }

  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool value);
  const ColorBlock& colors() const { return m_Colors; }
  void SetColors(const ColorBlock& colors);
  // The graphic tinted by the state; by default the graphic on the same object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);

  SelectionState currentSelectionState() const;
  bool IsInteractable() const;

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyState();

  ButtonClickedEvent m_OnClick;
  ColorBlock m_Colors;
  Ref<Graphic> m_TargetGraphic;
  bool m_Interactable = true;
  bool m_PointerInside = false;
  bool m_PointerDown = false;
  bool m_HasSelection = false;
};

}  // namespace Vexo
