// The registration of the capture's virtual layer with the world it is blended over: the chain
// the SDK renders a capture frame with (camera pose at the image's time stamp, its projection and
// the lens warp) against where the simulated camera drew the world. Each known fault of such a
// chain is injected into a real frame's view and must show as many pixels; the real chain stays
// under a pixel. One more check finds a virtual marker in the blended image where the chain says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CaptureFixture.h"
#include "RegistrationCheck.h"
#include "RunStats.h"
#include "base/ConversionUtility.h"
#include "record/ExtraFrameBlender.h"
#include "record/FrameCaptureContext.h"
#include "tracking/LMFrame.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {
namespace {

using Testing::CaptureScene;

struct ViewRecorder {
  std::vector<CaptureFrameView> views;
  void On(const CaptureFrameView& v) { views.push_back(v); }
};

// A built-in room around the default head, a camera with off-centre intrinsics on a rotated
// mount with the default lens distortion, at a rate that does not divide the engine's.
class RegistrationScene : public CaptureScene {
 protected:
  std::string SimExtra() const override {
    return std::string(R"("world": {"room": "living_room", "pose": {"position": [0, -1.6, 0]}},
      "camera": {"width": 320, "height": 180, "fps": 24,
                 "intrinsics": {"fx": 252, "fy": 250, "cx": 152, "cy": 96},
                 "pose": {"position": [0.03, 0.02, -0.01], "euler_deg": [6, -4, 3]}},
      "head": )") +
           Head();
  }
  virtual std::string Head() const {
    // Turning at 90 degrees a second, and on after the capture's frames.
    return R"({"type": "keyframes", "keys": [{"t_s": 0, "euler_deg": [-8, -40, 0]},
                                             {"t_s": 1, "euler_deg": [-8, 50, 0]},
                                             {"t_s": 2, "euler_deg": [-8, 140, 0]}]})";
  }

  void SetUp() override {
    CaptureScene::SetUp();
    ExtraFrameBlender::OnFrameComposed().Add({&recorder, &ViewRecorder::On});
  }
  void TearDown() override {
    ExtraFrameBlender::OnFrameComposed().Remove({&recorder, &ViewRecorder::On});
    CaptureScene::TearDown();
  }

  // A photo session blending the camera image, until `frames` views were composed.
  void Capture(size_t frames) {
    StartSession();
    context = FrameCaptureContextFactory::Create();
    context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::Blend));
    context->StartCapture();
    ASSERT_TRUE(StepUntil([&] { return recorder.views.size() >= frames; }, 600));
  }

  static std::vector<double> Errors(const CaptureFrameView& view, uint64_t truthTime) {
    return Player::RegistrationErrors(view, truthTime, LMFrame::GetWorldMatrixFromVexoToNative(),
                                      Player::KnownWorldPoints());
  }

  ViewRecorder recorder;
  FrameCaptureContext* context = nullptr;
};

// A fault and what it makes of a frame's view (the next frame's time stamp given for one of them).
struct Fault {
  const char* name;
  std::function<std::vector<double>(CaptureFrameView view, uint64_t nextTime)> errors;
  double minP50;  // pixels the fault costs at least, at the median point
};

TEST_F(RegistrationScene, TheRealChainIsUnderAPixelWhileTurningAndEachFaultCostsManyPixels) {
  Capture(6);
  const std::vector<CaptureFrameView>& views = recorder.views;
  for (const CaptureFrameView& v : views) {
    ASSERT_TRUE(v.lensApplied) << "the default lens distorts: the virtual layer must be warped";
    ASSERT_EQ(v.mode, BlendMode::Blend);
  }

  std::vector<double> real;
  for (const CaptureFrameView& v : views) {
    const std::vector<double> e = Errors(v, v.timeStamp);
    real.insert(real.end(), e.begin(), e.end());
  }
  ASSERT_GE(real.size(), 20u) << "the room's corners and posters should be in view";
  EXPECT_LT(Player::Percentile(real, 99), 1.0);

  // The camera's mount on the head, as the capture rig carries it.
  const Vexo::Pose mount = LMFrame::EyePoseFromHead().RGBEyePose;
  const Vexo::Matrix4x4 flip = Vexo::Matrix4x4::Scale(Vexo::Vector3(1, 1, -1));
  const Vexo::Matrix4x4 mountMatrix = Vexo::Matrix4x4::TRS(mount.position, mount.rotation, Vexo::Vector3::one());

  const Fault faults[] = {
      {"the pose of the previous image (a wrong time stamp lookup)",
       [](CaptureFrameView v, uint64_t next) { return Errors(v, next); }, 5.0},
      {"a transposed projection",
       [](CaptureFrameView v, uint64_t) {
         v.projection = v.projection.transpose();
         return Errors(v, v.timeStamp);
       },
       5.0},
      {"the head's pose without the camera's mount",
       [&](CaptureFrameView v, uint64_t) {
         // view = flip * inverse(rig * mount); without the mount: flip * inverse(rig).
         v.worldToCamera = flip * mountMatrix * flip * v.worldToCamera;
         return Errors(v, v.timeStamp);
       },
       5.0},
  };
  for (const Fault& fault : faults) {
    std::vector<double> all;
    for (size_t i = 0; i + 1 < views.size(); ++i) {
      const std::vector<double> e = fault.errors(views[i], views[i + 1].timeStamp);
      all.insert(all.end(), e.begin(), e.end());
    }
    ASSERT_FALSE(all.empty()) << fault.name;
    EXPECT_GT(Player::Percentile(all, 50), fault.minP50) << fault.name;
  }

  // A pinhole layer over the distorting lens: right at the centre, pixels off towards the corners.
  std::vector<double> pinhole;
  for (CaptureFrameView v : views) {
    v.lensApplied = false;
    const std::vector<double> e = Errors(v, v.timeStamp);
    pinhole.insert(pinhole.end(), e.begin(), e.end());
  }
  EXPECT_GT(Player::Percentile(pinhole, 99), 1.5);
  EXPECT_GT(*std::max_element(pinhole.begin(), pinhole.end()), 3.0);
}

class StillRegistrationScene : public RegistrationScene {
 protected:
  std::string Head() const override { return R"({"type": "still", "euler_deg": [-8, 20, 0]})"; }
};

TEST_F(StillRegistrationScene, TheRealChainIsUnderHalfAPixelWithTheHeadStill) {
  Capture(4);
  std::vector<double> real;
  for (const CaptureFrameView& v : recorder.views) {
    const std::vector<double> e = Errors(v, v.timeStamp);
    real.insert(real.end(), e.begin(), e.end());
  }
  ASSERT_GE(real.size(), 20u);
  EXPECT_LT(Player::Percentile(real, 99), 0.5);
}

// Pixels of a render texture, RGBA bottom-up.
std::vector<uint8_t> ReadBack(Vexo::RenderTexture* rt) {
  auto* tex = new Vexo::Texture2D(rt->width(), rt->height(), Vexo::TextureFormat::RGBA32, false);
  Vexo::RenderTexture* saved = Vexo::RenderTexture::active();
  Vexo::RenderTexture::SetActive(rt);
  tex->ReadPixels(Vexo::Rect(0, 0, float(rt->width()), float(rt->height())), 0, 0, false);
  Vexo::RenderTexture::SetActive(saved);
  std::vector<uint8_t> pixels(tex->GetRawTextureData().begin(), tex->GetRawTextureData().end());
  Vexo::Object::DestroyImmediate(tex);
  return pixels;
}

// The blended image through the GPU: a small marker near a corner of the image, where the lens
// moves points the most, is found in the blend texture where the frame's chain puts it (the same
// still camera image without the marker is the reference).
TEST_F(StillRegistrationScene, TheBlendedMarkerLandsWhereTheChainPutsItNearTheCorner) {
  Capture(2);
  const CaptureFrameView first = recorder.views.back();
  ASSERT_TRUE(first.lensApplied);
  // A point 1.5 m in front of the camera that its pinhole puts near the top right corner.
  const Vexo::Matrix4x4 cameraToWorld = first.worldToCamera.inverse();
  const double u = 300, v = 16, depth = 1.5;
  const double x = (u - first.lens.cx) / first.lens.fx, y = (v - first.lens.cy) / first.lens.fy;
  // View space looks along -z with y up.
  const Vexo::Vector4 viewPoint(float(x * depth), float(-y * depth), float(-depth), 1);
  const Vexo::Vector3 world(cameraToWorld * viewPoint);
  Vexo::GameObject* marker =
      Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Sphere, Vexo::Color(1, 0, 1, 1), "Marker");
  marker->transform()->SetPosition(world);
  marker->transform()->SetLocalScale(Vexo::Vector3(0.02f, 0.02f, 0.02f));
  marker->SetActive(false);

  Vexo::RenderTexture* blend = context->PreviewTexture();
  ASSERT_NE(blend, nullptr);
  const size_t before = recorder.views.size();
  ASSERT_TRUE(StepUntil([&] { return recorder.views.size() > before; }));
  Settle();
  const std::vector<uint8_t> without = ReadBack(blend);
  marker->SetActive(true);
  const size_t shown = recorder.views.size();
  ASSERT_TRUE(StepUntil([&] { return recorder.views.size() > shown; }));
  Settle();
  const std::vector<uint8_t> with = ReadBack(blend);
  const CaptureFrameView& view = recorder.views.back();

  Vexo::Vector2 expected;
  ASSERT_TRUE(view.Project(world, expected));
  // The centroid of what the marker changed (rows bottom up in the texture).
  const int w = blend->width(), h = blend->height();
  double sum = 0, su = 0, sv = 0;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const size_t i = (size_t(row) * size_t(w) + size_t(col)) * 4;
      double d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(with[i + size_t(c)]) - int(without[i + size_t(c)]));
      if (d < 24) continue;
      sum += d;
      su += d * (col + 0.5);
      sv += d * (h - row - 0.5);
    }
  ASSERT_GT(sum, 0) << "the marker is not in the blended image";
  const double cu = su / sum, cv = sv / sum;
  // Where a pinhole would have put it: the lens moves this point by several pixels.
  double pu = 0, pv = 0;
  view.lens.DistortPixel(u, v, pu, pv);
  ASSERT_GT(std::hypot(pu - u, pv - v), 3.0);
  EXPECT_NEAR(cu, expected.x, 0.5);
  EXPECT_NEAR(cv, expected.y, 0.5);
}

}  // namespace
}  // namespace LMKernal
