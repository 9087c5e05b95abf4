// The rectangles the pointer keeps from one cast to the next: a graphic or canvas changed between
// two casts is hit or missed as it now stands, and the kept rectangle's test (sphere, then exact)
// agrees with the engine's own rectangle test for every ray, those through corners and edges too.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pointer/CanvasRaycastTarget.h"
#include "pointer/GraphicRectCache.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/RectTransformUtility.h"

namespace {

using namespace LMKernal;
using Vexo::GameObject;
using Vexo::Vector2;
using Vexo::Vector3;

// Casts a pointer at a small canvas, changes the scene and casts again, so that a rectangle kept
// from the first cast cannot pass for the present one. World builds the scene, and each ChangeCase
// gives the alterations and the names expected from both casts. The other tests work on a cache
// entry directly: Update fills it from a graphic, MayContain gives the quick sphere answer and
// Contains the exact one. The fixture resets the player before and after each test.
class KeptRectangles : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    Vexo::Time::SetFixedStep(0.05f);
  }
  void TearDown() override { Vexo::Player::Reset(); }
};

// A 1 x 1 canvas 2 m ahead of a pointer at the origin looking along +z, with a 0.4 x 0.4 image at
// its centre.
struct World {
  World() {
    GameObject::Create("EventSystem")->AddComponent<Vexo::EventSystem>();
    GameObject* c = GameObject::Create("Canvas");
    c->transform()->SetPosition(Vector3(0, 0, 2));
    canvas = c->AddComponent<Vexo::Canvas>();
    c->GetComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(1, 1));
    c->AddComponent<CanvasRaycastTarget>();
    image = MakeImage("Image");
    pointer = GameObject::Create("Pointer")->AddComponent<LMPointerRaycaster>();
  }
  // Parents the image to whatever `canvas` points to at the time of the call, so `canvas` must be
  // set first, both in the constructor and when a case swaps the canvas.
  Vexo::Image* MakeImage(const char* name) const {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    go->AddComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(0.4f, 0.4f));
    return go->AddComponent<Vexo::Image>();
  }
  // Looked up on each call, so it follows `image` when a case replaces it.
  Vexo::RectTransform* rect() const { return image->GetComponent<Vexo::RectTransform>(); }
  std::vector<std::string> Cast() const {
    pointer->Raycast();
    std::vector<std::string> names;
    // A hit without an object is kept as "?", so it spoils the comparison and does not vanish from
    // the list. The whole list is compared, so an unexpected extra hit fails too.
    for (const auto& h : pointer->SortedRaycastResults()) names.push_back(h.gameObject ? h.gameObject->name() : "?");
    return names;
  }
  // World does not delete these objects; a case that destroys one must store its replacement here
  // before the next use.
  Vexo::Canvas* canvas = nullptr;
  Vexo::Image* image = nullptr;
  LMPointerRaycaster* pointer = nullptr;
};

struct ChangeCase {
  const char* what;
  // Null leaves the scene as World built it.
  std::function<void(World&)> before;  // ahead of the first cast
  // Called without a null check, so each case must supply it; an empty std::function would throw
  // std::bad_function_call.
  std::function<void(World&)> change;  // between the two casts
  std::vector<std::string> first, second;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

const std::vector<std::string> kImage = {"Image"};
const std::vector<std::string> kNothing = {};

// WithParamInterface adds only the parameter; KeptRectangles already brings in testing::Test,
// which TestWithParam would inherit a second time.
class ChangedBetweenCasts : public KeptRectangles, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedBetweenCasts, IsHitAsItNowStands) {
  const ChangeCase& c = GetParam();
  World w;
  Vexo::Player::Step();  // the pointer's start
  if (c.before) c.before(w);
  EXPECT_EQ(w.Cast(), c.first);
  // No Player::Step runs between the casts, so the change has to be noticed within the same frame.
  c.change(w);
  EXPECT_EQ(w.Cast(), c.second);
  EXPECT_EQ(w.Cast(), c.second) << "a third cast, with nothing changed";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedBetweenCasts,
    ::testing::Values(
        ChangeCase{"graphic_moved_off", nullptr,
                   [](World& w) { w.image->transform()->SetLocalPosition(Vector3(0.5f, 0, 0)); }, kImage, kNothing},
        ChangeCase{"graphic_moved_on", [](World& w) { w.image->transform()->SetLocalPosition(Vector3(0.5f, 0, 0)); },
                   [](World& w) { w.image->transform()->SetLocalPosition(Vector3(0.1f, 0, 0)); }, kNothing, kImage},
        ChangeCase{"canvas_moved_off", nullptr,
                   [](World& w) { w.canvas->transform()->SetPosition(Vector3(0.6f, 0, 2)); }, kImage, kNothing},
        ChangeCase{"canvas_moved_on", [](World& w) { w.canvas->transform()->SetPosition(Vector3(0, 0.6f, 2)); },
                   [](World& w) { w.canvas->transform()->SetPosition(Vector3(0, 0.1f, 2)); }, kNothing, kImage},
        ChangeCase{"canvas_turned_away", nullptr,
                   [](World& w) { w.canvas->transform()->SetRotation(Vexo::Quaternion::Euler(0, 180, 0)); }, kImage,
                   kNothing},
        ChangeCase{"pivot_moved", nullptr, [](World& w) { w.rect()->SetPivot(Vector2(2.0f, 0.5f)); }, kImage, kNothing},
        ChangeCase{"shrunk_to_nothing", nullptr, [](World& w) { w.rect()->SetSizeDelta(Vector2(0, 0)); }, kImage,
                   kNothing},
        ChangeCase{"grown_over_the_ray", [](World& w) { w.image->transform()->SetLocalPosition(Vector3(0.5f, 0, 0)); },
                   [](World& w) { w.rect()->SetSizeDelta(Vector2(1.2f, 0.4f)); }, kNothing, kImage},
        ChangeCase{"scaled_over_the_ray", [](World& w) { w.image->transform()->SetLocalPosition(Vector3(0.5f, 0, 0)); },
                   [](World& w) { w.image->transform()->SetLocalScale(Vector3(3, 1, 1)); }, kNothing, kImage},
        // Stretched anchors: the image's rectangle follows the canvas's, whose change is not its own.
        ChangeCase{"stretched_with_its_parent",
                   [](World& w) {
                     // With anchors at the parent's corners and no size delta, the image is as
                     // wide as the canvas. Centred at 0.7 it spans 0.2 to 1.2 and is missed; when
                     // the canvas widens to 2 it spans -0.3 to 1.7 and is hit, though nothing was
                     // set on the image itself.
                     w.rect()->SetAnchorMin(Vector2(0, 0));
                     w.rect()->SetAnchorMax(Vector2(1, 1));
                     w.rect()->SetSizeDelta(Vector2(0, 0));
                     w.image->transform()->SetLocalPosition(Vector3(0.7f, 0, 0));
                   },
                   [](World& w) { w.canvas->GetComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(2, 1)); },
                   kNothing, kImage},
        ChangeCase{"disabled", nullptr, [](World& w) { w.image->SetEnabled(false); }, kImage, kNothing},
        ChangeCase{"deactivated", nullptr, [](World& w) { w.image->gameObject()->SetActive(false); }, kImage, kNothing},
        ChangeCase{"replaced_by_another", nullptr,
                   [](World& w) {
                     // The new image may be allocated where the old one was, so an entry matched
                     // by address alone could belong to the destroyed graphic.
                     Vexo::Object::DestroyImmediate(w.image->gameObject());
                     w.image = w.MakeImage("Other");
                   },
                   kImage, std::vector<std::string>{"Other"}},
        ChangeCase{"replaced_by_one_off_the_ray", nullptr,
                   [](World& w) {
                     // The new image spans 0.25 to 0.65 in y, clear of the ray, so answering from
                     // the old image's rectangle would give a false hit.
                     Vexo::Object::DestroyImmediate(w.image->gameObject());
                     w.image = w.MakeImage("Other");
                     w.image->transform()->SetLocalPosition(Vector3(0, 0.45f, 0));
                   },
                   kImage, kNothing},
        ChangeCase{"canvas_replaced", nullptr,
                   [](World& w) {
                     // The target component goes with the old canvas object, so the new canvas
                     // needs its own. It must also be in `w.canvas` before MakeImage parents to
                     // it.
                     Vexo::Object::DestroyImmediate(w.canvas->gameObject());
                     GameObject* c = GameObject::Create("Canvas2");
                     c->transform()->SetPosition(Vector3(0, 0, 3));
                     w.canvas = c->AddComponent<Vexo::Canvas>();
                     c->AddComponent<CanvasRaycastTarget>();
                     w.image = w.MakeImage("Second");
                   },
                   kImage, std::vector<std::string>{"Second"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.what); });

// Against the engine's test: rectangles turned, scaled unevenly under a turned parent (skewed),
// offset from their pivot, and rays aimed at their corners and edges, just inside and outside.
TEST_F(KeptRectangles, AgreeWithTheEnginesRectangleTestForEveryRay) {
  // The fixed seed repeats the same shapes and rays on each run with the same library, so the
  // shape and ray numbers in a failure can be found again.
  std::mt19937 rng(20261230);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Rect");
  child->transform()->SetParent(parent->transform(), false);
  auto* rt = child->AddComponent<Vexo::RectTransform>();
  auto* graphic = child->AddComponent<Vexo::Image>();
  GraphicRectCache::Entry entry;
  int hits = 0, rays = 0;
  for (int shape = 0; shape < 300; ++shape) {
    parent->transform()->SetPositionAndRotation(Vector3(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5),
                                                Vexo::Quaternion::Euler(unit(rng) * 180, unit(rng) * 180, 0));
    // The x and y scales stay between 0.2 and 2.2, and the sides set below between 0.01 and 1.01,
    // so no rectangle collapses to nothing.
    parent->transform()->SetLocalScale(Vector3(0.2f + 2 * std::abs(unit(rng)), 0.2f + 2 * std::abs(unit(rng)), 1));
    child->transform()->SetLocalPositionAndRotation(Vector3(unit(rng), unit(rng), unit(rng)),
                                                    Vexo::Quaternion::Euler(0, 0, unit(rng) * 180));
    rt->SetSizeDelta(Vector2(0.01f + std::abs(unit(rng)), 0.01f + std::abs(unit(rng))));
    // Pivots from -2 to 2 can put the rectangle well away from its transform's position, so a
    // sphere centred on that position would not do.
    rt->SetPivot(Vector2(unit(rng) * 2, unit(rng) * 2));
    // One entry serves all 300 shapes, so Update must also replace what it holds from the shape
    // before.
    ASSERT_NE(GraphicRectCache::Update(entry, graphic), nullptr);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    for (int k = 0; k < 40; ++k) {
      // A point on the rectangle's outline or a corner, nudged by a hair or not at all.
      const Vector3 a = corners[k % 4], b = corners[(k + 1) % 4];
      // The first eight rays aim at the corners, each corner twice; later ones aim at a random
      // point along the side from corner k % 4 to the next.
      const float along = k < 8 ? 0.0f : std::abs(unit(rng));
      // Every third ray stays exactly on the outline. The others shift by at most 1e-5 of the
      // target's distance from the centre, outward when positive and inward when negative: at 0.5
      // from the centre, at most 0.000005.
      const float nudge = (k % 3 == 0) ? 0.0f : unit(rng) * 1e-5f;
      const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
      Vector3 target = a + (b - a) * along;
      target = target + (target - centre) * nudge;
      const Vector3 origin(unit(rng) * 10, unit(rng) * 10, unit(rng) * 10);
      const Vexo::Ray ray(origin, target - origin);
      const GraphicRectCache::RayBounds bounds(ray);
      const bool engine = Vexo::RectTransformUtility::RectangleContainsRay(rt, ray);
      ASSERT_EQ(entry.MayContain(bounds) && entry.Contains(ray), engine)
          << "shape " << shape << " ray " << k << " from " << origin.ToString(4) << " to " << target.ToString(6);
      // The sphere's own rule: it may let through a ray that misses, which Contains then settles,
      // but it must not refuse one that hits.
      ASSERT_TRUE(entry.MayContain(bounds) || !engine);
      hits += engine ? 1 : 0;
      ++rays;
    }
  }
  // Rays through the outline fall on either side: both answers were compared.
  EXPECT_GT(hits, rays / 10);
  // Of 12000 rays, more than 1200 and fewer than 10800 must hit; otherwise a test that gave one
  // constant answer could agree almost throughout.
  EXPECT_LT(hits, rays - rays / 10);
}

TEST_F(KeptRectangles, FarRaysAreRuledOutByTheSphere) {
  GameObject* go = GameObject::Create("Rect");
  auto* rt = go->AddComponent<Vexo::RectTransform>();
  rt->SetSizeDelta(Vector2(0.1f, 0.1f));
  auto* graphic = go->AddComponent<Vexo::Image>();
  GraphicRectCache::Entry entry;
  ASSERT_NE(GraphicRectCache::Update(entry, graphic), nullptr);
  EXPECT_TRUE(entry.cull);
  // The square reaches 0.05 from its centre along x and about 0.071 at its corners. A ray at x = 1
  // is far outside any close-fitting sphere, while one at 0.04 crosses the square and must be let
  // through.
  EXPECT_FALSE(entry.MayContain(GraphicRectCache::RayBounds(Vexo::Ray(Vector3(1, 0, -2), Vector3::forward()))));
  EXPECT_TRUE(entry.MayContain(GraphicRectCache::RayBounds(Vexo::Ray(Vector3(0.04f, 0, -2), Vector3::forward()))));
}

}  // namespace
