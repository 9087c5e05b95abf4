/*
 * Sets up a canvas and a cube to point at, press and drag, and records what the pointer does to
 * them. Build creates the input objects first, then the targets, and attaches small behaviours
 * that log each event and count most of them. Event handlers add to counters in the scene report,
 * while InteractionHitReporter overwrites the report's current hit, press and button state in
 * every LateUpdate. When the scene parameter asks for it, PressForwarder passes the button's
 * presses to DisableWhilePressed on the canvas, which switches the button off and on again from
 * its own LateUpdate.
 */
#include "scenes/InputInteractionScene.h"

#include <string>

#include "ExampleScenes.h"
#include "core/LMDebugger.h"
#include "input/ControllerAnchorsHelper.h"
#include "input/LMInput.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/LMButton.h"
#include "pointer/LMPointerEventData.h"
#include "pointer/LMPointerRaycaster.h"
#include "pointer/LMPointerRig.h"
#include "scenes/SessionScene.h"
#include "vexo/BoxCollider.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/Text.h"
#include "vexo/Time.h"
#include "vexo/ui/Button.h"

namespace Examples {
namespace {

// Report counters of the scene, kept in the launcher's report so a summary written at any frame
// has them.
void Count(const char* key) {
  auto& values = SceneReport().values;
  // A missing key counts from 0, so its first event writes 1; the keys seeded in Build go on from
  // their 0.
  values[key] = values.value(key, 0) + 1;
}

void LogEvent(const char* event, Vexo::GameObject* go, const Vexo::PointerEventData& data) {
  LMKernal::LMDebugger::Info("[InteractionExample] {0} {1} clickCount={2}", event, go->name(), data.clickCount);
}

// Logs and counts the pointer events that reach its object.
class InteractionEventLogger : public Vexo::Behaviour,
                               public Vexo::IPointerEnterHandler,
                               public Vexo::IPointerExitHandler,
                               public Vexo::IPointerDownHandler,
                               public Vexo::IPointerUpHandler,
                               public Vexo::IPointerClickHandler {
 public:
  void OnPointerEnter(Vexo::PointerEventData& d) override {
    LogEvent("Enter", gameObject(), d);
    Count("enters");
  }
  void OnPointerExit(Vexo::PointerEventData& d) override {
    LogEvent("Exit", gameObject(), d);
    Count("exits");
  }
  void OnPointerDown(Vexo::PointerEventData& d) override { LogEvent("Down", gameObject(), d); }
  void OnPointerUp(Vexo::PointerEventData& d) override { LogEvent("Up", gameObject(), d); }
  void OnPointerClick(Vexo::PointerEventData& d) override {
    // A button that is not interactable takes no click, though the pointer still sends it one.
    if (auto* button = GetComponent<Vexo::Button>(); button && !button->IsInteractable()) {
      LogEvent("IgnoredClick", gameObject(), d);
      Count("ignored_clicks");
      // Leaving here keeps an ignored click out of "clicks", so one click lands in just one of the
      // two counters.
      return;
    }
    LogEvent("Click", gameObject(), d);
    Count("clicks");
  }
};

// With the scene parameter disable_on_press, takes the button away in the frame after a press
// comes down, while it is still held: "interactable" greys it out (it still takes the pointer's
// events, and ignores them), "inactive" deactivates its object (the pointer loses it mid-press).
// The frame after the release brings it back.
class DisableWhilePressed : public Vexo::Behaviour {
 public:
  enum class Mode { Interactable, Inactive };
  Mode mode = Mode::Interactable;
  Vexo::Ref<Vexo::Button> button;

  // Only the frame number is kept; LateUpdate does the switching. A release that arrives before
  // then puts it back to -1, and that press disables nothing.
  void Pressed() { m_PressedAt = Vexo::Time::frameCount(); }
  void Released() { m_PressedAt = -1; }

 protected:
  // Runs from an object that stays active, so that it can bring an inactive button back.
  void LateUpdate() override {
    Vexo::Button* b = button.Get();
    if (!b) return;
    const int frame = Vexo::Time::frameCount();
    // A press in frame 100 passes this test from frame 101 on, so the button goes through the
    // frame of the press unchanged. m_Disabled keeps a press that is still held from disabling it
    // again.
    if (!m_Disabled && m_PressedAt >= 0 && frame > m_PressedAt) {
      m_Disabled = true;
      m_DisabledAt = frame;
      if (mode == Mode::Interactable)
        b->SetInteractable(false);
      else
        b->gameObject()->SetActive(false);
      LMKernal::LMDebugger::Info("[InteractionExample] Disabled {0} while pressed ({1})", b->gameObject()->name(),
                                 mode == Mode::Interactable ? "interactable" : "inactive");
      Count("disabled_mid_press");
      return;
    }
    // Back once the press is over: an inactive button hears no release, so the trigger says.
    const bool released =
        mode == Mode::Interactable
            ? m_PressedAt < 0
            : !LMKernal::LMInput::GetButton(LMKernal::LMInput::DomainHand(), LMKernal::ControllerButton::TRIGGER);
    // A button disabled in frame 101 can come back in frame 102 at the earliest, even if the
    // release has already been seen.
    if (m_Disabled && frame > m_DisabledAt && released) {
      m_Disabled = false;
      // In Inactive mode Released has not cleared the press, and the old frame number would
      // disable the button again in the next frame.
      m_PressedAt = -1;
      if (mode == Mode::Interactable)
        b->SetInteractable(true);
      else
        b->gameObject()->SetActive(true);
      LMKernal::LMDebugger::Info("[InteractionExample] Enabled {0} again", b->gameObject()->name());
    }
  }

 private:
  // -1 means that no press is waiting, which is why LateUpdate tests for 0 or more.
  int m_PressedAt = -1, m_DisabledAt = -1;
  bool m_Disabled = false;
};

// On the button: tells the disabler of its presses and releases.
class PressForwarder : public Vexo::Behaviour, public Vexo::IPointerDownHandler, public Vexo::IPointerUpHandler {
 public:
  Vexo::Ref<DisableWhilePressed> to;
  void OnPointerDown(Vexo::PointerEventData&) override {
    if (DisableWhilePressed* d = to.Get()) d->Pressed();
  }
  void OnPointerUp(Vexo::PointerEventData&) override {
    if (DisableWhilePressed* d = to.Get()) d->Released();
  }
};

const char* StateName(const Vexo::Button& b) {
  // Asked before the selection state, so a button that is switched off reads "Inactive" whatever
  // state it last had.
  if (!b.isActiveAndEnabled()) return "Inactive";
  switch (b.currentSelectionState()) {
    case Vexo::Button::SelectionState::Normal:
      return "Normal";
    case Vexo::Button::SelectionState::Highlighted:
      return "Highlighted";
    case Vexo::Button::SelectionState::Pressed:
      return "Pressed";
    case Vexo::Button::SelectionState::Selected:
      return "Selected";
    case Vexo::Button::SelectionState::Disabled:
      return "Disabled";
  }
  return "Unknown";
}

// Logs and counts the drag events of the drag target, and moves it with the pointed-at point
// inside the canvas plane.
class InteractionDragLogger : public Vexo::Behaviour,
                              public Vexo::IInitializePotentialDragHandler,
                              public Vexo::IBeginDragHandler,
                              public Vexo::IDragHandler,
                              public Vexo::IEndDragHandler,
                              public Vexo::IDropHandler {
 public:
  void OnInitializePotentialDrag(Vexo::PointerEventData& d) override {
    LogEvent("InitializePotentialDrag", gameObject(), d);
  }
  void OnBeginDrag(Vexo::PointerEventData& d) override {
    LogEvent("BeginDrag", gameObject(), d);
    Count("drag_begins");
    // The first OnDrag measures its step from here; without this the target would jump by the
    // distance to the point where an earlier drag ended.
    m_Last = PointedAt(d);
  }
  void OnDrag(Vexo::PointerEventData& d) override {
    LogEvent("Drag", gameObject(), d);
    Count("drags");
    const Vexo::Vector3 now = PointedAt(d);
    Vexo::Transform* t = transform();
    // The step is a world-space vector, while localPosition is in the parent's space, so it is
    // converted first. Without a parent the two spaces are the same.
    Vexo::Vector3 local = t->parent() ? t->parent()->InverseTransformVector(now - m_Last) : now - m_Last;
    // Swinging the ray also changes the point's depth; dropping z keeps the target from leaving
    // the canvas plane.
    local.z = 0.0f;
    t->SetLocalPosition(t->localPosition() + local);
    // Steps are taken from the previous point and not from the target's centre, so the target
    // keeps its distance from the pointed-at point instead of snapping to it.
    m_Last = now;
  }
  void OnEndDrag(Vexo::PointerEventData& d) override { LogEvent("EndDrag", gameObject(), d); }
  void OnDrop(Vexo::PointerEventData& d) override {
    LogEvent("Drop", gameObject(), d);
    Count("drops");
  }

 private:
  // The point at pressDistance along the pointer's forward direction from position3D. With a
  // pressDistance of 2, turning the pointer about 2.9 degrees moves the point sideways by 2 *
  // sin(2.9°), about 0.1. Event data of another type gives the zero vector, so a drag made only of
  // such events has steps of zero and moves nothing.
  static Vexo::Vector3 PointedAt(const Vexo::PointerEventData& d) {
    const auto* lm = dynamic_cast<const LMKernal::LMPointerEventData*>(&d);
    if (!lm) return Vexo::Vector3::zero();
    return lm->position3D + lm->rotation * Vexo::Vector3::forward() * lm->pressDistance;
  }
  Vexo::Vector3 m_Last;
};

// Writes what the active pointer hits into the report after the input module has run.
class InteractionHitReporter : public Vexo::Behaviour {
 public:
  Vexo::Ref<LMKernal::LMPointerRig> rig;
  Vexo::Ref<Vexo::Button> clickButton;

 protected:
  void LateUpdate() override {
    LMKernal::LMPointerRig* r = rig.Get();
    if (!r) return;
    // Chosen again each frame, so the report follows a change of raycast mode or domain hand.
    LMKernal::LMPointerRaycaster* active = nullptr;
    if (LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Gaze) {
      active = r->GazeRaycaster();
    } else {
      active = r->LaserRaycaster(LMKernal::LMInput::DomainHand());
    }
    auto& values = SceneReport().values;
    // A missing or disabled raycaster counts as hitting nothing, so no earlier result of it is
    // read.
    const Vexo::RaycastResult hit =
        active && active->isActiveAndEnabled() ? active->FirstRaycastResult() : Vexo::RaycastResult{};
    if (hit.isValid()) {
      values["last_hit"] = hit.gameObject->name();
      values["last_hit_distance"] = hit.distance;
    } else {
      // Written as null and not left alone, or the object hit before would stay in the report.
      values["last_hit"] = nullptr;
      values["last_hit_distance"] = nullptr;
    }
    const LMKernal::LMPointerEventData* press = active ? active->HoverEventData() : nullptr;
    // Null event data reads as not pressed.
    values["pointer_pressed"] = press && press->pressPrecessed;
    values["raycast_mode"] = LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Gaze ? "Gaze" : "Laser";
    if (Vexo::Button* b = clickButton.Get()) values["button_state"] = StateName(*b);
  }
};

Vexo::GameObject* MakeImage(Vexo::Transform* parent, const char* name, Vexo::Vector2 size, Vexo::Vector3 position,
                            Vexo::Color color) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->AddComponent<Vexo::RectTransform>()->SetSizeDelta(size);
  go->transform()->SetLocalPosition(position);
  go->AddComponent<Vexo::Image>()->SetColor(color);
  return go;
}

}  // namespace

// Adds the arm offset, the laser's forward offset and the canvas distance, the last two along z
// only. With an identity controller pose the laser runs along +z too, so it meets the canvas at
// its centre, where ClickButton sits.
Vexo::Vector3 InputInteractionScene::CanvasCentre() {
  const Vexo::Vector3 laserOrigin = LMKernal::ControllerAnchorsHelper::kRightArmOffset +
                                    Vexo::Vector3(0.0f, 0.0f, LMKernal::ControllerAnchorsHelper::kLaserForwardOffset);
  return laserOrigin + Vexo::Vector3(0.0f, 0.0f, kCanvasDistance);
}

void InputInteractionScene::Build() {
  SessionScene::BuildSessionRig();
  Vexo::GameObject* input = Vexo::GameObject::Create("LMInput");
  input->AddComponent<LMKernal::LMInput>();
  LMKernal::LMPointerRig* rig = LMKernal::LMPointerRig::AddToScene();

  auto& values = SceneReport().values;
  // Seeded with 0 so that a summary shows these counters even when no such event has come.
  for (const char* key : {"clicks", "enters", "exits", "drag_begins", "drags", "drops", "button_clicks"})
    values[key] = 0;
  values["last_hit"] = nullptr;
  values["last_hit_distance"] = nullptr;

  // The canvas faces the controller: the pointer looks along its +z.
  Vexo::Transform* canvas =
      LMKernal::CanvasRaycastTarget::CreateCanvas("InteractionCanvas", CanvasCentre(), Vexo::Vector2(1.0f, 0.5f))
          ->transform();
  // A backdrop that takes no hits, so the laser ends on the canvas only where there is something.
  MakeImage(canvas, "Backdrop", Vexo::Vector2(1.0f, 0.5f), Vexo::Vector3(0, 0, 0.002f),
            Vexo::Color(0.1f, 0.1f, 0.15f, 0.6f))
      ->GetComponent<Vexo::Image>()
      ->SetRaycastTarget(false);

  // A click on this button is counted twice over, by two routes: the listener here adds to
  // "button_clicks" and the logger below adds to "clicks". The logger is also on the other
  // targets, so "clicks" can be the larger number.
  LMKernal::LMButton* click =
      LMKernal::LMButton::Create(canvas, "ClickButton", Vexo::Vector2(0.2f, 0.1f), Vexo::Vector2(0.0f, 0.0f), "Click",
                                 [] { Count("button_clicks"); });
  click->gameObject()->AddComponent<InteractionEventLogger>();
  const std::string disable = SceneParam("disable_on_press");
  if (disable == "interactable" || disable == "inactive") {
    // The press is seen on the button, the switching done from the canvas, which stays active.
    auto* disabler = canvas->gameObject()->AddComponent<DisableWhilePressed>();
    // Only the two accepted values reach this line, so whatever is not "inactive" is
    // "interactable".
    disabler->mode =
        disable == "inactive" ? DisableWhilePressed::Mode::Inactive : DisableWhilePressed::Mode::Interactable;
    disabler->button = click;
    click->gameObject()->AddComponent<PressForwarder>()->to = disabler;
    // These two are seeded only when the parameter is in use, so they are not in the report of a
    // plain run.
    values["disabled_mid_press"] = 0;
    values["ignored_clicks"] = 0;
  } else if (!disable.empty()) {
    LMKernal::LMDebugger::Warning(
        "[InteractionExample] disable_on_press={0} is neither interactable nor inactive; the button stays enabled",
        disable);
  }

  // Centred at x = -0.35 and 0.22 wide, it spans -0.46 to -0.24: inside the canvas edge at -0.5
  // and clear of ClickButton, which begins at -0.1.
  Vexo::GameObject* drag = MakeImage(canvas, "DragTarget", Vexo::Vector2(0.22f, 0.22f), kDragTargetOffset,
                                     Vexo::Color(0.85f, 0.55f, 0.15f, 1.0f));
  drag->AddComponent<InteractionEventLogger>();
  // Two loggers share this object: the one above takes enter, exit, press and click, this one the
  // drag and drop events and the movement.
  drag->AddComponent<InteractionDragLogger>();
  // It has no listener of its own, so its clicks show in "clicks" but not in "button_clicks". As a
  // child of the drag target it moves along with it.
  LMKernal::LMButton* handle =
      LMKernal::LMButton::Create(drag->transform(), "DragHandle", Vexo::Vector2(0.14f, 0.07f),
                                 Vexo::Vector2(0.0f, 0.0f), "Drag", nullptr, Vexo::Color(0.55f, 0.3f, 0.1f, 1.0f));
  handle->gameObject()->AddComponent<InteractionEventLogger>();

  Vexo::GameObject* cube =
      Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Cube, Vexo::Color(0.3f, 0.8f, 0.4f, 1), "Cube");
  // The cube is not a child of the canvas, so its offset is added to the centre in world space,
  // whereas the drag target's offset is a local position.
  cube->transform()->SetPosition(CanvasCentre() + kCubeOffset);
  cube->transform()->SetLocalScale(Vexo::Vector3(0.25f, 0.25f, 0.25f));
  cube->AddComponent<Vexo::BoxCollider>();
  cube->AddComponent<InteractionEventLogger>();

  Vexo::GameObject* reporter = Vexo::GameObject::Create("InteractionReport");
  auto* hits = reporter->AddComponent<InteractionHitReporter>();
  hits->rig = rig;
  hits->clickButton = click;
}

}  // namespace Examples
