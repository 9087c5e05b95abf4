/*
 * Copies texture pixels to the CPU without stalling the caller. Request checks its arguments on
 * the calling thread and posts a job; on the render thread the job starts a copy into a pixel
 * buffer, sets a fence behind it and queues the read. Poll, also on the render thread, answers
 * queued reads in order once their fences have passed. The request and the queue share a
 * ReadbackState, whose atomic status is the only signal between the threads: it is stored with
 * release after the data is written and loaded with acquire before the data is read.
 */
#include "vexo/graphics/AsyncGPUReadback.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/StagingPool.h"
#include "vexo/graphics/Texture.h"

namespace Vexo {

namespace detail {

struct ReadbackState {
  enum : int { kPending = 0, kDone = 1, kError = 2 };
  std::atomic<int> status{kPending};
  int width = 0;
  int height = 0;
  std::vector<uint8_t> data;  // written by the render thread before status turns kDone
  // Runs when the last request copy and the queue have let go, and gives the memory back for
  // reuse. A span from GetData is therefore valid only while some copy of the request lives.
  ~ReadbackState() {
    if (data.capacity()) StagingPool::Release(std::move(data));
  }
};

}  // namespace detail

namespace {

using detail::ReadbackState;

// Render-thread state.
struct PendingRead {
  std::shared_ptr<ReadbackState> state;
  GLuint pbo = 0;
  size_t size = 0;
  // Null for a read that failed before reaching the GPU; Poll answers it as soon as its turn
  // comes.
  GLsync fence = nullptr;
  bool error = false;
};
std::vector<PendingRead> g_Pending;
// Index of the oldest unanswered read. Answered entries stay in front of it until the queue is
// drained, which avoids shifting the vector for each answer.
size_t g_Head = 0;
std::vector<std::pair<GLuint, size_t>> g_FreePbos;
GLuint g_ScratchFbo = 0;
// Raised by the requesting thread and lowered by the render thread, hence atomic.
std::atomic<size_t> g_PendingCount{0};

// Reuses an idle buffer only on an exact size match, so repeated reads of one size, such as
// 3686400 bytes for 1280x720, stop allocating once enough buffers exist.
GLuint TakePbo(size_t size) {
  for (size_t i = 0; i < g_FreePbos.size(); ++i)
    if (g_FreePbos[i].second == size) {
      GLuint pbo = g_FreePbos[i].first;
      g_FreePbos[i] = g_FreePbos.back();
      g_FreePbos.pop_back();
      return pbo;
    }
  GLuint pbo = 0;
  glGenBuffers(1, &pbo);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
  glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_READ);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return pbo;
}

void GivePbo(GLuint pbo, size_t size) {
  if (!pbo) return;
  // Caps the idle buffers at eight, so sizes no longer asked for cannot pile up without end.
  if (g_FreePbos.size() >= 8) {
    glDeleteBuffers(1, &pbo);
    return;
  }
  g_FreePbos.emplace_back(pbo, size);
}

// Settles one read whose fence has passed or which has failed. The status store comes last,
// because the waiting thread may read the data the moment it sees kDone.
void Answer(PendingRead& p) {
  if (p.error) {
    p.state->status.store(ReadbackState::kError, std::memory_order_release);
    return;
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, p.pbo);
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(p.size), GL_MAP_READ_BIT);
  bool ok = mapped != nullptr;
  if (ok) {
    p.state->data = StagingPool::Acquire(p.size);
    std::memcpy(p.state->data.data(), mapped, p.size);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  } else {
    Debug::LogError("[AsyncGPUReadback] could not map the pixel buffer");
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  GivePbo(p.pbo, p.size);
  p.state->status.store(ok ? ReadbackState::kDone : ReadbackState::kError, std::memory_order_release);
}

// Render thread: answers finished reads, oldest first; a later read never overtakes an older one.
bool Poll() {
  if (g_Head == g_Pending.size()) return false;
  while (g_Head < g_Pending.size()) {
    PendingRead& p = g_Pending[g_Head];
    if (p.fence) {
      // A zero timeout only asks for the fence's state, so polling never blocks the render thread.
      GLenum r = glClientWaitSync(p.fence, 0, 0);
      if (r == GL_TIMEOUT_EXPIRED) break;
      glDeleteSync(p.fence);
      p.fence = nullptr;
      if (r == GL_WAIT_FAILED) {
        Debug::LogError("[AsyncGPUReadback] fence wait failed");
        p.error = true;
        // The buffer goes back here because Answer returns early for an error and would not
        // release it.
        GivePbo(p.pbo, p.size);
      }
    }
    Answer(p);
    // The entry stays in the vector until the queue is drained, so its share of the state is
    // dropped now; otherwise the pixels would be held longer than the caller needs them.
    p.state.reset();
    ++g_Head;
    g_PendingCount.fetch_sub(1, std::memory_order_relaxed);
  }
  GraphicsDevice::CheckErrors("AsyncGPUReadback");
  if (g_Head == g_Pending.size()) {
    g_Pending.clear();  // keeps capacity
    g_Head = 0;
    return false;
  }
  // True tells the caller that reads are still waiting for their fences.
  return true;
}

void Enqueue(PendingRead&& p) { g_Pending.push_back(std::move(p)); }

}  // namespace

bool AsyncGPUReadbackRequest::done() const {
  return m_State && m_State->status.load(std::memory_order_acquire) != ReadbackState::kPending;
}

// A request without a state counts as failed, although done() is false for it.
bool AsyncGPUReadbackRequest::hasError() const {
  return !m_State || m_State->status.load(std::memory_order_acquire) == ReadbackState::kError;
}

int AsyncGPUReadbackRequest::width() const { return m_State ? m_State->width : 0; }
int AsyncGPUReadbackRequest::height() const { return m_State ? m_State->height : 0; }

std::span<const uint8_t> AsyncGPUReadbackRequest::GetData() const {
  if (!m_State || m_State->status.load(std::memory_order_acquire) != ReadbackState::kDone) {
    Debug::LogError(hasError() ? "[AsyncGPUReadback] GetData: the request failed"
                               : "[AsyncGPUReadback] GetData: the request is not done yet");
    return {};
  }
  return m_State->data;
}

void AsyncGPUReadbackRequest::WaitForCompletion() const {
  while (!done()) {
    // Poll runs on the render thread, so that thread is woken on each pass; without a device
    // nobody could answer and the wait ends.
    if (GraphicsDevice* device = GraphicsDevice::Get())
      device->WakeForPolling();
    else
      return;
    std::this_thread::yield();
  }
}

size_t AsyncGPUReadback::PendingCount() { return g_PendingCount.load(); }

AsyncGPUReadbackRequest AsyncGPUReadback::Request(Texture* texture, int mipLevel) {
  AsyncGPUReadbackRequest request;
  request.m_State = std::make_shared<ReadbackState>();
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    Debug::LogError("[AsyncGPUReadback] no graphics device");
    request.m_State->status.store(ReadbackState::kError);
    return request;
  }
  static bool s_PollerSet = false;
  if (!s_PollerSet) {
    device->SetPoller(&Poll);
    s_PollerSet = true;
  }
  GpuTexture* gpu = texture ? texture->Gpu() : nullptr;
  bool bad = false;
  if (!texture) {
    Debug::LogError("[AsyncGPUReadback] Request: null texture");
    bad = true;
  } else if (!gpu) {
    Debug::LogError(fmt::format("[AsyncGPUReadback] Request: texture '{}' is released",
                                texture->name().empty() ? "(unnamed)" : texture->name()));
    bad = true;
  } else if (mipLevel < 0 || mipLevel >= texture->mipmapCount()) {
    Debug::LogError(
        fmt::format("[AsyncGPUReadback] Request: texture '{}' has no mip level {}", texture->name(), mipLevel));
    bad = true;
  }
  int w = 0, h = 0;
  if (!bad) {
    // Each level halves the size but never goes below 1: 1280x720 is 160x90 at level 3 and 1x1 at
    // level 10, where 720 >> 10 would be 0.
    w = std::max(1, texture->width() >> mipLevel);
    h = std::max(1, texture->height() >> mipLevel);
  }
  request.m_State->width = w;
  request.m_State->height = h;
  // Counted before posting: the render thread could otherwise answer first and take the unsigned
  // count below zero.
  g_PendingCount.fetch_add(1, std::memory_order_relaxed);
  // Errors are answered through the stream as well, so every answer keeps request order.
  bool posted = device->Post("AsyncGPUReadback", [state = request.m_State, gpu = bad ? nullptr : gpu, mipLevel, w, h] {
    PendingRead p;
    p.state = state;
    if (!gpu || !gpu->tex || gpu->internalFormat == GL_RGBA16F) {
      if (gpu && gpu->internalFormat == GL_RGBA16F)
        Debug::LogError("[AsyncGPUReadback] half-float textures cannot be read as RGBA8");
      p.error = true;
      Enqueue(std::move(p));
      return;
    }
    GLuint fbo = gpu->fbo;
    // The texture's own framebuffer serves level 0 only; other levels, and textures without one,
    // are attached to a shared scratch framebuffer.
    if (!fbo || mipLevel > 0) {
      if (!g_ScratchFbo) glGenFramebuffers(1, &g_ScratchFbo);
      fbo = g_ScratchFbo;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->tex, mipLevel);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    }
    p.size = size_t(w) * h * 4;
    p.pbo = TakePbo(p.size);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, p.pbo);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, and the copy is
    // queued instead of waited for. Rows of four-byte pixels need no padding at the default pack
    // alignment, so the size above is exact.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Poll's wait does not flush, so the fence is pushed to the GPU here; left in the command
    // queue it might never signal.
    glFlush();
    Enqueue(std::move(p));
  });
  // The job will not run, so the count is taken back and the error set here; otherwise the request
  // would stay pending for good.
  if (!posted) {
    g_PendingCount.fetch_sub(1, std::memory_order_relaxed);
    request.m_State->status.store(ReadbackState::kError);
  }
  return request;
}

}  // namespace Vexo
