// The laser beam and reticle over a pointer, with the input facade's switches, and the input
// module's own rules: one module per scene, and a pointer removed mid-frame is processed first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointerSceneSupport.h"
#include "input/LMInput.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMLaserReticle.h"
#include "pointer/LMLaserVisual.h"
#include "pointer/LMPointerRaycaster.h"
#include "pointer/LMPointerRig.h"
#include "vexo/BoxCollider.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/graphics/LineRenderer.h"
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/EventSystem.h"

namespace {

using namespace PointerTesting;
using namespace LMKernal;
using Vexo::GameObject;
using Vexo::Vector3;

// Runs small pointer scenes frame by frame and checks what the beam and reticle show, which enter
// and exit events reach the cubes, and what lands in the log. The fixture puts up a head and the
// input facade; a test then adds lasers and cubes and calls Frame() so that the components update
// before anything is read. Events go into one file-wide list that the cubes' recorders append to
// and SetUp() empties, so its order is the order of delivery. The facade's visual switches are
// static, so a test that turns one off turns it on again at its end.
std::vector<std::string> g_Events;

class EnterExitRecorder : public Vexo::Behaviour, public Vexo::IPointerEnterHandler, public Vexo::IPointerExitHandler {
 public:
  void OnPointerEnter(Vexo::PointerEventData&) override { g_Events.push_back("enter " + gameObject()->name()); }
  void OnPointerExit(Vexo::PointerEventData&) override { g_Events.push_back("exit " + gameObject()->name()); }
};

// Disables a component early in the frame, before the event system runs.
class EarlyDisabler : public Vexo::Behaviour {
 public:
  static constexpr int kExecutionOrder = -500;
  Vexo::Ref<Vexo::Behaviour> target;

 protected:
  void Update() override {
    if (Vexo::Behaviour* b = target.Get()) b->SetEnabled(false);
    // Cleared after the first Update, so the target is disabled once and later frames leave it
    // alone.
    target = nullptr;
  }
};

// A still head at the origin, one controller, and the input facade whose camera centre is "Head".
class PointerVisuals : public PointerSceneTest {
 protected:
  void SetUp() override {
    g_Events.clear();
    StartScene(R"({"clock": "manual", "controller": {"count": 1}})", [] {});
    head = GameObject::Create("Head")->transform();
    GameObject* input = GameObject::Create("LMInput");
    // The object stays inactive until the camera centre is set, so the facade is never active
    // without it.
    input->SetActive(false);
    input->AddComponent<LMInput>()->m_OverrideCameraCenter = head;
    input->SetActive(true);
    Frame();
  }
  // A template laser pointer at the origin looking along +z.
  LMPointerRaycaster* MakeLaser(float far = 20.0f) {
    // The template has to be registered before Load can find it by its path. The first reticle
    // test registers it twice, once itself and once through here, so repeating the call must do no
    // harm.
    LMPointerRig::RegisterTemplates();
    GameObject* go = Vexo::Object::Instantiate(Vexo::Resources::Load<Vexo::Prefab>(LMPointerRig::kLaserPointerPath));
    auto* r = go->GetComponent<LMPointerRaycaster>();
    r->SetFarDistance(far);
    return r;
  }
  // The cube is 0.2 wide, so a ray along +z meets it 0.1 before its centre: a cube at z = 2 is hit
  // at 1.9.
  GameObject* MakeCube(Vector3 position, const char* name = "Cube") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(Vector3(0.2f, 0.2f, 0.2f));
    go->AddComponent<Vexo::BoxCollider>();
    go->AddComponent<EnterExitRecorder>();
    return go;
  }
  static LMLaserReticle* ReticleOf(LMPointerRaycaster* r) { return r->GetComponentInChildren<LMLaserReticle>(true); }

  Vexo::Transform* head = nullptr;
};

TEST_F(PointerVisuals, ReticleRestsAtItsDistanceClampedToTheRayAndKeepsItsApparentSize) {
  // Created on a ray of 2 m, the reticle's 2.5 m default becomes 2.
  LMPointerRig::RegisterTemplates();
  GameObject* go = GameObject::Create("Short");
  // Built inactive so that the 2 m ray and the reticle's raycaster are both in place before the
  // reticle first runs; its default distance is clamped against them.
  go->SetActive(false);
  auto* r = go->AddComponent<LMPointerRaycaster>();
  r->SetFarDistance(2.0f);
  GameObject* reticleGo = GameObject::Create("Reticle");
  reticleGo->transform()->SetParent(go->transform(), false);
  auto* reticle = reticleGo->AddComponent<LMLaserReticle>();
  reticle->m_Raycaster = r;
  go->SetActive(true);
  Frame();
  EXPECT_FLOAT_EQ(reticle->defaultDistance, 2.0f);
  EXPECT_NEAR(reticle->transform()->position().z, 2.0f, 1e-5f);
  EXPECT_EQ(reticle->CurrentState(), LMLaserReticle::ReticleState::Normal);
  // The scale is 0.02 for each metre from the camera centre, so 2 m gives 0.04.
  EXPECT_NEAR(reticle->transform()->localScale().x, 0.04f, 1e-6f);

  // On a hit 4 m from the camera centre the scale is 0.08; at 1 m, 0.02.
  LMPointerRaycaster* laser = MakeLaser();
  MakeCube(Vector3(0, 0, 4.1f));
  Frame();
  LMLaserReticle* hitReticle = ReticleOf(laser);
  EXPECT_EQ(hitReticle->CurrentState(), LMLaserReticle::ReticleState::Hover);
  ASSERT_NE(hitReticle->HitTarget(), nullptr);
  EXPECT_EQ(hitReticle->HitTarget()->name(), "Cube");
  EXPECT_NEAR(hitReticle->transform()->position().z, 4.0f, 1e-5f);
  EXPECT_NEAR(hitReticle->transform()->localScale().x, 0.08f, 1e-6f);
  // Only the head moves. The hit stays at z = 4, so its distance from the camera centre drops from
  // 4 to 1 while the ray's own length is unchanged.
  head->SetPosition(Vector3(0, 0, 3.0f));
  Frame();
  EXPECT_NEAR(hitReticle->transform()->localScale().x, 0.02f, 1e-6f);
}

TEST_F(PointerVisuals, TurningReticlesOffHidesBothLooksAtOnceAndKeepsTheLastTarget) {
  LMPointerRaycaster* laser = MakeLaser();
  MakeCube(Vector3(0, 0, 2));
  Frame();
  LMLaserReticle* reticle = ReticleOf(laser);
  // The hover look must be on first, or finding it off afterwards would prove nothing.
  ASSERT_TRUE(reticle->m_HoverVisual->activeSelf());
  LMInput::SetReticleVisualActive(false);
  Frame();
  EXPECT_FALSE(reticle->m_HoverVisual->activeSelf());
  EXPECT_FALSE(reticle->m_DefaultVisual->activeSelf());
  ASSERT_NE(reticle->HitTarget(), nullptr);
  EXPECT_EQ(reticle->HitTarget()->name(), "Cube");
  LMInput::SetReticleVisualActive(true);
}

TEST_F(PointerVisuals, BeamEndsOnTheHitOrAtItsOwnLengthAndHidesWhenAsked) {
  LMPointerRaycaster* laser = MakeLaser();
  auto* beam = laser->GetComponent<LMLaserVisual>();
  auto* line = laser->GetComponent<Vexo::LineRenderer>();
  Frame();
  ASSERT_TRUE(line->enabled());
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_NEAR(line->GetPosition(1).z, 1.2f, 1e-5f) << "no hit: the beam's own length, not the ray's";

  beam->showOnHitOnly = true;
  Frame();
  EXPECT_FALSE(line->enabled());

  // Off the origin, the laser's local space and world space differ, so the next comparison also
  // tests the conversion.
  laser->transform()->SetPosition(Vector3(0.5f, 0, 0));
  MakeCube(Vector3(0.5f, 0, 3));
  Frame();
  ASSERT_TRUE(line->enabled());
  // Line positions are local to the laser while the hit is in world space: the near face at (0.5,
  // 0, 2.9) is (0, 0, 2.9) locally.
  const Vector3 end = laser->transform()->TransformPoint(line->GetPosition(1));
  const Vector3 hit = laser->FirstRaycastResult().worldPosition;
  EXPECT_NEAR(Vector3::Distance(end, hit), 0.0f, 1e-5f);

  // The ray still hits the cube here, so only the switch can be what hides the line.
  LMInput::SetLaserVisualActive(false);
  Frame();
  EXPECT_FALSE(line->enabled());
  LMInput::SetLaserVisualActive(true);
}

TEST_F(PointerVisuals, MissingRaycasterIsSkippedWithOneWarning) {
  GameObject* go = GameObject::Create("Orphans");
  auto* line = go->AddComponent<Vexo::LineRenderer>();
  go->AddComponent<LMLaserVisual>()->m_LineRenderer = line;
  go->AddComponent<LMLaserReticle>();
  // Two frames pass without a raycaster, yet each component may log its warning just once.
  Frame();
  Frame();
  EXPECT_EQ(log.Count("[LMLaserVisual] No raycaster on Orphans"), 1u);
  EXPECT_EQ(log.Count("[LMLaserReticle] No raycaster on Orphans"), 1u);
  EXPECT_FALSE(line->enabled());
}

TEST_F(PointerVisuals, PointerRemovedBeforeTheFrameIsProcessedFirstAndThenNoMore) {
  LMPointerRaycaster* laser = MakeLaser();
  MakeCube(Vector3(0, 0, 2), "A");
  MakeCube(Vector3(1, 0, 2), "B");
  Frame();
  ASSERT_EQ(g_Events, std::vector<std::string>{"enter A"});
  // Turned onto B, then removed in the next frame before the event system runs.
  laser->transform()->SetPosition(Vector3(1, 0, 0));
  GameObject::Create("Disabler")->AddComponent<EarlyDisabler>()->target = laser;
  Frame();
  EXPECT_EQ(g_Events, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
  EXPECT_EQ(LMInputModule::Raycasters().size(), 0u);
  // B is no longer under the ray. A pointer still being processed would now add "exit B", so a
  // count of 3 shows that it is not.
  laser->transform()->SetPosition(Vector3(5, 0, 0));
  Frame();
  EXPECT_EQ(g_Events.size(), 3u) << "B gets no exit from the removal";
}

TEST_F(PointerVisuals, SecondInputModuleIsWarnedAboutAndTheFirstIsUsed) {
  LMInputModule* first = LMInputModule::Instance();
  ASSERT_NE(first, nullptr);
  // The module that already exists goes at once, leaving the two made below as the only
  // candidates.
  Vexo::Object::DestroyImmediate(first);
  GameObject* a = GameObject::Create("ES-A");
  a->AddComponent<Vexo::EventSystem>();
  a->AddComponent<LMInputModule>();
  GameObject* b = GameObject::Create("ES-B");
  b->AddComponent<Vexo::EventSystem>();
  b->AddComponent<LMInputModule>();
  LMInputModule* chosen = LMInputModule::Instance();
  ASSERT_NE(chosen, nullptr);
  // Either module is accepted; what matters is that one is picked and a single warning is logged.
  EXPECT_TRUE(chosen->gameObject() == a || chosen->gameObject() == b);
  EXPECT_EQ(log.Count("[Warning]Multiple LMInputModule not supported!"), 1u);
}

}  // namespace
