// The eye renderer in a running session on the simulated glasses: start-up, the eye texture
// ring, pause and resume, focus distance, hijack textures, and the pose of each composed frame.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <limits>
#include <chrono>
#include <string>
#include <thread>
#include <cmath>
#include <vector>

#include "support/FixedStepSession.h"
#include "core/NativeErrorListener.h"
#include "rendering/IFrameProcessor.h"
#include "rendering/NativeRenderring.h"
#include "tracking/LMTrackingModeChangedListener.h"
#include "vexo/Debug.h"
#include "vexo/PlayerLoop.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

using namespace LMKernal;
using LMKernal::Testing::FixedStepSession;

namespace {

int IndexOf(const std::vector<Vexo::RenderTexture*>& textures, const Vexo::RenderTexture* t) {
  for (size_t i = 0; i < textures.size(); ++i)
    if (textures[i] == t) return static_cast<int>(i);
  return -1;
}

LMSimFrameRecord LastFrame() {
  LMSimFrameRecord record{};
  EXPECT_EQ(LMSimGetLastFrameRecord(&record), LM_SUCCESS);
  return record;
}

// Angle in degrees between two rotations, in double so that hundredths of a degree are exact.
double AngleDeg(const Vexo::Quaternion& a, const Vexo::Quaternion& b) {
  const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
  const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  // conj(a) * b
  const double w = aw * bw + ax * bx + ay * by + az * bz;
  const double x = aw * bx - ax * bw - ay * bz + az * by;
  const double y = aw * by + ax * bz - ay * bw - az * bx;
  const double z = aw * bz - ax * by + ay * bx - az * bw;
  const double v = std::sqrt(x * x + y * y + z * z);
  return 2.0 * std::atan2(v, std::fabs(w)) * 180.0 / 3.14159265358979323846;
}

// Takes over submission the way capture does: renders nothing itself, composes on the render
// thread what the renderer prepared.
class RecordingFrameProcessor : public IFrameProcessor {
 public:
  void Initialize(NativeRenderring* rendering) override { m_Rendering.store(rendering); }
  void Update() override { ++updates; }
  uint64_t GetFrameHandle() override {
    NativeRenderring* rendering = m_Rendering.load();
    m_Frame = rendering ? rendering->CreateFrameHandle() : 0;
    return m_Frame;
  }
  void SubmitFrame() override {
    NativeRenderring* rendering = m_Rendering.load();
    if (rendering == nullptr || m_Frame == 0) return;
    LMFrameSetColorTextures(m_Frame, textures, 2);
    if (LMRenderingDoRenderEx(rendering->RenderingHandle(), m_Frame) == LM_SUCCESS) submits.fetch_add(1);
    LMFrameDestroy(m_Frame);
  }
  void Destroy() override { destroyed = true; }

  uint64_t textures[2] = {0, 0};
  int updates = 0;
  std::atomic<int> submits{0};
  bool destroyed = false;

 private:
  std::atomic<NativeRenderring*> m_Rendering{nullptr};
  std::atomic<uint64_t> m_Frame{0};
};

class RenderingEyeRenderer : public FixedStepSession {
 protected:
  std::string SimExtra() const override {
    return R"("tracking": {"initializing_s": 0.1},
              "head": {"type": "orbit", "center": [0, 0, -1], "radius": 0.6, "height": 1.6, "period_s": 3})";
  }
};

}  // namespace

TEST_F(RenderingEyeRenderer, StartsOnceTheDisplayIsReadyAndLogsItsSteps) {
  Vexo::LogCapture log;
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  const char* inOrder[] = {"[LMRender] Initialize", "[LMRender] StartUp", "[LMRender] Texture buffer size:4",
                           "[CreateRenderTextures] Resolution :width:64 height:48", "[LMRender] StartUp Finish"};
  size_t from = 0;
  const auto lines = log.Lines();
  for (const char* text : inOrder) {
    size_t i = from;
    while (i < lines.size() && lines[i].text.find(text) == std::string::npos) ++i;
    EXPECT_LT(i, lines.size()) << "missing or out of order: " << text;
    from = i;
  }
  // The start event runs on the render thread, whenever it gets to it.
  EXPECT_TRUE(log.Contains("[LMRender] RunOnRenderThread : eventID=2"));
  EXPECT_EQ(Renderer()->eyeTextures().size(), 8u);
  EXPECT_EQ(LMRenderer::EyeTextureCount(), 8);
  EXPECT_EQ(Renderer()->eyeTextures()[0]->width(), 64);
  EXPECT_EQ(Renderer()->eyeTextures()[0]->height(), 48);
  EXPECT_GT(LMSimGetComposedFrameCount(), 0u);
}

TEST_F(RenderingEyeRenderer, WaitsForTheVirtualDisplay) {
  BuildScene();
  Vexo::Object::DestroyImmediate(displayer->gameObject());
  Vexo::LogCapture log;
  for (int i = 0; i < 60; ++i) StepAndSettle();
  EXPECT_TRUE(log.Contains("[LMRender] Wait virtual display ready..."));
  EXPECT_FALSE(log.Contains("[LMRender] StartUp"));
  EXPECT_EQ(LMSimGetComposedFrameCount(), 0u);
}

TEST_F(RenderingEyeRenderer, ASessionEndedDuringStartUpGetsNoNativeRendering) {
  // The app ends (a quit request at start, say) between the renderer's Initialize and its
  // start-up: nothing native is made after the teardown.
  Vexo::LogCapture log;
  BuildScene();
  ASSERT_TRUE(StepUntil([&] { return log.Contains("[LMRender] Initialize"); }, 60));
  ASSERT_FALSE(log.Contains("[LMRender] StartUp"));
  LMSessionManager::Instance().DestroySession();
  for (int i = 0; i < 10; ++i) StepAndSettle();
  EXPECT_FALSE(log.Contains("[LMRender] StartUp"));
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_RENDERING), 0);
  EXPECT_EQ(LMSimGetComposedFrameCount(), 0u);
}

TEST_F(RenderingEyeRenderer, ADisplayGoneWhileWaitedForIsLookedUpAgain) {
  BuildScene();
  displayer->SetEnabled(false);  // there, but its display never starts
  Vexo::LogCapture log;
  ASSERT_TRUE(StepUntil([&] { return log.Contains("[LMRender] Wait virtual display ready..."); }, 60));
  Vexo::Object::DestroyImmediate(displayer->gameObject());
  for (int i = 0; i < 3; ++i) StepAndSettle();
  EXPECT_FALSE(log.Contains("[LMRender] StartUp"));
  displayer = Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  EXPECT_TRUE(RunUntilTracking());
  EXPECT_TRUE(log.Contains("[LMRender] StartUp Finish"));
}

TEST_F(RenderingEyeRenderer, EyeTextureRingOfEight) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  LMRenderer* r = Renderer();
  const std::vector<Vexo::RenderTexture*> textures = r->eyeTextures();
  ASSERT_EQ(textures.size(), 8u);
  std::vector<int> left;
  for (int i = 0; i < 9; ++i) {
    StepAndSettle();
    const int l = IndexOf(textures, r->leftCamera()->targetTexture());
    const int rt = IndexOf(textures, r->rightCamera()->targetTexture());
    EXPECT_EQ(rt, l + 1);  // even left, odd right
    left.push_back(l);
    // The frame composed is the one just rendered, with both of its textures.
    const LMSimFrameRecord record = LastFrame();
    EXPECT_EQ(record.textures[0], reinterpret_cast<uint64_t>(textures[static_cast<size_t>(l)]->GetNativeTexturePtr()));
    EXPECT_EQ(record.textures[1], reinterpret_cast<uint64_t>(textures[static_cast<size_t>(rt)]->GetNativeTexturePtr()));
  }
  for (size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i], (left[i - 1] + 2) % 8) << i;
}

TEST_F(RenderingEyeRenderer, RingStartsAtTheFirstPairAndNeverRepeatsAPair) {
  // From the first frame the renderer runs: each frame takes a pair the frame before did not
  // use, so the compositor is never handed a texture that is being drawn into again.
  BuildScene();
  std::vector<int> left;
  ASSERT_TRUE(StepUntil([&] {
    LMRenderer* r = Renderer();
    if (r != nullptr && r->leftCamera() != nullptr && !r->eyeTextures().empty()) {
      const int l = IndexOf(r->eyeTextures(), r->leftCamera()->targetTexture());
      if (l >= 0) left.push_back(l);
    }
    return left.size() >= 6;
  }));
  EXPECT_EQ(left, (std::vector<int>{0, 2, 4, 6, 0, 2}));
}

TEST_F(RenderingEyeRenderer, EyeTextureRingOfTenWithMultiThreadRendering) {
  BuildScene(/*useMultiThread=*/true);
  ASSERT_TRUE(RunUntilTracking());
  LMRenderer* r = Renderer();
  EXPECT_EQ(LMRenderer::TextureBufferSize(), 5);
  ASSERT_EQ(r->eyeTextures().size(), 10u);
  std::vector<int> left;
  for (int i = 0; i < 11; ++i) {
    StepAndSettle();
    left.push_back(IndexOf(r->eyeTextures(), r->leftCamera()->targetTexture()));
  }
  for (size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i], (left[i - 1] + 2) % 10) << i;
}

TEST_F(RenderingEyeRenderer, PauseStopsFramesAndResumeActsAfterThreeTenths) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  LMRenderer* r = Renderer();
  Vexo::LogCapture log;
  r->Pause();
  EXPECT_FALSE(r->frameReady());
  Settle();
  EXPECT_EQ(r->CurrentState(), LMRenderer::RendererState::Paused);
  EXPECT_TRUE(log.Contains("[LMRender] RunOnRenderThread : eventID=4"));
  const uint64_t composed = LMSimGetComposedFrameCount();
  StepAndSettle();
  EXPECT_EQ(LMSimGetComposedFrameCount(), composed);
  // While the renderer is paused the frame keeps its last pose.
  const uint64_t stamp = LMFrame::CurrentPoseTimeStamp();
  Vexo::Pose pose;
  LostTrackingReason reason = LostTrackingReason::NONE;
  uint64_t t = 0;
  EXPECT_FALSE(LMFrame::GetFramePresentHeadPose(pose, reason, t));
  StepAndSettle();
  EXPECT_EQ(LMFrame::CurrentPoseTimeStamp(), stamp);

  r->Resume();
  const double asked = Vexo::Time::timeAsDouble();
  while (Vexo::Time::timeAsDouble() - asked < 0.3 - 1e-3) {
    EXPECT_FALSE(log.Contains("[LMRender] Resume")) << Vexo::Time::timeAsDouble() - asked;
    EXPECT_EQ(r->CurrentState(), LMRenderer::RendererState::Paused);
    StepAndSettle();
  }
  StepAndSettle();
  EXPECT_TRUE(log.Contains("[LMRender] Resume"));
  EXPECT_EQ(r->CurrentState(), LMRenderer::RendererState::Running);
  EXPECT_TRUE(log.Contains("[LMRender] RunOnRenderThread : eventID=3"));
  StepAndSettle();
  EXPECT_GT(LMSimGetComposedFrameCount(), composed);
}

TEST_F(RenderingEyeRenderer, AnEngineResetRunsWhatTheOldWorldQueuedForTheRenderThreadBeforeTheGlassesAreReset) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  ASSERT_NE(device, nullptr);
  // Set just before the engine's own reset steps end (the render thread's drain among them).
  std::atomic<bool> resetEnding{false};
  const int probe = Vexo::PlayerLoop::AddSystem(
      Vexo::PlayerLoopPhase::Reset, std::numeric_limits<int>::max() - 1, [&] { resetEnding = true; }, "test.probe");
  // The render thread is held, so a frame's event and the renderer's destroy event are still
  // queued when the world goes. It is let go once the glasses were reset behind it (what a reset
  // that does not drain leads to), or a while after the engine's reset reached its end, where
  // it waits for the render thread.
  device->Post("test.hold", [&] {
    const auto start = std::chrono::steady_clock::now();
    auto ending = start;
    bool sawEnding = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      if (LMSimGetCreatedHandleCount(0) == 0) return;
      if (resetEnding && !sawEnding) {
        sawEnding = true;
        ending = std::chrono::steady_clock::now();
      }
      if (sawEnding && std::chrono::steady_clock::now() - ending > std::chrono::milliseconds(200)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  Step();
  // Whatever the native library refuses is reported here, from any thread.
  std::mutex mutex;
  std::vector<std::string> errors;
  NativeErrorListener::SetErrorHandler([&](const std::shared_ptr<LMKernalError>& e) {
    std::lock_guard lock(mutex);
    errors.push_back(e->what());
  });
  Vexo::Player::Reset();
  Vexo::PlayerLoop::RemoveSystem(probe);
  LMSimReset();
  device->Finish();
  NativeErrorListener::SetErrorHandler(nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(LMSimGetComposedFrameCount(), 0u);
}

namespace {
// Holds the render thread inside a plug-in event until released.
std::atomic<bool> g_HoldRenderThread{false};
void HoldRenderThread(int) {
  while (g_HoldRenderThread.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

TEST_F(RenderingEyeRenderer, PausingTheAppSubmitsNoFrameAndRaisesNoKernelError) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  std::vector<std::string> errors;
  Delegate<const LMKernalError&> onError([&](const LMKernalError& e) { errors.push_back(e.what()); });
  LMSessionManager::OnKernalError.Add(onError);
  Vexo::LogCapture log;
  // The render thread has not run the pause yet when the next frame ends.
  g_HoldRenderThread = true;
  Vexo::GL::IssuePluginEvent(&HoldRenderThread, 0);
  Vexo::Player::SetPaused(true);
  EXPECT_EQ(LMSessionManager::Instance().SessionState(), SessionState::Paused);
  const uint64_t composed = LMSimGetComposedFrameCount();
  Step();
  g_HoldRenderThread = false;
  Settle();
  for (int i = 0; i < 3; ++i) StepAndSettle();  // errors reach the session a frame later
  LMSessionManager::OnKernalError.Remove(onError);
  EXPECT_EQ(Renderer()->CurrentState(), LMRenderer::RendererState::Paused);
  EXPECT_EQ(LMSimGetComposedFrameCount(), composed) << "a frame reached the paused compositor";
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(log.Contains("Kernal error"));
  EXPECT_FALSE(log.Contains("DoRenderEXP"));

  // And frames flow again once resumed.
  Vexo::Player::SetPaused(false);
  ASSERT_TRUE(StepUntil([&] { return LMSimGetComposedFrameCount() > composed; }, 60));
  EXPECT_EQ(Renderer()->CurrentState(), LMRenderer::RendererState::Running);
}

namespace {

// Counts how often the main thread waits for the render thread while the eye textures are made:
// from the moment their size is logged the render thread stops at a gate; whenever the main
// thread is found asleep behind it, that is one wait, and the gate lets one batch through and
// closes again behind what is queued by then. Once start-up is logged finished, it opens for good.
struct RenderThreadWaitCounter {
  std::atomic<bool> atGate{false};
  std::atomic<bool> open{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> stop{false};
  std::atomic<int> waits{0};
  pid_t mainTid = static_cast<pid_t>(syscall(SYS_gettid));

  static RenderThreadWaitCounter*& Current() {
    static RenderThreadWaitCounter* current = nullptr;
    return current;
  }
  static void Gate(int) {
    RenderThreadWaitCounter* c = Current();
    c->atGate = true;
    while (!c->open.exchange(false) && !c->stop.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    c->atGate = false;
    // Closes again behind everything queued so far, unless start-up is over.
    if (!c->finished.load() && !c->stop.load()) Vexo::GL::IssuePluginEvent(&Gate, 0);
  }
  bool MainAsleep() const {
    std::ifstream stat("/proc/self/task/" + std::to_string(mainTid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
  }
  // Helper thread: lets the render thread on whenever the main thread has to wait for it.
  void Run() {
    int asleep = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!atGate.load()) continue;
      if (finished.load()) {
        open = true;
        asleep = 0;
        continue;
      }
      asleep = MainAsleep() ? asleep + 1 : 0;
      if (asleep >= 10) {  // 10 ms asleep behind the gate: waiting for the render thread
        ++waits;
        asleep = 0;
        open = true;
        while (atGate.load() && open.load() && !stop.load()) std::this_thread::yield();
      }
    }
    stop = true;
  }
};

}  // namespace

TEST_F(RenderingEyeRenderer, EyeTexturesAreMadeWithOneWaitForTheRenderThread) {
  RenderThreadWaitCounter counter;
  RenderThreadWaitCounter::Current() = &counter;
  const int sink = Vexo::Debug::AddSink([&](Vexo::LogType, std::string_view line) {
    if (line.find("[CreateRenderTextures] Resolution :") != std::string_view::npos) {
      Vexo::GL::IssuePluginEvent(&RenderThreadWaitCounter::Gate, 0);
    }
    if (line.find("[LMRender] StartUp Finish") != std::string_view::npos) counter.finished = true;
  });
  std::thread helper([&] { counter.Run(); });
  BuildScene();
  const bool up = StepUntil([&] { return counter.finished.load(); }, 60);
  counter.stop = true;
  helper.join();
  Vexo::Debug::RemoveSink(sink);
  Settle();
  RenderThreadWaitCounter::Current() = nullptr;
  ASSERT_TRUE(up);
  EXPECT_EQ(counter.waits.load(), 1);
  // And every texture has its name for the frames.
  ASSERT_TRUE(RunUntilTracking());
  ASSERT_EQ(Renderer()->eyeTextures().size(), 8u);
  const LMSimFrameRecord record = LastFrame();
  EXPECT_NE(record.textures[0], 0u);
  EXPECT_NE(record.textures[1], 0u);
}

TEST_F(RenderingEyeRenderer, ResumeOfARunningRendererIssuesNothing) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  Vexo::LogCapture log;
  Renderer()->Resume();
  for (int i = 0; i < 30; ++i) StepAndSettle();
  EXPECT_TRUE(log.Contains("[LMRender] Resume"));
  EXPECT_FALSE(log.Contains("[LMRender] RunOnRenderThread : eventID=3"));
  EXPECT_EQ(Renderer()->CurrentState(), LMRenderer::RendererState::Running);
}

TEST_F(RenderingEyeRenderer, PauseBeforeItRunsIssuesNothing) {
  Vexo::GameObject* go = Vexo::GameObject::Create("Renderer");
  auto* left = Vexo::GameObject::Create("L")->AddComponent<Vexo::Camera>();
  auto* right = Vexo::GameObject::Create("R")->AddComponent<Vexo::Camera>();
  auto* renderer = go->AddComponent<LMRenderer>();
  Vexo::LogCapture log;
  renderer->Initialize(left, right);
  EXPECT_EQ(renderer->CurrentState(), LMRenderer::RendererState::Initialized);
  EXPECT_FALSE(left->enabled());
  EXPECT_FALSE(right->enabled());
  EXPECT_EQ(left->rect(), Vexo::Rect(0, 0, 1, 1));
  renderer->Pause();
  Settle();
  EXPECT_TRUE(log.Contains("[LMRender] Pause"));
  EXPECT_FALSE(log.Contains("RunOnRenderThread"));
  EXPECT_EQ(renderer->CurrentState(), LMRenderer::RendererState::Initialized);
  // A second Initialize changes nothing.
  renderer->Initialize(right, left);
  EXPECT_EQ(renderer->leftCamera(), left);
  renderer->Destroy();
  EXPECT_EQ(renderer->CurrentState(), LMRenderer::RendererState::Destroyed);
}

TEST_F(RenderingEyeRenderer, FocusDistanceGoesWithEveryFollowingFrame) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  LMSimFrameRecord record = LastFrame();
  EXPECT_FLOAT_EQ(record.focus_point.Z, -1.4f);
  EXPECT_EQ(record.flags, LM_FRAME_CHANGED_NONE);
  EXPECT_FLOAT_EQ(record.focus_normal.Z, 1.0f);
  Renderer()->SetFocusDistance(2.0f);
  EXPECT_FLOAT_EQ(Renderer()->FocusDistance(), 2.0f);
  for (int i = 0; i < 3; ++i) {
    StepAndSettle();
    record = LastFrame();
    EXPECT_FLOAT_EQ(record.focus_point.X, 0.0f);
    EXPECT_FLOAT_EQ(record.focus_point.Y, 0.0f);
    EXPECT_FLOAT_EQ(record.focus_point.Z, -2.0f);
    EXPECT_EQ(record.flags, LM_FRAME_CHANGED_FOCUS_PLANE);
  }
}

TEST_F(RenderingEyeRenderer, HijackTexturesAreShownWhileTrackingChanges) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  auto* a = new Vexo::RenderTexture(16, 16, 0);
  auto* b = new Vexo::RenderTexture(16, 16, 0);
  a->Create();
  b->Create();
  LMTrackingModeChangedListener* listener = LMSessionManager::Instance().TrackingLostListener();
  ASSERT_NE(listener, nullptr);
  listener->OnTrackStateChanged.Invoke(true, a, b);
  StepAndSettle();
  EXPECT_EQ(LastFrame().textures[0], reinterpret_cast<uint64_t>(a->GetNativeTexturePtr()));
  EXPECT_EQ(LastFrame().textures[1], reinterpret_cast<uint64_t>(b->GetNativeTexturePtr()));
  listener->OnTrackStateChanged.Invoke(false, nullptr, nullptr);
  StepAndSettle();
  EXPECT_EQ(IndexOf(Renderer()->eyeTextures(), Renderer()->leftCamera()->targetTexture()) >= 0, true);
  EXPECT_NE(LastFrame().textures[0], reinterpret_cast<uint64_t>(a->GetNativeTexturePtr()));
  Vexo::Object::Destroy(a);
  Vexo::Object::Destroy(b);
}

TEST_F(RenderingEyeRenderer, ModeChangeRaisesTheTrackStateAroundIt) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  std::vector<bool> states;
  Delegate<bool, Vexo::RenderTexture*, Vexo::RenderTexture*> onState(
      [&](bool changing, Vexo::RenderTexture*, Vexo::RenderTexture*) { states.push_back(changing); });
  LMTrackingModeChangedListener* listener = LMSessionManager::Instance().TrackingLostListener();
  listener->OnTrackStateChanged.Add(onState);
  ASSERT_TRUE(tracker->ChangeTo3Dof(nullptr, false));
  StepAndSettle();
  StepAndSettle();
  listener->OnTrackStateChanged.Remove(onState);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(RenderingEyeRenderer, EveryComposedFrameCarriesThePoseOfItsPresentTime) {
  BuildScene();
  ASSERT_TRUE(RunUntilTracking());
  double maxM = 0;
  double maxDeg = 0;
  uint64_t lastIndex = LastFrame().index;
  uint64_t lastPresent = LastFrame().present_time_nanos;
  int frames = 0;
  for (int i = 0; i < 120; ++i) {
    StepAndSettle();
    const LMSimFrameRecord record = LastFrame();
    ASSERT_EQ(record.index, lastIndex + 1) << "one composed frame per engine frame";
    EXPECT_GT(record.present_time_nanos, lastPresent);
    lastIndex = record.index;
    lastPresent = record.present_time_nanos;
    Vexo::Pose rendered;
    ConversionUtility::ApiPoseToVexoPose(FromApi(record.rendering_pose), rendered);
    const Vexo::Pose truth = TruthPose(record.present_time_nanos);
    maxM = std::max(maxM, static_cast<double>(Vexo::Vector3::Distance(rendered.position, truth.position)));
    maxDeg = std::max(maxDeg, AngleDeg(rendered.rotation, truth.rotation));
    ++frames;
  }
  EXPECT_EQ(frames, 120);
  EXPECT_LE(maxM, 1e-4);
  EXPECT_LE(maxDeg, 0.01);
  // The head really moved meanwhile, so a pose of the wrong time would show.
  EXPECT_GT(Vexo::Vector3::Distance(TruthPose(lastPresent).position, TruthPose(lastPresent - 500'000'000).position),
            0.2f);
}

TEST_F(RenderingEyeRenderer, FrameProcessorTakesOverSubmission) {
  BuildScene();
  RecordingFrameProcessor processor;
  auto* left = new Vexo::RenderTexture(16, 16, 0);
  auto* right = new Vexo::RenderTexture(16, 16, 0);
  left->Create();
  right->Create();
  processor.textures[0] = reinterpret_cast<uint64_t>(left->GetNativeTexturePtr());
  processor.textures[1] = reinterpret_cast<uint64_t>(right->GetNativeTexturePtr());
  Vexo::LogCapture log;
  Renderer()->SetFrameProcessor(&processor);
  EXPECT_TRUE(log.Contains("[LMRender] SetFrameProcessor"));
  ASSERT_TRUE(RunUntilTracking());
  for (int i = 0; i < 3; ++i) StepAndSettle();
  EXPECT_TRUE(Renderer()->eyeTextures().empty());  // the processor renders the eyes itself
  EXPECT_GT(processor.updates, 0);
  EXPECT_GT(processor.submits.load(), 0);
  // The renderer set the frame's pose and present time on the processor's frame handle.
  const LMSimFrameRecord record = LastFrame();
  EXPECT_EQ(record.present_time_nanos, LMFrame::CurrentPoseTimeStamp());
  Vexo::Pose rendered;
  ConversionUtility::ApiPoseToVexoPose(FromApi(record.rendering_pose), rendered);
  EXPECT_LT(Vexo::Vector3::Distance(rendered.position, LMFrame::HeadPose().position), 1e-5f);
  EXPECT_FLOAT_EQ(record.focus_point.Z, -1.4f);
  EXPECT_EQ(record.textures[0], processor.textures[0]);
  Renderer()->Destroy();
  EXPECT_TRUE(processor.destroyed);
  Settle();
  Vexo::Object::Destroy(left);
  Vexo::Object::Destroy(right);
}
