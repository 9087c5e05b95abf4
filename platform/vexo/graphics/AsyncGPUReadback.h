#pragma once
// Reading a texture back without stalling the main thread: the read goes into a pixel buffer on
// the render thread in stream order, a fence marks its end, and the render thread copies the bytes
// out once the fence has passed. Requests are answered in the order they were made.
// Main thread (done/hasError/GetData may be polled from any thread).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Vexo {

class Texture;

namespace detail {
struct ReadbackState;
}

class AsyncGPUReadbackRequest {
 public:
  AsyncGPUReadbackRequest() = default;

  // True once answered (with data or with an error); never blocks.
  bool done() const;
  bool hasError() const;
  int width() const;
  int height() const;
  int layerCount() const { return 1; }
  // RGBA8 rows, bottom-up, width*height*4 bytes; empty (with an error logged) before done or on error.
  std::span<const uint8_t> GetData() const;
  template <class T>
  std::span<const T> GetData() const {
    auto bytes = GetData();
    return {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)};
  }
  // Blocks until answered.
  void WaitForCompletion() const;
  // Kept for callers that poll this way; answers arrive without it.
  void Update() const {}

 private:
  friend class AsyncGPUReadback;
  std::shared_ptr<detail::ReadbackState> m_State;
};

class AsyncGPUReadback {
 public:
  // Reads mip level `mipLevel` of a render texture or 2D texture. A released (or never created)
  // texture, a bad mip level or a missing device answers with an error.
  static AsyncGPUReadbackRequest Request(Texture* texture, int mipLevel = 0);
  // Render-thread work still in flight (for tests and shutdown).
  static size_t PendingCount();
};

}  // namespace Vexo
