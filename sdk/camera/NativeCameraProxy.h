#pragma once
// The shared camera: opens its source once, takes each image on the library's capture thread
// into a pooled record, keeps at most five waiting frames (the oldest dropped), and hands the
// main thread at most one new frame per engine frame. Views register with it; the camera runs
// from the first view that plays until the last registered view stops.
//
// Threads: QueueFrame and UpdateFrame run on the capture thread; everything else on the main
// thread. The frame queue and the pool are locked; the playing flag is atomic. A record handed
// out stays untouched until the next frame replaces it, so the capture thread never writes into
// bytes the main thread is still reading.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/NativeResolution.h"
#include "camera/CameraImageCallback.h"
#include "camera/CameraImageFormat.h"
#include "camera/FrameRawData.h"
#include "camera/ICameraDataProvider.h"
#include "camera/ObjectPool.h"

namespace LMKernal {

class CameraModelView;

class NativeCameraProxy {
 public:
  // The base proxy's identifier.
  static constexpr const char* ID = "NativeCameraProxy";
  // Frame records made up front.
  static constexpr int FRAME_POOL_SIZE = 10;
  // Frames that may wait for the main thread; older ones are dropped.
  static constexpr int FRAME_QUEUE_LIMIT = 5;

  // The pool of frame records the capture thread fills and the main thread returns.
  using FramePoolType = ObjectPool<FrameRawData>;

  // First-in first-out queue of records with a bound: an append beyond Limit gives the oldest
  // record back to the pool. Any thread; one lock, held across nothing but the pool's Release.
  class FixedSizedQueue {
   public:
    // An empty queue of at most `limit` records, which gives records back to `pool`.
    FixedSizedQueue(FramePoolType& pool, int limit);
    // Records waiting.
    int Count() const;
    // Appends a record; when the queue is full the oldest goes back to the pool.
    void Enqueue(std::unique_ptr<FrameRawData> frame);
    // The oldest record, or null when empty. The caller owns it until it gives it back.
    std::unique_ptr<FrameRawData> Dequeue();
    // Empties the queue, the records back to the pool.
    void Clear();
    // The most records the queue holds.
    int Limit() const { return m_Limit; }
    // Records given back because the queue was full.
    uint64_t DroppedCount() const { return m_Dropped.load(); }
    // Records appended since construction.
    uint64_t EnqueuedCount() const { return m_Enqueued.load(); }

   private:
    struct Entry {
      std::unique_ptr<FrameRawData> frame;
      uint64_t sequence = 0;
    };
    friend class NativeCameraProxy;
    std::unique_ptr<FrameRawData> DequeueLocked(uint64_t* sequence);

    mutable std::mutex m_LockObj;
    FramePoolType& m_ObjectPool;
    const int m_Limit;
    std::vector<Entry> m_Queue;  // ring of m_Limit + 1 slots
    int m_Head = 0;
    int m_Count = 0;
    std::atomic<uint64_t> m_Dropped{0};
    std::atomic<uint64_t> m_Enqueued{0};
  };

  // A proxy over its camera source; nothing is opened before Initialize.
  explicit NativeCameraProxy(std::shared_ptr<ICameraDataProvider> provider);
  virtual ~NativeCameraProxy();
  NativeCameraProxy(const NativeCameraProxy&) = delete;
  NativeCameraProxy& operator=(const NativeCameraProxy&) = delete;

  // Size of the images; the base knows none (0 x 0).
  virtual NativeResolution Resolution() const { return m_Resolution; }
  // Makes the frame pool and queue and opens the source (once until Release).
  virtual void Initialize();
  // Capture thread: one image from the library. The base does nothing.
  virtual void UpdateFrame(uint64_t camera_handle, uint64_t camera_image_handle, uint64_t userdata);
  // Stops the camera, and releases it, once no view is registered.
  virtual void Stop();
  // Closes the source and empties the queue and the pool; the proxy can be initialised again.
  virtual void Release();

  // Fixes the source's image format; ignored until the next Release once it took effect.
  void SetImageFormat(CameraImageFormat format);
  // Starts the camera (initialising first when needed); nothing while it plays.
  void Play();
  // Registers a view (once).
  void Regist(CameraModelView* view);
  // Takes a view off the proxy.
  void Remove(CameraModelView* view);
  // Hands the source the function it calls with each image.
  void RegistCaptureCallback(CameraImageCallback callback);

  // Main thread: a frame for this engine frame, taken at most once per engine frame.
  bool HasFrame() const;
  // The frame for this engine frame: the next waiting one, taken at most once per engine frame, else the last one
  // again.
  FrameRawData GetFrame();

  // Capture thread: copies the image into a pooled record and queues it.
  void QueueFrame(const void* textureptr, int size, uint64_t timestamp);
  // The same with the image's size and format.
  void QueueFrame(const void* textureptr, int size, uint64_t timestamp, NativeResolution resolution,
                  CameraImageFormat format);

  // The format of the first view registered with the proxy under `id`; RGB_888 when none.
  static CameraImageFormat GetActiveCameraImageFormat(const std::string& id);

  // Whether the camera is playing.
  bool IsCamPlaying() const { return m_IsPlaying.load(); }
  // Whether Initialize ran since the last Release.
  bool IsInitialized() const { return m_IsInitialized; }
  // Whether the source's image format has been set.
  bool IsImageFormatSet() const { return m_IsImageFormatSet; }
  // The views registered with the proxy.
  const std::vector<CameraModelView*>& ActiveTextures() const { return m_ActiveTextures; }
  // The camera source.
  const std::shared_ptr<ICameraDataProvider>& CameraDataProvider() const { return m_CameraDataProvider; }
  // The pool of frame records, null before Initialize.
  FramePoolType* FramePool() const { return m_FramePool.get(); }
  // The frames waiting for the main thread, null before Initialize.
  FixedSizedQueue* CameraFrames() const { return m_CameraFrames.get(); }

  // Counters since construction: images queued, frames dropped by the full queue, and frames
  // handed out late (they were already waiting when an earlier engine frame took its frame).
  uint64_t ReceivedFrameCount() const { return m_Received.load(); }
  // Frames dropped because the queue was full.
  uint64_t DroppedFrameCount() const { return m_CameraFrames ? m_CameraFrames->DroppedCount() : 0; }
  // Frames handed out late.
  uint64_t LateFrameCount() const { return m_Late; }
  // Images the library handed over but could not describe (no size): dropped. Any thread.
  uint64_t UnreadableFrameCount() const { return m_Unreadable.load(); }

  // Starts that failed since construction, and why the last one did ("" when none). Any thread.
  int StartFailureCount() const { return m_StartFailures.load(); }
  std::string LastStartFailure() const;

 protected:
  // The camera source.
  std::shared_ptr<ICameraDataProvider> m_CameraDataProvider;
  // Bytes of the latest image as the source gave them (informative only).
  std::atomic<const void*> m_TexturePtr{nullptr};
  // The frame handed out for the current engine frame.
  FrameRawData m_CurrentFrame;
  // Size of the images.
  NativeResolution m_Resolution;
  // Whether Initialize ran since the last Release.
  bool m_IsInitialized = false;
  // Whether the source's image format has been set.
  bool m_IsImageFormatSet = false;
  // Engine frame in which a frame was last taken, -1 for none.
  int m_LastFrame = -1;
  // Whether the camera is playing.
  std::atomic<bool> m_IsPlaying{false};
  // Made once and kept: the capture thread may still be inside QueueFrame when a failed stop
  // is followed by a release, so these are emptied but never freed while the proxy lives.
  std::unique_ptr<FramePoolType> m_FramePool;
  // The frames waiting for the main thread.
  std::unique_ptr<FixedSizedQueue> m_CameraFrames;
  // The views registered with the proxy.
  std::vector<CameraModelView*> m_ActiveTextures;

 private:
  // The record behind m_CurrentFrame; back to the pool when the next frame replaces it.
  std::unique_ptr<FrameRawData> m_CurrentRecord;
  // A failed start leaves the proxy not playing and lets the native camera go (keeping the
  // views), so the next Play creates it again and really tries again.
  void StartFailed(const std::string& reason);

  uint64_t m_EnqueuedAtLastTake = 0;
  uint64_t m_Late = 0;
  std::atomic<uint64_t> m_Received{0};
  std::atomic<int> m_StartFailures{0};
  mutable std::mutex m_StartFailureLock;
  std::string m_LastStartFailure;  // guarded by m_StartFailureLock

 protected:
  std::atomic<uint64_t> m_Unreadable{0};
};

}  // namespace LMKernal
