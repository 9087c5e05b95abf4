/*
 * Carries camera images from the capture thread to the main thread and runs the camera's life
 * cycle. QueueFrame copies an image into a pooled record and puts it in a short queue; GetFrame
 * takes at most one record per engine frame and returns the previous one to the pool. Play opens
 * the camera if needed and starts it, while Stop closes it once no view is registered. A failed
 * start also closes the camera but keeps the registered views, so a later Play can begin again
 * from Initialize.
 */
#include "camera/NativeCameraProxy.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "camera/CameraModelView.h"
#include "camera/CameraProxyFactory.h"
#include "core/LMDebugger.h"
#include "vexo/Time.h"

namespace LMKernal {

// ---- FixedSizedQueue ----

NativeCameraProxy::FixedSizedQueue::FixedSizedQueue(FramePoolType& pool, int limit)
    : m_ObjectPool(pool), m_Limit(std::max(1, limit)) {
  // One slot more than the limit, because Enqueue stores the new frame before it drops the oldest.
  m_Queue.resize(static_cast<size_t>(m_Limit) + 1);
}

int NativeCameraProxy::FixedSizedQueue::Count() const {
  std::lock_guard lock(m_LockObj);
  return m_Count;
}

void NativeCameraProxy::FixedSizedQueue::Enqueue(std::unique_ptr<FrameRawData> frame) {
  if (!frame) return;
  std::lock_guard lock(m_LockObj);
  const int size = static_cast<int>(m_Queue.size());
  // With limit 2 there are 3 slots. Head 0 and count 2 put the new frame in slot 2; the count
  // becomes 3, slot 0 is dropped and head moves to 1. The next frame goes to (1 + 2) % 3 = slot 0.
  Entry& slot = m_Queue[static_cast<size_t>((m_Head + m_Count) % size)];
  slot.frame = std::move(frame);
  // Numbers start at 1 and grow under the lock, so GetFrame can compare them with the total it
  // read at its last take.
  slot.sequence = m_Enqueued.fetch_add(1) + 1;
  ++m_Count;
  if (m_Count > m_Limit) {
    // The oldest waits longest: it goes first.
    m_ObjectPool.Release(DequeueLocked(nullptr));
    m_Dropped.fetch_add(1);
  }
}

// The caller must hold m_LockObj. On an empty queue it returns null and leaves `sequence`
// untouched.
std::unique_ptr<FrameRawData> NativeCameraProxy::FixedSizedQueue::DequeueLocked(uint64_t* sequence) {
  if (m_Count == 0) return nullptr;
  Entry& slot = m_Queue[static_cast<size_t>(m_Head)];
  std::unique_ptr<FrameRawData> frame = std::move(slot.frame);
  if (sequence) *sequence = slot.sequence;
  m_Head = (m_Head + 1) % static_cast<int>(m_Queue.size());
  --m_Count;
  return frame;
}

std::unique_ptr<FrameRawData> NativeCameraProxy::FixedSizedQueue::Dequeue() {
  std::lock_guard lock(m_LockObj);
  return DequeueLocked(nullptr);
}

void NativeCameraProxy::FixedSizedQueue::Clear() {
  std::lock_guard lock(m_LockObj);
  while (m_Count > 0) m_ObjectPool.Release(DequeueLocked(nullptr));
}

// ---- NativeCameraProxy ----

NativeCameraProxy::NativeCameraProxy(std::shared_ptr<ICameraDataProvider> provider)
    : m_CameraDataProvider(std::move(provider)) {
  m_LastFrame = -1;
  m_TexturePtr = nullptr;
  // Named explicitly because a virtual call from a constructor does not reach a derived class;
  // LMRgbCamera adds its capture function in its own constructor.
  NativeCameraProxy::Initialize();
}

NativeCameraProxy::~NativeCameraProxy() = default;

void NativeCameraProxy::Initialize() {
  if (m_IsInitialized) return;
  LMDebugger::Info("[NativeCameraProxy] Initialize");
  // The pool comes first because the queue keeps a reference to it. Both survive Release and are
  // reused when the camera is opened again.
  if (!m_FramePool) m_FramePool = std::make_unique<FramePoolType>(FRAME_POOL_SIZE);
  if (!m_CameraFrames) m_CameraFrames = std::make_unique<FixedSizedQueue>(*m_FramePool, FRAME_QUEUE_LIMIT);
  // Empty after a release; after a failed start it keeps the views that wait for the camera.
  if (m_CameraDataProvider) m_CameraDataProvider->Create();
  // Reached even when Create returned false; a start that then fails clears it again. If Create
  // throws, it stays false and the next call tries once more.
  m_IsInitialized = true;
}

void NativeCameraProxy::UpdateFrame(uint64_t, uint64_t, uint64_t) {}

void NativeCameraProxy::SetImageFormat(CameraImageFormat format) {
  if (!m_IsInitialized) Initialize();
  if (m_IsImageFormatSet) return;
  // The first format accepted holds until the camera is closed, and later requests are ignored. A
  // refused one leaves the flag false, so the next call may try again.
  m_IsImageFormatSet = m_CameraDataProvider && m_CameraDataProvider->SetImageFormat(format);
  LMDebugger::Info(std::string("[NativeCameraProxy] SetImageFormat : ") + ToString(format));
}

void NativeCameraProxy::Play() {
  // Initialize is virtual, so reopening after a release also registers LMRgbCamera's capture
  // function again.
  if (!m_IsInitialized) Initialize();
  if (m_IsPlaying) return;
  // Set before the start: the first image may arrive before it returns.
  m_IsPlaying = true;
  LMDebugger::Info("[NativeCameraProxy] StartCapture begin.");
  bool started = true;
  try {
    if (m_CameraDataProvider) started = m_CameraDataProvider->StartCapture();
  } catch (const std::exception& e) {
    // The state is put back before the exception goes on, so a caller that catches it can simply
    // call Play again.
    StartFailed(e.what());
    throw;
  } catch (...) {
    StartFailed("unknown error");
    throw;
  }
  LMDebugger::Info("[NativeCameraProxy] StartCapture end.");
  if (!started) StartFailed("the native camera did not start");
}

// Closes the camera like Release, but leaves m_ActiveTextures alone so the waiting views stay
// registered. Clearing m_IsInitialized makes the next Play create the camera anew.
void NativeCameraProxy::StartFailed(const std::string& reason) {
  m_IsPlaying = false;
  m_StartFailures.fetch_add(1);
  {
    std::lock_guard lock(m_StartFailureLock);
    m_LastStartFailure = reason;
  }
  LMDebugger::Error(
      "[NativeCameraProxy] StartCapture failed ({0}): the camera is not playing; the next Play tries again", reason);
  if (m_CameraFrames) m_CameraFrames->Clear();
  if (m_CameraDataProvider) m_CameraDataProvider->Release();
  m_IsInitialized = false;
  m_IsImageFormatSet = false;
}

std::string NativeCameraProxy::LastStartFailure() const {
  std::lock_guard lock(m_StartFailureLock);
  return m_LastStartFailure;
}

void NativeCameraProxy::Stop() {
  // One camera serves all views, so a view has to Remove itself first; while another is still
  // registered, nothing stops.
  if (!m_ActiveTextures.empty()) return;
  if (!m_IsPlaying) {
    // Opened for views that never played: nothing to stop, but the camera is let go.
    if (m_IsInitialized) Release();
    return;
  }
  // Cleared before StopCapture, so QueueFrame refuses an image that arrives while the camera is
  // stopping.
  m_IsPlaying = false;
  LMDebugger::Info("[NativeCameraProxy] StopCapture begin.");
  if (m_CameraDataProvider) m_CameraDataProvider->StopCapture();
  LMDebugger::Info("[NativeCameraProxy] StopCapture end.");
  Release();
}

void NativeCameraProxy::Release() {
  if (!m_CameraDataProvider) return;
  LMDebugger::Info("[NativeCameraProxy] Release");
  m_CameraDataProvider->Release();
  if (m_CameraFrames) m_CameraFrames->Clear();
  if (m_FramePool) {
    m_FramePool->Release(std::move(m_CurrentRecord));
    m_FramePool->Clear();
  }
  m_CurrentRecord.reset();
  // This copy shares its byte array with the record just given up; resetting it lets go of the
  // bytes.
  m_CurrentFrame = FrameRawData();
  m_ActiveTextures.clear();
  // Otherwise HasFrame would go on answering true for the rest of this engine frame, although the
  // image is gone.
  m_LastFrame = -1;
  m_IsInitialized = false;
  m_IsImageFormatSet = false;
  m_IsPlaying = false;
}

// Stores a plain pointer without owning it, so the view must Remove itself before it is destroyed.
// Registering twice has no effect. The order counts: GetActiveCameraImageFormat asks the first
// view.
void NativeCameraProxy::Regist(CameraModelView* view) {
  if (!view) return;
  if (std::find(m_ActiveTextures.begin(), m_ActiveTextures.end(), view) == m_ActiveTextures.end())
    m_ActiveTextures.push_back(view);
}

void NativeCameraProxy::Remove(CameraModelView* view) {
  auto it = std::find(m_ActiveTextures.begin(), m_ActiveTextures.end(), view);
  if (it != m_ActiveTextures.end()) m_ActiveTextures.erase(it);
}

void NativeCameraProxy::RegistCaptureCallback(CameraImageCallback callback) {
  if (m_CameraDataProvider) m_CameraDataProvider->SetCaptureCallback(callback, 0);
}

bool NativeCameraProxy::HasFrame() const {
  // A frame already taken in this engine frame still counts, so every view that asks gets the same
  // image, not just the first.
  if (Vexo::Time::frameCount() == m_LastFrame) return true;
  return m_IsPlaying && m_CameraFrames && m_CameraFrames->Count() > 0;
}

FrameRawData NativeCameraProxy::GetFrame() {
  const int frame = Vexo::Time::frameCount();
  // With an empty queue m_LastFrame stays as it was: the caller gets the previous frame, and a
  // later call in the same engine frame may still take a new one.
  if (frame != m_LastFrame && m_CameraFrames) {
    uint64_t sequence = 0, enqueued = 0;
    std::unique_ptr<FrameRawData> next;
    {
      std::lock_guard lock(m_CameraFrames->m_LockObj);
      next = m_CameraFrames->DequeueLocked(&sequence);
      // Read under the same lock as the dequeue, so the total matches the moment of the take.
      enqueued = m_CameraFrames->m_Enqueued.load();
    }
    if (next) {
      // Late means the image was already queued at the previous take. With images 1 and 2 queued,
      // taking 1 stores the total 2; the next take gets 2, and 2 <= 2 counts as late.
      if (sequence <= m_EnqueuedAtLastTake) ++m_Late;
      m_EnqueuedAtLastTake = enqueued;
      // Copied before the old record goes back to the pool: this drops our share of the old byte
      // array, so MakeSafe can refill it if nobody else holds it.
      m_CurrentFrame = *next;
      // The record handed out before is done with only now; the one handed out now stays put.
      m_FramePool->Release(std::exchange(m_CurrentRecord, std::move(next)));
      m_LastFrame = frame;
    }
  }
  return m_CurrentFrame;
}

void NativeCameraProxy::QueueFrame(const void* textureptr, int size, uint64_t timestamp) {
  QueueFrame(textureptr, size, timestamp, Resolution(), CameraImageFormat::RGB_888);
}

void NativeCameraProxy::QueueFrame(const void* textureptr, int size, uint64_t timestamp, NativeResolution resolution,
                                   CameraImageFormat format) {
  if (!m_IsPlaying) {
    LMDebugger::Error("camera was not stopped properly, it still sending data.");
    return;
  }
  std::unique_ptr<FrameRawData> record = m_FramePool->Get();
  if (!FrameRawData::MakeSafe(textureptr, size, timestamp, *record)) {
    // A null or empty image is neither counted nor queued; its record goes straight back to the
    // pool.
    m_FramePool->Release(std::move(record));
    return;
  }
  // Filled in before Enqueue, since the main thread may read the record as soon as it is queued.
  record->format = format;
  record->width = resolution.width;
  record->height = resolution.height;
  // Counted before it is queued: the main thread may take and show it at once, and must never
  // see more images shown than received.
  m_Received.fetch_add(1);
  m_CameraFrames->Enqueue(std::move(record));
}

CameraImageFormat NativeCameraProxy::GetActiveCameraImageFormat(const std::string& id) {
  std::shared_ptr<NativeCameraProxy> proxy = CameraProxyFactory::GetInstance(id);
  if (proxy && !proxy->m_ActiveTextures.empty() && proxy->m_ActiveTextures.front()) {
    const CameraImageFormat format = proxy->m_ActiveTextures.front()->ImageFormat();
    LMDebugger::Info(std::string("[NativeCamera] Use the first texture format:") + ToString(format));
    return format;
  }
  LMDebugger::Info("[NativeCamera] Use the default texture format: RGB_888");
  return CameraImageFormat::RGB_888;
}

}  // namespace LMKernal
