/*
 * Drives the pointer events of the registered raycasters from one pass per frame. UpdateModule and
 * Process both lead to ProcessRaycast, where a frame stamp lets the first call run RaycastAll and
 * turns away later ones in that frame. For each raycaster the pass casts, writes the same hit and
 * pose into its hover and button records, then handles press, move and drag. Press state stays in
 * the records between frames, so RemoveRaycaster has to end open presses itself. The raycaster
 * list and the instance are static, and handlers may change the list while the pass runs.
 */
#include "pointer/LMInputModule.h"

#include <algorithm>
#include <cmath>

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "pointer/LMExecutePointerEvents.h"
#include "pointer/LMPointerEventData.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/GameObject.h"
#include "vexo/Mathf.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Screen.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/ExecuteEvents.h"
#include "vexo/ui/SortingLayer.h"

namespace LMKernal {

namespace {

using Vexo::ExecuteEvents;

// For unit quaternions the dot with identity is the cosine of half the angle, so turns below about
// 0.16 degrees count as none. The absolute value is needed because q and -q are the same rotation.
bool IsZeroAngle(const Vexo::Quaternion& q) {
  return std::fabs(Vexo::Quaternion::Dot(q, Vexo::Quaternion::identity())) > 0.999999f;
}

// A fresh engine world (Player::Reset) starts without a quit in progress or stale registrations.
void EnsureResetHook() {
  // The function-local static registers the hook on the first call only, so Initialize can call
  // this every frame without adding more systems.
  static const int id = Vexo::PlayerLoop::AddSystem(
      Vexo::PlayerLoopPhase::Reset, 0,
      [] {
        LMInputModule::isApplicationQuitting = false;
        LMInputModule::ForgetRaycasters();
      },
      "LMInputModule.reset");
  (void)id;
}

// True while RaycastAll walks the list: removals then leave a hole instead of shifting entries.
bool g_Iterating = false;

}  // namespace

bool LMInputModule::Active() { return m_Instance.Get() != nullptr; }

LMInputModule* LMInputModule::Instance() {
  Initialize();
  return m_Instance.Get();
}

Vexo::Vector2 LMInputModule::ScreenCenterPoint() {
  return Vexo::Vector2(float(Vexo::Screen::width()) * 0.5f, float(Vexo::Screen::height()) * 0.5f);
}

void LMInputModule::ForgetRaycasters() { raycasters.clear(); }

void LMInputModule::Initialize() {
  EnsureResetHook();
  if (m_Instance || isApplicationQuitting) return;
  // A module already in the scene is preferred to a new one, even when it sits on another object
  // than the current event system.
  std::vector<LMInputModule*> found = Vexo::Object::FindObjectsOfType<LMInputModule>();
  if (!found.empty()) {
    m_Instance = found.front();
    if (found.size() > 1) LMDebugger::Warning("Multiple LMInputModule not supported!");
    return;
  }
  Vexo::EventSystem* es = Vexo::EventSystem::current();
  if (!es) es = Vexo::Object::FindObjectOfType<Vexo::EventSystem>();
  if (!es) es = Vexo::GameObject::Create("[EventSystem]")->AddComponent<Vexo::EventSystem>();
  if (!es) {
    LMDebugger::Warning("EventSystem not found or create fail!");
    return;
  }
  m_Instance = es->gameObject()->AddComponent<LMInputModule>();
  Vexo::Object::DontDestroyOnLoad(es->gameObject());
}

void LMInputModule::AddRaycaster(LMPointerRaycaster* raycaster) {
  if (!raycaster) return;
  Initialize();
  raycasters.emplace_back(raycaster);
}

// Order matters here: the frame's pass runs first, the entry is looked up and removed next, and
// open presses are ended last.
void LMInputModule::RemoveRaycaster(LMPointerRaycaster* raycaster) {
  // Called from a handler during ProcessRaycast's pass, this returns at once, because the frame is
  // stamped before the pass starts. The list is searched only afterwards, since handlers run by
  // the pass may change it and would invalidate an iterator.
  if (LMInputModule* instance = m_Instance.Get()) instance->ProcessRaycast();
  auto it = std::find_if(raycasters.begin(), raycasters.end(),
                         [raycaster](const Vexo::Ref<LMPointerRaycaster>& r) { return r.Get() == raycaster; });
  if (it != raycasters.end()) {
    // Erasing during the pass would shift later entries under its index: with A, B, C and A
    // removed at index 0, B would slide to 0 and be skipped at index 1. RaycastAll drops the holes
    // when it ends.
    if (g_Iterating) {
      *it = nullptr;
    } else {
      raycasters.erase(it);
    }
  }
  // A press in progress would otherwise never see its release once the pointer is gone.
  ReleasePresses(raycaster);
}

void LMInputModule::ReleasePresses(LMPointerRaycaster* raycaster) {
  if (!raycaster) return;
  for (const auto& record : raycaster->ButtonEventDataList()) {
    LMPointerEventData& ed = *record;
    if (!ed.pressPrecessed) continue;
    // Pointer-up and end-drag go out while the record still names the pressed and dragged objects;
    // the fields are cleared after that.
    ExecuteEvents::Execute<Vexo::IPointerUpHandler>(ed.pointerPress(), ed, &ExecuteEvents::pointerUpHandler);
    if (ed.pointerDrag() && ed.dragging) {
      ExecuteEvents::Execute<Vexo::IEndDragHandler>(ed.pointerDrag(), ed, &ExecuteEvents::endDragHandler);
    }
    ed.pressPrecessed = false;
    ed.eligibleForClick = false;
    ed.SetPointerPress(nullptr);
    ed.SetRawPointerPress(nullptr);
    ed.dragging = false;
    ed.SetPointerDrag(nullptr);
    // A null target sends press-exit from the entered object up through its parents, so no handler
    // stays entered.
    HandlePressExitAndEnter(ed, nullptr);
  }
}

void LMInputModule::UpdateModule() {
  Initialize();
  // Covers the frames in which another input module is the current one; when this one is current,
  // the pass is left to Process.
  if (isActiveAndEnabled() && eventSystem() && eventSystem()->currentInputModule() != this) ProcessRaycast();
}

void LMInputModule::Process() {
  Initialize();
  if (isActiveAndEnabled()) ProcessRaycast();
}

void LMInputModule::ProcessRaycast() {
  const int frame = Vexo::Time::frameCount();
  if (frame == m_processedFrame) return;
  // Stamped before the pass rather than after it, so that a handler calling RemoveRaycaster does
  // not start a nested pass.
  m_processedFrame = frame;
  RaycastAll();
}

void LMInputModule::OnApplicationQuit() { isApplicationQuitting = true; }

void LMInputModule::OnDestroy() {
  // Only the registered instance clears the reference; destroying a surplus module must not drop
  // the one in use.
  if (m_Instance.Get() == this) m_Instance = nullptr;
}

void LMInputModule::RaycastAll() {
  g_Iterating = true;
  // Goes by index and reads the size again each time, because a handler may add a raycaster and
  // make the vector reallocate. One added during the pass is still processed in it.
  for (size_t i = 0; i < raycasters.size(); ++i) {
    LMPointerRaycaster* raycaster = raycasters[i].Get();
    if (!raycaster) continue;
    raycaster->Raycast();
    const Vexo::RaycastResult first = raycaster->FirstRaycastResult();
    const Vexo::Vector2 scrollDelta = raycaster->GetScrollDelta();
    const std::vector<Vexo::Vector3>& points = raycaster->BreakPoints();
    const Vexo::Vector3 start = points.empty() ? raycaster->transform()->position() : points.front();
    const Vexo::Quaternion rotation = raycaster->transform()->rotation();

    LMPointerEventData* hover = raycaster->HoverEventData();
    if (!hover) continue;
    const Vexo::Vector2 centre = ScreenCenterPoint();
    hover->Reset();
    hover->delta = Vexo::Vector2::zero();
    hover->scrollDelta = scrollDelta;
    hover->position = centre;
    hover->pointerCurrentRaycast = first;
    // Both deltas are taken before the stored pose is overwritten. If the start moves from z = 1.0
    // to z = 1.2, the delta is 0.2 along z; the rotation delta is the turn from the old rotation
    // to the new one.
    hover->position3DDelta = start - hover->position3D;
    hover->position3D = start;
    hover->rotationDelta = Vexo::Quaternion::Inverse(hover->rotation) * rotation;
    hover->rotation = rotation;

    const auto records = raycaster->ButtonEventDataList();
    for (size_t k = 1; k < records.size(); ++k) {
      LMPointerEventData& ed = *records[k];
      ed.Reset();
      ed.delta = Vexo::Vector2::zero();
      ed.scrollDelta = scrollDelta;
      ed.position = centre;
      ed.pointerCurrentRaycast = first;
      ed.position3D = hover->position3D;
      ed.position3DDelta = hover->position3DDelta;
      ed.rotation = hover->rotation;
      ed.rotationDelta = hover->rotationDelta;
    }

    // Press comes before drag, so a press made this frame already has its drag object. Its pressed
    // and current points still coincide, so a threshold above zero keeps the drag from beginning
    // in the same frame.
    ProcessPress(*hover);
    ProcessMove(*hover);
    ProcessDrag(*hover);
    // A handler may have removed the raycaster (and its records) meanwhile.
    if (raycasters[i].Get() != raycaster) continue;
    const auto rest = raycaster->ButtonEventDataList();
    for (size_t k = 1; k < rest.size(); ++k) {
      LMPointerEventData& ed = *rest[k];
      // Button records do not go through ProcessMove. Taking over the hover record's entered
      // object keeps ProcessPressUp from raising the same enter and exit again for each button.
      ed.SetPointerEnter(hover->pointerEnter());
      ProcessPress(ed);
      ProcessDrag(ed);
    }
  }
  g_Iterating = false;
  // Drops the holes left by removals during the pass, along with references whose raycaster no
  // longer exists.
  raycasters.erase(
      std::remove_if(raycasters.begin(), raycasters.end(), [](const Vexo::Ref<LMPointerRaycaster>& r) { return !r; }),
      raycasters.end());
}

void LMInputModule::ProcessMove(LMPointerEventData& eventData) {
  Vexo::GameObject* target = eventData.pointerCurrentRaycast.gameObject.Get();
  if (target != eventData.pointerEnter()) HandlePointerExitAndEnter(eventData, target);
}

// Finds press edges by comparing GetPress with pressPrecessed: pressed and not yet processed is a
// down, released but still marked is an up. While the press is held, the press-entered object
// follows the hit each frame.
void LMInputModule::ProcessPress(LMPointerEventData& eventData) {
  if (eventData.GetPress()) {
    if (!eventData.pressPrecessed) ProcessPressDown(eventData);
    HandlePressExitAndEnter(eventData, eventData.pointerCurrentRaycast.gameObject.Get());
  } else if (eventData.pressPrecessed) {
    ProcessPressUp(eventData);
    HandlePressExitAndEnter(eventData, nullptr);
  }
}

void LMInputModule::ProcessPressDown(LMPointerEventData& eventData) {
  Vexo::GameObject* currentOverGo = eventData.pointerCurrentRaycast.gameObject.Get();
  eventData.pressPrecessed = true;
  eventData.eligibleForClick = true;
  eventData.delta = Vexo::Vector2::zero();
  eventData.pressPosition = eventData.position;
  eventData.pressPosition3D = eventData.position3D;
  eventData.pressRotation = eventData.rotation;
  eventData.pressDistance = eventData.pointerCurrentRaycast.distance;
  // Set before any handler runs, so a handler that turns the threshold off for this press is not
  // overruled.
  eventData.useDragThreshold = true;
  eventData.dragging = false;
  eventData.pointerPressRaycast = eventData.pointerCurrentRaycast;

  // Comes before pointer-down, so a selection made by a down handler is not cleared by the same
  // press.
  DeselectIfSelectionChanged(currentOverGo, eventData);

  Vexo::GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<Vexo::IPointerDownHandler>(
      currentOverGo, eventData, &ExecuteEvents::pointerDownHandler);
  // Without a pointer-down handler the click handler counts as pressed, so an object that handles
  // only clicks can still be clicked.
  if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<Vexo::IPointerClickHandler>(currentOverGo);

  const float t = Vexo::Time::unscaledTime();
  // The interval runs from the previous press on the same object. With 0.3 s, presses at 1.0, 1.2
  // and 1.6 count as 1, 2 and 1.
  if (newPressed == eventData.lastPress() && eventData.raycaster() &&
      t < eventData.clickTime + LMInput::ClickInterval()) {
    ++eventData.clickCount;
  } else {
    eventData.clickCount = 1;
  }
  eventData.SetPointerPress(newPressed);
  eventData.SetRawPointerPress(currentOverGo);
  eventData.clickTime = t;

  // The drag object is fixed at the press, so the drag stays with it after the pointer has moved
  // off.
  eventData.SetPointerDrag(ExecuteEvents::GetEventHandler<Vexo::IDragHandler>(currentOverGo));
  if (Vexo::GameObject* drag = eventData.pointerDrag()) {
    ExecuteEvents::Execute<Vexo::IInitializePotentialDragHandler>(drag, eventData,
                                                                  &ExecuteEvents::initializePotentialDrag);
  }
}

void LMInputModule::ProcessPressUp(LMPointerEventData& eventData) {
  Vexo::GameObject* currentOverGo = eventData.pointerCurrentRaycast.gameObject.Get();
  ExecuteEvents::Execute<Vexo::IPointerUpHandler>(eventData.pointerPress(), eventData,
                                                  &ExecuteEvents::pointerUpHandler);
  Vexo::GameObject* clickHandler = ExecuteEvents::GetEventHandler<Vexo::IPointerClickHandler>(currentOverGo);
  // A click needs the release to resolve to the object that was pressed. A drop is raised only
  // when there is no click and a drag is running.
  if (eventData.pointerPress() && eventData.pointerPress() == clickHandler && eventData.eligibleForClick) {
    ExecuteEvents::Execute<Vexo::IPointerClickHandler>(eventData.pointerPress(), eventData,
                                                       &ExecuteEvents::pointerClickHandler);
  } else if (eventData.pointerDrag() && eventData.dragging) {
    ExecuteEvents::ExecuteHierarchy<Vexo::IDropHandler>(currentOverGo, eventData, &ExecuteEvents::dropHandler);
  }
  eventData.pressPrecessed = false;
  eventData.eligibleForClick = false;
  eventData.SetPointerPress(nullptr);
  eventData.SetRawPointerPress(nullptr);
  // End-drag follows the drop, so the drop target hears of the release before the dragged object
  // does.
  if (eventData.pointerDrag() && eventData.dragging) {
    ExecuteEvents::Execute<Vexo::IEndDragHandler>(eventData.pointerDrag(), eventData, &ExecuteEvents::endDragHandler);
  }
  eventData.dragging = false;
  eventData.SetPointerDrag(nullptr);
  // The hover record gets here before its ProcessMove, so its entered object can still be that of
  // the last frame.
  if (currentOverGo != eventData.pointerEnter()) {
    HandlePointerExitAndEnter(eventData, nullptr);
    HandlePointerExitAndEnter(eventData, currentOverGo);
  }
}

void LMInputModule::ProcessDrag(LMPointerEventData& eventData) {
  const bool moved = !(Vexo::Mathf::Approximately(eventData.position3DDelta.sqrMagnitude(), 0.0f) &&
                       IsZeroAngle(eventData.rotationDelta));
  // A pointer that neither moved nor turned raises no drag events, even if the object under it
  // moves.
  if (!moved) return;
  Vexo::GameObject* drag = eventData.pointerDrag();
  if (drag && !eventData.dragging && ShouldStartDrag(eventData)) {
    ExecuteEvents::Execute<Vexo::IBeginDragHandler>(drag, eventData, &ExecuteEvents::beginDragHandler);
    eventData.dragging = true;
  }
  // Read again because the begin-drag handler may have changed or cleared the drag object.
  drag = eventData.pointerDrag();
  if (eventData.dragging && drag) {
    // A drag taken by another object than the pressed one cancels the press. A button inside a
    // draggable list gets its pointer-up when the list starts to move, and no click on release.
    if (eventData.pointerPress() != drag) {
      ExecuteEvents::Execute<Vexo::IPointerUpHandler>(eventData.pointerPress(), eventData,
                                                      &ExecuteEvents::pointerUpHandler);
      eventData.eligibleForClick = false;
      eventData.SetPointerPress(nullptr);
      eventData.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<Vexo::IDragHandler>(drag, eventData, &ExecuteEvents::dragHandler);
  }
}

bool LMInputModule::ShouldStartDrag(const LMPointerEventData& eventData) {
  if (!eventData.useDragThreshold || !eventData.raycaster()) return true;
  // Both points use the distance stored at the press, so a nearer or farther object coming under
  // the pointer is not taken for movement. At 2 m, a turn of one degree moves the point about
  // 0.035 m, which passes a threshold of 0.02.
  const Vexo::Vector3 current =
      eventData.position3D + eventData.rotation * Vexo::Vector3::forward() * eventData.pressDistance;
  const Vexo::Vector3 pressed =
      eventData.pressPosition3D + eventData.pressRotation * Vexo::Vector3::forward() * eventData.pressDistance;
  const float threshold = LMInput::DragThreshold();
  return (current - pressed).sqrMagnitude() >= threshold * threshold;
}

void LMInputModule::DeselectIfSelectionChanged(Vexo::GameObject* currentOverGo, LMPointerEventData& eventData) {
  Vexo::EventSystem* es = Vexo::EventSystem::current();
  if (!es) return;
  // Pressing inside the selected object keeps the selection. This step only clears; selecting the
  // new object is left to others.
  Vexo::GameObject* selectHandler = ExecuteEvents::GetEventHandler<Vexo::ISelectHandler>(currentOverGo);
  if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &eventData);
}

// Raises press-exit from the old target upwards until a parent shared with the new one, then
// press-enter from the new target up to that parent. Moving from A/B/C to A/D exits C and B and
// enters D, while A hears nothing. With no shared parent, both walks go to the root.
void LMInputModule::HandlePressExitAndEnter(LMPointerEventData& eventData, Vexo::GameObject* newEnterTarget) {
  Vexo::GameObject* old = eventData.pressEnter();
  if (old == newEnterTarget) return;
  Vexo::Transform* commonRoot = nullptr;
  for (Vexo::Transform* t = old ? old->transform() : nullptr; t; t = t->parent()) {
    if (newEnterTarget && newEnterTarget->transform()->IsChildOf(t)) {
      commonRoot = t;
      break;
    }
    ExecuteEvents::Execute<IPressExitHandler>(t->gameObject(), eventData, &LMExecutePointerEvents::PressExitHandler);
  }
  eventData.SetPressEnter(newEnterTarget);
  for (Vexo::Transform* t = newEnterTarget ? newEnterTarget->transform() : nullptr; t && t != commonRoot;
       t = t->parent()) {
    ExecuteEvents::Execute<IPressEnterHandler>(t->gameObject(), eventData, &LMExecutePointerEvents::PressEnterHandler);
  }
}

int LMInputModule::RaycastComparer(const Vexo::RaycastResult& lhs, const Vexo::RaycastResult& rhs) {
  Vexo::BaseRaycaster* lm = lhs.module.Get();
  Vexo::BaseRaycaster* rm = rhs.module.Get();
  // Camera depth and the module priorities are compared only between different modules. The higher
  // camera depth comes first: depths 0 and 1 return 1, which puts rhs ahead.
  if (lm != rm) {
    Vexo::Camera* lc = lm ? lm->eventCamera() : nullptr;
    Vexo::Camera* rc = rm ? rm->eventCamera() : nullptr;
    if (lc && rc && lc->depth() != rc->depth()) return lc->depth() < rc->depth() ? 1 : -1;
    // INT_MIN ranks a result without a module behind any module with a greater priority.
    const int lsp = lm ? lm->sortOrderPriority() : INT_MIN, rsp = rm ? rm->sortOrderPriority() : INT_MIN;
    if (lsp != rsp) return rsp < lsp ? -1 : 1;
    const int lrp = lm ? lm->renderOrderPriority() : INT_MIN, rrp = rm ? rm->renderOrderPriority() : INT_MIN;
    if (lrp != rrp) return rrp < lrp ? -1 : 1;
  }
  if (lhs.sortingLayer != rhs.sortingLayer) {
    // Layer IDs only tell layers apart; the order comes from their layer values.
    const int rv = Vexo::SortingLayer::GetLayerValueFromID(rhs.sortingLayer);
    const int lv = Vexo::SortingLayer::GetLayerValueFromID(lhs.sortingLayer);
    if (rv != lv) return rv < lv ? -1 : 1;
  }
  if (lhs.sortingOrder != rhs.sortingOrder) return rhs.sortingOrder < lhs.sortingOrder ? -1 : 1;
  // Distance decides before depth: at 1.5 and 2.0 the nearer hit wins whatever the depths. Nearly
  // equal distances count as a tie, so depth and then index settle it.
  if (!Vexo::Mathf::Approximately(lhs.distance, rhs.distance)) return lhs.distance < rhs.distance ? -1 : 1;
  if (lhs.depth != rhs.depth) return rhs.depth < lhs.depth ? -1 : 1;
  if (lhs.index != rhs.index) return lhs.index < rhs.index ? -1 : 1;
  return 0;
}

}  // namespace LMKernal
