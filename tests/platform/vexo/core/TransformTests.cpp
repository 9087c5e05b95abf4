/*
 * Checks how local and world position, rotation and scale relate between a parent and a child in a
 * live scene. World values come from applying the parent's scale, then its rotation, then its
 * position. They are checked again after the parent moves and after a change of parent.
 */
#include "EngineFixture.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"

using namespace Vexo;

namespace {

class VexoCoreTransform : public VexoTest::EngineTest {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << a.ToString(5) << " vs " << b.ToString(5);
  EXPECT_NEAR(a.y, b.y, eps) << a.ToString(5) << " vs " << b.ToString(5);
  EXPECT_NEAR(a.z, b.z, eps) << a.ToString(5) << " vs " << b.ToString(5);
}

TEST_F(VexoCoreTransform, ChildFollowsRotatedScaledParent) {
  Transform* parent = GameObject::Create("Parent")->transform();
  parent->SetLocalPosition({1, 0, 0});
  parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent->SetLocalScale({2, 2, 2});
  Transform* child = GameObject::Create("Child")->transform();
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 1});

  // Local (0, 0, 1) scales to (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent's position
  // makes it (3, 0, 0).
  ExpectNear(child->position(), {3, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(parent->InverseTransformPoint({3, 0, 0}), {0, 0, 1});
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});  // no scale
  ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});     // with scale
  ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  ExpectNear(child->worldToLocalMatrix().MultiplyPoint3x4(child->position()), {0, 0, 0});

  // The cached world matrix of the child follows later changes of its parent.
  parent->SetPosition({0, 5, 0});
  ExpectNear(child->position(), {2, 5, 0});
  parent->SetRotation(Quaternion::identity());
  ExpectNear(child->position(), {0, 5, 2});
  // World setters on the child go through the parent.
  child->SetPosition({0, 5, 4});
  // The child is 4 units from the parent in world space, and dividing by the scale of 2 gives 2.
  ExpectNear(child->localPosition(), {0, 0, 2});
}

TEST_F(VexoCoreTransform, SetParentKeepsWorldOrLocal) {
  Transform* parent = GameObject::Create("Parent")->transform();
  parent->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 180, 0));
  Transform* a = GameObject::Create("A")->transform();
  a->SetPosition({1, 2, 3});
  a->SetParent(parent, true);
  ExpectNear(a->position(), {1, 2, 3});
  // The world offset from the parent is (-9, 2, 3), and undoing the 180-degree yaw flips x and z.
  ExpectNear(a->localPosition(), {9, 2, -3});
  ExpectNear(a->forward(), {0, 0, 1});

  Transform* b = GameObject::Create("B")->transform();
  b->SetPosition({1, 2, 3});
  b->SetParent(parent, false);
  ExpectNear(b->localPosition(), {1, 2, 3});
  // Here the local values stay, so the yaw gives (-1, 2, -3) and adding 10 on x gives (9, 2, -3).
  ExpectNear(b->position(), {9, 2, -3});

  EXPECT_EQ(parent->childCount(), 2);
  EXPECT_EQ(parent->GetChild(1), b);
  EXPECT_EQ(parent->Find("A"), a);
  EXPECT_EQ(GameObject::Find("Parent/B"), b->gameObject());

  // A cycle is refused and changes nothing.
  LogCapture log;
  // The object A is already a child of Parent, so this would close a loop.
  parent->SetParent(a);
  EXPECT_TRUE(log.Contains(LogType::Error, "'Parent'"));
  EXPECT_EQ(parent->parent(), nullptr);

  a->SetParent(nullptr);
  // Without a second argument SetParent keeps the world position.
  ExpectNear(a->position(), {1, 2, 3});
  EXPECT_EQ(parent->childCount(), 1);
}

}  // namespace
