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

}  // namespace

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
