#include "scenes/HelloMRScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/LocalRotator.h"
#include "base/ConversionUtility.h"
#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "ExampleScenes.h"
#include "scenes/ExampleProps.h"
#include "scenes/SessionScene.h"
#include "session/LMSessionManager.h"
#include "shell/LMHomeMenu.h"
#include "shell/ShellUI.h"
#include "trackable/LMTrackable.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMFrame.h"
#include "tracking/LMTrackableBehaviour.h"
#include "vexo/Behaviour.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"

namespace Examples {
namespace {

// A table top, seen from a standing head: this far below the eyes. The floor (about 1.6 m
// below) and anything at eye height are not tables.
constexpr float kTableMinBelowHead = 0.4f;
constexpr float kTableMaxBelowHead = 1.3f;
// A table in front of the user, where the objects stand: a cabinet across the room is no table
// for them (they would sit at the edge of the view).
constexpr float kTableMaxFromSpots = 1.5f;

nlohmann::ordered_json Json(Vexo::Vector3 v) { return {v.x, v.y, v.z}; }

// Puts the scene's objects on a table once the glasses find one: the table-high horizontal plane
// nearest the objects' spots, followed through an LMTrackableBehaviour. The objects
// stand in a row across the viewer's sight on the plane's extent, resting on its surface, and
// move with the plane as it grows. Until then, or when the plane goes (finding switched off),
// they stand at their fixed spots. The scene report says where they are.
class TablePlacement : public Vexo::Behaviour {
 public:
  struct Item {
    Vexo::Ref<Vexo::GameObject> object;
    Vexo::Vector3 spot;         // its fixed spot in the world
    Vexo::Quaternion rotation;  // and its rotation there
    float restHeight = 0;       // from its centre down to what it stands on
  };
  std::vector<Item> items;
  // The swinging bar swings about its depth axis in the air and about the plane's normal on the
  // table, so it never cuts into it.
  Vexo::Ref<App::LocalRotator> swing;
  Vexo::Vector3 swingAxis{0, 0, 1};

 protected:
  void Start() override { Report(); }

  void Update() override {
    if (m_Anchor && (m_Follower.Get() == nullptr || m_Follower->Trackable() == nullptr)) Unplace();
    // A table found nearer the objects (the one in front, after a cabinet further off) takes them.
    if (const LMKernal::LMPlane* table = FindTable(); table != nullptr && table->Id() != m_PlaneId) {
      Place(*table);
    } else if (const LMKernal::LMTrackable* plane = m_Follower ? m_Follower->Trackable() : nullptr) {
      if (plane->Extent().X != m_Extent.X || plane->Extent().Y != m_Extent.Y) Layout(*plane);
    }
    Report();
  }

 private:
  // Horizontal, facing up, table-high below the head, near the objects' spots; the nearest.
  // The one they stand on counts while it is lost from view; others only while tracked.
  const LMKernal::LMPlane* FindTable() const {
    Vexo::Transform* head = LMKernal::LMSessionManager::Instance().CenterCameraAnchor();
    if (head == nullptr || items.empty()) return nullptr;
    std::vector<LMKernal::LMPlane*> planes;
    LMKernal::LMFrame::GetTrackables(planes, LMKernal::LMTrackableQueryFilter::All);
    Vexo::Vector3 middle;
    for (const Item& item : items) middle += item.spot / static_cast<float>(items.size());
    const LMKernal::LMPlane* best = nullptr;
    float bestDistance = 0;
    for (const LMKernal::LMPlane* plane : planes) {
      if (plane->PlaneType() != LMKernal::TrackablePlaneType::HORIZONTAL_UP ||
          (plane->State() != LMKernal::TrackableState::TRACKING && plane->Id() != m_PlaneId))
        continue;
      const Vexo::Vector3 at = LMKernal::ConversionUtility::ApiWorldToVexoWorld(plane->Pose()).position;
      const float below = head->position().y - at.y;
      if (below < kTableMinBelowHead || below > kTableMaxBelowHead) continue;
      const Vexo::Vector3 d(at.x - middle.x, 0, at.z - middle.z);
      if (d.magnitude() > kTableMaxFromSpots) continue;
      if (best == nullptr || d.magnitude() < bestDistance) best = plane, bestDistance = d.magnitude();
    }
    return best;
  }

  void Place(const LMKernal::LMPlane& table) {
    Vexo::GameObject* previous = m_Anchor.Get();
    Vexo::GameObject* anchor = Vexo::GameObject::Create("TableAnchor");
    auto* follower = anchor->AddComponent<LMKernal::LMTrackableBehaviour>();
    follower->trackableId = table.Id();
    m_Anchor = anchor;
    m_Follower = follower;
    m_PlaneId = table.Id();
    for (Item& item : items)
      if (Vexo::GameObject* go = item.object.Get()) go->transform()->SetParent(anchor->transform(), false);
    if (App::LocalRotator* r = swing.Get()) {
      r->Axis = {0, 1, 0};
      r->startRotation = Vexo::Quaternion::identity();
    }
    Layout(table);
    if (previous != nullptr) Vexo::Object::Destroy(previous);
    const Vexo::Vector3 at = anchor->transform()->position();
    Vexo::Debug::Log(
        fmt::format("[HelloMR] Objects on the table: plane {} at ({:.3f}, {:.3f}, {:.3f}), {:.2f} x {:.2f} m",
                    table.Id(), at.x, at.y, at.z, table.Extent().X, table.Extent().Y));
  }

  // A row along the plane axis closest to the viewer's right, as wide as the extent allows.
  void Layout(const LMKernal::LMTrackable& plane) {
    m_Extent = plane.Extent();
    Vexo::GameObject* anchor = m_Anchor.Get();
    Vexo::Transform* head = LMKernal::LMSessionManager::Instance().CenterCameraAnchor();
    if (anchor == nullptr) return;
    const Vexo::Vector3 right = head ? head->right() : Vexo::Vector3::right();
    const Vexo::Quaternion q = anchor->transform()->rotation();
    struct Axis {
      Vexo::Vector3 local;
      float length;
    } axes[] = {{{1, 0, 0}, m_Extent.X}, {{-1, 0, 0}, m_Extent.X}, {{0, 0, 1}, m_Extent.Y}, {{0, 0, -1}, m_Extent.Y}};
    const Axis* along = &axes[0];
    for (const Axis& a : axes)
      if (Vexo::Vector3::Dot(q * a.local, right) > Vexo::Vector3::Dot(q * along->local, right)) along = &a;
    // Each object takes about 0.3 m; the outer ones stay that far inside the edge.
    const float spacing = std::clamp((along->length - 0.3f) / 2, 0.0f, 0.32f);
    const float first = -spacing * static_cast<float>(items.size() - 1) / 2;
    for (size_t i = 0; i < items.size(); ++i) {
      Vexo::GameObject* go = items[i].object.Get();
      if (go == nullptr) continue;
      go->transform()->SetLocalPosition(along->local * (first + spacing * static_cast<float>(i)) +
                                        Vexo::Vector3(0, items[i].restHeight, 0));
      if (!swing || go != swing->gameObject()) go->transform()->SetLocalRotation(Vexo::Quaternion::identity());
    }
  }

  void Unplace() {
    for (Item& item : items) {
      Vexo::GameObject* go = item.object.Get();
      if (go == nullptr) continue;
      go->transform()->SetParent(nullptr, false);
      go->transform()->SetPosition(item.spot);
      go->transform()->SetRotation(item.rotation);
    }
    if (App::LocalRotator* r = swing.Get()) {
      r->Axis = swingAxis;
      for (const Item& item : items)
        if (item.object.Get() == r->gameObject()) r->startRotation = item.rotation;
    }
    if (Vexo::GameObject* anchor = m_Anchor.Get()) Vexo::Object::Destroy(anchor);
    m_Anchor.Reset();
    m_Follower.Reset();
    Vexo::Debug::Log(fmt::format("[HelloMR] Plane {} is gone: the objects are back at their spots", m_PlaneId));
    m_PlaneId = 0;
  }

  void Report() {
    auto& report = SceneReport().values;
    auto native = LMKernal::LMSessionManager::Instance().NativeAPI();
    report["plane_finding"] = LMKernal::ToString(native ? native->Configration().AppliedPlaneFindingMode()
                                                        : LMKernal::TrackablePlaneFindingMode::DISABLE);
    const LMKernal::LMTrackable* plane = m_Follower ? m_Follower->Trackable() : nullptr;
    report["on_table"] = plane != nullptr;
    if (plane != nullptr) {
      const Vexo::Pose pose = LMKernal::ConversionUtility::ApiWorldToVexoWorld(plane->Pose());
      report["table_plane"] = {{"id", plane->Id()},
                               {"position", Json(pose.position)},
                               {"normal", Json(pose.rotation * Vexo::Vector3::up())},
                               {"extent", {plane->Extent().X, plane->Extent().Y}}};
    } else {
      report["table_plane"] = nullptr;
    }
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const Item& item : items) {
      Vexo::GameObject* go = item.object.Get();
      if (go == nullptr) continue;
      objects.push_back({{"name", go->name()},
                         {"position", Json(go->transform()->position())},
                         {"scale", Json(go->transform()->lossyScale())}});
    }
    report["objects"] = objects;
  }

  Vexo::Ref<Vexo::GameObject> m_Anchor;
  Vexo::Ref<LMKernal::LMTrackableBehaviour> m_Follower;
  uint64_t m_PlaneId = 0;
  LMKernal::NativeVector2f m_Extent{};
};

}  // namespace

void HelloMRScene::Build() {
  SessionScene::BuildSessionRig(
      [](LMKernal::LMSessionConfig& c) { c.PlaneFindingMode = LMKernal::TrackablePlaneFindingMode::HORIZONTAL; });
  Props::AddInput();
  auto* placement = Vexo::GameObject::Create("TablePlacement")->AddComponent<TablePlacement>();
  auto item = [](Vexo::GameObject* go, Vexo::Vector3 scale) {
    return TablePlacement::Item{go, go->transform()->position(), go->transform()->rotation(), scale.y / 2};
  };
  const Vexo::Vector3 cube(0.22f, 0.22f, 0.22f), sphere(0.25f, 0.25f, 0.25f), bar(0.3f, 0.05f, 0.15f);
  Vexo::GameObject* red = Props::Primitive(Vexo::PrimitiveType::Cube, Vexo::Color(0.9f, 0.25f, 0.2f, 1),
                                           {-0.28f, 0.02f, 1.7f}, cube, "RedCube");
  Vexo::GameObject* blue = Props::Primitive(Vexo::PrimitiveType::Sphere, Vexo::Color(0.2f, 0.45f, 0.95f, 1),
                                            {0.3f, 0.02f, 1.8f}, sphere, "BlueSphere");
  Vexo::GameObject* swing = Props::Primitive(Vexo::PrimitiveType::Cube, Vexo::Color(0.3f, 0.85f, 0.35f, 1),
                                             {0, 0.05f, 1.7f}, bar, "SwingingBar");
  // On the table as in the air: red on the left, the bar in the middle, blue on the right.
  placement->items = {item(red, cube), item(swing, bar), item(blue, sphere)};
  auto* rotator = swing->AddComponent<App::LocalRotator>();
  rotator->Curve = Vexo::AnimationCurve(
      {Vexo::Keyframe(0, 0), Vexo::Keyframe(0.25f, 1), Vexo::Keyframe(0.75f, -1), Vexo::Keyframe(1, 0)});
  rotator->LoopLength = 3;
  rotator->MaxAngle = 35;
  rotator->Axis = placement->swingAxis;
  placement->swing = rotator;

  // A button on the resting laser's path that opens the home menu (as the HOME button does).
  Vexo::GameObject* homeObject = Vexo::GameObject::Create("HomePanel");
  homeObject->transform()->SetPosition({0.2f, -0.33f, 1.5f});
  Vexo::Canvas* panel = ShellUI::MakePanel("HomePanelCanvas", homeObject->transform(), {320, 110});
  Vexo::Button* home = ShellUI::MakeButton("OpenHomeMenu", panel->gameObject(), "Home menu", {300, 90}, {});
  home->onClick().AddListener([] { LMHomeMenu::Show(); });
}

}  // namespace Examples
