#pragma once
// Shared pieces of the camera tests: a scripted camera source that records what the proxy asks
// of it, and a fixture that puts an RGB camera proxy on that source in the registry, so views
// find it, and steps whole engine frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camera/CameraProxyFactory.h"
#include "camera/ICameraDataProvider.h"
#include "camera/LMRgbCamera.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/NativeErrorListener.h"
#include "lm_sim.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/graphics/Graphics.h"

namespace CameraTesting {

using namespace LMKernal;

// Records every call by name ("Create", "SetImageFormat:YUV_420_888", ...); delivers nothing on
// its own: tests hand images to the proxy's QueueFrame as the capture thread would.
class ScriptedCamera : public ICameraDataProvider {
 public:
  bool Create() override { return Log("Create"); }
  bool GetRawData(uint64_t, int, const void*& ptr, int& size) override {
    ptr = nullptr;
    size = 0;
    return true;
  }
  NativeResolution GetResolution(uint64_t, int) override { return NativeResolution(64, 48); }
  uint64_t GetHMDTimeNanos(uint64_t, int) override { return 0; }
  uint32_t GetExposureTime(uint64_t, int) override { return 0; }
  uint32_t GetGain(uint64_t, int) override { return 0; }
  bool SetCaptureCallback(CameraImageCallback, uint64_t) override { return Log("SetCaptureCallback"); }
  bool SetImageFormat(CameraImageFormat format) override {
    return Log(std::string("SetImageFormat:") + ToString(format));
  }
  bool StartCapture() override { return Log("StartCapture"); }
  bool StopCapture() override { return Log("StopCapture"); }
  bool DestroyImage(uint64_t) override { return Log("DestroyImage"); }
  bool Release() override { return Log("Release"); }
  bool GetImageFormat(uint64_t, int, CameraImageFormat& format) override {
    format = CameraImageFormat::RGB_888;
    return true;
  }

  std::vector<std::string> Calls() {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
  }
  void ClearCalls() {
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
  }
  int Count(const std::string& name) {
    std::lock_guard lock(m_Mutex);
    int n = 0;
    for (const auto& c : m_Calls) n += c == name;
    return n;
  }

 private:
  bool Log(std::string call) {
    std::lock_guard lock(m_Mutex);
    m_Calls.push_back(std::move(call));
    return true;
  }
  std::mutex m_Mutex;
  std::vector<std::string> m_Calls;
};

// An image of the format and size whose bytes are all `fill` (RGB: the first row red).
inline std::vector<uint8_t> MakeImage(CameraImageFormat format, int w, int h, uint8_t fill) {
  std::vector<uint8_t> bytes(CameraImageByteSize(format, w, h), fill);
  return bytes;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    LMKernalUpdater::AllowRecreate();
    LMKernalUpdater::Instance();
    LMSimReset();
    m_SavedLevel = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Info);
  }
  void TearDown() override {
    // Views end with the test; whatever proxy is left is released so no native camera outlives it.
    if (auto p = CameraProxyFactory::GetInstance(LMRgbCamera::ID)) p->Release();
    CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, nullptr);
    NativeErrorListener::SetErrorHandler(nullptr);
    Vexo::Player::Reset();
    // Nothing left for the render thread: at process exit the driver may tear down its own
    // threads before the engine's render thread has drained its queue.
    Vexo::Graphics::WaitForRenderThread();
    LMSimReset();
    LMDebugger::SetLogLevel(m_SavedLevel);
  }

  // An RGB camera proxy on a scripted source, registered where views look for it.
  std::shared_ptr<LMRgbCamera> UseScriptedCamera() {
    source = std::make_shared<ScriptedCamera>();
    auto proxy = std::make_shared<LMRgbCamera>(source);
    CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, proxy);
    return proxy;
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Vexo::Player::Step();
  }

  std::shared_ptr<ScriptedCamera> source;
  LogLevel m_SavedLevel = LogLevel::Warning;
};

}  // namespace CameraTesting
