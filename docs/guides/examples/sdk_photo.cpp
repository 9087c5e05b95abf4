// Photo capture end to end: the session on the simulated glasses with a red cube ahead, photo
// mode once the session runs (the camera image under the virtual view), one photo into
// photo.jpg and one into memory, then photo mode stops. Exits 0 when every step succeeded.
#include <climits>
#include <cstdio>
#include <memory>

#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "lm_sim.h"
#include "record/LMPhotoCapture.h"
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

// Takes the photos, one step at a time: each step starts when the previous one has answered.
class PhotoTaker : public Vexo::Behaviour {
 protected:
  void Start() override {
    LMPhotoCapture::CreateAsync(false, [this](std::shared_ptr<LMPhotoCapture> c) { m_Capture = std::move(c); });
  }

  void Update() override {
    switch (m_Step) {
      case Step::WaitForSession:
        if (LMSessionManager::Instance().SessionState() != SessionState::Running) return;
        m_Step = Step::Answering;
        // Ready once the first camera frame went through the pipeline. Glasses without a camera
        // would photograph the virtual view alone (the last argument allows that).
        m_Capture->StartPhotoModeAsync(
            CameraParameters(CamMode::PhotoMode, BlendMode::Blend),
            [this](PhotoCaptureResult r) { Next(r.success(), "photo mode", Step::ToFile); }, true);
        break;
      case Step::ToFile:
        m_Step = Step::Answering;
        m_Capture->TakePhotoAsync("photo.jpg", PhotoCaptureFileOutputFormat::JPG,
                                  [this](PhotoCaptureResult r) { Next(r.success(), "photo.jpg", Step::ToMemory); });
        break;
      case Step::ToMemory:
        m_Step = Step::Answering;
        m_Capture->TakePhotoAsync([this](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> frame) {
          if (r.success()) std::printf("photo in memory: %zu bytes of JPEG\n", frame->data.size());
          Next(r.success(), "photo in memory", Step::Stop);
        });
        break;
      case Step::Stop:
        m_Step = Step::Answering;
        m_Capture->StopPhotoModeAsync([this](PhotoCaptureResult r) {
          Next(r.success(), "photo mode stopped", Step::Finished);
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
  enum class Step { WaitForSession, Answering, ToFile, ToMemory, Stop, Finished };

  void Next(bool success, const char* what, Step next) {
    std::printf("%s: %s\n", what, success ? "success" : "failed");
    m_Step = success ? next : Step::Finished;
  }

  std::shared_ptr<LMPhotoCapture> m_Capture;
  Step m_Step = Step::WaitForSession;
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
  Vexo::GameObject::Create("PhotoTaker")->AddComponent<PhotoTaker>();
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
