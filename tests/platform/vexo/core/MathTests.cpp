/*
 * Checks vectors, quaternions, matrices and simple geometry against values worked out by hand,
 * with no engine fixture. Floats are compared within a tolerance, and rotations through their dot
 * product instead of component by component. The expected values fix the conventions callers
 * depend on: angles in degrees, left-handed axes with forward along +z, column-major matrices, and
 * projections that look down -z.
 */
#include <gtest/gtest.h>

#include "vexo/VexoMath.h"

using namespace Vexo;

namespace {

// The tolerance is absolute and applies to each component. Failures print five decimals because
// the default two would hide a difference near 1e-4.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << a.ToString(5) << " vs " << b.ToString(5);
  EXPECT_NEAR(a.y, b.y, eps) << a.ToString(5) << " vs " << b.ToString(5);
  EXPECT_NEAR(a.z, b.z, eps) << a.ToString(5) << " vs " << b.ToString(5);
}

// q and -q are the same rotation, and for unit quaternions their dot product is 1 or -1, so the
// absolute value accepts both. The inputs must have unit length.
void ExpectSameRotation(Quaternion a, Quaternion b) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << a.ToString() << " vs " << b.ToString();
}

TEST(VexoCoreMath, EulerAnglesRotateZThenXThenY) {
  struct Case {
    Vector3 euler, input, expected;
  };
  // This is cos 30, about 0.866. In the last case right turns about z to (0, 1, 0), then 30
  // degrees about x gives (0, cos 30, sin 30).
  const float h = std::sqrt(3.0f) / 2.0f;
  const Case cases[] = {
      {{90, 0, 0}, Vector3::forward(), {0, -1, 0}},   // pitch down
      {{0, 90, 0}, Vector3::forward(), {1, 0, 0}},    // yaw right
      {{0, 0, 90}, Vector3::right(), {0, 1, 0}},      // roll left
      {{90, 90, 0}, Vector3::up(), {1, 0, 0}},        // X before Y
      {{0, 90, 90}, Vector3::right(), {0, 1, 0}},     // Z before Y
      {{30, 0, 90}, Vector3::right(), {0, h, 0.5f}},  // Z before X
  };
  // The mixed cases tell the orders apart. With (90, 90, 0), up goes about x to (0, 0, 1) and then
  // about y to (1, 0, 0); turning about y first would leave up alone and end at (0, 0, 1).
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);

  // A quaternion stores the half angle: 90 degrees about y gives y = sin 45 and w = cos 45, both
  // sqrt(0.5).
  Quaternion q = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(q.x, 0, 1e-6f);
  EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.z, 0, 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST(VexoCoreMath, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},      {{-30, 0, 0}, {330, 0, 0}}, {{0, 400, 0}, {0, 40, 0}},
      {{10, -170, 200}, {10, 190, 200}}, {{0, 0, 0}, {0, 0, 0}},
  };
  // Looser than the default tolerance because the values are degrees that went through a round
  // trip.
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
  // At the pole only y - z is defined; the rotation must still come back the same.
  Quaternion pole = Quaternion::Euler(90, 30, 20);
  ExpectSameRotation(Quaternion::Euler(pole.eulerAngles()), pole);
}

TEST(VexoCoreMath, LookRotation) {
  ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
  // The direction has length 3, which shows that the input need not be normalized.
  ExpectSameRotation(Quaternion::LookRotation({0, 0, -3}), Quaternion::Euler(0, 180, 0));
  // Up along +x rolls the object -90 degrees about z.
  Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
  ExpectNear(rolled * Vector3::up(), Vector3::right());
  // A roll of -90 reads back as 270, since angles are reported from 0 to 360.
  ExpectNear(rolled.eulerAngles(), {0, 0, 270}, 1e-3f);
  // Forward (1,1,0)/sqrt2 with up y: pitch up 45 degrees after yawing 90.
  Quaternion diag = Quaternion::LookRotation({1, 1, 0});
  ExpectNear(diag * Vector3::forward(), Vector3(1, 1, 0).normalized());
  // Positive pitch turns forward downwards, so looking up 45 degrees is -45, reported as 315.
  ExpectNear(diag.eulerAngles(), {315, 90, 0}, 1e-3f);
  // Forward parallel to up still points forward; zero forward is identity.
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
  ExpectSameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(VexoCoreMath, SlerpAngleInverse) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  // Checks for an even turning rate. A normalized linear blend would also pass at 0.5, but here it
  // gives about 21.6 degrees instead of 22.5.
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
  // Takes the short way even when the target is given as its negation.
  Quaternion far = Quaternion::AngleAxis(170, Vector3::up());
  // The same rotation with a negative dot product against identity. Without a sign flip the
  // halfway point would lie 95 degrees the other way round.
  Quaternion negated(-far.x, -far.y, -far.z, -far.w);
  ExpectSameRotation(Quaternion::Slerp(a, negated, 0.5f), Quaternion::AngleAxis(85, Vector3::up()));

  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(far, negated), 0.0f, 1e-3f);
  Quaternion q = Quaternion::Euler(10, 20, 30);
  ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity());
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
}

TEST(VexoCoreMath, TrsAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Column-major storage, (row, col) access.
  EXPECT_FLOAT_EQ(m(0, 3), 1.0f);
  // Column 3 holds the translation, and with four floats to a column it starts at index 3 * 4 =
  // 12.
  EXPECT_FLOAT_EQ(m.data()[12], 1.0f);
  EXPECT_FLOAT_EQ(m.data()[13], 2.0f);
  EXPECT_NEAR(m(0, 2), 2.0f, 1e-6f);
  EXPECT_NEAR(m(2, 0), -2.0f, 1e-6f);
  EXPECT_NEAR(m.m00, 0.0f, 1e-6f);
  // Scale comes first, giving (2, 0, 0), then the yaw turns it to (0, 0, -2), and the translation
  // ends at (1, 2, 1). MultiplyVector leaves out the last step.
  ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1});
  ExpectNear(m.MultiplyVector({1, 0, 0}), {0, 0, -2});
  Matrix4x4 inv = m.inverse();
  ExpectNear(inv.MultiplyPoint3x4({1, 2, 1}), {1, 0, 0});
  Matrix4x4 id = m * inv;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  ExpectNear(m.lossyScale(), {2, 2, 2});
  ExpectSameRotation(m.rotation(), Quaternion::Euler(0, 90, 0));
  // Rotation contributes 1, so the determinant is the product of the scales, 2 * 2 * 2.
  EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
  // A singular matrix has no inverse: zero, not garbage.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
}

TEST(VexoCoreMath, Projections) {
  // With near 1 and far 3 the depth row is -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3.
  // At z = -1 that gives (2 - 3) / 1 = -1, and at z = -3 it gives (6 - 3) / 3 = 1.
  Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 3);
  EXPECT_NEAR(p(0, 0), 1.0f, 1e-6f);
  EXPECT_NEAR(p(2, 2), -2.0f, 1e-6f);
  EXPECT_NEAR(p(2, 3), -3.0f, 1e-6f);
  EXPECT_NEAR(p(3, 2), -1.0f, 1e-6f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);  // near plane
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -3}).z, 1.0f, 1e-5f);   // far plane
  ExpectNear(p.MultiplyPoint({1, 1, -1}), {1, 1, -1});       // corner of the 90-degree frustum
  // Near and far are passed as positive distances, while the points they map lie at negative z.
  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
  ExpectNear(o.MultiplyPoint({2, 1, -0.5f}), {1, 1, -1});
  ExpectNear(o.MultiplyPoint({-2, -1, -10.5f}), {-1, -1, 1});
}

TEST(VexoCoreMath, VectorsAndFormatting) {
  EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(Vector3(1, 2, 3).ToString(1), "(1.0, 2.0, 3.0)");
  EXPECT_EQ(Vector3(-0.5f, 0.125f, 1000).ToString(3), "(-0.500, 0.125, 1000.000)");
  EXPECT_EQ(Vector2(0.5f, 2).ToString(), "(0.50, 2.00)");
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());  // left-handed: x × y = z
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  ExpectNear(Vector3(0, 0, 1e-7f).normalized(), Vector3::zero());  // too short: zero
  ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up()), {1, 0, 3});
  ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
  Plane ground(Vector3::up(), Vector3(0, 1, 0));
  float enter = 0;
  // The plane lies at y = 1, so a ray going down from y = 5 travels 4. Turned upwards, it never
  // meets the plane.
  EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_NEAR(enter, 4.0f, 1e-5f);
  EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));
  EXPECT_TRUE(Rect(0, 0, 2, 1).Contains({1.9f, 0.5f}));
  // The far edge is exclusive: x = 2 on a rectangle of width 2 is already outside.
  EXPECT_FALSE(Rect(0, 0, 2, 1).Contains({2.0f, 0.5f}));
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
  Pose child({0, 0, 1}, Quaternion::identity());
  Pose parent({1, 0, 0}, Quaternion::Euler(0, 90, 0));
  // The parent's yaw turns (0, 0, 1) into (1, 0, 0), and adding the parent's position gives (2, 0,
  // 0).
  ExpectNear(child.GetTransformedBy(parent).position, {2, 0, 0});
}

}  // namespace
