/*
 * Casts rays at box and sphere colliders in a live scene and checks what they hit, in which order
 * and where. The colliders are components on ordinary objects, so position, rotation, scale, layer
 * and active state all shape the result. The last test covers the mapping between layer names,
 * indices and mask bits.
 */
#include "EngineFixture.h"
#include "vexo/BoxCollider.h"
#include "vexo/Physics.h"
#include "vexo/SphereCollider.h"

using namespace Vexo;

namespace {

class VexoCorePhysics : public VexoTest::EngineTest {};

// The collider keeps its default size, one unit per side, so its front face lies 0.5 before pos.z:
// Near at 5 is hit at 4.5.
GameObject* Box(const char* name, Vector3 pos, int layer = 0) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->SetLayer(layer);
  go->AddComponent<BoxCollider>();
  return go;
}

TEST_F(VexoCorePhysics, HitsComeNearestFirstAndRespectMasksAndState) {
  GameObject* far = Box("Far", {0, 0, 15});
  GameObject* mid = Box("Mid", {0, 0, 10}, 8);
  GameObject* near = Box("Near", {0, 0, 5});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 0, 7.5f});
  ball->AddComponent<SphereCollider>();
  Box("Side", {5, 0, 5});
  Box("Ignored", {0, 0, 2}, 2);  // "Ignore Raycast"

  Ray ray({0, 0, 0}, {0, 0, 1});
  RaycastHit hits[8];
  // Six colliders give four hits: Side lies 5 units off the ray, and layer 2 is left out of the
  // default mask.
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, hits, 8), 4);
  const char* order[] = {"Near", "Ball", "Mid", "Far"};
  const float dist[] = {4.5f, 7.0f, 9.5f, 14.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hits[i].transform()->name(), order[i]);
    EXPECT_NEAR(hits[i].distance, dist[i], 1e-4f);
    EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hits[i].point.z, dist[i], 1e-4f);
  }
  // A small buffer keeps the nearest ones.
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, hits, 2), 2);
  EXPECT_EQ(hits[1].transform()->name(), "Ball");
  // A maximum distance of 8 reaches Near at 4.5 and Ball at 7, but not Mid at 9.5.
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 8, 8.0f), 2);

  // Layer masks.
  int notEight = Physics::DefaultRaycastLayers & ~(1 << 8);
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 8, Mathf::Infinity, notEight), 3);
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 8, Mathf::Infinity, 1 << 8), 1);
  EXPECT_EQ(hits[0].transform()->name(), "Mid");
  // AllLayers brings layer 2 back in, so Ignored joins as the nearest hit.
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 8, Mathf::Infinity, Physics::AllLayers), 5);
  EXPECT_EQ(hits[0].transform()->name(), "Ignored");

  // Inactive objects and disabled colliders are not hit; destroyed ones are gone.
  near->SetActive(false);
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  Object::DestroyImmediate(mid);
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast(ray, first));
  // Each of the three nearer colliders dropped out in a different way, which leaves Far as the
  // first hit.
  EXPECT_EQ(first.transform(), far->transform());
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), first));
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, nullptr, 0), 0);
}

TEST_F(VexoCorePhysics, OrientedScaledBoxAndScaledSphere) {
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
  box->transform()->SetLocalScale({2, 1, 1});
  box->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
  // The rotated 2 x 1 rectangle meets the z axis at z = -0.5 * sqrt(2).
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.5f), 1e-4f);
  // The ray strikes the box's local -z face, whose normal (0, 0, -1) is yawed by 45 degrees.
  EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
  // Just past the rotated corner along x: a miss that an unrotated box would hit.
  EXPECT_FALSE(Physics::Raycast(Ray({1.2f, 0, -10}, {0, 0, 1}), hit));
  // Rotated, the box reaches (1 + 0.5) * sqrt(0.5), about 1.06, along x, so 0.9 is still inside.
  EXPECT_TRUE(Physics::Raycast(Ray({0.9f, 0, -10}, {0, 0, 1}), hit));

  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 10, 0});
  ball->transform()->SetLocalScale({1, 3, 1});
  ball->AddComponent<SphereCollider>(Vector3(0, 0, 0), 1.0f);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0}), hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);  // radius 1 times the largest scale, 3
  EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
}

TEST(VexoCoreLayerMask, NamedLayers) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  // Unknown names add no bit. UI is bit 5 and Default is bit 0, which makes 33.
  EXPECT_EQ(LayerMask::GetMask({"UI", "Default", "NoSuchLayer"}), (1 << 5) | 1);
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
}

}  // namespace
