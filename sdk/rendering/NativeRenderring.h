#pragma once
// Owner of the glasses library's rendering object (the compositor side) and the hand-over of
// frame records to the render thread.
//
// Each frame record goes into its own slot of a small ring, and the render-thread event that
// submits it names that slot, so the main thread can never overwrite a record the render thread
// has not read yet: a slot is taken on the main thread and freed by the render thread once it
// has read it, and a frame finding no free slot is dropped instead of overwriting.
//
// Threads: Create/Start/Pause/Resume/Destroy and CreateFrameHandle/WriteFrameData on the main
// thread (Start/Pause/Resume come from render-thread events too); DoExtendedRenderring and
// PrepareForFrame on the render thread; the present-time queries from any thread.
#include <array>
#include <atomic>
#include <cstdint>

#include "rendering/FrameInfo.h"

namespace LMKernal {

class NativeInterface;

enum class LMRenderingFlags : int32_t {
  LM_RENDERING_FLAGS_NONE = 0,
  LM_RENDERING_FLAGS_MULTI_THREAD = 1,
};

enum class NativeColorSpace : int32_t {
  COLOR_SPACE_LINEAR = 0,
  COLOR_SPACE_GAMMA = 1,
};

class NativeRenderring {
 public:
  // Frames in flight are at most one or two (the main thread runs one frame ahead of the render
  // thread); the ring leaves plenty of room before a frame would have to be dropped.
  static constexpr int kFrameSlotCount = 16;

  NativeRenderring() = default;
  // The holder is told the rendering handle as it changes, for the wrappers below rendering.
  explicit NativeRenderring(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}
  NativeRenderring(const NativeRenderring&) = delete;
  NativeRenderring& operator=(const NativeRenderring&) = delete;

  // linearColorSpace picks the texture colour space handed to the library.
  bool Create(bool linearColorSpace = false);
  // Starts the compositor side.
  bool Start();
  // Pauses it.
  bool Pause();
  // Resumes it.
  bool Resume();
  // Destroys the rendering object.
  bool Destroy();

  // The rendering handle, 0 without one.
  uint64_t RenderingHandle() const { return m_RenderingHandle.load(std::memory_order_acquire); }
  // A new native frame handle, 0 on failure.
  uint64_t CreateFrameHandle();

  // Whether WriteFrameData would find a slot now (main thread).
  bool HasFreeFrameSlot() const;
  // Copies the record into a free slot and returns the slot, or -1 when every slot still waits
  // for the render thread (the frame is then dropped). With `flag` the two texture entries are
  // copied as well.
  int WriteFrameData(const FrameInfo& info, bool flag);
  // Render thread: submits the frame of a slot to the compositor and frees the slot.
  void DoExtendedRenderring(int slot);
  // Render thread, frame-processor path: sets pose, focus plane, present time and flag on the
  // slot's frame handle and frees the slot.
  void PrepareForFrame(int slot);
  // Frees a slot whose event could not be issued.
  void ReleaseFrameSlot(int slot);

  // Glasses time of the next display refresh, in nanoseconds; false without a rendering object.
  bool GetFramePresentTime(uint64_t& timestamp) const;
  // Glasses time `count` display refreshes ahead.
  bool GetFramePresentTimeByCount(int count, uint64_t& timestamp) const;

  // Frames dropped because no slot was free.
  uint64_t DroppedFrameCount() const { return m_DroppedFrames.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    FrameInfo info;
    uint64_t textures[2] = {0, 0};
    std::atomic<bool> pending{false};
  };
  Slot* SlotAt(int slot);

  NativeInterface* m_NativeInterface = nullptr;
  std::atomic<uint64_t> m_RenderingHandle{0};
  std::array<Slot, kFrameSlotCount> m_Slots;
  int m_NextSlot = 0;  // main thread only
  std::atomic<uint64_t> m_DroppedFrames{0};
};

}  // namespace LMKernal
