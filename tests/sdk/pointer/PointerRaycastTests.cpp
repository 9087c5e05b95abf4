// The pointer raycasters on a plain engine scene: layer masks, canvas graphics seen from either
// side or past the ray, the ray's length and end point, duplicate canvas targets, the order of
// hits, the fallback event camera, and the phone-screen pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/LMInput.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/CanvasTargetCollector.h"
#include "pointer/LMButton.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMMultScrPointerRaycaster.h"
#include "pointer/LMPointerEventData.h"
#include "pointer/LMPointerRaycaster.h"
#include "rendering/LMVirtualDisplayer.h"
#include "vexo/BoxCollider.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Screen.h"
#include "vexo/Time.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/SortingLayer.h"

namespace {

using namespace LMKernal;
using Vexo::GameObject;
using Vexo::Vector2;
using Vexo::Vector3;

// Builds small worlds of cubes and canvases, aims a pointer at them, and checks what it hits and
// in what order. Most tests call Raycast() by hand and then read the sorted results, the first
// result and the break points, so no frame has to run. The tests near the end step the player
// instead, so that presses, hovers and clicks travel through the input module to a button. The
// fixture resets the player and the phone's button state around each of its tests, because both
// are shared between tests. The comparer tests build bare hit records and need no world.
class PointerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    // The fixed step makes a call to Player::Step() advance the clock by the same 0.05 s, whatever
    // the speed of the machine.
    Vexo::Time::SetFixedStep(0.05f);
    // The touch state is static and is cleared separately from the player, so a press set by one
    // test would otherwise reach the next.
    LMVirtualDisplayer::SystemButtonState().Clear();
  }
  void TearDown() override {
    Vexo::Player::Reset();
    LMVirtualDisplayer::SystemButtonState().Clear();
  }

  // A pointer at the origin looking along +z.
  LMPointerRaycaster* MakePointer(const char* name = "Pointer") {
    return GameObject::Create(name)->AddComponent<LMPointerRaycaster>();
  }
  GameObject* MakeCube(Vector3 position, int layer = 0) {
    GameObject* go = GameObject::Create("Cube");
    go->transform()->SetPosition(position);
    // The side is 0.2, so the face towards the pointer lies 0.1 before the given position: a cube
    // at z = 2 is hit at 1.9.
    go->transform()->SetLocalScale(Vector3(0.2f, 0.2f, 0.2f));
    go->AddComponent<Vexo::BoxCollider>();
    go->SetLayer(layer);
    return go;
  }
  // A canvas whose face the +z pointer sees (its forward along +z), with one image at its centre.
  Vexo::Canvas* MakeCanvas(Vector3 position, Vexo::Quaternion rotation = Vexo::Quaternion::identity(),
                           const char* imageName = "Image") {
    GameObject* go = GameObject::Create("Canvas");
    go->transform()->SetPositionAndRotation(position, rotation);
    auto* canvas = go->AddComponent<Vexo::Canvas>();
    // The RectTransform is fetched, not added, because it comes with the Canvas component; the
    // canvas therefore has to be added first.
    go->GetComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(1, 1));
    // The target registers its canvas with the collector. Without it the pointer would have no
    // canvas to test, and the image could not be hit.
    go->AddComponent<CanvasRaycastTarget>();
    GameObject* image = GameObject::Create(imageName);
    // With false the image takes on the canvas's pose instead of keeping its own place at the
    // world origin, so it sits at the canvas centre and turns with it.
    image->transform()->SetParent(go->transform(), false);
    // The image reaches 0.2 from the centre on each side, well inside the 1 x 1 canvas, so a ray
    // can cross the canvas and still miss the image.
    image->AddComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(0.4f, 0.4f));
    image->AddComponent<Vexo::Image>();
    return canvas;
  }
  static std::vector<std::string> HitNames(const LMPointerRaycaster* r) {
    std::vector<std::string> names;
    // A hit without an object is listed as "?" so that it still counts in the comparison instead
    // of being dropped or dereferenced.
    for (const auto& h : r->SortedRaycastResults()) names.push_back(h.gameObject ? h.gameObject->name() : "?");
    return names;
  }
};

// One mask setting and whether a cube on layer 8 is hit under it.
struct MaskCase {
  MaskTypeEnum type;
  int mask;
  bool hits;
};

class PointerMasks : public PointerWorld, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PointerMasks, LayerMaskDecidesWhatPhysicsHits) {
  const MaskCase c = GetParam();
  MakeCube(Vector3(0, 0, 2), 8);
  LMPointerRaycaster* pointer = MakePointer();
  pointer->maskType = c.type;
  pointer->mask = c.mask;
  pointer->Raycast();
  EXPECT_EQ(pointer->FirstRaycastResult().isValid(), c.hits);
}

// Inclusive hits only the layers whose bit is set, Exclusive only those whose bit is not. The
// cube's bit is 1 << 8 = 256, so an empty Exclusive mask shuts nothing out and hits, while an
// empty Inclusive mask lets nothing in and misses.
INSTANTIATE_TEST_SUITE_P(Cases, PointerMasks,
                         ::testing::Values(MaskCase{MaskTypeEnum::Exclusive, 0, true},
                                           MaskCase{MaskTypeEnum::Inclusive, 0, false},
                                           MaskCase{MaskTypeEnum::Inclusive, 1 << 8, true},
                                           MaskCase{MaskTypeEnum::Exclusive, 1 << 8, false}),
                         [](const auto& info) {
                           // The names must differ within the suite, and type plus mask does that
                           // for these four cases. A second non-zero mask for the same type would
                           // give a duplicate name.
                           return std::string(ToString(info.param.type)) + (info.param.mask ? "Layer8" : "Empty");
                         });

TEST_F(PointerWorld, PhysicsHitCarriesPointAndNormalAndScreenCentre) {
  MakeCube(Vector3(0, 0, 2));
  LMPointerRaycaster* pointer = MakePointer();
  pointer->Raycast();
  const Vexo::RaycastResult hit = pointer->FirstRaycastResult();
  ASSERT_TRUE(hit.isValid());
  // 2 minus half the cube's 0.2 side gives 1.9. The normal points back at the pointer, hence -1 in
  // z.
  EXPECT_NEAR(hit.distance, 1.9f, 1e-5f);
  EXPECT_NEAR(hit.worldPosition.z, 1.9f, 1e-5f);
  EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-5f);
  EXPECT_EQ(hit.module.Get(), pointer);
  // The two break points are the ray's start and its end; after a hit the end is the hit point,
  // not the full length.
  ASSERT_EQ(pointer->BreakPoints().size(), 2u);
  EXPECT_NEAR(pointer->BreakPoints()[1].z, 1.9f, 1e-5f);
}

TEST_F(PointerWorld, GraphicSeenFromBehindIsHitOnlyWhenReversedGraphicsAreAllowed) {
  // Half a turn about y makes the canvas face away, so the pointer looks at its back. The centre
  // stays at z = 2, which is why the later hit still reports a distance of 2.
  Vexo::Canvas* canvas = MakeCanvas(Vector3(0, 0, 2), Vexo::Quaternion::Euler(0, 180, 0));
  LMPointerRaycaster* pointer = MakePointer();
  pointer->Raycast();
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());

  // The flag is taken up by the next Raycast(); the same pointer and canvas now give a hit.
  canvas->GetComponent<CanvasRaycastTarget>()->SetIgnoreReversedGraphics(false);
  pointer->Raycast();
  EXPECT_EQ(HitNames(pointer), std::vector<std::string>{"Image"});
  EXPECT_NEAR(pointer->FirstRaycastResult().distance, 2.0f, 1e-5f);
}

TEST_F(PointerWorld, FrontFacingGraphicIsHitAtItsPlane) {
  // Shifted by 0.1, the image spans x from -0.1 to 0.3, so the ray at x = 0 strikes it off centre.
  // The distance is still 2 because the plane is square to the ray.
  MakeCanvas(Vector3(0.1f, 0, 2));
  LMPointerRaycaster* pointer = MakePointer();
  pointer->Raycast();
  ASSERT_EQ(HitNames(pointer), std::vector<std::string>{"Image"});
  const Vexo::RaycastResult hit = pointer->FirstRaycastResult();
  EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
  EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-5f);
  EXPECT_EQ(hit.depth, hit.gameObject->GetComponent<Vexo::Image>()->depth());
}

TEST_F(PointerWorld, GraphicPastTheRayLengthIsNotHitAndTheRayEndsAtItsLength) {
  MakeCanvas(Vector3(0, 0, 2));
  LMPointerRaycaster* pointer = MakePointer();
  pointer->SetFarDistance(1.5f);
  // Moving the start to 0.2 shows that the length is measured from the pointer and not from the
  // world origin. The ray ends at 1.7, short of the canvas at 2, and start and end are still 1.5
  // apart.
  pointer->transform()->SetPosition(Vector3(0, 0, 0.2f));
  pointer->Raycast();
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());
  ASSERT_EQ(pointer->BreakPoints().size(), 2u);
  EXPECT_NEAR(Vector3::Distance(pointer->BreakPoints()[0], pointer->BreakPoints()[1]), 1.5f, 1e-6f);
}

TEST_F(PointerWorld, RayLengthScalesWithTheTransformAndNeverRunsBackwards) {
  LMPointerRaycaster* pointer = MakePointer();
  // The z scale stretches the ray: a far distance of 3 times 2 gives a length of 6.
  pointer->transform()->SetLocalScale(Vector3(1, 1, 2));
  pointer->SetFarDistance(3.0f);
  pointer->Raycast();
  EXPECT_NEAR(pointer->BreakPoints()[1].z - pointer->BreakPoints()[0].z, 6.0f, 1e-5f);

  // A near distance set past the far one leaves a ray of length 0, not a backwards one.
  pointer->transform()->SetLocalScale(Vector3::one());
  // The near setter leaves the far distance alone, so near = 5 and far = 3 can stand together. The
  // raycast then cuts the length to 0, and both break points fall at z = 5.
  pointer->SetNearDistance(5.0f);
  EXPECT_FLOAT_EQ(pointer->FarDistance(), 3.0f);
  // The cube fills z from 3.9 to 4.1, between far and near, so a ray running backwards from 5 to 3
  // would hit it.
  MakeCube(Vector3(0, 0, 4));
  pointer->Raycast();
  ASSERT_EQ(pointer->BreakPoints().size(), 2u);
  EXPECT_NEAR(pointer->BreakPoints()[0].z, 5.0f, 1e-5f);
  EXPECT_NEAR(pointer->BreakPoints()[1].z, 5.0f, 1e-5f);
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());
}

TEST_F(PointerWorld, DistanceSettersClampAndReachTheEventCamera) {
  LMPointerRaycaster* pointer = MakePointer();
  pointer->SetNearDistance(-1.0f);
  EXPECT_FLOAT_EQ(pointer->NearDistance(), 0.0f);
  pointer->SetNearDistance(0.5f);
  // The far setter does not go below the near distance: 0.2 is raised to 0.5. The near setter has
  // only a floor of 0.
  pointer->SetFarDistance(0.2f);
  EXPECT_FLOAT_EQ(pointer->FarDistance(), 0.5f);
  Vexo::Camera* cam = pointer->eventCamera();
  ASSERT_NE(cam, nullptr);
  // The camera already exists here, so the new distance has to be passed on to it and not only
  // read when it is made.
  pointer->SetFarDistance(8.0f);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 8.0f);
}

TEST_F(PointerWorld, FallbackCameraIsAHiddenOrthographicCameraUnderTheEventSystem) {
  LMPointerRaycaster* pointer = MakePointer("Laser");
  Vexo::Camera* cam = pointer->eventCamera();
  ASSERT_NE(cam, nullptr);
  // Asking again returns the same camera; a new one per call would leave stray objects under the
  // event system.
  EXPECT_EQ(pointer->eventCamera(), cam);
  GameObject* go = cam->gameObject();
  EXPECT_EQ(go->name(), "Laser FallbackCamera");
  EXPECT_FALSE(go->activeSelf());
  ASSERT_NE(Vexo::EventSystem::current(), nullptr);
  // The camera hangs under the event system and not under the pointer, so destroying the pointer's
  // object does not take it along as a child. The checks at the end of this test cover that
  // clean-up.
  EXPECT_EQ(go->transform()->parent(), Vexo::EventSystem::current()->transform());
  EXPECT_EQ(cam->clearFlags(), Vexo::CameraClearFlags::Nothing);
  EXPECT_EQ(cam->cullingMask(), 0);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 1.0f);
  EXPECT_FALSE(cam->useOcclusionCulling());
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 20.0f);

  // The Ref turns false once the camera is destroyed, where a raw pointer would dangle. The step
  // gives a delayed destruction the frame it needs.
  Vexo::Ref<Vexo::Camera> camRef(cam);
  Vexo::Object::DestroyImmediate(pointer->gameObject());
  Vexo::Player::Step();
  EXPECT_FALSE(camRef);
}

TEST_F(PointerWorld, DuplicateCanvasTargetsGiveDuplicateHitsToldApartByIndex) {
  Vexo::Canvas* canvas = MakeCanvas(Vector3(0, 0, 2));
  // The canvas is now registered twice, so its image is found twice. Distance and depth are equal
  // for both hits, which leaves the index to settle the order as 0, 1.
  canvas->gameObject()->AddComponent<CanvasRaycastTarget>();
  LMPointerRaycaster* pointer = MakePointer();
  pointer->Raycast();
  const auto& hits = pointer->SortedRaycastResults();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), hits[1].gameObject.Get());
  EXPECT_EQ(hits[0].index, 0);
  EXPECT_EQ(hits[1].index, 1);
}

TEST_F(PointerWorld, CollectorKeepsDuplicatesAndRemovesTheFirstOccurrence) {
  // Later sizes are compared with this count, so the test does not rely on the list being empty at
  // the start. Adding null leaves the count unchanged.
  const size_t before = CanvasTargetCollector::GetCanvases().size();
  CanvasTargetCollector::AddTarget(nullptr);
  EXPECT_EQ(CanvasTargetCollector::GetCanvases().size(), before);
  Vexo::Canvas* canvas = MakeCanvas(Vector3(0, 0, 2));
  auto* target = canvas->GetComponent<CanvasRaycastTarget>();
  // The component registered itself when it was added, so this makes two entries. Disabling it
  // takes out one, and the explicit removal takes out the other.
  CanvasTargetCollector::AddTarget(target);
  EXPECT_EQ(std::count(CanvasTargetCollector::GetCanvases().begin(), CanvasTargetCollector::GetCanvases().end(),
                       static_cast<ICanvasRaycastTarget*>(target)),
            2);
  target->SetEnabled(false);
  EXPECT_EQ(std::count(CanvasTargetCollector::GetCanvases().begin(), CanvasTargetCollector::GetCanvases().end(),
                       static_cast<ICanvasRaycastTarget*>(target)),
            1);
  CanvasTargetCollector::RemoveTarget(target);
  EXPECT_EQ(CanvasTargetCollector::GetCanvases().size(), before);
}

TEST_F(PointerWorld, NearerCanvasComesFirstAndTheBreakPointIsItsHit) {
  // The far canvas is made first, so creation order alone would give the wrong list. Layer and
  // order are equal for all three, and the distances 2, 3 and 3.9 decide.
  MakeCanvas(Vector3(0, 0, 3), Vexo::Quaternion::identity(), "Far");
  MakeCanvas(Vector3(0, 0, 2), Vexo::Quaternion::identity(), "Near");
  MakeCube(Vector3(0, 0, 4));
  LMPointerRaycaster* pointer = MakePointer();
  pointer->Raycast();
  EXPECT_EQ(HitNames(pointer), (std::vector<std::string>{"Near", "Far", "Cube"}));
  EXPECT_NEAR(pointer->BreakPoints()[1].z, 2.0f, 1e-5f);
}

// The order of two hits of one raycaster.
struct OrderCase {
  const char* what;
  Vexo::RaycastResult a, b;  // a must come first
};

// Fills in only the five fields that the order depends on; object and module stay unset. The index
// also serves the tests as the mark that tells one hit from another.
Vexo::RaycastResult Hit(float distance, int depth, int index, int layer = 0, int order = 0) {
  Vexo::RaycastResult r;
  r.distance = distance;
  r.depth = depth;
  r.index = index;
  r.sortingLayer = layer;
  r.sortingOrder = order;
  return r;
}

TEST(PointerComparer, OrdersByLayerOrderDistanceDepthIndex) {
  // The layers are static and this test has no fixture, so it resets them both before adding its
  // own layer and after the last check.
  Vexo::SortingLayer::ResetForTests();
  const int front = Vexo::SortingLayer::Add("PointerFront");
  // In each pair b is ahead on a later criterion, or a has nothing else in its favour, so only the
  // named rule can put a first. In the first, a is farther (5 against 1), less deep (0 against 9)
  // and has the larger index, yet its layer wins. In the fourth, the 0.0000005 between the
  // distances counts as equal, so depth 3 beats depth 2.
  const std::vector<OrderCase> cases = {
      {"higher sorting layer first", Hit(5.0f, 0, 1, front), Hit(1.0f, 9, 0, 0)},
      {"higher sorting order first", Hit(5.0f, 0, 1, 0, 2), Hit(1.0f, 9, 0, 0, 1)},
      {"nearer first", Hit(1.0f, 0, 1), Hit(1.1f, 9, 0)},
      {"nearly equal distances: greater depth first", Hit(1.0000005f, 3, 1), Hit(1.0f, 2, 0)},
      {"nearly equal distances and depths: smaller index first", Hit(1.0000005f, 3, 0), Hit(1.0f, 3, 1)},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(LMInputModule::RaycastComparer(c.a, c.b), 0);
    EXPECT_GT(LMInputModule::RaycastComparer(c.b, c.a), 0);
    // The pair goes in the wrong way round, so a sort that did nothing would fail.
    std::vector<Vexo::RaycastResult> list = {c.b, c.a};
    LMPointerRaycaster::SortResults(list, &LMInputModule::RaycastComparer);
    EXPECT_EQ(list[0].index, c.a.index);
    EXPECT_FLOAT_EQ(list[0].distance, c.a.distance);
  }
  EXPECT_EQ(LMInputModule::RaycastComparer(Hit(1.0f, 3, 4), Hit(1.0f, 3, 4)), 0);
  Vexo::SortingLayer::ResetForTests();
}

TEST(PointerComparer, SortStaysAPermutationWhenNearlyEqualDistancesChain) {
  // 1.0 ~ 1.0000009 ~ 1.0000018, yet 1.0 < 1.0000018: no strict weak order. The sort must still
  // keep every hit once and leave strictly ordered neighbours in order.
  std::vector<Vexo::RaycastResult> list;
  // Five distances 0.0000009 apart repeat through the list, while the depths run through 0 to 10.
  // For i = 3 that is 1.0000027 and 21 % 11 = 10. Neighbouring distances count as equal and let
  // depth decide, but distances two steps apart do not.
  for (int i = 0; i < 40; ++i) list.push_back(Hit(1.0f + 9e-7f * float(i % 5), (i * 7) % 11, i));
  // std::sort has undefined behaviour with a comparer that is not a strict weak order, so this
  // list must go through SortResults.
  LMPointerRaycaster::SortResults(list, &LMInputModule::RaycastComparer);
  std::vector<int> indices;
  for (const auto& r : list) indices.push_back(r.index);
  std::sort(indices.begin(), indices.end());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(indices[static_cast<size_t>(i)], i);
  // Only neighbours are compared. With such a chain there may be no order that suits every pair,
  // so a check over all pairs could not be demanded.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(LMInputModule::RaycastComparer(list[i - 1], list[i]), 0) << i;
}

// The phone-as-controller screen: the touch maps onto the screen, the release frame still goes
// through the last touch, the frame after points off-screen.
TEST_F(PointerWorld, PhoneScreenPointerFollowsTouchThenLastTouchThenNothing) {
  GameObject* uiCamera = GameObject::Create("PhoneUICamera");
  auto* cam = uiCamera->AddComponent<Vexo::Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(1.0f);
  // The camera is switched off as a renderer, yet the pointer on the same object still uses it to
  // turn a touch into a ray.
  cam->SetEnabled(false);
  auto* pointer = uiCamera->AddComponent<LMMultScrPointerRaycaster>();
  // The touch area is the phone's screen, which the UI camera draws.
  EXPECT_FLOAT_EQ(pointer->m_ScreenWidth, float(Vexo::Screen::width()));
  Vexo::Canvas* canvas = MakeCanvas(Vector3(0, 0, 2));
  GameObject* image = canvas->transform()->GetChild(0)->gameObject();
  auto* button = image->AddComponent<LMButton>();

  SystemInputState& s = LMVirtualDisplayer::SystemButtonState();
  // The guard ends with the lambda, so the lock is no longer held when Raycast() runs.
  auto touch = [&](bool pressing, Vector2 at) {
    std::lock_guard<std::mutex> guard(s.lock);
    s.pressing = pressing;
    s.originTouch = at;
  };
  touch(true, Vector2(0, 0));  // the screen centre
  pointer->Raycast();
  ASSERT_EQ(HitNames(pointer), std::vector<std::string>{"Image"});
  // The raycast itself reports the hover to the button; no module has run a frame here.
  EXPECT_EQ(button->HoverCount(), 1);
  EXPECT_TRUE(button->IsHovered());

  touch(true, Vector2(0.9f, 0.9f));  // far corner: off the image
  pointer->Raycast();
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());

  touch(true, Vector2(0, 0));
  pointer->Raycast();
  // The release carries a position that would miss the image, so a hit can only come from the
  // remembered touch at the centre.
  touch(false, Vector2(0.9f, 0.9f));
  pointer->Raycast();
  EXPECT_EQ(HitNames(pointer), std::vector<std::string>{"Image"}) << "release frame uses the last touch";
  // Nothing has changed in the touch state, but the release has been used up by the previous call,
  // so this one points off-screen.
  pointer->Raycast();
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());
  // Of the five raycasts the first, third and fourth hit the button; the two misses add nothing.
  EXPECT_EQ(button->HoverCount(), 3);
}

TEST_F(PointerWorld, PhoneScreenPointerWithoutCameraWarnsOnceAndHitsNothing) {
  Vexo::LogCapture log;
  auto* pointer = GameObject::Create("NoCamera")->AddComponent<LMMultScrPointerRaycaster>();
  // The canvas lies where a pointer would hit it, so the empty result comes from the lack of a
  // camera and not from an empty scene.
  MakeCanvas(Vector3(0, 0, 2));
  pointer->Raycast();
  pointer->Raycast();
  EXPECT_TRUE(pointer->SortedRaycastResults().empty());
  EXPECT_EQ(log.Count("[LMMultScrPointerRaycaster] No UI camera"), 1u);
}

}  // namespace

namespace {

TEST_F(PointerWorld, NoModuleIsCreatedWhileQuittingAndAFreshWorldStartsOver) {
  LMKernal::LMInputModule::Initialize();  // registers the module's reset hook
  // Clears the world first, so that an event system found below could only have been made by the
  // Instance() call.
  Vexo::Player::Reset();
  // Set by hand to stand for a player that is shutting down. In that state Instance() must return
  // null and create nothing, or objects would appear during the teardown.
  LMKernal::LMInputModule::isApplicationQuitting = true;
  EXPECT_EQ(LMKernal::LMInputModule::Instance(), nullptr);
  EXPECT_EQ(Vexo::Object::FindObjectOfType<Vexo::EventSystem>(), nullptr);
  // The flag is static and would outlast the world; the hook registered above puts it back to
  // false, and after that Instance() creates the module on demand again.
  Vexo::Player::Reset();
  EXPECT_FALSE(LMKernal::LMInputModule::isApplicationQuitting);
  ASSERT_NE(LMKernal::LMInputModule::Instance(), nullptr);
  EXPECT_EQ(LMKernal::LMInputModule::Instance()->gameObject()->name(), "[EventSystem]");
}

}  // namespace

namespace {

// The phone-screen pointer through the module: the touch is the press, the button highlights while
// hovered and clicks on release.
TEST_F(PointerWorld, PhoneScreenTouchClicksAndHoverHighlightsTheButton) {
  GameObject* uiCamera = GameObject::Create("PhoneUICamera");
  auto* cam = uiCamera->AddComponent<Vexo::Camera>();
  cam->SetOrthographic(true);
  cam->SetEnabled(false);
  uiCamera->AddComponent<LMMultScrPointerRaycaster>();
  Vexo::Canvas* canvas = LMKernal::CanvasRaycastTarget::CreateCanvas("PhoneCanvas", Vector3(0, 0, 2), Vector2(1, 1));
  int clicks = 0;
  LMButton* button = LMButton::Create(canvas->transform(), "PhoneButton", Vector2(0.4f, 0.4f), Vector2(0, 0), "Go",
                                      [&clicks] { ++clicks; });
  Vexo::Player::Step();

  SystemInputState& s = LMVirtualDisplayer::SystemButtonState();
  // pressing is the held state, while down and up mark the single frame of the change. Nothing
  // else writes them in this test, so each stage sets all three anew.
  auto set = [&](bool pressing, bool down, bool up) {
    std::lock_guard<std::mutex> guard(s.lock);
    s.pressing = pressing;
    s.pressDown = down;
    s.pressUp = up;
    s.originTouch = Vector2(0, 0);
  };
  set(true, true, false);
  Vexo::Player::Step();
  EXPECT_TRUE(button->IsHovered());
  EXPECT_EQ(button->currentSelectionState(), Vexo::Button::SelectionState::Pressed);
  set(false, false, true);
  // The pointer still goes through the last touch in this frame, so the release lands on the
  // button that took the press and counts as a click.
  Vexo::Player::Step();
  EXPECT_EQ(clicks, 1);
  set(false, false, false);
  Vexo::Player::Step();  // off-screen now: no hover this frame
  Vexo::Player::Step();
  EXPECT_FALSE(button->IsHovered());
  EXPECT_NE(button->currentSelectionState(), Vexo::Button::SelectionState::Pressed);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerWorld, HoverReportsHighlightTheButtonUntilAFrameGoesWithoutOne) {
  Vexo::Canvas* canvas = LMKernal::CanvasRaycastTarget::CreateCanvas("Menu", Vector3(0, 0, 2), Vector2(1, 1));
  LMButton* button = LMButton::Create(canvas->transform(), "Item", Vector2(0.2f, 0.1f), Vector2(0, 0), "Item");
  Vexo::Player::Step();
  // The drawn tint is the state's colour times the multiplier, so the expected values are worked
  // out from the button's own settings instead of being fixed here.
  const Vexo::Color normal = button->colors().normalColor * button->colors().colorMultiplier;
  const Vexo::Color highlighted = button->colors().highlightedColor * button->colors().colorMultiplier;
  EXPECT_EQ(button->targetGraphic()->tintColor(), normal);
  Vexo::RaycastResult hover;
  hover.gameObject = button->gameObject();
  // The hover is handed over directly, since the scene has no pointer. The tint is checked only
  // after the next step, and it falls back once frames pass without another report.
  button->OnHover(hover);
  Vexo::Player::Step();
  EXPECT_EQ(button->targetGraphic()->tintColor(), highlighted);
  EXPECT_EQ(button->LastHover().gameObject.Get(), button->gameObject());
  Vexo::Player::Step();
  Vexo::Player::Step();
  EXPECT_EQ(button->targetGraphic()->tintColor(), normal);
}

// The drag starts once the pointed-at point has moved by the threshold: exactly the threshold is
// enough. The press aims 1 m ahead; the pointer then steps sideways without turning.
TEST_F(PointerWorld, ADragStartsOnceThePointedAtPointMovedByExactlyTheThreshold) {
  LMPointerRaycaster* pointer = MakePointer();
  // The threshold is read from the input settings, so the cases keep their meaning if it changes.
  // With 0.02, for example, the steps would be 0.0198, 0.02 and 0.0202.
  const float threshold = LMInput::DragThreshold();
  const struct {
    float step;
    bool starts;
  } cases[] = {{threshold * 0.99f, false}, {threshold, true}, {threshold * 1.01f, true}};
  for (const auto& c : cases) {
    // Fresh data per case keeps one case's drag state from affecting the next.
    LMPointerEventData data(pointer, nullptr);
    data.useDragThreshold = true;
    data.pressDistance = 1.0f;
    // The pressed point is (0, 0, 1). Without a turn, the sideways step moves it to (step, 0, 1),
    // so the distance compared with the threshold is exactly the step.
    data.position3D = Vector3(c.step, 0, 0);
    EXPECT_EQ(LMInputModule::ShouldStartDrag(data), c.starts) << c.step;
  }
}

}  // namespace
