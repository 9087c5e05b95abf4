// The game components in whole engine frames of fixed-step time (0.1 s), with the edge cases
// that matter: the orb generator's single routine, the rotator's recovery, the spawners' timing,
// the mouse button behind another collider, and missing scene references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoDestroy.h"
#include "app/ForwardMovement.h"
#include "app/GameManager.h"
#include "app/GameStats.h"
#include "app/LocalRotator.h"
#include "app/MakeItButton.h"
#include "app/MeshRendererOrder.h"
#include "app/OrbGenerator.h"
#include "app/PlayerMovement.h"
#include "app/PlayerShooting.h"
#include "app/Spawner.h"
#include "app/WaveSpawner.h"
#include "vexo/BoxCollider.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Input.h"
#include "vexo/Player.h"
#include "vexo/Random.h"
#include "vexo/Screen.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/MeshRenderer.h"

using namespace Vexo;

namespace App {
namespace {

// Gives each test a reset player, zeroed game counters, a 0.1 s step and a fixed random seed, so a
// number of frames stands for a known time and runs repeat. Tests advance the player with Steps
// and read from made what their templates were asked to copy.
class AppComponents : public testing::Test {
 protected:
  void SetUp() override {
    Player::Reset();
    Time::SetFixedStep(0.1f);
    GameStats::Reset();
    Random::InitState(7);
  }
  void TearDown() override {
    Player::Reset();
    GameStats::Reset();
  }
  // Runs n whole frames; with the fixed step, ten of them are one second.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Player::Step();
  }
  // A template that records when and where each copy was made.
  Template Recorded(const std::string& name) {
    // The callback holds a pointer to the fixture, so a template may only be copied while its test
    // is alive.
    return std::make_shared<Prefab>(name, [this, name](GameObject& go) {
      made.push_back({name, Time::time()});
      (void)go;
    });
  }
  struct Made {
    std::string name;
    float time;
  };
  // In order of creation. Resetting the player does not touch this list, so a test that runs
  // several cases clears it itself.
  std::vector<Made> made;
};

TEST_F(AppComponents, OrbGeneratorDropsOneOrbAtATimeInThreeLanes) {
  GameObject* go = GameObject::Create("Orbs");
  auto* gen = go->AddComponent<OrbGenerator>();
  gen->orbFall = {Recorded("Red"), Recorded("Green"), Recorded("Blue")};
  std::vector<Vector3> positions;
  Steps(1);
  // 60 frames after the first one, 6.1 s in all.
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    for (GameObject* o : Object::FindObjectsOfType<GameObject>())
      if (o->name().find("(Clone)") != std::string::npos) {
        positions.push_back(o->transform()->position());
        // Removed at once, or the next frame's search would find the same copy and record its
        // position again.
        Object::DestroyImmediate(o);
      }
  }
  ASSERT_GE(made.size(), 8u);
  // The small allowance covers rounding in the summed frame times.
  for (size_t i = 1; i < made.size(); ++i) EXPECT_GE(made[i].time - made[i - 1].time, 0.5f - 1e-4f) << i;
  // 6.1 / 0.5 is 12.2, so at most 12 orbs fit; a second routine running alongside would break this
  // or the gap above.
  EXPECT_LE(float(made.size()), 6.1f / 0.5f);
  for (Vector3 p : positions) {
    // Exact comparison works here because -1.5, 0 and 1.5 have exact float values.
    EXPECT_TRUE(p.x == -1.5f || p.x == 0.0f || p.x == 1.5f) << p.x;
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
  EXPECT_EQ(GameStats::TotalSpawned(), int(made.size()));
  EXPECT_THROW(gen->ResetRoutine(), NotSupportedError);
}

TEST_F(AppComponents, OrbGeneratorSwitchedOffDuringItsWaitIsNotStuckAndRunsOneRoutine) {
  GameObject* go = GameObject::Create("Orbs");
  auto* gen = go->AddComponent<OrbGenerator>();
  gen->orbFall = {Recorded("Red"), Recorded("Green"), Recorded("Blue")};
  Steps(2);
  ASSERT_EQ(made.size(), 1u);
  // Still set after the drop: the routine is now in its wait.
  ASSERT_TRUE(gen->genOrb);
  go->SetActive(false);  // ends its coroutine
  // The ended coroutine can no longer clear the flag, so switching off has to do it.
  EXPECT_FALSE(gen->genOrb);
  go->SetActive(true);
  Steps(1);
  EXPECT_EQ(made.size(), 2u);  // idle again: the next frame starts an orb
  gen->SetEnabled(false);      // disabling alone does not stop coroutines; the generator does
  gen->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(made.size(), 3u);
  Steps(3);  // inside the new wait: no second routine from the one stopped before
  EXPECT_EQ(made.size(), 3u);
  // Now 0.7 s after the third orb: past one half-second wait but short of two, so exactly one more
  // is due.
  Steps(4);
  EXPECT_EQ(made.size(), 4u);
}

// With a single template, only colour 0 can be copied; a draw of another colour must neither fail
// nor warn again.
TEST_F(AppComponents, OrbGeneratorWithTooFewTemplatesWarnsOnceAndSkipsTheCopy) {
  GameObject* go = GameObject::Create("Orbs");
  auto* gen = go->AddComponent<OrbGenerator>();
  gen->orbFall = {Recorded("Red")};
  LogCapture log;
  Steps(60);
  EXPECT_EQ(log.Count("[OrbGenerator] Orbs: no orb template for colour"), 1u);
  for (const Made& m : made) EXPECT_EQ(m.name, "Red");
  EXPECT_GT(made.size(), 0u);  // colour 0 still drops
  // Six seconds at a half-second rhythm have room for about twelve drops, so fewer than nine
  // copies shows that some turns passed without one.
  EXPECT_LT(made.size(), 9u);  // the others are skipped, keeping the half-second rhythm
}

TEST_F(AppComponents, LocalRotatorSwingsAlongItsCurveAndRecoversFromNaNAtZero) {
  GameObject* go = GameObject::Create("Sign");
  go->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  auto* r = go->AddComponent<LocalRotator>();
  r->Curve = AnimationCurve::Linear(0, 0, 1, 1);
  r->LoopLength = 2;
  r->Offset = 0.5f;
  r->MaxAngle = 40;
  Steps(1);  // Start: elapsed = Offset, then 0.5 + 0.1
  EXPECT_FLOAT_EQ(r->elapsedTime, 0.6f);
  // 0.6 of a loop of 2 is 0.3, which the linear curve returns unchanged: 0.3 * 40 = 12 degrees
  // about y. The swing multiplies from the left, so it turns about the parent's axes and keeps the
  // starting 30 degrees.
  Quaternion expected = Quaternion::AngleAxis(0.3f * 40, {0, 1, 0}) * Quaternion::Euler(0, 0, 30);
  EXPECT_LT(Quaternion::Angle(go->transform()->localRotation(), expected), 0.01f);

  r->elapsedTime = std::numeric_limits<float>::quiet_NaN();
  Steps(1);
  EXPECT_NEAR(r->elapsedTime, 0.1f, 1e-6f);  // restarted at 0, not at Offset
  // 19 frames add 1.9 to the 0.1 above and reach the loop length of 2.
  Steps(19);
  EXPECT_NEAR(r->elapsedTime, 0.0f, 1e-4f);  // wrapped at LoopLength
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(r->elapsedTime, 0.5f);  // enabling restarts at Offset
}

// A usable loop length is finite and above zero. For the others the rotator must hold its start
// rotation and warn once, not pass a bad number on to the transform.
TEST_F(AppComponents, LocalRotatorWithoutAUsableLoopKeepsTheStartRotation) {
  const float kLoops[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float loop : kLoops) {
    // Each length gets a fresh player and its own log capture, so the single warning is counted
    // per length.
    Player::Reset();
    Time::SetFixedStep(0.1f);
    GameObject* go = GameObject::Create("Sign");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(go->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    go->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 0));
    auto* r = go->AddComponent<LocalRotator>();
    r->Curve = AnimationCurve::Linear(0, 0, 1, 1);
    r->LoopLength = loop;
    LogCapture log;
    Steps(3);
    EXPECT_LT(Quaternion::Angle(go->transform()->localRotation(), Quaternion::Euler(10, 20, 0)), 0.01f) << loop;
    // The child sits one unit off the pivot, so a non-finite parent rotation would show up in its
    // world position.
    Vector3 p = child->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << loop;
    EXPECT_EQ(log.Count("[LocalRotator] Sign: LoopLength"), 1u) << loop;
  }
}

// The spawn time is left at its default, so the countdown is over in every frame. A jump press
// adds a copy of its own: 3 + 2 = 5, then 6 with the key held.
TEST_F(AppComponents, SpawnerWithZeroTimeSpawnsEveryFrameAndOnceMoreOnJump) {
  GameObject* go = GameObject::Create("Spawner");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto* s = go->AddComponent<Spawner>();
  s->objToSpawn = Recorded("Box");
  Steps(3);
  EXPECT_EQ(made.size(), 3u);
  Input::FeedKey(KeyCode::Space, true);  // "Jump"
  Steps(1);
  EXPECT_EQ(made.size(), 5u);
  Steps(1);  // held, not down again
  EXPECT_EQ(made.size(), 6u);
  GameObject* copy = GameObject::Find("Box(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
  // The spawner is turned by 90 degrees, but its copies take only its position.
  EXPECT_EQ(copy->transform()->rotation(), Quaternion::identity());
}

TEST_F(AppComponents, SpawnerCountsDownItsTime) {
  GameObject* go = GameObject::Create("Spawner");
  auto* s = go->AddComponent<Spawner>();
  s->objToSpawn = Recorded("Box");
  // Lying between two frame times, 0.45 is crossed clearly on the fifth frame (0.45 - 0.5 =
  // -0.05), where rounding cannot shift the spawn to a neighbouring frame.
  s->originalTime = 0.45f;
  s->timeLeft = 0.45f;
  Steps(10);  // 0.45 left after each spawn: the 5th frame of each cycle spawns
  EXPECT_EQ(made.size(), 2u);
}

// The first case is due at 0.2, 0.5 and 0.8, as 1.1 lies past the end; the second ends before it
// starts; the third is due at 0, 0.1, 0.2 and 0.3.
TEST_F(AppComponents, WaveSpawnerSpawnsBetweenStartAndEndOnlyWhenEndComesAfterStart) {
  struct Case {
    float start, end, rate;
    size_t expected;
  } cases[] = {{0.2f, 1.0f, 0.3f, 3}, {1.0f, 0.5f, 0.1f, 0}, {0.0f, 0.35f, 0.1f, 4}};
  for (const Case& c : cases) {
    Player::Reset();
    Time::SetFixedStep(0.1f);
    made.clear();
    GameObject* go = GameObject::Create("Waves");
    auto* w = go->AddComponent<WaveSpawner>();
    w->blueprint = Recorded("Wave");
    w->startTime = c.start;
    w->endTime = c.end;
    w->spawnRate = c.rate;
    // Three seconds, well past the end of each case, so a repeat still pending afterwards was
    // never cancelled.
    Steps(30);
    EXPECT_EQ(made.size(), c.expected) << c.start << " " << c.end << " " << c.rate;
    EXPECT_FALSE(w->IsInvoking());
  }
}

// A main camera at the origin looking along +z, the screen 200 x 100 pixels.
GameObject* MainCamera() {
  // At this size pixel (100, 50) is the centre, and its ray runs along +z through the target that
  // the click test puts at (0, 0, 5).
  Screen::SetResolution(200, 100, false);
  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  return cam;
}

TEST_F(AppComponents, MakeItButtonReactsOnlyToClicksWhoseRayHitsItFirst) {
  MainCamera();
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0, 0, 5});
  target->AddComponent<BoxCollider>();
  auto* b = target->AddComponent<MakeItButton>();
  int clicks = 0;
  b->vexoEvent.AddListener([&] { ++clicks; });
  // Presses for one frame and releases for the next; without the release frame the following click
  // would count as held, not as a new press.
  auto click = [](Vector2 at) {
    Input::FeedMousePosition(at);
    Input::FeedMouseButton(0, true);
    Player::Step();
    Input::FeedMouseButton(0, false);
    Player::Step();
  };
  click({100, 50});
  EXPECT_EQ(clicks, 1);
  // The test never assigns this field, so the component has filled it with its own object.
  EXPECT_EQ(b->button.Get(), target);
  click({5, 5});  // beside it
  EXPECT_EQ(clicks, 1);
  GameObject* blocker = GameObject::Create("Blocker");
  // Between the camera and the target at z = 5, so the ray meets this box first.
  blocker->transform()->SetPosition({0, 0, 3});
  blocker->AddComponent<BoxCollider>();
  click({100, 50});
  EXPECT_EQ(clicks, 1);
  Object::DestroyImmediate(blocker);
  // The pointer is still at the centre from the last click, and with the blocker gone the press
  // reaches the target again.
  Input::FeedMouseButton(0, true);
  Player::Step();
  Player::Step();  // held, not down again
  EXPECT_EQ(clicks, 2);
}

TEST_F(AppComponents, MakeItButtonWithoutAMainCameraWarnsOnce) {
  GameObject* target = GameObject::Create("Target");
  target->AddComponent<BoxCollider>();
  target->AddComponent<MakeItButton>();
  LogCapture log;
  // Three separate presses, each a fresh chance to log the warning.
  for (int i = 0; i < 3; ++i) {
    Input::FeedMouseButton(0, true);
    Player::Step();
    Input::FeedMouseButton(0, false);
    Player::Step();
  }
  EXPECT_EQ(log.Count("[MakeItButton] No main camera"), 1u);
}

TEST_F(AppComponents, GameManagerParentsUnderCanvasAndWithoutOneLeavesTheCopyAtTheRoot) {
  GameObject* manager = GameObject::Create("GameManager");
  manager->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  auto* gm = manager->AddComponent<GameManager>();
  gm->whatToSpawn = Recorded("Card");
  LogCapture log;
  // Without a canvas the numbers are a world position, and the copy takes the manager's rotation.
  GameObject* loose = gm->SpawnObjectAtLocation(1, 2, 3);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  EXPECT_EQ(loose->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(loose->transform()->rotation(), Quaternion::Euler(0, 45, 0));
  gm->ButtonClick();
  // Counted over both calls above, so the warning must not repeat for each use.
  EXPECT_EQ(log.Count("[GameManager] No scene object named \"Canvas\""), 1u);

  // Created only after a failed search, so the manager must not treat that failure as final.
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->transform()->SetPosition({10, 0, 0});
  GameObject* child = gm->SpawnObjectAtLocation(1, 2, 3);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->transform()->parent(), canvas->transform());
  EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 3));  // taken relative to the canvas
  EXPECT_EQ(child->transform()->position(), Vector3(11, 2, 3));
  // Without a template there is nothing to copy, and the caller gets null.
  gm->whatToSpawn = nullptr;
  EXPECT_EQ(gm->SpawnObjectAtLocation(0, 0, 0), nullptr);
}

// One press makes a copy at the gun and another at the shootpoint. Once the shootpoint is
// destroyed, a press still makes one.
TEST_F(AppComponents, PlayerShootingFiresTwoCopiesAndWithoutShootpointOneWithAWarning) {
  GameObject* gun = GameObject::Create("Gun");
  gun->transform()->SetPosition({0, 1, 0});
  auto* shooting = gun->AddComponent<PlayerShooting>();
  shooting->blueprint = Recorded("Bullet");
  GameObject* point = GameObject::Create("Muzzle");
  point->transform()->SetPosition({0, 1, 2});
  point->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  shooting->shootpoint = point;
  Input::FeedMouseButton(0, true);
  Player::Step();
  ASSERT_EQ(made.size(), 2u);
  std::vector<Vector3> at;
  for (GameObject* o : Object::FindObjectsOfType<GameObject>())
    if (o->name().rfind("Bullet", 0) == 0) at.push_back(o->transform()->position());
  ASSERT_EQ(at.size(), 2u);
  // The search promises no order, so either arrangement is accepted.
  EXPECT_TRUE((at[0] == Vector3(0, 1, 0) && at[1] == Vector3(0, 1, 2)) ||
              (at[1] == Vector3(0, 1, 0) && at[0] == Vector3(0, 1, 2)));
  Player::Step();  // held
  EXPECT_EQ(made.size(), 2u);

  Object::DestroyImmediate(point);
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    // The button is still down from the frames above; it has to be released before a new press can
    // register.
    Input::FeedMouseButton(0, false);
    Player::Step();
    Input::FeedMouseButton(0, true);
    Player::Step();
  }
  // Two more presses with one copy each: 2 + 2 = 4.
  EXPECT_EQ(made.size(), 4u);
  EXPECT_EQ(log.Count("[PlayerShooting] No shootpoint"), 1u);
}

TEST_F(AppComponents, MoversAutoDestroyAndSortingOrder) {
  GameObject* a = GameObject::Create("Forward");
  a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward = +x
  a->AddComponent<ForwardMovement>()->speed = 2;
  GameObject* b = GameObject::Create("Player");
  b->AddComponent<PlayerMovement>()->speed = 0.5f;
  // Longer than the 0.3 s of the movement check, so the object still exists when its position is
  // read.
  a->AddComponent<AutoDestroy>()->delay = 0.55f;
  Steps(3);
  EXPECT_NEAR(a->transform()->position().x, 0.6f, 1e-4f);  // 2 units/s over 0.3 s
  EXPECT_NEAR(b->transform()->position().z, 1.5f, 1e-4f);  // 0.5 a frame, 3 frames
  // Reads as null once the object is destroyed, whereas the plain pointer must not be used after
  // that.
  Ref<GameObject> ra = a;
  // Seven frames in all, 0.7 s, which is past the 0.55 s delay.
  Steps(4);
  EXPECT_EQ(ra.Get(), nullptr);

  GameObject* cube = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, Color::white(), "Cube");
  auto* order = cube->AddComponent<MeshRendererOrder>();
  order->Order = 0;
  order->Order = 7;
  // Called by hand, since no frame runs here; the renderer must end up with the last order set.
  order->OnValidate();
  EXPECT_EQ(cube->GetComponent<Renderer>()->sortingOrder(), 7);
  LogCapture log;
  GameObject::Create("Bare")->AddComponent<MeshRendererOrder>()->OnValidate();
  EXPECT_EQ(log.Count("[MeshRendererOrder] Bare has no renderer."), 1u);
}

}  // namespace
}  // namespace App
