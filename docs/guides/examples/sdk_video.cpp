// Video capture end to end: the session on the simulated glasses with a red cube ahead, video
// mode once the session runs (the camera image under the virtual view, with the microphone),
// two seconds recorded into video.mp4 (H.264 and AAC), then recording and video mode stop.
// Exits 0 when every step succeeded.
#include <climits>
#include <cstdio>
#include <memory>

#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "lm_sim.h"
#include "record/LMVideoCapture.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Application.h"
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/MeshRenderer.h"

using namespace LMKernal;

namespace {

bool g_Done = false;

// Records, one step at a time: each step starts when the previous one has answered.
class Recorder : public Vexo::Behaviour {
 protected:
  void Start() override {
    LMVideoCapture::CreateAsync(false, [this](std::shared_ptr<LMVideoCapture> c) { m_Capture = std::move(c); });
  }

  void Update() override {
    switch (m_Step) {
      case Step::WaitForSession:
        if (LMSessionManager::Instance().SessionState() != SessionState::Running) return;
        m_Step = Step::Answering;
        // The microphone needs the phone's permission: the answer comes in a later frame.
        m_Capture->StartVideoModeAsync(
            CameraParameters(CamMode::VideoMode, BlendMode::Blend), LMVideoCapture::AudioState::MicAudio,
            [this](VideoCaptureResult r) { Next(r.success(), "video mode", Step::Record); }, true);
        break;
      case Step::Record:
        m_Step = Step::Answering;
        m_Capture->StartRecordingAsync("video.mp4", [this](VideoCaptureResult r) {
          m_RecordingSince = Vexo::Time::unscaledTimeAsDouble();
          Next(r.success(), "recording", Step::Recording);
        });
        break;
      case Step::Recording:
        if (Vexo::Time::unscaledTimeAsDouble() - m_RecordingSince < 2.0) return;
        m_Step = Step::Answering;
        // The answer comes once video.mp4 is finished.
        m_Capture->StopRecordingAsync([this](VideoCaptureResult r) { Next(r.success(), "video.mp4", Step::Stop); });
        break;
      case Step::Stop:
        m_Step = Step::Answering;
        m_Capture->StopVideoModeAsync([this](VideoCaptureResult r) {
          Next(r.success(), "video mode stopped", Step::Finished);
          g_Done = r.success();
        });
        break;
      case Step::Answering:
      case Step::Finished:
        break;
    }
  }

  void OnDestroy() override {
    if (m_Capture) m_Capture->Dispose();
  }

 private:
  enum class Step { WaitForSession, Answering, Record, Recording, Stop, Finished };

  void Next(bool success, const char* what, Step next) {
    std::printf("%s: %s\n", what, success ? "success" : "failed");
    m_Step = success ? next : Step::Finished;
  }

  std::shared_ptr<LMVideoCapture> m_Capture;
  Step m_Step = Step::WaitForSession;
  double m_RecordingSince = 0;
};

void BuildScene() {
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  session->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(session->transform()));
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMDeviceType::KelvraOne, LMDeviceType::KelvraTwo};
  session->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();

  Vexo::GameObject* cube = Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Cube, Vexo::Color(1, 0, 0, 1));
  cube->transform()->SetPosition({0, 0, 1.5f});
  cube->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
  Vexo::GameObject::Create("Recorder")->AddComponent<Recorder>();
}

}  // namespace

int main() {
  LMSimConfigure(R"({"clock": "manual"})");
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  Vexo::Time::SetFixedStep(1.0f / 60.0f);
  Vexo::PlayerLoop::AddSystem(Vexo::PlayerLoopPhase::FrameStart, INT_MIN, [] {
    const auto now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
    if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
  });
  Vexo::SceneManager::AddToBuild("Main", BuildScene);
  Vexo::SceneManager::LoadScene("Main");
  for (int frame = 0; frame < 600 && !g_Done && !Vexo::Application::isQuitRequested(); ++frame) Vexo::Player::Step();
  Vexo::Player::Shutdown();
  return g_Done ? 0 : 1;
}
