// The capture's lens model against the simulated camera: for each distortion model and every one
// of the 7 parameters in use, a point the glasses' camera images at a pixel is put on that pixel
// by the SDK's lens; undistorting inverts it; the warp table sends each pixel to the pinhole
// position whose distortion is that pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/NativeApiRecords.h"
#include "lm_sim.h"
#include "record/LMCameraLens.h"

namespace LMKernal {
namespace {

struct LensCase {
  const char* name;
  const char* distortion;
};

const LensCase kCases[] = {
    {"radial default", R"({"model": "RADIAL", "params": [0.08, -0.02, 0, 0, 0, 0, 0]})"},
    {"radial, all seven", R"({"model": "RADIAL", "params": [0.12, -0.03, 0.002, -0.0015, 0.004, 0.05, -0.01]})"},
    {"tangential only", R"({"model": "RADIAL", "params": [0, 0, 0.004, 0.003, 0, 0, 0]})"},
    {"fisheye", R"({"model": "FISHEYE", "params": [0.05, -0.01, 0.002, -0.0005, 0, 0, 0]})"},
};

class CameraLens : public ::testing::TestWithParam<LensCase> {
 protected:
  void SetUp() override {
    LMSimReset();
    const std::string json = std::string(R"({"camera": {"width": 640, "height": 360,
        "intrinsics": {"fx": 505, "fy": 500, "cx": 300, "cy": 195},
        "pose": {"position": [0.03, 0.02, -0.01], "euler_deg": [6, -4, 3]}, "distortion": )") +
                             GetParam().distortion + "}}";
    ASSERT_EQ(LMSimConfigure(json.c_str()), LM_SUCCESS);
    ASSERT_EQ(LMSimGetCameraTruth(0, LM_SIM_POSE_MODEL, &truth), LM_SUCCESS);
    lens = LMCameraLens(FromApi(truth.intrinsics), truth.resolution.width, truth.resolution.height,
                        FromApi(truth.distortion));
  }
  void TearDown() override { LMSimReset(); }

  // The model-space point `depth` metres along the camera's undistorted ray (x, y).
  LMApiVector3f PointOnRay(double x, double y, double depth) const {
    const LMApiMat4f& m = truth.pose;
    const double c[3] = {x * depth, -y * depth, -depth};  // the camera looks along -z, y up
    auto row = [&](float LMApiVector4f::*axis) {
      return float(double(m.column0.*axis) * c[0] + double(m.column1.*axis) * c[1] + double(m.column2.*axis) * c[2] +
                   double(m.column3.*axis));
    };
    return {row(&LMApiVector4f::X), row(&LMApiVector4f::Y), row(&LMApiVector4f::Z)};
  }

  LMSimCameraTruth truth{};
  LMCameraLens lens;
};

TEST_P(CameraLens, PutsAWorldPointOnThePixelTheCameraImagedItAt) {
  ASSERT_TRUE(lens.IsValid());
  ASSERT_TRUE(lens.HasDistortion());
  int compared = 0;
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i) {
      // Pinhole pixels over the image and a little past it.
      const double u = -20 + i * (lens.width + 40) / 8.0, v = -20 + j * (lens.height + 40) / 8.0;
      const double x = (u - lens.cx) / lens.fx, y = (v - lens.cy) / lens.fy;
      const LMApiVector3f p = PointOnRay(x, y, 2.0);
      LMSimPointProjection seen{};
      ASSERT_EQ(LMSimProjectWorldPoint(0, LM_SIM_POSE_MODEL, &p, &seen), LM_SUCCESS);
      if (!seen.in_front || !seen.in_image) continue;
      double ud = 0, vd = 0;
      lens.DistortPixel(u, v, ud, vd);
      EXPECT_NEAR(ud, seen.pixel.X, 0.01) << GetParam().name << " at " << u << ", " << v;
      EXPECT_NEAR(vd, seen.pixel.Y, 0.01) << GetParam().name << " at " << u << ", " << v;
      ++compared;
    }
  EXPECT_GE(compared, 40) << "most of the grid lies in the image";
}

TEST_P(CameraLens, UndistortingAndTheWarpTableInvertTheDistortionAcrossTheImage) {
  for (double v : {0.0, 0.5, 90.0, 180.0, 359.5, 360.0})
    for (double u : {0.0, 0.5, 160.0, 320.0, 639.5, 640.0}) {
      const double xd = (u - lens.cx) / lens.fx, yd = (v - lens.cy) / lens.fy;
      double x = xd, y = yd;
      ASSERT_TRUE(lens.Undistort(xd, yd, x, y)) << u << ", " << v;
      double ud = 0, vd = 0;
      lens.DistortPixel(lens.fx * x + lens.cx, lens.fy * y + lens.cy, ud, vd);
      EXPECT_NEAR(ud, u, 1e-6);
      EXPECT_NEAR(vd, v, 1e-6);
    }

  // At half the camera's size: each table pixel names where its centre's ray falls in the wider
  // pinhole image (s right, t up), to within the table's 16-bit steps.
  const int w = lens.width / 2, h = lens.height / 2;
  const LMCameraLens::Bounds b = lens.UndistortedBounds(2.0);
  // The bounds hold where the image's border pixels look (narrower than the image for a lens that
  // pushes points outwards, wider for one that pulls them in).
  for (double v : {0.0, 180.0, 360.0})
    for (double u : {0.0, 320.0, 640.0}) {
      double x = 0, y = 0;
      ASSERT_TRUE(lens.Undistort((u - lens.cx) / lens.fx, (v - lens.cy) / lens.fy, x, y));
      const double pu = lens.fx * x + lens.cx, pv = lens.fy * y + lens.cy;
      EXPECT_TRUE(pu > b.u0 && pu < b.u1 && pv > b.v0 && pv < b.v1) << u << ", " << v;
    }
  const std::vector<uint8_t> table = lens.WarpTable(w, h, b);
  ASSERT_EQ(table.size(), size_t(w) * size_t(h) * 4);
  double worst = 0;
  for (int row = 0; row < h; row += 7)
    for (int col = 0; col < w; col += 7) {
      const uint8_t* p = &table[(size_t(row) * size_t(w) + size_t(col)) * 4];
      const double s = (p[0] * 256 + p[1]) / 65535.0, t = (p[2] * 256 + p[3]) / 65535.0;
      const double pu = b.u0 + s * (b.u1 - b.u0), pv = b.v0 + (1 - t) * (b.v1 - b.v0);
      double ud = 0, vd = 0;
      lens.DistortPixel(pu, pv, ud, vd);
      // Row 0 is the bottom of the image; pixel centres at half the camera's resolution.
      const double u = (col + 0.5) * 2, v = (h - row - 0.5) * 2;
      worst = std::max(worst, std::hypot(ud - u, vd - v));
    }
  EXPECT_LT(worst, 0.05) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Models, CameraLens, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(CameraLensModel, APinholeLensLeavesPixelsWhereTheyAreAndALensThatFoldsGivesNoTable) {
  LMCameraLens pinhole;
  pinhole.fx = pinhole.fy = 500;
  pinhole.cx = 320, pinhole.cy = 180, pinhole.width = 640, pinhole.height = 360;
  EXPECT_FALSE(pinhole.HasDistortion());
  double u = 0, v = 0;
  pinhole.DistortPixel(17.25, 301.5, u, v);
  EXPECT_DOUBLE_EQ(u, 17.25);
  EXPECT_DOUBLE_EQ(v, 301.5);

  // A strong negative k1 folds the image back on itself before its corners.
  LMCameraLens folding = pinhole;
  folding.fx = folding.fy = 150;
  folding.distortion.distortParams1 = -0.9f;
  EXPECT_TRUE(folding.WarpTable(64, 36, folding.UndistortedBounds(2)).empty());

  LMCameraLens unusable = pinhole;
  unusable.fx = 0;
  EXPECT_FALSE(unusable.IsValid());
}

}  // namespace
}  // namespace LMKernal
