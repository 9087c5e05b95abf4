#include "DisplayCapture.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "lm_sim.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace Player {
namespace {

// One request at a time: the render thread reads it while the main thread waits.
std::mutex g_Mutex;
std::string g_Path;
std::vector<uint8_t>* g_Pixels = nullptr;
std::atomic<int> g_Result{-1};

void OnRenderThread(int) {
  if (g_Pixels) {
    g_Result = LMSimReadDisplayPixels(g_Pixels->data(), int32_t(g_Pixels->size()));
  } else {
    g_Result = LMSimWriteDisplayPng(g_Path.c_str());
  }
}

bool RunOnRenderThread() {
  if (LMSimGetComposedFrameCount() == 0 || !Vexo::GraphicsDevice::IsRunning()) return false;
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  if (!device) return false;
  g_Result = -1;
  Vexo::GL::IssuePluginEvent(&OnRenderThread, 0);
  device->Finish();
  return g_Result == LM_SUCCESS;
}

// The asynchronous read: the render thread fills `reading` and moves it to `ready`.
struct AsyncRead {
  std::mutex mutex;
  std::vector<uint8_t> ready;    // guarded by mutex
  int width = 0, height = 0;     // guarded by mutex
  bool fresh = false;            // guarded by mutex
  std::vector<uint8_t> reading;  // render thread only
  std::atomic<bool> inFlight{false};
};
AsyncRead g_Async;

void ReadAsyncOnRenderThread(int) {
  int32_t w = 0, h = 0;
  if (LMSimGetDisplaySize(&w, &h) == LM_SUCCESS && w > 0 && h > 0) {
    g_Async.reading.resize(size_t(w) * size_t(h) * 4);
    if (LMSimReadDisplayPixels(g_Async.reading.data(), int32_t(g_Async.reading.size())) == LM_SUCCESS) {
      std::lock_guard lock(g_Async.mutex);
      g_Async.ready.swap(g_Async.reading);
      g_Async.width = w;
      g_Async.height = h;
      g_Async.fresh = true;
    }
  }
  g_Async.inFlight = false;
}

}  // namespace

bool TakeDisplayPixelsAsync(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (LMSimGetComposedFrameCount() > 0 && Vexo::GraphicsDevice::IsRunning() && !g_Async.inFlight.exchange(true))
    Vexo::GL::IssuePluginEvent(&ReadAsyncOnRenderThread, 0);
  std::lock_guard lock(g_Async.mutex);
  if (!g_Async.fresh) return false;
  rgba.swap(g_Async.ready);
  width = g_Async.width;
  height = g_Async.height;
  g_Async.fresh = false;
  return true;
}

bool WriteDisplayPng(const std::string& path) {
  std::lock_guard lock(g_Mutex);
  // Written beside the target and renamed, so a failed write leaves no half image behind.
  g_Path = path + ".tmp";
  g_Pixels = nullptr;
  bool ok = RunOnRenderThread();
  std::error_code ec;
  if (ok) std::filesystem::rename(g_Path, path, ec);
  if (!ok || ec) std::filesystem::remove(g_Path, ec);
  return ok && !ec;
}

bool ReadDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  std::lock_guard lock(g_Mutex);
  int32_t w = 0, h = 0;
  if (LMSimGetDisplaySize(&w, &h) != LM_SUCCESS || w <= 0 || h <= 0) return false;
  rgba.resize(size_t(w) * size_t(h) * 4);
  g_Pixels = &rgba;
  bool ok = RunOnRenderThread();
  g_Pixels = nullptr;
  width = w;
  height = h;
  return ok;
}

}  // namespace Player
