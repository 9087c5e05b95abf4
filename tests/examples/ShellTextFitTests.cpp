// The shell's texts in the glasses' view: the tracking-lost tip and the visual profiler, seen in
// the display image (both eyes, after the lens pass) at the default field of view, lie inside each
// eye's view with a margin to spare, so nothing of them is cut off at an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "lm_sim.h"
#include "scenes/SessionScene.h"
#include "shell/TrackingInfomationTips.h"
#include "shell/VisualProfiler.h"
#include "vexo/GameObject.h"
#include "vexo/SceneManager.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/ui/Text.h"

namespace Examples {
namespace {

using namespace testing_support;

// The lens pass of the default glasses: a display point at radius r (in [-1, 1] per eye) shows the
// eye image at r (1 + k1 r^2 + k2 r^4).
constexpr double kK1 = 0.22, kK2 = 0.08;
// Share of the eye's view, at each edge, that no text may reach.
constexpr double kMargin = 0.05;

// Where in its eye's view (0..1 across, 0..1 down) a display pixel shows; false off the view.
bool ViewPoint(int x, int y, int eyeWidth, int height, double& u, double& v) {
  const double cx = (double(x % eyeWidth) + 0.5) / eyeWidth * 2 - 1, cy = (double(y) + 0.5) / height * 2 - 1;
  const double r2 = cx * cx + cy * cy, f = 1 + kK1 * r2 + kK2 * r2 * r2;
  u = cx * f * 0.5 + 0.5;
  v = cy * f * 0.5 + 0.5;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// The extent, in view units, of the pixels of one eye that `isText` picks.
struct Extent {
  long pixels = 0, inMargin = 0;
  double left = 1, right = 0, top = 1, bottom = 0;
};

struct TextCase {
  const char* name;
  std::function<void()> bringUp;  // after tracking is lost
  std::function<bool(const uint8_t*)> isText;
  std::function<std::string()> text;  // what it says, for the message
};

class ShellTextFit : public ShellTest {
 protected:
  // A scene with nothing but the session and the tracking tip, so every lit pixel is the shell's.
  static void BuildTipOnly() {
    SessionScene::BuildSessionRig();
    TrackingInfomationTips::Create(Vexo::GameObject::Create("TrackingInfomationTips"));
  }

  void ReadDisplay(std::vector<uint8_t>& rgba, int& width, int& height) {
    Vexo::GraphicsDevice::Get()->Finish();
    ASSERT_EQ(LMSimGetDisplaySize(&width, &height), LM_SUCCESS);
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    ASSERT_EQ(LMSimReadDisplayPixels(rgba.data(), int32_t(rgba.size())), LM_SUCCESS);
  }
};

TEST_F(ShellTextFit, TheTrackingTipAndTheProfilerLieInsideEachEyesView) {
  m_ExtraScenes.push_back({"TextFit", BuildTipOnly});
  auto tips = [] { return Vexo::Object::FindObjectOfType<TrackingInfomationTips>(); };
  const std::vector<TextCase> cases = {
      {"tracking tip", [] {},
       [](const uint8_t* p) {
         return std::min({p[0], p[1], p[2]}) > 180;
       },
       [&tips] { return tips() && tips()->m_TipText ? tips()->m_TipText->text() : std::string(); }},
      {"profiler",
       [&tips] {
         if (TrackingInfomationTips* t = tips()) t->SetEnabled(false), t->m_TipObject->SetActive(false);
         VisualProfiler::SetOpen(true);
       },
       [](const uint8_t* p) { return p[1] > 200 && p[0] < 160 && p[2] < 160; },
       [] { return VisualProfiler::Instance() ? VisualProfiler::Instance()->Text() : std::string(); }},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The default display and field of view; the display is kept in memory so it can be read here.
    Start(R"({"device": {"display": {"width": 1920, "height": 1080, "distortion": [0.22, 0.08]}},
              "compositor": {"readback": true},
              "tracking": {"initializing_s": 0.5, "losses": [{"from_s": 1.0, "to_s": 100}]}})",
          0.05f, "TextFit");
    if (HasFatalFailure()) return;
    RunUntil(1.3f);
    ASSERT_NE(tips(), nullptr);
    ASSERT_EQ(tips()->CurrentTip(), TrackingTipsType::LostTracking);
    c.bringUp();
    RunUntil(1.8f);  // the profiler refreshes its text four times a second
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ReadDisplay(rgba, width, height);
    if (HasFatalFailure()) return;
    const int eyeWidth = width / 2;
    Extent eyes[2];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        double u = 0, v = 0;
        if (!c.isText(p) || !ViewPoint(x, y, eyeWidth, height, u, v)) continue;
        Extent& e = eyes[x / eyeWidth];
        ++e.pixels;
        e.left = std::min(e.left, u), e.right = std::max(e.right, u);
        e.top = std::min(e.top, v), e.bottom = std::max(e.bottom, v);
        if (u < kMargin || u > 1 - kMargin || v < kMargin || v > 1 - kMargin) ++e.inMargin;
      }
    for (int eye = 0; eye < 2; ++eye) {
      const Extent& e = eyes[eye];
      SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
      EXPECT_GT(e.pixels, 500) << "no text of \"" << c.text() << "\" in the display";
      EXPECT_EQ(e.inMargin, 0) << "\"" << c.text() << "\" spans " << e.left << " to " << e.right << " across and "
                               << e.top << " to " << e.bottom << " down the view";
      RecordProperty(std::string(c.name) + (eye == 0 ? " left" : " right"),
                     std::to_string(e.left) + ".." + std::to_string(e.right));
    }
    TearDown();
  }
}

}  // namespace
}  // namespace Examples
