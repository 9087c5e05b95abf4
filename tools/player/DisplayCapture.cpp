/*
 * Fetches the composed display from the render thread in three ways, each with its own global
 * state. The blocking read lends the caller's buffer to the render thread and waits for it; the
 * asynchronous one passes frames through two swapped buffers; the snapshot is kept once and goes
 * from None through Asked to Read or Failed. Writing a PNG uses the blocking read, or pixels the
 * caller already has, and flips the rows before encoding.
 */
#include "DisplayCapture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string_view>

#include "lm_sim.h"
#include "vexo/AtomicFile.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/ImageCodec.h"

namespace Player {
namespace {

// One read at a time: the render thread fills `g_Pixels` while the main thread waits.
std::mutex g_Mutex;
// Borrowed from the caller of ReadDisplayPixels for the length of one read, and null otherwise.
std::vector<uint8_t>* g_Pixels = nullptr;
std::atomic<int> g_Result{-1};

void OnRenderThread(int) { g_Result = LMSimReadDisplayPixels(g_Pixels->data(), int32_t(g_Pixels->size())); }

bool RunOnRenderThread() {
  if (LMSimGetComposedFrameCount() == 0 || !Vexo::GraphicsDevice::IsRunning()) return false;
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  if (!device) return false;
  // Reset before the event is issued, so an earlier read's success cannot pass for this one's.
  g_Result = -1;
  Vexo::GL::IssuePluginEvent(&OnRenderThread, 0);
  // Waits for the event to run; until then the render thread may be writing into the caller's
  // vector.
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
    // Four bytes per pixel: 1920 x 1080 needs 8,294,400. The size is asked for on this thread,
    // just before the read it must fit.
    g_Async.reading.resize(size_t(w) * size_t(h) * 4);
    if (LMSimReadDisplayPixels(g_Async.reading.data(), int32_t(g_Async.reading.size())) == LM_SUCCESS) {
      std::lock_guard lock(g_Async.mutex);
      // The slow read above ran without the lock, which covers only this exchange. `reading` gets
      // the older buffer back, so its memory is used again, and a frame nobody took is replaced.
      g_Async.ready.swap(g_Async.reading);
      g_Async.width = w;
      g_Async.height = h;
      g_Async.fresh = true;
    }
  }
  // Cleared after a failed read too, or no further read would be asked for. It comes last because
  // the next read writes to the same `reading` buffer.
  g_Async.inFlight = false;
}

// The display kept when the app began to end.
struct Snapshot {
  enum class State { None, Asked, Read, Failed };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::None;  // guarded by mutex
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};
Snapshot g_Snapshot;

void ReadSnapshotOnRenderThread() {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels;
  bool ok = LMSimGetDisplaySize(&w, &h) == LM_SUCCESS && w > 0 && h > 0;
  if (ok) {
    pixels.resize(size_t(w) * size_t(h) * 4);
    ok = LMSimReadDisplayPixels(pixels.data(), int32_t(pixels.size())) == LM_SUCCESS;
  }
  std::lock_guard lock(g_Snapshot.mutex);
  g_Snapshot.pixels = std::move(pixels);
  g_Snapshot.width = w;
  g_Snapshot.height = h;
  // A failure is recorded as well, so a waiter wakes at once instead of sitting out its bound.
  g_Snapshot.state = ok ? Snapshot::State::Read : Snapshot::State::Failed;
  g_Snapshot.changed.notify_all();
}

}  // namespace

void RequestDisplaySnapshot() {
  std::lock_guard lock(g_Snapshot.mutex);
  if (g_Snapshot.state != Snapshot::State::None) return;
  // Leaves the state at None, so an ask that came too early does not use up the only one.
  if (LMSimGetComposedFrameCount() == 0 || !Vexo::GraphicsDevice::IsRunning()) return;
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  // The lock is still held here, so Asked is stored before the render thread can store Read or
  // Failed. The other way round, Asked would overwrite the result and the waiter would time out.
  if (device && device->Post("Player.DisplaySnapshot", [] { ReadSnapshotOnRenderThread(); }))
    g_Snapshot.state = Snapshot::State::Asked;
}

bool TakeDisplaySnapshot(std::vector<uint8_t>& rgba, int& width, int& height, std::chrono::milliseconds bound) {
  std::unique_lock lock(g_Snapshot.mutex);
  // Only Asked is waited for; None, Read and Failed return at once. After a timeout the state is
  // still Asked and the check below gives false.
  g_Snapshot.changed.wait_for(lock, bound, [] { return g_Snapshot.state != Snapshot::State::Asked; });
  if (g_Snapshot.state != Snapshot::State::Read) return false;
  rgba = g_Snapshot.pixels;
  width = g_Snapshot.width;
  height = g_Snapshot.height;
  return true;
}

bool TakeDisplayPixelsAsync(std::vector<uint8_t>& rgba, int& width, int& height) {
  // The exchange stands last in the condition, so the flag is claimed only when an event will
  // really be issued to clear it.
  if (LMSimGetComposedFrameCount() > 0 && Vexo::GraphicsDevice::IsRunning() && !g_Async.inFlight.exchange(true))
    Vexo::GL::IssuePluginEvent(&ReadAsyncOnRenderThread, 0);
  std::lock_guard lock(g_Async.mutex);
  if (!g_Async.fresh) return false;
  // The caller's old buffer goes back into the rotation, so its contents are not to be relied on
  // afterwards.
  rgba.swap(g_Async.ready);
  width = g_Async.width;
  height = g_Async.height;
  g_Async.fresh = false;
  return true;
}

bool WriteDisplayPng(const std::string& path, std::string& error) {
  error.clear();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!ReadDisplayPixels(rgba, width, height)) return false;
  return WriteDisplayPng(path, std::move(rgba), width, height, error);
}

bool WriteDisplayPng(const std::string& path, std::vector<uint8_t> rgba, int width, int height, std::string& error) {
  error.clear();
  // The codec takes rows bottom-up, the display gives them top-down.
  const size_t stride = size_t(width) * 4;
  // Swaps rows from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row 2 stays. The
  // vector was passed by value, so a caller's own copy is not flipped.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rgba.begin() + std::ptrdiff_t(stride * size_t(top)),
                     rgba.begin() + std::ptrdiff_t(stride * size_t(top + 1)),
                     rgba.begin() + std::ptrdiff_t(stride * size_t(bottom)));
  std::vector<uint8_t> png;
  if (!Vexo::ImageCodec::EncodePNG(rgba.data(), width, height, 4, png, error)) {
    error = "cannot encode " + path + ": " + error;
    return false;
  }
  return Vexo::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                   error);
}

bool ReadDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  std::lock_guard lock(g_Mutex);
  int32_t w = 0, h = 0;
  // A failure here leaves the outputs untouched, whereas a failed read further down has already
  // resized the buffer and sets the size, so only the result tells whether the pixels count.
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
