#include "pointer/LMPointerRig.h"

#include <memory>

#include "input/ControllerAnchorsHelper.h"
#include "input/LMInput.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMLaserReticle.h"
#include "pointer/LMLaserVisual.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/graphics/LineRenderer.h"
#include "vexo/graphics/MeshRenderer.h"

namespace LMKernal {

namespace {

// A look of the reticle: a small shape without a collider, so the pointer never hits it.
Vexo::GameObject* MakeLook(Vexo::Transform* parent, const char* name, Vexo::Color color, Vexo::Vector3 scale) {
  Vexo::GameObject* go = Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Sphere, color, name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalScale(scale);
  return go;
}

void BuildReticle(Vexo::GameObject& pointer, LMPointerRaycaster* raycaster) {
  Vexo::GameObject* reticleGo = Vexo::GameObject::Create("Reticle");
  reticleGo->transform()->SetParent(pointer.transform(), false);
  auto* reticle = reticleGo->AddComponent<LMLaserReticle>();
  reticle->m_Raycaster = raycaster;
  reticle->m_DefaultVisual = MakeLook(reticleGo->transform(), "DefaultVisual", Vexo::Color(0.95f, 0.95f, 0.95f, 1.0f),
                                      Vexo::Vector3(0.6f, 0.6f, 0.6f));
  // The hover look is larger and coloured, so a hover reads at a glance.
  reticle->m_HoverVisual = MakeLook(reticleGo->transform(), "HoverVisual", Vexo::Color(0.1f, 0.85f, 1.0f, 1.0f),
                                    Vexo::Vector3(1.0f, 1.0f, 0.3f));
}

void BuildLaserPointer(Vexo::GameObject& go) {
  auto* raycaster = go.AddComponent<LMPointerRaycaster>();
  auto* line = go.AddComponent<Vexo::LineRenderer>();
  line->SetUseWorldSpace(false);
  line->SetStartWidth(0.004f);
  line->SetEndWidth(0.002f);
  line->SetStartColor(Vexo::Color(0.3f, 0.9f, 1.0f, 1.0f));
  line->SetEndColor(Vexo::Color(0.3f, 0.9f, 1.0f, 0.4f));
  auto* visual = go.AddComponent<LMLaserVisual>();
  visual->m_Raycaster = raycaster;
  visual->m_LineRenderer = line;
  BuildReticle(go, raycaster);
}

void BuildGazePointer(Vexo::GameObject& go) {
  auto* raycaster = go.AddComponent<LMPointerRaycaster>();
  BuildReticle(go, raycaster);
}

// Switches a pointer with its beam and reticle. Going off, the raycaster is disabled while its
// object is still active, so the module's last processing of it still sees what it points at and
// the removal raises no exit.
void SetActiveIfChanged(LMPointerRaycaster* raycaster, bool active) {
  if (!raycaster) return;
  Vexo::GameObject* go = raycaster->gameObject();
  if (go->activeSelf() == active && raycaster->enabled() == active) return;
  if (active) {
    go->SetActive(true);
    raycaster->SetEnabled(true);
  } else {
    raycaster->SetEnabled(false);
    go->SetActive(false);
  }
}

}  // namespace

void LMPointerRig::RegisterTemplates() {
  if (!Vexo::Resources::Exists(kLaserPointerPath))
    Vexo::Resources::RegisterPrefab(kLaserPointerPath, &BuildLaserPointer);
  if (!Vexo::Resources::Exists(kGazePointerPath)) Vexo::Resources::RegisterPrefab(kGazePointerPath, &BuildGazePointer);
}

LMPointerRig* LMPointerRig::AddToScene() {
  RegisterTemplates();
  LMInputModule::Initialize();
  return Vexo::GameObject::Create("LMPointerRig")->AddComponent<LMPointerRig>();
}

LMPointerRaycaster* LMPointerRig::LaserRaycaster(ControllerHandEnum hand) const {
  return hand == ControllerHandEnum::Left ? m_Left.Get() : m_Right.Get();
}

LMPointerRaycaster* LMPointerRig::GazeRaycaster() const { return m_Gaze.Get(); }

void LMPointerRig::Awake() { RegisterTemplates(); }

void LMPointerRig::Update() { Refresh(); }

void LMPointerRig::OnDestroy() {
  // The anchors outlive scenes with the input facade; the pointers go with the scene that placed
  // them. Disabled first, so a press they hold ends now rather than in a later frame.
  for (Vexo::Ref<LMPointerRaycaster>* pointer : {&m_Right, &m_Left, &m_Gaze}) {
    if (LMPointerRaycaster* r = pointer->Get()) {
      r->SetEnabled(false);
      Vexo::Object::Destroy(r->gameObject());
    }
    *pointer = nullptr;
  }
}

bool LMPointerRig::PlacePointers() {
  ControllerAnchorsHelper* anchors = LMInput::AnchorsHelper();
  if (!anchors) return false;
  auto place = [](const char* path, Vexo::Transform* parent, const char* name) -> LMPointerRaycaster* {
    if (!parent) return nullptr;
    Vexo::GameObject* go = Vexo::Object::Instantiate(Vexo::Resources::Load<Vexo::Prefab>(path), parent);
    if (!go) return nullptr;
    go->SetName(name);
    go->transform()->SetLocalPositionAndRotation(Vexo::Vector3::zero(), Vexo::Quaternion::identity());
    return go->GetComponent<LMPointerRaycaster>();
  };
  m_Right = place(kLaserPointerPath, anchors->GetControllerAnchor(ControllerAnchorEnum::RightLaserAnchor),
                  "RightLaserPointer");
  m_Left =
      place(kLaserPointerPath, anchors->GetControllerAnchor(ControllerAnchorEnum::LeftLaserAnchor), "LeftLaserPointer");
  m_Gaze =
      place(kGazePointerPath, anchors->GetControllerAnchor(ControllerAnchorEnum::GazePoseTrackerAnchor), "GazePointer");
  if (LMPointerRaycaster* left = m_Left.Get()) left->SetRelatedHand(ControllerHandEnum::Left);
  if (LMPointerRaycaster* right = m_Right.Get()) right->SetRelatedHand(ControllerHandEnum::Right);
  return true;
}

void LMPointerRig::Refresh() {
  if (!m_Placed) {
    m_Placed = PlacePointers();
    if (!m_Placed) return;
  }
  const bool on = LMInput::RaycastersActive();
  const bool laser = LMInput::RaycastMode() == RaycastModeEnum::Laser;
  SetActiveIfChanged(m_Right.Get(), on && laser && LMInput::CheckControllerAvailable(ControllerHandEnum::Right));
  SetActiveIfChanged(m_Left.Get(), on && laser && LMInput::CheckControllerAvailable(ControllerHandEnum::Left));
  SetActiveIfChanged(m_Gaze.Get(), on && !laser);
}

}  // namespace LMKernal
