// Conversions between native (right-handed) and engine (left-handed) space, matrix helpers and
// projection, against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/ConversionUtility.h"
#include "base/LMDistortionParams.h"
#include "base/NativeFov4f.h"
#include "base/NativeMat3f.h"
#include "base/NativeMat4f.h"
#include "base/NativeResolution.h"
#include "base/NativeVector2f.h"
#include "base/NativeVector3f.h"
#include "base/NativeVector4f.h"
#include "tracking/ConvertUtility.h"

using namespace LMKernal;
using Vexo::Matrix4x4;
using Vexo::Pose;
using Vexo::Quaternion;
using Vexo::Vector3;
using Vexo::Vector4;

namespace {

// Checks the space conversions, the projection and the native record types against values worked
// out by hand or rebuilt from engine matrices. Most conversion cases build a native or engine
// pose, run it through ConversionUtility and compare the result within this absolute tolerance,
// with rotations compared up to sign. The record cases then pin storage order, index checks,
// truncation and text, where equality is exact because values are only copied or formatted. The
// tests share no state, so they can run in any order.
constexpr float kEps = 1e-5f;

void ExpectVec(const Vector3& actual, const Vector3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same rotation: q and -q are equal.
void ExpectRot(const Quaternion& actual, const Quaternion& expected, float eps = kEps) {
  // A negative dot product means the two quaternions lie on opposite sides, so expected is negated
  // before comparing. For actual (0, 0, 0, -1) against the identity, dot is -1, s is -1, and w
  // compares -1 with -1.
  const float dot = Quaternion::Dot(actual, expected);
  const float s = dot < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(actual.x, s * expected.x, eps);
  EXPECT_NEAR(actual.y, s * expected.y, eps);
  EXPECT_NEAR(actual.z, s * expected.z, eps);
  EXPECT_NEAR(actual.w, s * expected.w, eps);
}

// No axis is flipped here, so a sign change seen in a test comes from the conversion under test
// and not from its input.
NativeMat4f NativePose(const Vector3& p, const Quaternion& q) {
  // A native pose is a plain rigid transform of the native space.
  return NativeMat4f(Matrix4x4::TRS(p, q, Vector3::one()));
}

}  // namespace

TEST(TrackingConversion, ApiPoseToVexoPoseFlipsZOfPosition) {
  Pose pose;
  ConversionUtility::ApiPoseToVexoPose(NativePose({1, 2, 3}, Quaternion::identity()), pose);
  ExpectVec(pose.position, {1, 2, -3});
  ExpectRot(pose.rotation, Quaternion::identity());
}

TEST(TrackingConversion, ApiPoseToVexoPoseMirrorsRotation) {
  const std::vector<Quaternion> rotations = {
      Quaternion::AngleAxis(30, Vector3(1, 2, 3).normalized()),
      Quaternion::AngleAxis(-75, Vector3(0, 1, 0)),
      Quaternion::AngleAxis(120, Vector3(-0.3f, 0.2f, 0.9f).normalized()),
      Quaternion::AngleAxis(179, Vector3(1, 0, 0)),
  };
  for (const Quaternion& q : rotations) {
    SCOPED_TRACE(q.ToString());
    Pose pose;
    ConversionUtility::ApiPoseToVexoPose(NativePose({0.5f, -1, 2}, q), pose);
    ExpectVec(pose.position, {0.5f, -1, -2});
    ExpectRot(pose.rotation, Quaternion(-q.x, -q.y, q.z, q.w));
  }
}

TEST(TrackingConversion, VexoPoseToApiPoseHandWorkedYaw) {
  // Engine yaw of 90 degrees turns forward (+z) to +x; natively the head looks along -z, so
  // the native matrix must look along +x too: its third column is (-1, 0, 0).
  NativeMat4f api;
  ConversionUtility::VexoPoseToApiPose(Pose({1, 2, 3}, Quaternion::Euler(0, 90, 0)), api);
  // The floats run column by column. Engine yaw takes right (+x) to (0, 0, -1); negating z gives
  // the first column (0, 0, 1). The last four are the translation (1, 2, 3) with z negated.
  const float expected[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 2, -3, 1};
  const auto floats = api.ToFloats();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(floats[static_cast<size_t>(i)], expected[i], kEps) << "element " << i;
}

// A round trip alone would also pass if neither direction flipped z, so it relies on the
// hand-worked cases to fix the actual signs. The large turns may return as the negated quaternion,
// which ExpectRot accepts.
TEST(TrackingConversion, EngineToNativeAndBackIsIdentity) {
  const std::vector<Pose> poses = {
      Pose({0, 0, 0}, Quaternion::identity()),
      Pose({1, -2, 3}, Quaternion::Euler(30, 45, 60)),
      Pose({-0.25f, 1.7f, -4}, Quaternion::Euler(-80, 200, 10)),
      Pose({10, 0, 0.001f}, Quaternion::AngleAxis(179.5f, Vector3(0.2f, 1, -0.4f).normalized())),
  };
  for (const Pose& in : poses) {
    NativeMat4f api;
    ConversionUtility::VexoPoseToApiPose(in, api);
    Pose out;
    ConversionUtility::ApiPoseToVexoPose(api, out);
    ExpectVec(out.position, in.position);
    ExpectRot(out.rotation, in.rotation);
  }
}

TEST(TrackingConversion, ApiPoseToVexoMatrixIsTheConjugatedMatrix) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  Matrix4x4 m;
  ConversionUtility::ApiPoseToVexoMatrix(NativePose({1, 2, 3}, q), m);
  // This scale is its own inverse. Multiplying on both sides negates the elements with exactly one
  // index on z, so the translation z goes from 3 to -3, while the z-z element is negated twice and
  // keeps its sign.
  const Matrix4x4 s = Matrix4x4::Scale({1, 1, -1});
  const Matrix4x4 expected = s * Matrix4x4::TRS({1, 2, 3}, q, Vector3::one()) * s.inverse();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], kEps) << "element " << i;
}

TEST(TrackingConversion, ConvertPositionAndOrientation) {
  ExpectVec(ConversionUtility::ConvertPosition({1, 2, 3}), {1, 2, -3});
  // The input is deliberately not of unit length (its squared length is 0.95), so the exact checks
  // also show that nothing is normalized; normalizing would give x about -0.103.
  const Quaternion q = ConversionUtility::ConvertOrientation(Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
  EXPECT_FLOAT_EQ(q.x, -0.1f);
  EXPECT_FLOAT_EQ(q.y, -0.2f);
  EXPECT_FLOAT_EQ(q.z, 0.3f);
  EXPECT_FLOAT_EQ(q.w, 0.9f);
}

TEST(TrackingConversion, TransformMatrixTakesApartAgain) {
  const Vector3 p(3, -1, 2);
  const Quaternion q = Quaternion::Euler(15, 250, -40);
  const Matrix4x4 m = ConversionUtility::GetTMatrix(p, q);
  ExpectVec(ConversionUtility::GetPositionFromTMatrix(m), p);
  ExpectRot(ConversionUtility::GetRotationFromTMatrix(m), q);
  const Matrix4x4 scaled = ConversionUtility::GetTMatrix(p, q, {2, 2, 2});
  // MultiplyVector leaves the translation out, so p must not appear in the result: the x axis is
  // doubled first and then rotated.
  ExpectVec(scaled.MultiplyVector({1, 0, 0}), q * Vector3(2, 0, 0));
  // The rotation comes from the directions of the columns, so a uniform scale does not matter.
  ExpectRot(ConversionUtility::GetRotationFromTMatrix(scaled), q);
}

TEST(TrackingConversion, ProjectionFromSymmetricFov) {
  const NativeMat4f m = ConversionUtility::GetProjectionMatrixFromFov(NativeFov4f(-1, 1, 1, -1), 1, 3);
  // With near 1 and far 3, the depth terms are (3 + 1) / (1 - 3) = -2 and 2 * 3 * 1 / (1 - 3) =
  // -3. A point at z = -1 then lands at depth (2 - 3) / 1 = -1, and one at z = -3 at (6 - 3) / 3 =
  // 1.
  const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
  const auto floats = m.ToFloats();
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(floats[static_cast<size_t>(i)], expected[i]) << "element " << i;
}

TEST(TrackingConversion, ProjectionFromAsymmetricFov) {
  // The arguments are the left, right, top and bottom tangents. Times the near distance 0.1 they
  // give the extents of the engine frustum below, which takes bottom before top.
  const NativeFov4f fov(-0.5f, 1.5f, 1.0f, -0.5f);
  const NativeMat4f m = ConversionUtility::GetProjectionMatrixFromFov(fov, 0.1f, 100.0f);
  EXPECT_FLOAT_EQ(m.column0.X, 1.0f);
  EXPECT_FLOAT_EQ(m.column1.Y, 2.0f / 1.5f);
  // The off-centre term is (right + left) / (right - left) = 1 / 2. It vanishes for a symmetric
  // field of view, so only unequal sides can reveal a wrong sign or a swapped pair.
  EXPECT_FLOAT_EQ(m.column2.X, 0.5f);
  EXPECT_FLOAT_EQ(m.column2.Y, 0.5f / 1.5f);
  EXPECT_FLOAT_EQ(m.column2.Z, 100.1f / -99.9f);
  EXPECT_FLOAT_EQ(m.column2.W, -1.0f);
  EXPECT_FLOAT_EQ(m.column3.Z, 2 * 0.1f * 100.0f / -99.9f);
  // The same frustum as the engine's own GL-style projection with the near-plane extents.
  const Matrix4x4 engine = Matrix4x4::Frustum(-0.05f, 0.15f, -0.05f, 0.1f, 0.1f, 100.0f);
  const Matrix4x4 ours = m.ToVexoMat4f();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], engine[i], 1e-4f) << "element " << i;
  // Everything else is zero.
  for (int i : {1, 2, 3, 4, 6, 7, 12, 13, 15}) EXPECT_EQ(m.ToFloats()[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(TrackingConversion, CVMatrixFlipsY) {
  const Pose pose({1, 2, 3}, Quaternion::Euler(20, 40, 60));
  const Matrix4x4 cv = ConversionUtility::VexoPoseToCVMatrix(pose);
  ExpectVec(cv.GetPosition(), {1, -2, 3});
  // It maps y-flipped points the way the pose maps the originals.
  const Vector3 p(0.3f, -0.7f, 1.1f);
  const Vector3 moved = ConversionUtility::GetTMatrix(pose.position, pose.rotation).MultiplyPoint3x4(p);
  // The matrix is flip * pose * flip, and two flips cancel. Feeding it a flipped point therefore
  // has to give the flipped result of the plain pose.
  ExpectVec(cv.MultiplyPoint3x4({p.x, -p.y, p.z}), {moved.x, -moved.y, moved.z});
  const Matrix4x4 fromMatrix =
      ConversionUtility::VexoMatrixToCVMatrix(ConversionUtility::GetTMatrix(pose.position, pose.rotation));
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(fromMatrix[i], cv[i]);
}

TEST(TrackingNativeRecords, VectorsCopyUnchangedAndOnlyVector3FlipsBack) {
  // Construction keeps z at 3 and only the way back negates it, so passing an engine vector
  // through this type is not an identity: (1, 2, 3) returns as (1, 2, -3).
  const NativeVector3f v(Vector3(1, 2, 3));
  EXPECT_EQ(v.Z, 3.0f);
  ExpectVec(v.ToVexoVector3(), {1, 2, -3});
  const NativeVector4f v4(Vector4(1, 2, 3, 4));
  EXPECT_EQ(v4.ToVexoVector4().z, 3.0f);
  const NativeVector2f v2(Vexo::Vector2(5, 6));
  EXPECT_EQ(v2.ToVexoVector2().y, 6.0f);
}

TEST(TrackingNativeRecords, Vector3IndexerOutOfRange) {
  NativeVector3f v(1, 2, 3);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[2], 3.0f);
  // A bad index reads as -1 instead of throwing, so a caller cannot tell it from a stored -1.
  EXPECT_EQ(v[3], -1.0f);
  EXPECT_EQ(v[-1], -1.0f);
  v.Set(1, 7);
  // The valid write changes Y only; the write to index 3 is dropped silently, which the three
  // checks below confirm.
  v.Set(3, 9);
  EXPECT_EQ(v.X, 1.0f);
  EXPECT_EQ(v.Y, 7.0f);
  EXPECT_EQ(v.Z, 3.0f);
}

TEST(TrackingNativeRecords, Mat4IndexerIsRowMajor) {
  const float source[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // The braces matter: with parentheses this line would declare a function with a parameter named
  // source.
  NativeMat4f m{std::span<const float, 16>(source)};
  EXPECT_EQ(m.column1.X, 4.0f);
  // The source fills columns, but the flat index counts along rows, so m[1] is row 0, column 1 and
  // holds source[4], not source[1].
  EXPECT_EQ(m[1], m.column1.X);
  EXPECT_EQ(m[4], m.column0.Y);
  EXPECT_EQ(m[15], m.column3.W);
  EXPECT_EQ(m(2, 3), m.column3.Z);
  // Index 7 is row 7 / 4 = 1, column 7 % 4 = 3. The same element sits at 3 * 4 + 1 = 13 in the
  // column-by-column array read below.
  m[7] = 42;
  EXPECT_EQ(m.column3.Y, 42.0f);
  for (int bad : {16, -1, 100}) {
    try {
      (void)m[bad];
      // Reached only if the access did not throw; without it an accepted index would pass
      // unnoticed.
      ADD_FAILURE() << "index " << bad << " accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Invalid matrix index!");
    }
  }
  const auto floats = m.ToFloats();
  EXPECT_EQ(floats[4], 4.0f);
  EXPECT_EQ(floats[13], 42.0f);
}

TEST(TrackingNativeRecords, Mat4MatchesEngineMatrixColumns) {
  const Matrix4x4 e = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  // Elements keep their row and column and z is not flipped, unlike in the pose conversions. The
  // uneven scale and the translation make the matrix asymmetric, so a transposed copy would fail.
  const NativeMat4f m(e);
  EXPECT_EQ(m.column3.X, e.m03);
  EXPECT_EQ(m.column0.Y, e.m10);
  EXPECT_EQ(m.ToVexoMat4f(), e);
  EXPECT_EQ(NativeMat4f::identity().ToVexoMat4f(), Matrix4x4::identity());
}

TEST(TrackingNativeRecords, Mat3Indexers) {
  // The constructor takes columns, while Get and Set take the row first.
  NativeMat3f m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
  EXPECT_EQ(m.Get(0, 1), 4.0f);  // component 0 of column 1
  EXPECT_EQ(m.Get(2, 0), 3.0f);
  EXPECT_EQ(m.Get(3, 0), -1.0f);
  EXPECT_EQ(m.Get(0, -1), -1.0f);
  m.Set(1, 2, 80);
  // A bad row or column is ignored here, and Get answers it with -1, but the flat index forms
  // below throw.
  m.Set(5, 0, 99);
  EXPECT_EQ(m.column2.Y, 80.0f);
  EXPECT_EQ(m[5], 80.0f);  // row 1, column 2
  EXPECT_EQ(m[1], 4.0f);
  EXPECT_THROW((void)m[9], std::out_of_range);
  EXPECT_THROW(m.Set(-1, 1.0f), std::out_of_range);
}

TEST(TrackingNativeRecords, FovAndResolution) {
  // The constructor takes top (1) before bottom (-1), yet the last two array values are -1 and
  // then 1, so the array must not be read in constructor order.
  const auto xr = NativeFov4f(-1, 1, 1, -1).ToXRFloats();
  EXPECT_EQ(xr[0], -1.0f);
  EXPECT_EQ(xr[1], 1.0f);
  EXPECT_EQ(xr[2], -1.0f);
  EXPECT_EQ(xr[3], 1.0f);
  // Fractions are cut toward zero: -3.7 becomes -3, where rounding down would give -4.
  const NativeResolution r(Vexo::Vector2(10.9f, -3.7f));
  EXPECT_EQ(r.width, 10);
  EXPECT_EQ(r.height, -3);
  // Scaling cuts as well: 1920 * 0.33 = 633.6 gives 633, not 634.
  const NativeResolution scaled = NativeResolution(1920, 1080) * 0.33f;
  EXPECT_EQ(scaled.width, 633);
  EXPECT_EQ(scaled.height, 356);
}

TEST(TrackingNativeRecords, TextForms) {
  EXPECT_EQ(NativeVector2f(1, 2.5f).ToString(), "x:1, y:2.5");
  EXPECT_EQ(NativeVector3f(1, 2.5f, -3).ToString(), "x:1, y:2.5, z:-3");
  EXPECT_EQ(NativeVector4f(1, 0, 0.5f, -2).ToString(), "1, 0, 0.5, -2");
  EXPECT_EQ(NativeMat4f::identity().ToString(),
            "column0:1, 0, 0, 0\ncolumn1:0, 1, 0, 0\ncolumn2:0, 0, 1, 0\ncolumn3:0, 0, 0, 1\n");
  EXPECT_EQ(NativeMat3f(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(2, 3, 1)).ToString(),
            "column0:x:1, y:0, z:0\ncolumn1:x:0, y:1, z:0\ncolumn2:x:2, y:3, z:1\n");
  EXPECT_EQ(NativeFov4f(-1, 1, 0.5f, -0.5f).ToString(), "left_tan:-1, right_tan:1, top_tan:0.5, bottom_tan:-0.5");
  EXPECT_EQ(NativeResolution(1920, 1080).ToString(), "width:1920 height:1080");
  // Only two of the seven parameters are set, so the text also shows that the others start at
  // zero.
  LMDistortionParams d;
  d.cameraModel = LMCameraModel::LM_CAMERA_MODEL_FISHEYE;
  d.distortParams1 = 0.25f;
  d.distortParams7 = -1;
  EXPECT_EQ(d.ToString(),
            "cameraModel:LM_CAMERA_MODEL_FISHEYE distortParams1:0.25 distortParams2:0 distortParams3:0 "
            "distortParams4:0 distortParams5:0 distortParams6:0 distortParams7:-1");
}

TEST(TrackingConvertUtility, BitReinterpretation) {
  EXPECT_EQ(ConvertUtility::IntBitsToFloat(0x3F800000), 1.0f);
  // Negative zero equals zero as a float, so only its bits show that the sign survived.
  EXPECT_EQ(ConvertUtility::FloatToRawIntBits(-0.0f), static_cast<int32_t>(0x80000000u));
  // A NaN never equals itself, so the round trip is compared as integers, which also checks that
  // the low payload bit is kept.
  EXPECT_EQ(ConvertUtility::FloatToRawIntBits(ConvertUtility::IntBitsToFloat(0x7FC00001)), 0x7FC00001);
  EXPECT_TRUE(std::isnan(ConvertUtility::IntBitsToFloat(0x7FC00001)));
}

TEST(TrackingConvertUtility, ToStringEndsWithASpace) {
  const float values[] = {1.0f, 2.5f};
  EXPECT_EQ(ConvertUtility::ToString(values), "1 2.5 ");
  // The space follows each value rather than separating values, so an empty span yields no space
  // at all.
  EXPECT_EQ(ConvertUtility::ToString(std::span<const float>()), "");
}
