#pragma once
// A glasses session in fixed-step time with a small RGB camera, a few objects in front of the
// user, a recorder of the SDK's log lines and the stand-in codec library installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "FakeMediaCodec.h"
#include "support/FixedStepSession.h"
#include "android/PermissionManager.h"
#include "camera/CameraProxyFactory.h"
#include "camera/LMRgbCamera.h"
#include "camera/NativeCameraProxy.h"
#include "core/ILogHelper.h"
#include "record/FrameCaptureContext.h"
#include "record/ImageEncoder.h"
#include "vexo/Application.h"
#include "vexo/graphics/MeshRenderer.h"

namespace LMKernal::Testing {

class LogRecorder : public ILogHelper {
 public:
  void Log(LogLevel level, const std::string& message) override {
    std::lock_guard lock(m_Lock);
    m_Lines.push_back({level, message});
  }
  int Count(const std::string& text, LogLevel level) const {
    std::lock_guard lock(m_Lock);
    return int(std::count_if(m_Lines.begin(), m_Lines.end(),
                             [&](auto& l) { return l.first == level && l.second.find(text) != std::string::npos; }));
  }
  // Every line at `level` or above.
  std::vector<std::string> AtLeast(LogLevel level) const {
    std::lock_guard lock(m_Lock);
    std::vector<std::string> found;
    for (const auto& [l, text] : m_Lines)
      if (int(l) >= int(level)) found.push_back(text);
    return found;
  }
  int Count(const std::string& text) const {
    std::lock_guard lock(m_Lock);
    return int(std::count_if(m_Lines.begin(), m_Lines.end(),
                             [&](auto& l) { return l.second.find(text) != std::string::npos; }));
  }

 private:
  mutable std::mutex m_Lock;
  std::vector<std::pair<LogLevel, std::string>> m_Lines;
};

// A directory of its own, removed with everything in it.
struct TempDir {
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("lmsdk_record_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    return names;
  }
  std::filesystem::path path;
  static inline int counter = 0;
};

class CaptureScene : public FixedStepSession {
 protected:
  static constexpr int kW = 320, kH = 180;

  std::string SimExtra() const override {
    std::string camera = R"("camera": {"width": 320, "height": 180, "fps": 30})";
    return Extra().empty() ? camera : camera + ", " + Extra();
  }
  // More simulator keys for one test.
  virtual std::string Extra() const { return ""; }

  void SetUp() override {
    FixedStepSession::SetUp();
    log = std::make_shared<LogRecorder>();
    m_SavedHelper = LMDebugger::GetLogHelper();
    LMDebugger::SetLogHelper(log);
    FakeMediaCodec::Get().Install();
    Android::PermissionManager::Reset();
  }
  void TearDown() override {
    FrameCaptureContextFactory::DisposeAllContext();
    // A proxy initialised by a view that never played keeps its native camera; the simulator is
    // reset between tests, so let it go here.
    if (auto proxy = CameraProxyFactory::GetInstance(LMRgbCamera::ID)) proxy->Release();
    FixedStepSession::TearDown();
    FakeMediaCodec::Get().Uninstall();
    Android::PermissionManager::Reset();
    Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Desktop);
    LMDebugger::SetLogHelper(m_SavedHelper);
  }

  // The session running, with a red cube in front of the user.
  void StartSession() {
    BuildScene();
    auto* cube = Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Cube, Vexo::Color(1, 0, 0, 1), "Cube");
    cube->transform()->SetPosition({0, 0, 1.5f});
    cube->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
    ASSERT_TRUE(RunUntilTracking());
  }

  static CameraParameters Params(CamMode mode, BlendMode blend) {
    CameraParameters p(mode, blend);
    p.cameraResolutionWidth = kW;
    p.cameraResolutionHeight = kH;
    p.audioState = AudioState::None;
    return p;
  }

  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepAndSettle();
  }

  std::shared_ptr<LogRecorder> log;
  std::shared_ptr<ILogHelper> m_SavedHelper;
};

}  // namespace LMKernal::Testing
